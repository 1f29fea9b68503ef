// What a household can borrow and afford: the term limit by the retirement schedule, the four
// limits of the provident-fund quota (the binding ones marked, the unknown ones named), the bank's
// payment-to-income test and the price: checked when given, else the largest one found.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "gjj/afford/HouseholdFile.h"
#include "gjj/plan/PlanKeys.h"
#include "gjj/plan/RateTable.h"

namespace gjj::afford {

// The legal retirement age in months by the 2024 decision (in force from 2025-01-01).
int RetirementMonths(Category category, YearMonth birth);
// Age in whole months at `start`, as if born on the 1st of the birth month.
int AgeMonths(YearMonth birth, Date start);

// How a borrower's loan must end: by a fixed age, or a number of years after retirement.
struct Maturity {
  std::optional<int> age{};  // years
  int years_after_retirement = 0;
};

// The values in force for a household: `set` > the city rule's value > the national one (the
// national block in force on the household's start).
class Rules {
 public:
  Rules(const QuotaTable& table, const CityRule* city, const Household& household);
  // The values in force, each read once: a value `set` gives, else the city rule's, else the
  // national one (the reader has checked every `set` value's text).
  const RuleValues& values() const { return values_; }
  const std::optional<std::vector<std::pair<int, Ratio>>>& Coefficients() const;
  const std::optional<std::vector<DeedTaxBand>>& DeedTax() const;
  // The sources of the city rule and the national block whose field starts one of `paths`.
  std::vector<Source> SourcesFor(const std::vector<std::string>& paths) const;
  const CityRule* city() const { return city_; }
  const QuotaTable& table() const { return table_; }
  // How the loan of a borrower of that category must end: the nearest of `set`, the city rule and
  // the national block that gives a maturity age for the borrower's sex or the years after
  // retirement decides (an age in place of the years when one block gives both).
  Maturity MaturityFor(Category category) const;

