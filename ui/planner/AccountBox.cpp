#include "AccountBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <algorithm>
#include <string_view>

#include "EditorFields.h"
#include "ErrorReport.h"
#include "MoneyField.h"
#include "PlanFigures.h"
#include "PlannerStyle.h"
#include "gjj/plan/PlanLimits.h"

namespace gjj {
namespace {

// Wide enough that only the shape of a text is the field's to judge: the plan's checks say what
// range a value must be in, in the words the plan files use.
constexpr std::int64_t kAnyShare = 100'000'000LL * plan::rules::kShareScale - 1;
constexpr int kAnyDay = 9999;

// An account's keys in a plan file, in the order of AccountBox::messages_.
constexpr std::array<std::string_view, 10> kAccountKeys = {
    "who",      "on",          "balance", "base",    "personal",
    "employer", "deposit_day", "growth",  "reserve", "rounding"};

// "借款人账户", "第二个账户".
QString AccountTitle(int index) {
  return index == 0 ? QStringLiteral("借款人账户") : QStringLiteral("第二个账户");
}

// A share typed as a decimal with the plan files' places ("0.12"); the checks judge its range.
DecimalField* MakeShareField(QWidget* parent, const char* what) {
  auto* field = new DecimalField(-kAnyShare, kAnyShare, plan::rules::kShareDecimals, true,
                                 QString::fromUtf8(what), QString(), parent);
  field->setMaximumWidth(80);
  GuardWheel(field);
  return field;
}

}  // namespace

MoneyField* MakeYuanField(QWidget* parent) {
  auto* field = new MoneyField(parent);
  field->SetInYuan(true);
  GuardWheel(field->Unit());
  return field;
}

AccountBox::AccountBox(TypingRun& runs, int index, QWidget* parent)
    : QGroupBox(AccountTitle(index), parent), runs_(runs), index_(index) {
  setObjectName(QStringLiteral("Account%1").arg(index));
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* grid = new QGridLayout(this);
  grid->setColumnStretch(1, 1);
  int row = 0;
  // A field's row: its caption, what is placed (the field, or a layout holding it), its rule in
  // the tooltip and its message line under it. `named` takes the object name; the caption names
  // `focus`, the one the keyboard types in, and the message is tied to it.
  const auto add = [&](const char* caption, QWidget* named, QWidget* focus, QLayout* shown,
                       FieldMessage& message, const char* name, const QString& rule) {
    QLabel* label = Caption(this, caption);
    grid->addWidget(label, row, 0);
    if (shown != nullptr) {
      grid->addLayout(shown, row++, 1);
    } else {
      grid->addWidget(named, row++, 1);
    }
    named->setObjectName(QString::fromLatin1(name));
    for (QWidget* w : {named, focus, static_cast<QWidget*>(label)}) w->setToolTip(rule);
    TieLabel(label, focus);
    message.field = focus;
    message.label = MakeErrorLabel(this, (std::string(name) + "Message").c_str());
    grid->addWidget(message.label, row++, 1);
  };
  // A field with a stretch after it.
  const auto left = [this](std::initializer_list<QWidget*> widgets) {
    auto* line = new QHBoxLayout;
    for (QWidget* w : widgets) line->addWidget(w);
    line->addStretch();
    return line;
  };

  who_ = new QLineEdit(this);
  remove_ = new QToolButton(this);
  remove_->setObjectName(QStringLiteral("RemoveAccount"));
  remove_->setText(QStringLiteral("删除"));
  remove_->setToolTip(index == 0 ? QStringLiteral("删除公积金账户（方案不再冲还贷）")
                                 : QStringLiteral("删除第二个账户"));
  remove_->setAccessibleName(QStringLiteral("删除%1").arg(AccountTitle(index)));
  auto* who_row = new QHBoxLayout;
  who_row->addWidget(who_, 1);
  who_row->addWidget(remove_);
  add("账户名：", who_, who_, who_row, who_msg_, "Who",
      index == 0
          ? QStringLiteral(
                "账户名：谁的账户，不能为空（新账户为“借款人”）。第一个账户是借款人的，冲还贷时先从"
                "它支取。")
          : QStringLiteral(
                "账户名：谁的账户，不能为空（新账户为“配偶”）。冲还贷时借款人的账户先支取，不足时"
                "再从这个账户支取。"));

  on_ = new DateField(this);
  on_set_ = new QCheckBox(QStringLiteral("指定"), this);
  on_set_->setObjectName(QStringLiteral("OnSet"));
  on_set_->setAccessibleName(QStringLiteral("指定账户起算日"));
  on_set_->setToolTip(QStringLiteral("不指定时为放款日"));
  on_set_->setAccessibleDescription(on_set_->toolTip());
  auto* on_row = new QHBoxLayout;
  on_row->addWidget(on_, 1);
  on_row->addWidget(on_set_);
  add("起算日：", on_, on_->Edit(), on_row, on_msg_, "On",
      QStringLiteral(
          "起算日：这一天开始时账户余额为下面的余额；不指定时为放款日。账户从这天起缴存、"
          "计息，账户支付、自付和净支出从这天起计，所以已在还的贷款可以填今天和今天的"
          "余额。日期在 1990-01-01 至 2100-12-31 之间，且利率表在这天已有公积金存款利率（内置表自 "
          "2016-02-21 起）。"));
  on_->SetAccessibleName(on_->Edit()->accessibleName());

  // An amount in 元 on its row.
  const auto money = [&](const char* caption, const char* name, FieldMessage& message,
                         const QString& rule) {
    MoneyField* field = MakeYuanField(this);
    add(caption, field, field->Edit(), nullptr, message, name, rule);
    field->setAccessibleName(field->Edit()->accessibleName());
    return field;
  };
  balance_ = money(
      "余额：", "Balance", balance_msg_,
      QStringLiteral(
          "余额（元，可换成万元）：起算日开始时账户里的钱；不小于 0，最多两位小数；新账户为 0。"));
  base_ =
      money("缴存基数：", "Base", base_msg_,
            QStringLiteral("缴存基数（元）：每月缴存额按它计算（通常是上年月平均工资）；不小于 0"
                           "（0 即不再缴存），最多两位小数；新账户为 0。"));

  const QString share_rule = QStringLiteral(
      "%1：0 至 0.12 的小数，最多四位小数（0.12 即 12%），新账户为 0.12。每月缴存 = 基数 × "
      "个人比例 + 基数 × "
      "单位比例，两部分各自按取整方式取整。");
  personal_ = MakeShareField(this, "个人缴存比例");
  employer_ = MakeShareField(this, "单位缴存比例");
  add("个人比例：", personal_, personal_, left({personal_, Caption(this, "单位："), employer_}),
      personal_msg_, "Personal", share_rule.arg(QStringLiteral("个人缴存比例")));
  personal_->setAccessibleName(QStringLiteral("个人缴存比例"));
  employer_->setObjectName(QStringLiteral("Employer"));
  employer_->setToolTip(share_rule.arg(QStringLiteral("单位缴存比例")));
  employer_->setAccessibleName(QStringLiteral("单位缴存比例"));
  employer_msg_.label = MakeErrorLabel(this, "EmployerMessage");
  employer_msg_.field = employer_;
  grid->addWidget(employer_msg_.label, row++, 1);

  deposit_day_ = new WholeNumberField(-kAnyDay, kAnyDay, QStringLiteral("缴存日"), QString(), this);
  deposit_day_->setMaximumWidth(80);
  GuardWheel(deposit_day_);
  add("缴存日：", deposit_day_, deposit_day_, left({deposit_day_, Caption(this, "日")}), day_msg_,
      "DepositDay",
      QStringLiteral(
          "缴存日：每月这一天入账，1 至 31，大于当月天数时为月末，新账户为 1；从起算日（含）起每月"
          "缴存。"));

  growth_ = MakeShareField(this, "基数年增长");
  add("基数年增长：", growth_, growth_, left({growth_}), growth_msg_, "Growth",
      QStringLiteral("基数年增长：起算日后每年 7 月 1 日，缴存基数 × (1 + 增长)，四舍五入到分。"
                     "0 至 1 的小数，最多四位小数；默认 0，基数不变。"));

  reserve_ = money(
      "保留余额：", "Reserve", reserve_msg_,
      QStringLiteral(
          "保留余额：公积金中心留在账户里不能支取的钱；不小于 0，最多两位小数，新账户为 0。冲还贷"
          "只用超出它的部分。"));

  rounding_ = new QComboBox(this);
  rounding_->addItem(QStringLiteral("取整到元"), static_cast<int>(plan::DepositRounding::Yuan));
  rounding_->addItem(QStringLiteral("到分"), static_cast<int>(plan::DepositRounding::Fen));
  SetTextColour(rounding_, kPlannerMaroon);
  GuardWheel(rounding_);
  add("缴存额取整：", rounding_, rounding_, nullptr, rounding_msg_, "Rounding",
      QStringLiteral("缴存额取整：个人、单位两部分各自取整到元（四舍五入，新账户如此），或各自到分"
                     "（四舍五入）。"));

  account_msg_ = MakeErrorLabel(this, "AccountMessage");
  grid->addWidget(account_msg_, row++, 0, 1, 2);

  connect(who_, &QLineEdit::textEdited, this, GuardedSlot([this] {
            const std::string who = who_->text().toStdString();
            Change(QStringLiteral("who"), [&](plan::Account& a) { a.who = who; });
          }));
  connect(on_, &DateField::edited, this, GuardedSlot([this] { OnEdited(true); }));
  connect(on_set_, &QCheckBox::clicked, this, GuardedSlot([this] { OnEdited(false); }));
  const auto typed_money = [this](MoneyField* field, FieldMessage& message, const char* key,
                                  plan::Fen plan::Account::*member) {
    FieldMessage* shown = &message;
    runs_.WatchMoney(field, [this, field, shown, key, member] {
      Typed(*shown, key, member, field->Value(), field->FormatProblem());
    });
  };
  typed_money(balance_, balance_msg_, "balance", &plan::Account::balance);
  typed_money(base_, base_msg_, "base", &plan::Account::base);
  typed_money(reserve_, reserve_msg_, "reserve", &plan::Account::reserve);
  const auto share = [this](DecimalField* field, FieldMessage& message, const char* key,
                            std::int64_t plan::Account::*member) {
    FieldMessage* shown = &message;
    connect(field, &DecimalField::edited, this, GuardedSlot([this, field, shown, key, member] {
              Typed(*shown, key, member, field->Value(), field->Problem());
            }));
    runs_.Watch(field);
  };
  share(personal_, personal_msg_, "personal", &plan::Account::personal_e4);
  share(employer_, employer_msg_, "employer", &plan::Account::employer_e4);
  share(growth_, growth_msg_, "growth", &plan::Account::growth_e4);
  connect(deposit_day_, &WholeNumberField::edited, this, GuardedSlot([this] {
            Typed(day_msg_, "deposit_day", &plan::Account::deposit_day, deposit_day_->Value(),
                  deposit_day_->Problem());
          }));
  connect(rounding_, &QComboBox::activated, this, GuardedSlot([this] {
            const auto chosen =
                static_cast<plan::DepositRounding>(rounding_->currentData().toInt());
            Change({}, [&](plan::Account& a) { a.rounding = chosen; });
          }));
  connect(remove_, &QToolButton::clicked, this, GuardedSlot([this] {
            const int index = index_;
            runs_.Edit(QStringLiteral("删除公积金账户"), {}, [index](plan::Plan& p) {
              if (index >= static_cast<int>(p.accounts.size())) return;
              p.accounts.erase(p.accounts.begin() + index);
              // An offset needs an account to pay from.
              if (p.accounts.empty()) p.offset.reset();
            });
          }));
  for (QWidget* field : {static_cast<QWidget*>(who_), static_cast<QWidget*>(on_->Edit()),
                         static_cast<QWidget*>(deposit_day_)})
    runs_.Watch(field);
}

template <class T>
void AccountBox::Typed(FieldMessage& message, const char* key, T plan::Account::*member,
                       std::optional<T> value, const QString& problem) {
  message.Typed(value ? QString() : problem);
  emit inputErrorsChanged();
  // What the first keys of a refused text made of the value does not stay behind it.
  const std::vector<plan::Account>& before = runs_.Start().accounts;
  if (!value && static_cast<std::size_t>(index_) < before.size())
    value = before[static_cast<std::size_t>(index_)].*member;
  if (!value) return;
  Change(QString::fromLatin1(key), [&](plan::Account& a) { a.*member = *value; });
}

void AccountBox::Change(const QString& key, const std::function<void(plan::Account&)>& change) {
  const int index = index_;
  runs_.Edit(QStringLiteral("更改公积金账户"),
             key.isEmpty() ? QString() : QStringLiteral("accounts[%1].%2").arg(index).arg(key),
             [&](plan::Plan& p) {
               if (index < static_cast<int>(p.accounts.size()))
                 change(p.accounts[static_cast<std::size_t>(index)]);
             });
}

void AccountBox::OnEdited(bool typing) {
  const bool set = on_set_->isChecked();
  on_->setEnabled(set);
  const auto typed = on_->Value();
  // Unchecked, the field shows the plan's start: its text does not count.
  on_msg_.Typed(set && !typed ? on_->Problem() : QString());
  emit inputErrorsChanged();
  const std::vector<plan::Account>& start = runs_.Start().accounts;
  const std::optional<plan::Date> before = static_cast<std::size_t>(index_) < start.size()
                                               ? start[static_cast<std::size_t>(index_)].on
                                               : std::nullopt;
  const bool refused = on_msg_.unparsed;
  // Checking the box is a step of its own; what is typed then, another.
  Change(typing ? QStringLiteral("on") : QString(), [&](plan::Account& a) {
    if (refused) {
      a.on = before;
    } else if (set) {
      a.on = ToPlanDate(*typed);
    } else {
      a.on.reset();
    }
  });
}

void AccountBox::Load(const plan::Plan& plan, bool alone) {
  const plan::Account& a = plan.accounts.at(static_cast<std::size_t>(index_));
  const QSignalBlocker blocks[] = {QSignalBlocker(who_),      QSignalBlocker(on_),
                                   QSignalBlocker(on_set_),   QSignalBlocker(personal_),
                                   QSignalBlocker(employer_), QSignalBlocker(deposit_day_),
                                   QSignalBlocker(growth_),   QSignalBlocker(rounding_)};
  const QString who = QString::fromStdString(a.who);
  if (who_->text() != who) who_->setText(who);
  // A typed date the plan could not take stays as typed, checked, with its message.
  if (!on_msg_.unparsed) {
    on_set_->setChecked(a.on.has_value());
    on_->setEnabled(a.on.has_value());
    on_->setDate(ToQDate(a.on.value_or(plan.start)));
  }
  const std::pair<MoneyField*, std::pair<FieldMessage*, plan::Fen>> money[] = {
      {balance_, {&balance_msg_, a.balance}},
      {base_, {&base_msg_, a.base}},
      {reserve_, {&reserve_msg_, a.reserve}}};
  for (const auto& [field, shown] : money)
    if (!shown.first->unparsed) field->SetValue(shown.second);
  const std::pair<DecimalField*, std::pair<FieldMessage*, std::int64_t>> shares[] = {
      {personal_, {&personal_msg_, a.personal_e4}},
      {employer_, {&employer_msg_, a.employer_e4}},
      {growth_, {&growth_msg_, a.growth_e4}}};
  for (const auto& [field, shown] : shares)
    if (!shown.first->unparsed) field->setValue(shown.second);
  if (!day_msg_.unparsed) deposit_day_->setValue(a.deposit_day);
  rounding_->setCurrentIndex(rounding_->findData(static_cast<int>(a.rounding)));
  remove_->setEnabled(index_ > 0 || alone);
}

void AccountBox::ShowErrors(const std::vector<std::pair<std::string, QString>>& errors) {
  std::array<QString, kAccountKeys.size()> texts;
  QString other;
  for (const auto& [key, text] : errors) {
    QString* slot = &other;
    for (std::size_t k = 0; k < kAccountKeys.size(); ++k)
      if (key == kAccountKeys[k]) slot = &texts[k];
    if (slot->isEmpty()) *slot = text;
  }
  for (std::size_t k = 0; k < kAccountKeys.size(); ++k) messages_[k].Checked(texts[k]);
  ShowPlannerMessage(*account_msg_, this, other);
}

bool AccountBox::HasInputErrors() const {
  return std::any_of(messages_.begin(), messages_.end(),
                     [](const FieldMessage& m) { return m.unparsed; });
}

void AccountBox::ForgetTyped() {
  for (FieldMessage& m : messages_) m.Forget();
}

}  // namespace gjj
