// Opening a web address in the default browser, behind a seam so that tests never start one.
#pragma once

#include <QString>
#include <functional>

namespace gjj {

using UrlOpenerFn = std::function<bool(const QString& url)>;

// Opens url in the default browser; false when the desktop could not start anything for it.
bool OpenUrl(const QString& url);

// Replaces how addresses are opened (an empty function restores QDesktopServices).
void SetUrlOpener(UrlOpenerFn opener);

}  // namespace gjj
