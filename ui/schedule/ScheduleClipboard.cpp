#include "ScheduleClipboard.h"

#include <QAbstractItemModel>

namespace gjj {

QString ScheduleClipboardText(const QAbstractItemModel& table, int first, int last) {
  const int columns = table.columnCount();
  QString text;
  const auto append_line = [&](auto&& cell) {
    for (int column = 0; column < columns; ++column) {
      if (column > 0) text += QChar(u'\t');
      text += cell(column);
    }
    text += QChar(u'\n');
  };
  append_line([&](int column) {
    return table.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  });
  for (int row = first; row <= last && row >= 0; ++row) {
    append_line([&](int column) { return table.data(table.index(row, column)).toString(); });
    if (row == last) break;  // last may be INT_MAX
  }
  return text;
}

}  // namespace gjj
