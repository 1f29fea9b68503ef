#include "EventDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <utility>
#include <variant>

#include "Accessibility.h"
#include "EditorFields.h"
#include "ErrorReport.h"
#include "LprChoices.h"
#include "MoneyField.h"
#include "PlanFigures.h"
#include "PlanOutcome.h"
#include "PlannerStyle.h"
#include "WindowWording.h"
#include "gjj/plan/Overloaded.h"
#include "gjj/plan/PlanCaptions.h"
#include "gjj/plan/PlanDefaults.h"
#include "gjj/plan/PlanLimits.h"
#include "gjj/planfile/PlanChecks.h"
#include "gjj/planfile/PlanRules.h"

namespace gjj {
namespace {

// A page of the action's fields, next in the stack: a form without margins of its own.
QFormLayout* AddPage(QStackedWidget& pages) {
  auto* page = new QWidget(&pages);
  auto* form = new QFormLayout(page);
  form->setContentsMargins(0, 0, 0, 0);
  pages.addWidget(page);
  return form;
}

EventAsker& Asker() {
  static EventAsker asker;
  return asker;
}

QString PartChoice(const plan::Plan& plan, int k) {
  const plan::Part& part = plan.parts[static_cast<std::size_t>(k)];
  const char* model = std::visit(
      plan::Overloaded{[](const plan::FixedRate&) { return "固定利率"; },
                       [](const plan::LprRate&) { return "LPR"; },
                       [](const plan::ProvidentRate&) { return "公积金利率"; },
                       [](const plan::BenchmarkRate&) { return plan::kBenchmarkCaption; }},
      part.rate);
  return QString::fromStdString(plan::PartCaption(k)) + QStringLiteral("（") +
         QString::fromUtf8(plan::KindCaption(part.kind)) + QStringLiteral("，") +
         QString::fromUtf8(model) + QStringLiteral("）");
}

// What the plan would say of `event` as its only event, and whether that is about the event's own
// values (else about how it fits its part): the dialog refuses what the plan would not take.
std::optional<std::pair<plan::FieldError, bool>> EventProblem(const plan::Plan& plan,
                                                              const plan::Event& event) {
  plan::Plan alone = plan;
  alone.events = {event};
  const auto about_event = [](const plan::FieldError& e) {
    return e.path.list == plan::List::kEvents && e.path.index == 0;
  };
  for (const plan::FieldError& e : plan::CheckPlanFields(alone))
    if (about_event(e)) return std::pair{e, true};
  // No rate table: the parts' rates are not this dialog's business, only the event's fit (a
  // conversion's reference LPR is the table's, and shows on the events list).
  for (const plan::FieldError& e : plan::CrossCheckPlan(alone, plan::RateTable{}))
    if (about_event(e) && e.rule != plan::Rule::kNoReferenceLpr) return std::pair{e, false};
  return std::nullopt;
}

// Every field named by its row's label, for screen readers.
void TieFormLabels(QFormLayout& form) {
  for (int row = 0; row < form.rowCount(); ++row) {
    QLayoutItem* label_item = form.itemAt(row, QFormLayout::LabelRole);
    QLayoutItem* field_item = form.itemAt(row, QFormLayout::FieldRole);
    auto* label = label_item ? qobject_cast<QLabel*>(label_item->widget()) : nullptr;
    if (label && field_item && field_item->widget()) TieLabel(label, field_item->widget());
  }
}

QString SpreadQText(std::int64_t e4) {
  return QString::fromStdString(plan::rules::SpreadText(e4));
}

QString TenorText(plan::LprTenor tenor) {
  return tenor == plan::LprTenor::OneYear ? QStringLiteral("1 年期") : QStringLiteral("5 年期");
}

QString RepriceText(plan::Reprice reprice) {
  return QString::fromUtf8(plan::RepriceCaption(reprice));
}

DecimalField* MakeSpreadField(QWidget* parent) {
  auto* field = new DecimalField(-plan::rules::kMaxSpreadE4, plan::rules::kMaxSpreadE4,
                                 plan::rules::kSpreadDecimals, true, QStringLiteral("加点"),
                                 QStringLiteral("基点"), parent);
  field->setPlaceholderText(QStringLiteral("如 -30、9.99"));
  return field;
}

}  // namespace

QString EventSummary(const plan::EventAction& action) {
  return std::visit(
      plan::Overloaded{
          [](const plan::Prepay& prepay) {
            // A settlement's strategy is of no effect: not named.
            if (prepay.all) return QString::fromUtf8(plan::kSettleCaption);
            return QStringLiteral("提前还款 %1 元 · %2")
                .arg(GroupedFenText(prepay.amount),
                     QString::fromUtf8(plan::StrategyCaption(prepay.strategy)));
          },
          [](const plan::RateChange& change) {
            return QStringLiteral("利率改为 %1").arg(RateQText(change.annual));
          },
          [](const plan::SpreadChange& change) {
            return QStringLiteral("加点改为 %1 基点").arg(SpreadQText(change.spread_e4));
          },
          [](const plan::Convert& convert) {
            QString text = QString::fromUtf8(plan::kConvertCaption) +
                           QStringLiteral(" · %1 · %2")
                               .arg(TenorText(convert.tenor), RepriceText(convert.reprice));
            if (convert.cycle_months != plan::kDefaultCycleMonths)
              text += QStringLiteral(" · 每 %1 个月").arg(convert.cycle_months);
            if (convert.spread_e4)
              text += QStringLiteral(" · 加点 %1 基点").arg(SpreadQText(*convert.spread_e4));
            return text;
          },
          [](const plan::CycleChange& change) {
            return QStringLiteral("%1改为 %2 个月")
                .arg(QString::fromUtf8(plan::kCycleCaption))
                .arg(change.cycle_months);
          }},
      action);
}

EventDialog::EventDialog(const plan::Plan& plan, const plan::Event& initial, const QString& title,
                         QWidget* parent)
    : QDialog(parent), plan_(plan) {
  setObjectName(QStringLiteral("EventDialog"));
  setWindowTitle(title);
  setFont(PlannerFont());
  auto* form = new QFormLayout(this);

  date_ = new DateField(this);
  date_->setDate(ToQDate(initial.date));
  form->addRow(QStringLiteral("日期："), date_);

  part_ = new QComboBox(this);
  for (int k = 0; k < static_cast<int>(plan.parts.size()); ++k) part_->addItem(PartChoice(plan, k));
  part_->setCurrentIndex(initial.part);
  SetTextColour(part_, kPlannerMaroon);
  form->addRow(QStringLiteral("贷款："), part_);

  action_ = new QComboBox(this);
  action_->addItem(QStringLiteral("提前还款"));
  action_->addItem(QStringLiteral("利率调整（固定利率）"));
  action_->addItem(QStringLiteral("加点调整（LPR）"));
  action_->addItem(QString::fromUtf8(plan::kConvertCaption) +
                   QStringLiteral("（固定利率、基准利率）"));
  action_->addItem(QString::fromUtf8(plan::kCycleCaption) + QStringLiteral("（LPR）"));
  SetTextColour(action_, kPlannerMaroon);
  form->addRow(QStringLiteral("事件："), action_);

  pages_ = new QStackedWidget(this);
  auto* prepay_form = AddPage(*pages_);
  QWidget* prepay_page = prepay_form->parentWidget();
  amount_ = new MoneyField(prepay_page);
  settle_ = new QCheckBox(QString::fromUtf8(plan::kSettleCaption), prepay_page);
  settle_->setToolTip(QStringLiteral("还清这笔贷款的全部剩余本金"));
  auto* amount_row = new QHBoxLayout;
  amount_row->addWidget(amount_, 1);
  amount_row->addWidget(settle_);
  prepay_form->addRow(QStringLiteral("金额："), amount_row);
  shorten_ = new QRadioButton(QString::fromUtf8(plan::StrategyCaption(plan::Strategy::Shorten)) +
                                  QStringLiteral("（月供不变）"),
                              prepay_page);
  lower_ = new QRadioButton(QString::fromUtf8(plan::StrategyCaption(plan::Strategy::Lower)) +
                                QStringLiteral("（期限不变）"),
                            prepay_page);
  auto* strategy_group = new QButtonGroup(prepay_page);
  strategy_group->addButton(shorten_);
  strategy_group->addButton(lower_);
  auto* strategies = new QHBoxLayout;
  strategies->addWidget(shorten_);
  strategies->addWidget(lower_);
  prepay_form->addRow(QStringLiteral("方式："), strategies);
  shorten_->setAccessibleDescription(QStringLiteral("提前还款后的还款方式"));
  lower_->setAccessibleDescription(QStringLiteral("提前还款后的还款方式"));

  auto* rate_form = AddPage(*pages_);
  QWidget* rate_page = rate_form->parentWidget();
  rate_ = new QLineEdit(rate_page);
  rate_form->addRow(QStringLiteral("新年利率（%）："), rate_);

  auto* spread_form = AddPage(*pages_);
  QWidget* spread_page = spread_form->parentWidget();
  spread_ = MakeSpreadField(spread_page);
  spread_form->addRow(QStringLiteral("新加点（基点）："), spread_);

  // From the event's date the part follows the LPR: which one, when it reprices, and the spread
  // (by default the rate of that day less the reference LPR).
  auto* convert_form = AddPage(*pages_);
  QWidget* convert_page = convert_form->parentWidget();
  convert_lpr_ = new LprChoices(convert_page, LprChoices::RepriceAs::kList, true);
  convert_tenor_ = convert_lpr_->TenorBox();
  convert_form->addRow(QStringLiteral("参考利率："), convert_tenor_);
  convert_reprice_ = convert_lpr_->RepriceBox();
  convert_form->addRow(QStringLiteral("重定价日："), convert_reprice_);
  convert_cycle_ = convert_lpr_->CycleBox();
  convert_form->addRow(QStringLiteral("重定价周期："), convert_cycle_);
  convert_spread_set_ = new QCheckBox(QStringLiteral("指定加点"), convert_page);
  convert_spread_set_->setToolTip(QStringLiteral("不指定时为转换当日的执行利率减去参考 LPR"));
  convert_spread_ = MakeSpreadField(convert_page);
  auto* convert_spread_row = new QHBoxLayout;
  convert_spread_row->addWidget(convert_spread_, 1);
  convert_spread_row->addWidget(convert_spread_set_);
  convert_form->addRow(QStringLiteral("加点（基点）："), convert_spread_row);

  auto* cycle_form = AddPage(*pages_);
  QWidget* cycle_page = cycle_form->parentWidget();
  cycle_ = MakeCycleBox(cycle_page);
  cycle_form->addRow(QStringLiteral("新重定价周期："), cycle_);
  for (QComboBox* box : {convert_tenor_, convert_reprice_, convert_cycle_, cycle_})
    SetTextColour(box, kPlannerMaroon);

  form->addRow(pages_);

  message_ = MakeErrorLabel(this, "EventMessage");
  form->addRow(message_);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons_->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
  buttons_->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
  form->addRow(buttons_);

  const std::pair<QWidget*, const char*> names[] = {{date_, "Date"},
                                                    {part_, "Part"},
                                                    {action_, "Action"},
                                                    {amount_, "Amount"},
                                                    {settle_, "Settle"},
                                                    {shorten_, "Shorten"},
                                                    {lower_, "Lower"},
                                                    {rate_, "Rate"},
                                                    {spread_, "Spread"},
                                                    {convert_tenor_, "ConvertTenor"},
                                                    {convert_reprice_, "ConvertReprice"},
                                                    {convert_cycle_, "ConvertCycle"},
                                                    {convert_spread_set_, "ConvertSpreadSet"},
                                                    {convert_spread_, "ConvertSpread"},
                                                    {cycle_, "Cycle"},
                                                    {buttons_, "Buttons"}};
  for (const auto& [widget, name] : names) widget->setObjectName(QString::fromLatin1(name));
  for (QFormLayout* each : {form, prepay_form, rate_form, spread_form, convert_form, cycle_form})
    TieFormLabels(*each);
  TieLabel(qobject_cast<QLabel*>(prepay_form->labelForField(amount_row)), amount_->Edit());
  TieLabel(qobject_cast<QLabel*>(convert_form->labelForField(convert_spread_row)), convert_spread_);
  settle_->setAccessibleDescription(QStringLiteral("还清全部剩余本金，不需金额"));
  convert_spread_set_->setAccessibleDescription(
      QStringLiteral("不指定时为转换当日的执行利率减去参考 LPR"));
  TieLabel(qobject_cast<QLabel*>(form->labelForField(date_)), date_->Edit());
  date_->SetAccessibleName(date_->Edit()->accessibleName());
  amount_->setAccessibleName(QStringLiteral("提前还款金额"));

  // The initial event's values; the other pages keep sensible defaults.
  shorten_->setChecked(true);
  rate_->setText(RateInputText(plan::defaults::kRateChange));
  std::visit(
      plan::Overloaded{
          [&](const plan::Prepay& prepay) {
            action_->setCurrentIndex(kPrepay);
            // A settlement has no amount of its own: the field keeps one to fall back on.
            amount_->SetValue(prepay.all ? plan::defaults::kPrepayment : prepay.amount);
            settle_->setChecked(prepay.all);
            (prepay.strategy == plan::Strategy::Shorten ? shorten_ : lower_)->setChecked(true);
          },
          [&](const plan::RateChange& change) {
            action_->setCurrentIndex(kRate);
            rate_->setText(RateInputText(change.annual));
          },
          [&](const plan::SpreadChange& change) {
            action_->setCurrentIndex(kSpread);
            spread_->setValue(change.spread_e4);
          },
          [&](const plan::Convert& convert) {
            action_->setCurrentIndex(kConvert);
            convert_lpr_->Show({convert.tenor, 0, convert.reprice, convert.cycle_months});
            convert_spread_set_->setChecked(convert.spread_e4.has_value());
            if (convert.spread_e4) convert_spread_->setValue(*convert.spread_e4);
          },
          [&](const plan::CycleChange& change) {
            action_->setCurrentIndex(kCycle);
            ShowCycle(*cycle_, change.cycle_months);
          }},
      initial.action);
  pages_->setCurrentIndex(action_->currentIndex());
  amount_->setEnabled(!settle_->isChecked());
  convert_spread_->setEnabled(convert_spread_set_->isChecked());

  connect(action_, &QComboBox::currentIndexChanged, this, GuardedSlot([this](int index) {
            pages_->setCurrentIndex(index);
            Update();
          }));
  const auto update = GuardedSlot([this] { Update(); });
  connect(amount_, &MoneyField::edited, this, update);
  connect(rate_, &QLineEdit::textEdited, this, update);
  connect(date_, &DateField::edited, this, update);
  connect(part_, &QComboBox::currentIndexChanged, this, update);
  connect(spread_, &DecimalField::edited, this, update);
  connect(settle_, &QCheckBox::toggled, this, GuardedSlot([this](bool all) {
            amount_->setEnabled(!all);
            Update();
          }));
  connect(convert_spread_set_, &QCheckBox::toggled, this, GuardedSlot([this](bool set) {
            convert_spread_->setEnabled(set);
            Update();
          }));
  connect(convert_spread_, &DecimalField::edited, this, update);
  for (QComboBox* box : {convert_tenor_, convert_reprice_, convert_cycle_, cycle_})
    connect(box, &QComboBox::currentIndexChanged, this, update);
  for (QRadioButton* strategy : {shorten_, lower_})
    connect(strategy, &QRadioButton::toggled, this, update);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  Update();
}

void EventDialog::Update() {
  QString problem;
  QWidget* field = nullptr;
  if (!date_->Value()) {
    problem = date_->Problem();
    field = date_->Edit();
  } else if (action_->currentIndex() == kPrepay && !settle_->isChecked() && !amount_->Value()) {
    problem = amount_->FormatProblem();
    field = amount_->Edit();
  } else if (action_->currentIndex() == kRate && !PercentTextToRate(rate_->text())) {
    problem = QStringLiteral("年利率须为数字，最多四位小数，如 3.85");
    field = rate_;
  } else if (action_->currentIndex() == kSpread && !spread_->Value()) {
    problem = spread_->Problem();
    field = spread_;
  } else if (action_->currentIndex() == kConvert && convert_spread_set_->isChecked() &&
             !convert_spread_->Value()) {
    problem = convert_spread_->Problem();
    field = convert_spread_;
  } else if (const auto found = EventProblem(plan_, *Result())) {
    const auto& [error, own_value] = *found;
    problem = WindowWording(error);
    // The event's own key: "date", "part", "prepay", "rate", "spread_bp", "convert" (with its
    // own keys below it), "cycle_months".
    const auto key_at = [&](std::size_t i) {
      return error.path.keys.size() > i ? error.path.keys[i] : std::string();
    };
    const std::string key = key_at(0);
    field = key == "date"     ? static_cast<QWidget*>(date_->Edit())
            : !own_value      ? static_cast<QWidget*>(part_)  // the event does not fit its part
            : key == "prepay" ? (settle_->isChecked() ? static_cast<QWidget*>(settle_)
                                                      : static_cast<QWidget*>(amount_->Edit()))
            : key == "rate"   ? static_cast<QWidget*>(rate_)
            : key == "cycle_months" ? static_cast<QWidget*>(cycle_)
            : key == "convert"
                ? (key_at(1) == "spread_bp"      ? static_cast<QWidget*>(convert_spread_)
                   : key_at(1) == "cycle_months" ? static_cast<QWidget*>(convert_cycle_)
                   : key_at(1) == "reprice"      ? static_cast<QWidget*>(convert_reprice_)
                                                 : static_cast<QWidget*>(convert_tenor_))
                : static_cast<QWidget*>(spread_);
  }
  ShowPlannerMessage(*message_, field, problem);
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
}

std::optional<plan::Event> EventDialog::Result() const {
  const auto day = date_->Value();
  if (!day) return std::nullopt;
  plan::Event event;
  event.date = ToPlanDate(*day);
  event.part = part_->currentIndex();
  switch (action_->currentIndex()) {
    case kPrepay: {
      const auto strategy = shorten_->isChecked() ? plan::Strategy::Shorten : plan::Strategy::Lower;
      if (settle_->isChecked()) {
        event.action = plan::Prepay{0, strategy, true};
        break;
      }
      const auto fen = amount_->Value();
      if (!fen) return std::nullopt;
      event.action = plan::Prepay{*fen, strategy};
      break;
    }
    case kRate: {
      const auto annual = PercentTextToRate(rate_->text());
      if (!annual) return std::nullopt;
      event.action = plan::RateChange{*annual};
      break;
    }
    case kSpread: {
      const auto spread_e4 = spread_->Value();
      if (!spread_e4) return std::nullopt;
      event.action = plan::SpreadChange{*spread_e4};
      break;
    }
    case kConvert: {
      plan::Convert convert;
      convert.tenor = convert_lpr_->Tenor();
      convert.reprice = convert_lpr_->Reprice();
      convert.cycle_months = convert_lpr_->CycleMonths();
      if (convert_spread_set_->isChecked()) {
        const auto spread_e4 = convert_spread_->Value();
        if (!spread_e4) return std::nullopt;
        convert.spread_e4 = *spread_e4;
      }
      event.action = convert;
      break;
    }
    default:
      event.action = plan::CycleChange{CycleOf(*cycle_)};
      break;
  }
  return event;
}

void SetEventAsker(EventAsker asker) {
  Asker() = std::move(asker);
}

std::optional<plan::Event> AskEvent(QWidget* parent, const plan::Plan& plan,
                                    const plan::Event& initial, const QString& title) {
  if (Asker()) return Asker()(parent, plan, initial, title);
  EventDialog dialog(plan, initial, title, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Result();
}

}  // namespace gjj
