// 能贷多少 on its own: the household its fields make, the words of every rule, a stale answer,
// a quota table read again, names from a user's table, the bonuses' captions, the layout at the
// smallest size, household files (read back by the built gjj-cli) and what is kept between
// openings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <nlohmann/json.hpp>

#include "AffordDialog.h"
#include "AffordWindowWording.h"
#include "PlannerStyle.h"
#include "gjj/afford/AffordFileWording.h"
#include "gjj/plan/PlanText.h"
#include "gjj/planfile/PlanFile.h"
#include "ui_test_support.h"

namespace gjj::ui_test {
namespace {

const std::string kQuota = R"({"format": "gjj-quota", "version": 1,
  "national": {"unit": "1000", "dti": "0.50", "debt_ratio": "0.55", "max_months": 360,
    "maturity_after_retirement_years": 5,
    "dp_commercial": {"first": "0.15", "second": "0.25"},
    "dp_provident": {"first": "0.20", "second": "0.30"},
    "deed_tax": [{"home": "first", "max_area": null, "rate": "0.01"},
                 {"home": "second", "max_area": null, "rate": "0.02"}],
    "sources": []},
  "cities": [{"name": "甲", "rules": [{"effective": "2024-01-01",
      "cap": {"single": {"first": "600000", "second": "500000"}, "family": {"first": "1100000", "second": "900000"}},
      "bonuses": [{"tag": "multi_child", "percent": "0.50"}], "stacking": "additive", "ceiling": "1.10",
      "multiple": "16", "coefficients": [[0, "1"]],
      "capacity": {"basis": "base", "ratio": "0.40", "form": "annuity"},
      "sources": []}]}]})";

const char* kRates = R"({"format": "gjj-rates", "version": 1, "series": {
  "lpr_1y": [["2024-05-20", "3.45"]], "lpr_5y": [["2024-05-20", "3.95"]],
  "provident_first_le5": [["2024-05-18", "2.35"]], "provident_first_gt5": [["2024-05-18", "2.85"]],
  "provident_second_le5": [["2024-05-18", "2.775"]], "provident_second_gt5": [["2024-05-18", "3.325"]]},
  "sources": []})";

// Two borrowers with every optional member given, as the fields below type them.
const char* kHousehold =
    R"({"format": "gjj-household", "version": 1, "city": "甲", "home": "second",
  "borrowers": [{"birth": "1990-05", "category": "male", "income": "30000", "base": "20000",
                 "balance": "100000.50", "contribution_months": 60},
                {"birth": "1992-11", "category": "female_worker", "income": "12000", "base": "9000",
                 "balance": "30000", "contribution_months": 14}],
  "debts": "1500", "cash": "900000", "price": "2600000", "area": "89.5",
  "bonuses": ["multi_child"],
  "loan": {"start": "2024-06-20", "months": 300, "method": "principal", "provident": "second",
           "commercial": {"lpr": "1y", "spread_bp": -45.5, "reprice": "anniversary"}},
  "set": {"capacity.ratio": "0.45", "multiple": "12"}})";

