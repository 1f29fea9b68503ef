/*
 * Edits how the accounts pay the loan: a kind list picks none, monthly or yearly, and a page of
 * fields for each kind sits beneath it. Every user change goes through Apply, which builds the
 * offset from the chosen kind's fields and commits it through the TypingRun as one named edit.
 * Amount and date changes carry a key so a run of typing stays one step. A text that does not read
 * falls back to the value in the plan the run started from, else to a default. Load writes a plan
 * back into the widgets and keeps typed texts that did not read, with their messages. ShowErrors
 * routes check messages by key to each field's message line, and anything else goes to a general
 * line.
 */
#include "OffsetEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <variant>

#include "AccountBox.h"
#include "EditorFields.h"
#include "ErrorReport.h"
#include "MoneyField.h"
#include "PlanFigures.h"
#include "PlannerStyle.h"
#include "gjj/plan/DueCalendar.h"
#include "gjj/plan/PlanCaptions.h"
#include "gjj/plan/PlanDefaults.h"

namespace gjj {
namespace {

// This is the tooltip on both parts lists, the monthly one and the yearly one.
const QString kPartsRule = QStringLiteral(
    "冲还的贷款：只冲公积金贷款（默认）；或全部贷款，先公积金贷款，再按贷款顺序冲商业贷款。");

// Each item's int goes in as item data, so Select and Chosen work by value and not by position in
// the list.
QComboBox* MakeChoices(QWidget* parent, const char* name,
                       std::initializer_list<std::pair<const char*, int>> items) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(QString::fromLatin1(name));
  for (const auto& [text, value] : items) combo->addItem(QString::fromUtf8(text), value);
  SetTextColour(combo, kPlannerMaroon);
  // Applies the same wheel guard the part editor uses, so scrolling the long editor does not
  // change the choice.
  GuardWheel(combo);
  return combo;
}

// Item data are the plan::OffsetParts values cast to int, which Chosen casts back.
QComboBox* MakeParts(QWidget* parent, const char* name) {
  QComboBox* combo =
      MakeChoices(parent, name,
                  {{"只冲公积金贷款", static_cast<int>(plan::OffsetParts::Provident)},
                   {"全部贷款（公积金贷款在先）", static_cast<int>(plan::OffsetParts::All)}});
  combo->setToolTip(kPartsRule);
  return combo;
}

// If the value is not in the list, findData gives -1 and the box is left with no selection.
void Select(QComboBox* combo, int value) {
  combo->setCurrentIndex(combo->findData(value));
}

// With no selection, currentData is invalid and toInt yields 0, so the cast gives the enum's zero
// value.
template <class E>
E Chosen(const QComboBox* combo) {
  return static_cast<E>(combo->currentData().toInt());
}

// The offset of `kind` the run began with, if the plan had one.
template <class Offset>
const Offset* StartOf(const plan::Plan& start) {
  // Returns null when the plan has no offset, or when its offset is of the other kind.
  return start.offset ? std::get_if<Offset>(&*start.offset) : nullptr;
}

}  // namespace

