#include "ScheduleWriters.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <optional>
#include <string>

#include "CsvText.h"
#include "ScheduleCaptions.h"
#include "TextEscapes.h"
#include "UTUtils.h"

namespace gjj::cli {
namespace {

bool IsInstallment(const ScheduleCursor& cursor) {
  return cursor.Method() == RepaymentMethod::kEqualInstallment;
}

std::string PeriodText(std::int32_t period) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, period);
  return std::string(digits, result.ptr);
}

// The rows are not kept: this pass only finds the summary.
ScheduleSummary SummaryPass(ScheduleCursor cursor) {
  while (!cursor.Done()) cursor.Next();
  return cursor.Summary();
}

void PadLeft(std::string& line, std::string_view text, std::size_t width) {
  const std::size_t used = DisplayWidth(text);
  if (used < width) line.append(width - used, ' ');
  line.append(text);
}

}  // namespace

void WriteTable(const ScheduleCursor& cursor, bool summary_only, OutputBuffer& out) {
  std::optional<ScheduleSummary> summary;
  std::exception_ptr summary_error;
  if (summary_only) {
    summary = SummaryPass(cursor);
  } else {
    try {
      summary = SummaryPass(cursor);
    } catch (const EMathError&) {
      // The rows up to the failing period are still shown; the error follows them.
      summary_error = std::current_exception();
    }
  }

  if (summary) {
    out << PaymentCaption(cursor.Method()) << "：" << TUtils::MoneyText(summary->payment) << '\n';
    out << kTotalInterestCaption << "：" << TUtils::MoneyText(summary->total_interest) << '\n';
    out << kTotalRepaymentCaption << "：" << TUtils::MoneyText(summary->total_repayment) << '\n';
    if (summary->decline) {
      out << kDeclineCaption << "：" << TUtils::MoneyText(*summary->decline) << '\n';
    }
  }
  if (summary_only) return;
  if (summary) out << '\n';

  // No amount in a row exceeds the principal or the total repayment; a wider one only shifts
  // its own line.
  const std::size_t period_width =
      std::max(DisplayWidth(kScheduleColumnCaptions[0]), PeriodText(cursor.Term()).size());
  std::size_t amount_width = std::max(DisplayWidth(kScheduleColumnCaptions[1]),
                                      TUtils::MoneyText(cursor.Principal()).size());
  if (summary) {
    amount_width = std::max(amount_width, TUtils::MoneyText(summary->total_repayment).size());
  }

  std::string line;
  PadLeft(line, kScheduleColumnCaptions[0], period_width);
  for (int i = 1; i < kScheduleColumnCaptionCount; ++i) {
    line.append("  ");
    PadLeft(line, kScheduleColumnCaptions[i], amount_width);
  }
  out << line << '\n';

  ScheduleCursor rows = cursor;
  while (!rows.Done() && !out.Failed()) {
    const ScheduleRow row = rows.Next();
    line.clear();
    PadLeft(line, PeriodText(row.period), period_width);
    for (const double amount : {row.payment, row.interest, row.principal, row.remaining}) {
      line.append("  ");
      PadLeft(line, TUtils::MoneyText(amount), amount_width);
    }
    line.push_back('\n');
    out << line;
  }
  // Only the totals failed (the rows themselves went through).
  if (summary_error && !out.Failed()) std::rethrow_exception(summary_error);
}

void WriteCsv(const ScheduleCursor& cursor, bool summary_only, OutputBuffer& out) {
  if (summary_only) {
    const ScheduleSummary summary = SummaryPass(cursor);
    out << PaymentCaption(cursor.Method()) << ',' << kTotalInterestCaption << ','
        << kTotalRepaymentCaption;
    if (summary.decline) out << ',' << kDeclineCaption;
    out << '\n';
    out << CsvField(TUtils::MoneyText(summary.payment)) << ','
        << CsvField(TUtils::MoneyText(summary.total_interest)) << ','
        << CsvField(TUtils::MoneyText(summary.total_repayment));
    if (summary.decline) out << ',' << CsvField(TUtils::MoneyText(*summary.decline));
    out << '\n';
    return;
  }

  out << kScheduleColumnCaptions[0];
  for (int i = 1; i < kScheduleColumnCaptionCount; ++i) out << ',' << kScheduleColumnCaptions[i];
  out << '\n';
  std::string line;
  ScheduleCursor rows = cursor;
  while (!rows.Done() && !out.Failed()) {
    const ScheduleRow row = rows.Next();
    line = PeriodText(row.period);
    for (const double amount : {row.payment, row.interest, row.principal, row.remaining}) {
      line.push_back(',');
      line.append(CsvField(TUtils::MoneyText(amount)));
    }
    line.push_back('\n');
    out << line;
  }
}

void WriteJson(const LoanFields& fields, const ScheduleCursor& cursor, bool summary_only,
               OutputBuffer& out) {
  out << R"({"fields":{"amount":)" << JsonString(fields.amount_text) << R"(,"months":)"
      << JsonString(fields.months_text) << R"(,"rate":)" << JsonString(fields.rate_text)
      << R"(},"method":)" << (IsInstallment(cursor) ? R"("installment")" : R"("principal")");

  std::optional<ScheduleSummary> summary;
  bool in_rows = false;
  try {
    if (summary_only) {
      summary = SummaryPass(cursor);
    } else {
      out << R"(,"rows":[)";
      in_rows = true;
      ScheduleCursor rows = cursor;
      std::string line;
      bool first = true;
      while (!rows.Done() && !out.Failed()) {
        const ScheduleRow row = rows.Next();
        line.assign(first ? "\n[" : ",\n[");
        first = false;
        line.append(PeriodText(row.period));
        for (const double amount : {row.payment, row.interest, row.principal, row.remaining}) {
          line.push_back(',');
          line.append(JsonString(TUtils::MoneyText(amount)));
        }
        line.push_back(']');
        out << line;
      }
      out << "\n]";
      in_rows = false;
      if (out.Failed()) return;
      summary = rows.Summary();
    }
  } catch (const EMathError& error) {
    if (in_rows) out << "\n]";
    out << R"(,"error":{"message":)" << JsonString(error.what()) << "}}\n";
    throw;
  }
  out << R"(,"summary":{"payment":)" << JsonString(TUtils::MoneyText(summary->payment))
      << R"(,"totalInterest":)" << JsonString(TUtils::MoneyText(summary->total_interest))
      << R"(,"totalRepayment":)" << JsonString(TUtils::MoneyText(summary->total_repayment))
      << R"(,"decline":)"
      << (summary->decline ? JsonString(TUtils::MoneyText(*summary->decline)) : "null") << "}}\n";
}

void WriteJsonError(std::string_view field, std::string_view message, OutputBuffer& out) {
  out << R"({"error":{)";
  if (!field.empty()) out << R"("field":)" << JsonString(field) << ',';
  out << R"("message":)" << JsonString(message) << "}}\n";
}

}  // namespace gjj::cli
