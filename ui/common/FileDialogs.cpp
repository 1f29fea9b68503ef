#include "FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace gjj {
namespace {

NameOnlyIconProvider* Provider() {
  // Shared by every dialog and never deleted: a dialog's model may still ask it while it goes.
  static auto* provider = new NameOnlyIconProvider;
  return provider;
}

QString Ask(QWidget* parent, const FileQuestion& question, QFileDialog::AcceptMode mode) {
  // Opened at the suggestion itself: an empty folder would let Qt start where the last dialog
  // ended, which may be a folder it cannot list.
  QFileDialog dialog(parent, question.title, question.suggested, question.filter);
  PrepareFileDialog(dialog);
  dialog.setAcceptMode(mode);
  if (mode == QFileDialog::AcceptSave) {
    dialog.setDefaultSuffix(question.suffix);
  } else {
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  dialog.selectFile(question.suggested);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

}  // namespace

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
  // QFileInfo answers these from stat() alone.
  if (info.isRoot()) return icon(Drive);
  if (info.isDir()) return icon(Folder);
  return icon(File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
  if (info.isRoot()) return QStringLiteral("驱动器");
  if (info.isDir()) return QStringLiteral("文件夹");
  if (info.isSymLink() && !info.exists()) return QStringLiteral("失效的链接");
  const QString suffix = info.suffix();
  if (suffix.isEmpty() || suffix.size() > 10) return QStringLiteral("文件");
  return suffix.toUpper() + QStringLiteral(" 文件");
}

void PrepareFileDialog(QFileDialog& dialog) {
  // The desktop's dialog would bring its own type detection; Qt's takes the provider.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
  dialog.setIconProvider(Provider());
}

FileQuestion CsvQuestion(const QString& suggested) {
  return {QStringLiteral("导出 CSV"), QStringLiteral("CSV 文件 (*.csv);;所有文件 (*)"), suggested,
          QStringLiteral("csv")};
}

QString AskSaveFile(QWidget* parent, const FileQuestion& question) {
  return Ask(parent, question, QFileDialog::AcceptSave);
}

QString AskOpenFile(QWidget* parent, const FileQuestion& question) {
  return Ask(parent, question, QFileDialog::AcceptOpen);
}

}  // namespace gjj