// runs_ is held by reference, so the TypingRun must outlive this editor.
OffsetEditor::OffsetEditor(TypingRun& runs, QWidget* parent) : QWidget(parent), runs_(runs) {
  setObjectName(QStringLiteral("Offset"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  // The data values are the Kind enumerators, but Apply and Load go by currentIndex, so the list
  // order must stay none, monthly, yearly.
  kind_ =
      MakeChoices(this, "OffsetKind", {{"不冲还", kNone}, {"月冲", kMonthly}, {"年冲", kYearly}});
  kind_->setToolTip(QStringLiteral(
      "冲还贷：账户怎样还贷款。月冲：每个还款日由账户支付当期月供（或其中一部分）；年冲：每年在"
      "所选月份由账户提取余额提前还款。账户可用的钱 = "
      "各账户（借款人的在先）余额减保留余额。默认不冲还。"));
  auto* kind_row = new QHBoxLayout;
  QLabel* kind_label = Caption(this, "冲还贷：");
  kind_row->addWidget(kind_label);
  kind_row->addWidget(kind_, 1);
  layout->addLayout(kind_row);
  TieLabel(kind_label, kind_);

  // A page's row: a caption, what is placed (a widget or a layout) with the field the caption
  // names, and the field's message line under it.
  const auto row = [this](QGridLayout* grid, const char* caption, QWidget* field, QObject* placed,
                          FieldMessage* message, const char* message_name) {
    // Each row starts at the grid's current row count, and a message takes the row below it. The
    // next call therefore lands under that message.
    const int at = grid->rowCount();
    QLabel* label = Caption(this, caption);
    label->setToolTip(field->toolTip());
    grid->addWidget(label, at, 0);
    // What is placed may be a layout (a field with its check box) or a widget, and QGridLayout
    // adds the two through different calls.
    if (auto* shown = qobject_cast<QLayout*>(placed)) {
      grid->addLayout(shown, at, 1);
    } else {
      grid->addWidget(static_cast<QWidget*>(placed), at, 1);
    }
    // The caption is tied to the field it names, not to the layout holding it, so its mnemonic
    // focuses the field itself.
    TieLabel(label, field);
    // Rows for lists pass no message, and their errors reach the offset's general line.
    if (message != nullptr) {
      message->field = field;
      message->label = MakeErrorLabel(this, message_name);
      grid->addWidget(message->label, at + 1, 1);
    }
  };
  const auto from_row = [&](QGridLayout* grid, const char* name, QCheckBox*& set, DateField*& from,
                            FieldMessage& message, const QString& rule) {
    // The date field and its "指定" check box are assigned through the reference parameters, which
    // are the editor's own members.
    from = new DateField(this);
    from->setObjectName(QString::fromLatin1(name));
    from->Edit()->setToolTip(rule);
    set = new QCheckBox(QStringLiteral("指定"), this);
    set->setObjectName(QString::fromLatin1(name) + QStringLiteral("Set"));
    set->setToolTip(rule);
    auto* line = new QHBoxLayout;
    line->addWidget(from, 1);
    line->addWidget(set);
    // The caption is tied to the date's line edit, and both the date and the check box go in
    // column 1.
    row(grid, "起始日：", from->Edit(), line, &message, (std::string(name) + "Message").c_str());
    from->SetAccessibleName(from->Edit()->accessibleName());
    set->setAccessibleName(QStringLiteral("指定起始日"));
    set->setAccessibleDescription(rule);
    runs_.Watch(from->Edit());
  };

  // An amount in 元 on its row, named `spoken` for screen readers.
  const auto money_row = [&](QGridLayout* grid, const char* caption, const char* name,
                             const char* spoken, FieldMessage& message, const QString& rule) {
    // The field's parent is the page that owns the grid, so it is shown and hidden with that page.
    auto* field = MakeYuanField(grid->parentWidget());
    field->setObjectName(QString::fromLatin1(name));
    field->Edit()->setToolTip(rule);
    row(grid, caption, field->Edit(), field, &message, (std::string(name) + "Message").c_str());
    field->setAccessibleName(QString::fromUtf8(spoken));
    return field;
  };
  monthly_page_ = new QWidget(this);
  auto* monthly = new QGridLayout(monthly_page_);
  monthly->setContentsMargins(0, 0, 0, 0);
  monthly->setColumnStretch(1, 1);
  // Item data are plan::MonthlyMode values; ShownMonthly reads them back with Chosen.
  mode_ = MakeChoices(monthly_page_, "MonthlyMode",
                      {{"部分冲还", static_cast<int>(plan::MonthlyMode::Partial)},
                       {"够额才冲", static_cast<int>(plan::MonthlyMode::AllOrNothing)},
                       {"固定金额", static_cast<int>(plan::MonthlyMode::Fixed)},
                       {"次月返还", static_cast<int>(plan::MonthlyMode::Reimburse)}});
  mode_->setToolTip(QStringLiteral(
      "月冲方式，每个还款日在当天缴存之后：\n部分冲还：账户支付当期月供，不够时有多少付多少；\n"
      "够额才冲：账户够付整期月供才付，否则不付；\n固定金额：每期最多付下面的金额；\n"
      "次月返还：账户不直接还贷，此后每个还款日（第一个除外）把上一期月供返还给借款人，以账户"
      "可用的钱为限，最后一期在期末返还。\n默认部分冲还。"));
  // The mode list has no message line of its own.
  row(monthly, "方式：", mode_, mode_, nullptr, nullptr);
  // The amount is read only when the mode is fixed; Load disables it for any other mode.
  amount_ = money_row(
      monthly, "金额：", "MonthlyAmount", "月冲固定金额", amount_msg_,
      QStringLiteral("固定金额（元）：每期账户最多支付的金额，大于 0，最多两位小数；只用于固定金额"
                     "方式。"));
  monthly_parts_ = MakeParts(monthly_page_, "MonthlyParts");
  row(monthly, "冲还：", monthly_parts_, monthly_parts_, nullptr, nullptr);
  from_row(monthly, "MonthlyFrom", monthly_from_set_, monthly_from_, monthly_from_msg_,
           QStringLiteral("起始日：最早从这一天起冲还；不指定时为第二个还款日。早于账户起算日时"
                          "从最晚的起算日起。"));
  layout->addWidget(monthly_page_);

  yearly_page_ = new QWidget(this);
  auto* yearly = new QGridLayout(yearly_page_);
  yearly->setContentsMargins(0, 0, 0, 0);
  yearly->setColumnStretch(1, 1);
  auto* months = new QGridLayout;
  months->setSpacing(2);
  const QString months_rule = QStringLiteral(
      "年冲月份：每年在所选每个月的第一个还款日冲还，至少选一个月；开始时选第一个还款日所在的月。");
  // Months go in two rows of six: m / 6 picks the row and m % 6 the column. August (m = 7) lands
  // on row 1, column 1.
  for (int m = 0; m < 12; ++m) {
    auto* button = new QCheckBox(QString::number(m + 1), yearly_page_);
    button->setObjectName(QStringLiteral("Month%1").arg(m + 1));
    button->setAccessibleName(QStringLiteral("%1 月").arg(m + 1));
    button->setAccessibleDescription(QStringLiteral("年冲月份"));
    button->setToolTip(months_rule);
    months->addWidget(button, m / 6, m % 6);
    months_[static_cast<std::size_t>(m)] = button;
    // A click commits the whole yearly offset with the new set of months, as an edit without a
    // key.
    connect(button, &QCheckBox::clicked, this,
            GuardedSlot([this] { Apply(QStringLiteral("更改年冲月份"), {}); }));
  }
  auto* months_box = new QWidget(yearly_page_);
  months_box->setObjectName(QStringLiteral("YearlyMonths"));
  months_box->setToolTip(months_rule);
  months_box->setLayout(months);
  months->setContentsMargins(0, 0, 0, 0);
  // The months row has a message line but no typed text, so it only ever shows check results.
  row(yearly, "月份：", months_box, months_box, &months_msg_, "YearlyMonthsMessage");
  installment_first_ = new QCheckBox(QStringLiteral("先还当期月供"), yearly_page_);
  installment_first_->setObjectName(QStringLiteral("InstallmentFirst"));
  installment_first_->setAccessibleDescription(QStringLiteral("年冲提取的钱先付当期月供"));
  installment_first_->setToolTip(QStringLiteral(
      "先还当期月供：提取的钱先付当期月供，余下的提前还款；不选（默认）时当期月供照常自付，提取的钱"
      "全部"
      "用于提前还款。提取额不超过账户可用的钱，也不超过所冲贷款的余额（加当期月供）。"));
  // This check box has no caption; it takes column 1 of a row of its own.
  yearly->addWidget(installment_first_, yearly->rowCount(), 1);
  // The list starts empty and is filled from kStrategyCaptions, each item carrying its
  // plan::Strategy value as data.
  strategy_ = MakeChoices(yearly_page_, "Strategy", {});
  for (const auto& [caption, strategy] : plan::kStrategyCaptions)
    strategy_->addItem(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())),
                       static_cast<int>(strategy));
  strategy_->setToolTip(QStringLiteral(
      "提前还款后：缩短年限（默认）或减少月供，按方案的提前还款规则，在当天还款之后。"));
  row(yearly, "提前还款后：", strategy_, strategy_, nullptr, nullptr);
  min_ = money_row(
      yearly, "最低金额：", "YearlyMin", "年冲最低金额", min_msg_,
      QStringLiteral("最低金额：可提前还款的钱少于它时不提前还款，钱留在账户里；不小于 0，"
                     "最多两位小数，默认 0。"));
  yearly_parts_ = MakeParts(yearly_page_, "YearlyParts");
  row(yearly, "冲还：", yearly_parts_, yearly_parts_, nullptr, nullptr);
  from_row(yearly, "YearlyFrom", yearly_from_set_, yearly_from_, yearly_from_msg_,
           QStringLiteral("起始日：最早从这一天起冲还；不指定时为第一个还款日一年后。早于账户"
                          "起算日时从最晚的起算日起。"));
  layout->addWidget(yearly_page_);

  // This line shows offset errors that match none of the keyed fields below.
  offset_msg_ = MakeErrorLabel(this, "OffsetMessage");
  layout->addWidget(offset_msg_);

  // activated fires only on the user's choice, not on setCurrentIndex, so Load's selections do not
  // loop back into edits.
  connect(kind_, &QComboBox::activated, this, GuardedSlot([this] { KindChosen(); }));
  // Choices from these lists commit right away with no key.
  for (QComboBox* combo : {mode_, monthly_parts_, strategy_, yearly_parts_})
    connect(combo, &QComboBox::activated, this,
            GuardedSlot([this] { Apply(QStringLiteral("更改冲还贷"), {}); }));
  connect(installment_first_, &QCheckBox::clicked, this,
          GuardedSlot([this] { Apply(QStringLiteral("更改冲还贷"), {}); }));
  // For each amount field, every change the TypingRun reports updates the field's message and
  // raises inputErrorsChanged. It then commits with the field's key, so a run of typing joins one
  // edit.
  const auto money = [this](MoneyField* field, FieldMessage* message, const char* key) {
    runs_.WatchMoney(field, [this, field, message, key] {
      message->Typed(field->Value() ? QString() : field->FormatProblem());
      emit inputErrorsChanged();
      Apply(QStringLiteral("更改冲还贷"), QString::fromLatin1(key));
    });
  };
  money(amount_, &amount_msg_, "offset.monthly.amount");
  money(min_, &min_msg_, "offset.yearly.min");
  // A date edit passes its key, while a click on the check box passes none, so checking the box is
  // not merged into the typing.
  const auto from = [this](QCheckBox* set, DateField* field, FieldMessage* message,
                           const char* key) {
    connect(field, &DateField::edited, this,
            GuardedSlot([=, this] { FromEdited(set, field, *message, key); }));
    // Checking the box is a step of its own; what is typed then, another.
    connect(set, &QCheckBox::clicked, this,
            GuardedSlot([=, this] { FromEdited(set, field, *message, nullptr); }));
  };
  from(monthly_from_set_, monthly_from_, &monthly_from_msg_, "offset.monthly.from");
  from(yearly_from_set_, yearly_from_, &yearly_from_msg_, "offset.yearly.from");
}

