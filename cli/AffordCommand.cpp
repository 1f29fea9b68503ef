#include "AffordCommand.h"

#include <unistd.h>

#include <cstring>

#include "AtomicFile.h"
#include "ExitCodes.h"
#include "PlanWriters.h"
#include "TextEscapes.h"
#include "TextFile.h"
#include "gjj/afford/Afford.h"
#include "gjj/afford/AffordFileWording.h"
#include "gjj/afford/AffordWording.h"
#include "gjj/afford/QuotaLayers.h"
#include "gjj/plan/PlanLimits.h"
#include "gjj/plan/PlanText.h"
#include "gjj/planfile/PlanFile.h"
#include "gjj/rates/RateLayers.h"

namespace gjj::cli {
namespace {

using afford::Answer;
using afford::Limit;
using plan::Fen;
using plan::FenText;

constexpr const char* kEstimate = afford::kEstimateNote;

CommandOutput Rejected(const AffordOptions& options, const std::string& field,
                       const std::string& message) {
  if (options.format == OutputFormat::kJson)
    return {kFieldRejected, PlanErrorJson(field, message), ""};
  return {kFieldRejected, "", field.empty() ? message : field + ": " + message};
}

using afford::BindText;
using afford::kUnknownWords;
using afford::Passed;
using afford::SourceText;

struct Report {
  const afford::Household& household;
  const afford::QuotaTable& table;
  const Answer& answer;
  const afford::Rules& rules;

  static std::string Payments(const afford::BankTest& bank) {
    return "首月月供：公积金 " + FenText(bank.provident_payment) + " 元 + 商业 " +
           FenText(bank.commercial_payment) + " 元；" + Passed(bank.dti_ok, "超过月供上限") + "，" +
           Passed(bank.debt_ok, "超过负债上限");
  }

  std::string RuleText() const { return afford::RuleText(household, answer.rule); }

  std::string Table() const {
    std::string out = "能贷多少（" + std::string(kEstimate) + "）\n";
    out += "适用规则：" + RuleText() + "\n";
    const Fen quota = answer.quota.amount.value_or(0);
    out += "期限上限：" + std::to_string(answer.term_limit) + " 个月（" +
           afford::TermBasisText(answer) + "）\n";
    out += "贷款期限：" + std::to_string(answer.months) + " 个月；公积金利率 " +
           plan::RateText(answer.provident_rate) + "%，商业贷款利率 " +
           plan::RateText(answer.commercial_rate) + "%\n";
    out += "公积金可贷额度：" +
           (answer.quota.amount ? FenText(quota) + " 元" : std::string(kUnknownWords)) +
           (answer.quota.incomplete ? afford::kQuotaIncompleteWords : "") + "，取整单位 " +
           FenText(answer.quota.unit) + " 元\n";
    for (const Limit& l : answer.quota.limits) {
      out += "  " + afford::LimitName(l.kind) + "：" +
             (l.value ? FenText(*l.value) + " 元" : std::string(kUnknownWords)) +
             (l.binding ? std::string("  ") + afford::kBindingWords : "") + "\n";
      if (const std::string basis = afford::BasisText(l); !basis.empty())
        out += "    " + basis + "\n";
      if (!l.missing.empty()) {
        out += "    请在 set 中填写：";
        for (std::size_t i = 0; i < l.missing.size(); ++i) out += (i ? "、" : "") + l.missing[i];
        out += "\n";
      }
      for (const afford::Source& s : rules.SourcesFor(l.paths))
        out += "    来源：" + SourceText(s) + "\n";
    }
    // Beside the quota above; a price's own loans are tested in its block below.
    const afford::BankTest& bank = answer.bank;
    out += "银行月供收入比检查：月收入 " + FenText(bank.income) + " 元，月供上限 " +
           FenText(bank.dti_cap) + " 元，含其他负债上限 " + FenText(bank.debt_cap) + " 元\n";
    out += "  公积金 " + FenText(bank.provident) + " 元之外，商业贷款最多 " +
           FenText(answer.largest_commercial) + " 元\n";
    if (bank.tested) out += "  " + Payments(bank) + "\n";
    if (answer.price) {
      const afford::PriceCheck& p = *answer.price;
      out += std::string(answer.price_searched ? "最高可负担房价：" : "房价：") + FenText(p.price) +
             " 元" + (answer.price_incomplete ? afford::kPriceIncompleteWords : "") + "\n";
      out +=
          "  契税：" +
          (p.deed_tax ? FenText(*p.deed_tax) + " 元" : std::string(afford::kDeedTaxUnknownWords)) +
          "；首付 " + FenText(p.down_payment) + " 元（最低比例 " + FenText(p.floor / 100) + "%）\n";
      out +=
          "  贷款：公积金 " + FenText(p.provident) + " 元，商业 " + FenText(p.commercial) + " 元\n";
      if (p.bank.tested) out += "  " + Payments(p.bank) + "\n";
      out += "  检查：现金" + std::string(p.cash_ok ? "足够" : "不足") + "，月供收入比" +
             Passed(p.bank.dti_ok) + "，总负债收入比" + Passed(p.bank.debt_ok) + "\n";
      if (!answer.binds.empty()) {
        out += std::string("  ") + afford::kNextStepWords;
        for (std::size_t i = 0; i < answer.binds.size(); ++i)
          out += (i ? "、" : "") + BindText(answer.binds[i]);
        out += "\n";
      }
    }
    return out;
  }

