// Qt's own dialogs (message box buttons, file and print dialogs) in Chinese, like the rest of the
// calculator, whatever language the desktop runs in.
#pragma once

class QCoreApplication;

namespace gjj {

// Loads Qt's Simplified Chinese translation when the system has it (Debian's
// qt6-translations-l10n); without it the dialogs stay in Qt's English. Returns whether it loaded.
bool InstallQtTranslations(QCoreApplication& app);

}  // namespace gjj
