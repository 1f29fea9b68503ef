// The quota file reader on any bytes: no crash, no hang, an error with a message or a value; a
// table read (either version) answers a fixed two-borrower household in each of its first cities,
// claiming the bonuses of the city's latest rule, or rejects it with a field, never by throwing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "gjj/afford/Afford.h"
#include "gjj/afford/AffordFileWording.h"
#include "gjj/afford/AffordWording.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gjj::afford;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = ReadQuotaFile(text);
  if (const auto* issue = std::get_if<AffordError>(&read)) {
    GJJ_FUZZ_CHECK(!FileWording(*issue).empty());
    return 0;
  }
  const QuotaTable& table = std::get<QuotaTable>(read);
  for (const City& city : table.cities) {
    for (std::size_t i = 1; i < city.rules.size(); ++i)
      GJJ_FUZZ_CHECK(city.rules[i - 1].effective < city.rules[i].effective);
    for (const CityRule& rule : city.rules)
      GJJ_FUZZ_CHECK(!rule.last_day || rule.effective <= *rule.last_day);
  }
  for (std::size_t i = 1; i < table.dated_national.size(); ++i)
    GJJ_FUZZ_CHECK(table.dated_national[i - 1].effective < table.dated_national[i].effective);
  if (!table.national_given) return 0;

  static const gjj::plan::RateTable rates = [] {
    gjj::plan::RateTable r;
    const gjj::plan::Date d{std::chrono::year{2000}, std::chrono::January, std::chrono::day{1}};
    for (auto& series : r.series) series.push_back({d, gjj::plan::Rate{40000}});
    return r;
  }();
  Household h;
  h.borrowers = {Borrower{.birth = {1970, 3},
                          .category = Category::kFemaleWorker,
                          .income = 2'000'000,
                          .base = 1'500'000,
                          .balance = 10'000'000,
                          .contribution_months = 35},
                 Borrower{.birth = {1985, 7},
                          .category = Category::kMale,
                          .income = 1'000'000,
                          .base = 800'000,
                          .balance = 2'000'000,
                          .contribution_months = 130}};
  h.cash = 100'000'000;
  h.price = 300'000'000;
  h.area = 12'000;
  h.start = gjj::plan::Date{std::chrono::year{2025}, std::chrono::June, std::chrono::day{15}};
  std::size_t tried = 0;
  for (const City& city : table.cities) {
    if (++tried > 4) break;
    h.city = city.name;
    h.bonuses.clear();
    for (const Bonus& b : city.rules.back().bonuses)
      if (h.bonuses.size() < 3) h.bonuses.push_back(b.tag);
    const auto answer = Afford(h, table, rates);
    if (const auto* issue = std::get_if<AffordError>(&answer)) {
      GJJ_FUZZ_CHECK(!issue->path.steps.empty());
      GJJ_FUZZ_CHECK(!FileWording(*issue).empty());
      continue;
    }
    const Answer& a = std::get<Answer>(answer);
    GJJ_FUZZ_CHECK(a.term_limit >= 1 && a.term_borrower < h.borrowers.size());
    for (const Limit& l : a.quota.limits) {
      GJJ_FUZZ_CHECK(!l.value || *l.value >= 0);
      (void)BasisText(l);
    }
  }
  return 0;
}
