// Where the program's file dialogs start. A folder where a write failed is never offered again
// until a write there works: it may be one the dialog cannot even list (in /proc, Qt's file-type
// detection reads /proc/kmsg and never returns). Shared by every save, export and open dialog.
#pragma once

#include <QString>

namespace gjj {

// Tells the memory how a write to the file `path` went.
void NoteWrite(const QString& path, bool succeeded);

// The path a dialog should start at for `wanted`, an absolute path or a file name: `wanted`
// itself when its folder exists and is not one where a write failed, else its file name in the
// last folder where a write worked, else in the documents folder (the home folder without one).
//   "还款明细.csv" -> "/home/u/Documents/还款明细.csv";  "/proc/x.csv" after a failed write there
//   -> "/home/u/Documents/x.csv" (or the last good folder)
QString DialogStartPath(const QString& wanted);

// The folder a dialog starts in when nothing better is known: the last folder where a write
// worked, else the documents folder, else home.
QString GoodDialogFolder();

// Forgets every write noted, as at start-up.
void ForgetDialogFolders();

}  // namespace gjj
