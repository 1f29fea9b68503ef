// Rate files: the shipped table, the rejection of bad ones, and the layers that stack them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "PlanFileSupport.h"
#include "gjj/plan/PlanText.h"
#include "gjj/planfile/PlanFile.h"
#include "gjj/planfile/PlanWording.h"
#include "gjj/rates/RateLayers.h"

namespace gjj::plan::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

RateTable MustReadRates(const std::string& text) {
  auto result = ReadRateFile(text);
  if (const auto* error = std::get_if<FieldError>(&result)) {
    ADD_FAILURE() << ToString(error->path) << ": " << FileWording(*error);
    return {};
  }
  return std::get<RateTable>(result);
}

std::vector<fs::path> Paths(const std::vector<RateLayer>& layers) {
  std::vector<fs::path> paths;
  for (const RateLayer& layer : layers) paths.push_back(layer.path);
  return paths;
}

const std::vector<RateEntry>& Entries(const RateTable& t, Series s) {
  return t.series[static_cast<std::size_t>(s)];
}

Rate R(const char* text) {
  return Rate{ParseScaled(text, 4).value()};
}

TEST(ShippedRatesTest, HoldsThePublishedFigures) {
  const RateTable t = MustReadRates(ReadAll(GJJ_SHIPPED_RATES));
  struct Row {
    Series series;
    Date day;
    const char* rate;
  };
  // The first fixings, a change in between and the latest known, in force on the given day.
  const Row rows[] = {
      {Series::Lpr1y, D(2019, 8, 20), "4.25"},
      {Series::Lpr5y, D(2019, 8, 20), "4.85"},
      {Series::Lpr1y, D(2019, 10, 1), "4.20"},
      {Series::Lpr5y, D(2019, 10, 1), "4.85"},
      {Series::Lpr5y, D(2022, 5, 19), "4.60"},
      {Series::Lpr5y, D(2022, 5, 20), "4.45"},
      {Series::Lpr1y, D(2024, 10, 21), "3.10"},
      {Series::Lpr5y, D(2024, 10, 21), "3.60"},
      {Series::Lpr1y, D(2025, 5, 20), "3.00"},
      {Series::Lpr5y, D(2030, 1, 1), "3.50"},
      {Series::ProvidentFirstLe5, D(2016, 1, 1), "2.75"},
      {Series::ProvidentFirstGt5, D(2016, 1, 1), "3.25"},
      {Series::ProvidentSecondLe5, D(2016, 1, 1), "3.025"},
      {Series::ProvidentSecondGt5, D(2016, 1, 1), "3.575"},
      {Series::ProvidentFirstGt5, D(2022, 10, 1), "3.10"},
      {Series::ProvidentSecondGt5, D(2024, 5, 18), "3.325"},
      {Series::ProvidentFirstLe5, D(2025, 5, 8), "2.10"},
      {Series::ProvidentFirstGt5, D(2025, 5, 8), "2.60"},
      {Series::ProvidentSecondLe5, D(2025, 5, 8), "2.525"},
      {Series::ProvidentSecondGt5, D(2025, 5, 8), "3.075"},
      // First-home provident rates before 2015-08-26, back to the first change with a source.
      {Series::ProvidentFirstLe5, D(2011, 4, 6), "4.20"},
      {Series::ProvidentFirstGt5, D(2011, 4, 6), "4.70"},
      {Series::ProvidentFirstGt5, D(2012, 6, 7), "4.90"},
      {Series::ProvidentFirstLe5, D(2014, 11, 22), "3.75"},
      {Series::ProvidentFirstLe5, D(2015, 8, 25), "3.00"},
      {Series::ProvidentFirstGt5, D(2015, 8, 25), "3.50"},
      // The benchmark over 5 years, from the rate in force in 2008 to its last change.
      {Series::BenchmarkGt5, D(2008, 1, 1), "7.83"},
      {Series::BenchmarkGt5, D(2008, 12, 22), "6.12"},
      {Series::BenchmarkGt5, D(2008, 12, 23), "5.94"},
      {Series::BenchmarkGt5, D(2010, 10, 19), "5.94"},
      {Series::BenchmarkGt5, D(2011, 7, 7), "7.05"},
      {Series::BenchmarkGt5, D(2014, 11, 22), "6.15"},
      {Series::BenchmarkGt5, D(2015, 10, 23), "5.15"},
      {Series::BenchmarkGt5, D(2019, 1, 1), "4.90"},
      // Account balances earn one rate from the day the two rates were merged.
      {Series::Deposit, D(2016, 2, 21), "1.50"},
      {Series::Deposit, D(2026, 6, 30), "1.50"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.rate) + " on " + std::to_string(int(row.day.year())));
    EXPECT_EQ(t.InForce(row.series, row.day), R(row.rate));
  }
  EXPECT_FALSE(t.InForce(Series::Lpr5y, D(2019, 8, 19)).has_value());
  // Before the first sourced entry the table has no rate, rather than a later one.
  EXPECT_FALSE(t.InForce(Series::ProvidentFirstGt5, D(2011, 4, 5)).has_value());
  EXPECT_FALSE(t.InForce(Series::BenchmarkGt5, D(2007, 12, 20)).has_value());
  EXPECT_FALSE(t.InForce(Series::Deposit, D(2016, 2, 20)).has_value());
  EXPECT_EQ(t.KnownUntil(), D(2025, 5, 20));
}

