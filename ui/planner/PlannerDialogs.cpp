#include "PlannerDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPushButton>

#include "DeferredViews.h"
#include "ErrorReport.h"
#include "PlanPrint.h"
#include "gjj/plan/PlanText.h"

namespace gjj {
namespace {

PlannerDialogs& Dialogs() {
  static PlannerDialogs dialogs;
  return dialogs;
}

const QString kFilter = QStringLiteral("贷款方案 (*.gjjplan);;JSON 文件 (*.json);;所有文件 (*)");

}  // namespace

void SetPlannerDialogs(PlannerDialogs dialogs) {
  Dialogs() = std::move(dialogs);
}

QString AskOpenPlanPath(QWidget* parent, const QString& suggested) {
  if (Dialogs().open_path) return Dialogs().open_path(parent, suggested);
  return QFileDialog::getOpenFileName(parent, QStringLiteral("打开贷款方案"), suggested, kFilter);
}

static QString AskSavePath(QWidget* parent, const QString& title, const QString& filter,
                           const QString& suffix, const QString& suggested) {
  // Opened at the suggestion itself: an empty folder would let Qt start where the last dialog
  // ended, which may be a folder it cannot list.
  QFileDialog dialog(parent, title, suggested, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(suffix);
  dialog.selectFile(suggested);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

QString AskSavePlanPath(QWidget* parent, const QString& suggested) {
  if (Dialogs().save_path) return Dialogs().save_path(parent, suggested);
  return AskSavePath(parent, QStringLiteral("保存贷款方案"), kFilter, QStringLiteral("gjjplan"),
                     suggested);
}

QString AskCsvPath(QWidget* parent, const QString& suggested) {
  if (Dialogs().csv_path) return Dialogs().csv_path(parent, suggested);
  return AskSavePath(parent, QStringLiteral("导出 CSV"),
                     QStringLiteral("CSV 文件 (*.csv);;所有文件 (*)"), QStringLiteral("csv"),
                     suggested);
}

void TellPlanner(QWidget* parent, const QString& text) {
  if (Dialogs().message) {
    Dialogs().message(parent, text);
    return;
  }
  QMessageBox::warning(parent, QStringLiteral("贷款方案"), text);
}

SaveChoice AskSavePlan(QWidget* parent, const QString& name) {
  if (Dialogs().ask_save) return Dialogs().ask_save(parent, name);
  QMessageBox box(QMessageBox::Question, QStringLiteral("贷款方案"),
                  QStringLiteral("“%1”有未保存的修改。要保存吗？").arg(name), QMessageBox::NoButton,
                  parent);
  QPushButton* save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("不保存"), QMessageBox::DestructiveRole);
  box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
  box.setDefaultButton(save);
  box.exec();
  if (box.clickedButton() == save) return SaveChoice::kSave;
  if (box.clickedButton() == discard) return SaveChoice::kDiscard;
  return SaveChoice::kCancel;
}

void ShowPlanPrintPreview(QWidget* parent, const QTextDocument& document) {
  if (Dialogs().print) {
    Dialogs().print(parent, document);
    return;
  }
  const DeferredViews* views = DeferredViewsOrReport();
  if (views == nullptr) return;
  // The plan's table is wide: landscape fits a two-part plan's columns.
  views->print_preview_on(
      parent, QStringLiteral("贷款方案"),
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 12, 12, 12),
                  QPageLayout::Millimeter),
      [&document](QPagedPaintDevice& printer) { Guarded([&] { PrintPlan(printer, document); }); });
}

std::optional<std::int64_t> AskBudget(QWidget* parent, const QString& title, const QString& note) {
  if (Dialogs().budget) return Dialogs().budget(parent, title, note);
  bool ok = false;
  const QString label = note.isEmpty() ? QStringLiteral("每月预算（元）：")
                                       : note + QStringLiteral("\n\n每月预算（元）：");
  const QString text = QInputDialog::getText(parent, title, label, QLineEdit::Normal, {}, &ok);
  if (!ok) return std::nullopt;
  const auto fen = plan::ParseScaled(text.trimmed().toStdString(), 2);
  if (!fen || *fen <= 0) {
    TellPlanner(parent, QStringLiteral("“%1”不是大于 0 的金额（元，最多两位小数）").arg(text));
    return std::nullopt;
  }
  return fen;
}

}  // namespace gjj
