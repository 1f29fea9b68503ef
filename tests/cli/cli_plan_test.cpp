// `gjj-cli plan` as a process: exit codes, where messages go, standard input, the rate layers
// found from the build tree and the user's folder, and output that cannot be written.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "CliProcess.h"
#include "gjj/plan/PlanText.h"
#include "gjj/planfile/PlanFile.h"

namespace gjj::cli::testing {
namespace {

namespace fs = std::filesystem;

// 1000 yuan over two months at 12 % a year (1 % a month), from a month end. By hand:
// A = round(100000 * 0.01 * 1.01^2 / (1.01^2 - 1)) = round(50751.24) = 50751 fen;
// period 1: interest 1000, principal 49751, left 50249; period 2: interest round(502.49) = 502,
// principal the whole 50249. Due dates: Feb 29 and Mar 31 (start Jan 31, no first_due).
const std::string kTwoMonths =
    R"({"format":"gjj-plan","version":1,"start":"2024-01-31","parts":[{"kind":"commercial",)"
    R"("amount":"1000","months":2,"method":"installment","rate":{"fixed":"12"}}]})";
const std::string kTwoMonthsJson =
    R"({"rates_known_until":"2020-01-01","accrual":"monthly","parts":[{"kind":"commercial","method":"installment","amount":"1000.00","periods":2,"first_payment":"507.51","interest":"15.02","prepaid":"0.00","last_due":"2024-03-31"}],"rows":[
{"period":1,"date":"2024-02-29","parts":[{"part":0,"rate":"12.00","payment":"507.51","interest":"10.00","principal":"497.51","prepaid":"0.00","remaining":"502.49","prepaid_interest":"0.00"}],"payment":"507.51","events":[]},
{"period":2,"date":"2024-03-31","parts":[{"part":0,"rate":"12.00","payment":"507.51","interest":"5.02","principal":"502.49","prepaid":"0.00","remaining":"0.00","prepaid_interest":"0.00"}],"payment":"507.51","events":[]}
],"total":{"payment":"1015.02","interest":"15.02","prepaid":"0.00","periods":2,"last_due":"2024-03-31"},"baseline":{"interest":"15.02","periods":2,"last_due":"2024-03-31"},"saved":{"interest":"0.00","months":0},"skipped_events":[]}
)";
const std::string kTable =
    R"({"format":"gjj-rates","version":1,"series":{"lpr_5y":[["2020-01-01","4.00"]]}})";

// Files for one test in a folder of its own; the user's rate folder is inside it, so no test
// reads or writes the real home.
class CliPlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "xdg");
    plan_ = Write("plan.json", kTwoMonths);
    rates_ = Write("rates.json", kTable);
  }
  std::string Write(const std::string& name, const std::string& text) const {
    return folder_.Write(name, text);
  }
  // The command line with XDG_DATA_HOME in the test's folder.
  std::string Command(const std::vector<std::string>& args) const {
    return "XDG_DATA_HOME=" + ShellQuote((dir_ / "xdg").string()) + " " + CliCommand(args, "C");
  }
  CliResult Run(const std::vector<std::string>& args) const { return RunShell(Command(args)); }

  TestFolder folder_;
  const fs::path& dir_ = folder_.path();
  std::string plan_, rates_;
};

