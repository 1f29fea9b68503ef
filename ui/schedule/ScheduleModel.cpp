#include "ScheduleModel.h"

#include <QString>
#include <exception>

#include "MoneyQString.h"

namespace gjj {
namespace {

QVariant Alignment(int column) {
  return static_cast<int>(kScheduleColumns[column].alignment | Qt::AlignVCenter);
}

}  // namespace

QString ScheduleCellText(const ScheduleRow& row, int column) {
  switch (column) {
    case 0:
      return QString::number(row.period);
    case 1:
      return MoneyQText(row.payment);
    case 2:
      return MoneyQText(row.interest);
    case 3:
      return MoneyQText(row.principal);
    case 4:
      return MoneyQText(row.remaining);
    default:
      return {};
  }
}

ScheduleModel::ScheduleModel(QObject* parent)
    : QAbstractTableModel(parent), rows_(std::make_unique<ScheduleRows>()) {}

void ScheduleModel::SetRows(std::unique_ptr<ScheduleRows> rows) {
  beginResetModel();
  rows_ = rows ? std::move(rows) : std::make_unique<ScheduleRows>();
  endResetModel();
}

void ScheduleModel::Clear() {
  SetRows(nullptr);
}

int ScheduleModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_->Count();
}

int ScheduleModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kScheduleColumnCount;
}

QVariant ScheduleModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_->Count()) return {};
  const int column = index.column();
  if (role == Qt::TextAlignmentRole) return Alignment(column);
  if (role != Qt::DisplayRole) return {};
  try {
    if (column < 0 || column >= kScheduleColumnCount) return {};
    return ScheduleCellText(rows_->Row(index.row()), column);
  } catch (const std::exception&) {
    // The pass produced these rows once, so recomputing them cannot fail; a view must never
    // see an exception either way.
    return {};
  }
}

QVariant ScheduleModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kScheduleColumnCount) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  if (role == Qt::DisplayRole) return QString::fromUtf8(kScheduleColumns[section].caption);
  if (role == Qt::TextAlignmentRole) return Alignment(section);
  return {};
}

Qt::ItemFlags ScheduleModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace gjj
