// `gjj-cli plan` without the process: which rate layers are read, what reaches the engine, and
// what is written for each outcome. The engine is a stand-in that records its input.
#include "PlanCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "CliProcess.h"
#include "ExitCodes.h"
#include "PlanWriters.h"
#include "gjj/plan/PlanEngine.h"
#include "gjj/rates/RateLayers.h"

namespace gjj::cli {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

const std::string kPlan =
    R"({"format":"gjj-plan","version":1,"start":"2024-03-15","parts":[{"kind":"commercial",)"
    R"("amount":"1000","months":12,"method":"installment","rate":{"lpr":"5y","spread_bp":0,)"
    R"("reprice":"january"}}]})";

std::string RatesWithLpr5y(const char* date, const char* rate) {
  return std::string(R"({"format":"gjj-rates","version":1,"series":{"lpr_5y":[[")") + date +
         R"(",")" + rate + R"("]]}})";
}

class PlanCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "bin");
    // A shipped table beside a program in dir_/bin, a user's folder with nothing in it yet.
    Write("share/gjj/rates.json", RatesWithLpr5y("2019-08-20", "4.85"));
    places_ = {dir_ / "bin", xdg_.c_str(), nullptr};
  }
  std::string Write(const std::string& name, const std::string& text) const {
    return folder_.Write(name, text);
  }

  CommandOutput Run(PlanOptions options) {
    return RunPlanCommand(options, places_, [this](const plan::Plan& p, const plan::RateTable& t) {
      ++engine_calls_;
      seen_plan_ = p;
      seen_rates_ = t;
      plan::PlanResult r;
      r.rates_known_until = t.KnownUntil();
      r.parts.resize(1);
      r.parts[0].amount = p.parts.at(0).amount;
      return r;
    });
  }

  plan::Rate Lpr5yOn(int y, unsigned m, unsigned d) const {
    return seen_rates_.InForce(plan::Series::Lpr5y, plan::Date{year{y}, month{m}, day{d}})
        .value_or(plan::Rate{-1});
  }

  testing::TestFolder folder_;
  const fs::path& dir_ = folder_.path();
  std::string xdg_ = (fs::path(::testing::TempDir()) / "unused").string();
  RatePlaces places_;
  int engine_calls_ = 0;
  plan::Plan seen_plan_;
  plan::RateTable seen_rates_;
};

TEST_F(PlanCommandTest, ComputesWithTheShippedTableAndTheUsersFileOnTop) {
  xdg_ = (dir_ / "xdg").string();
  places_.xdg_data_home = xdg_.c_str();
  Write("xdg/gjj/rates.json", RatesWithLpr5y("2024-02-20", "3.95"));
  PlanOptions options;
  options.file = Write("plan.json", kPlan);
  options.format = OutputFormat::kJson;
  const CommandOutput out = Run(options);
  EXPECT_EQ(out.exit_code, kOk);
  EXPECT_EQ(out.err, "");
  EXPECT_EQ(engine_calls_, 1);
  EXPECT_EQ(seen_plan_.parts.at(0).amount, 100000);
  EXPECT_EQ(Lpr5yOn(2020, 1, 1), plan::Rate{48500});
  EXPECT_EQ(Lpr5yOn(2024, 3, 15), plan::Rate{39500});
  EXPECT_TRUE(out.out.starts_with(R"({"rates_known_until":"2024-02-20",)")) << out.out;
}

TEST_F(PlanCommandTest, DownloadedTableLiesBetweenShippedAndUserAndVerboseNamesTheLayers) {
  xdg_ = (dir_ / "xdg").string();
  places_.xdg_data_home = xdg_.c_str();
  const fs::path shipped = Write("share/gjj/rates.json", RatesWithLpr5y("2019-08-20", "4.85"));
  const fs::path downloaded =
      Write("xdg/gjj/rates-downloaded.json",
            R"({"format":"gjj-rates","version":1,"series":{"lpr_5y":[["2024-02-20","3.95"],)"
            R"(["2026-06-22","3.30"]]}})");
  const fs::path user = Write("xdg/gjj/rates.json", RatesWithLpr5y("2024-02-20", "3.90"));
  PlanOptions options;
  options.file = Write("plan.json", kPlan);
  EXPECT_TRUE(Run(options).notes.empty());

  options.verbose = true;
  const CommandOutput out = Run(options);
  EXPECT_EQ(out.exit_code, kOk) << out.err;
  EXPECT_EQ(Lpr5yOn(2024, 3, 15), plan::Rate{39000});  // the user's entry wins
  EXPECT_EQ(Lpr5yOn(2026, 7, 1), plan::Rate{33000});
  EXPECT_EQ(out.notes,
            (std::vector<std::string>{
                "利率表（内置）：" + fs::path(shipped).lexically_normal().string(),
                "利率表（网络）：" + downloaded.string(), "利率表（用户文件）：" + user.string(),
                "利率表更新至 2026-06-22（网络）"}));

  options.rates = downloaded.string();
  EXPECT_EQ(Run(options).notes,
            (std::vector<std::string>{"利率表（指定文件）：" + downloaded.string(),
                                      "利率表更新至 2026-06-22（指定文件）"}));
}

TEST_F(PlanCommandTest, RatesOptionReplacesEveryLayer) {
  xdg_ = (dir_ / "xdg").string();
  places_.xdg_data_home = xdg_.c_str();
  Write("xdg/gjj/rates.json", R"(not even JSON)");
  PlanOptions options;
  options.file = Write("plan.json", kPlan);
  options.rates = Write("mine.json", RatesWithLpr5y("2000-01-01", "5.00"));
  const CommandOutput out = Run(options);
  EXPECT_EQ(out.exit_code, kOk) << out.err;
  EXPECT_EQ(Lpr5yOn(2024, 3, 15), plan::Rate{50000});
  EXPECT_EQ(seen_rates_.KnownUntil(), plan::Date(year{2000}, January, day{1}));
}

