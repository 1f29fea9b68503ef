#include "PlanResultsView.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Accessibility.h"
#include "ErrorReport.h"
#include "PlanCharts.h"
#include "PlanFigures.h"
#include "PlanTableModels.h"
#include "PlannerStyle.h"
#include "RatesUpdateBar.h"
#include "ScenarioComparison.h"
#include "ScheduleView.h"

namespace gjj {
namespace {

QLineEdit* ResultField(QWidget* parent, QGridLayout* grid, int row, int column, const char* caption,
                       QLabel** label_out = nullptr) {
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  auto* field = new QLineEdit(parent);
  field->setReadOnly(true);
  field->setMinimumWidth(110);
  grid->addWidget(label, row, column * 2);
  grid->addWidget(field, row, column * 2 + 1);
  TieLabel(label, field);
  if (label_out != nullptr) *label_out = label;
  return field;
}

void SetField(QLineEdit* field, const QString& text) {
  if (field->text() == text) return;
  field->setText(text);
  field->setCursorPosition(0);
  AnnounceValue(*field);
}

ScheduleView* MakeTable(QWidget* parent, const char* name, const char* accessible,
                        QAbstractItemModel* model) {
  auto* view = new ScheduleView(parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setAccessibleName(QString::fromUtf8(accessible));
  view->SetSourceModel(model);
  view->setShowGrid(true);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  view->horizontalHeader()->setDefaultSectionSize(96);
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
  return view;
}

}  // namespace

PlanResultsView::PlanResultsView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PlanResults"));
  auto* layout = new QVBoxLayout(this);
  rates_bar = new RatesUpdateBar(this);
  layout->addWidget(rates_bar);
  stale_note = MakeErrorLabel(this, "StaleNote");
  layout->addWidget(stale_note);

  summary_ = new QWidget(this);
  auto* grid = new QGridLayout(summary_);
  grid->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(summary_);
  QWidget* results = summary_;
  first_payment = ResultField(results, grid, 0, 0, "首月月供：");
  current_payment = ResultField(results, grid, 0, 1, "当前月供：", &current_label);
  interest = ResultField(results, grid, 1, 0, "利息总额：");
  repayment = ResultField(results, grid, 1, 1, "还款总额：");
  last_due = ResultField(results, grid, 2, 0, "最后一期：");
  saved = ResultField(results, grid, 2, 1, "比不提前还款：");
  saved->setMinimumWidth(200);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  rows_model = new PlanRowsModel(true, this);
  years_model = new PlanYearsModel(true, this);
  tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("ResultTabs"));
  tabs->tabBar()->setAccessibleName(QStringLiteral("结果"));
  rows_table = MakeTable(tabs, "PlanRows", "还款明细", rows_model);
  years_table = MakeTable(tabs, "PlanYears", "年度汇总", years_model);
  comparison = new ScenarioComparison(tabs);
  tabs->addTab(rows_table, QStringLiteral("明细"));
  tabs->addTab(years_table, QStringLiteral("年度"));
  tabs->addTab(comparison, QStringLiteral("对比"));
  charts = new PlanCharts(tabs);
  tabs->addTab(charts, QStringLiteral("图表"));
  connect(tabs, &QTabWidget::currentChanged, this,
          [this] { Guarded([this] { DrawChartsIfShown(); }); });
  layout->addWidget(tabs, 1);

  rates_note = new QLabel(this);
  rates_note->setObjectName(QStringLiteral("RatesNote"));
  rates_note->setFont(PlannerNoteFont());
  SetTextColour(rates_note, kPlannerNoteGrey);
  layout->addWidget(rates_note);
}

void PlanResultsView::ShowResult(std::shared_ptr<const plan::PlanResult> result, QDate today,
                                 std::shared_ptr<const plan::PlanResult> baseline) {
  // The same outcome shown again (the editor reloaded after the edit that made it): the tables
  // would only be reset to what they show.
  if (result != nullptr && result == result_ && baseline == baseline_ && today == shown_today_)
    return;
  shown_today_ = today;
  result_ = std::move(result);
  baseline_ = std::move(baseline);
  charts_current_ = false;
  DrawChartsIfShown();
  // A model reset puts a table back at its top; the user keeps his place.
  struct Place {
    ScheduleView* view;
    int top, current;
  };
  const Place places[] = {{rows_table, rows_table->TopRow(), rows_table->CurrentRow()},
                          {years_table, years_table->TopRow(), years_table->CurrentRow()}};
  rows_model->SetResult(result_);
  years_model->SetResult(result_);
  for (const Place& place : places) {
    if (place.current >= 0 && place.current < place.view->SourceRowCount())
      place.view->SetCurrentRow(place.current);
    place.view->ScrollToRow(place.top, ScheduleView::PositionAtTop);
  }
  ShowFigures(today);
}

void PlanResultsView::SetRatesNote(const QString& note) {
  rates_note->setText(note + QStringLiteral("；之后各期按已知的最新利率估算"));
}

void PlanResultsView::DrawChartsIfShown() {
  if (charts_current_ || tabs->currentWidget() != charts) return;
  charts->Show(result_, baseline_);
  charts_current_ = true;
}

void PlanResultsView::ShowFigures(QDate today) {
  if (!result_) {
    for (QLineEdit* field : {first_payment, current_payment, interest, repayment, last_due, saved})
      field->clear();
    return;
  }
  const KeyFigures f = MakeKeyFigures(*result_, ToPlanDate(today));
  SetField(first_payment, GroupedFenText(f.first_payment));
  current_label->setText(f.current_date
                             ? QStringLiteral("当前月供（%1）：").arg(DateQText(*f.current_date))
                             : QStringLiteral("当前月供："));
  current_payment->setAccessibleName(current_label->text().chopped(1));
  SetField(current_payment,
           f.current_payment ? GroupedFenText(*f.current_payment) : QStringLiteral("已还清"));
  SetField(interest, GroupedFenText(f.interest));
  SetField(repayment, GroupedFenText(f.repayment));
  SetField(last_due, QStringLiteral("%1（共 %2 期）").arg(DateQText(f.last_due)).arg(f.periods));
  SetField(saved, QStringLiteral("省息 %1 元，少还 %2 期")
                      .arg(GroupedFenText(f.saved_interest))
                      .arg(f.saved_months));
}

void PlanResultsView::SetStale(bool stale, const QString& why) {
  stale_ = stale;
  // The figures, tables and charts grey; the tabs stay usable, the comparison shows every scenario.
  for (QWidget* part :
       {summary_, static_cast<QWidget*>(rows_table), static_cast<QWidget*>(years_table)})
    part->setEnabled(!stale);
  charts->SetStale(stale);
  ShowPlannerMessage(
      *stale_note, summary_,
      stale ? QStringLiteral("方案有误，结果未更新（灰色为上次的结果）：%1").arg(why) : QString());
}

}  // namespace gjj
