// A read-only table for any number of rows up to INT_MAX, one step of its scroll bar per row.
//
// QTableView keeps per-row geometry in its vertical header (8 bytes a row, all allocated when
// the model is set) and pixel positions in int, which breaks long before 2^31 rows. This view
// therefore gives QTableView only the rows that fit its viewport, through an internal window
// model, and drives its vertical scroll bar itself: the bar's value is the source row at the
// top. The source model's rows are addressed as source rows throughout the public interface.
#pragma once

#include <QTableView>
#include <utility>

namespace gjj {

class ScheduleWindowModel;

class ScheduleView : public QTableView {
  Q_OBJECT
 public:
  explicit ScheduleView(QWidget* parent = nullptr);

  // Shows `model` (a flat table; its column count should not change). Same as SetSourceModel;
  // model() stays the internal window model.
  void setModel(QAbstractItemModel* model) override;
  void SetSourceModel(QAbstractItemModel* source);
  QAbstractItemModel* SourceModel() const;

  int SourceRowCount() const;
  int TopRow() const { return top_; }
  // The selected source row, -1 for none.
  int CurrentRow() const { return current_; }
  // The selected source rows as {first, last}, or {-1, -1} for none: a contiguous range from the
  // anchor (the row last selected without Shift) to the current row.
  std::pair<int, int> SelectedRange() const;
  int FullyVisibleRows() const;
  // The source row shown at a viewport position, -1 for none.
  int SourceRowAt(const QPoint& viewport_pos) const;

  void ScrollToRow(int row, ScrollHint hint = EnsureVisible);
  // Selects `row` and scrolls it into view.
  void SetCurrentRow(int row);
  // Extends the selection from the anchor to `row` (Shift) and scrolls it into view.
  void ExtendSelectionTo(int row);

  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

 protected:
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  bool viewportEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

 private:
  void OnSourceReset();
  void OnSourceRowsChanged();
  // Moves the window to top_ (clamped), then the scroll bar and the selection with it.
  void RefreshWindow(bool data_changed = false);
  void SyncScrollBar();
  void SyncSelection();
  int MaxTop() const;

  ScheduleWindowModel* window_;
  QAbstractItemModel* source_ = nullptr;
  int top_ = 0;
  int current_ = -1;
  int anchor_ = -1;         // the other end of the selected range
  bool extending_ = false;  // a Shift+click drag is under way
  bool adjusting_ = false;  // the scroll bar is being set by this view, not by the user
  bool syncing_ = false;    // the selection is being set by this view
  bool refreshing_ = false;
};

}  // namespace gjj
