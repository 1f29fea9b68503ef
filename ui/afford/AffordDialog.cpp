#include "AffordDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <variant>

#include "AffordWindowWording.h"
#include "ErrorReport.h"
#include "LprChoices.h"
#include "PlanNames.h"
#include "PlannerStyle.h"
#include "gjj/afford/AffordWording.h"
#include "gjj/afford/QuotaLayers.h"
#include "gjj/plan/PlanText.h"

namespace gjj {
namespace {

using afford::AffordError;
using afford::DocPath;
using afford::Rule;

QString Html(const std::string& text) {
  return QString::fromStdString(text).toHtmlEscaped();
}

QString Yuan(plan::Fen fen) {
  return QString::fromStdString(plan::FenText(fen)) + QStringLiteral(" 元");
}

plan::Date PlanDate(QDate date) {
  return std::chrono::year{date.year()} / date.month() / date.day();
}

// "loan.commercial.lpr" as a path.
DocPath PathOf(std::initializer_list<std::string_view> keys) {
  DocPath path;
  for (const std::string_view key : keys) path = afford::Child(std::move(path), key);
  return path;
}

// The rule of `city` in force on `start` (its latest when the start is no date yet).
const afford::CityRule* RuleOn(const afford::City& city, std::optional<plan::Date> start) {
  const afford::CityRule* found = nullptr;
  for (const afford::CityRule& rule : city.rules)
    if (!start || rule.effective <= *start) found = &rule;
  return found;
}

// A field's text read by `read`; the error at `path` when it breaks its rule.
template <typename T, typename Read>
std::optional<T> Typed(const QLineEdit* edit, const DocPath& path, const Read& read,
                       std::optional<AffordError>& error) {
  auto value = read(edit->text().trimmed().toStdString());
  if (auto* v = std::get_if<T>(&value)) return *v;
  if (!error) {
    error = std::get<AffordError>(std::move(value));
    error->path = path;
  }
  return std::nullopt;
}

}  // namespace

AffordDialog::AffordDialog(std::function<AffordRates()> rates,
                           std::vector<plan::RateLayer> quota_layers, QDate today, QWidget* parent)
    : QDialog(parent),
      rates_(std::move(rates)),
      quota_layers_(std::move(quota_layers)),
      today_(today) {
  setObjectName(QStringLiteral("AffordDialog"));
  setWindowTitle(QStringLiteral("能贷多少"));

  auto* inputs = new QVBoxLayout;
  auto* top = new QFormLayout;
  city_ = Combo("City", {});
  // Names come from a user's table: the list keeps its width, the names are elided in it.
  city_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  city_->setMinimumContentsLength(10);
  home_ = Combo("Home", {QStringLiteral("首套"), QStringLiteral("二套")});
  auto* city_row = new QHBoxLayout;
  city_row->addWidget(AtField(city_, PathOf({"city"})), 1);
  city_row->addWidget(new QLabel(QStringLiteral("住房："), this));
  city_row->addWidget(AtField(home_, PathOf({"home"})));
  top->addRow(QStringLiteral("城市："), city_row);
  inputs->addLayout(top);

  auto* people = new QGroupBox(QStringLiteral("借款人"), this);
  auto* grid = new QGridLayout(people);
  two_ = new QCheckBox(QStringLiteral("两位借款人（家庭）"), people);
  two_->setObjectName(QStringLiteral("TwoBorrowers"));
  grid->addWidget(new QLabel(QStringLiteral("主借款人"), people), 0, 1);
  grid->addWidget(AtField(two_, PathOf({"borrowers"})), 0, 2);
  const char* captions[] = {"出生年月：",         "类别：",
                            "月收入（元）：",     "缴存基数（元）：",
                            "公积金余额（元）：", "已缴存月数："};
  for (int r = 0; r < 6; ++r)
    grid->addWidget(new QLabel(QString::fromUtf8(captions[r]), people), r + 1, 0);
  for (int i = 0; i < 2; ++i) {
    BorrowerFields& b = borrowers_[i];
    const std::string n = std::to_string(i + 1);
    const DocPath p = afford::At(PathOf({"borrowers"}), static_cast<std::size_t>(i));
    const auto name = [&](const char* what) { return QString::fromStdString(what + n); };
    b.birth = Line("", QStringLiteral("1990-05"));
    b.birth->setObjectName(name("Birth"));
    b.category = Combo(
        "", {QStringLiteral("男"), QStringLiteral("女（干部）"), QStringLiteral("女（工人）")});
    b.category->setObjectName(name("Category"));
    b.income = Line("");
    b.income->setObjectName(name("Income"));
    b.base = Line("");
    b.base->setObjectName(name("Base"));
    b.balance = Line("");
    b.balance->setObjectName(name("Balance"));
    b.months = Line("");
    b.months->setObjectName(name("ContributionMonths"));
    int r = 1;
    for (auto [control, key] : {std::pair<QWidget*, const char*>{b.birth, "birth"},
                                {b.category, "category"},
                                {b.income, "income"},
                                {b.base, "base"},
                                {b.balance, "balance"},
                                {b.months, "contribution_months"}})
      grid->addWidget(AtField(control, afford::Child(p, key)), r++, i + 1);
  }
  const auto enable_second = [this] {
    const bool on = two_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{borrowers_[1].birth, borrowers_[1].category,
                                                      borrowers_[1].income, borrowers_[1].base,
                                                      borrowers_[1].balance, borrowers_[1].months})
      w->setEnabled(on);
  };
  enable_second();
  connect(two_, &QCheckBox::toggled, this, GuardedSlot(enable_second));
  inputs->addWidget(people);

