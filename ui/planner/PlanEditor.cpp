#include "PlanEditor.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "ErrorReport.h"
#include "EventList.h"
#include "PartEditor.h"
#include "PlanDates.h"
#include "PlanDocument.h"
#include "PlanFigures.h"
#include "PlannerStyle.h"

namespace gjj {
namespace {

QDateEdit* MakeDateEdit(QWidget* parent) {
  auto* edit = new QDateEdit(parent);
  edit->setCalendarPopup(true);
  edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  edit->setDateRange(QDate(1990, 1, 1), QDate(2100, 12, 31));
  return edit;
}

// "parts[2].rate.fixed" -> {2, "rate.fixed"}; "events[0]" -> {0, ""}.
std::optional<std::pair<int, QString>> Indexed(const QString& field, QLatin1String list) {
  static const QRegularExpression pattern(QStringLiteral("^(\\w+)\\[(\\d+)\\]\\.?(.*)$"));
  const auto match = pattern.match(field);
  if (!match.hasMatch() || match.captured(1) != list) return std::nullopt;
  return std::pair{match.captured(2).toInt(), match.captured(3)};
}

// A new part beside the ones there are: a commercial loan at the 5-year LPR, as most combined
// loans pair with a provident-fund part.
plan::Part NewPart() {
  plan::Part part;
  part.kind = plan::PartKind::Commercial;
  part.amount = plan::Fen{1'000'000} * 100;
  part.months = 360;
  part.method = plan::Method::Installment;
  part.rate = plan::LprRate{plan::LprTenor::FiveYear, 0, plan::Reprice::January};
  return part;
}

}  // namespace

PlanEditor::PlanEditor(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PlanEditor"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  layout->addLayout(form);

  name = new QLineEdit(this);
  name->setObjectName(QStringLiteral("PlanName"));
  name->setPlaceholderText(QStringLiteral("如：我的房贷"));
  auto* name_label = new QLabel(QStringLiteral("名称："), this);
  form->addRow(name_label, name);
  TieLabel(name_label, name);

  start = MakeDateEdit(this);
  auto* start_label = new QLabel(QStringLiteral("放款日："), this);
  form->addRow(start_label, start);
  TieLabel(start_label, start);
  start_msg_ = MakeErrorLabel(this, "StartMessage");
  form->addRow(QString(), start_msg_);

  first_due_set = new QCheckBox(QStringLiteral("指定"), this);
  first_due = MakeDateEdit(this);
  auto* due_row = new QHBoxLayout;
  due_row->addWidget(first_due, 1);
  due_row->addWidget(first_due_set);
  auto* due_label = new QLabel(QStringLiteral("首次还款日："), this);
  form->addRow(due_label, due_row);
  TieLabel(due_label, first_due);
  first_due_set->setAccessibleName(QStringLiteral("指定首次还款日"));
  first_due_set->setAccessibleDescription(QStringLiteral("不指定时为放款日后一个月的同一天"));
  first_due_msg_ = MakeErrorLabel(this, "FirstDueMessage");
  form->addRow(QString(), first_due_msg_);

  plan_message = MakeErrorLabel(this, "PlanMessage");
  layout->addWidget(plan_message);

  parts_layout_ = new QVBoxLayout;
  layout->addLayout(parts_layout_);
  add_part = new QPushButton(QStringLiteral("+ 添加贷款"), this);
  add_part->setAccessibleName(QStringLiteral("添加贷款"));
  add_part->setToolTip(QStringLiteral("添加一笔贷款（Ctrl+N）"));
  auto* add_row = new QHBoxLayout;
  add_row->addWidget(add_part);
  add_row->addStretch();
  layout->addLayout(add_row);

  auto* events_caption = new QLabel(QStringLiteral("事件（提前还款、利率变化）："), this);
  layout->addWidget(events_caption);
  events_ = new EventList(this);
  layout->addWidget(events_);
  layout->addStretch();

  connect(name, &QLineEdit::textEdited, this, [this] {
    Guarded([this] {
      if (document_ == nullptr) return;
      const std::string text = name->text().toStdString();
      document_->Edit(QStringLiteral("更改名称"), QStringLiteral("name"),
                      [&](plan::Plan& p) { p.name = text; });
    });
  });
  connect(start, &QDateEdit::dateChanged, this, [this](QDate date) {
    Guarded([&] {
      if (document_ == nullptr) return;
      document_->Edit(QStringLiteral("更改放款日"), QStringLiteral("start"),
                      [&](plan::Plan& p) { p.start = ToPlanDate(date); });
    });
  });
  connect(first_due, &QDateEdit::dateChanged, this,
          [this] { Guarded([this] { FirstDueEdited(); }); });
  connect(first_due_set, &QCheckBox::clicked, this,
          [this] { Guarded([this] { FirstDueEdited(); }); });
  connect(add_part, &QPushButton::clicked, this, [this] { Guarded([this] { AddPart(); }); });
  for (QWidget* field : {static_cast<QWidget*>(name), static_cast<QWidget*>(start),
                         static_cast<QWidget*>(first_due)}) {
    field->installEventFilter(this);
  }
}

bool PlanEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && document_ != nullptr) document_->BreakMerge();
  return QWidget::eventFilter(watched, event);
}

