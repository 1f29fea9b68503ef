#include "EventList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>
#include <optional>

#include "ErrorReport.h"
#include "EventDialog.h"
#include "PlanDocument.h"
#include "PlanFigures.h"
#include "PlannerClock.h"
#include "PlannerStyle.h"
#include "gjj/plan/PlanCaptions.h"
#include "gjj/plan/PlanDates.h"
#include "gjj/plan/PlanDefaults.h"
#include "gjj/planfile/PlanChecks.h"

namespace gjj {

EventList::EventList(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* buttons = new QHBoxLayout;
  add_prepay_ = new QPushButton(QStringLiteral("+ 提前还款"), this);
  add_rate_ = new QPushButton(QStringLiteral("+ 利率变化"), this);
  edit_ = new QPushButton(QStringLiteral("编辑…"), this);
  remove_ = new QPushButton(QStringLiteral("删除"), this);
  add_prepay_->setObjectName(QStringLiteral("AddPrepayment"));
  add_rate_->setObjectName(QStringLiteral("AddRateChange"));
  edit_->setObjectName(QStringLiteral("EditEvent"));
  remove_->setObjectName(QStringLiteral("RemoveEvent"));
  for (QPushButton* b : {add_prepay_, add_rate_, edit_, remove_}) buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);

  table_ = new QTableWidget(0, 3, this);
  table_->setObjectName(QStringLiteral("Events"));
  table_->setHorizontalHeaderLabels(
      {QStringLiteral("日期"), QStringLiteral("贷款"), QStringLiteral("事件")});
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->verticalHeader()->hide();
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setMinimumHeight(110);
  table_->setAccessibleName(QStringLiteral("事件列表"));
  table_->setAccessibleDescription(QStringLiteral("按日期排列的提前还款和利率变化"));
  layout->addWidget(table_);
  message_ = MakeErrorLabel(this, "EventsMessage");
  layout->addWidget(message_);

  add_prepay_->setAccessibleName(QStringLiteral("添加提前还款"));
  add_rate_->setAccessibleName(QStringLiteral("添加利率变化"));
  edit_->setAccessibleName(QStringLiteral("编辑所选事件"));
  remove_->setAccessibleName(QStringLiteral("删除所选事件"));
  add_prepay_->setToolTip(QStringLiteral("添加提前还款（Ctrl+E）"));

  connect(add_prepay_, &QPushButton::clicked, this, GuardedSlot([this] { AddPrepayment(); }));
  connect(add_rate_, &QPushButton::clicked, this, GuardedSlot([this] { AddRateChange(); }));
  connect(edit_, &QPushButton::clicked, this, GuardedSlot([this] { EditSelected(); }));
  connect(remove_, &QPushButton::clicked, this, GuardedSlot([this] { RemoveSelected(); }));
  connect(table_, &QTableWidget::cellDoubleClicked, this, GuardedSlot([this] { EditSelected(); }));
  connect(table_, &QTableWidget::itemSelectionChanged, this, &EventList::UpdateButtons);
  UpdateButtons();
}

void EventList::SetDocument(PlanDocument* document) {
  document_ = document;
}

int EventList::EventAt(int row) const {
  return row >= 0 && row < static_cast<int>(order_.size()) ? order_[static_cast<std::size_t>(row)]
                                                           : -1;
}

void EventList::Load(const plan::Plan& plan) {
  const int selected = EventAt(table_->currentRow());
  order_.resize(plan.events.size());
  std::iota(order_.begin(), order_.end(), 0);
  std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
    return plan.events[static_cast<std::size_t>(a)].date <
           plan.events[static_cast<std::size_t>(b)].date;
  });
  table_->setRowCount(static_cast<int>(order_.size()));
  for (int row = 0; row < static_cast<int>(order_.size()); ++row) {
    const plan::Event& e =
        plan.events[static_cast<std::size_t>(order_[static_cast<std::size_t>(row)])];
    const QString cells[] = {DateQText(e.date), QString::fromStdString(plan::PartCaption(e.part)),
                             EventSummary(e.action)};
    for (int c = 0; c < 3; ++c) table_->setItem(row, c, new QTableWidgetItem(cells[c]));
  }
  table_->resizeColumnsToContents();
  table_->horizontalHeader()->setStretchLastSection(true);
  // The same event stays selected where it went.
  const auto at = std::find(order_.begin(), order_.end(), selected);
  if (selected >= 0 && at != order_.end()) table_->selectRow(static_cast<int>(at - order_.begin()));
  add_rate_->setEnabled(!plan.parts.empty());
  add_prepay_->setEnabled(!plan.parts.empty());
  Paint();
  UpdateButtons();
}

