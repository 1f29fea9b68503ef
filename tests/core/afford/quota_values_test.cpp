// What a quota table may hold: unknown (null) values where the table allows them, bonuses of the
// kind their rule's stacking takes, and shares between 0 and 1.
#include <gtest/gtest.h>

#include <string>

#include "SmallTable.h"

namespace gjj::afford {
namespace {

using namespace small;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::variant<QuotaTable, AffordError> Read(const std::string& from, const std::string& to) {
  return ReadQuotaFile(Replaced(kTable, from, to));
}

const Limit& Cap(const Answer& a) {
  return a.quota.limits.front();
}

// A city rule may leave a bonus's value null: the table still reads, households that do not
// claim the bonus are answered as before, and one that claims it has an unknown cap that names
// the bonus to enter.
TEST(QuotaTableNulls, ANullBonusValueIsUnknownNotAnError) {
  struct Case {
    const char* what;
    std::string from, to;
    const char* city;
    const char* tag;
  };
  const Case cases[] = {
      {"null percent", R"({"tag": "green", "percent": "0.10"})",
       R"({"tag": "green", "percent": null})", "甲", "green"},
      {"null amount", R"({"tag": "green", "percent": "0.10"})",
       R"({"tag": "green", "amount": null})", "甲", "green"},
      {"null amount of a kind", R"("family": "200000"})", R"("family": null})", "乙",
       "multi_child"},
  };
  for (const Case& c : cases) {
    const auto read = Read(c.from, c.to);
    ASSERT_TRUE(std::holds_alternative<QuotaTable>(read))
        << c.what << ": " << FileWording(std::get<AffordError>(read));
    const QuotaTable& table = std::get<QuotaTable>(read);
    // Other cities and the households that do not claim the bonus: as before.
    EXPECT_EQ(Cap(AffordOk(table, OneBorrower("甲", {"first_home"}))).value, 72'000'000) << c.what;
    EXPECT_EQ(Cap(AffordOk(table, OneBorrower("乙", {}))).value, 70'000'000) << c.what;
    EXPECT_TRUE(AffordOk(table, OneBorrower(nullptr, {})).price.has_value()) << c.what;
    Household claims = OneBorrower(c.city, {c.tag});
    if (std::string(c.what) == "null amount of a kind") {
      EXPECT_EQ(Cap(AffordOk(table, claims)).value, 80'000'000) << "single: known";
      claims.borrowers.push_back(claims.borrowers.front());
    }
    const Answer a = AffordOk(table, claims);
    EXPECT_FALSE(Cap(a).value) << c.what;
    EXPECT_EQ(Cap(a).missing, std::vector<std::string>{std::string("bonuses.") + c.tag}) << c.what;
    EXPECT_TRUE(a.quota.incomplete) << c.what;
  }
}

// The national provident down-payment floors may be null or left out, as any optional national
// value: the price limit is then unknown and asks for them.
TEST(QuotaTableNulls, NationalProvidentFloorsMayBeUnknown) {
  const std::string given = R"("dp_provident": {"first": "0.20", "second": "0.30"},)";
  for (const std::string& to :
       {std::string(R"("dp_provident": null,)"), std::string(),
        std::string(R"("dp_provident": {"first": null, "second": "0.30"},)")}) {
    const auto read = Read(given, to);
    ASSERT_TRUE(std::holds_alternative<QuotaTable>(read))
        << to << ": " << FileWording(std::get<AffordError>(read));
    Household h = OneBorrower("甲", {});
    h.price = 100'000'000;
    const Answer a = AffordOk(std::get<QuotaTable>(read), h);
    ASSERT_EQ(a.quota.limits.size(), 4u);
    EXPECT_EQ(a.quota.limits[1].kind, LimitKind::kPrice);
    EXPECT_FALSE(a.quota.limits[1].value) << to;
    EXPECT_EQ(a.quota.limits[1].missing, std::vector<std::string>{"dp_provident.first"}) << to;
  }
}

// A bonus must be of the kind its rule's stacking takes (the rule's own, else the national
// block's): the error stands at the value of the wrong kind.
TEST(QuotaTableBonuses, AValueOfTheWrongKindIsAnErrorAtItsPath) {
  struct Case {
    std::string from, to, path, words;
  };
  const Case cases[] = {
      {R"("percent": "0.10")", R"("amount": "50000")", "cities[0].rules[0].bonuses[1].amount",
       "叠加方式为 \"additive\" 的规则中，加成须给 percent（比例）而不是 amount"},
      {R"("amount": {"single": "100000", "family": "200000"})", R"("percent": "0.10")",
       "cities[1].rules[0].bonuses[0].percent",
       "叠加方式为 \"amount\" 的规则中，加成须给 amount（金额）而不是 percent"},
      // 乙 without its own stacking takes the national block's.
      {R"("stacking": "amount",)", "", "cities[1].rules[0].bonuses[0].amount", ""},
  };
  for (const Case& c : cases) {
    std::string text = kTable;
    if (c.words.empty())
      text =
          Replaced(text, R"("unit": "1000",)", R"("unit": "1000", "stacking": "multiplicative",)");
    text = Replaced(text, c.from, c.to);
    const auto read = ReadQuotaFile(text);
    ASSERT_TRUE(std::holds_alternative<AffordError>(read)) << c.to;
    const AffordError& e = std::get<AffordError>(read);
    EXPECT_EQ(ToString(e.path), c.path) << c.to;
    if (!c.words.empty()) {
      EXPECT_EQ(FileWording(e), c.words);
    }
  }
  // A rule without a stacking anywhere keeps its bonuses as they are (a household's `set` of the
  // stacking decides).
  const auto open = Read(R"("stacking": "amount",)", "");
  EXPECT_TRUE(std::holds_alternative<QuotaTable>(open));
}

// Payment ratios, floors, the capacity ratio, coefficients and deed-tax rates are shares: 0..1 in
// the table and in `set`; a balance multiple and a ceiling are not.
TEST(QuotaTableShares, SharesLieBetweenZeroAndOne) {
  struct Case {
    std::string from, to, path;
  };
  const Case refused[] = {
      {R"("dti": "0.50")", R"("dti": "1.01")", "national.dti"},
      {R"("debt_ratio": "0.55")", R"("debt_ratio": "55")", "national.debt_ratio"},
      {R"("first": "0.15")", R"("first": "1.5")", "national.dp_commercial.first"},
      {R"("second": "0.30")", R"("second": "2")", "national.dp_provident.second"},
      {R"("ratio": "0.50", "form": "linear"},
      "sources": []}]},
   {"name": "乙")",
       R"("ratio": "1.000001", "form": "linear"},
      "sources": []}]},
   {"name": "乙")",
       "cities[0].rules[0].capacity.ratio"},
      {R"([[0, "1"]])", R"([[0, "1.1"]])", "cities[0].rules[0].coefficients[0]"},
      {R"("rate": "0.02")", R"("rate": "1.2")", "national.deed_tax[1].rate"},
  };
  for (const Case& c : refused) {
    const auto read = Read(c.from, c.to);
    ASSERT_TRUE(std::holds_alternative<AffordError>(read)) << c.to;
    const AffordError& e = std::get<AffordError>(read);
    EXPECT_EQ(ToString(e.path), c.path) << c.to;
    EXPECT_NE(FileWording(e).find("0 至 1"), std::string::npos) << FileWording(e);
  }
  // The ends of the range, and ratios that are no shares.
  const Case taken[] = {
      {R"("dti": "0.50")", R"("dti": "1")", ""},
      {R"("first": "0.15")", R"("first": "0")", ""},
      {R"("multiple": "20")", R"("multiple": "30")", ""},
      {R"("ceiling": "0.50")", R"("ceiling": "1.50")", ""},
  };
  for (const Case& c : taken)
    EXPECT_TRUE(std::holds_alternative<QuotaTable>(Read(c.from, c.to))) << c.to;

  struct SetCase {
    const char* path;
    const char* value;
    bool ok;
  };
  const SetCase sets[] = {
      {"dti", "1", true},
      {"dti", "1.5", false},
      {"debt_ratio", "2", false},
      {"dp_provident.first", "1.01", false},
      {"dp_commercial.second", "0", true},
      {"capacity.ratio", "100", false},
      {"capacity.ratio", "0.6", true},
      {"multiple", "100", true},
      {"ceiling", "2", true},
  };
  for (const SetCase& s : sets) {
    Household h = OneBorrower("甲", {});
    h.set[s.path] = s.value;
    const auto error = CheckHousehold(h);
    EXPECT_EQ(!error.has_value(), s.ok) << s.path << "=" << s.value;
    if (error) {
      EXPECT_EQ(ToString(error->path), std::string("set.") + s.path);
      EXPECT_NE(FileWording(*error).find("0 至 1"), std::string::npos) << FileWording(*error);
    }
  }
}

}  // namespace
}  // namespace gjj::afford