  auto* money = new QGroupBox(QStringLiteral("家庭与房屋"), this);
  auto* form = new QFormLayout(money);
  debts_ = Line("Debts");
  debts_->setText(QStringLiteral("0"));
  cash_ = Line("Cash");
  price_ = Line("Price", QStringLiteral("可不填"));
  area_ = Line("Area", QStringLiteral("契税需要"));
  price_->setToolTip(QStringLiteral("不填时求最高可负担房价"));
  auto* debts_row = new QHBoxLayout;
  debts_row->addWidget(AtField(debts_, PathOf({"debts"})));
  debts_row->addWidget(new QLabel(QStringLiteral("现金（元）："), money));
  debts_row->addWidget(AtField(cash_, PathOf({"cash"})));
  form->addRow(QStringLiteral("其他月还款（元）："), debts_row);
  auto* price_row = new QHBoxLayout;
  price_row->addWidget(AtField(price_, PathOf({"price"})));
  price_row->addWidget(new QLabel(QStringLiteral("面积（㎡）："), money));
  price_row->addWidget(AtField(area_, PathOf({"area"})));
  form->addRow(QStringLiteral("房价（元）："), price_row);
  bonuses_ = new QWidget(money);
  bonuses_->setObjectName(QStringLiteral("Bonuses"));
  auto* bonus_layout = new QHBoxLayout(bonuses_);
  bonus_layout->setContentsMargins(0, 0, 0, 0);
  form->addRow(QStringLiteral("加成："), AtField(bonuses_, PathOf({"bonuses"})));
  inputs->addWidget(money);

  auto* loan = new QGroupBox(QStringLiteral("贷款"), this);
  auto* loan_form = new QFormLayout(loan);
  start_ = Line("Start", QStringLiteral("YYYY-MM-DD"));
  start_->setText(today_.toString(Qt::ISODate));
  months_ = Line("LoanMonths", QStringLiteral("可不填：期限上限"));
  auto* start_row = new QHBoxLayout;
  start_row->addWidget(AtField(start_, PathOf({"loan", "start"})));
  start_row->addWidget(new QLabel(QStringLiteral("期限（月）："), loan));
  start_row->addWidget(AtField(months_, PathOf({"loan", "months"})));
  loan_form->addRow(QStringLiteral("放款日："), start_row);
  method_ = Combo("Method", {QStringLiteral("等额本息"), QStringLiteral("等额本金")});
  provident_ = Combo("ProvidentRate", {QStringLiteral("首套利率"), QStringLiteral("二套利率")});
  auto* method_row = new QHBoxLayout;
  method_row->addWidget(AtField(method_, PathOf({"loan", "method"})));
  method_row->addWidget(new QLabel(QStringLiteral("公积金："), loan));
  method_row->addWidget(AtField(provident_, PathOf({"loan", "provident"})));
  loan_form->addRow(QStringLiteral("还款方式："), method_row);
  lpr_choices_ = new LprChoices(this, LprChoices::RepriceAs::kList, false);
  lpr_ = lpr_choices_->TenorBox();
  lpr_->setObjectName(QStringLiteral("Lpr"));
  spread_ = Line("SpreadBp");
  spread_->setText(QStringLiteral("0"));
  reprice_ = lpr_choices_->RepriceBox();
  reprice_->setObjectName(QStringLiteral("Reprice"));
  auto* lpr_row = new QHBoxLayout;
  lpr_row->addWidget(AtField(lpr_, PathOf({"loan", "commercial", "lpr"})));
  lpr_row->addWidget(new QLabel(QStringLiteral("加点（基点）："), loan));
  lpr_row->addWidget(AtField(spread_, PathOf({"loan", "commercial", "spread_bp"})));
  lpr_row->addWidget(AtField(reprice_, PathOf({"loan", "commercial", "reprice"})));
  loan_form->addRow(QStringLiteral("商业贷款："), lpr_row);
  set_ = Line("Set", QStringLiteral("表中未知的规则值，如 capacity.ratio=0.4"));
  loan_form->addRow(QStringLiteral("规则值："), AtField(set_, PathOf({"set"})));
  inputs->addWidget(loan);
  inputs->addStretch();

