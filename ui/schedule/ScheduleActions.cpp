#include "ScheduleActions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <memory>

#include "DeferredViews.h"
#include "DialogFolders.h"
#include "ErrorReport.h"
#include "FileDialogs.h"
#include "ScheduleChartWindow.h"
#include "ScheduleClipboard.h"
#include "ScheduleCsvExport.h"
#include "ScheduleExport.h"
#include "SchedulePrint.h"
#include "ScheduleView.h"
#include "TaskProgress.h"

namespace gjj {
namespace {

ScheduleDialogs& Dialogs() {
  static ScheduleDialogs dialogs;
  return dialogs;
}

void Tell(QWidget* parent, const QString& text) {
  if (Dialogs().message) {
    Dialogs().message(parent, text);
  } else {
    QMessageBox::warning(parent, QApplication::applicationDisplayName(), text);
  }
}

QString AskSavePath(QWidget* parent, const QString& suggested) {
  if (Dialogs().save_path) return Dialogs().save_path(parent, suggested);
  return AskSaveFile(parent, CsvQuestion(suggested));
}

class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

void ShowPrintPreview(QWidget* parent, const ScheduleReport& report) {
  if (Dialogs().print) {
    Dialogs().print(parent, report);
    return;
  }
  const DeferredViews* views = DeferredViewsOrReport();
  if (views == nullptr) return;
  views->print_preview(parent, QStringLiteral("公积金贷款 还款明细"),
                       [&report](QPagedPaintDevice& printer) {
                         Guarded([&] {
                           const WaitCursor wait;
                           PrintSchedule(printer, report);
                         });
                       });
}

}  // namespace

void SetScheduleDialogs(ScheduleDialogs dialogs) {
  Dialogs() = std::move(dialogs);
}

ScheduleActions::ScheduleActions(QWidget* host, ScheduleView* table,
                                 std::function<ScheduleReport()> report)
    : QObject(host), host_(host), table_(table), report_(std::move(report)) {
  setObjectName(QStringLiteral("ScheduleActions"));
  const auto make = [this](const char* name, const char* text, QKeySequence::StandardKey keys,
                           Qt::ShortcutContext context, auto handler) {
    auto* action = new QAction(QString::fromUtf8(text), this);
    action->setObjectName(QString::fromLatin1(name));
    if (keys != QKeySequence::UnknownKey) action->setShortcuts(keys);
    action->setShortcutContext(context);
    connect(action, &QAction::triggered, this, GuardedSlot(handler));
    return action;
  };
  // Ctrl+C belongs to the table alone: in an edit it copies the edit's text.
  copy_ = make("ActCopy", "复制", QKeySequence::Copy, Qt::WidgetShortcut, [this] { Copy(); });
  export_ = make("ActExportCsv", "导出 CSV…", QKeySequence::Save, Qt::WidgetWithChildrenShortcut,
                 [this] { ExportCsv(); });
  print_ = make("ActPrint", "打印…", QKeySequence::Print, Qt::WidgetWithChildrenShortcut,
                [this] { Print(); });
  chart_ = make("ActChart", "图表…", QKeySequence::UnknownKey, Qt::WidgetShortcut,
                [this] { ShowChart(); });

  table_->addAction(copy_);
  host_->addAction(export_);
  host_->addAction(print_);
  // The menu opens where the event says the mouse is. A position mapped through the window's
  // geometry is wrong until the window manager has told Qt where it placed the window, and a
  // fresh window's first right-click can come before that.
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  table_->installEventFilter(this);
  table_->viewport()->installEventFilter(this);
  if (QAbstractItemModel* model = table_->SourceModel()) {
    connect(model, &QAbstractItemModel::modelReset, this, &ScheduleActions::UpdateEnabled);
    connect(model, &QAbstractItemModel::rowsInserted, this, &ScheduleActions::UpdateEnabled);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ScheduleActions::UpdateEnabled);
  }
  UpdateEnabled();
}

