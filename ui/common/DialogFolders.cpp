#include "DialogFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace gjj {
namespace {

struct Folders {
  QString good;          // the folder of the last write that worked
  QSet<QString> failed;  // folders whose last write failed
};

Folders& Memory() {
  static Folders folders;
  return folders;
}

QString FolderOf(const QString& path) {
  return QDir::cleanPath(QFileInfo(path).absolutePath());
}

}  // namespace

void NoteWrite(const QString& path, bool succeeded) {
  const QString folder = FolderOf(path);
  if (succeeded) {
    Memory().failed.remove(folder);
    Memory().good = folder;
  } else {
    Memory().failed.insert(folder);
  }
}

QString GoodDialogFolder() {
  const Folders& memory = Memory();
  if (!memory.good.isEmpty() && !memory.failed.contains(memory.good) &&
      QFileInfo(memory.good).isDir()) {
    return memory.good;
  }
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

QString DialogStartPath(const QString& wanted) {
  const QFileInfo info(wanted);
  // A relative path has no folder of its own yet (it would resolve against the working folder).
  // A folder that is gone would send the dialog back to the working folder.
  const QString folder = FolderOf(wanted);
  if (info.isAbsolute() && !Memory().failed.contains(folder) && QFileInfo(folder).isDir()) {
    return wanted;
  }
  return QDir(GoodDialogFolder()).filePath(info.fileName());
}

void ForgetDialogFolders() {
  Memory() = Folders{};
}

}  // namespace gjj
