#include "ErrorReport.h"

#include <QApplication>
#include <QMessageBox>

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
  const QString text = ErrorReportText(message);
  const QString caption = QApplication::applicationDisplayName().isEmpty()
                              ? QStringLiteral("公积金贷款")
                              : QApplication::applicationDisplayName();
  try {
    if (CurrentBox()) {
      CurrentBox()(text, caption);
    } else {
      ShowStopBox(text, caption);
    }
  } catch (...) {
    // The report itself must never throw into Qt.
  }
}

}  // namespace gjj