template <typename T>
T* Find(QWidget* in, const char* name) {
  T* found = in->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

class AffordDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // What the window keeps between openings goes to a folder of the test's own.
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.filePath("settings"));
    quota_ = dir_.filePath(QStringLiteral("quota.json")).toStdString();
    WriteQuota(kQuota);
    rates_ = std::get<plan::RateTable>(plan::ReadRateFile(kRates));
    dialog_ = NewDialog();
  }
  void TearDown() override { QSettings::setDefaultFormat(QSettings::NativeFormat); }
  std::unique_ptr<AffordDialog> NewDialog() {
    auto dialog = std::make_unique<AffordDialog>(
        [this] {
          return AffordRates{&rates_, QString()};
        },
        std::vector<DataLayer>{{quota_, false, LayerKind::kGiven}}, QDate(2024, 6, 1));
    dialog->SetPathAsker([this](bool saving, const QString& suggested) {
      asked_.push_back({saving, suggested});
      return answer_path_;
    });
    return dialog;
  }
  void WriteQuota(const std::string& text) { WriteText(QString::fromStdString(quota_), text); }
  static void WriteText(const QString& path, const std::string& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(text.size()));
  }
  static std::string ReadText(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll().toStdString();
  }
  // Every field of kHousehold, as a user types it.
  void TypeAll() {
    TypeOne();
    Find<QComboBox>(dialog_.get(), "Home")->setCurrentIndex(1);
    Find<QCheckBox>(dialog_.get(), "TwoBorrowers")->setChecked(true);
    Type("Balance1", "100000.50");
    Type("Birth2", "1992-11");
    Find<QComboBox>(dialog_.get(), "Category2")->setCurrentIndex(2);
    Type("Income2", "12000");
    Type("Base2", "9000");
    Type("Balance2", "30000");
    Type("ContributionMonths2", "14");
    Type("Debts", "1500");
    Type("Cash", "900000");
    Type("Price", "2600000");
    Type("Area", "89.5");
    Find<QCheckBox>(dialog_.get(), "Bonus_multi_child")->setChecked(true);
    Type("LoanMonths", "300");
    Find<QComboBox>(dialog_.get(), "Method")->setCurrentIndex(1);
    Find<QComboBox>(dialog_.get(), "ProvidentRate")->setCurrentIndex(1);
    Find<QComboBox>(dialog_.get(), "Lpr")->setCurrentIndex(1);
    Type("SpreadBp", "-45.5");
    Find<QComboBox>(dialog_.get(), "Reprice")->setCurrentIndex(1);
    Type("Set", "capacity.ratio=0.45, multiple=12");
  }
  // The household the fields make now (computed), or nullopt.
  std::optional<afford::Household> Computed() {
    if (!Compute()) return std::nullopt;
    return dialog_->household();
  }
  // A field's text: a line, or the lines of 规则值.
  void Type(const char* field, const char* text) { Type(field, QString::fromUtf8(text)); }
  void Type(const char* field, const QString& text) {
    if (auto* lines = dialog_->findChild<QPlainTextEdit*>(QString::fromLatin1(field)))
      lines->setPlainText(text);
    else
      Find<QLineEdit>(dialog_.get(), field)->setText(text);
  }
  QString Typed(const char* field) {
    if (auto* lines = dialog_->findChild<QPlainTextEdit*>(QString::fromLatin1(field)))
      return lines->toPlainText();
    return Find<QLineEdit>(dialog_.get(), field)->text();
  }
  // The one borrower of the simplest household that gets an answer.
  void TypeOne() {
    Find<QComboBox>(dialog_.get(), "City")->setCurrentIndex(1);
    for (const auto& [field, text] : {std::pair{"Birth1", "1990-05"},
                                      {"Income1", "30000"},
                                      {"Base1", "20000"},
                                      {"Balance1", "100000"},
                                      {"ContributionMonths1", "60"},
                                      {"Cash", "500000"},
                                      {"Start", "2024-06-20"}})
      Type(field, text);
  }
  bool Compute() { return dialog_->Compute(); }
  // gjj-cli afford's answer on the household file at `path`, with this test's tables.
  nlohmann::json CliAnswer(const QString& path) {
    const QString rates = dir_.filePath(QStringLiteral("rates.json"));
    WriteText(rates, kRates);
    QProcess cli;
    cli.start(
        QStringLiteral(GJJ_TEST_CLI_PATH),
        {QStringLiteral("afford"), path, QStringLiteral("--quota"), QString::fromStdString(quota_),
         QStringLiteral("--rates"), rates, QStringLiteral("--format"), QStringLiteral("json")});
    EXPECT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    return nlohmann::json::parse(cli.readAllStandardOutput().toStdString(), nullptr, false);
  }
  // The household the file at `path` holds, by the core's reader.
  static std::optional<afford::Household> FileHousehold(const QString& path) {
    auto read = afford::ReadHouseholdFile(ReadText(path));
    if (auto* h = std::get_if<afford::Household>(&read)) return *h;
    ADD_FAILURE() << path.toStdString() << ": "
                  << afford::FileWording(std::get<afford::AffordError>(read));
    return std::nullopt;
  }
  QString Message(const char* field) {
    auto* label = Find<QLabel>(dialog_.get(), field);
    return label->isHidden() ? QString() : label->text();
  }

  QTemporaryDir dir_;
  std::string quota_;
  plan::RateTable rates_;
  std::unique_ptr<AffordDialog> dialog_;
  QString answer_path_;                          // what the file dialogs answer
  std::vector<std::pair<bool, QString>> asked_;  // saving?, the path suggested
};

// The household the fields make is the file's with the same values: written by the household
// writer and read back, it is the same again.
TEST_F(AffordDialogTest, TheFieldsMakeTheHouseholdTheFileGives) {
  TypeAll();
  ASSERT_TRUE(Compute()) << Message("AffordMessage").toStdString();
  ASSERT_TRUE(dialog_->household());
  const afford::Household& typed = *dialog_->household();
  const auto file = afford::ReadHouseholdFile(kHousehold);
  ASSERT_TRUE(std::holds_alternative<afford::Household>(file));
  EXPECT_EQ(typed, std::get<afford::Household>(file));
  const auto again = afford::ReadHouseholdFile(afford::WriteHouseholdFile(typed));
  ASSERT_TRUE(std::holds_alternative<afford::Household>(again));
  EXPECT_EQ(std::get<afford::Household>(again), typed);
}

// A bad field is said under it in the window's words, with the day that does not exist named.
TEST_F(AffordDialogTest, ABadFieldIsSaidUnderItInTheWindowsWords) {
  struct Case {
    const char* field;
    const char* text;
    const char* words;
  };
  const Case cases[] = {
      {"Start", "2025-02-29", "2025-02-29 不存在：2025 年 2 月只有 28 天"},
      {"Birth1", "1990-13", "1990-13 不存在：一年只有 12 个月"},
      {"Income1", "三万", "请填写金额（元），最多两位小数，如 86000.50"},
      {"LoanMonths", "400", "期限 400 个月超过上限 360 个月"},
      {"Set", "multiple=16 multiple=12", "规则值 “multiple” 填了两次"},
      {"Set", "dti=abc", "规则值 dti 须为 0 至 1 的比例文本，如 \"0.40\"（最多六位小数）"},
      // An entry's problem names it, a list's item or an unclosed bracket too.
      {"Set", "multiple=12 coefficients=[[0, \"1.5\"]]",
       "规则值 coefficients：须为 [起始缴存月数 0..1200, 0 至 1 的系数文本]，如 [12, \"0.8\"]"},
      {"Set", "coefficients=[[0, \"1\"] multiple=12", "规则值 coefficients：须为数组 […]"},
      {"Set", "bonuses.green={\"single\": \"1\"}",
       "规则值 bonuses.green 须为比例文本（按比例叠加，如 \"0.20\"）、金额文本（按金额叠加，如 "
       "\"100000\"），或 {\"single\": 金额, \"family\": 金额}"},
      {"Set", "\"bonuses.roof, green\"=abc",
       "规则值 bonuses.roof, green 须为比例文本（按比例叠加，如 "
       "\"0.20\"）、金额文本（按金额叠加，如 \"100000\"），或 {\"single\": 金额, \"family\": "
       "金额}"},
      {"Set", "capacity.ratio",
       "规则值 capacity.ratio 须为 0 至 1 的比例文本，如 \"0.40\"（最多六位小数）"},
  };
  TypeOne();
  for (const Case& c : cases) {
    const QString before = Typed(c.field);
    Type(c.field, c.text);
    EXPECT_FALSE(Compute()) << c.field;
    EXPECT_EQ(Message((std::string(c.field) + "Message").c_str()), QString::fromUtf8(c.words));
    Type(c.field, before);
  }
  EXPECT_TRUE(Compute());
}

