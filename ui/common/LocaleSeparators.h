// Keeps the process-wide number separators in step with the system locale.
#pragma once

#include "Separators.h"

class QCoreApplication;
class QLocale;

namespace gjj {

// The locale's decimal point and group separator when each is a single ASCII character;
// otherwise "." and "," stand in (the number rules work on single bytes).
//   de_DE -> {',', '.'};  en_US -> {'.', ','};  fr_FR -> {',', ','} (its group is U+202F)
Separators SeparatorsFromLocale(const QLocale& locale);

// Applies the system separators now and again whenever the application receives
// QEvent::LocaleChange. Installing twice keeps one watcher.
void InstallLocaleSeparators(QCoreApplication& app);

}  // namespace gjj
