#include "PlanWriters.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <variant>
#include <vector>

#include "CsvText.h"
#include "TextEscapes.h"
#include "gjj/plan/PlanCaptions.h"
#include "gjj/plan/PlanColumns.h"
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

std::string Balances(std::span<const Fen> balances) {
  std::string out = "[";
  for (std::size_t i = 0; i < balances.size(); ++i) out += (i ? "," : "") + Money(balances[i]);
  return out + "]";
}

// What the accounts did on a due date; null before the accounts' first day.
std::string JsonAccountRow(const plan::AccountsResult& accounts, std::size_t row) {
  const plan::AccountRow& a = accounts.rows[row];
  if (!a.counted) return "null";
  return "{\"paid\":" + Money(a.paid) +
         MoneyMembers({{"prepaid", a.prepaid}, {"returned", a.returned}, {"cash", a.cash}}) +
         ",\"balances\":" + Balances(accounts.Balances(row)) + "}";
}

std::string JsonAccountYear(const plan::AccountYear& y) {
  return "{\"year\":" + std::to_string(y.year) +
         MoneyMembers({{"deposits", y.deposits},
                       {"interest", y.interest},
                       {"withdrawals", y.withdrawals},
                       {"cash", y.cash}}) +
         "}";
}

std::string JsonAccounts(const PlanResult& result, PlanView view) {
  const plan::AccountsResult& a = *result.accounts;
  std::string out = ",\"accounts\":{\"who\":[";
  for (std::size_t i = 0; i < a.who.size(); ++i) out += (i ? "," : "") + JsonString(a.who[i]);
  out += "],\"first_day\":" + JsonString(DateText(a.first_day)) +
         ",\"horizon\":" + JsonString(DateText(a.horizon));
  if (view.rows && view.yearly) {
    out += ",\"years\":[";
    for (std::size_t i = 0; i < a.years.size(); ++i)
      out += (i ? ",\n" : "\n") + JsonAccountYear(a.years[i]);
    out += a.years.empty() ? "]" : "\n]";
  }
  return out + ",\"total\":{\"loan_interest\":" + Money(result.total.interest) +
         MoneyMembers({{"interest", a.interest},
                       {"deposits", a.deposits},
                       {"paid", a.paid},
                       {"prepaid", a.prepaid},
                       {"returned", a.returned},
                       {"horizon_cash", a.horizon_cash},
                       {"cash", a.cash}}) +
         ",\"balances\":" + Balances(a.horizon_balances) +
         MoneyMembers({{"balance", a.balance}, {"net", a.net}}) + "}}";
}

std::string JsonRow(const PlanResult& result, std::size_t i) {
  const plan::PlanRow& row = result.rows[i];
  std::string out = "{\"period\":" + std::to_string(row.period) +
                    ",\"date\":" + JsonString(DateText(row.date)) + ",\"parts\":[";
  for (std::size_t i = 0; i < row.parts.size(); ++i) {
    const plan::PartRow& p = row.parts[i];
    out += (i ? ",{\"part\":" : "{\"part\":") + std::to_string(p.part) +
           ",\"rate\":" + JsonString(RateText(p.rate)) + Figures(p) +
           MoneyMembers({{"prepaid_interest", p.prepaid_interest}});
    if (p.prepay_date) out += ",\"prepay_date\":" + JsonString(DateText(*p.prepay_date));
    out += "}";
  }
  out += "]" + MoneyMembers({{"payment", row.payment}}) + ",\"events\":[";
  for (std::size_t i = 0; i < row.notes.size(); ++i)
    out += (i ? "," : "") + JsonString(plan::NoteText(row.notes[i]));
  out += "]";
  if (result.accounts) out += ",\"account\":" + JsonAccountRow(*result.accounts, i);
  return out + "}";
}