// After an edit the last answer stays, greyed with a note, as the planner's stale results.
TEST_F(AffordDialogTest, AnEditGreysTheLastAnswerUntilTheNextComputation) {
  TypeOne();
  ASSERT_TRUE(Compute());
  auto* result = Find<QTextBrowser>(dialog_.get(), "AffordResult");
  const QString answer = result->toPlainText();
  SendKey(Find<QLineEdit>(dialog_.get(), "Income1"), Qt::Key_Backspace);
  EXPECT_FALSE(result->isEnabled());
  EXPECT_EQ(result->toPlainText(), answer);
  EXPECT_FALSE(Message("AffordStaleNote").isEmpty());
  EXPECT_FALSE(Find<QPushButton>(dialog_.get(), "MakePlan")->isEnabled());
  ASSERT_TRUE(Compute());
  EXPECT_TRUE(result->isEnabled());
  EXPECT_TRUE(Message("AffordStaleNote").isEmpty());
  EXPECT_NE(result->toPlainText(), answer);
}

// The layers are read again at 计算 and on opening: a broken table's message goes once it is
// fixed, and a city a user's file adds is offered.
TEST_F(AffordDialogTest, TheQuotaTableIsReadAgainAtEachComputation) {
  TypeOne();
  WriteQuota("garbage{");
  EXPECT_FALSE(Compute());
  EXPECT_TRUE(Message("AffordMessage").contains(QString::fromStdString(quota_)));
  std::string more = kQuota;
  more.insert(more.rfind("]}"),
              R"(, {"name": "乙", "rules": [{"effective": "2024-01-01", "sources": []}]})");
  WriteQuota(more);
  EXPECT_TRUE(Compute()) << Message("AffordMessage").toStdString();
  EXPECT_TRUE(Message("AffordMessage").isEmpty());
  auto* city = Find<QComboBox>(dialog_.get(), "City");
  EXPECT_EQ(city->currentText(), QStringLiteral("甲"));  // the choice is kept
  EXPECT_EQ(city->findText(QStringLiteral("乙")), 2);
  WriteQuota("garbage{");
  dialog_->ReadQuotaTable();
  EXPECT_FALSE(Message("AffordMessage").isEmpty());
}

// A city named by a user's file as 200 characters with a direction override and a bell: one
// line of printable text, elided, and the window keeps its width.
TEST_F(AffordDialogTest, CityNamesFromAUsersTableAreOneShortLine) {
  const QString wide = QString(200, u'X') + QChar(0x202E) + QChar(0x07);
  std::string quota = kQuota;
  quota.replace(quota.find("\"甲\""), 5, "\"" + wide.toStdString() + "\"");
  // The JSON reader takes the bell only escaped.
  quota.replace(quota.find('\x07'), 1, "\\u0007");
  WriteQuota(quota);
  dialog_->ReadQuotaTable();
  ASSERT_TRUE(Message("AffordMessage").isEmpty()) << Message("AffordMessage").toStdString();
  auto* city = Find<QComboBox>(dialog_.get(), "City");
  ASSERT_EQ(city->count(), 2);
  const QString shown = city->itemText(1);
  EXPECT_LE(shown.size(), 24);
  EXPECT_FALSE(shown.contains(QChar(0x202E)));
  EXPECT_FALSE(shown.contains(QChar(0x07)));
  EXPECT_LT(dialog_->sizeHint().width(), 1200);
  // The chosen city is still the file's own name.
  city->setCurrentIndex(1);
  TypeOne();
  city->setCurrentIndex(1);
  ASSERT_TRUE(Compute()) << Message("CityMessage").toStdString();
  EXPECT_EQ(dialog_->household()->city, wide.toStdString());
}

// Each box shows the bonus by the table's caption with what it adds; the tag, which files and
// 规则值 use, is its tooltip. A file's claim the rule does not offer stays ticked for 计算 to
// refuse, rather than being dropped.
TEST_F(AffordDialogTest, BonusBoxesShowTheirCaptionsAndAClaimTheRuleLacksStays) {
  const auto table = std::get<afford::QuotaTable>(afford::ReadQuotaFile(kQuota));
  const afford::Bonus& bonus = table.cities[0].rules[0].bonuses[0];
  TypeOne();
  auto* box = Find<QCheckBox>(dialog_.get(), "Bonus_multi_child");
  EXPECT_EQ(box->text(), BonusCaption(table, bonus));
  EXPECT_EQ(box->text(),
            QString::fromStdString(table.CaptionOf("multi_child")) + QStringLiteral("（+50.00%）"));
  EXPECT_TRUE(box->toolTip().contains(QStringLiteral("multi_child")));

  std::string claims = kHousehold;
  claims.replace(claims.find(R"(["multi_child"])"), 15, R"(["multi_child", "green"])");
  const QString path = dir_.filePath(QStringLiteral("claims.json"));
  WriteText(path, claims);
  ASSERT_TRUE(dialog_->OpenHouseholdFile(path)) << Message("AffordMessage").toStdString();
  auto* green = Find<QCheckBox>(dialog_.get(), "Bonus_green");
  EXPECT_TRUE(green->isChecked());
  EXPECT_TRUE(green->text().endsWith(QStringLiteral("（此规则没有）")));
  EXPECT_FALSE(Compute());
  EXPECT_EQ(Message("BonusesMessage"), QStringLiteral("放款日适用的城市规则没有加成 “green”"));
}

