// What can be done with the schedule beyond the window: copy, export as CSV, print, chart. The
// actions sit in the table's context menu; Ctrl+C works in the table (the edits keep their own),
// Ctrl+S and Ctrl+P anywhere in the host (the panel around the table). All are disabled while the
// table is empty.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace gjj {

class ScheduleChartWindow;
class ScheduleView;
struct ScheduleReport;

// The dialogs the actions open, replaceable so that tests never block. An empty member restores
// the real one.
struct ScheduleDialogs {
  // Tells the user why something was not done.
  std::function<void(QWidget* parent, const QString& text)> message;
  // Asks where to export; an empty path means the user cancelled.
  std::function<QString(QWidget* parent, const QString& suggested)> save_path;
  // The print preview of `report`, from which the user prints.
  std::function<void(QWidget* parent, const ScheduleReport& report)> print;
};
void SetScheduleDialogs(ScheduleDialogs dialogs);

class ScheduleActions : public QObject {
  Q_OBJECT
 public:
  // Installs the actions on `table`, a child of `host`, which owns them. `report` gives the
  // report of what the table shows at the moment it is called.
  ScheduleActions(QWidget* host, ScheduleView* table, std::function<ScheduleReport()> report);

  QAction* CopyAction() const { return copy_; }
  QAction* ExportAction() const { return export_; }
  QAction* PrintAction() const { return print_; }
  QAction* ChartAction() const { return chart_; }

  // The table's context menu, not yet shown.
  QMenu* MakeMenu(QWidget* parent) const;
  // Adds `action` to the end of the context menu, after a separator: what the host offers
  // beyond the schedule itself. Enabled as the host sets it.
  void AddMenuAction(QAction* action);

  // The selected rows, or all when none is selected, to the clipboard.
  void Copy();
  void ExportCsv();
  void Print();
  // The new chart window, shown; null when there is nothing to chart or the charts' module
  // could not be loaded (said so).
  ScheduleChartWindow* ShowChart();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateEnabled();
  // The context menu at `global`, the screen position its event gave.
  void ShowMenu(const QPoint& global);
  // False, after saying so, when the table is empty.
  bool HaveRows();

  QWidget* host_;
  ScheduleView* table_;
  std::function<ScheduleReport()> report_;
  QAction* copy_;
  QAction* export_;
  QAction* print_;
  QAction* chart_;
  std::vector<QAction*> host_actions_;
  QString last_export_path_;
};

}  // namespace gjj