// Builds a monthly offset from the page, taking fallback values from runs_.Start(), the plan as it
// was when the current run began.
plan::MonthlyOffset OffsetEditor::ShownMonthly() const {
  const plan::Plan& start = runs_.Start();
  const plan::MonthlyOffset* before = StartOf<plan::MonthlyOffset>(start);
  plan::MonthlyOffset m;
  m.mode = Chosen<plan::MonthlyMode>(mode_);
  // The amount belongs to a fixed offset alone.
  if (m.mode == plan::MonthlyMode::Fixed)
    m.amount = amount_->Value().value_or(before != nullptr ? before->amount : 0);
  m.parts = Chosen<plan::OffsetParts>(monthly_parts_);
  // When the box is unchecked, from keeps its default-constructed value; Load shows an absent from
  // as unchecked.
  if (monthly_from_set_->isChecked()) {
    const auto typed = monthly_from_->Value();
    m.from = typed ? std::optional(ToPlanDate(*typed))
                   : (before != nullptr ? before->from : std::nullopt);
  }
  return m;
}

plan::YearlyOffset OffsetEditor::ShownYearly() const {
  const plan::Plan& start = runs_.Start();
  const plan::YearlyOffset* before = StartOf<plan::YearlyOffset>(start);
  plan::YearlyOffset y;
  // Months are collected in ascending order, 1 to 12.
  for (int m = 0; m < 12; ++m)
    if (months_[static_cast<std::size_t>(m)]->isChecked()) y.months.push_back(m + 1);
  y.installment_first = installment_first_->isChecked();
  y.strategy = Chosen<plan::Strategy>(strategy_);
  // A minimum that does not read keeps the run start's minimum, or 0 if the run began without a
  // yearly offset.
  y.min = min_->Value().value_or(before != nullptr ? before->min : 0);
  y.parts = Chosen<plan::OffsetParts>(yearly_parts_);
  if (yearly_from_set_->isChecked()) {
    const auto typed = yearly_from_->Value();
    y.from = typed ? std::optional(ToPlanDate(*typed))
                   : (before != nullptr ? before->from : std::nullopt);
  }
  return y;
}