// A bonus that has ended on the start, or is for the other home, is shown greyed with why.
TEST_F(AffordDialogTest, ABonusThatDoesNotApplyIsGreyedWithWhy) {
  std::string table = kQuota;
  table.replace(table.find(R"("version": 1)"), 12, R"("version": 2)");
  const std::string one = R"([{"tag": "multi_child", "percent": "0.50"}])";
  table.replace(table.find(one), one.size(),
                R"([{"tag": "multi_child", "percent": "0.50", "last_day": "2024-06-30"},
                    {"tag": "green", "percent": "0.10", "home": "second"}])");
  WriteQuota(table);
  dialog_ = NewDialog();
  TypeOne();  // starts 2024-06-20
  auto* home = Find<QComboBox>(dialog_.get(), "Home");
  const auto box = [&](const char* name) { return Find<QCheckBox>(dialog_.get(), name); };
  home->setCurrentIndex(1);
  EXPECT_TRUE(box("Bonus_multi_child")->isEnabled());
  EXPECT_TRUE(box("Bonus_green")->isEnabled());
  home->setCurrentIndex(0);
  EXPECT_TRUE(box("Bonus_multi_child")->isEnabled());
  EXPECT_FALSE(box("Bonus_green")->isEnabled());
  EXPECT_TRUE(box("Bonus_green")->text().endsWith(QStringLiteral("（仅二套）")));
  Type("Start", "2024-07-01");
  home->setCurrentIndex(1);
  EXPECT_FALSE(box("Bonus_multi_child")->isEnabled());
  EXPECT_TRUE(
      box("Bonus_multi_child")->text().endsWith(QStringLiteral("（已于 2024-06-30 结束）")));
  EXPECT_TRUE(box("Bonus_green")->isEnabled());
}