TEST_F(CliPlanTest, ExitCodeAndMessagePerOutcome) {
  std::string bad_text = kTwoMonths;
  bad_text.replace(bad_text.find("\"1000\""), 6, "\"0\"");
  const std::string bad = Write("bad.json", bad_text);
  const std::string broken = Write("broken.json", "{\n  \"format\": \"gjj-plan\",,\n}");
  const std::string bad_rates = Write("bad_rates.json", "[]");
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exit_code;
    std::string stdout_has;  // empty: stdout must be empty
    std::string stderr_has;  // empty: stderr must be empty
  } const cases[] = {
      {"table", {"plan", plan_, "--rates", rates_}, 0, "期次", ""},
      {"csv",
       {"plan", plan_, "--rates=" + rates_, "--format", "csv"},
       0,
       "2,2024-03-31,贷款1,12.00,507.51,5.02,502.49,0.00,0.00,\n",
       ""},
      {"yearly_json",
       {"plan", "--yearly", "--format=json", plan_, "--rates", rates_},
       0,
       R"("years":[)",
       ""},
      {"no_rows", {"plan", plan_, "--no-rows", "--rates", rates_}, 0, "节省：利息 0.00 元", ""},
      {"bad_field",
       {"plan", bad, "--rates", rates_},
       2,
       "",
       "gjj-cli: parts[0].amount: 金额（amount）须为大于 0 的数"},
      {"bad_field_json",
       {"plan", bad, "--rates", rates_, "--format", "json"},
       2,
       R"({"error":{"field":"parts[0].amount","message":"金额)",
       ""},
      {"malformed",
       {"plan", broken, "--rates", rates_},
       2,
       "",
       "gjj-cli: 第2行第24列：不是有效的 JSON"},
      {"malformed_json",
       {"plan", broken, "--rates", rates_, "--format", "json"},
       2,
       R"({"error":{"field":"","message":"第2行第24列：)",
       ""},
      {"missing_file",
       {"plan", (dir_ / "none.json").string(), "--rates", rates_},
       2,
       "",
       "无法读取 “"},
      {"bad_rates",
       {"plan", plan_, "--rates", bad_rates},
       2,
       "",
       "gjj-cli: 利率表 “" + bad_rates + "”：文件须为一个 JSON 对象"},
      {"missing_rates",
       {"plan", plan_, "--rates", (dir_ / "none.json").string(), "--format", "json"},
       2,
       R"({"error":{"field":"","message":"利率表 “)",
       ""},
      {"no_file", {"plan"}, 64, "", "missing the plan FILE"},
      {"two_files", {"plan", plan_, plan_}, 64, "", "unexpected argument"},
      {"bad_format", {"plan", plan_, "--format", "xml"}, 64, "", "invalid --format 'xml'"},
      {"unknown_option", {"plan", plan_, "--amount", "1"}, 64, "", "unknown option '--amount'"},
      {"rates_without_value", {"plan", plan_, "--rates"}, 64, "", "--rates needs a value"},
      {"format_twice",
       {"plan", plan_, "--format", "csv", "--format", "json"},
       64,
       "",
       "--format given twice"},
      {"help", {"plan", plan_, "--help"}, 0, "gjj-cli plan FILE", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectOutcome(Run(c.args), c.exit_code, c.stdout_has, c.stderr_has);
  }
}

TEST_F(CliPlanTest, JsonOfAWorkedPlanFromAFileAndFromStandardInput) {
  const CliResult from_file = Run({"plan", plan_, "--rates", rates_, "--format", "json"});
  EXPECT_EQ(from_file.exit_code, 0) << from_file.err;
  EXPECT_EQ(from_file.out, kTwoMonthsJson);
  const CliResult from_stdin =
      RunShell("cat " + ShellQuote(plan_) + " | " +
               Command({"plan", "-", "--rates", rates_, "--format", "json"}));
  EXPECT_EQ(from_stdin.exit_code, 0) << from_stdin.err;
  EXPECT_EQ(from_stdin.out, kTwoMonthsJson);
  const CliResult bad_stdin = RunShell("printf '{' | " + Command({"plan", "-", "--rates", rates_}));
  EXPECT_EQ(bad_stdin.exit_code, 2);
  EXPECT_NE(bad_stdin.err.find("第1行第2列：JSON 没有写完"), std::string::npos) << bad_stdin.err;
}

