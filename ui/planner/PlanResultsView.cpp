#include "PlanResultsView.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "Accessibility.h"
#include "ErrorReport.h"
#include "PlanCharts.h"
#include "PlanFigures.h"
#include "PlanTableModels.h"
#include "PlannerStyle.h"
#include "RatesUpdateBar.h"
#include "ScenarioComparison.h"
#include "ScheduleView.h"
#include "gjj/plan/PlanColumns.h"
#include "gjj/plan/PlanQueries.h"

namespace gjj {
namespace {

QLineEdit* ResultField(QWidget* parent, QGridLayout* grid, int row, int column, const char* name,
                       const char* caption, QLabel** label_out = nullptr) {
  auto* label = new QLabel(QString::fromUtf8(caption), parent);
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  label->setObjectName(QString::fromLatin1(name) + QStringLiteral("Label"));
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

QString SavingsText(plan::Fen interest, int months) {
  const QString money = interest >= 0
                            ? QStringLiteral("省息 %1 元").arg(GroupedFenText(interest))
                            : QStringLiteral("多付利息 %1 元").arg(GroupedFenText(-interest));
  const QString term = months >= 0 ? QStringLiteral("少还 %1 期").arg(months)
                                   : QStringLiteral("多还 %1 期").arg(-months);
  return money + QStringLiteral("，") + term;
}

PlanResultsView::PlanResultsView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PlanResults"));
  auto* layout = new QVBoxLayout(this);
  rates_bar_ = new RatesUpdateBar(this);
  connect(rates_bar_, &RatesUpdateBar::recalculate, this, &PlanResultsView::recalculateAsked);
  layout->addWidget(rates_bar_);
  stale_note_ = MakeErrorLabel(this, "StaleNote");
  layout->addWidget(stale_note_);

  summary_ = new QWidget(this);
  auto* grid = new QGridLayout(summary_);
  grid->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(summary_);
  QWidget* results = summary_;
  first_payment_ = ResultField(results, grid, 0, 0, "FirstPayment", "首月月供：");
  current_payment_ =
      ResultField(results, grid, 0, 1, "CurrentPayment", "当前月供：", &current_label_);
  interest_ = ResultField(results, grid, 1, 0, "Interest", "利息总额：");
  repayment_ = ResultField(results, grid, 1, 1, "Repayment", "还款总额：");
  last_due_ = ResultField(results, grid, 2, 0, "LastDue", "最后一期：");
  saved_ = ResultField(results, grid, 2, 1, "Saved", "比不提前还款：");
  saved_->setMinimumWidth(200);
  QLabel* labels[4] = {};
  account_interest_ = ResultField(results, grid, 3, 0, "AccountInterest", "账户利息：", &labels[0]);
  account_cash_ = ResultField(results, grid, 3, 1, "AccountCash", "自付合计：", &labels[1]);
  account_balances_ =
      ResultField(results, grid, 4, 0, "AccountBalances", "期末账户余额：", &labels[2]);
  net_ = ResultField(results, grid, 4, 1, "NetOutlay", "净支出：", &labels[3]);
  account_cash_->setToolTip(
      QStringLiteral("每期还款加自己的提前还款，减去公积金账户支付的部分，计至期末"));
  net_->setToolTip(QStringLiteral("自付合计减去期末账户余额：账户相同的方案以此比较"));
  account_widgets_ = {account_interest_, account_cash_, account_balances_, net_,
                      labels[0],         labels[1],     labels[2],         labels[3]};
  for (QWidget* w : account_widgets_) w->hide();
  deposits_note_ = new QLabel(
      QStringLiteral("公积金账户没有缴存（缴存基数或缴存比例为 0），只计余额的利息。"
                     "如有缴存，请在“公积金账户”中填写缴存基数、个人和单位缴存比例及缴存日。"),
      results);
  deposits_note_->setObjectName(QStringLiteral("DepositsNote"));
  deposits_note_->setFont(PlannerNoteFont());
  deposits_note_->setWordWrap(true);
  SetTextColour(deposits_note_, kPlannerNoteGrey);
  deposits_note_->hide();
  grid->addWidget(deposits_note_, 5, 0, 1, 4);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  rows_model_ = new PlanRowsModel(true, this);
  years_model_ = new PlanYearsModel(true, this);
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("ResultTabs"));
  tabs_->tabBar()->setAccessibleName(QStringLiteral("结果"));
  rows_table_ = MakeTable(tabs_, "PlanRows", "还款明细", rows_model_);
  years_table_ = MakeTable(tabs_, "PlanYears", "年度汇总", years_model_);
  comparison_ = new ScenarioComparison(tabs_);
  tabs_->addTab(rows_table_, QStringLiteral("明细"));
  tabs_->addTab(years_table_, QStringLiteral("年度"));
  tabs_->addTab(comparison_, QStringLiteral("对比"));
  charts_ = new PlanCharts(tabs_);
  tabs_->addTab(charts_, QStringLiteral("图表"));
  // Ctrl+C in a table copies it; in a field the field keeps its own.
  for (ScheduleView* table : {rows_table_, years_table_}) {
    auto* copy = new QAction(QStringLiteral("复制"), table);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &PlanResultsView::copyAsked);
    auto* export_csv = new QAction(QStringLiteral("导出 CSV…"), table);
    connect(export_csv, &QAction::triggered, this, &PlanResultsView::exportAsked);
    auto* print = new QAction(QStringLiteral("打印…"), table);
    connect(print, &QAction::triggered, this, &PlanResultsView::printAsked);
    table->addAction(copy);
    table->addAction(export_csv);
    table->addAction(print);
    table->setContextMenuPolicy(Qt::ActionsContextMenu);
  }
  connect(tabs_, &QTabWidget::currentChanged, this, GuardedSlot([this] { DrawChartsIfShown(); }));
  layout->addWidget(tabs_, 1);