TEST(AffordWindowWording, ABonusReadsAsItsCaptionAndWhatItAdds) {
  afford::QuotaTable table;
  table.captions = {{"multi_child", "多子女家庭"}, {"green", "绿色建筑"}};
  const auto bonus = [](const char* tag, std::optional<afford::Ratio> percent,
                        std::optional<plan::Fen> one, std::optional<plan::Fen> two) {
    return afford::Bonus{.tag = tag,
                         .by_amount = !percent,
                         .percent = percent,
                         .amount_single = one,
                         .amount_family = two};
  };
  const std::pair<afford::Bonus, const char*> cases[] = {
      {bonus("multi_child", 400'000, {}, {}), "多子女家庭（+40.00%）"},
      {bonus("green", {}, 10'000'000, 10'000'000), "绿色建筑（+100,000.00 元）"},
      {bonus("green", {}, 5'000'000, 10'000'000),
       "绿色建筑（一人 +50,000.00 元，两人 +100,000.00 元）"},
      {bonus("green", {}, {}, 10'000'000), "绿色建筑（一人 未知，两人 +100,000.00 元）"},
      {bonus("green", {}, {}, {}), "绿色建筑（数额未知）"},
      // A tag the table gives no caption reads as itself.
      {bonus("first_home", 250'000, {}, {}), "first_home（+25.00%）"},
  };
  for (const auto& [b, words] : cases)
    EXPECT_EQ(BonusCaption(table, b), QString::fromUtf8(words)) << words;
}

// What of `widget` is on screen, in `window`'s coordinates: its rectangle clipped by each widget
// it lies in (a scrolled-away field is not on screen).
QRect OnScreen(const QWidget* widget, const QWidget* window) {
  QRect rect(widget->mapTo(window, QPoint(0, 0)), widget->size());
  for (const QWidget* up = widget->parentWidget(); up != nullptr && up != window;
       up = up->parentWidget())
    rect &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
  return rect;
}

bool IsControl(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractButton*>(w) ||
         qobject_cast<const QLabel*>(w) || qobject_cast<const QTextBrowser*>(w);
}

// At the smallest size the window takes, and at a roomy one, with a long message under every
// field and above the answer: no control a user sees covers another, and each message has the
// height its wrapped lines need.
TEST_F(AffordDialogTest, NoControlCoversAnotherAtTheSmallestSizeWithEveryMessageShown) {
  TypeOne();
  Find<QCheckBox>(dialog_.get(), "TwoBorrowers")->setChecked(true);
  dialog_->show();
  const QString long_message =
      QStringLiteral("请按“年-月”填写出生年月，如 1990-05（1900 至 2100 年）；") +
      AffordWindowWording({.rule = afford::Rule::kSetUnknown, .text = std::string(30, 'x')});
  int messages = 0;
  for (QLabel* label : dialog_->findChildren<QLabel*>())
    if (label->objectName().endsWith(QStringLiteral("Message")) ||
        label->objectName() == QStringLiteral("AffordStaleNote")) {
      ShowPlannerMessage(*label, nullptr, long_message);
      ++messages;
    }
  ASSERT_GT(messages, 20);
  for (const QSize size : {QSize(1, 1), QSize(1100, 700)}) {
    dialog_->resize(size);
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    SCOPED_TRACE(testing::Message() << dialog_->width() << "×" << dialog_->height());
    EXPECT_GT(dialog_->width(), 300);
    EXPECT_GT(dialog_->height(), 200);
    std::vector<std::pair<const QWidget*, QRect>> shown;
    for (QWidget* w : dialog_->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(dialog_.get()) || !IsControl(w)) continue;
      bool inner = false;
      for (QWidget* up = w->parentWidget(); up != nullptr && up != dialog_.get();
           up = up->parentWidget())
        inner = inner || IsControl(up);
      if (inner) continue;  // a list box's own parts
      if (auto* label = qobject_cast<QLabel*>(w); label != nullptr && label->wordWrap()) {
        EXPECT_GE(label->height(), label->heightForWidth(label->width()))
            << label->objectName().toStdString();
      }
      if (const QRect rect = OnScreen(w, dialog_.get()); !rect.isEmpty())
        shown.push_back({w, rect});
    }
    ASSERT_GT(shown.size(), size.width() > 1 ? 40u : 10u);
    for (std::size_t i = 0; i < shown.size(); ++i)
      for (std::size_t j = i + 1; j < shown.size(); ++j)
        EXPECT_FALSE(shown[i].second.intersects(shown[j].second))
            << shown[i].first->objectName().toStdString() << " ("
            << shown[i].first->metaObject()->className() << ") covers "
            << shown[j].first->objectName().toStdString() << " ("
            << shown[j].first->metaObject()->className() << ")";
  }
}

// The answer copied is the answer in words, money as the planner shows it; an answer greyed by
// an edit is not offered.
TEST_F(AffordDialogTest, TheAnswerIsCopiedAsWordsWithGroupedMoney) {
  TypeOne();
  auto* copy = Find<QPushButton>(dialog_.get(), "CopyAnswer");
  EXPECT_FALSE(copy->isEnabled());
  ASSERT_TRUE(Compute());
  ASSERT_TRUE(copy->isEnabled());
  QGuiApplication::clipboard()->clear();
  copy->click();
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_EQ(copied, dialog_->AnswerText());
  // 甲's single first-home cap binds; the balance limit is 100,000 × 16, worded with its
  // working; the term limit with the age it runs to.
  for (const char* line :
       {"公积金可贷额度：600,000.00 元", "受限于：城市上限", "城市上限：600,000.00 元  ← 最低",
        "账户余额倍数：1,600,000.00 元", "100,000.00 × 16 × 1.00", "到期年龄 68 年 0 个月"})
    EXPECT_TRUE(copied.contains(QString::fromUtf8(line))) << line << "\n" << copied.toStdString();
  const QString shown = Find<QTextBrowser>(dialog_.get(), "AffordResult")->toPlainText();
  EXPECT_TRUE(shown.contains(QStringLiteral("600,000.00 元"))) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral("600000.00"))) << shown.toStdString();
  EXPECT_FALSE(shown.contains(QStringLiteral("100000.00"))) << shown.toStdString();
  Type("Income1", "31000");
  SendKey(Find<QLineEdit>(dialog_.get(), "Income1"), Qt::Key_Backspace);
  EXPECT_FALSE(copy->isEnabled());
}

// 保存… writes the household file gjj-cli afford reads, to the same figures; 打开… in a new window
// shows the same household again.
TEST_F(AffordDialogTest, AHouseholdSavedIsTheOneGjjCliAffordReads) {
  TypeAll();
  ASSERT_TRUE(Compute()) << Message("AffordMessage").toStdString();
  const afford::Household typed = *dialog_->household();
  answer_path_ = dir_.filePath(QStringLiteral("家庭.json"));
  Find<QPushButton>(dialog_.get(), "SaveHousehold")->click();
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_TRUE(asked_[0].first);
  EXPECT_TRUE(asked_[0].second.endsWith(QStringLiteral("家庭资料.json")));
  EXPECT_TRUE(Message("AffordMessage").isEmpty()) << Message("AffordMessage").toStdString();
  const auto read = afford::ReadHouseholdFile(ReadText(answer_path_));
  ASSERT_TRUE(std::holds_alternative<afford::Household>(read));
  EXPECT_EQ(std::get<afford::Household>(read), typed);

  const auto json = CliAnswer(answer_path_);
  ASSERT_TRUE(json.is_object());
  const auto quota = json["quota"]["amount"].get<std::string>();
  const auto price = json["price"]["price"].get<std::string>();
  const QString answer = dialog_->AnswerText();
  for (const std::string& figure : {quota, price}) {
    const auto fen = plan::ParseScaled(figure, 2);
    ASSERT_TRUE(fen) << figure;
    EXPECT_TRUE(answer.contains(YuanText(*fen))) << figure << "\n" << answer.toStdString();
  }

  auto again = NewDialog();
  dialog_.swap(again);
  ASSERT_TRUE(dialog_->OpenHouseholdFile(answer_path_)) << Message("AffordMessage").toStdString();
  EXPECT_TRUE(dialog_->windowTitle().contains(QStringLiteral("家庭.json")));
  EXPECT_EQ(Computed(), typed);
}

// kQuota with a city whose bonuses are amounts, one of them unknown, and whose coefficients are
// unknown: its answers ask for `coefficients` and `bonuses.green` in 规则值.
std::string QuotaWithAmountCity() {
  std::string quota = kQuota;
  quota.insert(quota.rfind("]}"), R"(, {"name": "丁", "rules": [{"effective": "2024-01-01",
      "cap": {"single": {"first": "500000", "second": "400000"}, "family": {"first": "800000", "second": "700000"}},
      "bonuses": [{"tag": "green", "amount": null}, {"tag": "roof, green", "amount": "50000"}],
      "stacking": "amount", "ceiling": null, "multiple": "10", "coefficients": null,
      "capacity": {"basis": "base", "ratio": "0.40", "form": "annuity"}, "sources": []}]})");
  return quota;
}

