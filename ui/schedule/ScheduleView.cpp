#include "ScheduleView.h"

#include <QAbstractTableModel>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <cstdint>

namespace gjj {

// Rows [top, top + count) of the source as rows 0 .. count - 1.
class ScheduleWindowModel final : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  QAbstractItemModel* Source() const { return source_; }

  void SetSource(QAbstractItemModel* source) {
    beginResetModel();
    source_ = source;
    top_ = 0;
    count_ = 0;
    columns_ = source_ ? source_->columnCount() : 0;
    endResetModel();
  }

  void SetWindow(int top, int count, bool data_changed) {
    const int columns = source_ ? source_->columnCount() : 0;
    if (columns != columns_) {
      beginResetModel();
      top_ = top;
      count_ = count;
      columns_ = columns;
      endResetModel();
      return;
    }
    const bool moved = top != top_;
    top_ = top;
    if (count < count_) {
      beginRemoveRows({}, count, count_ - 1);
      count_ = count;
      endRemoveRows();
    } else if (count > count_) {
      beginInsertRows({}, count_, count - 1);
      count_ = count;
      endInsertRows();
    }
    if ((moved || data_changed) && count_ > 0 && columns_ > 0) {
      emit dataChanged(index(0, 0), index(count_ - 1, columns_ - 1));
    }
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : count_;
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : columns_;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || !source_) return {};
    return source_->data(source_->index(top_ + index.row(), index.column()), role);
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (!source_) return {};
    if (orientation == Qt::Vertical) section += top_;
    return source_->headerData(section, orientation, role);
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid() || !source_) return Qt::NoItemFlags;
    return source_->flags(source_->index(top_ + index.row(), index.column())) & ~Qt::ItemIsEditable;
  }

 private:
  QAbstractItemModel* source_ = nullptr;
  int top_ = 0;
  int count_ = 0;
  int columns_ = 0;
};

ScheduleView::ScheduleView(QWidget* parent)
    : QTableView(parent), window_(new ScheduleWindowModel(this)) {
  QTableView::setModel(window_);
  setVerticalScrollMode(ScrollPerItem);
  setHorizontalScrollMode(ScrollPerPixel);
  setSelectionBehavior(SelectRows);
  setSelectionMode(SingleSelection);
  setEditTriggers(NoEditTriggers);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->hide();
  horizontalHeader()->setHighlightSections(false);
}

void ScheduleView::setModel(QAbstractItemModel* model) {
  SetSourceModel(model);
}

void ScheduleView::SetSourceModel(QAbstractItemModel* source) {
  if (source_) disconnect(source_, nullptr, this, nullptr);
  source_ = source;
  top_ = 0;
  current_ = -1;
  anchor_ = -1;
  window_->SetSource(source);
  if (source_) {
    connect(source_, &QAbstractItemModel::modelReset, this, &ScheduleView::OnSourceReset);
    connect(source_, &QAbstractItemModel::rowsInserted, this, &ScheduleView::OnSourceRowsChanged);
    connect(source_, &QAbstractItemModel::rowsRemoved, this, &ScheduleView::OnSourceRowsChanged);
    connect(source_, &QAbstractItemModel::layoutChanged, this, &ScheduleView::OnSourceRowsChanged);
    connect(source_, &QAbstractItemModel::dataChanged, this, [this] { RefreshWindow(true); });
    connect(source_, &QObject::destroyed, this, [this] { SetSourceModel(nullptr); });
  }
  RefreshWindow(true);
}

QAbstractItemModel* ScheduleView::SourceModel() const {
  return source_;
}

int ScheduleView::SourceRowCount() const {
  return source_ ? source_->rowCount() : 0;
}

int ScheduleView::FullyVisibleRows() const {
  const int row_height = std::max(1, verticalHeader()->defaultSectionSize());
  return std::max(1, viewport()->height() / row_height);
}

int ScheduleView::MaxTop() const {
  return std::max(0, SourceRowCount() - FullyVisibleRows());
}

int ScheduleView::SourceRowAt(const QPoint& viewport_pos) const {
  const QModelIndex index = indexAt(viewport_pos);
  return index.isValid() ? top_ + index.row() : -1;
}

