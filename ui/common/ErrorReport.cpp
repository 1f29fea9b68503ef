#include "ErrorReport.h"

#include <QApplication>
#include <QMessageBox>

#include "SystemErrors.h"

namespace gjj {
namespace {

ErrorBox& CurrentBox() {
  static ErrorBox box;
  return box;
}

void ShowStopBox(const QString& text, const QString& caption) {
  // Modal for the whole application, owned by no window, like a top-level error report.
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

// Shows the text made by `text`; the report itself never throws into Qt, even when memory is
// short.
template <class Text>
void ShowReport(Text text) noexcept {
  try {
    const QString caption = QApplication::applicationDisplayName().isEmpty()
                                ? QStringLiteral("公积金贷款")
                                : QApplication::applicationDisplayName();
    if (CurrentBox()) {
      CurrentBox()(text(), caption);
    } else {
      ShowStopBox(text(), caption);
    }
  } catch (...) {
  }
}

}  // namespace

QString ErrorReportText(std::string_view message) {
  QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') text += '.';
  return text;
}

void SetErrorBox(ErrorBox box) {
  CurrentBox() = std::move(box);
}

void ReportError(std::string_view message) {
  ShowReport([message] { return ErrorReportText(message); });
}

void ReportOutOfMemory() {
  ShowReport([] { return QString::fromStdString(OutOfMemoryText()); });
}

}  // namespace gjj