// A household file with a fixed commercial rate, or with coefficients and an amount per kind
// (under a tag with a comma and a space in it) in `set`, opened and saved again reads back the
// same, and 计算 gives gjj-cli afford's figures on the file: the fixed rate and every `set`
// entry reach the answer, which is complete.
TEST_F(AffordDialogTest, EveryValueOfAHouseholdFileKeepsThroughTheWindow) {
  WriteQuota(QuotaWithAmountCity());
  const std::string one =
      R"("borrowers": [{"birth": "1990-05", "category": "male", "income": "30000", "base": "20000",
                        "balance": "100000", "contribution_months": 60}], )";
  const std::string two =
      R"("borrowers": [{"birth": "1990-05", "category": "male", "income": "30000", "base": "20000",
                        "balance": "100000", "contribution_months": 60},
                       {"birth": "1992-11", "category": "female_cadre", "income": "12000",
                        "base": "9000", "balance": "30000", "contribution_months": 14}], )";
  const std::string head = R"({"format": "gjj-household", "version": 1, )";
  struct Case {
    const char* name;
    std::string text;
    std::optional<std::int64_t> fixed_e4;  // the fixed commercial rate, when there is one
  };
  const Case cases[] = {
      {"fixed",
       head + R"("city": "甲", "home": "first", )" + one +
           R"("debts": "0", "cash": "900000", "price": "2600000", "area": "89.5",
          "loan": {"start": "2024-06-20", "method": "installment", "provident": "first",
                   "commercial": {"fixed": "4.2"}}})",
       42'000},
      {"set per kind",
       head + R"("city": "丁", "home": "first", )" + two +
           R"("debts": "1500", "cash": "900000", "bonuses": ["green"],
          "loan": {"start": "2024-06-20", "method": "installment", "provident": "first",
                   "commercial": {"lpr": "5y", "spread_bp": -30, "reprice": "january"}},
          "set": {"coefficients": [[0, "0.5"], [12, "1"]], "dti": 0.45,
                  "bonuses.green": {"single": "100000", "family": "200000"}}})",
       std::nullopt},
      {"fixed and set",
       head + R"("city": "丁", "home": "first", )" + one +
           R"("debts": "0", "cash": "600000", "price": "1500000", "area": "60",
          "bonuses": ["roof, green", "green"],
          "loan": {"start": "2024-06-20", "months": 240, "method": "principal", "provident": "first",
                   "commercial": {"fixed": "3.1234"}},
          "set": {"bonuses.green": "80000", "coefficients": [[0,"1"]],
                  "bonuses.roof, green": {"family": "70000", "single": "60000"}}})",
       31'234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString in = dir_.filePath(QStringLiteral("in.json"));
    const QString out = dir_.filePath(QStringLiteral("out.json"));
    WriteText(in, c.text);
    const auto file = FileHousehold(in);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->commercial_fixed.has_value(), c.fixed_e4.has_value());
    ASSERT_TRUE(dialog_->OpenHouseholdFile(in)) << Message("AffordMessage").toStdString();
    ASSERT_TRUE(dialog_->SaveHouseholdTo(out)) << Message("AffordMessage").toStdString();
    EXPECT_EQ(FileHousehold(out), file) << ReadText(out);
    ASSERT_TRUE(Compute()) << Message("AffordMessage").toStdString()
                           << Message("SetMessage").toStdString();
    EXPECT_EQ(dialog_->household(), file);

    const auto json = CliAnswer(in);
    ASSERT_TRUE(json.is_object());
    EXPECT_FALSE(json["quota"]["incomplete"].get<bool>());
    const std::string rate = json["commercial_rate"].get<std::string>();
    if (c.fixed_e4) {
      EXPECT_EQ(rate, plan::RateText(plan::Rate{*c.fixed_e4}));
    }
    const QString answer = dialog_->AnswerText();
    EXPECT_TRUE(
        answer.contains(QStringLiteral("商业贷款利率 %1%").arg(QString::fromStdString(rate))))
        << rate << "\n"
        << answer.toStdString();
    std::vector<std::string> figures{json["quota"]["amount"].get<std::string>()};
    if (!json["price"].is_null())
      figures.push_back(json["price"]["price"].get<std::string>());
    else
      figures.push_back(json["largest_commercial"].get<std::string>());
    for (const std::string& figure : figures) {
      const auto fen = plan::ParseScaled(figure, 2);
      ASSERT_TRUE(fen) << figure;
      EXPECT_TRUE(answer.contains(YuanText(*fen))) << figure << "\n" << answer.toStdString();
    }
  }
}

