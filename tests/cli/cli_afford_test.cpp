// gjj-cli afford end to end: exit codes, the error's field, the plan file it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "CliProcess.h"

namespace gjj::cli::testing {
namespace {

const char* kHousehold =
    R"({"format": "gjj-household", "version": 1, "city": "深圳", "home": "first",
  "borrowers": [{"birth": "1990-05", "category": "male", "income": "18000", "base": "15000",
                 "balance": "86000.50", "contribution_months": 60}],
  "debts": "2000", "cash": "800000", "area": "89.5",
  "loan": {"start": "2026-12-20", "method": "installment", "provident": "first",
           "commercial": {"lpr": "5y", "spread_bp": -45, "reprice": "january"}}})";

class CliAfford : public ::testing::Test {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("gjj_afford_" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    const auto path = (dir / name).string();
    std::ofstream(path) << text;
    return path;
  }
  CliResult Afford(std::vector<std::string> args) {
    args.insert(args.begin(), "afford");
    for (const char* a : {"--rates", GJJ_SHIPPED_RATES, "--quota", GJJ_SHIPPED_QUOTA})
      args.push_back(a);
    return RunCli(args, "C.UTF-8");
  }
};

TEST_F(CliAfford, ExitCodes) {
  const std::string good = Write("h.json", kHousehold);
  const CliResult ok = Afford({good});
  EXPECT_EQ(ok.exit_code, 0) << ok.err;
  EXPECT_NE(ok.out.find("估算，不是审批结果"), std::string::npos);
  EXPECT_NE(ok.out.find("2025-03-24"), std::string::npos);

  std::string bad = kHousehold;
  bad.replace(bad.find("\"male\""), 6, "\"man\"");
  const CliResult rejected = Afford({Write("bad.json", bad), "--format", "json"});
  EXPECT_EQ(rejected.exit_code, 2);
  EXPECT_NE(rejected.out.find("borrowers[0].category"), std::string::npos) << rejected.out;

  std::string nocity = kHousehold;
  nocity.replace(nocity.find("深圳"), 6, "火星");
  const CliResult city = Afford({Write("city.json", nocity)});
  EXPECT_EQ(city.exit_code, 2);
  EXPECT_NE(city.err.find("city"), std::string::npos) << city.err;

  EXPECT_EQ(Afford({good, "--format", "xml"}).exit_code, 64);
  EXPECT_EQ(RunCli({"afford"}).exit_code, 64);
  EXPECT_EQ(Afford({(dir / "missing.json").string()}).exit_code, 2);
  const CliResult table = Afford({good, "--quota", good});
  EXPECT_EQ(table.exit_code, 64);  // --quota given twice
  EXPECT_EQ(Afford({good, "--plan-out", "/nonexistent/dir/p.gjjplan"}).exit_code, 74);
}

TEST_F(CliAfford, PlanOutIsAPlanTheCalculatorReads) {
  const std::string good = Write("h.json", kHousehold);
  const std::string plan = (dir / "p.gjjplan").string();
  ASSERT_EQ(Afford({good, "--plan-out", plan}).exit_code, 0);
  const CliResult run = RunCli({"plan", plan, "--no-rows", "--rates", GJJ_SHIPPED_RATES});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(run.out.find("公积金"), std::string::npos);
}

// The shipped table's version-2 rules as the command line words them: captions in place of tags,
// a fixed maturity age, amount bonuses at their ceiling, the cap per year of contributions.
TEST_F(CliAfford, VersionTwoRulesAreWorded) {
  std::string text = kHousehold;
  const auto change = [&](const std::string& from, const std::string& to) {
    ASSERT_NE(text.find(from), std::string::npos) << from;
    text.replace(text.find(from), from.size(), to);
  };
  change("深圳", "北京");
  change(R"("home": "first")", R"("home": "second")");
  change(R"("1990-05", "category": "male")", R"("1963-05", "category": "female_worker")");
  change(R"("contribution_months": 60)", R"("contribution_months": 120)");
  change("2026-12-20", "2025-09-01");
  text.insert(text.find("\"loan\""), R"("bonuses": ["multi_child", "green_building"], )");
  const std::string file = Write("v2.json", text);
  const CliResult table = Afford({file});
  ASSERT_EQ(table.exit_code, 0) << table.err;
  // 63 years less 62 years 4 months; 1,000,000 + 400,000 (not 800,000); 10 years × 150,000.
  EXPECT_NE(table.out.find("期限上限：8 个月（贷款到期年龄 63 岁，放款时 62 年 4 个月）"),
            std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find("城市上限：1400000.00 元"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("加成 多子女家庭、绿色建筑（定额相加，共 +400000.00 元）；按缴存整年数 "
                           "10 年 × 150000.00 = 1500000.00 封顶"),
            std::string::npos)
      << table.out;
  const CliResult json = Afford({file, "--format", "json"});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  EXPECT_NE(
      json.out.find(
          R"("rule_ended":null,"term_borrower":0,"retirement_months":600,"maturity_age":63,"maturity_months":756)"),
      std::string::npos)
      << json.out;
  // A bonus refused on the home it does not apply to is named by its caption.
  change(R"("home": "second")", R"("home": "first")");
  const CliResult refused = Afford({Write("first.json", text)});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.err.find("bonuses[1]: 家庭文件 “"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("放款日适用的城市规则没有加成 “绿色建筑”"), std::string::npos)
      << refused.err;
}

// A null bonus value in the table is an unknown value, not a rejected table.
TEST_F(CliAfford, ANullBonusValueKeepsTheTable) {
  std::ifstream in(GJJ_SHIPPED_QUOTA);
  const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string with_null =
      std::regex_replace(shipped, std::regex(R"("percent": "[0-9.]+")"), R"("percent": null)",
                         std::regex_constants::format_first_only);
  ASSERT_NE(with_null, shipped);
  const std::string quota = Write("quota.json", with_null);
  const CliResult r = RunCli(
      {"afford", Write("h.json", kHousehold), "--rates", GJJ_SHIPPED_RATES, "--quota", quota},
      "C.UTF-8");
  EXPECT_EQ(r.exit_code, 0) << r.err << r.out;
}

// Without a price the JSON's quota has no price limit and the bank block stands beside it.
TEST_F(CliAfford, WithoutAPriceTheBankBlockStandsBesideTheQuota) {
  const CliResult r = Afford({Write("h.json", kHousehold), "--format", "json"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out.find(R"("key":"price")"), std::string::npos) << r.out;
  std::smatch quota, bank;
  ASSERT_TRUE(std::regex_search(r.out, quota, std::regex(R"re("quota":\{"amount":"([0-9.]+)")re")));
  ASSERT_TRUE(std::regex_search(
      r.out, bank, std::regex(R"re("bank":\{"tested":[a-z]+,[^}]*"provident":"([0-9.]+)")re")));
  EXPECT_EQ(quota[1], bank[1]);
}

}  // namespace
}  // namespace gjj::cli::testing
