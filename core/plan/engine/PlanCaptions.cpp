#include "gjj/plan/PlanCaptions.h"

#include "gjj/plan/PlanText.h"

namespace gjj::plan {

std::string NoteText(const RowNote& note) {
  switch (note.kind) {
    case NoteKind::Prepay:
      return "提前还款 " + PartCaption(note.part) + " " + FenText(note.amount) + " " +
             StrategyCaption(note.strategy);
    case NoteKind::RateChange:
      return "利率调整 " + PartCaption(note.part) + " " + RateText(note.from) + "% → " +
             RateText(note.to) + "%";
  }
  return {};
}

}  // namespace gjj::plan
