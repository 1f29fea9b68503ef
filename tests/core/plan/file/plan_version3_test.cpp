// Plan files of version 3: the provident-fund accounts and their offset, what an older file may
// not carry, every key refused at its path, the checks against the rate table, and writing back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlanFileSupport.h"
#include "gjj/planfile/PlanChecks.h"
#include "gjj/planfile/PlanFile.h"
#include "gjj/planfile/PlanWording.h"

namespace gjj::plan::testing {
namespace {

// The plan the tests below edit: one provident and one commercial part, two accounts and a yearly
// offset. The cases match exact fragments of this text, so its spacing, line breaks and key order
// must stay as they are. The second account has no "on" and no "growth", which lets the first test
// see what those keys default to.
const std::string kPlan3 = R"({ "format": "gjj-plan", "version": 3, "name": "年冲",
  "start": "2026-12-13",
  "parts": [
    { "kind": "provident", "amount": "600000", "months": 360, "method": "installment",
      "rate": { "provident": "first" } },
    { "kind": "commercial", "amount": "400000", "months": 300, "method": "installment",
      "rate": { "lpr": "5y", "spread_bp": -30, "reprice": "january" } } ],
  "events": [],
  "accounts": [
    { "who": "借款人", "on": "2026-12-13", "balance": "50000", "base": "20000",
      "personal": "0.12", "employer": "0.12", "deposit_day": 10, "growth": "0.03",
      "reserve": "0", "rounding": "yuan" },
    { "who": "配偶", "balance": "0", "base": "15000.50", "personal": "0.07", "employer": "0.0525",
      "deposit_day": 31, "reserve": "100", "rounding": "fen" } ],
  "offset": { "yearly": { "months": [9, 4], "installment_first": true, "strategy": "shorten",
                          "min": "0", "parts": "all", "from": "2028-01-01" } } }
)";

// SmallTable plus a deposit series with a single entry effective 2016-02-21, so an account day of
// 2016-02-20 or earlier has no deposit rate to find.
RateTable Table() {
  RateTable t = SmallTable();
  t.series[static_cast<std::size_t>(Series::Deposit)] = {{D(2016, 2, 21), Rate{15000}}};
  return t;
}

// Every read in this file goes through the table above, so the account checks against the deposit
// series always have that series to search.
std::variant<Plan, FieldError> Read(const std::string& text) {
  return ReadPlanFile(text, Table());
}