  rates_note_ = new QLabel(this);
  rates_note_->setObjectName(QStringLiteral("RatesNote"));
  rates_note_->setFont(PlannerNoteFont());
  SetTextColour(rates_note_, kPlannerNoteGrey);
  rates_note_->setWordWrap(true);  // a left-out layer's path may be long
  layout->addWidget(rates_note_);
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
  const Place places[] = {{rows_table_, rows_table_->TopRow(), rows_table_->CurrentRow()},
                          {years_table_, years_table_->TopRow(), years_table_->CurrentRow()}};
  rows_model_->SetResult(result_);
  years_model_->SetResult(result_);
  // A column is never narrower than its caption ("贷款1 剩余本金"); one the user widened stays.
  for (ScheduleView* view : {rows_table_, years_table_}) {
    QHeaderView* header = view->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
      header->resizeSection(c, std::max(header->sectionSize(c), header->sectionSizeHint(c)));
  }
  for (const Place& place : places) {
    if (place.current >= 0 && place.current < place.view->SourceRowCount())
      place.view->SetCurrentRow(place.current);
    place.view->ScrollToRow(place.top, ScheduleView::PositionAtTop);
  }
  ShowFigures(today);
}

PlanTable PlanResultsView::ShownTable() const {
  return tabs_->currentIndex() == kYearsTab ? PlanTable::kYears : PlanTable::kRows;
}

void PlanResultsView::ShowTab(Tab tab) {
  tabs_->setCurrentIndex(tab);
}

std::pair<int, int> PlanResultsView::SelectedRange(PlanTable table) const {
  return (table == PlanTable::kYears ? years_table_ : rows_table_)->SelectedRange();
}

void PlanResultsView::OfferNewRates(const QString& note) {
  rates_bar_->Offer(note);
}

void PlanResultsView::HideRatesOffer() {
  rates_bar_->hide();
}

void PlanResultsView::ShowComparison(const std::vector<ScenarioFigures>& scenarios) {
  comparison_->Show(scenarios);
}

void PlanResultsView::SetRatesNote(const QString& note, const QString& problem) {
  QString text = note + u'；' + QString::fromUtf8(plan::kLaterRatesNote);
  if (!problem.isEmpty()) text += QStringLiteral("。已略过") + problem;
  rates_note_->setText(text);
}

void PlanResultsView::DrawChartsIfShown() {
  if (charts_current_ || tabs_->currentWidget() != charts_) return;
  charts_->Show(result_, baseline_);
  charts_current_ = true;
}

void PlanResultsView::ShowFigures(QDate today) {
  if (!result_) {
    for (QLineEdit* field :
         {first_payment_, current_payment_, interest_, repayment_, last_due_, saved_})
      field->clear();
    for (QWidget* w : account_widgets_) w->hide();
    deposits_note_->hide();
    return;
  }
  const plan::KeyFigures f = plan::MakeKeyFigures(*result_, ToPlanDate(today));
  SetField(first_payment_, GroupedFenText(f.first_payment));
  current_label_->setText(f.current_date
                              ? QStringLiteral("当前月供（%1）：").arg(DateQText(*f.current_date))
                              : QStringLiteral("当前月供："));
  current_payment_->setAccessibleName(current_label_->text().chopped(1));
  SetField(current_payment_,
           f.current_payment ? GroupedFenText(*f.current_payment) : QStringLiteral("已还清"));
  SetField(interest_, GroupedFenText(f.interest));
  SetField(repayment_, GroupedFenText(f.repayment));
  SetField(last_due_, QStringLiteral("%1（共 %2 期）").arg(DateQText(f.last_due)).arg(f.periods));
  SetField(saved_, SavingsText(f.saved_interest, f.saved_months));

  for (QWidget* w : account_widgets_) w->setVisible(f.accounts.has_value());
  deposits_note_->setVisible(f.accounts && result_->accounts->deposits == 0);
  if (!f.accounts) return;
  const plan::AccountFigures& a = *f.accounts;
  SetField(account_interest_, GroupedFenText(a.interest));
  SetField(account_cash_, GroupedFenText(a.cash));
  QStringList balances;
  for (std::size_t i = 0; i < a.balances.size(); ++i)
    balances << (a.balances.size() > 1
                     ? QString::fromStdString(a.who[i]) + u' ' + GroupedFenText(a.balances[i])
                     : GroupedFenText(a.balances[i]));
  SetField(account_balances_, balances.join(QStringLiteral("，")));
  SetField(net_, GroupedFenText(a.net));
}

void PlanResultsView::SetStale(bool stale, const QString& why) {
  stale_ = stale;
  // The figures, tables and charts grey; the tabs stay usable, the comparison shows every scenario.
  for (QWidget* part :
       {summary_, static_cast<QWidget*>(rows_table_), static_cast<QWidget*>(years_table_)})
    part->setEnabled(!stale);
  charts_->SetStale(stale);
  ShowPlannerMessage(
      *stale_note_, summary_,
      stale ? QStringLiteral("方案有误，结果未更新（灰色为上次的结果）：%1").arg(why) : QString());
}

}  // namespace gjj