// 规则值 is typed as before (spaces, commas, semicolons, "path = value") and takes a list, an
// amount per kind, a value quoted as a file quotes it and a path that needs quoting.
TEST_F(AffordDialogTest, RuleValuesAreTypedAsPathEqualsValue) {
  struct Case {
    const char* typed;
    std::map<std::string, std::string> set;
  };
  const Case cases[] = {
      {"dti=0.45 unit=10000", {{"dti", "0.45"}, {"unit", "10000"}}},
      {" capacity.ratio = 0.45，multiple=12；", {{"capacity.ratio", "0.45"}, {"multiple", "12"}}},
      {R"(coefficients=[[0,"0.5"], [12, "1"]]; multiple="16")",
       {{"coefficients", R"([[0, "0.5"], [12, "1"]])"}, {"multiple", "16"}}},
      {R"(bonuses.green={"family": "200000", "single": "100000"},dti=0.5)",
       {{"bonuses.green", R"({"single": "100000.00", "family": "200000.00"})"}, {"dti", "0.5"}}},
      {"multiple=16\ncoefficients = [[0, \"0.5\"],\n  [12, \"1\"]]\n",
       {{"multiple", "16"}, {"coefficients", R"([[0, "0.5"], [12, "1"]])"}}},
      {R"("bonuses.roof, green"=0.2 "bonuses.a=\"b\""=100)",
       {{"bonuses.roof, green", "0.2"}, {"bonuses.a=\"b\"", "100"}}},
  };
  TypeOne();
  const QString path = dir_.filePath(QStringLiteral("set.json"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Type("Set", c.typed);
    ASSERT_TRUE(dialog_->SaveHouseholdTo(path)) << Message("SetMessage").toStdString();
    const auto saved = FileHousehold(path);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->set, c.set);
    // Shown again from the file, the field gives the same entries.
    ASSERT_TRUE(dialog_->OpenHouseholdFile(path));
    ASSERT_TRUE(dialog_->SaveHouseholdTo(path)) << Message("SetMessage").toStdString();
    EXPECT_EQ(FileHousehold(path), saved) << Typed("Set").toStdString();
  }
}