TEST(ShippedRatesTest, EveryEntryHasASourceAndEverySourceAnEntry) {
  const RateTable t = MustReadRates(ReadAll(GJJ_SHIPPED_RATES));
  std::set<std::pair<int, int>> entries, sources;
  auto key = [](Series s, Date d) {
    return std::pair<int, int>{
        static_cast<int>(s),
        int(d.year()) * 10000 + int(unsigned(d.month())) * 100 + int(unsigned(d.day()))};
  };
  for (std::size_t s = 0; s < kSeriesCount; ++s)
    for (const RateEntry& e : t.series[s]) entries.insert(key(static_cast<Series>(s), e.effective));
  for (const RateSource& src : t.sources) {
    // Announcements before 2019 are cited where a copy of them was found, so any web address.
    EXPECT_TRUE(src.url.starts_with("https://") || src.url.starts_with("http://")) << src.url;
    EXPECT_FALSE(src.title.empty()) << src.url;
    EXPECT_TRUE(sources.insert(key(src.series, src.date)).second) << src.title;
  }
  EXPECT_EQ(entries, sources);
  EXPECT_EQ(entries.size(), 15u * 2 + 12u * 2 + 4u * 2 + 19u + 1u);
}

const std::string kRates = R"({"format": "gjj-rates", "version": 1,
  "series": {"lpr_5y": [["2019-08-20", "4.85"], ["2019-09-20", "4.85"], ["2019-11-20", "4.80"]],
             "provident_first_gt5": [["2015-08-26", "3.25"]]},
  "sources": [{"series": "lpr_5y", "date": "2019-08-20", "url": "https://example.org/a", "title": "LPR"}]}
)";

TEST(RateFileTest, ReadsSeriesAndSources) {
  const RateTable t = MustReadRates(kRates);
  EXPECT_EQ(Entries(t, Series::Lpr5y), (std::vector<RateEntry>{{D(2019, 8, 20), R("4.85")},
                                                               {D(2019, 9, 20), R("4.85")},
                                                               {D(2019, 11, 20), R("4.80")}}));
  EXPECT_EQ(Entries(t, Series::ProvidentFirstGt5),
            (std::vector<RateEntry>{{D(2015, 8, 26), R("3.25")}}));
  EXPECT_TRUE(Entries(t, Series::Lpr1y).empty());
  EXPECT_EQ(
      t.sources,
      (std::vector<RateSource>{{Series::Lpr5y, D(2019, 8, 20), "https://example.org/a", "LPR"}}));
  // Sources may be left out, and so may every series.
  EXPECT_TRUE(MustReadRates(R"({"format":"gjj-rates","version":1,"series":{}})").KnownUntil() ==
              std::nullopt);
}

// Each series key, in a series and in a source, reads into its own series and no other.
TEST(RateFileTest, EverySeriesKeyReadsIntoItsSeries) {
  const std::pair<const char*, Series> rows[] = {
      {"lpr_1y", Series::Lpr1y},
      {"lpr_5y", Series::Lpr5y},
      {"provident_first_le5", Series::ProvidentFirstLe5},
      {"provident_first_gt5", Series::ProvidentFirstGt5},
      {"provident_second_le5", Series::ProvidentSecondLe5},
      {"provident_second_gt5", Series::ProvidentSecondGt5},
      {"benchmark_gt5", Series::BenchmarkGt5},
  };
  for (const auto& [key, series] : rows) {
    SCOPED_TRACE(key);
    const RateTable t =
        MustReadRates(std::string(R"({"format": "gjj-rates", "version": 1, "series": {")") + key +
                      R"(": [["2020-01-01", "3.1"]]}, "sources": [{"series": ")" + key +
                      R"(", "date": "2020-01-01", "url": "https://example.org", "title": "t"}]})");
    for (std::size_t s = 0; s < kSeriesCount; ++s)
      EXPECT_EQ(t.series[s].size(), static_cast<Series>(s) == series ? 1u : 0u) << s;
    ASSERT_EQ(t.sources.size(), 1u);
    EXPECT_EQ(t.sources[0].series, series);
  }
}

