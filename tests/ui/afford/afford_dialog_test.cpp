// 能贷多少 on its own: the household its fields make, the words of every rule, a stale answer,
// a quota table read again, and names from a user's table.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

#include "AffordDialog.h"
#include "AffordWindowWording.h"
#include "gjj/afford/AffordFileWording.h"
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
    quota_ = dir_.filePath(QStringLiteral("quota.json")).toStdString();
    WriteQuota(kQuota);
    rates_ = std::get<plan::RateTable>(plan::ReadRateFile(kRates));
    dialog_ = std::make_unique<AffordDialog>(
        [this] {
          return AffordRates{&rates_, QString()};
        },
        std::vector<DataLayer>{{quota_, false, LayerKind::kGiven}}, QDate(2024, 6, 1));
  }
  void WriteQuota(const std::string& text) {
    QFile file(QString::fromStdString(quota_));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(text.size()));
  }
  void Type(const char* field, const char* text) {
    Find<QLineEdit>(dialog_.get(), field)->setText(QString::fromUtf8(text));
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
  QString Message(const char* field) {
    auto* label = Find<QLabel>(dialog_.get(), field);
    return label->isHidden() ? QString() : label->text();
  }

  QTemporaryDir dir_;
  std::string quota_;
  plan::RateTable rates_;
  std::unique_ptr<AffordDialog> dialog_;
};

// The household the fields make is the file's with the same values: written by the household
// writer and read back, it is the same again.
TEST_F(AffordDialogTest, TheFieldsMakeTheHouseholdTheFileGives) {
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
  };
  TypeOne();
  for (const Case& c : cases) {
    auto* field = Find<QLineEdit>(dialog_.get(), c.field);
    const QString before = field->text();
    field->setText(QString::fromUtf8(c.text));
    EXPECT_FALSE(Compute()) << c.field;
    EXPECT_EQ(Message((std::string(c.field) + "Message").c_str()), QString::fromUtf8(c.words));
    field->setText(before);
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
      case Rule::kBonusNotInRule:
        EXPECT_TRUE(words.contains(QStringLiteral("标记"))) << r << words.toStdString();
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
      case Rule::kPastRetirement:
        EXPECT_TRUE(words.contains(QStringLiteral(" 7 年"))) << words.toStdString();
        break;
      default:
        break;
    }
  }
  const std::string hostile = std::string(200, 'X') + "\u202E\a";
  const QString said = AffordWindowWording({.rule = afford::Rule::kNoSuchCity, .text = hostile});
  EXPECT_FALSE(said.contains(QChar(0x202E)));
  EXPECT_FALSE(said.contains(QChar(0x07)));
  EXPECT_LT(said.size(), 40);
}

}  // namespace
}  // namespace gjj::ui_test