std::string JsonYear(const plan::YearRow& year) {
  std::string out = "{\"year\":" + std::to_string(year.year) + ",\"parts\":[";
  for (std::size_t i = 0; i < year.parts.size(); ++i) {
    const plan::YearPart& p = year.parts[i];
    out += (i ? ",{\"part\":" : "{\"part\":") + std::to_string(p.part) + Figures(p) +
           MoneyMembers({{"prepaid_interest", p.prepaid_interest}}) + "}";
  }
  return out + "]" + Figures(year) + MoneyMembers({{"prepaid_interest", year.prepaid_interest}}) +
         "}";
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

// The command line writes money and rates plain: "1234.56", "3.85".
std::string CellText(const plan::Cell& cell) {
  struct Text {
    std::string operator()(const std::string& text) const { return text; }
    std::string operator()(Fen fen) const { return FenText(fen); }
    std::string operator()(plan::Rate rate) const { return RateText(rate); }
  };
  return std::visit(Text{}, cell);
}

// A table of the command line: the captions, which columns are right-aligned, and the lines.
// The text table and the CSV file write the same one.
struct Lines {
  std::vector<std::string> captions;
  std::vector<bool> right;
  std::vector<std::vector<std::string>> lines;

  void Caption(std::string caption, plan::Align align) {
    captions.push_back(std::move(caption));
    right.push_back(align == plan::Align::kRight);
  }
  template <class Row>
  void Caption(const plan::Column<Row>& column) {
    Caption(column.caption, column.align);
  }
  std::string Text() const {
    Columns out(right);
    out.Add(captions);
    for (const auto& line : lines) out.Add(line);
    return out.Text();
  }
  std::string Csv() const {
    std::string out = CsvLine(captions);
    for (const auto& line : lines) out += CsvLine(line);
    return out;
  }
  static std::string CsvLine(const std::vector<std::string>& cells) {
    std::string out;
    for (std::size_t c = 0; c < cells.size(); ++c) out += (c ? "," : "") + CsvField(cells[c]);
    return out + '\n';
  }
};

// "账户余额", or with two accounts "账户余额（配偶）".
std::string BalanceCaption(const char* caption, const plan::AccountsResult& a, std::size_t i) {
  return a.who.size() < 2 ? caption : std::string(caption) + "（" + a.who[i] + "）";
}

// The accounts' cells of a due date: what they paid (into the payment or back to the borrower),
// the cash out of pocket and each balance; blank before the accounts' first day.
std::vector<std::string> AccountCells(const plan::AccountsResult& accounts, std::size_t row) {
  const plan::AccountRow& a = accounts.rows[row];
  if (!a.counted) return std::vector<std::string>(2 + accounts.who.size());
  std::vector<std::string> cells = {FenText(a.paid + a.returned), FenText(a.cash)};
  for (const Fen balance : accounts.Balances(row)) cells.push_back(FenText(balance));
  return cells;
}

// One line per part, then the total.
Lines SummaryLines(const PlanResult& result) {
  using plan::Align;
  Lines t;
  for (const auto& [caption, align] :
       std::initializer_list<std::pair<const char*, Align>>{{plan::kPartCaption, Align::kLeft},
                                                            {"类型", Align::kLeft},
                                                            {"还款方式", Align::kLeft},
                                                            {"金额", Align::kRight},
                                                            {"期数", Align::kRight},
                                                            {"首期月供", Align::kRight},
                                                            {"利息", Align::kRight},
                                                            {"提前还款", Align::kRight},
                                                            {"最后还款日", Align::kLeft}})
    t.Caption(caption, align);
  for (std::size_t k = 0; k < result.parts.size(); ++k) {
    const plan::PartSummary& p = result.parts[k];
    t.lines.push_back({PartCaption(static_cast<int>(k)), plan::KindCaption(p.kind),
                       plan::MethodCaption(p.method), FenText(p.amount), std::to_string(p.periods),
                       FenText(p.first_payment), FenText(p.interest), FenText(p.prepaid),
                       DateText(p.last_due)});
  }
  const auto& total = result.total;
  t.lines.push_back({"合计", "", "", FenText(TotalAmount(result)), std::to_string(total.periods),
                     "", FenText(total.interest), FenText(total.prepaid),
                     DateText(total.last_due)});
  if (!result.accounts) return t;
  // The accounts' totals stand on the total line, after the loan's.
  const plan::AccountsResult& a = *result.accounts;
  std::vector<std::string> figures = {FenText(a.interest), FenText(a.cash)};
  t.Caption("账户利息", Align::kRight);
  t.Caption("自付合计", Align::kRight);
  for (std::size_t i = 0; i < a.who.size(); ++i) {
    t.Caption(BalanceCaption("期末余额", a, i), Align::kRight);
    figures.push_back(FenText(a.horizon_balances[i]));
  }
  t.Caption("净支出", Align::kRight);
  figures.push_back(FenText(a.net));
  for (std::size_t k = 0; k + 1 < t.lines.size(); ++k) t.lines[k].resize(t.captions.size());
  t.lines.back().insert(t.lines.back().end(), figures.begin(), figures.end());
  return t;
}

// One line per part of each year; `totals` adds the year's total after its parts when it has
// more than one.
// The columns of a year's figures: the prepaid interest after the prepaid column with bank
// accrual only, so plans by months keep their tables.
template <class T>
std::vector<plan::Column<T>> YearFigureColumns(plan::Accrual accrual) {
  std::vector<plan::Column<T>> columns;
  for (std::size_t c = 0; c < std::size(plan::kYearFigureColumns<T>); ++c) {
    columns.push_back(plan::kYearFigureColumns<T>[c]);
    if (accrual == plan::Accrual::Bank && c == plan::kPrepaidInterestAfter)
      columns.push_back(plan::kYearPrepaidInterestColumn<T>);
  }
  return columns;
}

std::vector<plan::Column<plan::PartRow>> PartRowColumns(plan::Accrual accrual) {
  std::vector<plan::Column<plan::PartRow>> columns;
  for (std::size_t c = 0; c < std::size(plan::kPartRowColumns); ++c) {
    columns.push_back(plan::kPartRowColumns[c]);
    if (accrual == plan::Accrual::Bank && c == plan::kPrepaidInterestAfter)
      columns.push_back(plan::kPartPrepaidInterestColumn);
  }
  return columns;
}

Lines YearLines(const PlanResult& result, bool totals) {
  const auto part_columns = YearFigureColumns<plan::YearPart>(result.accrual);
  const auto year_columns = YearFigureColumns<plan::YearRow>(result.accrual);
  Lines t;
  t.Caption(plan::kYearColumn);
  t.Caption(plan::kPartCaption, plan::Align::kLeft);
  for (const auto& column : part_columns) t.Caption(column);
  const plan::AccountsResult* accounts = result.accounts ? &*result.accounts : nullptr;
  if (accounts)
    for (const char* caption : {"缴存", "账户利息", "账户支取", "自付"})
      t.Caption(caption, plan::Align::kRight);
  const std::size_t loan_cells = t.captions.size() - (accounts ? 4 : 0);
  // The accounts' year, on the year's first line; years after the loan's last get a line of
  // their own.
  std::size_t next_account_year = 0;
  const auto account_cells = [&](int year, std::vector<std::string>& line) {
    if (!accounts) return;
    line.resize(loan_cells);
    const auto& years = accounts->years;
    if (next_account_year < years.size() && years[next_account_year].year == year) {
      const plan::AccountYear& a = years[next_account_year++];
      for (const Fen fen : {a.deposits, a.interest, a.withdrawals, a.cash})
        line.push_back(FenText(fen));
    } else {
      line.resize(t.captions.size());
    }
  };
  for (const plan::YearRow& y : result.years) {
    const std::string year = CellText(plan::kYearColumn.cell(y));
    while (accounts && next_account_year < accounts->years.size() &&
           accounts->years[next_account_year].year < y.year) {
      std::vector<std::string> line = {std::to_string(accounts->years[next_account_year].year),
                                       "账户"};
      account_cells(accounts->years[next_account_year].year, line);
      t.lines.push_back(std::move(line));
    }
    bool first = true;
    for (const plan::YearPart& p : y.parts) {
      std::vector<std::string> line = {year, PartCaption(p.part)};
      for (const auto& column : part_columns) line.push_back(CellText(column.cell(p)));
      if (first)
        account_cells(y.year, line);
      else if (accounts)
        line.resize(t.captions.size());
      first = false;
      t.lines.push_back(std::move(line));
    }
    if (totals && y.parts.size() > 1) {
      std::vector<std::string> line = {year, "合计"};
      for (const auto& column : year_columns) line.push_back(CellText(column.cell(y)));
      if (accounts) line.resize(t.captions.size());
      t.lines.push_back(std::move(line));
    }
  }
  for (; accounts && next_account_year < accounts->years.size();) {
    const int year = accounts->years[next_account_year].year;
    std::vector<std::string> line = {std::to_string(year), "账户"};
    account_cells(year, line);
    t.lines.push_back(std::move(line));
  }
  return t;
}

// One line per running part of each due date. `text`: the due date's columns, with its combined
// payment, stand on its first line only; otherwise each line has the number and date alone.
Lines RowLines(const PlanResult& result, bool text) {
  const std::size_t due = text ? std::size(plan::kDueColumns) : 2;
  const auto part_columns = PartRowColumns(result.accrual);
  Lines t;
  for (std::size_t c = 0; c < due; ++c) t.Caption(plan::kDueColumns[c]);
  t.Caption(plan::kPartCaption, plan::Align::kLeft);
  t.Caption(std::string(plan::kPartRateColumn.caption) + plan::kBareRateUnit,
            plan::kPartRateColumn.align);
  for (const auto& column : part_columns) t.Caption(column);
  const plan::AccountsResult* accounts = result.accounts ? &*result.accounts : nullptr;
  const std::size_t count = accounts ? accounts->who.size() : 0;
  if (accounts) {
    t.Caption("账户支付", plan::Align::kRight);
    t.Caption("自付", plan::Align::kRight);
    for (std::size_t a = 0; a < count; ++a)
      t.Caption(BalanceCaption("账户余额", *accounts, a), plan::Align::kRight);
  }
  t.Caption(plan::kNotesColumn);
  for (std::size_t row = 0; row < result.rows.size(); ++row) {
    const plan::PlanRow& r = result.rows[row];
    for (std::size_t i = 0; i < r.parts.size(); ++i) {
      const plan::PartRow& p = r.parts[i];
      std::vector<std::string> line;
      for (std::size_t c = 0; c < due; ++c)
        line.push_back(text && i > 0 ? "" : CellText(plan::kDueColumns[c].cell(r)));
      line.push_back(PartCaption(p.part));
      line.push_back(CellText(plan::kPartRateColumn.cell(p)));
      for (const auto& column : part_columns) line.push_back(CellText(column.cell(p)));
      if (accounts) {
        // The due date's account figures stand on its first line only.
        const auto cells =
            i == 0 ? AccountCells(*accounts, row) : std::vector<std::string>(2 + count);
        line.insert(line.end(), cells.begin(), cells.end());
      }
      line.push_back(NotesOf(r, i));
      t.lines.push_back(std::move(line));
    }
  }
  if (accounts) {
    // The horizon: the last return of a reimbursing offset and the balances after the last
    // interest credit.
    std::vector<std::string> line = {"", DateText(accounts->horizon)};
    line.resize(t.captions.size() - 3 - count);
    line[due] = "期末";
    line.push_back(FenText(-accounts->horizon_cash));
    line.push_back(FenText(accounts->horizon_cash));
    for (const Fen balance : accounts->horizon_balances) line.push_back(FenText(balance));
    line.push_back("");
    t.lines.push_back(std::move(line));
  }
  return t;
}

std::string SkippedText(const PlanResult& result) {
  std::string out;
  for (const int e : result.skipped_events)
    out += (out.empty() ? "" : "、") + std::string("events[") + std::to_string(e) + "]";
  return out;
}

// The accounts' totals to the horizon, and 净支出, by which scenarios with the same accounts
// compare.
std::string AccountsText(const PlanResult& result) {
  const plan::AccountsResult& a = *result.accounts;
  std::string who, balances;
  for (std::size_t i = 0; i < a.who.size(); ++i) {
    who += (i ? "、" : "") + a.who[i];
    balances += (i ? "，" : "") + a.who[i] + " " + FenText(a.horizon_balances[i]);
  }
  return "\n公积金账户：" + who + "，自 " + DateText(a.first_day) + " 起计，至 " +
         DateText(a.horizon) + "\n" + "贷款利息：" + FenText(result.total.interest) +
         "，账户利息：" + FenText(a.interest) + "\n" + "账户缴存：" + FenText(a.deposits) +
         "，账户支付：" + FenText(a.paid + a.returned) + "，账户提前还款：" + FenText(a.prepaid) +
         "\n" + "自付合计：" + FenText(a.cash) + "\n" + "期末账户余额：" + balances + "\n" +
         "净支出（自付合计 − 期末账户余额）：" + FenText(a.net) + "\n";
}

}  // namespace

