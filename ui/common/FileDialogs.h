// Every file dialog of the program is made here: Qt's own dialog (never the desktop's), whose
// icons and file types come from names and the file system's facts about a file, never from its
// content. A dialog that looks inside files to draw them can block for good on one that never
// ends (in /proc, /proc/kmsg waits for the next kernel message).
#pragma once

#include <QFileIconProvider>
#include <QString>

class QFileDialog;
class QWidget;

namespace gjj {

// Icons and type names from a file's name and kind (folder, link, drive, file) alone.
class NameOnlyIconProvider : public QFileIconProvider {
 public:
  QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;
};

struct FileQuestion {
  QString title;
  QString filter;     // "CSV 文件 (*.csv);;所有文件 (*)"
  QString suggested;  // the path the dialog starts at (its folder and the name offered)
  QString suffix;     // added to a name typed without one (saving only)
};

// Exporting a table as CSV, starting at `suggested`.
FileQuestion CsvQuestion(const QString& suggested);

// Sets `dialog` up as above: Qt's own dialog, the icon provider that reads no content.
void PrepareFileDialog(QFileDialog& dialog);

// The file the user chose to write or to read; empty when he cancelled.
QString AskSaveFile(QWidget* parent, const FileQuestion& question);
QString AskOpenFile(QWidget* parent, const FileQuestion& question);

}  // namespace gjj