void OffsetEditor::Apply(const QString& text, const QString& key) {
  // The kind is taken by position and compared with the Kind enumerators.
  const int kind = kind_->currentIndex();
  runs_.Edit(text, key, [&](plan::Plan& p) {
    if (kind == kMonthly) {
      p.offset = ShownMonthly();
    } else if (kind == kYearly) {
      p.offset = ShownYearly();
    } else {
      // No offset: the plan's offset is cleared, and the pages' fields keep what they show.
      p.offset.reset();
    }
  });
}

// Only the plan is changed here; Load later shows or hides each page according to which offset the
// plan holds.
void OffsetEditor::KindChosen() {
  // A yearly offset starts in the month of the first due date: a year after it, by default.
  const bool none = std::none_of(months_.begin(), months_.end(),
                                 [](const QCheckBox* b) { return b->isChecked(); });
  // This only happens when no month is ticked, so months already chosen are kept when switching
  // back to yearly.
  if (kind_->currentIndex() == kYearly && none) {
    const auto month = plan::DueCalendar(runs_.Start()).FirstDue().month();
    // The month counts from 1, hence the minus one: a first due date in March ticks months_[2].
    months_.at(static_cast<unsigned>(month) - 1)->setChecked(true);
  }
  Apply(QStringLiteral("更改冲还方式"), {});
}

