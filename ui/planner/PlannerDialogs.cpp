#include "PlannerDialogs.h"

#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPageLayout>
#include <QPushButton>

#include "DeferredViews.h"
#include "ErrorReport.h"
#include "FileDialogs.h"
#include "PlanPrint.h"
#include "TaskProgress.h"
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
  return AskOpenFile(parent, {QStringLiteral("打开贷款方案"), kFilter, suggested, {}});
}

QString AskSavePlanPath(QWidget* parent, const QString& suggested) {
  if (Dialogs().save_path) return Dialogs().save_path(parent, suggested);
  return AskSaveFile(
      parent, {QStringLiteral("保存贷款方案"), kFilter, suggested, QStringLiteral("gjjplan")});
}

QString AskCsvPath(QWidget* parent, const QString& suggested) {
  if (Dialogs().csv_path) return Dialogs().csv_path(parent, suggested);
  return AskSaveFile(parent, CsvQuestion(suggested));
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

bool AskOverwriteChanged(QWidget* parent, const QString& path) {
  if (Dialogs().overwrite_changed) return Dialogs().overwrite_changed(parent, path);
  QMessageBox box(QMessageBox::Warning, QStringLiteral("贷款方案"),
                  QStringLiteral("“%1”在打开或上次保存之后被改动过（另一个窗口或程序）。\n"
                                 "保存会覆盖那些改动。仍要保存吗？")
                      .arg(QDir::toNativeSeparators(path)),
                  QMessageBox::NoButton, parent);
  QPushButton* overwrite = box.addButton(QStringLiteral("覆盖"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("不保存"), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.exec();
  return box.clickedButton() == overwrite;
}

void ShowPlanPrintPreview(QWidget* parent, const PlanPrintout& printout) {
  if (Dialogs().print) {
    Dialogs().print(parent, printout);
    return;
  }
  const DeferredViews* views = DeferredViewsOrReport();
  if (views == nullptr) return;
  views->print_preview_on(parent, QStringLiteral("贷款方案"), PlanPaper(),
                          [&printout, parent](QPagedPaintDevice& printer) {
                            Guarded([&] {
                              TaskProgress progress(QStringLiteral("正在排版打印页……"), parent);
                              PrintPlan(printer, printout, [&progress](int done, int pages) {
                                return progress.Update(done, pages);
                              });
                            });
                          });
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