TEST(RateFileTest, RejectsEachKindOfBadField) {
  const std::string& r = kRates;
  const std::string src =
      R"({"series": "lpr_5y", "date": "2019-08-20", "url": "https://example.org/a", "title": "LPR"})";
  struct Case {
    const char* name;
    std::string text;
    std::string field;
    std::string message_start;
  } const cases[] = {
      {"not_json", "{", "", "第1行第2列：JSON 没有写完"},
      {"not_an_object", "[]", "", "文件须为一个 JSON 对象"},
      {"format_plan", Edited(r, "gjj-rates", "gjj-plan"), "format",
       "文件格式（format）须为 \"gjj-rates\""},
      {"version_2", Edited(r, R"("version": 1)", R"("version": 2)"), "version",
       "此文件由较新版本的程序保存（文件版本 2）"},
      {"version_0", Edited(r, R"("version": 1)", R"("version": 0)"), "version", "版本"},
      {"series_missing", R"({"format":"gjj-rates","version":1})", "series",
       "缺少必填的键 “series”"},
      {"series_list", R"({"format":"gjj-rates","version":1,"series":[]})", "series",
       "利率序列（series）须为对象"},
      {"series_unknown", Edited(r, R"("lpr_5y": [)", R"("lpr_10y": [], "lpr_5y": [)"),
       "series.lpr_10y", "不允许的键 “lpr_10y”"},
      {"series_duplicate",
       Edited(r, R"("provident_first_gt5": [["2015-08-26", "3.25"]])",
              R"("provident_first_gt5": [], "lpr_5y": [])"),
       "series.lpr_5y", "键 “lpr_5y” 重复出现"},
      {"series_not_list", Edited(r, R"([["2015-08-26", "3.25"]])", R"("3.25")"),
       "series.provident_first_gt5", "利率序列须为按日期排列的 [生效日期, 年利率] 数组"},
      {"entry_not_pair", Edited(r, R"(["2019-09-20", "4.85"])", R"("2019-09-20")"),
       "series.lpr_5y[1]", "每一项须为 [生效日期, 年利率] 两个字符串"},
      {"entry_short", Edited(r, R"(["2019-09-20", "4.85"])", R"(["2019-09-20"])"),
       "series.lpr_5y[1]", "每一项须为"},
      {"entry_long", Edited(r, R"(["2019-09-20", "4.85"])", R"(["2019-09-20", "4.85", "x"])"),
       "series.lpr_5y[1]", "每一项须为"},
      {"entry_object", Edited(r, R"(["2019-09-20", "4.85"])", R"({"date": "2019-09-20"})"),
       "series.lpr_5y[1]", "每一项须为"},
      {"date_bad", Edited(r, "2019-09-20", "2019-09-31"), "series.lpr_5y[1][0]",
       "生效日期 2019-09-31 不存在：2019 年 9 月只有 30 天"},
      {"date_before_1990", Edited(r, "2019-09-20", "1989-09-20"), "series.lpr_5y[1][0]",
       "生效日期须为 1990-01-01 至 2100-12-31 之间的日期"},
      {"date_number", Edited(r, R"("2019-09-20")", "20190920"), "series.lpr_5y[1][0]",
       "生效日期须为"},
      {"date_repeated", Edited(r, "2019-09-20", "2019-08-20"), "series.lpr_5y[1][0]",
       "生效日期须晚于上一项的 2019-08-20"},
      {"date_out_of_order", Edited(r, "2019-11-20", "2019-09-01"), "series.lpr_5y[2][0]",
       "生效日期须晚于上一项的 2019-09-20"},
      {"rate_number", Edited(r, R"("4.80")", "4.80"), "series.lpr_5y[2][1]",
       "年利率须为 0 至 100 的百分数"},
      {"rate_five_decimals", Edited(r, R"("4.80")", R"("4.80001")"), "series.lpr_5y[2][1]",
       "年利率"},
      {"rate_negative", Edited(r, R"("4.80")", R"("-4.80")"), "series.lpr_5y[2][1]", "年利率"},
      {"sources_object", Edited(r, "[" + src + "]", "{}"), "sources", "来源（sources）须为数组"},
      {"source_not_object", Edited(r, src, "1"), "sources[0]", "每条来源须为一个 JSON 对象"},
      {"source_series_unknown",
       Edited(r, R"("series": "lpr_5y", "date")", R"("series": "lpr_2y", "date")"),
       "sources[0].series", "来源的序列（series）须为"},
      {"source_date_bad", Edited(r, R"("date": "2019-08-20")", R"("date": "2019-8-20")"),
       "sources[0].date", "来源的日期（date）须为"},
      {"source_date_missing_day", Edited(r, R"("date": "2019-08-20")", R"("date": "2019-02-29")"),
       "sources[0].date", "来源的日期（date）2019-02-29 不存在：2019 年 2 月只有 28 天"},
      {"source_url_empty", Edited(r, R"("https://example.org/a")", R"("")"), "sources[0].url",
       "网址（url）须为非空字符串"},
      {"source_title_missing", Edited(r, R"(, "title": "LPR")", ""), "sources[0].title",
       "缺少必填的键 “title”"},
      {"source_unknown_key", Edited(r, R"("title": "LPR")", R"("title": "LPR", "note": "")"),
       "sources[0].note", "不允许的键 “note”"},
      {"unknown_top_key",
       Edited(r, R"("version": 1,)", R"("version": 1, "updated": "2025-05-20",)"), "updated",
       "不允许的键 “updated”"},
      {"first_in_document_wins",
       Edited(Edited(r, R"("4.80")", R"("x")"), "2019-09-20", "2019-09-31"), "series.lpr_5y[1][0]",
       "生效日期 2019-09-31 不存在"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = ReadRateFile(c.text);
    const auto* error = std::get_if<FieldError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(ToString(error->path), c.field);
    EXPECT_TRUE(FileWording(*error).starts_with(c.message_start)) << FileWording(*error);
  }
}

// Files in a fresh temporary folder of this test.
class RateLayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("gjj_rates_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  fs::path dir_;
};

TEST_F(RateLayersTest, UpperLayerReplacesAndAddsEntries) {
  const fs::path shipped = Write("shipped.json", kRates);
  const fs::path user = Write("user.json", R"({"format":"gjj-rates","version":1,"series":{
      "lpr_5y":[["2019-09-20","4.90"],["2025-06-20","3.40"]],
      "lpr_1y":[["2019-08-20","4.25"]]},
      "sources":[{"series":"lpr_5y","date":"2025-06-20","url":"file:local","title":"local"}]})");
  const auto result = ReadRateLayers(
      {{shipped, false, RateLayerKind::kShipped}, {user, true, RateLayerKind::kUser}});
  ASSERT_TRUE(std::holds_alternative<LayeredRates>(result));
  const auto& layered = std::get<LayeredRates>(result);
  EXPECT_EQ(Paths(layered.read), (std::vector<fs::path>{shipped, user}));
  EXPECT_EQ(Entries(layered.table, Series::Lpr5y),
            (std::vector<RateEntry>{{D(2019, 8, 20), R("4.85")},
                                    {D(2019, 9, 20), R("4.90")},
                                    {D(2019, 11, 20), R("4.80")},
                                    {D(2025, 6, 20), R("3.40")}}));
  EXPECT_EQ(Entries(layered.table, Series::Lpr1y),
            (std::vector<RateEntry>{{D(2019, 8, 20), R("4.25")}}));
  EXPECT_EQ(Entries(layered.table, Series::ProvidentFirstGt5).size(), 1u);
  EXPECT_EQ(layered.table.sources.size(), 2u);
  EXPECT_EQ(layered.table.KnownUntil(), D(2025, 6, 20));
  ASSERT_TRUE(layered.latest);
  EXPECT_EQ(LatestEntryNote(*layered.latest), "利率表更新至 2025-06-20（用户文件）");
}

