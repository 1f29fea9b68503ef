#include "PlanFiles.h"

#include <QDir>
#include <QFile>
#include <string>

#include "AtomicFile.h"
#include "TextFile.h"
#include "WindowWording.h"
#include "gjj/plan/PlanLimits.h"
#include "gjj/planfile/PlanFile.h"

namespace gjj {
QString PlanFileProblem::Text(const QString& path) const {
  const QString file = QDir::toNativeSeparators(path);
  if (field.isEmpty()) return QStringLiteral("无法打开“%1”：\n%2").arg(file, message);
  return QStringLiteral("无法打开“%1”：其中 %2 有误。\n%3").arg(file, field, message);
}

std::variant<plan::Plan, PlanFileProblem> LoadPlanFile(const QString& path,
                                                       const plan::RateTable& rates) {
  // Read on the window's thread: regular files only, so that a pipe cannot block it.
  auto text = ReadTextFile(QFile::encodeName(path).toStdString(), plan::rules::kMaxFileBytes,
                           FileKinds::kRegularOnly);
  if (const auto* problem = std::get_if<FileProblem>(&text)) {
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
  // Never into the old file itself: a failed save leaves it as it was.
  const FileWriteResult written =
      WriteFileAtomically(QFile::encodeName(path).toStdString(), plan::WritePlanFile(plan));
  return QString::fromStdString(written.reason);
}

}  // namespace gjj