  auto* right = new QVBoxLayout;
  message_ = MakeErrorLabel(this, "AffordMessage");
  stale_note_ = MakeErrorLabel(this, "AffordStaleNote");
  result_ = new QTextBrowser(this);
  result_->setObjectName(QStringLiteral("AffordResult"));
  result_->setAccessibleName(QStringLiteral("能贷多少的结果"));
  result_->setOpenExternalLinks(true);
  result_->setMinimumWidth(420);
  auto* buttons = new QDialogButtonBox(this);
  auto* compute = buttons->addButton(QStringLiteral("计算"), QDialogButtonBox::ActionRole);
  compute->setObjectName(QStringLiteral("Compute"));
  compute->setDefault(true);
  make_plan_ = buttons->addButton(QStringLiteral("生成贷款方案"), QDialogButtonBox::ActionRole);
  make_plan_->setObjectName(QStringLiteral("MakePlan"));
  make_plan_->setEnabled(false);
  buttons->addButton(QStringLiteral("关闭"), QDialogButtonBox::RejectRole);
  right->addWidget(message_);
  right->addWidget(stale_note_);
  right->addWidget(result_, 1);
  right->addWidget(buttons);

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(inputs);
  layout->addLayout(right, 1);

  connect(compute, &QPushButton::clicked, this, GuardedSlot([this] { Compute(); }));
  connect(make_plan_, &QPushButton::clicked, this, GuardedSlot([this] {
            if (household_ && answer_ && make_plan_->isEnabled())
              emit planAsked(afford::AnswerPlan(*household_, *answer_));
          }));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(city_, &QComboBox::currentIndexChanged, this, GuardedSlot([this] {
            city_wanted_ = city_->currentData();
            FillBonuses();
          }));
  connect(start_, &QLineEdit::editingFinished, this, GuardedSlot([this] { FillBonuses(); }));
  ReadQuotaTable();
  // What a screen reader says of each field: the caption beside it (a row's later fields have
  // their own small labels, which the form does not tie to them), and whose it is.
  const std::pair<QWidget*, QString> spoken[] = {{city_, QStringLiteral("城市")},
                                                 {home_, QStringLiteral("住房：首套或二套")},
                                                 {debts_, QStringLiteral("其他月还款（元）")},
                                                 {cash_, QStringLiteral("现金（元）")},
                                                 {price_, QStringLiteral("房价（元）")},
                                                 {area_, QStringLiteral("面积（平方米）")},
                                                 {start_, QStringLiteral("放款日")},
                                                 {months_, QStringLiteral("期限（月）")},
                                                 {method_, QStringLiteral("还款方式")},
                                                 {provident_, QStringLiteral("公积金利率")},
                                                 {lpr_, QStringLiteral("商业贷款利率")},
                                                 {spread_, QStringLiteral("商业贷款加点（基点）")},
                                                 {reprice_, QStringLiteral("商业贷款重定价日")},
                                                 {set_, QStringLiteral("规则值")}};
  // A list box is named by its current item: what it is goes in its description.
  const auto say = [](QWidget* field, const QString& what) {
    if (qobject_cast<QComboBox*>(field) != nullptr)
      field->setAccessibleDescription(what);
    else
      field->setAccessibleName(what);
  };
  for (const auto& [field, name] : spoken) say(field, name);
  for (int i = 0; i < 2; ++i) {
    const QString whose = i == 0 ? QStringLiteral("主借款人") : QStringLiteral("第二位借款人");
    const BorrowerFields& b = borrowers_[i];
    const std::pair<QWidget*, const char*> own[] = {
        {b.birth, "出生年月"},           {b.category, "类别"},
        {b.income, "月收入（元）"},      {b.base, "缴存基数（元）"},
        {b.balance, "公积金余额（元）"}, {b.months, "已缴存月数"}};
    for (const auto& [field, what] : own)
      say(field, whose + QStringLiteral("：") + QString::fromUtf8(what));
  }
  two_->setAccessibleDescription(QStringLiteral("勾选后填写第二位借款人，按家庭计算"));
  // An answer belongs to the fields it was computed from: after any edit the plan waits for 计算.
  for (QLineEdit* edit : findChildren<QLineEdit*>())
    connect(edit, &QLineEdit::textEdited, this, [this] { AnswerOutdated(); });
  for (QComboBox* box : findChildren<QComboBox*>())
    connect(box, &QComboBox::currentIndexChanged, this, [this] { AnswerOutdated(); });
  for (QCheckBox* box : findChildren<QCheckBox*>())
    connect(box, &QCheckBox::toggled, this, [this] { AnswerOutdated(); });
}