TEST_F(RateLayersTest, LatestEntryComesFromTheTopmostLayerHoldingIt) {
  const fs::path shipped = Write("shipped.json", kRates);
  const auto with_latest = [&](const char* name, const char* date) {
    return Write(name, std::string(R"({"format":"gjj-rates","version":1,"series":{"lpr_1y":[[")") +
                           date + R"(","3.10"]]}})");
  };
  const fs::path newer = with_latest("newer.json", "2026-06-22");
  const fs::path older = with_latest("older.json", "2019-08-20");
  const fs::path same = with_latest("same.json", "2026-06-22");
  const RateLayer base{shipped, false, RateLayerKind::kShipped};
  struct Case {
    const char* name;
    std::vector<RateLayer> layers;
    std::string note;
  } const cases[] = {
      {"shipped_alone", {base}, "利率表更新至 2019-11-20（内置）"},
      {"download_newer",
       {base, {newer, true, RateLayerKind::kDownloaded}},
       "利率表更新至 2026-06-22（网络）"},
      {"user_older_keeps_download",
       {base, {newer, true, RateLayerKind::kDownloaded}, {older, true, RateLayerKind::kUser}},
       "利率表更新至 2026-06-22（网络）"},
      {"user_same_date_wins",
       {base, {newer, true, RateLayerKind::kDownloaded}, {same, true, RateLayerKind::kUser}},
       "利率表更新至 2026-06-22（用户文件）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = ReadRateLayers(c.layers);
    ASSERT_TRUE(std::holds_alternative<LayeredRates>(result));
    ASSERT_TRUE(std::get<LayeredRates>(result).latest);
    EXPECT_EQ(LatestEntryNote(*std::get<LayeredRates>(result).latest), c.note);
  }
}

