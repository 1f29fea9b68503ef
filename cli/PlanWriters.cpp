#include "PlanWriters.h"

#include <algorithm>
#include <vector>

#include "CsvText.h"
#include "TextEscapes.h"
#include "gjj/plan/PlanCaptions.h"
#include "gjj/plan/PlanText.h"

namespace gjj::cli {
namespace {

using plan::DateText;
using plan::Fen;
using plan::FenText;
using plan::PartCaption;
using plan::PlanResult;
using plan::RateText;

std::string Money(Fen fen) {
  return JsonString(FenText(fen));
}

// ,"name":"1234.56" for each name and amount.
std::string MoneyMembers(std::initializer_list<std::pair<const char*, Fen>> members) {
  std::string out;
  for (const auto& [name, fen] : members) out += std::string(",\"") + name + "\":" + Money(fen);
  return out;
}

// The five amounts of a part's row, of a year's part and of a year, in the documented order.
template <typename T>
std::string Figures(const T& x) {
  return MoneyMembers({{"payment", x.payment},
                       {"interest", x.interest},
                       {"principal", x.principal},
                       {"prepaid", x.prepaid},
                       {"remaining", x.remaining}});
}

std::string DateOrNull(const std::optional<plan::Date>& d) {
  return d ? JsonString(DateText(*d)) : "null";
}

std::string JsonRow(const plan::PlanRow& row) {
  std::string out = "{\"period\":" + std::to_string(row.period) +
                    ",\"date\":" + JsonString(DateText(row.date)) + ",\"parts\":[";
  for (std::size_t i = 0; i < row.parts.size(); ++i) {
    const plan::PartRow& p = row.parts[i];
    out += (i ? ",{\"part\":" : "{\"part\":") + std::to_string(p.part) +
           ",\"rate\":" + JsonString(RateText(p.rate)) + Figures(p) + "}";
  }
  out += "]" + MoneyMembers({{"payment", row.payment}}) + ",\"events\":[";
  for (std::size_t i = 0; i < row.notes.size(); ++i)
    out += (i ? "," : "") + JsonString(plan::NoteText(row.notes[i]));
  return out + "]}";
}

std::string JsonYear(const plan::YearRow& year) {
  std::string out = "{\"year\":" + std::to_string(year.year) + ",\"parts\":[";
  for (std::size_t i = 0; i < year.parts.size(); ++i) {
    const plan::YearPart& p = year.parts[i];
    out += (i ? ",{\"part\":" : "{\"part\":") + std::to_string(p.part) + Figures(p) + "}";
  }
  return out + "]" + Figures(year) + "}";
}

// Rows of cells printed in columns two blanks apart; numbers right-aligned, words left-aligned.
class Columns {
 public:
  explicit Columns(std::vector<bool> right) : right_(std::move(right)) {}
  void Add(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
  std::string Text() const {
    std::vector<std::size_t> width(right_.size(), 0);
    for (const auto& row : rows_)
      for (std::size_t c = 0; c < row.size(); ++c)
        width[c] = std::max(width[c], DisplayWidth(row[c]));
    std::string out;
    for (const auto& row : rows_) {
      std::string line;
      for (std::size_t c = 0; c < row.size(); ++c) {
        const std::size_t pad = width[c] - DisplayWidth(row[c]);
        if (c > 0) line += "  ";
        if (right_[c]) line.append(pad, ' ');
        line += row[c];
        if (!right_[c]) line.append(pad, ' ');
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      out += line + "\n";
    }
    return out;
  }

 private:
  std::vector<bool> right_;
  std::vector<std::vector<std::string>> rows_;
};

// The notes of the row's i-th running part, joined; the first part also takes the notes of parts
// that no longer run on that date, so no note is lost.
std::string NotesOf(const plan::PlanRow& row, std::size_t i) {
  std::string out;
  for (const plan::RowNote& note : row.notes) {
    const bool running = std::any_of(row.parts.begin(), row.parts.end(),
                                     [&](const plan::PartRow& p) { return p.part == note.part; });
    if (note.part == row.parts[i].part || (i == 0 && !running))
      out += (out.empty() ? "" : "；") + plan::NoteText(note);
  }
  return out;
}

Fen TotalAmount(const PlanResult& result) {
  Fen sum = 0;
  for (const auto& p : result.parts) sum += p.amount;
  return sum;
}

std::string SkippedText(const PlanResult& result) {
  std::string out;
  for (const int e : result.skipped_events)
    out += (out.empty() ? "" : "、") + std::string("events[") + std::to_string(e) + "]";
  return out;
}

}  // namespace

std::string PlanJson(const PlanResult& result, PlanView view) {
  std::string out =
      "{\"rates_known_until\":" + DateOrNull(result.rates_known_until) + ",\"parts\":[";
  for (std::size_t k = 0; k < result.parts.size(); ++k) {
    const plan::PartSummary& p = result.parts[k];
    out += std::string(k ? "," : "") + "{\"kind\":\"" + plan::KindKey(p.kind) + "\",\"method\":\"" +
           plan::MethodKey(p.method) + "\",\"amount\":" + Money(p.amount) +
           ",\"periods\":" + std::to_string(p.periods) +
           MoneyMembers({{"first_payment", p.first_payment},
                         {"interest", p.interest},
                         {"prepaid", p.prepaid}}) +
           ",\"last_due\":" + JsonString(DateText(p.last_due)) + "}";
  }
  out += "]";
  if (view.rows) {
    out += view.yearly ? ",\"years\":[" : ",\"rows\":[";
    const std::size_t n = view.yearly ? result.years.size() : result.rows.size();
    for (std::size_t i = 0; i < n; ++i) {
      out += i ? ",\n" : "\n";
      out += view.yearly ? JsonYear(result.years[i]) : JsonRow(result.rows[i]);
    }
    out += n ? "\n]" : "]";
  }
  const auto& t = result.total;
  out += ",\"total\":{\"payment\":" + Money(t.payment) +
         MoneyMembers({{"interest", t.interest}, {"prepaid", t.prepaid}}) +
         ",\"periods\":" + std::to_string(t.periods) +
         ",\"last_due\":" + JsonString(DateText(t.last_due)) + "}";
  const auto& b = result.baseline;
  out += ",\"baseline\":{\"interest\":" + Money(b.interest) +
         ",\"periods\":" + std::to_string(b.periods) +
         ",\"last_due\":" + JsonString(DateText(b.last_due)) + "}";
  out += ",\"saved\":{\"interest\":" + Money(result.saved_interest) +
         ",\"months\":" + std::to_string(result.saved_months) + "},\"skipped_events\":[";
  for (std::size_t i = 0; i < result.skipped_events.size(); ++i)
    out += (i ? "," : "") + std::to_string(result.skipped_events[i]);
  return out + "]}\n";
}

std::string PlanTable(const plan::Plan& plan, const PlanResult& result, PlanView view) {
  std::string out;
  if (!plan.name.empty()) out += "方案：" + plan.name + "\n";
  out += result.rates_known_until ? "利率表已知至 " + DateText(*result.rates_known_until) +
                                        "，此后各期按已知的最新利率计算\n"
                                  : std::string("利率表为空\n");
  out += "\n";

  Columns parts({false, false, false, true, true, true, true, true, false});
  parts.Add(
      {"贷款", "类型", "还款方式", "金额", "期数", "首期月供", "利息", "提前还款", "最后还款日"});
  for (std::size_t k = 0; k < result.parts.size(); ++k) {
    const plan::PartSummary& p = result.parts[k];
    parts.Add({PartCaption(static_cast<int>(k)), plan::KindCaption(p.kind),
               plan::MethodCaption(p.method), FenText(p.amount), std::to_string(p.periods),
               FenText(p.first_payment), FenText(p.interest), FenText(p.prepaid),
               DateText(p.last_due)});
  }
  const auto& t = result.total;
  parts.Add({"合计", "", "", FenText(TotalAmount(result)), std::to_string(t.periods), "",
             FenText(t.interest), FenText(t.prepaid), DateText(t.last_due)});
  out += parts.Text() + "\n";

  out += "还款合计（不含提前还款）：" + FenText(t.payment) + "\n";
  out += "不提前还款时：利息 " + FenText(result.baseline.interest) + "，" +
         std::to_string(result.baseline.periods) + " 期，最后还款日 " +
         DateText(result.baseline.last_due) + "\n";
  out += "节省：利息 " + FenText(result.saved_interest) + " 元，" +
         std::to_string(result.saved_months) + " 个月\n";
  if (!result.skipped_events.empty()) out += "未执行的事件：" + SkippedText(result) + "\n";
  if (!view.rows) return out;
  out += "\n";

  if (view.yearly) {
    Columns years({true, false, true, true, true, true, true});
    years.Add({"年份", "贷款", "还款", "利息", "本金", "提前还款", "年末剩余"});
    for (const plan::YearRow& y : result.years) {
      for (const plan::YearPart& p : y.parts)
        years.Add({std::to_string(y.year), PartCaption(p.part), FenText(p.payment),
                   FenText(p.interest), FenText(p.principal), FenText(p.prepaid),
                   FenText(p.remaining)});
      if (y.parts.size() > 1)
        years.Add({std::to_string(y.year), "合计", FenText(y.payment), FenText(y.interest),
                   FenText(y.principal), FenText(y.prepaid), FenText(y.remaining)});
    }
    return out + years.Text();
  }

  Columns rows({true, false, true, false, true, true, true, true, true, true, false});
  rows.Add({"期次", "还款日", "本期合计", "贷款", "年利率%", "月供", "利息", "本金", "提前还款",
            "剩余本金", "备注"});
  for (const plan::PlanRow& r : result.rows) {
    for (std::size_t i = 0; i < r.parts.size(); ++i) {
      const plan::PartRow& p = r.parts[i];
      rows.Add({i == 0 ? std::to_string(r.period) : "", i == 0 ? DateText(r.date) : "",
                i == 0 ? FenText(r.payment) : "", PartCaption(p.part), RateText(p.rate),
                FenText(p.payment), FenText(p.interest), FenText(p.principal), FenText(p.prepaid),
                FenText(p.remaining), NotesOf(r, i)});
    }
  }
  return out + rows.Text();
}

std::string PlanCsv(const PlanResult& result, PlanView view) {
  std::string out;
  auto line = [&](std::initializer_list<std::string> cells) {
    bool first = true;
    for (const std::string& cell : cells) {
      if (!first) out += ',';
      out += CsvField(cell);
      first = false;
    }
    out += '\n';
  };
  if (!view.rows) {
    line(
        {"贷款", "类型", "还款方式", "金额", "期数", "首期月供", "利息", "提前还款", "最后还款日"});
    for (std::size_t k = 0; k < result.parts.size(); ++k) {
      const plan::PartSummary& p = result.parts[k];
      line({PartCaption(static_cast<int>(k)), plan::KindCaption(p.kind),
            plan::MethodCaption(p.method), FenText(p.amount), std::to_string(p.periods),
            FenText(p.first_payment), FenText(p.interest), FenText(p.prepaid),
            DateText(p.last_due)});
    }
    const auto& t = result.total;
    line({"合计", "", "", FenText(TotalAmount(result)), std::to_string(t.periods), "",
          FenText(t.interest), FenText(t.prepaid), DateText(t.last_due)});
    return out;
  }
  if (view.yearly) {
    line({"年份", "贷款", "还款", "利息", "本金", "提前还款", "年末剩余"});
    for (const plan::YearRow& y : result.years)
      for (const plan::YearPart& p : y.parts)
        line({std::to_string(y.year), PartCaption(p.part), FenText(p.payment), FenText(p.interest),
              FenText(p.principal), FenText(p.prepaid), FenText(p.remaining)});
    return out;
  }
  line({"期次", "还款日", "贷款", "年利率%", "月供", "利息", "本金", "提前还款", "剩余本金",
        "备注"});
  for (const plan::PlanRow& r : result.rows) {
    for (std::size_t i = 0; i < r.parts.size(); ++i) {
      const plan::PartRow& p = r.parts[i];
      line({std::to_string(r.period), DateText(r.date), PartCaption(p.part), RateText(p.rate),
            FenText(p.payment), FenText(p.interest), FenText(p.principal), FenText(p.prepaid),
            FenText(p.remaining), NotesOf(r, i)});
    }
  }
  return out;
}

std::string PlanErrorJson(std::string_view field, std::string_view message) {
  return "{\"error\":{\"field\":" + JsonString(field) + ",\"message\":" + JsonString(message) +
         "}}\n";
}

}  // namespace gjj::cli