// Reads the file, checks the scaled values, then writes plans with each kind of offset and reads
// each one back.
TEST(PlanVersion3Test, ReadsAccountsAndOffsetAndWritesThemBack) {
  const auto read = Read(kPlan3);
  // On failure the message shows the error's words, not just the variant's state.
  ASSERT_TRUE(std::holds_alternative<Plan>(read)) << FileWording(std::get<FieldError>(read));
  const Plan& plan = std::get<Plan>(read);
  ASSERT_EQ(plan.accounts.size(), 2u);
  const Account& a = plan.accounts[0];
  EXPECT_EQ(a.who, "借款人");
  EXPECT_EQ(a.on, D(2026, 12, 13));
  // Money is held in fen: "50000" becomes 5000000, and "15000.50" below becomes 1500050.
  EXPECT_EQ(a.balance, 5000000);
  EXPECT_EQ(a.base, 2000000);
  // Shares are held in units of 1e-4: "0.12" becomes 1200, "0.0525" becomes 525 and "0.03" becomes
  // 300.
  EXPECT_EQ(a.personal_e4, 1200);
  EXPECT_EQ(a.growth_e4, 300);
  EXPECT_EQ(a.rounding, DepositRounding::Yuan);
  const Account& b = plan.accounts[1];
  // The second account has no "on" key, so its day stays empty rather than taking a value.
  EXPECT_FALSE(b.on.has_value());
  EXPECT_EQ(b.base, 1500050);
  EXPECT_EQ(b.employer_e4, 525);
  // An absent "growth" reads as 0.
  EXPECT_EQ(b.growth_e4, 0);
  EXPECT_EQ(b.reserve, 10000);
  EXPECT_EQ(b.deposit_day, 31);
  // offset is an optional holding a variant, so it is dereferenced before get_if picks the yearly
  // form.
  const auto* yearly = std::get_if<YearlyOffset>(&*plan.offset);
  ASSERT_NE(yearly, nullptr);
  // The months were written as [9, 4] and come back sorted, which is also why the written plans
  // below compare equal after a second read.
  EXPECT_EQ(yearly->months, (std::vector<int>{4, 9}));
  EXPECT_TRUE(yearly->installment_first);
  EXPECT_EQ(yearly->parts, OffsetParts::All);
  EXPECT_EQ(yearly->from, D(2028, 1, 1));

  // The writer writes what the reader reads, for each kind of offset.
  std::vector<Plan> plans = {plan};
  // One copy of the plan for each monthly mode: a fixed amount on the provident part with no start
  // day, and a reimburse form over all parts from 2027-02-01.
  for (const MonthlyOffset& m :
       {MonthlyOffset{MonthlyMode::Fixed, 123456, OffsetParts::Provident, std::nullopt},
        MonthlyOffset{MonthlyMode::Reimburse, 0, OffsetParts::All, D(2027, 2, 1)}}) {
    plans.push_back(plan);
    plans.back().offset = m;
  }
  // A last copy with no offset at all, still holding accounts, so it must still be written as
  // version 3.
  plans.push_back(plan);
  plans.back().offset.reset();
  for (const Plan& p : plans) {
    const std::string text = WritePlanFile(p);
    // Each written text declares version 3 and reads back to a plan equal to the one written.
    EXPECT_NE(text.find("\"version\": 3"), std::string::npos);
    const auto again = Read(text);
    ASSERT_TRUE(std::holds_alternative<Plan>(again))
        << text << FileWording(std::get<FieldError>(again));
    EXPECT_EQ(std::get<Plan>(again), p) << text;
  }
  // Without accounts the lowest version that holds the plan, as before.
  Plan plain = plan;
  // With both the accounts and the offset gone, nothing needs version 3, and the writer drops to
  // version 1.
  plain.accounts.clear();
  plain.offset.reset();
  EXPECT_NE(WritePlanFile(plain).find("\"version\": 1"), std::string::npos);
}

// The same file declared as version 1 or 2 is refused at "accounts", with the rule and the words
// that ask for version 3; the error lands there even though an offset is present too.
TEST(PlanVersion3Test, OlderVersionsRefuseTheAccountKeys) {
  for (const char* version : {R"("version": 1)", R"("version": 2)"}) {
    SCOPED_TRACE(version);
    const auto read = Read(Edited(kPlan3, R"("version": 3)", version));
    ASSERT_TRUE(std::holds_alternative<FieldError>(read));
    const FieldError& e = std::get<FieldError>(read);
    EXPECT_EQ(e.rule, Rule::kNeedsVersion3);
    EXPECT_EQ(ToString(e.path), "accounts");
    EXPECT_EQ(FileWording(e),
              "公积金账户（accounts）须写在版本 3 的文件中：请把版本（version）改为 3");
  }
}

