// The household file ("gjj-household" v1): a household's fields as exact integers, its reader
// (the first problem met, with its field path), its check and its writer. 能贷多少 fills a
// Household from its fields with the readers of one field's text below and the same check.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "gjj/afford/QuotaFile.h"

namespace gjj::afford {

// The birth years a household may give.
inline constexpr int kFirstBirthYear = 1900;
inline constexpr int kLastBirthYear = 2100;

struct YearMonth {
  int year = 0;
  int month = 1;  // 1..12
  bool operator==(const YearMonth&) const = default;
};

enum class Category { kMale, kFemaleCadre, kFemaleWorker };

struct Borrower {
  YearMonth birth;
  Category category = Category::kMale;
  Fen income = 0;  // monthly
  Fen base = 0;    // monthly contribution base
  Fen balance = 0;
  int contribution_months = 0;
  bool operator==(const Borrower&) const = default;
};

struct Household {
  std::optional<std::string> city;
  plan::Home home = plan::Home::First;
  std::vector<Borrower> borrowers;  // one or two; the first is the main borrower
  Fen debts = 0;                    // other monthly debt payments
  Fen cash = 0;
  std::optional<Fen> price;
  std::optional<Area> area;
  std::vector<std::string> bonuses;
  Date start;
  std::optional<int> months;
  plan::Method method = plan::Method::Installment;
  plan::Home provident = plan::Home::First;  // the provident rate series
  plan::LprRate commercial;
  std::optional<plan::Rate> commercial_fixed;  // {"fixed": "<percent>"} in place of the LPR form
  // Overrides of rule values by dotted path, each checked against the path's kind: a scalar's
  // text, the coefficients as the table's list and an amount per kind as JSON text
  // (`[[0, "0.5"], [12, "1"]]`, `{"single": "100000", "family": "200000"}`).
  std::map<std::string, std::string> set;
  bool operator==(const Household&) const = default;
};

// The household as read, or the first problem in the file itself (the checks that need the
// table are CheckAgainstTable's, see Afford.h).
std::variant<Household, AffordError> ReadHouseholdFile(std::string_view text);

// The rules a household must keep that tie its fields together or that a file's grammar alone does
// not enforce: one or two borrowers, each born before the start, bonuses named once, `set` paths
// and values, every figure in its range. The reader applies it after reading; 能贷多少 before
// computing. nullopt: none broken.
std::optional<AffordError> CheckHousehold(const Household& household);

// The household as a file its reader reads back equal (money as yuan text, areas as square metres).
std::string WriteHouseholdFile(const Household& household);

// One field typed as text, read by the household file's rule for the string it would hold: the
// value, or the rule broken (with the day read when the calendar does not have it), without a
// path (the caller's).
std::variant<Fen, AffordError> MoneyFromText(std::string_view text, Rule rule);  // kMoney, kPrice
std::variant<Area, AffordError> AreaFromText(std::string_view text);
std::variant<YearMonth, AffordError> BirthFromText(std::string_view text);
std::variant<Date, AffordError> StartFromText(std::string_view text);
// Whole months: kContributionMonths (0..1200) or kLoanMonths (1..1200).
std::variant<int, AffordError> MonthsFromText(std::string_view text, Rule rule);
// Basis points with at most two decimals ("-45", "-45.5"), in ten-thousandths of a point.
std::variant<std::int64_t, AffordError> SpreadFromText(std::string_view text);

// "1990-05".
std::string YearMonthText(YearMonth ym);

// The `set` paths beyond the scalar rule values (kRulePaths): the balance's coefficients, as the
// table's list, and a claimed bonus's value, "bonuses.<tag>".
inline constexpr std::string_view kCoefficientsPath = "coefficients";
inline constexpr std::string_view kBonusPathPrefix = "bonuses.";
// The coefficients a `set` value gives (the JSON text of the table's list), or nullopt.
std::optional<std::vector<std::pair<int, Ratio>>> CoefficientsFromText(std::string_view text);
// A bonus's value as `set` gives it, for the stacking in force: a percent (millionths) under
// additive and multiplicative stacking, an amount (fen) for the household's kind under amount
// stacking; nullopt when the text is no value of that kind.
std::optional<std::int64_t> BonusFromText(std::string_view text, Stacking stacking, bool family);

}  // namespace gjj::afford
