/*
 * Builds the window that estimates how much a household may borrow from the provident fund and
 * what price it can afford. AtField wraps each input and records the document path it stands for,
 * so an AffordError's path leads back to the control that shows it. Compute rereads the quota
 * table, turns the fields into an afford::Household through HouseholdFromFields, runs
 * afford::Afford and renders the answer as HTML, also copyable as text or turned into a plan. The
 * same Household round-trips through the household file for Open and Save, and through QSettings.
 * Any edit greys the answer until the next computation.
 */
#include "AffordDialog.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QStackedWidget>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>
#include <variant>

#include "AffordWindowWording.h"
#include "AtomicFile.h"
#include "DialogFolders.h"
#include "ErrorReport.h"
#include "FileDialogs.h"
#include "GroupedFen.h"
#include "LprChoices.h"
#include "PlanNames.h"
#include "PlannerStyle.h"
#include "TextFile.h"
#include "gjj/afford/AffordWording.h"
#include "gjj/afford/QuotaLayers.h"
#include "gjj/plan/PlanLimits.h"
#include "gjj/plan/PlanText.h"

namespace gjj {
namespace {

using afford::AffordError;
using afford::DocPath;
using afford::Rule;

// Builds a std::chrono::year_month_day from the QDate's year, month and day.
plan::Date PlanDate(QDate date) {
  return std::chrono::year{date.year()} / date.month() / date.day();
}

// "loan.commercial.lpr" as a path.
DocPath PathOf(std::initializer_list<std::string_view> keys) {
  // Each key is appended in order as a child step, so PathOf({"loan", "commercial", "lpr"}) is a
  // path of three steps; an empty list gives the empty path.
  DocPath path;
  for (const std::string_view key : keys) path = afford::Child(std::move(path), key);
  return path;
}

// The rule of `city` in force on `start` (its latest when the start is no date yet).
const afford::CityRule* RuleOn(const afford::City& city, std::optional<plan::Date> start) {
  // The last rule in list order whose effective date is on or before the start wins; with no start
  // every rule qualifies, so the last listed is returned, and null comes back when the city has no
  // rule in force yet.
  const afford::CityRule* found = nullptr;
  for (const afford::CityRule& rule : city.rules)
    if (!start || rule.effective <= *start) found = &rule;
  return found;
}

// A field's text read by `read`; the error at `path` when it breaks its rule.
template <typename T, typename Read>
std::optional<T> Typed(const QLineEdit* edit, const DocPath& path, const Read& read,
                       std::optional<AffordError>& error) {
  // The reader sees the trimmed text and returns either a T or an AffordError. Only the first
  // failing field sets `error`, and its path is filled in here, so the message reaches the field
  // read first; a failed field yields nullopt.
  auto value = read(edit->text().trimmed().toStdString());
  if (auto* v = std::get_if<T>(&value)) return *v;
  if (!error) {
    error = std::get<AffordError>(std::move(value));
    error->path = path;
  }
  return std::nullopt;
}

// A bonus named in a message by its caption, as its box names it.
AffordError BonusesByCaption(AffordError error, const afford::QuotaTable* table) {
  // Only the two bonus rules carry a tag in `text`; it is swapped for the table's caption, and
  // left as the tag when no table was read.
  if (table != nullptr &&
      (error.rule == Rule::kBonusNotInRule || error.rule == Rule::kBonusRepeated))
    error.text = table->CaptionOf(error.text);
  return error;
}

// Money and areas as a field shows them: "86000.5", "600000" (the file's rules read them back).
QString Typable(std::int64_t hundredths) {
  // Trailing zeros are chopped, then a bare point: a text of 600000.00 loses its zeros and then
  // its point to leave 600000, and 86000.50 becomes 86000.5.
  QString text = QString::fromStdString(plan::FenText(hundredths));
  while (text.endsWith(u'0')) text.chop(1);
  if (text.endsWith(u'.')) text.chop(1);
  return text;
}

// The commercial rate's kinds, in the order of their list (the planner's order).
constexpr int kFixedModel = 0;
// Also the index of the matching page in commercial_pages_, which follows the list's index
// directly.
constexpr int kLprModel = 1;

// A fixed commercial rate typed as the household file's "fixed" holds it, "4.20" (percent).
std::variant<plan::Rate, AffordError> FixedRateFromText(std::string_view text) {
  // ParseScaled's result is dereferenced only after ValueOk has accepted the text as a percent.
  // The error carries no path: Typed fills in the field's.
  if (!afford::ValueOk(afford::ValueKind::kPercent, text))
    return AffordError{.rule = Rule::kValue, .kind = afford::ValueKind::kPercent};
  return plan::Rate{*plan::ParseScaled(text, 4)};
}

// 规则值 as typed: path=value entries apart by spaces, commas, semicolons or new lines outside
// brackets, braces and quotes, so a list or an amount per kind is one value
// (dti=0.45, coefficients=[[0, "0.5"], [12, "1"]]). A path with a separator, "=" or a quote in
// it (a bonus's tag from a user's table) is written as JSON text: "bonuses.绿色 建筑"=0.2.
bool IsSetSeparator(QChar c) {
  // Besides whitespace, ASCII and full-width commas and semicolons end an entry.
  return c.isSpace() || c == u',' || c == u';' || c == u'，' || c == u'；';
}

// Just past the closing quote of the JSON string opening at `from`, or the text's end.
qsizetype QuotedEnd(const QString& text, qsizetype from) {
  // A backslash skips the character after it, so an escaped quote does not close the string; with
  // no closing quote the end of the text is returned.
  for (qsizetype i = from + 1; i < text.size(); ++i) {
    if (text[i] == u'\\')
      ++i;
    else if (text[i] == u'"')
      return i + 1;
  }
  return text.size();
}

// The text of the JSON string `quoted`, or nullopt when it is not exactly one.
std::optional<QString> Unquoted(const QString& quoted) {
  // Wrapping in brackets lets QJsonDocument, which reads only arrays and objects, parse a lone
  // string; two strings in a row, a bad escape or a non-string give nullopt.
  const QJsonDocument doc = QJsonDocument::fromJson((u'[' + quoted + u']').toUtf8());
  if (!doc.isArray() || doc.array().size() != 1 || !doc.array()[0].isString()) return std::nullopt;
  return doc.array()[0].toString();
}

// Splits 规则值 into path and value pairs in text order, duplicates included; HouseholdFromFields
// decides what a repeated path means. Every pass consumes at least one character, so the loop
// ends: a key can be empty only when an '=' follows, and that '=' is then consumed.
std::vector<std::pair<std::string, std::string>> SetEntries(const QString& text) {
  std::vector<std::pair<std::string, std::string>> entries;
  const qsizetype n = text.size();
  qsizetype i = 0;
  while (true) {
    while (i < n && IsSetSeparator(text[i])) ++i;
    if (i >= n) break;
    QString key;
    if (text[i] == u'"') {
      const qsizetype end = QuotedEnd(text, i);
      key = text.mid(i, end - i);
      // A quoted key that is not exactly one valid JSON string is kept as typed, quotes and all.
      key = Unquoted(key).value_or(key);
      i = end;
    } else {
      const qsizetype start = i;
      while (i < n && text[i] != u'=' && !IsSetSeparator(text[i])) ++i;
      key = text.mid(start, i - start);
    }
    qsizetype at = i;
    while (at < n && text[at].isSpace()) ++at;
    QString value;  // none without "=": the path's value is then refused as empty
    if (at < n && text[at] == u'=') {
      i = at + 1;
      while (i < n && text[i].isSpace()) ++i;
      const qsizetype start = i;
      int depth = 0;
      // Separators end the value only outside brackets and braces; a quoted string is skipped
      // whole, so commas and brackets inside it count for nothing, and a closing bracket at depth
      // zero is kept without going negative. coefficients=[[0, "0.5"], [12, "1"]] stays one value.
      while (i < n && (depth > 0 || !IsSetSeparator(text[i]))) {
        if (text[i] == u'"') {
          i = QuotedEnd(text, i);
          continue;
        }
        if (text[i] == u'[' || text[i] == u'{')
          ++depth;
        else if ((text[i] == u']' || text[i] == u'}') && depth > 0)
          --depth;
        ++i;
      }
      value = text.mid(start, i - start);
      // A value quoted as in a file ("0.45") is its text.
      if (value.startsWith(u'"')) value = Unquoted(value).value_or(value);
    }
    entries.emplace_back(key.toStdString(), value.toStdString());
  }
  return entries;
}

// An entry as SetEntries reads it back.
QString SetEntryText(const std::string& path, const std::string& value) {
  // A key is written bare only when SetEntries would read it back whole: not empty, not opening
  // with a quote, and free of separators, '=' and unprintable characters. Any other key becomes a
  // JSON string, so bonuses.绿色 建筑 is written in quotes; the value is written as it is held.
  QString key = QString::fromStdString(path);
  const bool plain =
      !key.isEmpty() && !key.startsWith(u'"') && std::none_of(key.begin(), key.end(), [](QChar c) {
        return IsSetSeparator(c) || c == u'=' || !c.isPrint();
      });
  if (!plain) {
    key = QString::fromUtf8(QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact));
    key = key.mid(1, key.size() - 2);  // the string without the list's brackets
  }
  return key + u'=' + QString::fromStdString(value);
}

// The QSettings keys under which the window size and the last household are kept between openings.
const QString kSizeKey = QStringLiteral("afford/size");
const QString kHouseholdKey = QStringLiteral("afford/household");
const QString kFileFilter = QStringLiteral("家庭资料 (*.json);;所有文件 (*)");

// A caption as tall as the field it names, for the top of its row: a message under the field
// makes the row taller, and the caption stays level with the field.
QLabel* RowLabel(const QString& text) {
  static const int field_height = QLineEdit().sizeHint().height();  // one field, measured once
  auto* label = new QLabel(text);
  label->setMinimumHeight(field_height);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

// A caption and its field further along a row. Fields and captions sit at the top of their row,
// which a message under a neighbour makes taller.
void AddBeside(QHBoxLayout* row, const QString& caption, QWidget* field) {
  row->addWidget(RowLabel(caption), 0, Qt::AlignTop);
  row->addWidget(field, 0, Qt::AlignTop);
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  // Not auto-default, so Return in a field presses only Compute, the one default button, and not
  // whichever button last had focus.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

AffordDialog::AffordDialog(std::function<AffordRates()> rates, std::vector<DataLayer> quota_layers,
                           QDate today, QWidget* parent)
    : QDialog(parent),
      rates_(std::move(rates)),
      quota_layers_(std::move(quota_layers)),
      today_(today) {
  setObjectName(QStringLiteral("AffordDialog"));
  setWindowTitle(QStringLiteral("能贷多少"));
  // A window of its own beside the planner: its title, and it may be maximised.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

  // Everything but the buttons scrolls when the window is smaller than it: a message under a
  // field makes its row taller and never covers the next one.
  auto* content = new QWidget(this);
  content->setObjectName(QStringLiteral("AffordContent"));
  auto* inputs = new QVBoxLayout;
  auto* top = new QFormLayout;
  // Filled with the table's cities by FillCities, which ReadQuotaTable calls near the end of the
  // constructor.
  city_ = Combo("City", {});
  // Names come from a user's table: the list keeps its width, the names are elided in it.
  city_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  city_->setMinimumContentsLength(10);
  home_ = Combo("Home", {QStringLiteral("首套"), QStringLiteral("二套")});
  auto* city_row = new QHBoxLayout;
  // AtField wraps the control in a box with its message label beneath and records the path; the
  // box, not the bare control, goes into the layout.
  city_row->addWidget(AtField(city_, PathOf({"city"})), 1, Qt::AlignTop);
  AddBeside(city_row, QStringLiteral("住房："), AtField(home_, PathOf({"home"})));
  top->addRow(RowLabel(QStringLiteral("城市：")), city_row);
  inputs->addLayout(top);

  auto* people = new QGroupBox(QStringLiteral("借款人"), content);
  auto* grid = new QGridLayout(people);
  two_ = new QCheckBox(QStringLiteral("两位借款人（家庭）"), people);
  two_->setObjectName(QStringLiteral("TwoBorrowers"));
  grid->addWidget(new QLabel(QStringLiteral("主借款人"), people), 0, 1);
  grid->addWidget(AtField(two_, PathOf({"borrowers"})), 0, 2, Qt::AlignTop);
  const char* captions[] = {"出生年月：",         "类别：",
                            "月收入（元）：",     "缴存基数（元）：",
                            "公积金余额（元）：", "已缴存月数："};
  // Captions in column 0, rows 1 to 6, in the order the per-borrower loop below fills them; row 0
  // holds the headings and the check box.
  for (int r = 0; r < 6; ++r)
    grid->addWidget(RowLabel(QString::fromUtf8(captions[r])), r + 1, 0, Qt::AlignTop);
  for (int i = 0; i < 2; ++i) {
    BorrowerFields& b = borrowers_[i];
    // Borrower i's fields are named with i + 1 appended, Birth1 and Birth2, and sit in grid column
    // i + 1 under the path borrowers[i].
    const std::string n = std::to_string(i + 1);
    const DocPath p = afford::At(PathOf({"borrowers"}), static_cast<std::size_t>(i));
    const auto name = [&](const char* what) { return QString::fromStdString(what + n); };
    b.birth = Line("", QStringLiteral("如 1990-05"));
    b.birth->setObjectName(name("Birth"));
    b.category = Combo(
        "", {QStringLiteral("男"), QStringLiteral("女（干部）"), QStringLiteral("女（工人）")});
    b.category->setObjectName(name("Category"));
    b.income = Line("", QStringLiteral("如 18000"));
    b.income->setObjectName(name("Income"));
    b.base = Line("", QStringLiteral("如 15000"));
    b.base->setObjectName(name("Base"));
    b.balance = Line("", QStringLiteral("如 86000.50"));
    b.balance->setObjectName(name("Balance"));
    b.months = Line("", QStringLiteral("如 60"));
    b.months->setObjectName(name("ContributionMonths"));
    int r = 1;
    for (auto [control, key] : {std::pair<QWidget*, const char*>{b.birth, "birth"},
                                {b.category, "category"},
                                {b.income, "income"},
                                {b.base, "base"},
                                {b.balance, "balance"},
                                {b.months, "contribution_months"}})
      grid->addWidget(AtField(control, afford::Child(p, key)), r++, i + 1, Qt::AlignTop);
  }
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(2, 1);
  // Run once now so the second column starts as disabled as the unticked box, then on every
  // toggle. The second borrower's texts stay while disabled; HouseholdFromFields reads that column
  // only when the box is ticked.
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

  auto* money = new QGroupBox(QStringLiteral("家庭与房屋"), content);
  auto* form = new QFormLayout(money);
  debts_ = Line("Debts");
  // Debts start as 0 while cash, price and area start empty; an empty price or area is read as not
  // given.
  debts_->setText(QStringLiteral("0"));
  cash_ = Line("Cash", QStringLiteral("如 800000"));
  price_ = Line("Price", QStringLiteral("可不填：求最高房价"));
  area_ = Line("Area", QStringLiteral("可不填：契税需要"));
  price_->setToolTip(QStringLiteral("不填时求最高可负担房价"));
  auto* debts_row = new QHBoxLayout;
  debts_row->addWidget(AtField(debts_, PathOf({"debts"})), 0, Qt::AlignTop);
  AddBeside(debts_row, QStringLiteral("现金（元）："), AtField(cash_, PathOf({"cash"})));
  form->addRow(RowLabel(QStringLiteral("其他月还款（元）：")), debts_row);
  auto* price_row = new QHBoxLayout;
  price_row->addWidget(AtField(price_, PathOf({"price"})), 0, Qt::AlignTop);
  AddBeside(price_row, QStringLiteral("面积（㎡）："), AtField(area_, PathOf({"area"})));
  form->addRow(RowLabel(QStringLiteral("房价（元）：")), price_row);
  bonuses_ = new QWidget(money);
  bonuses_->setObjectName(QStringLiteral("Bonuses"));
  // One box a line: a caption may be long, and the row never gets wider than the window.
  auto* bonus_layout = new QVBoxLayout(bonuses_);
  bonus_layout->setContentsMargins(0, 0, 0, 0);
  form->addRow(RowLabel(QStringLiteral("加成：")), AtField(bonuses_, PathOf({"bonuses"})));
  inputs->addWidget(money);

  auto* loan = new QGroupBox(QStringLiteral("贷款"), content);
  auto* loan_form = new QFormLayout(loan);
  start_ = Line("Start", QStringLiteral("如 2024-06-20"));
  // The start defaults to today in ISO form, yyyy-MM-dd, which also picks the rule in force for
  // the bonus list.
  start_->setText(today_.toString(Qt::ISODate));
  months_ = Line("LoanMonths", QStringLiteral("可不填：按期限上限"));
  auto* start_row = new QHBoxLayout;
  start_row->addWidget(AtField(start_, PathOf({"loan", "start"})), 0, Qt::AlignTop);
  AddBeside(start_row, QStringLiteral("期限（月）："),
            AtField(months_, PathOf({"loan", "months"})));
  loan_form->addRow(RowLabel(QStringLiteral("放款日：")), start_row);
  method_ = Combo("Method", {QStringLiteral("等额本息"), QStringLiteral("等额本金")});
  provident_ = Combo("ProvidentRate", {QStringLiteral("首套利率"), QStringLiteral("二套利率")});
  auto* method_row = new QHBoxLayout;
  method_row->addWidget(AtField(method_, PathOf({"loan", "method"})), 0, Qt::AlignTop);
  AddBeside(method_row, QStringLiteral("公积金："),
            AtField(provident_, PathOf({"loan", "provident"})));
  loan_form->addRow(RowLabel(QStringLiteral("还款方式：")), method_row);
  // LprChoices supplies the tenor and reprice boxes and later turns the spread into the commercial
  // rate; here they only get names and their places.
  lpr_choices_ = new LprChoices(this, LprChoices::RepriceAs::kList, false);
  lpr_ = lpr_choices_->TenorBox();
  lpr_->setObjectName(QStringLiteral("Lpr"));
  spread_ = Line("SpreadBp");
  spread_->setText(QStringLiteral("0"));
  reprice_ = lpr_choices_->RepriceBox();
  reprice_->setObjectName(QStringLiteral("Reprice"));
  // As the planner's part editor: the kind of rate, then its own fields (under it here).
  commercial_model_ = Combo("CommercialRate", {});
  commercial_model_->addItem(QStringLiteral("固定利率"));
  commercial_model_->addItem(QStringLiteral("LPR 加点"));
  // List and pages both start on LPR, and the connection below keeps the page index equal to the
  // list index, which is why the pages are added in list order.
  commercial_model_->setCurrentIndex(kLprModel);
  fixed_ = Line("FixedRate", QStringLiteral("如 4.20"));
  commercial_pages_ = new QStackedWidget(loan);
  auto* fixed_page = new QWidget(commercial_pages_);
  auto* fixed_row = new QHBoxLayout(fixed_page);
  fixed_row->setContentsMargins(0, 0, 0, 0);
  fixed_row->addWidget(RowLabel(QStringLiteral("年利率（%）：")), 0, Qt::AlignTop);
  fixed_row->addWidget(AtField(fixed_, PathOf({"loan", "commercial", "fixed"})), 1, Qt::AlignTop);
  auto* lpr_page = new QWidget(commercial_pages_);
  auto* lpr_row = new QHBoxLayout(lpr_page);
  lpr_row->setContentsMargins(0, 0, 0, 0);
  lpr_row->addWidget(AtField(lpr_, PathOf({"loan", "commercial", "lpr"})), 0, Qt::AlignTop);
  AddBeside(lpr_row, QStringLiteral("加点（基点）："),
            AtField(spread_, PathOf({"loan", "commercial", "spread_bp"})));
  lpr_row->addWidget(AtField(reprice_, PathOf({"loan", "commercial", "reprice"})), 0, Qt::AlignTop);
  // In the order of the list.
  commercial_pages_->addWidget(fixed_page);
  commercial_pages_->addWidget(lpr_page);
  commercial_pages_->setCurrentIndex(kLprModel);
  connect(commercial_model_, &QComboBox::currentIndexChanged, commercial_pages_,
          &QStackedWidget::setCurrentIndex);
  // The kind on a row of its own and its fields under it: the row is no wider than the others.
  auto* commercial_row = new QHBoxLayout;
  commercial_row->addWidget(AtField(commercial_model_, PathOf({"loan", "commercial"})), 0,
                            Qt::AlignTop);
  commercial_row->addStretch(1);
  loan_form->addRow(RowLabel(QStringLiteral("商业贷款：")), commercial_row);
  // An empty caption puts the chosen kind's fields under the list, in the field column.
  loan_form->addRow(QString(), commercial_pages_);
  // A few lines, one entry a line as a household is shown; a list may wrap within its line.
  set_ = new QPlainTextEdit(this);
  set_->setObjectName(QStringLiteral("Set"));
  set_->setPlaceholderText(
      QStringLiteral("可不填；表中未知的规则值，一行一项，如 capacity.ratio=0.4"));
  set_->setToolTip(QStringLiteral(
      "每项写作 路径=值，一行一项（或以空格、逗号、分号分开）；列表和按人数的金额照家庭资料文件的"
      "写法，如 coefficients=[[0, \"0.5\"], [12, \"1\"]]、"
      "bonuses.green={\"single\": \"100000\", \"family\": \"200000\"}"));
  set_->setTabChangesFocus(true);
  // Four whole lines (QPlainTextEdit's first line sits a little lower than the margin says).
  const QFontMetrics lines(set_->font());
  // Four line spacings plus the last line's descent, the frame on both sides and the document
  // margin on both sides.
  set_->setFixedHeight(lines.lineSpacing() * 4 + lines.descent() + 2 * set_->frameWidth() +
                       static_cast<int>(2 * set_->document()->documentMargin()));
  // set_ needs its own connection: the loops at the end of the constructor cover only line edits,
  // list boxes and check boxes.
  connect(set_, &QPlainTextEdit::textChanged, this, [this] { AnswerOutdated(); });
  loan_form->addRow(RowLabel(QStringLiteral("规则值：")), AtField(set_, PathOf({"set"})));
  inputs->addWidget(loan);
  inputs->addStretch();

  auto* right = new QVBoxLayout;
  // message_ shows problems tied to no single field; stale_note_ says why the result is greyed.
  message_ = MakeErrorLabel(content, "AffordMessage");
  stale_note_ = MakeErrorLabel(content, "AffordStaleNote");
  result_ = new QTextBrowser(content);
  result_->setObjectName(QStringLiteral("AffordResult"));
  result_->setAccessibleName(QStringLiteral("能贷多少的结果"));
  result_->setOpenExternalLinks(true);
  result_->setMinimumWidth(320);
  result_->setPlaceholderText(QStringLiteral(
      "填好左侧各项后按“计算”：这里给出公积金可贷额度、各项限额（最低的一项决定额度）、"
      "银行月供检查和房价。"));
  right->addWidget(message_);
  right->addWidget(stale_note_);
  right->addWidget(result_, 1);

  auto* columns = new QHBoxLayout(content);
  columns->addLayout(inputs);
  columns->addLayout(right, 1);
  auto* scroll = new QScrollArea(this);
  // Kept for ShowError, which scrolls the failing field into view.
  scroll_ = scroll;
  scroll->setObjectName(QStringLiteral("AffordScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  // Tab goes straight to the fields, which scroll into view: the area itself is no stop.
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setWidgetResizable(true);
  scroll->setWidget(content);
  // However small the window is made, a few rows of fields stay in view.
  scroll->setMinimumHeight(8 * QLineEdit().sizeHint().height());

  auto* open = Button(this, "OpenHousehold", QStringLiteral("打开…"));
  open->setToolTip(QStringLiteral("从家庭资料文件读入各项（gjj-cli afford 读同样的文件）"));
  auto* save = Button(this, "SaveHousehold", QStringLiteral("保存…"));
  save->setToolTip(QStringLiteral("把各项存为家庭资料文件，可用 gjj-cli afford 计算"));
  auto* compute = Button(this, "Compute", QStringLiteral("计算"));
  compute->setDefault(true);
  make_plan_ = Button(this, "MakePlan", QStringLiteral("生成贷款方案"));
  // Plan and copy stay disabled until a computation succeeds.
  make_plan_->setEnabled(false);
  copy_ = Button(this, "CopyAnswer", QStringLiteral("复制结果"));
  copy_->setToolTip(QStringLiteral("把结果作为文字复制到剪贴板"));
  copy_->setEnabled(false);
  auto* close = Button(this, "Close", QStringLiteral("关闭"));
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {open, save}) buttons->addWidget(button);
  buttons->addStretch(1);
  for (QPushButton* button : {compute, make_plan_, copy_, close}) buttons->addWidget(button);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scroll, 1);
  layout->addLayout(buttons);

  connect(compute, &QPushButton::clicked, this, GuardedSlot([this] { Compute(); }));
  // Checked again on click, so a plan is emitted only for an answer that still matches the fields;
  // the plan comes from the kept household and answer, not from the fields.
  connect(make_plan_, &QPushButton::clicked, this, GuardedSlot([this] {
            if (household_ && answer_ && make_plan_->isEnabled())
              emit planAsked(afford::AnswerPlan(*household_, *answer_));
          }));
  connect(copy_, &QPushButton::clicked, this, GuardedSlot([this] {
            if (copy_->isEnabled()) QGuiApplication::clipboard()->setText(AnswerText());
          }));
  connect(save, &QPushButton::clicked, this, GuardedSlot([this] { SaveHousehold(); }));
  connect(open, &QPushButton::clicked, this, GuardedSlot([this] { OpenHousehold(); }));
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // A city the user picks is remembered in city_wanted_ so FillCities can select it again after
  // the table is reread; the bonus list follows the city.
  connect(city_, &QComboBox::currentIndexChanged, this, GuardedSlot([this] {
            city_wanted_ = city_->currentData();
            FillBonuses();
          }));
  // A new start date may change the rule in force and which bonuses apply.
  connect(start_, &QLineEdit::editingFinished, this, GuardedSlot([this] { FillBonuses(); }));
  connect(home_, &QComboBox::currentIndexChanged, this, GuardedSlot([this] { FillBonuses(); }));
  // Needs city_, bonuses_ and message_ to exist, and runs before RestoreFromLastOpening, which
  // checks a saved city against table_.
  ReadQuotaTable();
  // What a screen reader says of each field: the caption beside it (a row's later fields have
  // their own small labels, which the form does not tie to them), and whose it is.
  const std::pair<QWidget*, QString> spoken[] = {
      {city_, QStringLiteral("城市")},
      {home_, QStringLiteral("住房：首套或二套")},
      {debts_, QStringLiteral("其他月还款（元）")},
      {cash_, QStringLiteral("现金（元）")},
      {price_, QStringLiteral("房价（元）")},
      {area_, QStringLiteral("面积（平方米）")},
      {start_, QStringLiteral("放款日")},
      {months_, QStringLiteral("期限（月）")},
      {method_, QStringLiteral("还款方式")},
      {provident_, QStringLiteral("公积金利率")},
      {commercial_model_, QStringLiteral("商业贷款利率：固定利率或 LPR 加点")},
      {fixed_, QStringLiteral("商业贷款年利率（%）")},
      {lpr_, QStringLiteral("商业贷款利率")},
      {spread_, QStringLiteral("商业贷款加点（基点）")},
      {reprice_, QStringLiteral("商业贷款重定价日")},
      {set_, QStringLiteral("规则值")}};
  // A list box is named by its current item: what it is goes in its description.
  const auto say = [](QWidget* field, const QString& what) {
    // A list box's accessible name is taken from its current item, so its caption goes into the
    // description instead; other fields get it as their name.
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

  // First opening: the fields at their width and the answer beside them, within the screen.
  QSize first = content->sizeHint() + QSize(style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 280,
                                            close->sizeHint().height() + 120);
  if (const QScreen* screen = this->screen())
    first = first.boundedTo(screen->availableGeometry().size());
  resize(first);
  // Last, so a size saved from an earlier opening replaces the first size.
  RestoreFromLastOpening();
}

AffordDialog::~AffordDialog() {
  // Past this body the window is hidden as a plain widget, without hideEvent.
  if (isVisible()) Guarded([&] { KeepForNextOpening(); });
}

// The buttons are disabled on every call; the result is greyed and the note shown only once per
// answer. result_'s enabled state marks the answer as current: Compute enables it, and once it is
// greyed a later edit returns early.
void AffordDialog::AnswerOutdated() {
  make_plan_->setEnabled(false);
  copy_->setEnabled(false);  // the greyed answer is an older household's
  if (!answer_ || !result_->isEnabled()) return;
  // As the planner's results: the last answer stays, greyed, with why.
  result_->setEnabled(false);
  ShowPlannerMessage(*stale_note_, result_,
                     QStringLiteral("输入已改动，结果未更新（灰色为上次的结果）：请按“计算”"));
}

void AffordDialog::ReadQuotaTable() {
  // Read again from the layers on every call, Compute's included, so a changed table file takes
  // effect at the next computation.
  auto read = afford::ReadQuotaLayers(quota_layers_, FileKinds::kRegularOnly);
  if (auto* layers = std::get_if<afford::QuotaLayers>(&read)) {
    table_ = std::make_shared<const afford::QuotaTable>(std::move(layers->table));
    table_problem_.clear();
  } else {
    table_.reset();
    // On failure table_ is null, the city list offers only the national item, and the problem
    // stays in message_ until a read succeeds.
    table_problem_ = QuotaTableProblem(std::get<afford::QuotaLayerError>(read));
  }
  ShowPlannerMessage(*message_, this, table_problem_);
  FillCities();
}

void AffordDialog::FillCities() {
  // The city chosen last, kept through a table that could not be read.
  const QVariant chosen = city_wanted_;
  // Without the blocker each clear and add would fire currentIndexChanged, overwrite city_wanted_
  // and rebuild the bonuses.
  const QSignalBlocker quiet(city_);
  city_->clear();
  // The first item has no data: an invalid currentData means no city, the national rules.
  city_->addItem(QStringLiteral("（不指定，全国规则）"));
  if (table_)
    for (const afford::City& c : table_->cities) {
      const QString name = QString::fromStdString(c.name);
      city_->addItem(ShownName(c.name), name);
      city_->setItemData(city_->count() - 1, OneLineName(name), Qt::ToolTipRole);
    }
  // findData gives -1 for a city the list lacks, and then index 0, the national item, is chosen.
  const int at = chosen.isValid() ? city_->findData(chosen) : -1;
  city_->setCurrentIndex(std::max(0, at));
  // The wish is dropped only when a table was read and lacks the city; while no table can be read
  // it is kept for the next read.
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

// The message label is named from the control's object name plus Message, so the control must be
// named before it is wrapped. fields_ keeps one entry per wrapped control, which ShowError and
// ClearMessages look up.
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

// Rebuilds the bonus boxes for the rule that city, start and home select. Without `claimed` the
// ticks carry over by tag from the old boxes; with it, as when a file is shown, the claimed tags
// replace both the ticked list and the unoffered list, so every claim the rule lacks gets a box of
// its own.
void AffordDialog::FillBonuses(const std::vector<std::string>* claimed) {
  std::vector<std::string> checked;
  std::vector<std::string> unoffered;  // a file's claims the rule lacks, still ticked
  for (QCheckBox* box : bonus_boxes_) {
    if (box->isChecked()) {
      const std::string tag = box->property("tag").toString().toStdString();
      checked.push_back(tag);
      if (box->property("unoffered").toBool()) unoffered.push_back(tag);
    }
    delete box;
  }
  if (claimed != nullptr) checked = unoffered = *claimed;
  bonus_boxes_.clear();
  // The national item has no data, so there is no city, no rule and no bonus box from a rule.
  const afford::City* city = table_ && city_->currentData().isValid()
                                 ? table_->FindCity(city_->currentData().toString().toStdString())
                                 : nullptr;
  // A start that does not parse counts as no start: the city's last rule, with every bonus
  // applying.
  const std::optional<plan::Date> start = plan::ParseDate(start_->text().trimmed().toStdString());
  const afford::CityRule* rule = city ? RuleOn(*city, start) : nullptr;
  const plan::Home home = home_->currentIndex() == 1 ? plan::Home::Second : plan::Home::First;
  const auto add = [&](const std::string& tag, const QString& caption) {
    auto* box = new QCheckBox(caption, bonuses_);
    box->setObjectName(QStringLiteral("Bonus_") + QString::fromStdString(tag));
    box->setProperty("tag", QString::fromStdString(tag));
    box->setChecked(std::find(checked.begin(), checked.end(), tag) != checked.end());
    // The tag is what a file and 规则值 (bonuses.<tag>) name it by.
    box->setToolTip(QStringLiteral("规则中的标签：") + ShownName(tag));
    box->setAccessibleDescription(QStringLiteral("按城市规则申请的可贷额度加成"));
    bonuses_->layout()->addWidget(box);
    // claim_order_ records the order of first ticks and outlives rebuilds; HouseholdFromFields
    // sorts the claims by it.
    connect(box, &QCheckBox::toggled, this, [this, tag](bool on) {
      if (on && std::find(claim_order_.begin(), claim_order_.end(), tag) == claim_order_.end())
        claim_order_.push_back(tag);
      AnswerOutdated();
    });
    bonus_boxes_.push_back(box);
  };
  if (rule != nullptr)
    for (const afford::Bonus& bonus : rule->bonuses) {
      // A bonus that has ended or is for the other home is shown, greyed, with why; a claim of
      // it stays tickable off, and 计算 says why it is refused.
      const bool applies = !start || afford::BonusApplies(bonus, *start, home);
      QString why;
      // An ended bonus is named as ended before any home restriction; *start is read only when the
      // bonus does not apply, which needs a start.
      if (!applies && bonus.last_day && *start > *bonus.last_day)
        why = QStringLiteral("（已于 %1 结束）")
                  .arg(QString::fromStdString(plan::DateText(*bonus.last_day)));
      else if (!applies && bonus.home)
        why = *bonus.home == plan::Home::Second ? QStringLiteral("（仅二套）")
                                                : QStringLiteral("（仅首套）");
      add(bonus.tag, BonusCaption(*table_, bonus) + why);
      QCheckBox* box = bonus_boxes_.back();
      // A bonus that does not apply is enabled only while ticked: it can be unticked but not
      // ticked again.
      box->setEnabled(applies || box->isChecked());
    }
  // A file's claim the rule does not offer stays until it is unticked, for 计算 to say so.
  for (const std::string& tag : unoffered)
    if (table_ && std::none_of(bonus_boxes_.begin(), bonus_boxes_.end(), [&](const QCheckBox* box) {
          return box->property("tag").toString().toStdString() == tag;
        })) {
      add(tag, ShownName(table_->CaptionOf(tag)) + QStringLiteral("（此规则没有）"));
      bonus_boxes_.back()->setProperty("unoffered", true);
    }
  // The placeholder is disabled, has no tag and is never ticked; being in bonus_boxes_, it is
  // deleted at the next rebuild like the others.
  if (bonus_boxes_.empty()) {
    auto* none = new QCheckBox(QStringLiteral("（此规则无加成）"), bonuses_);
    none->setEnabled(false);
    none->setAccessibleDescription(QStringLiteral("所选城市的规则没有可申请的加成"));
    bonuses_->layout()->addWidget(none);
    bonus_boxes_.push_back(none);
  }
}

// Reads every field even after an error, so `error` ends up holding the first failing field; the
// partial household is dropped unless every field read.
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
  // max(0, …) turns the -1 of a list with no current item into the first entry.
  h.home = kHomes[std::max(0, home_->currentIndex())];
  // The second column is read only with the box ticked.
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
  // An empty price is left unset, which the field's placeholder presents as searching for the
  // highest price; an empty area is likewise absent.
  if (filled(price_)) h.price = money(price_, PathOf({"price"}), Rule::kPrice);
  if (filled(area_))
    h.area = Typed<afford::Area>(area_, PathOf({"area"}), afford::AreaFromText, error);
  for (const QCheckBox* box : bonus_boxes_)
    if (box->isChecked()) h.bonuses.push_back(box->property("tag").toString().toStdString());
  const auto claimed_at = [&](const std::string& tag) {
    return std::find(claim_order_.begin(), claim_order_.end(), tag) - claim_order_.begin();
  };
  // A tag missing from claim_order_ gets its size as position, so it sorts after every recorded
  // claim and, the sort being stable, keeps box order among such tags.
  std::stable_sort(
      h.bonuses.begin(), h.bonuses.end(),
      [&](const std::string& a, const std::string& b) { return claimed_at(a) < claimed_at(b); });
  h.start = Typed<plan::Date>(start_, PathOf({"loan", "start"}), afford::StartFromText, error)
                .value_or(h.start);
  if (filled(months_))
    h.months = Typed<int>(
        months_, PathOf({"loan", "months"}),
        [](std::string_view t) { return afford::MonthsFromText(t, Rule::kLoanMonths); }, error);
  h.method = method_->currentIndex() == 1 ? plan::Method::Principal : plan::Method::Installment;
  h.provident = kHomes[std::max(0, provident_->currentIndex())];
  // Only the chosen kind's fields are read, so a bad text in the hidden kind never stops a
  // computation.
  if (commercial_model_->currentIndex() == kFixedModel)
    h.commercial_fixed = Typed<plan::Rate>(fixed_, PathOf({"loan", "commercial", "fixed"}),
                                           FixedRateFromText, error);
  else
    h.commercial =
        lpr_choices_->Rate(Typed<std::int64_t>(spread_, PathOf({"loan", "commercial", "spread_bp"}),
                                               afford::SpreadFromText, error)
                               .value_or(0));
  // A path given twice is an error at the repeated key; emplace keeps the first value.
  for (auto& [key, value] : SetEntries(set_->toPlainText())) {
    if (h.set.contains(key) && !error)
      error = AffordError{
          .rule = Rule::kDuplicateKey, .path = afford::Child(PathOf({"set"}), key), .text = key};
    h.set.emplace(std::move(key), std::move(value));
  }
  if (error) return *error;
  if (auto problem = afford::CheckHousehold(h)) return *problem;
  // As its file gives it back: a list or an amount per kind in 规则值 in the file's own spacing.
  return afford::ReadHouseholdFile(afford::WriteHouseholdFile(h));
}

void AffordDialog::ClearMessages() {
  // Every field's message is emptied, then message_ is set to the table problem, which is empty
  // when the table read.
  for (const FieldAt& field : fields_) ShowPlannerMessage(*field.message, field.control, {});
  ShowPlannerMessage(*message_, this, table_problem_);
}

void AffordDialog::ShowError(const AffordError& error) {
  // The input the path belongs to: "set.multiple" is the 规则值 field's, "bonuses[1]" the
  // bonuses'.
  const DocPath input = afford::HouseholdInput(error.path);
  const auto at = std::find_if(fields_.begin(), fields_.end(),
                               [&](const FieldAt& f) { return f.path == input; });
  QString text = AffordWindowWording(BonusesByCaption(error, table_.get()));
  // A 规则值 entry's problem names the entry where its words do not (a list's item, a tag).
  if (input == PathOf({"set"}) && error.path.steps.size() > 1 && error.rule != Rule::kSetValue &&
      error.rule != Rule::kSetUnknown && error.rule != Rule::kDuplicateKey)
    if (const auto* key = std::get_if<std::string>(&error.path.steps[1]))
      text = QStringLiteral("规则值 %1：%2").arg(ShownName(*key), text);
  // A path with no field of its own goes to the general message.
  if (at == fields_.end()) {
    ShowPlannerMessage(*message_, this, text);
    return;
  }
  ShowPlannerMessage(*at->message, at->control, text);
  // Focus moves to the failing field.
  at->control->setFocus();
  scroll_->ensureWidgetVisible(at->message->parentWidget());  // the field with its message
}

// Returns whether an answer is shown. The table is reread and every earlier message, answer and
// button state cleared first, so a failure never leaves an older answer looking current.
bool AffordDialog::Compute() {
  ReadQuotaTable();
  ClearMessages();
  household_.reset();
  answer_.reset();
  answer_table_.reset();
  make_plan_->setEnabled(false);
  copy_->setEnabled(false);
  result_->clear();
  result_->setEnabled(true);
  ShowPlannerMessage(*stale_note_, result_, {});
  // ReadQuotaTable has already put the table's problem in message_.
  if (!table_) return false;
  // Rates are fetched anew on each computation; a problem text or a null table refuses.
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
  // The answer keeps the table it was computed from: a later ReadQuotaTable replaces table_, while
  // AnswerText and AnswerHtml must still find this answer's rules and sources.
  answer_table_ = table_;
  result_->setHtml(AnswerHtml());
  // Plan only when the answer yields a plan with at least one part.
  make_plan_->setEnabled(!afford::AnswerPlan(*household_, *answer_).parts.empty());
  copy_->setEnabled(true);
  // A computed household is saved at once, not only on hiding.
  KeepForNextOpening();
  return true;
}

// Fills every field from a household and rebuilds the bonuses with its claims; fields the
// household lacks are emptied rather than left as they were.
void AffordDialog::ShowHousehold(const afford::Household& h) {
  static constexpr afford::Category kCategories[] = {
      afford::Category::kMale, afford::Category::kFemaleCadre, afford::Category::kFemaleWorker};
  const auto index_of = [](const auto& values, auto value) {
    return static_cast<int>(std::find(std::begin(values), std::end(values), value) -
                            std::begin(values));
  };
  const auto optional_text = [](const auto& value, const auto& text) {
    return value ? text(*value) : QString();
  };
  city_wanted_ = h.city ? QVariant(QString::fromStdString(*h.city)) : QVariant();
  {
    // Blocked so the city change does not overwrite city_wanted_ or rebuild the bonuses; a city
    // the list lacks falls to index 0.
    const QSignalBlocker quiet(city_);
    city_->setCurrentIndex(std::max(0, h.city ? city_->findData(city_wanted_) : 0));
  }
  home_->setCurrentIndex(h.home == plan::Home::Second ? 1 : 0);
  two_->setChecked(h.borrowers.size() > 1);
  for (std::size_t i = 0; i < 2; ++i) {
    const BorrowerFields& f = borrowers_[i];
    // A borrower the household lacks shows empty texts and the default category.
    const afford::Borrower b = i < h.borrowers.size() ? h.borrowers[i] : afford::Borrower{};
    const bool given = i < h.borrowers.size();
    f.birth->setText(given ? QString::fromStdString(afford::YearMonthText(b.birth)) : QString());
    f.category->setCurrentIndex(index_of(kCategories, b.category));
    for (const auto& [edit, fen] :
         {std::pair{f.income, b.income}, {f.base, b.base}, {f.balance, b.balance}})
      edit->setText(given ? Typable(fen) : QString());
    f.months->setText(given ? QString::number(b.contribution_months) : QString());
  }
  debts_->setText(Typable(h.debts));
  cash_->setText(Typable(h.cash));
  price_->setText(optional_text(h.price, Typable));
  area_->setText(optional_text(h.area, Typable));
  start_->setText(QString::fromStdString(plan::DateText(h.start)));
  months_->setText(optional_text(h.months, [](int m) { return QString::number(m); }));
  method_->setCurrentIndex(h.method == plan::Method::Principal ? 1 : 0);
  provident_->setCurrentIndex(h.provident == plan::Home::Second ? 1 : 0);
  commercial_model_->setCurrentIndex(h.commercial_fixed ? kFixedModel : kLprModel);
  fixed_->setText(h.commercial_fixed ? QString::fromStdString(plan::RateText(*h.commercial_fixed))
                                     : QString());
  lpr_choices_->Show(h.commercial);
  spread_->setText(Typable(h.commercial.spread_e4));
  QStringList entries;
  for (const auto& [key, value] : h.set) entries << SetEntryText(key, value);
  set_->setPlainText(entries.join(u'\n'));
  // The file's claim order becomes the tick order, so a computation before any new tick keeps the
  // file's order.
  claim_order_ = h.bonuses;
  FillBonuses(&h.bonuses);
  // Needed because setText does not emit textEdited.
  AnswerOutdated();
}

void AffordDialog::SaveHousehold() {
  const QString suggested =
      DialogStartPath(file_.isEmpty() ? QStringLiteral("家庭资料.json") : file_);
  // ask_path_, when set, replaces the file dialogs; its flag is true for saving and false for
  // opening.
  const QString path = ask_path_ ? ask_path_(true, suggested)
                                 : AskSaveFile(this, {QStringLiteral("保存家庭资料"), kFileFilter,
                                                      suggested, QStringLiteral("json")});
  if (!path.isEmpty()) SaveHouseholdTo(path);
}

void AffordDialog::OpenHousehold() {
  const QString suggested = file_.isEmpty() ? GoodDialogFolder() : DialogStartPath(file_);
  const QString path =
      ask_path_ ? ask_path_(false, suggested)
                : AskOpenFile(this, {QStringLiteral("打开家庭资料"), kFileFilter, suggested, {}});
  if (!path.isEmpty()) OpenHouseholdFile(path);
}

bool AffordDialog::SaveHouseholdTo(const QString& path) {
  // The fields are checked before anything is written: with an error no file is touched and the
  // failing field is marked.
  ClearMessages();
  const QString file = QDir::toNativeSeparators(path);
  auto household = HouseholdFromFields();
  if (const auto* error = std::get_if<AffordError>(&household)) {
    ShowError(*error);
    ShowPlannerMessage(*message_, this,
                       QStringLiteral("未保存到“%1”：请先改正标红的一项。").arg(file));
    return false;
  }
  const FileWriteResult written =
      WriteFileAtomically(QFile::encodeName(path).toStdString(),
                          afford::WriteHouseholdFile(std::get<afford::Household>(household)));
  // NoteWrite is told the path and whether the write succeeded, failures included.
  NoteWrite(path, written.ok());
  if (!written.ok()) {
    ShowPlannerMessage(*message_, this,
                       QStringLiteral("无法保存到“%1”：%2。原来的文件没有改动。")
                           .arg(file, QString::fromStdString(written.reason)));
    return false;
  }
  // Only a successful save changes file_ and the title; later dialogs start from file_.
  file_ = QFileInfo(path).absoluteFilePath();
  setWindowTitle(QStringLiteral("能贷多少 — ") + OneLineName(QFileInfo(path).fileName()));
  return true;
}

bool AffordDialog::OpenHouseholdFile(const QString& path) {
  ClearMessages();
  const QString file = QDir::toNativeSeparators(path);
  const auto refuse = [&](const QString& why) {
    ShowPlannerMessage(*message_, this,
                       QStringLiteral("无法打开“%1”：%2（各项没有改动）").arg(file, why));
    return false;
  };
  // The read is limited to the plan rules' maximum file size and to regular files; every refusal
  // leaves the fields untouched.
  auto text = ReadTextFile(QFile::encodeName(path).toStdString(), plan::rules::kMaxFileBytes,
                           FileKinds::kRegularOnly);
  if (const auto* problem = std::get_if<FileProblem>(&text))
    return refuse(QString::fromStdString(problem->reason));
  auto read = afford::ReadHouseholdFile(std::get<std::string>(text));
  if (const auto* error = std::get_if<AffordError>(&read)) {
    // The failing path, when there is one, is named before the wording.
    const std::string at = afford::ToString(error->path);
    return refuse(
        (at.empty()
             ? QString()
             : QStringLiteral("其中 %1 有误：").arg(OneLineName(QString::fromStdString(at)))) +
        AffordWindowWording(BonusesByCaption(*error, table_.get())));
  }
  const afford::Household& household = std::get<afford::Household>(read);
  // The city list offers the table's cities only: a file naming another is not shown half.
  if (household.city && !table_) return refuse(table_problem_);
  if (household.city && table_->FindCity(*household.city) == nullptr)
    return refuse(QStringLiteral("其中 city 有误：") +
                  AffordWindowWording({.rule = Rule::kNoSuchCity, .text = *household.city}));
  ShowHousehold(household);
  file_ = QFileInfo(path).absoluteFilePath();
  setWindowTitle(QStringLiteral("能贷多少 — ") + OneLineName(QFileInfo(path).fileName()));
  return true;
}

void AffordDialog::KeepForNextOpening() const {
  QSettings settings;
  // The size is always kept; the household only when the fields form a valid one, so an invalid
  // state leaves the last valid household saved.
  settings.setValue(kSizeKey, size());
  auto household = HouseholdFromFields();
  if (const auto* h = std::get_if<afford::Household>(&household))
    settings.setValue(kHouseholdKey, QString::fromStdString(afford::WriteHouseholdFile(*h)));
}

void AffordDialog::RestoreFromLastOpening() {
  const QSettings settings;
  const QString text = settings.value(kHouseholdKey).toString();
  // Missing or unreadable saved text fails to read and leaves the fields as the constructor set
  // them.
  auto read = afford::ReadHouseholdFile(text.toStdString());
  // One a later table no longer takes (its city gone) is left: the fields start empty.
  if (auto* h = std::get_if<afford::Household>(&read);
      h && (!h->city || (table_ && table_->FindCity(*h->city) != nullptr)))
    ShowHousehold(*h);
  const QSize saved = settings.value(kSizeKey).toSize();
  const QScreen* screen = this->screen();
  // An invalid or empty saved size is ignored, and a saved one is bounded to the screen's free
  // area.
  if (saved.isValid() && !saved.isEmpty())
    resize(screen ? saved.boundedTo(screen->availableGeometry().size()) : saved);
}

void AffordDialog::hideEvent(QHideEvent* event) {
  // Guarded keeps a failure in saving from escaping the event.
  Guarded([&] { KeepForNextOpening(); });
  QDialog::hideEvent(event);
}

namespace {

// The answer in words, once: shown as a page and copied as text.
struct SourceWords {
  QString title;
  QString url;   // empty: none
  QString date;  // "发布于 2023-12-20" or "发布日期未知"
};
struct LimitWords {
  QString name;
  QString value;
  bool binding = false;
  QString basis;      // how it was computed
  QString missing{};  // the 规则值 to enter ("" when known)
  std::vector<SourceWords> sources{};
};
struct AnswerWords {
  QString quota;    // "公积金可贷额度：600,000.00 元（不完整：有未知的限额）"
  QString binding;  // "受限于：城市上限" ("" when no limit binds)
  QString rule;     // the rule in force, its age and that it is an estimate
  QStringList terms;  // the term and the rates
  std::vector<LimitWords> limits;
  QStringList bank;
  QString price;  // "最高可负担房价：…" ("" without a price)
  QStringList price_lines;
};

// Every wording is built here once, so the page and the copied text cannot disagree; `today`
// decides the rule's age note.
AnswerWords WordsOf(const afford::Household& household, const afford::Answer& a,
                    const afford::Rules& rules, QDate today) {
  const auto words = [](const std::string& text) { return QString::fromStdString(text); };
  AnswerWords w;
  w.quota = QStringLiteral("公积金可贷额度：") +
            (a.quota.amount ? YuanText(*a.quota.amount) : words(afford::kUnknownWords)) +
            (a.quota.incomplete ? words(afford::kQuotaIncompleteWords) : QString());
  QStringList binding;
  for (const afford::Limit& l : a.quota.limits)
    if (l.binding) binding << words(afford::LimitName(l.kind));
  if (!binding.isEmpty())
    w.binding = QStringLiteral("受限于：") + binding.join(QStringLiteral("、"));
  w.rule = OneLineName(words(afford::RuleText(household, a.rule)));
  if (const std::string age = afford::RuleAgeText(a.rule, PlanDate(today)); !age.empty())
    w.rule += QStringLiteral("，") + words(age);
  w.rule += QStringLiteral("。") + words(afford::kEstimateNote);
  w.terms << QStringLiteral("期限上限：%1 个月（%2）")
                 .arg(a.term_limit)
                 .arg(words(afford::TermBasisText(a)))
          << QStringLiteral("贷款期限 %1 个月；公积金利率 %2%，商业贷款利率 %3%")
                 .arg(a.months)
                 .arg(words(plan::RateText(a.provident_rate)),
                      words(plan::RateText(a.commercial_rate)));
  for (const afford::Limit& l : a.quota.limits) {
    LimitWords limit{words(afford::LimitName(l.kind)),
                     l.value ? YuanText(*l.value) : words(afford::kUnknownWords), l.binding,
                     words(afford::BasisText(
                         l, [](plan::Fen fen) { return GroupedFenText(fen).toStdString(); }))};
    QStringList missing;
    for (const std::string& m : l.missing) missing << words(m);
    if (!missing.isEmpty())
      limit.missing =
          QStringLiteral("未知：请在“规则值”中填写 ") + missing.join(QStringLiteral("、"));
    for (const afford::Source& s : rules.SourcesFor(l.paths))
      limit.sources.push_back({words(s.title), words(s.url),
                               s.published
                                   ? QStringLiteral("发布于 ") + words(plan::DateText(*s.published))
                                   : QStringLiteral("发布日期未知")});
    w.limits.push_back(std::move(limit));
  }
  // With a price the bank test of that price is shown; without one, the answer's own, with the
  // largest commercial loan added.
  const afford::BankTest& bank = a.price ? a.price->bank : a.bank;
  w.bank << QStringLiteral("银行月供收入比检查：月收入 %1，月供上限 %2，含其他负债上限 %3")
                .arg(YuanText(bank.income), YuanText(bank.dti_cap), YuanText(bank.debt_cap));
  if (!a.price)
    w.bank << QStringLiteral("公积金 %1 之外，商业贷款最多 %2")
                  .arg(YuanText(bank.provident), YuanText(a.largest_commercial));
  // The first month's payments appear only when the bank test was run.
  if (bank.tested)
    w.bank << QStringLiteral("首月月供：公积金 %1 + 商业 %2；%3，%4")
                  .arg(YuanText(bank.provident_payment), YuanText(bank.commercial_payment),
                       words(afford::Passed(bank.dti_ok, "超过月供上限")),
                       words(afford::Passed(bank.debt_ok, "超过负债上限")));
  if (a.price) {
    const afford::PriceCheck& p = *a.price;
    w.price = (a.price_searched ? QStringLiteral("最高可负担房价：") : QStringLiteral("房价：")) +
              YuanText(p.price) +
              (a.price_incomplete ? words(afford::kPriceIncompleteWords) : QString());
    w.price_lines << QStringLiteral("契税 %1；首付 %2（最低比例 %3%）")
                         .arg(p.deed_tax ? YuanText(*p.deed_tax)
                                         : words(afford::kDeedTaxUnknownWords),
                              YuanText(p.down_payment), words(plan::FenText(p.floor / 100)))
                  << QStringLiteral("贷款：公积金 %1，商业 %2")
                         .arg(YuanText(p.provident), YuanText(p.commercial))
                  << QStringLiteral("检查：现金%1，月供收入比%2，总负债收入比%3")
                         .arg(p.cash_ok ? QStringLiteral("足够") : QStringLiteral("不足"),
                              words(afford::Passed(p.bank.dti_ok)),
                              words(afford::Passed(p.bank.debt_ok)));
    QStringList binds;
    for (const afford::Bind b : a.binds) binds << words(afford::BindText(b));
    // The next-step line appears only when something binds the price.
    if (!binds.isEmpty())
      w.price_lines << words(afford::kNextStepWords) + binds.join(QStringLiteral("、"));
  }
  return w;
}

// Each line is escaped before joining, so the br breaks are the only markup.
QString Escaped(const QStringList& lines) {
  QStringList escaped;
  for (const QString& line : lines) escaped << line.toHtmlEscaped();
  return escaped.join(QStringLiteral("<br>"));
}

// The binding limit's row stands out: bold on a pale yellow, with the mark beside its figure.
QString HtmlOf(const AnswerWords& w) {
  // Every text from the answer is HTML-escaped, links included, so names from the tables are shown
  // as text.
  QString h =
      QStringLiteral("<p style=\"font-size:large\"><b>%1</b></p>").arg(w.quota.toHtmlEscaped());
  if (!w.binding.isEmpty())
    h += QStringLiteral("<p><span style=\"background-color:#fff0a0\"><b>%1</b></span></p>")
             .arg(w.binding.toHtmlEscaped());
  h += QStringLiteral("<p>%1</p><p>%2</p>").arg(w.rule.toHtmlEscaped(), Escaped(w.terms));
  h += QStringLiteral(
      "<table width=\"100%\" cellspacing=0 cellpadding=4 border=1>"
      "<tr><th align=left>限额</th><th align=right>金额</th><th></th>"
      "<th align=left>依据与来源</th></tr>");
  for (const LimitWords& l : w.limits) {
    QStringList notes{l.basis.toHtmlEscaped()};
    if (!l.missing.isEmpty()) notes << l.missing.toHtmlEscaped();
    for (const SourceWords& s : l.sources)
      notes << QStringLiteral("来源：") +
                   (s.url.isEmpty() ? s.title.toHtmlEscaped()
                                    : QStringLiteral("<a href=\"%1\" title=\"%1\">%2</a>")
                                          .arg(s.url.toHtmlEscaped(), s.title.toHtmlEscaped())) +
                   QStringLiteral("（%1）").arg(s.date);
    // A template applied with arg to name, value and mark, bold only for a binding limit.
    const QString bold = l.binding ? QStringLiteral("<b>%1</b>") : QStringLiteral("%1");
    h += QStringLiteral("<tr%1><td>%2</td><td align=right>%3</td><td>%4</td><td>%5</td></tr>")
             .arg(l.binding ? QStringLiteral(" bgcolor=\"#fff0a0\"") : QString(),
                  bold.arg(l.name.toHtmlEscaped()), bold.arg(l.value.toHtmlEscaped()),
                  l.binding ? bold.arg(QString::fromUtf8(afford::kBindingWords).toHtmlEscaped())
                            : QString(),
                  notes.join(QStringLiteral("<br>")));
  }
  h += QStringLiteral("</table><p>%1</p>").arg(Escaped(w.bank));
  if (!w.price.isEmpty())
    h += QStringLiteral("<p><b>%1</b><br>%2</p>")
             .arg(w.price.toHtmlEscaped(), Escaped(w.price_lines));
  return h;
}

// Detail lines are indented four spaces under their limit; the text ends with a newline.
QString TextOf(const AnswerWords& w) {
  QStringList lines{QStringLiteral("能贷多少"), w.quota};
  if (!w.binding.isEmpty()) lines << w.binding;
  lines << w.rule << w.terms;
  for (const LimitWords& l : w.limits) {
    lines << QStringLiteral("%1：%2%3")
                 .arg(l.name, l.value,
                      l.binding ? QStringLiteral("  ") + QString::fromUtf8(afford::kBindingWords)
                                : QString());
    if (!l.basis.isEmpty()) lines << QStringLiteral("    ") + l.basis;
    if (!l.missing.isEmpty()) lines << QStringLiteral("    ") + l.missing;
    for (const SourceWords& s : l.sources)
      lines << QStringLiteral("    来源：%1%2（%3）")
                   .arg(s.title, s.url.isEmpty() ? QString() : QStringLiteral(" ") + s.url, s.date);
  }
  lines << w.bank;
  if (!w.price.isEmpty()) lines << w.price << w.price_lines;
  return lines.join(u'\n') + u'\n';
}

}  // namespace

QString AffordDialog::AnswerHtml() const {
  // Needs household_, answer_ and answer_table_, which Compute sets just before calling it.
  const afford::Rules rules(*answer_table_, answer_->rule, *household_);
  return HtmlOf(WordsOf(*household_, *answer_, rules, today_));
}

QString AffordDialog::AnswerText() const {
  // Empty when no computed answer is held.
  if (!household_ || !answer_ || !answer_table_) return {};
  const afford::Rules rules(*answer_table_, answer_->rule, *household_);
  return TextOf(WordsOf(*household_, *answer_, rules, today_));
}

}  // namespace gjj
