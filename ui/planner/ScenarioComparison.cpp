/*
 * Builds the scenario comparison. CompareScenarios walks the fixed kFigures list and makes one row
 * per figure, holding each scenario's value and its difference from the first scenario; the
 * account rows are dropped unless some scenario has accounts. ScenarioComparison::Show lays those
 * rows out as a table with a value column for each scenario and, after each one but the first, its
 * difference column, then names the base scenario in the note.
 */
#include "ScenarioComparison.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "PlannerStyle.h"

namespace gjj {
namespace {

// Only positive amounts get a leading "+"; zero is shown unsigned, and negatives carry whatever
// sign GroupedFenText gives them.
QString Signed(plan::Fen fen) {
  return (fen > 0 ? QStringLiteral("+") : QString()) + GroupedFenText(fen);
}

// The same for counts: 3 with " 期" gives "+3 期", -2 gives "-2 期", and 0 gives "0 期".
QString SignedCount(long n, const char* unit) {
  return (n > 0 ? QStringLiteral("+") : QString()) + QString::number(n) + QString::fromUtf8(unit);
}

// Counts calendar months only and ignores the day. From month 11 of year Y to month 2 of year Y+1
// it gives (12Y+12+2) - (12Y+11) = 3.
long MonthsBetween(plan::Date from, plan::Date to) {
  using std::chrono::months;
  const auto ym = [](plan::Date d) {
    return static_cast<long>(static_cast<int>(d.year())) * 12 +
           static_cast<long>(static_cast<unsigned>(d.month()));
  };
  return ym(to) - ym(from);
}

// A figure of the accounts: "—" for a scenario without them, and for the difference when either
// has none.
template <plan::Fen (*kOf)(const plan::AccountFigures&)>
QString AccountValue(const plan::KeyFigures& f) {
  // Instantiated once per accessor, so each account row fits Figure's plain function-pointer
  // slots.
  return f.accounts ? GroupedFenText(kOf(*f.accounts)) : QStringLiteral("—");
}
template <plan::Fen (*kOf)(const plan::AccountFigures&)>
QString AccountDifference(const plan::KeyFigures& a, const plan::KeyFigures& x) {
  // The difference is x minus a, the compared scenario minus the base, so a positive result means
  // more than the base.
  return a.accounts && x.accounts ? Signed(kOf(*x.accounts) - kOf(*a.accounts))
                                  : QStringLiteral("—");
}
plan::Fen AccountInterest(const plan::AccountFigures& a) {
  return a.interest;
}
plan::Fen AccountCash(const plan::AccountFigures& a) {
  return a.cash;
}
// The closing balance shown is the sum of all the account balances.
plan::Fen AccountBalance(const plan::AccountFigures& a) {
  plan::Fen sum = 0;
  for (const plan::Fen balance : a.balances) sum += balance;
  return sum;
}
plan::Fen Net(const plan::AccountFigures& a) {
  return a.net;
}

// One figure: its caption, its text, and the text of its difference to the first scenario.
struct Figure {
  const char* caption;
  QString (*value)(const plan::KeyFigures&);
  QString (*difference)(const plan::KeyFigures& a, const plan::KeyFigures& x);
  bool of_accounts = false;  // shown only when a scenario has accounts
};

// The table's rows follow this order. The lambdas capture nothing, so they convert to the function
// pointers that Figure holds.
const Figure kFigures[] = {
    {"首月月供", [](const plan::KeyFigures& f) { return GroupedFenText(f.first_payment); },
     [](const plan::KeyFigures& a, const plan::KeyFigures& x) {
       return Signed(x.first_payment - a.first_payment);
     }},
    {"当前月供",
     [](const plan::KeyFigures& f) {
       // No current payment means none is due any more, shown as paid off; its difference is then
       // "—".
       return f.current_payment ? GroupedFenText(*f.current_payment) : QStringLiteral("已还清");
     },
     [](const plan::KeyFigures& a, const plan::KeyFigures& x) {
       return a.current_payment && x.current_payment
                  ? Signed(*x.current_payment - *a.current_payment)
                  : QStringLiteral("—");
     }},
    {"利息总额", [](const plan::KeyFigures& f) { return GroupedFenText(f.interest); },
     [](const plan::KeyFigures& a, const plan::KeyFigures& x) {
       return Signed(x.interest - a.interest);
     }},
    {"还款总额", [](const plan::KeyFigures& f) { return GroupedFenText(f.repayment); },
     [](const plan::KeyFigures& a, const plan::KeyFigures& x) {
       return Signed(x.repayment - a.repayment);
     }},
    {"提前还款合计", [](const plan::KeyFigures& f) { return GroupedFenText(f.prepaid); },
     [](const plan::KeyFigures& a, const plan::KeyFigures& x) {
       return Signed(x.prepaid - a.prepaid);
     }},
    {"还款期数",
     [](const plan::KeyFigures& f) { return QString::number(f.periods) + QStringLiteral(" 期"); },
     [](const plan::KeyFigures& a, const plan::KeyFigures& x) {
       return SignedCount(x.periods - a.periods, " 期");
     }},
    {"最后还款日", [](const plan::KeyFigures& f) { return DateQText(f.last_due); },
     [](const plan::KeyFigures& a, const plan::KeyFigures& x) {
       // Compares last due dates in whole calendar months, through MonthsBetween.
       return SignedCount(MonthsBetween(a.last_due, x.last_due), " 个月");
     }},
    {"比不提前还款省息", [](const plan::KeyFigures& f) { return GroupedFenText(f.saved_interest); },
     [](const plan::KeyFigures& a, const plan::KeyFigures& x) {
       return Signed(x.saved_interest - a.saved_interest);
     }},
    {"比不提前还款少还",
     [](const plan::KeyFigures& f) {
       return QString::number(f.saved_months) + QStringLiteral(" 期");
     },
     [](const plan::KeyFigures& a, const plan::KeyFigures& x) {
       return SignedCount(x.saved_months - a.saved_months, " 期");
     }},
    // The accounts' totals to the horizon; scenarios with the same accounts compare in 净支出.
    {"账户利息", AccountValue<AccountInterest>, AccountDifference<AccountInterest>, true},
    {"自付合计", AccountValue<AccountCash>, AccountDifference<AccountCash>, true},
    {"期末账户余额", AccountValue<AccountBalance>, AccountDifference<AccountBalance>, true},
    {"净支出", AccountValue<Net>, AccountDifference<Net>, true},
};

}  // namespace

std::vector<ComparisonRow> CompareScenarios(const std::vector<ScenarioFigures>& scenarios) {
  std::vector<ComparisonRow> rows;
  // Once any scenario with figures has accounts, the account rows appear for every scenario. A
  // scenario with an error has no figures and counts as one without accounts.
  const bool accounts = std::any_of(scenarios.begin(), scenarios.end(),
                                    [](const auto& s) { return s.figures && s.figures->accounts; });
  for (const Figure& figure : kFigures) {
    if (figure.of_accounts && !accounts) continue;
    ComparisonRow row{QString::fromUtf8(figure.caption), {}, {}};
    for (std::size_t s = 0; s < scenarios.size(); ++s) {
      const auto& f = scenarios[s].figures;
      // This line is only reached when scenarios is non-empty. An empty input yields rows that
      // have captions but no values or differences.
      const auto& a = scenarios.front().figures;
      // A scenario without figures shows "方案有误" as its value. Its difference is "" for the first
      // scenario, and "—" when either it or the first scenario has no figures.
      row.values.push_back(f ? figure.value(*f) : QStringLiteral("方案有误"));
      row.differences.push_back(s == 0   ? QString()
                                : f && a ? figure.difference(*a, *f)
                                         : QStringLiteral("—"));
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

ScenarioComparison::ScenarioComparison(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  table_ = new QTableWidget(this);
  table_->setObjectName(QStringLiteral("Comparison"));
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setAccessibleName(QStringLiteral("方案对比"));
  layout->addWidget(table_);
  note_ = new QLabel(this);
  note_->setObjectName(QStringLiteral("ComparisonNote"));
  note_->setFont(PlannerNoteFont());
  note_->setWordWrap(true);
  SetTextColour(note_, kPlannerNoteGrey);
  layout->addWidget(note_);
  // Until Show is given scenarios, the note names A as the base.
  ShowBase(QStringLiteral("A"));
}

void ScenarioComparison::ShowBase(const QString& letter) {
  const QString base = ScenarioFigures::NameOf(letter);
  table_->setAccessibleDescription(QStringLiteral("各方案的主要数字，及与%1 的差额").arg(base));
  note_->setText(
      QStringLiteral("“比 %1”为与%2 的差额。用“方案 → 复制当前方案”添加方案后修改，即可对比。")
          .arg(letter, base));
}

void ScenarioComparison::Show(const std::vector<ScenarioFigures>& scenarios) {
  const std::vector<ComparisonRow> rows = CompareScenarios(scenarios);
  // Each difference is to the first scenario open, whichever letter it has.
  QStringList headers;
  // For scenarios A, B and C this gives five headers: "方案 A", "方案 B", "B 比 A", "方案 C", "C 比 A".
  for (std::size_t s = 0; s < scenarios.size(); ++s) {
    headers << scenarios[s].Name();
    if (s > 0)
      headers << QStringLiteral("%1 比 %2").arg(scenarios[s].letter, scenarios.front().letter);
  }
  // With an empty list, the note and description keep the previous base letter.
  if (!scenarios.empty()) ShowBase(scenarios.front().letter);
  table_->setColumnCount(static_cast<int>(headers.size()));
  table_->setRowCount(static_cast<int>(rows.size()));
  table_->setHorizontalHeaderLabels(headers);
  QStringList captions;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const ComparisonRow& row = rows[static_cast<std::size_t>(r)];
    captions << row.caption;
    int c = 0;
    // c steps through the columns. Each value goes at c and, for every scenario but the first, its
    // difference goes in the next column, matching the header layout.
    for (std::size_t s = 0; s < row.values.size(); ++s) {
      auto* value = new QTableWidgetItem(row.values[s]);
      value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(r, c++, value);
      if (s == 0) continue;
      auto* difference = new QTableWidgetItem(row.differences[s]);
      difference->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      difference->setForeground(kPlannerMaroon);
      table_->setItem(r, c++, difference);
    }
  }
  table_->setVerticalHeaderLabels(captions);
  table_->resizeColumnsToContents();
}

}  // namespace gjj
