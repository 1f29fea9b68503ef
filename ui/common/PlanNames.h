// A plan's name is one line of printable text: it stands in the window title, the question to
// save, the suggested file name, printouts and CSV heads. Line breaks and tabs pasted into it
// become spaces; control and direction-override characters, which would break the line or
// reorder the text around the name, are dropped.
#pragma once

#include <QString>
#include <QValidator>

namespace gjj {

// `text` as one line of printable text. Spaces are kept as typed, so typing goes on normally.
QString OneLineName(const QString& text);

// The name as a file name: one line, trimmed, without folder separators; empty when nothing is
// left.
QString NameAsFileName(const QString& text);

// Keeps a name field one line of printable text, whatever is typed or pasted into it.
class PlanNameValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override;
};

}  // namespace gjj
