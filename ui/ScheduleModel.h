// The schedule table's model: five columns over a ScheduleRows, each cell computed when shown.
#pragma once

#include <QAbstractTableModel>
#include <memory>

#include "ScheduleRows.h"

namespace gjj {

struct ScheduleColumn {
  const char* caption;  // UTF-8
  int width;
  Qt::Alignment alignment;
};

inline constexpr ScheduleColumn kScheduleColumns[] = {
    {"期次", 60, Qt::AlignLeft},       {"偿还本息", 100, Qt::AlignRight},
    {"偿还利息", 100, Qt::AlignRight}, {"偿还本金", 100, Qt::AlignRight},
    {"剩余本金", 100, Qt::AlignRight},
};
inline constexpr int kScheduleColumnCount = 5;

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
  // Display: the period as a plain integer, the amounts as money text. Alignment per column.
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::unique_ptr<ScheduleRows> rows_;
};

}  // namespace gjj