// A plan file of version 2 is read and computed; the same key in a version-1 file is refused.
TEST_F(CliPlanTest, ReadsVersion2Files) {
  const std::string v2 = Write(
      "v2.json",
      R"({"format":"gjj-plan","version":2,"start":"2024-01-31","parts":[{"kind":"commercial",)"
      R"("amount":"1000","months":2,"method":"installment","rate":{"lpr":"5y","spread_bp":9.99,)"
      R"("reprice":"january","cycle_months":6}}]})");
  const CliResult read = Run({"plan", v2, "--rates", rates_, "--format", "json"});
  EXPECT_EQ(read.exit_code, 0) << read.err;
  EXPECT_NE(read.out.find(R"("rate":"4.0999")"), std::string::npos) << read.out;
  const CliResult refused =
      Run({"plan",
           Write("v1.json", R"({"format":"gjj-plan","version":1,"start":"2024-01-31",)"
                            R"("parts":[{"kind":"commercial","amount":"1000","months":2,)"
                            R"("method":"installment","rate":{"lpr":"5y",)"
                            R"("spread_bp":9.99,"reprice":"january"}}]})"),
           "--rates", rates_});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.err.find("parts[0].rate.spread_bp: 带小数点的加点（spread_bp）须写在版本 2 "
                             "的文件中"),
            std::string::npos)
      << refused.err;
}

// Without --rates: the table beside the build tree's program, then the user's file on top.
TEST_F(CliPlanTest, FindsTheShippedTableAndTheUsersFile) {
  const auto shipped = plan::ReadRateFile(ReadFile(GJJ_SHIPPED_RATES));
  ASSERT_TRUE(std::holds_alternative<plan::RateTable>(shipped));
  const std::string known = plan::DateText(*std::get<plan::RateTable>(shipped).KnownUntil());

  const CliResult plain = Run({"plan", plan_, "--format", "json", "--no-rows"});
  EXPECT_EQ(plain.exit_code, 0) << plain.err;
  EXPECT_TRUE(plain.out.starts_with(R"({"rates_known_until":")" + known + "\"")) << plain.out;

  Write("xdg/gjj/rates.json",
        R"({"format":"gjj-rates","version":1,"series":{"lpr_5y":[["2099-01-20","3.40"]]}})");
  const CliResult layered = Run({"plan", plan_, "--format", "json", "--no-rows"});
  EXPECT_EQ(layered.exit_code, 0) << layered.err;
  EXPECT_TRUE(layered.out.starts_with(R"({"rates_known_until":"2099-01-20")")) << layered.out;

  Write("xdg/gjj/rates.json", "{");
  const CliResult broken = Run({"plan", plan_});
  EXPECT_EQ(broken.exit_code, 2);
  EXPECT_NE(broken.err.find("gjj-cli: 利率表 “" + (dir_ / "xdg/gjj/rates.json").string() +
                            "”：第1行第2列："),
            std::string::npos)
      << broken.err;
}

TEST_F(CliPlanTest, OutputThatCannotBeWrittenIsAFailure) {
  for (const char* format : {"table", "json"}) {
    SCOPED_TRACE(format);
    const CliResult full =
        RunShell(Command({"plan", plan_, "--rates", rates_, "--format", format}) + " >/dev/full");
    EXPECT_EQ(full.exit_code, 74);
    EXPECT_NE(full.err.find("cannot write the output"), std::string::npos) << full.err;
  }
  // A rejected plan whose error object cannot be written either: the write failure is reported.
  const std::string bad = Write("bad.json", "[]");
  const CliResult error =
      RunShell(Command({"plan", bad, "--rates", rates_, "--format", "json"}) + " >/dev/full");
  EXPECT_EQ(error.exit_code, 74);
}