void PlanEditor::SetDocument(PlanDocument* document) {
  if (document_ != nullptr) disconnect(document_, nullptr, this, nullptr);
  document_ = document;
  events_->SetDocument(document);
  RebuildParts(0);  // a new scenario: no typed leftovers of the old one
  if (document_ == nullptr) return;
  connect(document_, &PlanDocument::planChanged, this, [this] { Guarded([this] { Load(); }); });
  Load();
}

void PlanEditor::FirstDueEdited() {
  if (document_ == nullptr) return;
  first_due->setEnabled(first_due_set->isChecked());
  const bool set = first_due_set->isChecked();
  const plan::Date date = ToPlanDate(first_due->date());
  document_->Edit(QStringLiteral("更改首次还款日"), QStringLiteral("first_due"),
                  [&](plan::Plan& p) {
                    if (set) {
                      p.first_due = date;
                    } else {
                      p.first_due.reset();
                    }
                  });
}

void PlanEditor::AddPart() {
  if (document_ == nullptr) return;
  document_->Edit(QStringLiteral("添加贷款"), {},
                  [](plan::Plan& p) { p.parts.push_back(NewPart()); });
  if (!parts_.empty()) parts_.back()->TabChain().front()->setFocus(Qt::OtherFocusReason);
}

void PlanEditor::RebuildParts(int count) {
  for (PartEditor* editor : parts_) {
    // An editor may be the sender of the edit that removed it: let its signal finish first.
    editor->hide();
    editor->deleteLater();
  }
  parts_.clear();
  for (int k = 0; k < count; ++k) {
    auto* editor = new PartEditor(*document_, k, this);
    parts_layout_->addWidget(editor);
    connect(editor, &PartEditor::inputErrorsChanged, this, &PlanEditor::inputErrorsChanged);
    parts_.push_back(editor);
  }
  // Tab runs top to bottom: the plan's fields, each part in turn, then the buttons and events.
  QWidget* previous = first_due_set;
  for (PartEditor* editor : parts_) {
    for (QWidget* w : editor->TabChain()) {
      setTabOrder(previous, w);
      previous = w;
    }
  }
  setTabOrder(previous, add_part);
}

void PlanEditor::Load() {
  const plan::Plan& plan = document_->Plan();
  {
    const QSignalBlocker b1(name), b2(start), b3(first_due), b4(first_due_set);
    const QString shown = QString::fromStdString(plan.name);
    if (name->text() != shown) name->setText(shown);
    start->setDate(ToQDate(plan.start));
    first_due_set->setChecked(plan.first_due.has_value());
    first_due->setEnabled(plan.first_due.has_value());
    first_due->setDate(ToQDate(plan.first_due ? *plan.first_due : plan::FirstDue(plan)));
  }
  if (static_cast<int>(parts_.size()) != static_cast<int>(plan.parts.size()))
    RebuildParts(static_cast<int>(plan.parts.size()));
  for (PartEditor* editor : parts_)
    editor->Load(plan.parts[static_cast<std::size_t>(editor->Index())], plan.parts.size() > 1);
  events_->Load(plan);
  emit inputErrorsChanged();
}

void PlanEditor::ShowOutcome(const PlanOutcome& outcome, QDate today) {
  std::vector<std::vector<std::pair<QString, QString>>> part_errors(parts_.size());
  std::vector<std::pair<int, QString>> event_errors;
  QString start_text, first_due_text, plan_text;
  for (const plan::FieldError& error : outcome.errors) {
    const QString field = QString::fromStdString(error.field);
    const QString text = PlannerMessage(error);
    if (const auto part = Indexed(field, QLatin1String("parts"))) {
      if (part->first < static_cast<int>(part_errors.size()))
        part_errors[static_cast<std::size_t>(part->first)].emplace_back(part->second, text);
    } else if (const auto event = Indexed(field, QLatin1String("events"))) {
      event_errors.emplace_back(event->first, text);
    } else if (field == QLatin1String("start")) {
      start_text = text;
    } else if (field == QLatin1String("first_due")) {
      first_due_text = text;
    } else if (plan_text.isEmpty()) {
      plan_text = text;
    }
  }
  ShowPlannerMessage(*start_msg_, start, start_text);
  ShowPlannerMessage(*first_due_msg_, first_due, first_due_text);
  ShowPlannerMessage(*plan_message, this, plan_text);
  // The note of the table the outcome was computed with, which may be older than the one in use.
  const QString& table_note = outcome.rates_note;
  for (std::size_t k = 0; k < parts_.size(); ++k) {
    parts_[k]->ShowErrors(part_errors[k]);
    parts_[k]->ShowRateNow(outcome.result
                               ? PartRateOn(*outcome.result, static_cast<int>(k), ToPlanDate(today))
                               : std::nullopt,
                           table_note);
  }
  events_->ShowErrors(event_errors);
  events_->ShowSkipped(outcome.result ? outcome.result->skipped_events : std::vector<int>{});
}

bool PlanEditor::HasInputErrors() const {
  for (const PartEditor* editor : parts_)
    if (editor->HasInputErrors()) return true;
  return false;
}

}  // namespace gjj