void EventList::ShowErrors(const std::vector<std::pair<int, QString>>& errors) {
  errors_ = errors;
  Paint();
}

void EventList::ShowSkipped(const std::vector<int>& skipped) {
  skipped_ = skipped;
  Paint();
}

void EventList::Paint() {
  QString first;
  for (int row = 0; row < table_->rowCount(); ++row) {
    const int event = EventAt(row);
    QString error;
    for (const auto& [index, text] : errors_)
      if (index == event && error.isEmpty()) error = text;
    const bool skipped = std::find(skipped_.begin(), skipped_.end(), event) != skipped_.end();
    for (int c = 0; c < table_->columnCount(); ++c) {
      QTableWidgetItem* item = table_->item(row, c);
      if (item == nullptr) continue;
      item->setForeground(!error.isEmpty() ? kPlannerMessageRed
                          : skipped        ? kPlannerNoteGrey
                                           : QColor(Qt::black));
      item->setToolTip(!error.isEmpty() ? error
                       : skipped ? QStringLiteral("未执行：这笔贷款在此之前已还清")
                                 : QString());
    }
    if (first.isEmpty() && !error.isEmpty())
      first = QStringLiteral("%1 的事件：%2").arg(table_->item(row, 0)->text(), error);
  }
  ShowPlannerMessage(*message_, table_, first);
}

void EventList::UpdateButtons() {
  const bool any = EventAt(table_->currentRow()) >= 0 && !table_->selectedItems().isEmpty();
  edit_->setEnabled(any);
  remove_->setEnabled(any);
}

plan::Date EventList::NewEventDate() const {
  return plan::defaults::NewEventDate(document_->Plan(), ToPlanDate(PlannerToday()));
}

void EventList::Add(const plan::Event& initial, const QString& title) {
  if (document_ == nullptr) return;
  const auto event = AskEvent(window(), document_->Plan(), initial, title);
  if (!event) return;
  document_->Edit(title, {}, [&](plan::Plan& p) { p.events.push_back(*event); });
}

void EventList::AddPrepayment() {
  if (document_ == nullptr || document_->Plan().parts.empty()) return;
  Add({NewEventDate(), 0, plan::Prepay{plan::defaults::kPrepayment, plan::Strategy::Shorten}},
      QStringLiteral("添加提前还款"));
}

void EventList::AddRateChange() {
  if (document_ == nullptr || document_->Plan().parts.empty()) return;
  const plan::Plan& plan = document_->Plan();
  const plan::Date date = NewEventDate();
  // The first part whose rate can change on that day, as the plan's checks judge it.
  for (int k = 0; k < static_cast<int>(plan.parts.size()); ++k) {
    if (const auto change = plan::RateChangeFor(plan, k, date)) {
      Add({date, k, *change}, QStringLiteral("添加利率变化"));
      return;
    }
  }
  Add({date, 0, plan::RateChange{plan::defaults::kRateChange}}, QStringLiteral("添加利率变化"));
}

void EventList::EditSelected() {
  const int index = EventAt(table_->currentRow());
  if (document_ == nullptr || index < 0) return;
  const plan::Event initial = document_->Plan().events[static_cast<std::size_t>(index)];
  const auto event =
      AskEvent(window(), document_->Plan(), initial, QStringLiteral("编辑事件"), index);
  if (!event) return;
  document_->Edit(QStringLiteral("编辑事件"), {},
                  [&](plan::Plan& p) { p.events[static_cast<std::size_t>(index)] = *event; });
}

void EventList::RemoveSelected() {
  const int index = EventAt(table_->currentRow());
  if (document_ == nullptr || index < 0) return;
  document_->Edit(QStringLiteral("删除事件"), {},
                  [&](plan::Plan& p) { p.events.erase(p.events.begin() + index); });
}

}  // namespace gjj