 private:
  const QuotaTable& table_;
  const RuleBlock* national_;
  const CityRule* city_;
  RuleValues set_;
  RuleValues values_;
  std::optional<std::vector<std::pair<int, Ratio>>> set_coefficients_;  // `set` gives them
};

// The city rule in force on the household's start (nullptr without a city, or when the city's
// latest rule has ended), after every check that needs the table and the rates, or the first
// problem, at its household path.
struct Checked {
  const CityRule* rule = nullptr;
  const CityRule* ended = nullptr;  // the city's rule past its last day, when that left none
  std::size_t term_borrower = 0;    // whose age sets the term
  int retirement_months = 0;        // that borrower's
  int age_months = 0;
  std::optional<int> maturity_age;  // years: a fixed age in place of retirement + years
  int maturity_months = 0;          // the age by which the loan must end
  int term_limit = 0;               // months
  int months = 0;                   // the loan's months: loan.months or the term limit
  plan::Rate provident_rate;
  plan::Rate commercial_rate;
};
std::variant<Checked, AffordError> CheckAgainstTable(const Household& household,
                                                     const QuotaTable& table,
                                                     const plan::RateTable& rates);

// The four limits of the quota: the city's cap, the price and its provident down payment, the
// repayment capacity and the account balance's multiple.
enum class LimitKind { kCap, kPrice, kCapacity, kBalance };
inline constexpr plan::KeyEntry<LimitKind> kLimitKeys[] = {{"cap", LimitKind::kCap},
                                                           {"price", LimitKind::kPrice},
                                                           {"capacity", LimitKind::kCapacity},
                                                           {"balance", LimitKind::kBalance}};

// What stops a searched price at the next 1,000 yuan.
enum class Bind { kCash, kDti, kDebtRatio, kMaxPrice };
inline constexpr plan::KeyEntry<Bind> kBindKeys[] = {{"cash", Bind::kCash},
                                                     {"dti", Bind::kDti},
                                                     {"debt_ratio", Bind::kDebtRatio},
                                                     {"max_price", Bind::kMaxPrice}};

// How a limit was computed, as data; AffordWording words it.
struct CapBasis {
  bool family = false;
  plan::Home home = plan::Home::First;
  std::vector<std::string> tags{};      // the bonuses claimed
  std::vector<std::string> captions{};  // what a buyer reads for each (QuotaTable::CaptionOf)
  std::optional<Stacking> stacked{};    // how they stacked, once the cap is computed with them
  Ratio additive = 0;                   // additive stacking: the sum taken, after the ceiling
  Fen amount = 0;                       // amount stacking: the sum taken, after its ceiling
  // A cap per whole year of contributions, once known: the years counted and the amount.
  std::optional<Fen> per_year{};
  int years = 0;
  Fen per_year_cap = 0;  // per_year × years
};
struct PriceBasis {
  Fen price = 0;
  RatioValue dp_provident;
};
struct CapacityWorking {
  CapacityBasis basis = CapacityBasis::kIncome;
  Fen sum = 0;  // the incomes or bases
  std::string ratio;
  Fen debts = 0;
  Fen monthly = 0;
  CapacityForm form = CapacityForm::kLinear;
  int months = 0;
  plan::Rate rate;  // the annuity's
};
struct BalanceTerm {
  Fen balance = 0;
  std::string multiple;
  Ratio coefficient = 0;
};
using LimitBasis =
    std::variant<std::monostate, CapBasis, PriceBasis, CapacityWorking, std::vector<BalanceTerm>>;

struct Limit {
  LimitKind kind = LimitKind::kCap;
  std::optional<Fen> value{};          // nullopt: unknown (or not shown)
  std::vector<std::string> missing{};  // the `set` paths that would make it known
  bool binding = false;
  LimitBasis basis{};                // how it was computed (monostate: not computed)
  std::vector<std::string> paths{};  // the rule values it reads
};

struct Quota {
  std::optional<Fen> amount;  // nullopt when no limit is known
  bool incomplete = false;    // a limit is unknown
  Fen unit = 0;
  std::vector<Limit> limits;  // cap, price (only with a price), capacity, balance
};

// The quota for a price (nullopt: without one, the price limit is not shown).
Quota ComputeQuota(const Household& household, const Rules& rules, const Checked& checked,
                   std::optional<Fen> price);

struct BankTest {
  bool tested = false;  // false: no new loan, no test
  Fen income = 0;
  Fen dti_cap = 0;    // income × dti, floored to the fen
  Fen debt_cap = 0;   // income × debt_ratio, floored to the fen
  Fen provident = 0;  // the loans tested
  Fen commercial = 0;
  Fen provident_payment = 0;  // first payments
  Fen commercial_payment = 0;
  bool dti_ok = true;
  bool debt_ok = true;
};

// The loans a price needs and whether it passes.
struct PriceCheck {
  Fen price = 0;
  std::optional<Fen> deed_tax;  // nullopt: no area, or no band: taken as 0 and marked incomplete
  Fen loans = 0;
  Fen provident = 0;
  Fen commercial = 0;
  Fen down_payment = 0;
  Ratio floor = 0;      // the down-payment floor that applies (0: no loan)
  bool cash_ok = true;  // cash covers the down payment floor and the deed tax
  BankTest bank;
  std::optional<Fen> quota;  // the quota at this price
  bool Passes() const { return cash_ok && bank.dti_ok && bank.debt_ok; }
};

struct Answer {
  int term_limit = 0;
  int months = 0;
  // Of the borrower whose age sets the term.
  std::size_t term_borrower = 0;
  int retirement_months = 0;
  int age_months = 0;
  std::optional<int> maturity_age;  // years: a fixed age in place of retirement + years
  int maturity_months = 0;          // the age by which the loan must end
  plan::Rate provident_rate;
  plan::Rate commercial_rate;
  // The one quota of the answer: without a price in the file the limits that need none (a searched
  // price never replaces it), else the quota with that price's limit.
  Quota quota;
  // The largest commercial loan beside the quota, and the bank's test of both.
  Fen largest_commercial = 0;
  BankTest bank;
  // The given price checked, or the largest price found.
  std::optional<PriceCheck> price;
  bool price_searched = false;
  std::vector<Bind> binds;        // what fails at the next 1,000 yuan
  bool price_incomplete = false;  // deed tax, provident floor or a limit of the quota unknown
  const CityRule* rule = nullptr;
  const CityRule* ended_rule = nullptr;  // the city's rule past its last day, when that left none
};

// The largest price searched, in fen: 10,000,000,000 yuan.
inline constexpr Fen kMaxPrice = Fen{10'000'000'000} * 100;
inline constexpr Fen kPriceStep = 100'000;  // 1,000 yuan

// Everything, or the first problem met (a check that needs the table, or no price that passes:
// kNoPassingPrice at "cash").
std::variant<Answer, AffordError> Afford(const Household& household, const QuotaTable& table,
                                         const plan::RateTable& rates);

// The names of the plan's accounts for the household's first and second borrower.
inline constexpr char kMainBorrower[] = "借款人";
inline constexpr char kCoBorrower[] = "共同借款人";

// The plan of the answer, made as every new plan is (plan::defaults::NewPlan): a provident part at
// the quota (or the price's provident part) and a commercial part for the rest, on the household's
// start, months and method; with an account for each borrower who has a balance or a base, holding
// that balance on the start, deposit shares 0 for the user to enter.
plan::Plan AnswerPlan(const Household& household, const Answer& answer);

}  // namespace gjj::afford