void ScheduleView::OnSourceReset() {
  top_ = 0;
  current_ = -1;
  anchor_ = -1;
  RefreshWindow(true);
}

void ScheduleView::OnSourceRowsChanged() {
  if (current_ >= SourceRowCount()) current_ = -1;
  if (current_ < 0 || anchor_ >= SourceRowCount()) anchor_ = current_;
  RefreshWindow(true);
}

void ScheduleView::RefreshWindow(bool data_changed) {
  if (refreshing_) return;
  refreshing_ = true;
  // Whatever QTableView does to the bar while the window changes is overwritten below.
  adjusting_ = true;
  const std::int64_t total = SourceRowCount();
  top_ = std::clamp(top_, 0, MaxTop());
  const int count =
      static_cast<int>(std::min<std::int64_t>(total - top_, FullyVisibleRows() + std::int64_t{1}));
  syncing_ = true;
  window_->SetWindow(top_, count, data_changed);
  syncing_ = false;
  SyncScrollBar();
  SyncSelection();
  adjusting_ = false;
  refreshing_ = false;
}

void ScheduleView::SyncScrollBar() {
  QScrollBar* bar = verticalScrollBar();
  const bool adjusting = adjusting_;
  adjusting_ = true;
  bar->setRange(0, MaxTop());
  bar->setPageStep(FullyVisibleRows());
  bar->setSingleStep(1);
  bar->setValue(top_);
  adjusting_ = adjusting;
  verticalHeader()->setOffset(0);  // the window itself never scrolls
}