void AffordDialog::AnswerOutdated() {
  make_plan_->setEnabled(false);
  if (!answer_ || !result_->isEnabled()) return;
  // As the planner's results: the last answer stays, greyed, with why.
  result_->setEnabled(false);
  ShowPlannerMessage(*stale_note_, result_,
                     QStringLiteral("输入已改动，结果未更新（灰色为上次的结果）：请按“计算”"));
}

void AffordDialog::ReadQuotaTable() {
  auto read = afford::ReadQuotaLayers(quota_layers_, plan::FileKinds::kRegularOnly);
  if (auto* layers = std::get_if<afford::QuotaLayers>(&read)) {
    table_ = std::make_shared<const afford::QuotaTable>(std::move(layers->table));
    table_problem_.clear();
  } else {
    table_.reset();
    table_problem_ = QuotaTableProblem(std::get<afford::QuotaLayerError>(read));
  }
  ShowPlannerMessage(*message_, this, table_problem_);
  FillCities();
}

void AffordDialog::FillCities() {
  // The city chosen last, kept through a table that could not be read.
  const QVariant chosen = city_wanted_;
  const QSignalBlocker quiet(city_);
  city_->clear();
  city_->addItem(QStringLiteral("（不指定，全国规则）"));
  if (table_)
    for (const afford::City& c : table_->cities) {
      const QString name = QString::fromStdString(c.name);
      city_->addItem(ShownName(c.name), name);
      city_->setItemData(city_->count() - 1, OneLineName(name), Qt::ToolTipRole);
    }
  const int at = chosen.isValid() ? city_->findData(chosen) : -1;
  city_->setCurrentIndex(std::max(0, at));
  if (at < 0 && chosen.isValid() && table_) {
    city_wanted_ = {};
    AnswerOutdated();
  }
  FillBonuses();
}

QLineEdit* AffordDialog::Line(const char* name, const QString& placeholder) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setPlaceholderText(placeholder);
  return edit;
}

QComboBox* AffordDialog::Combo(const char* name, const QStringList& items) {
  auto* combo = new QComboBox(this);
  combo->setObjectName(QString::fromLatin1(name));
  combo->addItems(items);
  return combo;
}

QWidget* AffordDialog::AtField(QWidget* control, DocPath path) {
  auto* box = new QWidget(this);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addWidget(control);
  auto* message = MakeErrorLabel(
      box, (control->objectName() + QStringLiteral("Message")).toLatin1().constData());
  layout->addWidget(message);
  fields_.push_back({std::move(path), control, message});
  return box;
}

