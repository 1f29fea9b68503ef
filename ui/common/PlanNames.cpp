#include "PlanNames.h"

#include <QList>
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
  QString clean = OneLineName(input);
  int at = pos;
  if (clean != input)
    at = std::min(static_cast<int>(OneLineName(input.left(pos)).size()),
                  static_cast<int>(clean.size()));
  // Beyond the limit: the characters typed or pasted just before the cursor go first, then the
  // end.
  QList<uint> before = clean.left(at).toUcs4();
  QList<uint> after = clean.mid(at).toUcs4();
  const qsizetype limit = max_chars_;
  if (before.size() + after.size() > limit) {
    cut_ = true;
    const qsizetype excess = before.size() + after.size() - limit;
    before.resize(before.size() - std::min(excess, before.size()));
    after.resize(limit - before.size());
    const auto text = [](const QList<uint>& ucs4) {
      return QString::fromUcs4(reinterpret_cast<const char32_t*>(ucs4.constData()), ucs4.size());
    };
    const QString kept = text(before);
    clean = kept + text(after);
    at = static_cast<int>(kept.size());
  }
  if (clean != input) {
    input = clean;
    pos = at;
  }
  return Acceptable;
}

}  // namespace gjj