void ScheduleView::SyncSelection() {
  QItemSelectionModel* selection = selectionModel();
  if (!selection) return;
  syncing_ = true;
  const std::int64_t window_rows = window_->rowCount();
  const std::int64_t window_row = std::int64_t{current_} - top_;
  const auto [first, last] = SelectedRange();
  const std::int64_t from = std::max<std::int64_t>(first, top_) - top_;
  const std::int64_t to = std::min<std::int64_t>(last, top_ + window_rows - 1) - top_;
  const int column = std::max(0, currentIndex().column());
  if (first == last && current_ >= 0 && window_row >= 0 && window_row < window_rows) {
    selection->setCurrentIndex(window_->index(static_cast<int>(window_row), column),
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  } else if (first != last && from <= to && window_->columnCount() > 0) {
    // The part of the range inside the window.
    selection->select(QItemSelection(window_->index(static_cast<int>(from), 0),
                                     window_->index(static_cast<int>(to), 0)),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    const bool shown = window_row >= 0 && window_row < window_rows;
    selection->setCurrentIndex(
        shown ? window_->index(static_cast<int>(window_row), column) : QModelIndex(),
        QItemSelectionModel::NoUpdate);
  } else if (selection->hasSelection() || currentIndex().isValid()) {
    selection->clear();  // the selected rows are scrolled out of the window
  }
  syncing_ = false;
}

std::pair<int, int> ScheduleView::SelectedRange() const {
  if (current_ < 0) return {-1, -1};
  const int anchor = anchor_ < 0 ? current_ : anchor_;
  return {std::min(anchor, current_), std::max(anchor, current_)};
}

void ScheduleView::ScrollToRow(int row, ScrollHint hint) {
  if (row < 0 || row >= SourceRowCount()) return;
  const std::int64_t full = FullyVisibleRows();
  std::int64_t top = top_;
  switch (hint) {
    case EnsureVisible:
      if (row < top_) {
        top = row;
      } else if (row >= top_ + full) {
        top = row - full + 1;
      }
      break;
    case PositionAtTop:
      top = row;
      break;
    case PositionAtBottom:
      top = row - full + 1;
      break;
    case PositionAtCenter:
      top = row - full / 2;
      break;
  }
  top_ = static_cast<int>(std::clamp<std::int64_t>(top, 0, MaxTop()));
  RefreshWindow();
}

void ScheduleView::SetCurrentRow(int row) {
  if (row < 0 || row >= SourceRowCount()) return;
  current_ = row;
  anchor_ = row;
  ScrollToRow(row);
  SyncSelection();
}

void ScheduleView::ExtendSelectionTo(int row) {
  if (row < 0 || row >= SourceRowCount()) return;
  if (anchor_ < 0) anchor_ = current_ < 0 ? row : current_;
  current_ = row;
  ScrollToRow(row);
  SyncSelection();
}

void ScheduleView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (syncing_ || !index.isValid() || index.model() != window_) return;
  ScrollToRow(top_ + index.row(), hint);
}

void ScheduleView::updateGeometries() {
  const bool adjusting = adjusting_;
  adjusting_ = true;
  QTableView::updateGeometries();  // sizes the headers and sets the bar for the window alone
  adjusting_ = adjusting;
  if (refreshing_) {
    SyncScrollBar();  // called from inside a refresh: the window is being set already
  } else {
    RefreshWindow();
  }
}

void ScheduleView::scrollContentsBy(int dx, int dy) {
  if (dy != 0 && !adjusting_) {
    top_ = verticalScrollBar()->value();
    RefreshWindow();
  }
  if (dx != 0) QTableView::scrollContentsBy(dx, 0);
}

bool ScheduleView::viewportEvent(QEvent* event) {
  const bool result = QTableView::viewportEvent(event);
  if (event->type() == QEvent::Resize) RefreshWindow();
  return result;
}

void ScheduleView::keyPressEvent(QKeyEvent* event) {
  const std::int64_t total = SourceRowCount();
  const std::int64_t full = FullyVisibleRows();
  const std::int64_t current = current_;
  const std::int64_t bottom = std::int64_t{top_} + full - 1;
  std::int64_t target = 0;
  switch (event->key()) {
    case Qt::Key_Up:
      target = current < 0 ? top_ : current - 1;
      break;
    case Qt::Key_Down:
      target = current < 0 ? top_ : current + 1;
      break;
    case Qt::Key_PageUp:
      // To the top of the page first, then a page up, as a list view does.
      target = current == top_ ? current - (full - 1) : top_;
      break;
    case Qt::Key_PageDown:
      target = current == bottom ? current + (full - 1) : bottom;
      break;
    case Qt::Key_Home:
      target = 0;
      break;
    case Qt::Key_End:
      target = total - 1;
      break;
    case Qt::Key_Left:
      horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
      event->accept();
      return;
    case Qt::Key_Right:
      horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
      event->accept();
      return;
    default:
      QTableView::keyPressEvent(event);
      return;
  }
  event->accept();
  if (total == 0) return;
  const int row = static_cast<int>(std::clamp<std::int64_t>(target, 0, total - 1));
  if (event->modifiers() & Qt::ShiftModifier) {
    ExtendSelectionTo(row);
  } else {
    SetCurrentRow(row);
  }
}

void ScheduleView::mousePressEvent(QMouseEvent* event) {
  const int row = SourceRowAt(event->position().toPoint());
  if (row >= 0 && event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier) &&
      current_ >= 0) {
    setFocus(Qt::MouseFocusReason);
    extending_ = true;
    ExtendSelectionTo(row);
    event->accept();
    return;
  }
  const auto [first, last] = SelectedRange();
  if (row >= 0 && event->button() == Qt::RightButton && first != last && row >= first &&
      row <= last) {
    setFocus(Qt::MouseFocusReason);
    event->accept();  // a context menu for the whole range keeps the range
    return;
  }
  QTableView::mousePressEvent(event);
}

void ScheduleView::mouseMoveEvent(QMouseEvent* event) {
  if (!extending_) {
    QTableView::mouseMoveEvent(event);
    return;
  }
  const int row = SourceRowAt(event->position().toPoint());
  if (row >= 0 && row != current_) ExtendSelectionTo(row);
  event->accept();
}

void ScheduleView::mouseReleaseEvent(QMouseEvent* event) {
  if (!extending_) {
    QTableView::mouseReleaseEvent(event);
    return;
  }
  extending_ = false;
  event->accept();
}

void ScheduleView::selectionChanged(const QItemSelection& selected,
                                    const QItemSelection& deselected) {
  QTableView::selectionChanged(selected, deselected);
  if (syncing_) return;
  // The user's own selection (a click, the space bar); the view's current cell alone is not one.
  const QModelIndexList rows = selectionModel()->selectedRows();
  current_ = rows.isEmpty() ? -1 : top_ + rows.front().row();
  anchor_ = current_;
}

}  // namespace gjj
