// The planner window's file actions: open, save, save as, recent files, export, and the
// checks before a file is overwritten.
#include "PlannerWindow.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <variant>

#include "AffordDialog.h"
#include "DialogFolders.h"
#include "ErrorReport.h"
#include "EventList.h"
#include "FontSubstitutes.h"
#include "PlanDocument.h"
#include "PlanEditor.h"
#include "PlanExport.h"
#include "PlanFigures.h"
#include "PlanFiles.h"
#include "PlanNames.h"
#include "PlanPrint.h"
#include "PlanResultsView.h"
#include "PlannerClock.h"
#include "PlannerDialogs.h"
#include "PlannerRates.h"
#include "PlannerStyle.h"
#include "ScenarioComparison.h"
#include "gjj/afford/QuotaLayers.h"
#include "gjj/plan/PlanDefaults.h"
#include "gjj/plan/PlanQueries.h"
#include "gjj/plan/PlanSolvers.h"
#include "gjj/plan/PlanText.h"

namespace gjj {
namespace {

// The recent list is a string list in QSettings under this key, newest first, kept to kMaxRecent
// entries by AddRecent.
const QString kRecentKey = QStringLiteral("planner/recent");
constexpr int kMaxRecent = 8;

// Whether two paths name the same file: the same absolute path, or links to one file.
bool SameFile(const QString& a, const QString& b) {
  // An empty path names no file, so an unsaved scenario matches nothing, not even another unsaved
  // one.
  if (a.isEmpty() || b.isEmpty()) return false;
  const QFileInfo first(a), second(b);
  // Absolute paths catch a relative and an absolute spelling of one file, even when it does not
  // exist yet.
  if (first.absoluteFilePath() == second.absoluteFilePath()) return true;
  // canonicalFilePath resolves links and is empty for a missing file; the emptiness check keeps
  // two missing files from matching through their empty canonical paths.
  const QString canonical = first.canonicalFilePath();
  return !canonical.isEmpty() && canonical == second.canonicalFilePath();
}

}  // namespace

// Returns the first scenario whose document names the same file as `path`, or -1; unsaved
// scenarios never match.
int PlannerWindow::ScenarioHolding(const QString& path) const {
  for (int i = 0; i < ScenarioCount(); ++i)
    if (SameFile(Document(i).Path(), path)) return i;
  return -1;
}

bool PlannerWindow::OpenFile(const QString& path) {
  // A file open twice would have two scenarios each saving over the other's work: the one that
  // holds it is shown instead, as it is.
  if (const int held = ScenarioHolding(path); held >= 0) {
    // The file is not read again, so unsaved edits in that scenario stay, and the path still moves
    // to the front of the recent list.
    SetCurrentScenario(held);
    AddRecent(Current().Path());
    return true;
  }
  PlanFileStamp stamp;
  // The stamp records the file as it was read; SaveTo later compares it with the file on disk to
  // spot outside changes.
  auto loaded = LoadPlanFile(path, rates_->Table(), &stamp);
  if (const auto* problem = std::get_if<PlanFileProblem>(&loaded)) {
    TellPlanner(this, problem->Text(path));
    return false;
  }
  OpenPlan(std::get<plan::Plan>(loaded));
  // The absolute path is stored, so SameFile and the recent list do not depend on the working
  // folder.
  Current().MarkSaved(QFileInfo(path).absoluteFilePath(), stamp);
  AddRecent(Current().Path());
  UpdateTitle();
  return true;
}

void PlannerWindow::Open() {
  const QStringList recent = RecentFiles();
  const QString suggested = recent.isEmpty()
                                ? GoodDialogFolder()
                                : QFileInfo(DialogStartPath(recent.front())).absolutePath();
  const QString path = AskOpenPlanPath(this, suggested);
  if (!path.isEmpty()) OpenFile(path);
}

bool PlannerWindow::SaveTo(int index, const QString& path) {
  const PlanOutcome& outcome = Outcome(index);
  // Editor input errors count only for the current scenario, the only one the editor shows; the
  // others are judged by their outcome alone.
  if (!outcome.Ok() || (index == current_ && editor_->HasInputErrors())) {
    // A file with an error would open nothing later: say what to fix instead.
    const QString why = outcome.Ok() ? QStringLiteral("有输入不是有效的数字")
                                     : WindowWording(outcome.errors.front());
    TellPlanner(
        this,
        QStringLiteral("%1有误，未保存：\n%2\n请先改正标红的内容。").arg(ScenarioName(index), why));
    return false;
  }
  // Its own file changed since it was read or written (another window, another program): the
  // user says whether to write over that.
  if (SameFile(Document(index).Path(), path)) {
    const PlanFileStamp now = CurrentPlanFileStamp(path);
    // An empty stamp, or one equal to the stamp recorded at the last read or write, writes without
    // asking.
    if (!now.isEmpty() && now != Document(index).FileStamp() && !AskOverwriteChanged(this, path))
      return false;
  }
  PlanFileStamp stamp;
  const QString error = SavePlanFile(path, Document(index).Plan(), &stamp);
  // NoteWrite hears of every attempted write and whether it worked, before any error is shown.
  NoteWrite(path, error.isEmpty());
  if (!error.isEmpty()) {
    TellPlanner(this, QStringLiteral("无法保存到“%1”：\n%2\n原来的文件没有改动。")
                          .arg(QDir::toNativeSeparators(path), error));
    return false;
  }
  // MarkSaved runs only after a successful write, so a failed save keeps the dirty flag, the old
  // path and the old stamp.
  Document(index).MarkSaved(QFileInfo(path).absoluteFilePath(), stamp);
  AddRecent(Document(index).Path());
  UpdateTitle();
  return true;
}

bool PlannerWindow::Save() {
  // A plan never saved has no path, so Save goes through the SaveAs dialog.
  if (Current().Path().isEmpty()) return SaveAs();
  return SaveTo(current_, Current().Path());
}

bool PlannerWindow::SaveAs() {
  QString name = NameAsFileName(QString::fromStdString(Current().Plan().name));
  if (name.isEmpty()) name = QStringLiteral("贷款方案");
  const QString suggested = DialogStartPath(
      Current().Path().isEmpty() ? name + QStringLiteral(".gjjplan") : Current().Path());
  const QString path = AskSavePlanPath(this, suggested);
  if (path.isEmpty()) return false;
  return SaveTo(current_, path);
}

bool PlannerWindow::MaySpoil(int index) {
  // Returns true when nothing is unsaved, when the user saves successfully or when the user
  // discards. The scenario is shown first, so the question is asked about what is on screen.
  if (!Document(index).IsDirty()) return true;
  SetCurrentScenario(index);
  switch (
      AskSavePlan(this, QStringLiteral("%1（%2）").arg(DisplayName(index), ScenarioName(index)))) {
    case SaveChoice::kSave:
      // A save that fails or whose dialog is cancelled returns false, and the caller stops
      // closing.
      return Save();
    case SaveChoice::kDiscard:
      return true;
    case SaveChoice::kCancel:
      break;
  }
  return false;
}

QStringList PlannerWindow::RecentFiles() {
  return QSettings().value(kRecentKey).toStringList();
}

void PlannerWindow::AddRecent(const QString& path) {
  QStringList recent = RecentFiles();
  // An entry already listed moves to the front instead of appearing twice. For example, [a, b, c]
  // plus b gives [b, a, c]; paths are compared as strings, not by SameFile.
  recent.removeAll(path);
  recent.prepend(path);
  while (recent.size() > kMaxRecent) recent.removeLast();
  QSettings().setValue(kRecentKey, recent);
}

void PlannerWindow::FillRecentMenu() {
  // The menu is rebuilt each time it is about to show, so it follows changes made to the settings
  // since.
  recent_menu_->clear();
  const QStringList recent = RecentFiles();
  if (recent.isEmpty()) recent_menu_->addAction(QStringLiteral("（无）"))->setEnabled(false);
  for (const QString& path : recent) {
    QAction* action = recent_menu_->addAction(QDir::toNativeSeparators(path));
    // The path is captured by value; a file gone since then goes through OpenFile, which reports
    // the problem.
    connect(action, &QAction::triggered, this, GuardedSlot([this, path] { OpenFile(path); }));
  }
}

void PlannerWindow::ExportCsv() {
  if (!HaveCurrentResult()) return;
  const PlanTable table = results_->ShownTable();
  // Without an earlier export the suggested name follows the shown table: yearly summary or
  // payment detail.
  const bool years = table == PlanTable::kYears;
  const QString suggested =
      DialogStartPath(last_export_path_.isEmpty() ? (years ? QStringLiteral("年度汇总.csv")
                                                           : QStringLiteral("还款明细.csv"))
                                                  : last_export_path_);
  const QString path = AskCsvPath(this, suggested);
  if (path.isEmpty()) return;
  // The path is remembered even if the export then fails, so the next dialog starts from it.
  last_export_path_ = path;
  const CsvExportResult result = ExportPlanCsv(Current().Plan(), results_->Result(), table, path);
  // A cancelled export wrote nothing, so NoteWrite hears only of saved or failed ones.
  if (result.status != CsvExportResult::kCancelled) {
    NoteWrite(path, result.status == CsvExportResult::kSaved);
  }
  if (result.status == CsvExportResult::kFailed) {
    TellPlanner(
        this,
        QStringLiteral("无法导出到“%1”：\n%2").arg(QDir::toNativeSeparators(path), result.error));
  }
}

}  // namespace gjj
