// The household file reader on any bytes: no crash, no hang, an error with a message or a value; a
// household read is one Afford answers or rejects with a field and a message, never by throwing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "gjj/afford/Afford.h"
#include "gjj/afford/AffordFileWording.h"
#include "gjj/plan/RateTable.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gjj::afford;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = ReadHouseholdFile(text);
  if (const auto* issue = std::get_if<AffordError>(&read)) {
    GJJ_FUZZ_CHECK(!FileWording(*issue).empty());
    return 0;
  }
  const Household& household = std::get<Household>(read);
  GJJ_FUZZ_CHECK(!household.borrowers.empty() && household.borrowers.size() <= 2);
  // What the reader takes its check takes, and the writer's file reads back the same.
  GJJ_FUZZ_CHECK(!CheckHousehold(household).has_value());
  const auto again = ReadHouseholdFile(WriteHouseholdFile(household));
  GJJ_FUZZ_CHECK(std::holds_alternative<Household>(again) &&
                 std::get<Household>(again) == household);
  // A national block alone, and rates from 2000: every household either gets an answer or a
  // rejected field.
  static const QuotaTable table = [] {
    auto t = ReadQuotaFile(R"({"format": "gjj-quota", "version": 1, "national": {"unit": "1000",
      "dti": "0.5", "debt_ratio": "0.55", "max_months": 360, "maturity_after_retirement_years": 5,
      "dp_commercial": {"first": "0.15", "second": "0.25"}, "dp_provident": {"first": "0.2",
      "second": "0.3"}, "multiple": "10", "coefficients": [[0, "1"]], "capacity": {"basis":
      "income", "ratio": "0.4", "form": "annuity"}, "deed_tax": [{"home": "first", "max_area":
      null, "rate": "0.01"}], "sources": []}, "cities": []})");
    if (!std::holds_alternative<QuotaTable>(t)) std::abort();
    return std::get<QuotaTable>(t);
  }();
  static const gjj::plan::RateTable rates = [] {
    gjj::plan::RateTable r;
    const gjj::plan::Date d{std::chrono::year{2000}, std::chrono::January, std::chrono::day{1}};
    for (auto& series : r.series) series.push_back({d, gjj::plan::Rate{40000}});
    return r;
  }();
  const auto answer = Afford(household, table, rates);
  if (const auto* issue = std::get_if<AffordError>(&answer)) {
    GJJ_FUZZ_CHECK(!issue->path.steps.empty());
  } else if (const auto& price = std::get<Answer>(answer).price) {
    // The down payment lies between 0 and the price; the loans are the rest of it.
    GJJ_FUZZ_CHECK(price->down_payment >= 0 && price->down_payment <= price->price);
    GJJ_FUZZ_CHECK(price->loans == price->price - price->down_payment);
    GJJ_FUZZ_CHECK(price->provident + price->commercial == price->loans);
  }
  return 0;
}