void AffordDialog::FillBonuses() {
  std::vector<std::string> checked;
  for (QCheckBox* box : bonus_boxes_) {
    if (box->isChecked()) checked.push_back(box->property("tag").toString().toStdString());
    delete box;
  }
  bonus_boxes_.clear();
  const afford::City* city = table_ && city_->currentData().isValid()
                                 ? table_->FindCity(city_->currentData().toString().toStdString())
                                 : nullptr;
  const afford::CityRule* rule =
      city ? RuleOn(*city, plan::ParseDate(start_->text().trimmed().toStdString())) : nullptr;
  if (rule != nullptr) {
    for (const afford::Bonus& bonus : rule->bonuses) {
      QString text = ShownName(bonus.tag);
      if (bonus.percent)
        text += QStringLiteral("（+%1%）")
                    .arg(QString::fromStdString(plan::FenText(*bonus.percent / 100)));
      auto* box = new QCheckBox(text, bonuses_);
      box->setObjectName(QStringLiteral("Bonus_") + QString::fromStdString(bonus.tag));
      box->setProperty("tag", QString::fromStdString(bonus.tag));
      box->setChecked(std::find(checked.begin(), checked.end(), bonus.tag) != checked.end());
      box->setAccessibleDescription(QStringLiteral("按城市规则申请的可贷额度加成"));
      bonuses_->layout()->addWidget(box);
      connect(box, &QCheckBox::toggled, this, [this] { AnswerOutdated(); });
      bonus_boxes_.push_back(box);
    }
  }
  if (bonus_boxes_.empty()) {
    auto* none = new QCheckBox(QStringLiteral("（此规则无加成）"), bonuses_);
    none->setEnabled(false);
    none->setAccessibleDescription(QStringLiteral("所选城市的规则没有可申请的加成"));
    bonuses_->layout()->addWidget(none);
    bonus_boxes_.push_back(none);
  }
}

std::variant<afford::Household, AffordError> AffordDialog::HouseholdFromFields() const {
  static constexpr afford::Category kCategories[] = {
      afford::Category::kMale, afford::Category::kFemaleCadre, afford::Category::kFemaleWorker};
  static constexpr plan::Home kHomes[] = {plan::Home::First, plan::Home::Second};
  std::optional<AffordError> error;  // the first field in the order of the file
  const auto money = [&](const QLineEdit* edit, const DocPath& path, Rule rule) {
    return Typed<plan::Fen>(
        edit, path, [rule](std::string_view t) { return afford::MoneyFromText(t, rule); }, error);
  };
  const auto filled = [](const QLineEdit* edit) { return !edit->text().trimmed().isEmpty(); };
  afford::Household h;
  if (city_->currentData().isValid()) h.city = city_->currentData().toString().toStdString();
  h.home = kHomes[std::max(0, home_->currentIndex())];
  for (int i = 0; i < (two_->isChecked() ? 2 : 1); ++i) {
    const BorrowerFields& f = borrowers_[i];
    const DocPath p = afford::At(PathOf({"borrowers"}), static_cast<std::size_t>(i));
    afford::Borrower b;
    b.birth =
        Typed<afford::YearMonth>(f.birth, afford::Child(p, "birth"), afford::BirthFromText, error)
            .value_or(b.birth);
    b.category = kCategories[std::max(0, f.category->currentIndex())];
    b.income = money(f.income, afford::Child(p, "income"), Rule::kMoney).value_or(0);
    b.base = money(f.base, afford::Child(p, "base"), Rule::kMoney).value_or(0);
    b.balance = money(f.balance, afford::Child(p, "balance"), Rule::kMoney).value_or(0);
    b.contribution_months =
        Typed<int>(
            f.months, afford::Child(p, "contribution_months"),
            [](std::string_view t) { return afford::MonthsFromText(t, Rule::kContributionMonths); },
            error)
            .value_or(0);
    h.borrowers.push_back(b);
  }
  h.debts = money(debts_, PathOf({"debts"}), Rule::kMoney).value_or(0);
  h.cash = money(cash_, PathOf({"cash"}), Rule::kMoney).value_or(0);
  if (filled(price_)) h.price = money(price_, PathOf({"price"}), Rule::kPrice);
  if (filled(area_))
    h.area = Typed<afford::Area>(area_, PathOf({"area"}), afford::AreaFromText, error);
  for (const QCheckBox* box : bonus_boxes_)
    if (box->isChecked()) h.bonuses.push_back(box->property("tag").toString().toStdString());
  h.start = Typed<plan::Date>(start_, PathOf({"loan", "start"}), afford::StartFromText, error)
                .value_or(h.start);
  if (filled(months_))
    h.months = Typed<int>(
        months_, PathOf({"loan", "months"}),
        [](std::string_view t) { return afford::MonthsFromText(t, Rule::kLoanMonths); }, error);
  h.method = method_->currentIndex() == 1 ? plan::Method::Principal : plan::Method::Installment;
  h.provident = kHomes[std::max(0, provident_->currentIndex())];
  h.commercial =
      lpr_choices_->Rate(Typed<std::int64_t>(spread_, PathOf({"loan", "commercial", "spread_bp"}),
                                             afford::SpreadFromText, error)
                             .value_or(0));
  // "capacity.ratio=0.4 multiple=16", by spaces, commas or semicolons.
  const QStringList pairs =
      set_->text().split(QRegularExpression(QStringLiteral("[\\s,;，；]+")), Qt::SkipEmptyParts);
  for (const QString& pair : pairs) {
    const qsizetype eq = pair.indexOf(u'=');
    const std::string key = (eq < 0 ? pair : pair.left(eq)).toStdString();
    const std::string value = eq < 0 ? std::string() : pair.mid(eq + 1).toStdString();
    if (h.set.contains(key) && !error)
      error = AffordError{
          .rule = Rule::kDuplicateKey, .path = afford::Child(PathOf({"set"}), key), .text = key};
    h.set.emplace(key, value);
  }
  if (error) return *error;
  if (auto problem = afford::CheckHousehold(h)) return *problem;
  return h;
}