// The same two months beside an account of 1,000.00 that pays each installment from the second
// due date (31 March): 507.51 then, leaving 492.49. The horizon is the due date after the last,
// 30 April, where the interest is credited: 1,000 × 60 days + 492.49 × 31 days = 75,267.19
// yuan-days × 1.5 % / 360 = 3.14, leaving 495.63. Cash out of pocket: the first installment,
// 507.51; 净支出 507.51 − 495.63 = 11.88. Every format carries the same figures.
TEST_F(CliPlanTest, AccountFiguresInEveryFormat) {
  std::string text = kTwoMonths;
  text.replace(text.find(R"("version":1)"), 11, R"("version":3)");
  text.replace(text.size() - 1, 1,
               R"(,"accounts":[{"who":"借款人","balance":"1000","base":"0","personal":"0.12",)"
               R"("employer":"0.12","deposit_day":1,"reserve":"0","rounding":"yuan"}],)"
               R"("offset":{"monthly":{"mode":"partial","parts":"all"}}})");
  const std::string plan = Write("account.json", text);
  const std::string rates =
      Write("deposit.json",
            R"({"format":"gjj-rates","version":1,"series":{"lpr_5y":[["2020-01-01","4.00"]],)"
            R"("deposit":[["2016-02-21","1.50"]]}})");
  const CliResult json = Run({"plan", plan, "--rates", rates, "--format", "json"});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  EXPECT_NE(
      json.out.find(
          R"("events":[],"account":{"paid":"0.00","prepaid":"0.00","returned":"0.00","cash":"507.51","balances":["1000.00"]}})"),
      std::string::npos)
      << json.out;
  EXPECT_NE(
      json.out.find(
          R"("events":[],"account":{"paid":"507.51","prepaid":"0.00","returned":"0.00","cash":"0.00","balances":["492.49"]}})"),
      std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find(
                R"(,"accounts":{"who":["借款人"],"first_day":"2024-01-31","horizon":"2024-04-30",)"
                R"("total":{"loan_interest":"15.02","interest":"3.14","deposits":"0.00",)"
                R"("paid":"507.51","prepaid":"0.00","returned":"0.00","horizon_cash":"0.00",)"
                R"("cash":"507.51","balances":["495.63"],"balance":"495.63","net":"11.88"}}})"),
            std::string::npos)
      << json.out;

  const CliResult years = Run({"plan", plan, "--rates", rates, "--format", "json", "--yearly"});
  EXPECT_NE(years.out.find(R"("years":[)"
                           "\n"
                           R"({"year":2024,"deposits":"0.00","interest":"3.14",)"
                           R"("withdrawals":"507.51","cash":"507.51"})"
                           "\n]"),
            std::string::npos)
      << years.out;

  const CliResult csv = Run({"plan", plan, "--rates", rates, "--format", "csv"});
  EXPECT_EQ(
      csv.out,
      "期次,还款日,贷款,年利率%,月供,利息,本金,提前还款,剩余本金,账户支付,自付,账户余额,备注\n"
      "1,2024-02-29,贷款1,12.00,507.51,10.00,497.51,0.00,502.49,0.00,507.51,1000.00,\n"
      "2,2024-03-31,贷款1,12.00,507.51,5.02,502.49,0.00,0.00,507.51,0.00,492.49,\n"
      ",2024-04-30,期末,,,,,,,0.00,0.00,495.63,\n");
  const CliResult summary = Run({"plan", plan, "--rates", rates, "--format", "csv", "--no-rows"});
  EXPECT_NE(summary.out.find(",账户利息,自付合计,期末余额,净支出\n"), std::string::npos)
      << summary.out;
  EXPECT_NE(summary.out.find(",3.14,507.51,495.63,11.88\n"), std::string::npos) << summary.out;

  const CliResult table = Run({"plan", plan, "--rates", rates, "--no-rows"});
  EXPECT_NE(table.out.find("贷款利息：15.02，账户利息：3.14\n"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("自付合计：507.51\n期末账户余额：借款人 495.63\n"
                           "净支出（自付合计 − 期末账户余额）：11.88\n"),
            std::string::npos)
      << table.out;
}

}  // namespace
}  // namespace gjj::cli::testing