  std::string Json() const {
    const auto money = [](std::optional<Fen> v) {
      return v ? JsonString(FenText(*v)) : std::string("null");
    };
    std::string out = "{\"estimate\":" + JsonString(kEstimate);
    out += ",\"city\":" + (household.city ? JsonString(*household.city) : "null");
    out += ",\"rule_effective\":" +
           (answer.rule ? JsonString(plan::DateText(answer.rule->effective)) : "null");
    out += ",\"term_limit_months\":" + std::to_string(answer.term_limit);
    out += ",\"rule_ended\":" + (answer.ended_rule && answer.ended_rule->last_day
                                     ? JsonString(plan::DateText(*answer.ended_rule->last_day))
                                     : "null");
    out += ",\"term_borrower\":" + std::to_string(answer.term_borrower);
    out += ",\"retirement_months\":" + std::to_string(answer.retirement_months);
    out += ",\"maturity_age\":" +
           (answer.maturity_age ? std::to_string(*answer.maturity_age) : "null");
    out += ",\"maturity_months\":" + std::to_string(answer.maturity_months);
    out += ",\"age_months\":" + std::to_string(answer.age_months);
    out += ",\"months\":" + std::to_string(answer.months);
    out += ",\"provident_rate\":" + JsonString(plan::RateText(answer.provident_rate));
    out += ",\"commercial_rate\":" + JsonString(plan::RateText(answer.commercial_rate));
    out += ",\"quota\":{\"amount\":" + money(answer.quota.amount) +
           ",\"incomplete\":" + (answer.quota.incomplete ? "true" : "false") +
           ",\"unit\":" + JsonString(FenText(answer.quota.unit)) + ",\"limits\":[";
    for (std::size_t i = 0; i < answer.quota.limits.size(); ++i) {
      const Limit& l = answer.quota.limits[i];
      out += std::string(i ? "," : "") +
             "{\"key\":" + JsonString(std::string(plan::KeyOf(afford::kLimitKeys, l.kind))) +
             ",\"name\":" + JsonString(afford::LimitName(l.kind)) + ",\"value\":" + money(l.value) +
             ",\"binding\":" + (l.binding ? "true" : "false") +
             ",\"basis\":" + JsonString(afford::BasisText(l)) + ",\"missing\":[";
      for (std::size_t k = 0; k < l.missing.size(); ++k)
        out += (k ? "," : "") + JsonString(l.missing[k]);
      out += "],\"sources\":[";
      const auto sources = rules.SourcesFor(l.paths);
      for (std::size_t k = 0; k < sources.size(); ++k)
        out += std::string(k ? "," : "") + "{\"field\":" + JsonString(sources[k].field) +
               ",\"url\":" + (sources[k].url.empty() ? "null" : JsonString(sources[k].url)) +
               ",\"title\":" + JsonString(sources[k].title) + ",\"published\":" +
               (sources[k].published ? JsonString(plan::DateText(*sources[k].published)) : "null") +
               "}";
      out += "]}";
    }
    out += "]}";
    const auto bank_json = [&](const afford::BankTest& b) {
      return std::string("{\"tested\":") + (b.tested ? "true" : "false") +
             ",\"income\":" + JsonString(FenText(b.income)) +
             ",\"dti_cap\":" + JsonString(FenText(b.dti_cap)) +
             ",\"debt_cap\":" + JsonString(FenText(b.debt_cap)) +
             ",\"provident\":" + JsonString(FenText(b.provident)) +
             ",\"commercial\":" + JsonString(FenText(b.commercial)) +
             ",\"provident_payment\":" + JsonString(FenText(b.provident_payment)) +
             ",\"commercial_payment\":" + JsonString(FenText(b.commercial_payment)) +
             ",\"dti_ok\":" + (b.dti_ok ? "true" : "false") +
             ",\"debt_ok\":" + (b.debt_ok ? "true" : "false") + "}";
    };
    out += ",\"bank\":" + bank_json(answer.bank);
    out += ",\"largest_commercial\":" + JsonString(FenText(answer.largest_commercial));
    if (answer.price) {
      const afford::PriceCheck& p = *answer.price;
      out += ",\"price\":{\"searched\":" + std::string(answer.price_searched ? "true" : "false") +
             ",\"price\":" + JsonString(FenText(p.price)) +
             ",\"incomplete\":" + (answer.price_incomplete ? "true" : "false") +
             ",\"deed_tax\":" + money(p.deed_tax) + ",\"loans\":" + JsonString(FenText(p.loans)) +
             ",\"provident\":" + JsonString(FenText(p.provident)) +
             ",\"commercial\":" + JsonString(FenText(p.commercial)) +
             ",\"down_payment\":" + JsonString(FenText(p.down_payment)) +
             ",\"floor\":" + JsonString(plan::FenText(p.floor / 100)) +
             ",\"cash_ok\":" + (p.cash_ok ? "true" : "false") + ",\"bank\":" + bank_json(p.bank) +
             ",\"binds\":[";
      for (std::size_t i = 0; i < answer.binds.size(); ++i)
        out += (i ? "," : "") +
               JsonString(std::string(plan::KeyOf(afford::kBindKeys, answer.binds[i])));
      out += "]}";
    } else {
      out += ",\"price\":null";
    }
    return out + "}\n";
  }