void AffordDialog::ClearMessages() {
  for (const FieldAt& field : fields_) ShowPlannerMessage(*field.message, field.control, {});
  ShowPlannerMessage(*message_, this, table_problem_);
}

void AffordDialog::ShowError(const AffordError& error) {
  // The input the path belongs to: "set.multiple" is the 规则值 field's, "bonuses[1]" the
  // bonuses'.
  const DocPath input = afford::HouseholdInput(error.path);
  const auto at = std::find_if(fields_.begin(), fields_.end(),
                               [&](const FieldAt& f) { return f.path == input; });
  const QString text = AffordWindowWording(error);
  if (at == fields_.end()) {
    ShowPlannerMessage(*message_, this, text);
    return;
  }
  ShowPlannerMessage(*at->message, at->control, text);
  at->control->setFocus();
}

bool AffordDialog::Compute() {
  ReadQuotaTable();
  ClearMessages();
  household_.reset();
  answer_.reset();
  answer_table_.reset();
  make_plan_->setEnabled(false);
  result_->clear();
  result_->setEnabled(true);
  ShowPlannerMessage(*stale_note_, result_, {});
  if (!table_) return false;
  const AffordRates rates = rates_();
  if (!rates.problem.isEmpty() || rates.table == nullptr) {
    ShowPlannerMessage(*message_, this, rates.problem);
    return false;
  }
  auto household = HouseholdFromFields();
  if (const auto* error = std::get_if<AffordError>(&household)) {
    ShowError(*error);
    return false;
  }
  auto answer = afford::Afford(std::get<afford::Household>(household), *table_, *rates.table);
  if (const auto* error = std::get_if<AffordError>(&answer)) {
    ShowError(*error);
    return false;
  }
  household_ = std::get<afford::Household>(std::move(household));
  answer_ = std::get<afford::Answer>(std::move(answer));
  answer_table_ = table_;
  result_->setHtml(AnswerHtml());
  make_plan_->setEnabled(!afford::AnswerPlan(*household_, *answer_).parts.empty());
  return true;
}

