// The planner shows the engine's figures and nothing else: on the same plan files, its table,
// yearly view, summary, copy and CSV export agree to the fen with `gjj-cli plan --format json`,
// the provident-fund accounts' columns and totals with them.
#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <map>
#include <nlohmann/json.hpp>

#include "PlanExport.h"
#include "PlanPrint.h"
#include "PlanResultsView.h"
#include "PlanTableModels.h"
#include "ScheduleView.h"
#include "gjj/plan/PlanDefaults.h"
#include "gjj/plan/PlanText.h"
#include "gjj/planfile/PlanFile.h"
#include "planner_fixture.h"

namespace gjj::ui_test {
namespace {

using nlohmann::json;

json RunCli(const QString& plan_path, bool yearly) {
  QProcess cli;
  QStringList args = {QStringLiteral("plan"),     plan_path,
                      QStringLiteral("--format"), QStringLiteral("json"),
                      QStringLiteral("--rates"),  QStringLiteral(GJJ_TEST_RATES_PATH)};
  if (yearly) args << QStringLiteral("--yearly");
  cli.start(QStringLiteral(GJJ_TEST_CLI_PATH), args);
  EXPECT_TRUE(cli.waitForFinished(30000));
  EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
  return json::parse(cli.readAllStandardOutput().toStdString());
}

QString Text(const json& value) {
  return QString::fromStdString(value.get<std::string>());
}

// The figures of a part's row or year in the planner's order: with bank accrual the prepaid
// interest follows the prepaid amount.
std::vector<const char*> FigureKeys(bool bank) {
  std::vector<const char*> keys = {"payment", "interest", "principal", "prepaid"};
  if (bank) keys.push_back("prepaid_interest");
  keys.push_back("remaining");
  return keys;
}

QString Sum(const json& a, const json& b) {
  return QString::fromStdString(plan::FenText(*plan::ParseScaled(a.get<std::string>(), 2) +
                                              *plan::ParseScaled(b.get<std::string>(), 2)));
}

// The accounts' cells of a row: what they paid into the payment or returned, the cash and each
// balance; blank before their first day.
QStringList AccountCells(const json& account, std::size_t accounts) {
  if (account.is_null()) return QStringList(static_cast<qsizetype>(2 + accounts));
  QStringList cells = {Sum(account["paid"], account["returned"]), Text(account["cash"])};
  for (const json& balance : account["balances"]) cells << Text(balance);
  return cells;
}

// The planner's 明细 row as the command line's figures say it should read; `accounts`: how many
// the plan has.
QStringList ExpectedRow(const json& row, int parts, bool bank, std::size_t accounts = 0) {
  QStringList cells = {QString::number(row["period"].get<long>()), Text(row["date"]),
                       Text(row["payment"])};
  for (int k = 0; k < parts; ++k) {
    const json* found = nullptr;
    for (const json& p : row["parts"])
      if (p["part"].get<int>() == k) found = &p;
    for (const char* key : FigureKeys(bank)) cells << (found ? Text((*found)[key]) : QString());
    cells << (found ? Text((*found)["rate"]) + u'%' : QString());
  }
  if (accounts > 0) cells << AccountCells(row["account"], accounts);
  QStringList notes;
  for (const json& note : row["events"]) notes << Text(note);
  cells << notes.join(QStringLiteral("；"));
  return cells;
}

// The last row of a plan with accounts: the horizon, the last return and the balances there.
QStringList ExpectedHorizon(const json& out, int parts, bool bank) {
  const json& a = out["accounts"];
  QStringList cells = {QStringLiteral("期末"), Text(a["horizon"])};
  cells << QStringList(static_cast<qsizetype>(1 + parts * (bank ? 7 : 6)));
  // What was returned there, the cash's opposite.
  const QString cash = Text(a["total"]["horizon_cash"]);
  cells << (cash.startsWith(u'-') ? cash.mid(1) : cash == u"0.00" ? cash : u'-' + cash) << cash;
  for (const json& balance : a["total"]["balances"]) cells << Text(balance);
  return cells << QStringLiteral("公积金账户计至此日");
}

QStringList ExpectedYear(const json& year, int parts, bool bank) {
  QStringList cells = {QString::number(year["year"].get<int>())};
  const auto keys = FigureKeys(bank);
  for (const char* key : keys) cells << Text(year[key]);
  for (int k = 0; k < parts; ++k) {
    const json* found = nullptr;
    for (const json& p : year["parts"])
      if (p["part"].get<int>() == k) found = &p;
    for (const char* key : keys) cells << (found ? Text((*found)[key]) : QString());
  }
  return cells;
}

// The 年度 rows: the loan's years, and with accounts the accounts' years beside them by year,
// on rows of their own where the loan has none.
std::vector<QStringList> ExpectedYears(const json& out, int parts, bool bank) {
  const int loan_cells = 1 + (parts + 1) * (bank ? 6 : 5);
  std::map<int, QStringList> years;
  for (const json& y : out["years"]) years[y["year"].get<int>()] = ExpectedYear(y, parts, bank);
  if (out.contains("accounts")) {
    for (const json& a : out["accounts"]["years"]) {
      QStringList& cells = years[a["year"].get<int>()];
      if (cells.isEmpty()) {  // a year of the accounts alone
        cells = QStringList(loan_cells);
        cells[0] = QString::number(a["year"].get<int>());
      }
      for (const char* key : {"deposits", "interest", "withdrawals", "cash"}) cells << Text(a[key]);
    }
    for (auto& [year, cells] : years) cells.resize(loan_cells + 4);  // loan years without accounts
  }
  std::vector<QStringList> rows;
  for (auto& [year, cells] : years) rows.push_back(cells);
  return rows;
}

plan::Plan MonthEndPlan() {
  // Paid out on 31 January, equal principal at a fixed rate that changes, with a prepayment
  // that lowers the payment: due dates clamp to the month's end.
  plan::Plan p;
  p.name = "月末";
  p.start = Day("2024-01-31");
  p.parts = {{plan::PartKind::Commercial, 50'000'000, 120, plan::Method::Principal,
              plan::FixedRate{plan::Rate{41000}}}};
  p.events = {{Day("2025-03-01"), 0, plan::RateChange{plan::Rate{36500}}},
              {Day("2026-02-28"), 0, plan::Prepay{5'000'000, plan::Strategy::Lower}}};
  return p;
}

plan::Plan AnniversaryPlan() {
  // A 1-year LPR part repriced on the anniversary beside a second-home provident part, from
  // 2019, across the real LPR changes.
  plan::Plan p;
  p.start = Day("2019-11-20");
  p.first_due = Day("2020-01-05");
  p.parts = {{plan::PartKind::Commercial, 30'000'012, 60, plan::Method::Installment,
              plan::LprRate{plan::LprTenor::OneYear, 55 * plan::kSpreadE4PerBp,
                            plan::Reprice::Anniversary}},
             {plan::PartKind::Provident, 20'000'000, 180, plan::Method::Principal,
              plan::ProvidentRate{plan::Home::Second}}};
  p.events = {{Day("2021-07-07"), 0, plan::Prepay{10'000'000, plan::Strategy::Shorten}},
              {Day("2022-02-02"), 0, plan::SpreadChange{-20 * plan::kSpreadE4PerBp}}};
  return p;
}

plan::Plan BankPlan() {
  // Counted by days: a first period of 46 days, a prepayment and a settlement between due
  // dates, a fixed rate changing inside a period and an LPR part repriced every six months.
  plan::Plan p;
  p.name = "按日";
  p.accrual = plan::Accrual::Bank;
  p.start = Day("2024-03-05");
  p.first_due = Day("2024-04-20");
  p.parts = {{plan::PartKind::Commercial, 100'000'000, 360, plan::Method::Installment,
              plan::FixedRate{plan::Rate{49000}}},
             {plan::PartKind::Commercial, 50'000'000, 240, plan::Method::Principal,
              plan::LprRate{plan::LprTenor::FiveYear, -6350, plan::Reprice::Anniversary, 6}}};
  p.events = {{Day("2025-06-10"), 0, plan::Prepay{10'000'000, plan::Strategy::Shorten}},
              {Day("2025-09-01"), 0, plan::RateChange{plan::Rate{41500}}},
              {Day("2026-02-03"), 1, plan::Prepay{0, plan::Strategy::Lower, true}},
              {Day("2026-07-07"), 0, plan::Prepay{5'000'000, plan::Strategy::Lower}}};
  return p;
}

plan::Account MakeAccount(const char* who, const char* on, plan::Fen balance, plan::Fen base,
                          std::int64_t share_e4) {
  plan::Account a;
  a.who = who;
  if (on != nullptr) a.on = Day(on);
  a.balance = balance;
  a.base = base;
  a.personal_e4 = a.employer_e4 = share_e4;
  a.deposit_day = 10;
  return a;
}

// The combined plan with the borrower's account from before the payout, prepaying both parts
// every June: the loan ends years before the horizon, and the account's years reach beyond it
// on both sides.
plan::Plan YearlyOffsetPlan() {
  plan::Plan p = CombinedPlan();
  p.accounts = {MakeAccount("借款人", "2023-12-01", 5'000'000, 2'000'000, 1200)};
  p.offset = plan::YearlyOffset{
      {6}, true, plan::Strategy::Shorten, 100'000, plan::OffsetParts::All, std::nullopt};
  return p;
}

// Counted by days, two accounts from after the payout (the first rows count no cash), one of
// them in fen with a reserve and a growing base, returning last month's payment each month.
plan::Plan ReimbursePlan() {
  plan::Plan p = BankPlan();
  p.accounts = {MakeAccount("借款人", "2025-02-01", 3'000'000, 1'500'000, 1000),
                MakeAccount("配偶", "2025-05-01", 0, 1'234'567, 700)};
  p.accounts[1].rounding = plan::DepositRounding::Fen;
  p.accounts[1].reserve = 100'000;
  p.accounts[1].growth_e4 = 300;
  plan::MonthlyOffset reimburse;
  reimburse.mode = plan::MonthlyMode::Reimburse;
  reimburse.parts = plan::OffsetParts::All;
  p.offset = reimburse;
  return p;
}

class PlannerAgreementTest : public PlannerFixture {};

TEST_F(PlannerAgreementTest, TablesSummaryCopyAndCsvAgreeWithTheCommandLine) {
  const std::pair<const char*, plan::Plan> plans[] = {
      {"combined", CombinedPlan()},          {"month_end", MonthEndPlan()},
      {"anniversary", AnniversaryPlan()},    {"bank", BankPlan()},
      {"yearly_offset", YearlyOffsetPlan()}, {"reimburse", ReimbursePlan()}};
  for (const auto& [name, plan] : plans) {
    SCOPED_TRACE(name);
    const QString path =
        WriteFile(QString::fromUtf8(name) + QStringLiteral(".gjjplan"), plan::WritePlanFile(plan));
    ASSERT_TRUE(window_->OpenFile(path));
    ASSERT_TRUE(Outcome().Ok());
    const json rows = RunCli(path, false);
    const json years = RunCli(path, true);
    const int parts = static_cast<int>(plan.parts.size());
    const bool bank = rows["accrual"] == "bank";
    EXPECT_EQ(bank, plan.accrual == plan::Accrual::Bank);
    const std::size_t accounts = plan.accounts.size();
    ASSERT_EQ(rows.contains("accounts"), accounts > 0);
    const PlanResultsView& view = *window_->Results();

    // With accounts, every due date's row and then the horizon's.
    std::vector<QStringList> expected_rows;
    for (const json& row : rows["rows"])
      expected_rows.push_back(ExpectedRow(row, parts, bank, accounts));
    if (accounts > 0) expected_rows.push_back(ExpectedHorizon(rows, parts, bank));
    PlanRowsModel plain_rows(false);
    plain_rows.SetResult(view.Result());
    ASSERT_EQ(plain_rows.rowCount(), static_cast<int>(expected_rows.size()));
    ASSERT_EQ(Find<ScheduleView>("PlanRows")->SourceRowCount(), plain_rows.rowCount());
    for (int r = 0; r < plain_rows.rowCount(); ++r)
      ASSERT_EQ(plain_rows.RowTexts(r), expected_rows[static_cast<std::size_t>(r)]) << "row " << r;
    const std::vector<QStringList> expected_years = ExpectedYears(years, parts, bank);
    PlanYearsModel plain_years(false);
    plain_years.SetResult(view.Result());
    ASSERT_EQ(plain_years.rowCount(), static_cast<int>(expected_years.size()));
    for (int y = 0; y < plain_years.rowCount(); ++y)
      ASSERT_EQ(plain_years.RowTexts(y), expected_years[static_cast<std::size_t>(y)])
          << "year " << y;

    // The summary, with the grouping the screen adds taken out.
    const auto plain = [](const QLineEdit* field) { return field->text().remove(u','); };
    EXPECT_EQ(plain(Find<QLineEdit>("FirstPayment")), Text(rows["rows"][0]["payment"]));
    EXPECT_EQ(plain(Find<QLineEdit>("Interest")), Text(rows["total"]["interest"]));
    const plan::Fen repayment = *plan::ParseScaled(rows["total"]["payment"].get<std::string>(), 2) +
                                *plan::ParseScaled(rows["total"]["prepaid"].get<std::string>(), 2);
    EXPECT_EQ(plain(Find<QLineEdit>("Repayment")),
              QString::fromStdString(plan::FenText(repayment)));
    EXPECT_TRUE(Find<QLineEdit>("LastDue")->text().startsWith(Text(rows["total"]["last_due"])));
    EXPECT_EQ(Find<QLineEdit>("Saved")->text().remove(u','),
              QStringLiteral("省息 %1 元，少还 %2 期")
                  .arg(Text(rows["saved"]["interest"]))
                  .arg(rows["saved"]["months"].get<long>()));
    // The accounts' totals, shown only for a plan with accounts.
    EXPECT_EQ(Find<QLineEdit>("NetOutlay")->isVisibleTo(window_), accounts > 0);
    if (accounts > 0) {
      const json& total = rows["accounts"]["total"];
      EXPECT_EQ(Text(total["loan_interest"]), Text(rows["total"]["interest"]));
      EXPECT_EQ(plain(Find<QLineEdit>("AccountInterest")), Text(total["interest"]));
      EXPECT_EQ(plain(Find<QLineEdit>("AccountCash")), Text(total["cash"]));
      EXPECT_EQ(plain(Find<QLineEdit>("NetOutlay")), Text(total["net"]));
      QStringList balances;
      for (std::size_t i = 0; i < accounts; ++i)
        balances << (accounts > 1 ? QString::fromStdString(plan.accounts[i].who) + u' '
                                  : QString()) +
                        Text(total["balances"][i]);
      EXPECT_EQ(plain(Find<QLineEdit>("AccountBalances")), balances.join(QStringLiteral("，")));
    }

    // Copy (all rows) and the CSV export carry the same texts.
    window_->CopyTable();
    const QStringList copied = QGuiApplication::clipboard()->text().split(u'\n');
    EXPECT_EQ(copied.value(1), expected_rows.front().join(u'\t'));
    const QString csv_path = files_.filePath(QString::fromUtf8(name) + QStringLiteral(".csv"));
    save_paths_.push_back(csv_path);
    window_->ExportCsv();
    QFile csv(csv_path);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray bytes = csv.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QByteArray> lines = bytes.split('\n');
    const QByteArray last_line = lines.value(lines.size() - 2);
    EXPECT_TRUE(last_line.endsWith('\r'));
    // Every row of the file after the captions, under the plan's figures.
    const auto n = static_cast<qsizetype>(expected_rows.size());
    ASSERT_GT(lines.size(), n + 2);
    const qsizetype first = lines.size() - 1 - n;
    EXPECT_EQ(QString::fromUtf8(lines.at(first - 1).chopped(1)), plain_rows.Captions().join(u','));
    for (qsizetype r = 0; r < n; ++r)
      ASSERT_EQ(QString::fromUtf8(lines.at(first + r).chopped(1)),
                expected_rows[static_cast<std::size_t>(r)].join(u','))
          << "row " << r;
    // The head has the accounts' totals: the same figures as the summary.
    if (accounts > 0) {
      EXPECT_TRUE(bytes.contains(
          ("净支出," + rows["accounts"]["total"]["net"].get<std::string>() + "\r\n").c_str()));
    }
    // Paper takes the same tables and totals.
    for (const PlanTable table : {PlanTable::kRows, PlanTable::kYears}) {
      const PlanPrintout printout = MakePlanPrintout(plan, view.Result(), table);
      const PlanTableModel& model = *printout.table;
      EXPECT_EQ(model.Captions(),
                (table == PlanTable::kRows ? static_cast<PlanTableModel&>(plain_rows) : plain_years)
                    .Captions());
      EXPECT_EQ(model.RowTexts(model.rowCount() - 1),
                table == PlanTable::kRows ? expected_rows.back() : expected_years.back());
      EXPECT_EQ(printout.figures.back().first == QStringLiteral("净支出"), accounts > 0);
    }
    if (bank) {
      // The prepaid interest is a column of its own, and a prepayment between due dates is
      // named with its day on its period's row.
      EXPECT_TRUE(plain_rows.Captions().contains(QStringLiteral("贷款1 提前还款利息")));
      bool named = false;
      for (int r = 0; r < plain_rows.rowCount(); ++r)
        named = named || plain_rows.RowTexts(r).back().contains(QStringLiteral("2025-06-10"));
      EXPECT_TRUE(named);
    }
    window_->NewScenario();  // the next file opens beside it
  }
}

// The shipped table with one provident rate (first home, up to 5 years) from 2009, before any
// other: a part paid out in 2010 has a rate for a term of 60 months or less and none beyond.
class PlannerSolveAgreementTest : public PlannerFixture {
 protected:
  void SetUp() override {
    QFile shipped(QStringLiteral(GJJ_TEST_RATES_PATH));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    json table = json::parse(shipped.readAll().toStdString());
    auto& le5 = table["series"]["provident_first_le5"];
    le5.insert(le5.begin(), json::array({"2009-01-01", "3.33"}));
    rates_path_ = WriteFile(QStringLiteral("rates.json"), table.dump());
    PlannerFixture::SetUp();
  }
  std::vector<DataLayer> Layers() override {
    return {{rates_path_.toStdString(), false, LayerKind::kGiven}};
  }

  // `gjj-cli solve` on the same question: its JSON answer, or null when it refused.
  json Solve(const QStringList& question) {
    QProcess cli;
    cli.start(QStringLiteral(GJJ_TEST_CLI_PATH),
              QStringList{QStringLiteral("solve")} + question +
                  QStringList{QStringLiteral("--rates"), rates_path_, QStringLiteral("--format"),
                              QStringLiteral("json")});
    EXPECT_TRUE(cli.waitForFinished(30000));
    const json answer = json::parse(cli.readAllStandardOutput().toStdString());
    EXPECT_EQ(cli.exitCode() == 0, !answer.contains("error")) << answer.dump();
    return cli.exitCode() == 0 ? answer : json();
  }

  QString rates_path_;
};

TEST_F(PlannerSolveAgreementTest, ThePartEditorsSolversAnswerAsTheCommandLine) {
  using plan::Accrual;
  struct Case {
    const char* name;
    const char* start;
    plan::Part part;
    Accrual accrual;
    plan::Fen budget;
    QStringList rate;  // the part's rate as `gjj-cli solve` takes it
  };
  const plan::Part provident{plan::PartKind::Provident, 100'000'000, 360, plan::Method::Installment,
                             plan::ProvidentRate{plan::Home::First}};
  const plan::Part lpr{plan::PartKind::Commercial, 80'000'000, 240, plan::Method::Principal,
                       plan::LprRate{plan::LprTenor::FiveYear, -3000, plan::Reprice::Anniversary}};
  const plan::Part fixed{plan::PartKind::Commercial, 50'000'000, 120, plan::Method::Installment,
                         plan::FixedRate{plan::Rate{49000}}};
  plan::Part short_provident = provident;
  short_provident.months = 36;
  const QStringList first{QStringLiteral("--provident"), QStringLiteral("first")};
  const Case cases[] = {
      {"provident", "2025-06-01", provident, Accrual::Bank, 500'000, first},
      {"lpr",
       "2024-03-15",
       lpr,
       Accrual::Monthly,
       800'000,
       {QStringLiteral("--lpr"), QStringLiteral("5y"), QStringLiteral("--spread-bp"),
        QStringLiteral("-30"), QStringLiteral("--reprice"), QStringLiteral("anniversary")}},
      {"fixed",
       "2024-03-15",
       fixed,
       Accrual::Bank,
       530'727,
       {QStringLiteral("--rate"), QStringLiteral("4.9")}},
      // Too little for one step of the amount, or for any term.
      {"small_budget", "2025-06-01", provident, Accrual::Monthly, 100, first},
      // 36 months have a rate in 2010, 61 months and more have none: the amount is solved, the
      // term is refused rather than searched with a rate the table does not have.
      {"term_without_rate", "2010-01-01", short_provident, Accrual::Monthly, 300'000, first},
      // No rate at all on that day.
      {"no_rate", "2008-01-01", provident, Accrual::Monthly, 500'000, first},
  };
  for (const Case& c : cases) {
    for (const bool months : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (months ? " months" : " amount"));
      plan::Plan plan = plan::defaults::NewPlan(Day(c.start), {c.part});
      plan.accrual = c.accrual;
      SetPlan(plan);
      const QString budget = QString::fromStdString(plan::FenText(c.budget));
      const QString start = QString::fromLatin1(c.start);
      const QString method = c.part.method == plan::Method::Principal
                                 ? QStringLiteral("principal")
                                 : QStringLiteral("installment");
      const json answer =
          months ? Solve(QStringList{QStringLiteral("months"), QStringLiteral("--amount"),
                                     QString::fromStdString(plan::FenText(c.part.amount)),
                                     QStringLiteral("--budget"), budget, QStringLiteral("--method"),
                                     method, QStringLiteral("--start"), start} +
                         c.rate)
                 : Solve(QStringList{QStringLiteral("amount"), QStringLiteral("--budget"), budget,
                                     QStringLiteral("--months"), QString::number(c.part.months),
                                     QStringLiteral("--method"), method, QStringLiteral("--start"),
                                     start} +
                         c.rate);

      messages_.clear();
      budget_notes_.clear();
      budgets_.push_back(c.budget);
      Find<QAction>(PartEditorAt(0), months ? "SolveMonths" : "SolveAmount")->trigger();
      // What the solver assumes is said where the plan counts interest otherwise.
      ASSERT_EQ(budget_notes_.size(), 1u);
      EXPECT_EQ(budget_notes_[0].contains(QStringLiteral("按整月利息")),
                c.accrual == Accrual::Bank);

      const bool answered = !answer.is_null() && (months || answer["amount"] != "0.00");
      if (!answered) {
        EXPECT_EQ(Plan(), plan) << "refused by the command line, changed by the window";
        EXPECT_EQ(messages_.size(), 1u);
        continue;
      }
      EXPECT_TRUE(messages_.empty()) << messages_.front().toStdString();
      plan::Part solved = c.part;
      if (months)
        solved.months = answer["months"].get<int>();
      else
        solved.amount = *plan::ParseScaled(answer["amount"].get<std::string>(), 2);
      EXPECT_EQ(Plan().parts, std::vector<plan::Part>{solved});
    }
  }
}

}  // namespace
}  // namespace gjj::ui_test
