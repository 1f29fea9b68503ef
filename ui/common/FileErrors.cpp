#include "FileErrors.h"

#include <QCoreApplication>
#include <QtGlobal>

#include "SystemErrors.h"

namespace gjj {
namespace {

// The largest error number looked for (Linux uses up to 133).
constexpr int kLastErrno = 200;

QString ReasonOf(QFileDevice::FileError error) {
  switch (error) {
    case QFileDevice::ReadError:
      return QStringLiteral("读取失败");
    case QFileDevice::WriteError:
      return QStringLiteral("写入失败");
    case QFileDevice::ResourceError:
      return QStringLiteral("资源不足，磁盘可能已满");
    case QFileDevice::OpenError:
      return QStringLiteral("无法打开文件");
    case QFileDevice::RenameError:
      return QStringLiteral("无法替换原来的文件");
    case QFileDevice::PermissionsError:
      return QStringLiteral("没有权限");
    default:
      return QStringLiteral("未知错误");
  }
}

}  // namespace

QString FileErrorText(const QFileDevice& file) {
  const QString said = file.errorString().trimmed();
  // Qt's text for a system error is qt_error_string(errno) (or, in QSaveFile's rename, the same
  // text): the number is found again by comparing, in this process and locale.
  for (int error = 1; error <= kLastErrno; ++error) {
    if (said == qt_error_string(error).trimmed())
      return QString::fromStdString(SystemErrorText(error));
  }
  // No reason given at all: say at least what failed.
  if (said.isEmpty() || said == QLatin1String("Unknown error") ||
      said == QCoreApplication::translate("QIODevice", "Unknown error"))
    return ReasonOf(file.error());
  return said;
}

bool WriteWhole(QFileDevice& file, const char* data, qint64 size) {
  while (size > 0) {
    const qint64 written = file.write(data, size);
    if (written <= 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

}  // namespace gjj