// A bad fixed rate is said at its field in the household file's words, typed or in a file, and
// loses nothing: 保存… writes nothing, 打开… leaves the fields, and the LPR fields are kept for
// a switch back.
TEST_F(AffordDialogTest, ABadFixedRateIsSaidAtItsFieldAndLosesNothing) {
  TypeAll();
  const auto lpr = Computed();
  ASSERT_TRUE(lpr);
  const QString percent_words =
      AffordWindowWording({.rule = afford::Rule::kValue, .kind = afford::ValueKind::kPercent});
  auto* model = Find<QComboBox>(dialog_.get(), "CommercialRate");
  model->setCurrentIndex(model->findText(QStringLiteral("固定利率")));
  const QString kept = dir_.filePath(QStringLiteral("kept.json"));
  WriteText(kept, "old");
  for (const char* bad : {"", "abc", "-1", "100.5", "4.20001", "1e2"}) {
    SCOPED_TRACE(bad);
    Type("FixedRate", bad);
    EXPECT_FALSE(Compute());
    EXPECT_EQ(Message("FixedRateMessage"), percent_words);
    EXPECT_FALSE(dialog_->SaveHouseholdTo(kept));
    EXPECT_EQ(ReadText(kept), "old");
  }
  Type("FixedRate", "4.1");
  auto fixed = Computed();
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->commercial_fixed, plan::Rate{41'000});
  EXPECT_TRUE(Message("FixedRateMessage").isEmpty());
  afford::Household expected = *lpr;
  expected.commercial = {};
  expected.commercial_fixed = plan::Rate{41'000};
  EXPECT_EQ(fixed, expected);

  std::string file = kHousehold;
  const std::string lpr_form = R"({"lpr": "1y", "spread_bp": -45.5, "reprice": "anniversary"})";
  file.replace(file.find(lpr_form), lpr_form.size(), R"({"fixed": "100.01"})");
  WriteText(kept, file);
  EXPECT_FALSE(dialog_->OpenHouseholdFile(kept));
  EXPECT_TRUE(Message("AffordMessage").contains(QStringLiteral("loan.commercial.fixed")))
      << Message("AffordMessage").toStdString();
  EXPECT_TRUE(Message("AffordMessage").contains(percent_words));
  EXPECT_EQ(Computed(), expected);
  model->setCurrentIndex(model->findText(QStringLiteral("LPR 加点")));
  EXPECT_EQ(Computed(), lpr);
}

// A file that cannot be read, is no household, or names a city the table lacks is refused with
// the file and the problem; the fields stay as they were. A save that fails, or is refused for a
// bad field, leaves the old file as it was.
TEST_F(AffordDialogTest, ABadFileIsSaidWithItsNameAndChangesNothing) {
  TypeAll();
  const auto before = Computed();
  ASSERT_TRUE(before);
  std::string birth = kHousehold;
  birth.replace(birth.find("1990-05"), 7, "1990-13");
  std::string city = kHousehold;
  city.replace(city.find("\"甲\""), 5, "\"丙\"");
  struct Case {
    const char* name;
    std::string text;  // none: not written
    const char* words;
  };
  const Case cases[] = {
      {"none.json", {}, "文件不存在"},
      {"garbage.json", "garbage{", "无法打开"},
      {"birth.json", birth, "其中 borrowers[0].birth 有误：1990-13 不存在"},
      {"city.json", city, "其中 city 有误：额度规则表中没有城市 “丙”"},
      {"plan.json", R"({"format": "gjj-plan", "version": 1})", "无法打开"},
  };
  for (const Case& c : cases) {
    const QString path = dir_.filePath(QString::fromLatin1(c.name));
    if (!c.text.empty()) WriteText(path, c.text);
    EXPECT_FALSE(dialog_->OpenHouseholdFile(path)) << c.name;
    const QString said = Message("AffordMessage");
    EXPECT_TRUE(said.contains(path)) << said.toStdString();
    EXPECT_TRUE(said.contains(QString::fromUtf8(c.words))) << said.toStdString();
    EXPECT_EQ(Computed(), before) << c.name;
  }
  EXPECT_FALSE(dialog_->OpenHouseholdFile(dir_.path()));  // a folder
  EXPECT_EQ(Computed(), before);

  const QString kept = dir_.filePath(QStringLiteral("kept.json"));
  WriteText(kept, "old");
  Type("Income1", "三万");
  EXPECT_FALSE(dialog_->SaveHouseholdTo(kept));
  EXPECT_FALSE(Message("Income1Message").isEmpty());
  EXPECT_TRUE(Message("AffordMessage").contains(kept));
  EXPECT_EQ(ReadText(kept), "old");
  Type("Income1", "30000");
  const QString nowhere = dir_.filePath(QStringLiteral("no-such-folder/h.json"));
  EXPECT_FALSE(dialog_->SaveHouseholdTo(nowhere));
  EXPECT_TRUE(Message("AffordMessage").contains(nowhere)) << Message("AffordMessage").toStdString();
}

// Closed and opened again (here: a new window, as after a restart), the window has its size and
// the household last in its fields.
TEST_F(AffordDialogTest, TheSizeAndTheLastHouseholdAreKeptBetweenOpenings) {
  TypeAll();
  const auto typed = Computed();
  ASSERT_TRUE(typed);
  dialog_->show();
  dialog_->resize(720, 520);
  Type("Cash", "950000");  // typed after the last 计算, kept as well
  dialog_->close();
  auto again = NewDialog();
  dialog_.swap(again);
  // A window of its own with its title, not a box over the planner.
  EXPECT_EQ(dialog_->windowTitle(), QStringLiteral("能贷多少"));
  EXPECT_TRUE(dialog_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(dialog_->size(), QSize(720, 520));
  afford::Household expected = *typed;
  expected.cash = 95'000'000;
  EXPECT_EQ(Computed(), expected);

  // A kept household whose city a later table lacks is not shown half: the fields start empty.
  std::string other = kQuota;
  other.replace(other.find("\"甲\""), 5, "\"乙\"");
  WriteQuota(other);
  dialog_->close();
  auto later = NewDialog();
  EXPECT_TRUE(Find<QLineEdit>(later.get(), "Birth1")->text().isEmpty());
}

// Each rule has window words that carry its values; text from a user's file in them is cleaned.
TEST(AffordWindowWording, EveryRuleIsWordedWithItsValues) {
  using afford::Rule;
  for (int r = 0; r <= static_cast<int>(Rule::kNoPassingPrice); ++r) {
    const afford::AffordError e{.rule = static_cast<Rule>(r),
                                .path = afford::Child(afford::Child({}, "set"), "dti"),
                                .date = std::chrono::year{2026} / 1 / 20,
                                .other_date = std::chrono::year{2024} / 3 / 1,
                                .number = 7,
                                .limit = 321,
                                .text = "标记",
                                .kind = afford::ValueKind::kYears};
    const QString words = AffordWindowWording(e);
    EXPECT_FALSE(words.isEmpty()) << r;
    switch (e.rule) {
      case Rule::kDuplicateKey:
      case Rule::kDuplicateTag:
      case Rule::kDuplicateCity:
      case Rule::kBonusRepeated:
      case Rule::kSetUnknown:
      case Rule::kNoSuchCity:
        EXPECT_TRUE(words.contains(QStringLiteral("标记"))) << r << words.toStdString();
        break;
      case Rule::kBonusNotInRule:  // with a date: the bonus ended that day
        EXPECT_EQ(words, QStringLiteral("加成 “标记” 已于 2026-01-20 结束"));
        break;
      case Rule::kBeforeFirstRule:
        EXPECT_EQ(words,
                  QStringLiteral("放款日 2026-01-20 早于 “标记” 的第一条规则（2024-03-01）"));
        break;
      case Rule::kTermOverLimit:
        EXPECT_EQ(words, QStringLiteral("期限 7 个月超过上限 321 个月"));
        break;
      case Rule::kSetValue:
        EXPECT_EQ(words, QStringLiteral("规则值 dti 须为 0 至 50 的整数（年）"));
        break;
      case Rule::kPastRetirement:  // a fixed maturity age (limit) when the rule gives one
        EXPECT_EQ(words, QStringLiteral("借款人在放款日已满贷款到期年龄 321 岁，不能再贷款"));
        break;
      default:
        break;
    }
  }
  EXPECT_EQ(AffordWindowWording({.rule = Rule::kPastRetirement, .number = 5}),
            QStringLiteral("主借款人在放款日已超过退休年龄加 5 年，不能再贷款"));
  EXPECT_EQ(AffordWindowWording({.rule = Rule::kBonusNotInRule, .text = "绿色建筑"}),
            QStringLiteral("放款日适用的城市规则没有加成 “绿色建筑”"));
  const std::string hostile = std::string(200, 'X') + "\u202E\a";
  const QString said = AffordWindowWording({.rule = afford::Rule::kNoSuchCity, .text = hostile});
  EXPECT_FALSE(said.contains(QChar(0x202E)));
  EXPECT_FALSE(said.contains(QChar(0x07)));
  EXPECT_LT(said.size(), 40);
}

}  // namespace
}  // namespace gjj::ui_test
