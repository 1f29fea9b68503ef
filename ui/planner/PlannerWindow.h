// 贷款方案: an ordinary window for combined loans, LPR repricing, prepayments and scenarios side
// by side. Left what the user types, right what the engine computes from it, recalculated on
// every edit. Each scenario (方案 A, B, ...) is a plan document of its own, with its own file and
// undo history; the tabs switch between them. A newer rate table arriving while the window is
// open is used from the next edit on; the results shown are recalculated with it only when the
// user says so on the bar over them.
#pragma once

#include <QDate>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

#include "PlanOutcome.h"
#include "gjj/plan/PlanTypes.h"
#include "gjj/rates/RateLayers.h"

class QAction;
class QDialog;
class QKeyEvent;
class QMenu;
class QScrollArea;
class QTabBar;
class QUndoGroup;

namespace gjj {

class AffordDialog;
class PlanDocument;
class PlanEditor;
class PlannerRates;
class PlanResultsView;

class PlannerWindow : public QMainWindow {
  Q_OBJECT
 public:
  // Uses `rates` when given (shared with other windows), else reads the standard layers.
  explicit PlannerWindow(PlannerRates* rates = nullptr, QWidget* parent = nullptr);
  ~PlannerWindow() override;

  // A plan to start from (the calculator's inputs): into the current scenario when it is still
  // untouched, else into a new one.
  void OpenPlan(const plan::Plan& plan);
  // Opens a plan file the same way; false, after saying why, when it opens nothing.
  bool OpenFile(const QString& path);

  bool Save();
  bool SaveAs();
  void Open();
  void NewScenario();
  void DuplicateScenario();
  // Closes the current scenario after asking to save it; the last one is replaced by a new plan.
  bool CloseScenario();

  int ScenarioCount() const { return static_cast<int>(scenarios_.size()); }
  int CurrentScenario() const { return current_; }
  void SetCurrentScenario(int index);
  PlanDocument& Document(int index) const;
  PlanDocument& Current() const { return Document(current_); }
  const PlanOutcome& Outcome(int index) const;

  PlanEditor* Editor() const { return editor_; }
  PlanResultsView* Results() const { return results_; }
  QTabBar* ScenarioTabs() const { return tabs_; }
  QUndoGroup* UndoGroup() const { return undo_; }
  PlannerRates& Rates() const { return *rates_; }
  QAction* UndoAction() const { return undo_action_; }
  QAction* RedoAction() const { return redo_action_; }

  // The recent plan files, newest first (QSettings "planner/recent").
  static QStringList RecentFiles();

  // Copies the table shown (明细 or 年度), the selected rows or all, as tab-separated text.
  void CopyTable();
  void ExportCsv();
  // The print preview of the table shown, with the plan's figures.
  void Print();

  // 能贷多少: the dialog for a household (one per window), its answer opened as a scenario.
  void ShowAfford();
  // Where 能贷多少 reads the quota table (the standard layers unless set).
  void SetQuotaLayers(std::vector<DataLayer> layers) { quota_layers_ = std::move(layers); }
  // 月供 → 金额 or 月供 → 期限 for part `index` of the current scenario, as one edit.
  void SolvePart(int index, bool months);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  // `key` is the shortcut of one of the menus' actions.
  bool IsMenuShortcut(const QKeyEvent& key) const;
  // The editor's side no narrower than its fields.
  void KeepEditorWidth();
  // A scenario: its document, the outcome last computed from it and its letter ("B").
  struct Scenario {
    std::unique_ptr<PlanDocument> doc;
    PlanOutcome outcome;
    QString letter;
  };

  void AddScenario(std::unique_ptr<PlanDocument> document);
  // Follows the scenario's edits, file and undo stack; Detach lets go of them all.
  void Attach(const Scenario& scenario);
  void Detach(const Scenario& scenario);
  Scenario& At(int index) { return scenarios_.at(static_cast<std::size_t>(index)); }
  const Scenario& At(int index) const { return scenarios_.at(static_cast<std::size_t>(index)); }
  // Recomputes `index` and, for the current scenario, shows the outcome.
  void Recalculate(int index);
  void ShowCurrent();
  // A scenario's results come from a table older than the one in use.
  bool AnyOnOlderRates() const;
  // After a new table: the bar offering to recalculate the open scenarios with it.
  void OfferNewRates();
  void ShowComparison();
  void UpdateTitle();
  // Asks to save `index` when it has changes; false when the user cancelled.
  bool MaySpoil(int index);
  // False, after saying so, while the plan shown has an error.
  bool HaveCurrentResult();
  bool SaveTo(int index, const QString& path);
  // The scenario whose file `path` is; -1 when none.
  int ScenarioHolding(const QString& path) const;
  void AddRecent(const QString& path);
  void FillRecentMenu();
  QString ScenarioName(int index) const;
  QString DisplayName(int index) const;

  PlannerRates* rates_;
  std::unique_ptr<PlannerRates> own_rates_;
  std::vector<Scenario> scenarios_;
  int current_ = -1;
  // Letters are not reused while another scenario is open: "方案 B" is always the same one.
  int next_letter_ = 0;
  PlanEditor* editor_ = nullptr;
  QScrollArea* editor_scroll_ = nullptr;
  PlanResultsView* results_ = nullptr;
  QTabBar* tabs_ = nullptr;
  QUndoGroup* undo_ = nullptr;
  QAction* undo_action_ = nullptr;
  QAction* redo_action_ = nullptr;
  QMenu* recent_menu_ = nullptr;
  QString last_export_path_;
  std::vector<DataLayer> quota_layers_;
  QPointer<AffordDialog> afford_;
};

}  // namespace gjj