TEST_F(RateLayersTest, MissingOptionalLayerIsLeftOutAndAnythingElseFails) {
  const fs::path shipped = Write("shipped.json", kRates);
  const fs::path bad = Write(
      "bad.json", R"({"format":"gjj-rates","version":1,"series":{"lpr_5y":[["2019-08-20","x"]]}})");
  const fs::path absent = dir_ / "absent" / "rates.json";

  const auto only_shipped = ReadRateLayers({{shipped, false}, {absent, true}});
  ASSERT_TRUE(std::holds_alternative<LayeredRates>(only_shipped));
  EXPECT_EQ(Paths(std::get<LayeredRates>(only_shipped).read), std::vector<fs::path>{shipped});

  struct Case {
    const char* name;
    std::vector<RateLayer> layers;
    fs::path path;
    std::string field;
    std::string message_start;
  } const cases[] = {
      {"required_absent",
       {{absent, false}},
       absent,
       "",
       "利率表 “" + absent.string() + "”：无法读取：文件不存在"},
      {"bad_optional_layer",
       {{shipped, false}, {bad, true}},
       bad,
       "series.lpr_5y[0][1]",
       "利率表 “" + bad.string() + "”：年利率"},
      {"directory",
       {{dir_, true}},
       dir_,
       "",
       "利率表 “" + dir_.string() + "”：无法读取：这是一个目录"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result = ReadRateLayers(c.layers);
    ASSERT_TRUE(std::holds_alternative<RateLayerError>(result));
    const auto& error = std::get<RateLayerError>(result);
    EXPECT_EQ(error.path, c.path);
    EXPECT_EQ(ToString(error.error.path), c.field);
    EXPECT_TRUE(RateLayerErrorText(error).starts_with(c.message_start))
        << RateLayerErrorText(error);
  }
}

TEST_F(RateLayersTest, StandardLayersAreShippedThenDownloadedThenUser) {
  const fs::path installed = "/opt/gjj/share/gjj/rates.json";
  const fs::path bin = dir_ / "bin";
  fs::create_directories(bin);
  const fs::path xdg = dir_ / "xdg";
  const fs::path home = dir_ / "home";

  // No file beside the program: the installed place.
  auto layers = StandardRateLayers(bin, installed, xdg.c_str(), home.c_str());
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(layers[0].path, installed);
  EXPECT_FALSE(layers[0].optional);
  EXPECT_EQ(layers[0].kind, RateLayerKind::kShipped);
  EXPECT_EQ(layers[1].path, xdg / "gjj" / "rates-downloaded.json");
  EXPECT_TRUE(layers[1].optional);
  EXPECT_EQ(layers[1].kind, RateLayerKind::kDownloaded);
  EXPECT_EQ(layers[2].path, xdg / "gjj" / "rates.json");
  EXPECT_TRUE(layers[2].optional);
  EXPECT_EQ(layers[2].kind, RateLayerKind::kUser);

  const fs::path beside = Write("share/gjj/rates.json", kRates);
  layers = StandardRateLayers(bin, installed, nullptr, home.c_str());
  EXPECT_EQ(layers[0].path, beside);
  EXPECT_EQ(layers[2].path, home / ".local" / "share" / "gjj" / "rates.json");

  // A relative or empty XDG_DATA_HOME is ignored, as the XDG rules say.
  EXPECT_EQ(StandardRateLayers(bin, installed, "rel/dir", home.c_str())[2].path,
            home / ".local" / "share" / "gjj" / "rates.json");
  EXPECT_EQ(StandardRateLayers(bin, installed, "", home.c_str())[2].path,
            home / ".local" / "share" / "gjj" / "rates.json");
  EXPECT_EQ(StandardRateLayers(bin, installed, nullptr, nullptr).size(), 1u);
  EXPECT_EQ(StandardRateLayers(bin, installed, nullptr, "").size(), 1u);
}

}  // namespace
}  // namespace gjj::plan::testing