void OffsetEditor::FromEdited(QCheckBox* set, DateField* from, FieldMessage& message,
                              const char* key) {
  // The date can be typed only while its box is checked.
  from->setEnabled(set->isChecked());
  // Unchecked, the field shows the default: its text does not count.
  message.Typed(set->isChecked() && !from->Value() ? from->Problem() : QString());
  emit inputErrorsChanged();
  // A click passes a null key and so commits as an edit without a key.
  Apply(QStringLiteral("更改冲还起始日"), key != nullptr ? QString::fromLatin1(key) : QString());
}

// Writes a plan's offset into the widgets without raising user edits; the kind list and check
// boxes only emit through activated and clicked, which these programmatic changes do not trigger.
void OffsetEditor::Load(const plan::Plan& plan) {
  const plan::MonthlyOffset* monthly = StartOf<plan::MonthlyOffset>(plan);
  const plan::YearlyOffset* yearly = StartOf<plan::YearlyOffset>(plan);
  // Only the date fields need blocking, because setDate would otherwise raise edited and go back
  // through FromEdited into a new edit.
  const QSignalBlocker blocks[] = {QSignalBlocker(monthly_from_), QSignalBlocker(yearly_from_)};
  // The kind follows whichever offset the plan holds, none if it holds neither.
  kind_->setCurrentIndex(monthly != nullptr ? kMonthly : yearly != nullptr ? kYearly : kNone);
  monthly_page_->setVisible(monthly != nullptr);
  yearly_page_->setVisible(yearly != nullptr);
  // A page's `from`: the plan's, else the default the engine takes, greyed.
  const plan::DueCalendar calendar(plan);
  const auto show_from = [&](QCheckBox* set, DateField* field, FieldMessage& message,
                             const std::optional<plan::Date>& from, bool is_monthly) {
    // A typed date the plan could not take stays as typed, checked, with its message.
    if (message.unparsed) return;
    set->setChecked(from.has_value());
    field->setEnabled(from.has_value());
    // With no date in the plan, the field shows the default the engine would take, disabled, so it
    // looks greyed.
    field->setDate(ToQDate(from.value_or(plan::defaults::OffsetFrom(calendar, is_monthly))));
  };
  if (monthly != nullptr) {
    Select(mode_, static_cast<int>(monthly->mode));
    // Only a fixed mode uses the amount. For any other mode, the field is disabled and its typed
    // problem is dropped.
    const bool fixed = monthly->mode == plan::MonthlyMode::Fixed;
    amount_->setEnabled(fixed);
    if (!fixed) amount_msg_.Forget();
    // The plan's amount replaces the text only when the text read; a rejected text stays with its
    // message.
    if (fixed && !amount_msg_.unparsed) amount_->SetValue(monthly->amount);
    Select(monthly_parts_, static_cast<int>(monthly->parts));
    show_from(monthly_from_set_, monthly_from_, monthly_from_msg_, monthly->from, true);
  } else {
    // With no monthly offset, the page's typed problems no longer apply and are dropped.
    for (FieldMessage* m : {&amount_msg_, &monthly_from_msg_}) m->Forget();
    // An unchecked date is refreshed to the current default. A checked one keeps the date the user
    // chose.
    if (!monthly_from_set_->isChecked())
      show_from(monthly_from_set_, monthly_from_, monthly_from_msg_, std::nullopt, true);
  }
  if (yearly != nullptr) {
    // Ticks exactly the months the plan lists and clears the rest.
    for (int m = 0; m < 12; ++m)
      months_[static_cast<std::size_t>(m)]->setChecked(
          std::find(yearly->months.begin(), yearly->months.end(), m + 1) != yearly->months.end());
    installment_first_->setChecked(yearly->installment_first);
    Select(strategy_, static_cast<int>(yearly->strategy));
    if (!min_msg_.unparsed) min_->SetValue(yearly->min);
    Select(yearly_parts_, static_cast<int>(yearly->parts));
    show_from(yearly_from_set_, yearly_from_, yearly_from_msg_, yearly->from, false);
  } else {
    for (FieldMessage* m : {&min_msg_, &yearly_from_msg_}) m->Forget();
    if (!yearly_from_set_->isChecked())
      show_from(yearly_from_set_, yearly_from_, yearly_from_msg_, std::nullopt, false);
  }
}