// Each bad value is refused at its own path with its rule.
TEST(PlanVersion3Test, RefusesEachBadKeyAtItsPath) {
  // The same plan with its yearly offset swapped for a monthly one, used as the base of the
  // monthly cases.
  const std::string monthly = Edited(
      kPlan3,
      R"(  "offset": { "yearly": { "months": [9, 4], "installment_first": true, "strategy": "shorten",
                          "min": "0", "parts": "all", "from": "2028-01-01" } } })",
      R"(  "offset": { "monthly": { "mode": "partial", "parts": "provident" } } })");
  // One case per refused value: a name for the trace, the edited text, the printed path and the
  // rule. The edits keep the text valid JSON; for example, "accounts": 5, "x": [ leaves the old
  // array as the value of a new key and is still refused at "accounts". The
  // offset_without_accounts case cuts everything from the accounts key up to the offset key,
  // removing the whole list.
  const struct {
    const char* name;
    std::string text;
    const char* path;
    Rule rule;
  } cases[] = {
      {"accounts_not_list", Edited(kPlan3, R"("accounts": [)", R"("accounts": 5, "x": [)"),
       "accounts", Rule::kAccounts},
      {"account_not_object",
       Edited(kPlan3, R"(  "accounts": [
    {)",
              R"(  "accounts": [ 1,
    {)"),
       "accounts[0]", Rule::kAccount},
      {"who_empty", Edited(kPlan3, R"("who": "配偶")", R"("who": "")"), "accounts[1].who",
       Rule::kWho},
      {"on_not_a_day", Edited(kPlan3, R"("on": "2026-12-13")", R"("on": "2026-02-30")"),
       "accounts[0].on", Rule::kAccountOn},
      {"balance_negative", Edited(kPlan3, R"("balance": "50000")", R"("balance": "-1")"),
       "accounts[0].balance", Rule::kMoneyOrZero},
      {"base_three_decimals", Edited(kPlan3, R"("base": "15000.50")", R"("base": "15000.505")"),
       "accounts[1].base", Rule::kMoneyOrZero},
      {"personal_over_12", Edited(kPlan3, R"("personal": "0.07")", R"("personal": "0.1201")"),
       "accounts[1].personal", Rule::kDepositShare},
      {"employer_five_decimals",
       Edited(kPlan3, R"("employer": "0.0525")", R"("employer": "0.05255")"),
       "accounts[1].employer", Rule::kDepositShare},
      {"deposit_day_32", Edited(kPlan3, R"("deposit_day": 31)", R"("deposit_day": 32)"),
       "accounts[1].deposit_day", Rule::kDepositDay},
      {"growth_over_1", Edited(kPlan3, R"("growth": "0.03")", R"("growth": "1.5")"),
       "accounts[0].growth", Rule::kGrowth},
      {"reserve_text", Edited(kPlan3, R"("reserve": "100")", R"("reserve": 100)"),
       "accounts[1].reserve", Rule::kMoneyOrZero},
      {"rounding", Edited(kPlan3, R"("rounding": "fen")", R"("rounding": "jiao")"),
       "accounts[1].rounding", Rule::kRounding},
      {"account_unknown_key",
       Edited(kPlan3, R"("rounding": "fen")", R"("rounding": "fen", "x": 1)"), "accounts[1].x",
       Rule::kUnknownKey},
      {"account_missing_key", Edited(kPlan3, R"("deposit_day": 10, )", ""),
       "accounts[0].deposit_day", Rule::kMissingKey},
      {"offset_both",
       Edited(kPlan3, R"("offset": { "yearly")", R"("offset": { "monthly": {}, "yearly")"),
       "offset", Rule::kOffset},
      {"offset_not_object",
       Edited(monthly, R"("offset": { "monthly": { "mode": "partial", "parts": "provident" } })",
              R"("offset": [])"),
       "offset", Rule::kOffset},
      {"months_empty", Edited(kPlan3, R"("months": [9, 4])", R"("months": [])"),
       "offset.yearly.months", Rule::kOffsetMonths},
      {"months_twice", Edited(kPlan3, R"("months": [9, 4])", R"("months": [9, 9])"),
       "offset.yearly.months", Rule::kOffsetMonths},
      {"months_13", Edited(kPlan3, R"("months": [9, 4])", R"("months": [13])"),
       "offset.yearly.months", Rule::kOffsetMonths},
      {"installment_first",
       Edited(kPlan3, R"("installment_first": true)", R"("installment_first": 1)"),
       "offset.yearly.installment_first", Rule::kInstallmentFirst},
      {"strategy", Edited(kPlan3, R"("strategy": "shorten")", R"("strategy": "both")"),
       "offset.yearly.strategy", Rule::kStrategy},
      {"min", Edited(kPlan3, R"("min": "0")", R"("min": "")"), "offset.yearly.min",
       Rule::kMoneyOrZero},
      {"parts", Edited(kPlan3, R"("parts": "all")", R"("parts": "commercial")"),
       "offset.yearly.parts", Rule::kOffsetParts},
      {"from", Edited(kPlan3, R"("from": "2028-01-01")", R"("from": "2101-01-01")"),
       "offset.yearly.from", Rule::kOffsetFrom},
      {"mode", Edited(monthly, R"("mode": "partial")", R"("mode": "weekly")"),
       "offset.monthly.mode", Rule::kMonthlyMode},
      {"amount_without_fixed",
       Edited(monthly, R"("mode": "partial")", R"("mode": "partial", "amount": "100")"),
       "offset.monthly.amount", Rule::kUnknownKey},
      {"fixed_without_amount", Edited(monthly, R"("mode": "partial")", R"("mode": "fixed")"),
       "offset.monthly.amount", Rule::kMissingKey},
      {"fixed_amount_zero",
       Edited(monthly, R"("mode": "partial")", R"("mode": "fixed", "amount": "0")"),
       "offset.monthly.amount", Rule::kAmount},
      {"monthly_not_object",
       Edited(monthly, R"({ "mode": "partial", "parts": "provident" })", R"("partial")"),
       "offset.monthly", Rule::kMonthlyObject},
      // Against the other fields and the rate table.
      {"offset_without_accounts",
       Edited(kPlan3,
              kPlan3.substr(kPlan3.find(R"(  "accounts")"),
                            kPlan3.find(R"(  "offset")") - kPlan3.find(R"(  "accounts")")),
              ""),
       "offset", Rule::kOffsetWithoutAccounts},
      {"no_deposit_rate", Edited(kPlan3, R"("on": "2026-12-13")", R"("on": "2016-02-20")"),
       "accounts[0].on", Rule::kNoDepositRate},
  };
  // Each case must fail, at its expected path and with its expected rule, and must give words that
  // are not empty.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto read = Read(c.text);
    ASSERT_TRUE(std::holds_alternative<FieldError>(read)) << c.text;
    const FieldError& e = std::get<FieldError>(read);
    EXPECT_EQ(ToString(e.path), c.path) << FileWording(e);
    EXPECT_EQ(e.rule, c.rule) << FileWording(e);
    EXPECT_FALSE(FileWording(e).empty());
  }
  // Three accounts are one too many, met at the third.
  const std::string third = R"(,
    { "who": "父母", "balance": "0", "base": "0", "personal": "0", "employer": "0",
      "deposit_day": 1, "reserve": "0", "rounding": "fen" } ],)";
  // A third account is appended before the closing bracket of the list; the error carries the same
  // rule as an accounts value that is not a list.
  const auto three = Read(
      Edited(kPlan3, R"("rounding": "fen" } ],)", std::string(R"("rounding": "fen" })") + third));
  ASSERT_TRUE(std::holds_alternative<FieldError>(three));
  EXPECT_EQ(std::get<FieldError>(three).rule, Rule::kAccounts);
  // The default first day is the start, checked against the table just the same.
  const std::string fixed =
      Edited(kPlan3, R"({ "lpr": "5y", "spread_bp": -30, "reprice": "january" })",
             R"({ "fixed": "4.9" })");
  // The start is moved to 2016-01-05, the commercial part is given a fixed rate, and the first
  // account's "on" is removed. The account day then defaults to the start, which is before the
  // deposit entry of 2016-02-21.
  const auto early =
      Read(Edited(Edited(fixed, R"("start": "2026-12-13")", R"("start": "2016-01-05")"),
                  R"("on": "2026-12-13", )", ""));
  ASSERT_TRUE(std::holds_alternative<FieldError>(early));
  EXPECT_EQ(ToString(std::get<FieldError>(early).path), "accounts[0].on");
  // The words name the account's first day and the deposit series.
  EXPECT_EQ(FileWording(std::get<FieldError>(early)),
            "利率表在账户起算日 2016-01-05 还没有公布的利率：公积金账户存款利率");
}

// Plans built in a program meet the same rules as files.
TEST(PlanVersion3Test, ProgramPlansMeetTheSameRules) {
  // Reading kPlan3 succeeds, so get cannot throw here, and its plan has no field errors.
  Plan plan = std::get<Plan>(Read(kPlan3));
  EXPECT_TRUE(CheckPlanFields(plan).empty());
  // 1300 is over the 0.12 limit of 1200 that personal_over_12 meets in a file, and a deposit day
  // of 0 is below the range.
  plan.accounts[1].personal_e4 = 1300;
  plan.accounts[0].deposit_day = 0;
  // Positional fields: months {4, 4} repeat a month, then installment_first, strategy, min, parts
  // and from.
  plan.offset = YearlyOffset{{4, 4}, false, Strategy::Lower, 0, OffsetParts::All, std::nullopt};
  std::vector<std::string> paths;
  for (const FieldError& e : CheckPlanFields(plan)) paths.push_back(ToString(e.path));
  // The errors come out by account index and then the offset, not in the order the fields were
  // changed.
  EXPECT_EQ(paths, (std::vector<std::string>{"accounts[0].deposit_day", "accounts[1].personal",
                                             "offset.yearly.months"}));
}

}  // namespace
}  // namespace gjj::plan::testing
