#include "gjj/plan/PlanCaptions.h"

#include "gjj/plan/PlanText.h"

namespace gjj::plan {

std::string NoteText(const RowNote& note) {
  switch (note.kind) {
    case NoteKind::Prepay: {
      // A settlement reschedules nothing: its strategy is of no effect and not named.
      std::string text = note.settled
                             ? std::string(kSettleCaption) + " " + PartCaption(note.part) + " " +
                                   FenText(note.amount)
                             : "提前还款 " + PartCaption(note.part) + " " + FenText(note.amount) +
                                   " " + StrategyCaption(note.strategy);
      if (note.on) text += " " + DateText(*note.on);
      return text;
    }
    case NoteKind::AccountPrepay:
      return "公积金年冲 " + PartCaption(note.part) + " " + FenText(note.amount) + " " +
             StrategyCaption(note.strategy);
    case NoteKind::RateChange:
      return "利率调整 " + PartCaption(note.part) + " " + RateText(note.from) + "% → " +
             RateText(note.to) + "%";
  }
  return {};
}

}  // namespace gjj::plan
