#include "PlanNames.h"

#include <algorithm>

namespace gjj {
namespace {

bool BreaksLine(char32_t c) {
  return c == u'\n' || c == u'\r' || c == u'\t' || c == u'\v' || c == u'\f' || c == 0x85 ||
         c == 0x2028 || c == 0x2029;
}

// Control characters and invisible formatting such as U+202E (right-to-left override). The
// zero-width joiners stay: emoji sequences and some scripts need them.
bool Unprintable(char32_t c) {
  if (c == 0x200C || c == 0x200D) return false;
  const QChar::Category category = QChar::category(c);
  return category == QChar::Other_Control || category == QChar::Other_Format ||
         category == QChar::Other_Surrogate;
}

}  // namespace

QString OneLineName(const QString& text) {
  QString out;
  out.reserve(text.size());
  bool in_break = false;
  for (const char32_t c : text.toUcs4()) {
    if (BreaksLine(c)) {
      // "a\r\nb" is one break, one space.
      if (!in_break) out += u' ';
      in_break = true;
      continue;
    }
    in_break = false;
    if (Unprintable(c)) continue;
    const char32_t one[] = {c};
    out += QString::fromUcs4(one, 1);
  }
  return out;
}

QString NameAsFileName(const QString& text) {
  QString name = OneLineName(text);
  name.replace(u'/', u'-');
  return name.trimmed();
}

QValidator::State PlanNameValidator::validate(QString& input, int& pos) const {
  const QString clean = OneLineName(input);
  if (clean != input) {
    pos = std::min(static_cast<int>(OneLineName(input.left(pos)).size()),
                   static_cast<int>(clean.size()));
    input = clean;
  }
  return Acceptable;
}

}  // namespace gjj