QString AffordDialog::AnswerHtml() const {
  const afford::Answer& a = *answer_;
  const afford::Rules rules(*answer_table_, a.rule, *household_);
  QString h;
  h += QStringLiteral("<p><b>公积金可贷额度：%1</b>%2</p>")
           .arg(a.quota.amount ? Yuan(*a.quota.amount) : Html(afford::kUnknownWords),
                a.quota.incomplete ? Html(afford::kQuotaIncompleteWords) : QString());
  h += QStringLiteral("<p>%1").arg(
      OneLineName(QString::fromStdString(afford::RuleText(*household_, a.rule))).toHtmlEscaped());
  const std::string age = afford::RuleAgeText(a.rule, PlanDate(today_));
  if (!age.empty()) h += QStringLiteral("，%1").arg(Html(age));
  h += QStringLiteral("。<b>%1</b></p>").arg(Html(afford::kEstimateNote));
  h += QStringLiteral(
           "<p>期限上限：%1 个月（退休年龄 %2，放款时 %3）；贷款期限 %4 个月，公积金利率 "
           "%5%，商业贷款利率 %6%</p>")
           .arg(a.term_limit)
           .arg(Html(afford::MonthsText(a.retirement_months)),
                Html(afford::MonthsText(a.age_months)))
           .arg(a.months)
           .arg(Html(plan::RateText(a.provident_rate)), Html(plan::RateText(a.commercial_rate)));
  h += QStringLiteral(
      "<table cellspacing=0 cellpadding=3 border=1>"
      "<tr><th>限额</th><th>金额</th><th></th><th>依据与来源</th></tr>");
  for (const afford::Limit& l : a.quota.limits) {
    QString note = Html(afford::BasisText(l));
    if (!l.missing.empty()) {
      QString paths;
      for (const std::string& m : l.missing)
        paths += (paths.isEmpty() ? "" : "、") + QString::fromStdString(m);
      note += QStringLiteral("<br>未知：请在“规则值”中填写 %1").arg(paths.toHtmlEscaped());
    }
    for (const afford::Source& s : rules.SourcesFor(l.paths)) {
      const QString date = s.published ? QStringLiteral("发布于 ") +
                                             QString::fromStdString(plan::DateText(*s.published))
                                       : QStringLiteral("发布日期未知");
      note += QStringLiteral("<br>来源：") +
              (s.url.empty() ? Html(s.title)
                             : QStringLiteral("<a href=\"%1\" title=\"%1\">%2</a>")
                                   .arg(Html(s.url), Html(s.title))) +
              QStringLiteral("（%1）").arg(date);
    }
    h += QStringLiteral("<tr><td>%1</td><td align=right>%2</td><td>%3</td><td>%4</td></tr>")
             .arg(Html(afford::LimitName(l.kind)),
                  l.value ? Yuan(*l.value) : Html(afford::kUnknownWords),
                  l.binding ? QStringLiteral("<b>%1</b>").arg(Html(afford::kBindingWords))
                            : QString(),
                  note);
  }
  h += QStringLiteral("</table>");
  const afford::BankTest& bank = a.price ? a.price->bank : a.bank;
  h += QStringLiteral("<p>银行月供收入比检查：月收入 %1，月供上限 %2，含其他负债上限 %3")
           .arg(Yuan(bank.income), Yuan(bank.dti_cap), Yuan(bank.debt_cap));
  if (!a.price)
    h += QStringLiteral("<br>公积金 %1 之外，商业贷款最多 %2")
             .arg(Yuan(bank.provident), Yuan(a.largest_commercial));
  if (bank.tested)
    h += QStringLiteral("<br>首月月供：公积金 %1 + 商业 %2；%3，%4")
             .arg(Yuan(bank.provident_payment), Yuan(bank.commercial_payment),
                  Html(afford::Passed(bank.dti_ok, "超过月供上限")),
                  Html(afford::Passed(bank.debt_ok, "超过负债上限")));
  h += QStringLiteral("</p>");
  if (a.price) {
    const afford::PriceCheck& p = *a.price;
    h += QStringLiteral("<p><b>%1%2</b>%3")
             .arg(a.price_searched ? QStringLiteral("最高可负担房价：") : QStringLiteral("房价："),
                  Yuan(p.price),
                  a.price_incomplete ? Html(afford::kPriceIncompleteWords) : QString());
    h += QStringLiteral("<br>契税 %1；首付 %2（最低比例 %3%）；贷款：公积金 %4，商业 %5")
             .arg(p.deed_tax ? Yuan(*p.deed_tax) : Html(afford::kDeedTaxUnknownWords),
                  Yuan(p.down_payment), QString::fromStdString(plan::FenText(p.floor / 100)),
                  Yuan(p.provident), Yuan(p.commercial));
    h += QStringLiteral("<br>检查：现金%1，月供收入比%2，总负债收入比%3")
             .arg(p.cash_ok ? QStringLiteral("足够") : QStringLiteral("不足"),
                  Html(afford::Passed(p.bank.dti_ok)), Html(afford::Passed(p.bank.debt_ok)));
    if (!a.binds.empty()) {
      QString binds;
      for (const afford::Bind b : a.binds)
        binds += (binds.isEmpty() ? "" : "、") + Html(afford::BindText(b));
      h += QStringLiteral("<br>%1%2").arg(Html(afford::kNextStepWords), binds);
    }
    h += QStringLiteral("</p>");
  }
  return h;
}

}  // namespace gjj
