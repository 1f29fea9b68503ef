// The Windows font names the windows are designed with, mapped to fonts a Linux desktop has.
#pragma once

#include <QFont>
#include <QString>

namespace gjj {

// A font of the design: a family (substituted as below) at a size in pixels.
QFont PixelFont(const QString& family, int pixels, bool bold = false);

// Maps 宋体 and 新宋体 to AR PL UMing CN, 楷体 to AR PL UKai CN and MS Sans Serif to DejaVu Sans.
// Call once at start, before any widget is created; calling again changes nothing.
void InstallFontSubstitutes();

}  // namespace gjj
