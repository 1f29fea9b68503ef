#include "GroupedFen.h"

#include "gjj/plan/PlanText.h"

namespace gjj {

QString GroupedFenText(plan::Fen fen) {
  QString text = QString::fromStdString(plan::FenText(fen));
  const qsizetype point = text.indexOf(u'.');
  const qsizetype first_digit = text.startsWith(u'-') ? 1 : 0;
  for (qsizetype at = point - 3; at > first_digit; at -= 3) text.insert(at, u',');
  return text;
}

}  // namespace gjj
