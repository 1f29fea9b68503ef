#include "PlanFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

namespace {

PlanFileStamp StampOf(const std::string& bytes) {
  return QCryptographicHash::hash(
      QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
      QCryptographicHash::Sha256);
}

// Read on the window's thread: regular files only, so that a pipe cannot block it.
std::variant<std::string, FileProblem> ReadPlanText(const QString& path) {
  return ReadTextFile(QFile::encodeName(path).toStdString(), plan::rules::kMaxFileBytes,
                      FileKinds::kRegularOnly);
}

}  // namespace

std::variant<plan::Plan, PlanFileProblem> LoadPlanFile(const QString& path,
                                                       const plan::RateTable& rates,
                                                       PlanFileStamp* stamp) {
  auto text = ReadPlanText(path);
  if (const auto* problem = std::get_if<FileProblem>(&text)) {
    return PlanFileProblem{{}, QString::fromStdString(problem->reason)};
  }
  const std::string& content = std::get<std::string>(text);
  if (stamp != nullptr) *stamp = StampOf(content);
  auto read = plan::ReadPlanFile(content, rates);
  if (const auto* error = std::get_if<plan::FieldError>(&read))
    return PlanFileProblem{QString::fromStdString(plan::ToString(error->path)),
                           WindowFileWording(*error)};
  return std::get<plan::Plan>(std::move(read));
}

QString SavePlanFile(const QString& path, const plan::Plan& plan, PlanFileStamp* stamp) {
  // Never into the old file itself: a failed save leaves it as it was.
  const std::string bytes = plan::WritePlanFile(plan);
  const FileWriteResult written = WriteFileAtomically(QFile::encodeName(path).toStdString(), bytes);
  if (stamp != nullptr && written.ok()) *stamp = StampOf(bytes);
  return QString::fromStdString(written.reason);
}

PlanFileStamp CurrentPlanFileStamp(const QString& path) {
  if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return {};
  auto text = ReadPlanText(path);
  if (const auto* bytes = std::get_if<std::string>(&text)) return StampOf(*bytes);
  return QByteArrayLiteral("unreadable");  // no digest is this short
}

}  // namespace gjj
