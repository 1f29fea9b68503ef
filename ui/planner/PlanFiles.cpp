#include "PlanFiles.h"

#include <QDir>
#include <QSaveFile>
#include <string>

#include "FileErrors.h"
#include "PlanFile.h"
#include "TextFile.h"
#include "WindowWording.h"

namespace gjj {
QString PlanFileProblem::Text(const QString& path) const {
  const QString file = QDir::toNativeSeparators(path);
  if (field.isEmpty()) return QStringLiteral("无法打开“%1”：\n%2").arg(file, message);
  return QStringLiteral("无法打开“%1”：其中 %2 有误。\n%3").arg(file, field, message);
}

std::variant<plan::Plan, PlanFileProblem> LoadPlanFile(const QString& path,
                                                       const plan::RateTable& rates) {
  // Read on the window's thread: regular files only, so that a pipe cannot block it.
  auto text = plan::ReadTextFile(QFile::encodeName(path).toStdString(), plan::kMaxFileBytes,
                                 plan::FileKinds::kRegularOnly);
  if (const auto* problem = std::get_if<plan::FileProblem>(&text)) {
    return PlanFileProblem{{}, QString::fromStdString(problem->reason)};
  }
  const std::string& content = std::get<std::string>(text);
  auto read = plan::ReadPlanFile(content, rates);
  if (const auto* error = std::get_if<plan::FieldError>(&read))
    return PlanFileProblem{QString::fromStdString(plan::ToString(error->path)),
                           WindowFileWording(*error)};
  return std::get<plan::Plan>(std::move(read));
}

QString SavePlanFile(const QString& path, const plan::Plan& plan) {
  const std::string text = plan::WritePlanFile(plan);
  QSaveFile file(path);
  file.setDirectWriteFallback(false);  // never write into the old file itself
  // Unbuffered: each write reaches the disk here, where a failure still counts and says why
  // (commit() would not see a failure of its own final flush).
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return FileErrorText(file);
  if (!WriteWhole(file, text.data(), static_cast<qint64>(text.size()))) {
    QString reason = FileErrorText(file);
    file.cancelWriting();
    return reason;
  }
  if (!file.commit()) return FileErrorText(file);
  return {};
}

}  // namespace gjj