QMenu* ScheduleActions::MakeMenu(QWidget* parent) const {
  auto* menu = new QMenu(parent);
  menu->setToolTipsVisible(true);  // a disabled entry's tooltip says why
  menu->addAction(copy_);
  menu->addSeparator();
  menu->addAction(export_);
  menu->addAction(print_);
  menu->addSeparator();
  menu->addAction(chart_);
  if (!host_actions_.empty()) menu->addSeparator();
  for (QAction* action : host_actions_) menu->addAction(action);
  return menu;
}

void ScheduleActions::AddMenuAction(QAction* action) {
  host_actions_.push_back(action);
}

bool ScheduleActions::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ContextMenu &&
      (watched == table_ || watched == table_->viewport())) {
    const QPoint at = static_cast<QContextMenuEvent*>(event)->globalPos();
    event->accept();
    Guarded([&] { ShowMenu(at); });
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void ScheduleActions::ShowMenu(const QPoint& global) {
  const std::unique_ptr<QMenu> menu(MakeMenu(table_));
  menu->setFont(table_->font());  // a menu is a window of its own and takes no font from the table
  menu->exec(global);
}

void ScheduleActions::UpdateEnabled() {
  const bool any = table_->SourceRowCount() > 0;
  for (QAction* action : {copy_, export_, print_, chart_}) action->setEnabled(any);
}

bool ScheduleActions::HaveRows() {
  if (table_->SourceRowCount() > 0) return true;
  Tell(host_, QStringLiteral("还没有还款明细，请先计算。"));
  return false;
}

void ScheduleActions::Copy() {
  if (!HaveRows()) return;
  auto [first, last] = table_->SelectedRange();
  if (first < 0) {
    first = 0;
    last = table_->SourceRowCount() - 1;
  }
  const std::int64_t count = std::int64_t{last} - first + 1;
  if (count > kMaxCopyRows) {
    Tell(host_, QStringLiteral("要复制的还款明细有 %1 行，超过了复制的上限 %2 行。\n"
                               "请选择较少的行，或用“导出 CSV…”保存全部还款明细。")
                    .arg(count)
                    .arg(kMaxCopyRows));
    return;
  }
  const WaitCursor wait;
  QGuiApplication::clipboard()->setText(ScheduleClipboardText(*table_->SourceModel(), first, last));
}

void ScheduleActions::ExportCsv() {
  if (!HaveRows()) return;
  const ScheduleReport report = report_();
  const QString suggested = DialogStartPath(
      last_export_path_.isEmpty() ? QStringLiteral("还款明细.csv") : last_export_path_);
  const QString path = AskSavePath(host_, suggested);
  if (path.isEmpty()) return;
  last_export_path_ = path;
  CsvExportResult result;
  {
    TaskProgress progress(QStringLiteral("正在导出还款明细……"), host_);
    result = ExportScheduleCsv(report, path, [&progress](std::int64_t done, std::int64_t total) {
      return progress.Update(done, total);
    });
  }
  if (result.status != CsvExportResult::kCancelled) {
    NoteWrite(path, result.status == CsvExportResult::kSaved);
  }
  if (result.status == CsvExportResult::kFailed) {
    Tell(host_,
         QStringLiteral("无法导出到“%1”：\n%2").arg(QDir::toNativeSeparators(path), result.error));
  }
}

void ScheduleActions::Print() {
  if (!HaveRows()) return;
  const int rows = table_->SourceRowCount();
  if (rows > kMaxPrintRows) {
    Tell(host_, QStringLiteral("还款明细共 %1 期，超过了打印的上限 %2 期。\n"
                               "请用“导出 CSV…”保存全部还款明细。")
                    .arg(rows)
                    .arg(kMaxPrintRows));
    return;
  }
  ShowPrintPreview(host_, report_());
}

ScheduleChartWindow* ScheduleActions::ShowChart() {
  if (!HaveRows()) return nullptr;
  const DeferredViews* views = DeferredViewsOrReport();
  if (views == nullptr) return nullptr;
  auto* window = new ScheduleChartWindow(*views, report_(), host_->window());
  window->show();
  return window;
}

}  // namespace gjj
