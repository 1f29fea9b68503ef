// What the plan engine computes: one row per due date with each running part's figures, the
// yearly totals, the summary, and the comparison with the same plan without prepayments.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gjj/plan/AccountResult.h"
#include "gjj/plan/PlanTypes.h"

namespace gjj::plan {

// One part's figures on one due date. payment = interest + principal (the regular payment);
// prepaid is paid on top of it, with prepaid_interest, the interest on what was prepaid between
// two due dates (bank accrual only); remaining is the balance after all of it.
struct PartRow {
  int part = 0;
  Rate rate;  // the annual rate of this period (its last rate when it changed inside it)
  Fen payment = 0;
  Fen interest = 0;
  Fen principal = 0;
  Fen prepaid = 0;
  Fen remaining = 0;
  Fen prepaid_interest = 0;
  std::optional<Date> prepay_date;  // the latest prepayment applied inside the period
};

enum class NoteKind {
  Prepay,         // a prepayment applied on this due date
  RateChange,     // this period's rate differs from the part's previous period
  AccountPrepay,  // the accounts' yearly prepayment (年冲) on this due date
};

// A note for a row, kept as data; NoteText (PlanCaptions.h) words it for every view.
struct RowNote {
  NoteKind kind = NoteKind::Prepay;
  int part = 0;
  int event = -1;  // index of the plan event behind it; -1 for a repricing or a table change
  Rate from, to;   // RateChange: the part's rate before and from this period
  Fen amount = 0;  // Prepay: the amount applied, at most the balance it found
  Strategy strategy = Strategy::Shorten;  // Prepay: how the rest of the part was rescheduled
  bool settled = false;    // Prepay: a settlement in full (提前结清), not an amount
  std::optional<Date> on;  // Prepay: its day when it was applied between due dates
  friend bool operator==(const RowNote&, const RowNote&) = default;
};

struct PlanRow {
  long period = 0;  // due date number, from 1
  Date date;
  std::vector<PartRow> parts;  // only the parts still running on this date, by part index
  Fen payment = 0;             // sum of the parts' regular payments (prepayments not included)
  std::vector<RowNote> notes;
};

struct YearPart {
  int part = 0;
  Fen payment = 0, interest = 0, principal = 0, prepaid = 0, prepaid_interest = 0;
  Fen remaining = 0;  // balance after the part's last due date in the year
};

struct YearRow {
  int year = 0;
  std::vector<YearPart> parts;  // only parts with a due date in the year
  Fen payment = 0, interest = 0, principal = 0, prepaid = 0, remaining = 0;
  Fen prepaid_interest = 0;
};

struct PartSummary {
  PartKind kind = PartKind::Commercial;
  Method method = Method::Installment;
  Fen amount = 0;
  long periods = 0;  // due dates this part has
  Fen first_payment = 0;
  Fen interest = 0;  // with the interest paid on prepayments
  Fen prepaid = 0;
  Date last_due;
  Fen prepaid_interest = 0;
};

struct PlanTotals {
  Fen payment = 0;   // regular payments, prepayments not included
  Fen interest = 0;  // with the interest paid on prepayments
  Fen prepaid = 0;
  long periods = 0;  // due dates of the whole plan (rows)
  Date last_due;
};

struct BaselineSummary {  // the same plan without its prepay events
  Fen interest = 0;
  long periods = 0;
  Date last_due;
};

struct PlanResult {
  Accrual accrual = Accrual::Monthly;
  std::optional<Date> rates_known_until;
  std::vector<PartSummary> parts;
  std::vector<PlanRow> rows;
  std::vector<YearRow> years;
  PlanTotals total;
  BaselineSummary baseline;
  Fen saved_interest = 0;           // baseline interest - plan interest; may be a few fen negative
  long saved_months = 0;            // baseline periods - plan periods
  std::vector<int> skipped_events;  // ascending event indexes
  std::optional<AccountsResult> accounts;  // a plan with accounts only
};

}  // namespace gjj::plan
