// The schedule table's model: five columns over a ScheduleRows, each cell computed when shown.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <iterator>
#include <memory>

#include "ScheduleCaptions.h"
#include "ScheduleRows.h"

namespace gjj {

struct ScheduleColumn {
  const char* caption;  // UTF-8
  int width;
  Qt::Alignment alignment;
};

inline constexpr ScheduleColumn kScheduleColumns[] = {
    {kScheduleColumnCaptions[0], 60, Qt::AlignLeft},
    {kScheduleColumnCaptions[1], 100, Qt::AlignRight},
    {kScheduleColumnCaptions[2], 100, Qt::AlignRight},
    {kScheduleColumnCaptions[3], 100, Qt::AlignRight},
    {kScheduleColumnCaptions[4], 100, Qt::AlignRight},
};
inline constexpr int kScheduleColumnCount = static_cast<int>(std::size(kScheduleColumnCaptions));
static_assert(std::size(kScheduleColumns) == std::size(kScheduleColumnCaptions));

// A cell's text as the table shows it: the period as a plain integer, the amounts as money text;
// empty for a column out of range.
QString ScheduleCellText(const ScheduleRow& row, int column);

class ScheduleModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ScheduleModel(QObject* parent = nullptr);

  // Replaces all rows at once (a model reset); Count() of `rows` is the row count.
  void SetRows(std::unique_ptr<ScheduleRows> rows);
  void Clear();
  const ScheduleRows& Rows() const { return *rows_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  // Display: ScheduleCellText. Alignment per column.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::unique_ptr<ScheduleRows> rows_;
};

}  // namespace gjj
