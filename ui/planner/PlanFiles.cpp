#include "PlanFiles.h"

#include <QDir>
#include <QSaveFile>
#include <string>

#include "FileErrors.h"
#include "gjj/planfile/JsonTree.h"
#include "gjj/planfile/PlanFile.h"
#include "gjj/rates/TextFile.h"

namespace gjj {
namespace {

constexpr std::int64_t kOurVersion = 1;

// The version a plan file claims, as written, when it is an integer above ours (however large).
std::optional<QString> NewerVersion(std::string_view text) {
  const auto tree = plan::json::Parse(text);
  const auto* root = std::get_if<plan::json::Value>(&tree);
  if (root == nullptr || root->kind != plan::json::Kind::Object) return std::nullopt;
  for (const plan::json::Member& member : root->members) {
    const plan::json::Value& value = member.value;
    if (member.key == "version" && value.kind == plan::json::Kind::Integer &&
        value.integer > kOurVersion) {
      return value.text.empty() ? QString::number(value.integer)
                                : QString::fromStdString(value.text);
    }
  }
  return std::nullopt;
}

}  // namespace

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
  if (const auto* error = std::get_if<plan::FieldError>(&read)) {
    if (error->field == "version") {
      if (const auto newer = NewerVersion(content)) {
        return PlanFileProblem{
            QStringLiteral("version"),
            QStringLiteral("此文件由较新版本的程序保存（文件版本 %1），本程序只能打开版本 %2 的"
                           "贷款方案。请升级本程序后再打开。")
                .arg(*newer)
                .arg(kOurVersion)};
      }
    }
    return PlanFileProblem{QString::fromStdString(error->field),
                           QString::fromStdString(error->message)};
  }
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