std::string PlanJson(const PlanResult& result, PlanView view) {
  std::string out = "{\"rates_known_until\":" + DateOrNull(result.rates_known_until) +
                    ",\"accrual\":\"" + plan::AccrualKey(result.accrual) + "\",\"parts\":[";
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
      out += view.yearly ? JsonYear(result.years[i]) : JsonRow(result, i);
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
  out += "]";
  if (result.accounts) out += JsonAccounts(result, view);
  return out + "}\n";
}

std::string PlanTable(const plan::Plan& plan, const PlanResult& result, PlanView view) {
  std::string out;
  if (!plan.name.empty()) out += "方案：" + plan.name + "\n";
  out += result.rates_known_until ? "利率表已知至 " + DateText(*result.rates_known_until) + "，" +
                                        plan::kLaterRatesNote + "\n"
                                  : std::string("利率表为空\n");
  out += std::string(plan::kAccrualLabel) + "：" + plan::AccrualCaption(result.accrual) + "\n";
  out += "\n";

  out += SummaryLines(result).Text() + "\n";

  const auto& t = result.total;
  out += "还款合计（不含提前还款）：" + FenText(t.payment) + "\n";
  out += "不提前还款时：利息 " + FenText(result.baseline.interest) + "，" +
         std::to_string(result.baseline.periods) + " 期，最后还款日 " +
         DateText(result.baseline.last_due) + "\n";
  out += "节省：利息 " + FenText(result.saved_interest) + " 元，" +
         std::to_string(result.saved_months) + " 个月\n";
  if (!result.skipped_events.empty()) out += "未执行的事件：" + SkippedText(result) + "\n";
  if (result.accounts) out += AccountsText(result);
  if (!view.rows) return out;
  out += "\n";

  return out + (view.yearly ? YearLines(result, true) : RowLines(result, true)).Text();
}

std::string PlanCsv(const PlanResult& result, PlanView view) {
  if (!view.rows) return SummaryLines(result).Csv();
  return (view.yearly ? YearLines(result, false) : RowLines(result, false)).Csv();
}

std::string PlanErrorJson(std::string_view field, std::string_view message) {
  return "{\"error\":{\"field\":" + JsonString(field) + ",\"message\":" + JsonString(message) +
         "}}\n";
}

}  // namespace gjj::cli