  std::string Csv() const {
    std::string out = "item,value,binding,note\n";
    const auto row = [&](const std::string& item, const std::string& value, bool binding,
                         const std::string& note) {
      out += CsvField(item) + "," + CsvField(value) + "," + (binding ? "yes" : "") + "," +
             CsvField(note) + "\n";
    };
    row("estimate", "", false, kEstimate);
    row("rule", answer.rule ? plan::DateText(answer.rule->effective) : "", false, RuleText());
    row("term_limit_months", std::to_string(answer.term_limit), false, "");
    row("months", std::to_string(answer.months), false, "");
    row("quota", answer.quota.amount ? FenText(*answer.quota.amount) : kUnknownWords, false,
        answer.quota.incomplete ? "incomplete" : "");
    for (const Limit& l : answer.quota.limits) {
      std::string note = afford::BasisText(l);
      for (const std::string& m : l.missing) note += " set:" + m;
      row(std::string(plan::KeyOf(afford::kLimitKeys, l.kind)),
          l.value ? FenText(*l.value) : kUnknownWords, l.binding, note);
    }
    row("largest_commercial", FenText(answer.largest_commercial), false, "");
    if (answer.price) {
      const afford::PriceCheck& p = *answer.price;
      std::string binds;
      for (const afford::Bind b : answer.binds)
        binds += (binds.empty() ? "" : " ") + std::string(plan::KeyOf(afford::kBindKeys, b));
      row(answer.price_searched ? "largest_price" : "price", FenText(p.price), false,
          answer.price_incomplete ? "incomplete" : "");
      row("deed_tax", p.deed_tax ? FenText(*p.deed_tax) : kUnknownWords, false, "");
      row("provident", FenText(p.provident), false, "");
      row("commercial", FenText(p.commercial), false, "");
      row("down_payment", FenText(p.down_payment), false, "");
      row("passes", p.Passes() ? "yes" : "no", false, binds);
    }
    return out;
  }