TEST_F(PlanCommandTest, RejectionsGoToStderrOrAsAJsonObjectAndNothingIsComputed) {
  const std::string good = Write("plan.json", kPlan);
  const std::string bad_amount =
      Write("bad.json", std::string(kPlan).replace(kPlan.find("\"1000\""), 6, "\"0\""));
  const std::string missing = (dir_ / "missing.json").string();
  const std::string bad_rates = Write("rates.json", RatesWithLpr5y("2019-08-20", "x"));
  const std::string too_late = Write("late.json", RatesWithLpr5y("2024-03-16", "3.95"));
  struct Case {
    const char* name;
    std::string file;
    std::optional<std::string> rates;
    std::string field;
    std::string message;
  } const cases[] = {
      {"bad_field", bad_amount, std::nullopt, "parts[0].amount", "金额（amount）须为大于 0 的数"},
      {"not_json", Write("x.json", "{\n"), std::nullopt, "", "第2行第1列：JSON 没有写完"},
      {"unreadable_plan", missing, std::nullopt, "", "无法读取 “" + missing + "”：文件不存在"},
      {"bad_rate_file", good, bad_rates, "series.lpr_5y[0][1]",
       "利率表 “" + bad_rates + "”：年利率须为 0 至 100 的百分数"},
      {"unreadable_rate_file", good, missing, "", "利率表 “" + missing + "”：无法读取：文件不存在"},
      {"no_rate_on_start", good, too_late, "parts[0].rate",
       "利率表在放款日 2024-03-15 还没有公布的利率：5 年期 LPR"},
      {"newer_version",
       Write("newer.json",
             std::string(kPlan).replace(kPlan.find("\"version\":1"), 11, "\"version\":4")),
       std::nullopt, "version", "此文件由较新版本的程序保存（文件版本 4）"},
      {"version_2_key_in_version_1",
       Write("accrual.json", std::string(kPlan).replace(kPlan.find("\"version\":1"), 11,
                                                        "\"version\":1,\"accrual\":\"bank\"")),
       std::nullopt, "accrual", "计息方式（accrual）须写在版本 2 的文件中"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlanOptions options;
    options.file = c.file;
    options.rates = c.rates;
    const CommandOutput text = Run(options);
    EXPECT_EQ(text.exit_code, kFieldRejected);
    EXPECT_EQ(text.out, "");
    EXPECT_TRUE(text.err.starts_with(c.field.empty() ? c.message : c.field + ": " + c.message))
        << text.err;

    options.format = OutputFormat::kJson;
    const CommandOutput json = Run(options);
    EXPECT_EQ(json.exit_code, kFieldRejected);
    EXPECT_EQ(json.err, "");
    EXPECT_TRUE(
        json.out.starts_with(R"({"error":{"field":")" + c.field + R"(","message":")" + c.message))
        << json.out;
  }
  EXPECT_EQ(engine_calls_, 0);
}

TEST_F(PlanCommandTest, MissingShippedTableIsAnUnreadableRateFile) {
  fs::remove(dir_ / "share" / "gjj" / "rates.json");
  places_.program_dir = dir_ / "bin";
  // The compiled-in installed place is looked at last; a test machine need not have it.
  if (fs::exists(plan::kInstalledRatesPath)) GTEST_SKIP() << "an installed table exists";
  PlanOptions options;
  options.file = Write("plan.json", kPlan);
  const CommandOutput out = Run(options);
  EXPECT_EQ(out.exit_code, kFieldRejected);
  EXPECT_TRUE(out.err.starts_with(std::string("利率表 “") + plan::kInstalledRatesPath +
                                  "”：无法读取：文件不存在"))
      << out.err;
}

TEST_F(PlanCommandTest, AnEngineFaultIsNoResult) {
  PlanOptions options;
  options.file = Write("plan.json", kPlan);
  options.format = OutputFormat::kJson;
  const CommandOutput out = RunPlanCommand(
      options, places_, [](const plan::Plan&, const plan::RateTable&) -> plan::PlanResult {
        throw std::invalid_argument("no");
      });
  EXPECT_EQ(out.exit_code, kSoftware);
  EXPECT_EQ(out.out, "");
  EXPECT_EQ(out.err, "internal error computing the plan: no");
}

// Without a stand-in the command computes as the planner window does, through plan::Evaluate:
// the engine's own result, baseline included.
TEST(EvaluatedPlanTest, IsTheEnginesResult) {
  plan::Plan plan;
  plan.start = plan::Date{year{2024}, March, day{15}};
  plan.parts = {{plan::PartKind::Commercial, 10'000'000, 12, plan::Method::Installment,
                 plan::FixedRate{plan::Rate{49000}}}};
  plan.events = {{plan::Date{year{2024}, September, day{15}}, 0,
                  plan::Prepay{5'000'000, plan::Strategy::Lower}}};
  const plan::RateTable none;
  const plan::PlanResult evaluated = EvaluatedPlan(plan, none);
  EXPECT_GT(evaluated.saved_interest, 0);
  EXPECT_EQ(PlanJson(evaluated, {}), PlanJson(plan::RunPlan(plan, none), {}));

  // A plan its checks reject never reaches the engine.
  plan.parts.clear();
  try {
    EvaluatedPlan(plan, none);
    ADD_FAILURE() << "no error";
  } catch (const std::logic_error& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("the plan read fails its checks: parts: "))
        << e.what();
  }
}

}  // namespace
}  // namespace gjj::cli
