// The schedule as clipboard text: tab-separated cells, so a paste into a spreadsheet gives columns.
#pragma once

#include <QString>
#include <cstdint>

class QAbstractItemModel;

namespace gjj {

// Beyond this a copy is refused: a clipboard of gigabytes helps no one.
inline constexpr std::int64_t kMaxCopyRows = 1'000'000;

// The column captions, then rows first..last of `table`, each line the display texts joined by
// tabs and ending in "\n".
QString ScheduleClipboardText(const QAbstractItemModel& table, int first, int last);

}  // namespace gjj