  static std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string q = "\"";
    for (const char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
  }
};

}  // namespace

CommandOutput RunAffordCommand(const AffordOptions& options, const RatePlaces& places) {
  auto rates = plan::ReadRateLayers(RateLayersFor(options.rates, places));
  if (const auto* error = std::get_if<plan::RateLayerError>(&rates))
    return Rejected(options, plan::ToString(error->error.path), plan::RateLayerErrorText(*error));
  const auto quota_layers =
      options.quota ? std::vector<DataLayer>{{*options.quota, false, LayerKind::kGiven}}
                    : afford::StandardQuotaLayers(places.program_dir, afford::kInstalledQuotaPath,
                                                  places.xdg_data_home, places.home);
  auto quota = afford::ReadQuotaLayers(quota_layers);
  if (const auto* error = std::get_if<afford::QuotaLayerError>(&quota))
    return Rejected(options, afford::ToString(error->error.path),
                    afford::QuotaLayerErrorText(*error));
  const afford::QuotaTable& table = std::get<afford::QuotaLayers>(quota).table;

  const bool from_stdin = options.file == "-";
  const std::string name = from_stdin ? "标准输入" : "家庭文件 “" + options.file + "”";
  auto text = from_stdin ? ReadTextFd(STDIN_FILENO, plan::rules::kMaxFileBytes)
                         : ReadTextFile(options.file, plan::rules::kMaxFileBytes);
  if (const auto* problem = std::get_if<FileProblem>(&text))
    return Rejected(options, "", "无法读取" + name + "：" + problem->reason);
  auto household_or = afford::ReadHouseholdFile(std::get<std::string>(text));
  if (const auto* error = std::get_if<afford::AffordError>(&household_or))
    return Rejected(options, afford::ToString(error->path), name + "：" + FileWording(*error));
  const afford::Household& household = std::get<afford::Household>(household_or);
  auto answer_or = afford::Afford(household, table, std::get<plan::LayeredRates>(rates).table);
  if (const auto* error = std::get_if<afford::AffordError>(&answer_or))
    return Rejected(options, afford::ToString(error->path), name + "：" + FileWording(*error));
  const Answer& answer = std::get<Answer>(answer_or);

  if (options.plan_out) {
    const plan::Plan p = afford::AnswerPlan(household, answer);
    if (p.parts.empty())
      return Rejected(options, "", "没有贷款，不写方案文件 “" + *options.plan_out + "”");
    const FileWriteResult written = WriteFileAtomically(*options.plan_out, plan::WritePlanFile(p));
    if (!written.ok())
      return {kIoError, "", "无法写入方案文件 “" + *options.plan_out + "”：" + written.reason};
  }
  const afford::Rules rules(table, answer.rule, household);
  const Report report{household, table, answer, rules};
  switch (options.format) {
    case OutputFormat::kJson:
      return {kOk, report.Json(), ""};
    case OutputFormat::kCsv:
      return {kOk, report.Csv(), ""};
    case OutputFormat::kTable:
      break;
  }
  return {kOk, report.Table(), ""};
}

}  // namespace gjj::cli