// Sorts check messages by the two keys after "offset". For example {"yearly", "months"} becomes
// "yearly.months" and goes to the months row. A path of any other length goes to the general line.
void OffsetEditor::ShowErrors(
    const std::vector<std::pair<std::vector<std::string>, QString>>& errors) {
  const std::pair<const char*, FieldMessage*> fields[] = {{"monthly.amount", &amount_msg_},
                                                          {"monthly.from", &monthly_from_msg_},
                                                          {"yearly.months", &months_msg_},
                                                          {"yearly.min", &min_msg_},
                                                          {"yearly.from", &yearly_from_msg_}};
  // texts runs parallel to fields, one slot per keyed field.
  std::array<QString, std::size(fields)> texts;
  QString other;
  for (const auto& [keys, text] : errors) {
    const std::string key = keys.size() == 2 ? keys[0] + "." + keys[1] : std::string();
    QString* slot = &other;
    for (std::size_t k = 0; k < std::size(fields); ++k)
      if (key == fields[k].first) slot = &texts[k];
    // Only the first message for each slot is kept.
    if (slot->isEmpty()) *slot = text;
  }
  // Every field is set, with an empty text when it had no error, so earlier messages are cleared.
  for (std::size_t k = 0; k < std::size(fields); ++k) fields[k].second->Checked(texts[k]);
  // Whatever matched no field is shown on the offset's own line, tied to the kind list.
  ShowPlannerMessage(*offset_msg_, kind_, other);
}

// Only the four typed fields count; the months row never holds a typed text that failed to read.
bool OffsetEditor::HasInputErrors() const {
  return amount_msg_.unparsed || monthly_from_msg_.unparsed || min_msg_.unparsed ||
         yearly_from_msg_.unparsed;
}

// Drops every typed text's problem.
void OffsetEditor::ForgetTyped() {
  for (FieldMessage* m : {&amount_msg_, &monthly_from_msg_, &min_msg_, &yearly_from_msg_})
    m->Forget();
}

}  // namespace gjj
