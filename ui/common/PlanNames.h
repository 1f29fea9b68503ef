// A plan's name is one line of printable text: it stands in the window title, the question to
// save, the suggested file name, printouts and CSV heads. Line breaks and tabs pasted into it
// become spaces; control and direction-override characters, which would break the line or
// reorder the text around the name, are dropped.
#pragma once

#include <QString>
#include <QValidator>
#include <utility>

namespace gjj {

// `text` as one line of printable text. Spaces are kept as typed, so typing goes on normally.
QString OneLineName(const QString& text);

// The name as a file name: one line, trimmed, without folder separators; empty when nothing is
// left.
QString NameAsFileName(const QString& text);

// Keeps a name field one line of printable text of at most `max_chars` characters (code points),
// whatever is typed or pasted into it: what goes beyond is left out of what was just put in, so
// the text around it stays.
class PlanNameValidator : public QValidator {
 public:
  PlanNameValidator(qsizetype max_chars, QObject* parent)
      : QValidator(parent), max_chars_(max_chars) {}
  State validate(QString& input, int& pos) const override;
  // Whether a text was too long and cut since the last call (a field validates a text more than
  // once).
  bool TakeCut() { return std::exchange(cut_, false); }

 private:
  qsizetype max_chars_;
  mutable bool cut_ = false;
};

}  // namespace gjj
