#include "PlanTableModels.h"

#include <iterator>
#include <variant>

#include "PlanFigures.h"
#include "gjj/plan/PlanCaptions.h"
#include "gjj/plan/PlanColumns.h"

namespace gjj {
namespace {

QString PartName(int part) {
  return QString::fromStdString(plan::PartCaption(part));
}

template <typename Row>
const auto* FindPart(const Row& row, int part) {
  for (const auto& p : row.parts) {
    if (p.part == part) return &p;
  }
  return static_cast<decltype(&row.parts.front())>(nullptr);
}

// A cell's text: money grouped on screen and plain in copies and files, rates with "%".
QString CellText(const plan::Cell& cell, bool grouped) {
  struct Text {
    bool grouped;
    QString operator()(const std::string& text) const { return QString::fromStdString(text); }
    QString operator()(plan::Fen fen) const { return MoneyText(fen, grouped); }
    QString operator()(plan::Rate rate) const { return RateQText(rate); }
  };
  return std::visit(Text{grouped}, cell);
}

// The figures of a part's due date, in the order of PlanRowsModel::PartColumn: the shared
// columns with the prepaid interest after the prepaid amount, then the rate.
constexpr const plan::Column<plan::PartRow>* kRowFigures[] = {
    &plan::kPartRowColumns[0], &plan::kPartRowColumns[1],         &plan::kPartRowColumns[2],
    &plan::kPartRowColumns[3], &plan::kPartPrepaidInterestColumn, &plan::kPartRowColumns[4],
    &plan::kPartRateColumn};
static_assert(std::size(kRowFigures) == PlanRowsModel::kPartColumns);
static_assert(std::size(plan::kPartRowColumns) == 5);
static_assert(PlanRowsModel::kPrepaidInterest == plan::kPrepaidInterestAfter + 1);

// A part's figure at `offset` among its columns: without bank accrual the prepaid interest is
// not shown, and the figures after it move up by one.
int RowFigureAt(int offset, bool bank) {
  return !bank && offset >= PlanRowsModel::kPrepaidInterest ? offset + 1 : offset;
}
const plan::Column<plan::PartRow>& PartRowColumn(int offset, bool bank) {
  return *kRowFigures[RowFigureAt(offset, bank)];
}

// A year's figures (of the year or of a part), with the prepaid interest for bank accrual.
template <class T>
const plan::Column<T>& YearFigure(int offset, bool bank) {
  constexpr int after = static_cast<int>(plan::kPrepaidInterestAfter);
  if (!bank || offset <= after) return plan::kYearFigureColumns<T>[offset];
  if (offset == after + 1) return plan::kYearPrepaidInterestColumn<T>;
  return plan::kYearFigureColumns<T>[offset - 1];
}
constexpr int kYearFigures = static_cast<int>(std::size(plan::kYearFigureColumns<plan::YearRow>));

QString PartCaption(int part, const char* caption) {
  return PartName(part) + u' ' + QString::fromUtf8(caption);
}

// The accounts' columns of a due date before the balances, and of a year.
constexpr const char* kAccountRowCaptions[] = {"账户支付", "自付"};
constexpr int kAccountRowFigures = static_cast<int>(std::size(kAccountRowCaptions));
constexpr const char* kAccountYearCaptions[] = {"缴存", "账户利息", "账户支取", "自付"};
constexpr int kAccountYearFigures = static_cast<int>(std::size(kAccountYearCaptions));

}  // namespace

QString AccountCaption(const char* caption, const std::vector<std::string>& who, std::size_t i) {
  QString text = QString::fromUtf8(caption);
  if (who.size() > 1 && i < who.size()) text += u'（' + QString::fromStdString(who[i]) + u'）';
  return text;
}

PlanTableModel::PlanTableModel(bool grouped, QObject* parent)
    : QAbstractTableModel(parent), grouped_(grouped) {}

void PlanTableModel::SetResult(std::shared_ptr<const plan::PlanResult> result) {
  beginResetModel();
  result_ = std::move(result);
  ResultChanged();
  endResetModel();
}

int PlanTableModel::Parts() const {
  return result_ ? static_cast<int>(result_->parts.size()) : 0;
}

const plan::AccountsResult* PlanTableModel::Accounts() const {
  return result_ && result_->accounts ? &*result_->accounts : nullptr;
}

int PlanTableModel::AccountCount() const {
  return Accounts() ? static_cast<int>(Accounts()->who.size()) : 0;
}

bool PlanTableModel::Bank() const {
  return result_ && result_->accrual == plan::Accrual::Bank;
}

int PlanTableModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid() || !result_) return 0;
  return FixedColumns() + Parts() * PartColumns() + TrailingColumns();
}

QVariant PlanTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole) return Caption(section);
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::AlignVCenter |
                               (LeftAligned(section) ? Qt::AlignLeft : Qt::AlignRight));
  return {};
}

QVariant PlanTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  if (role == Qt::DisplayRole) return Cell(index.row(), index.column());
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue(Qt::AlignVCenter |
                               (LeftAligned(index.column()) ? Qt::AlignLeft : Qt::AlignRight));
  return {};
}

Qt::ItemFlags PlanTableModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QStringList PlanTableModel::Captions() const {
  QStringList out;
  for (int c = 0; c < columnCount(); ++c) out << Caption(c);
  return out;
}

QStringList PlanTableModel::RowTexts(int row) const {
  QStringList out;
  for (int c = 0; c < columnCount(); ++c) out << Cell(row, c);
  return out;
}

int PlanRowsModel::PartColumns() const {
  return Bank() ? kPartColumns : kPartColumns - 1;
}

int PlanRowsModel::ColumnOf(int part, PartColumn figure) const {
  if (!Bank() && figure == kPrepaidInterest) return -1;
  const int offset = !Bank() && figure > kPrepaidInterest ? figure - 1 : figure;
  return FixedColumns() + part * PartColumns() + offset;
}

int PlanRowsModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !Result()) return 0;
  return static_cast<int>(Result()->rows.size()) + (Accounts() ? 1 : 0);
}

int PlanRowsModel::TrailingColumns() const {
  return 1 + (Accounts() ? kAccountRowFigures + AccountCount() : 0);
}

int PlanRowsModel::AccountColumn(int column) const {
  const int k = column - FixedColumns() - Parts() * PartColumns();
  return k >= 0 && k < TrailingColumns() - 1 ? k : -1;
}

QString PlanRowsModel::Caption(int column) const {
  if (column < FixedColumns()) return QString::fromUtf8(plan::kDueColumns[column].caption);
  if (const int a = AccountColumn(column); a >= 0)
    return a < kAccountRowFigures
               ? QString::fromUtf8(kAccountRowCaptions[a])
               : AccountCaption("账户余额", Accounts()->who,
                                static_cast<std::size_t>(a - kAccountRowFigures));
  const int k = column - FixedColumns();
  if (k >= Parts() * PartColumns()) return QString::fromUtf8(plan::kNotesColumn.caption);
  return PartCaption(k / PartColumns(), PartRowColumn(k % PartColumns(), Bank()).caption);
}

// The horizon's row: its date, what a reimbursing offset returned on it and the balances after
// the last interest credit.
QString PlanRowsModel::HorizonCell(int column) const {
  const plan::AccountsResult& a = *Accounts();
  if (column == 0) return QStringLiteral("期末");
  if (column == 1) return DateQText(a.horizon);
  switch (const int k = AccountColumn(column); k) {
    case -1:
      return column == columnCount() - 1 ? QStringLiteral("公积金账户计至此日") : QString();
    case 0:
      return MoneyText(-a.horizon_cash, Grouped());
    case 1:
      return MoneyText(a.horizon_cash, Grouped());
    default:
      return MoneyText(a.horizon_balances[static_cast<std::size_t>(k - kAccountRowFigures)],
                       Grouped());
  }
}

QString PlanRowsModel::Cell(int row, int column) const {
  if (static_cast<std::size_t>(row) == Result()->rows.size()) return HorizonCell(column);
  const plan::PlanRow& r = Result()->rows[static_cast<std::size_t>(row)];
  if (column < FixedColumns()) return CellText(plan::kDueColumns[column].cell(r), Grouped());
  if (const int k = AccountColumn(column); k >= 0) {
    const plan::AccountRow& a = Accounts()->rows[static_cast<std::size_t>(row)];
    if (!a.counted) return {};  // before the accounts' first day
    if (k == 0) return MoneyText(a.paid + a.returned, Grouped());
    if (k == 1) return MoneyText(a.cash, Grouped());
    return MoneyText(Accounts()->Balances(static_cast<std::size_t>(
                         row))[static_cast<std::size_t>(k - kAccountRowFigures)],
                     Grouped());
  }
  const int k = column - FixedColumns();
  if (k >= Parts() * PartColumns()) return CellText(plan::kNotesColumn.cell(r), Grouped());
  const plan::PartRow* p = FindPart(r, k / PartColumns());
  if (p == nullptr) return {};  // the part does not run on this date
  return CellText(PartRowColumn(k % PartColumns(), Bank()).cell(*p), Grouped());
}

bool PlanRowsModel::LeftAligned(int column) const {
  plan::Align align = plan::kNotesColumn.align;
  if (AccountColumn(column) >= 0) {
    align = plan::Align::kRight;
  } else if (column < FixedColumns()) {
    align = plan::kDueColumns[column].align;
  } else if (const int k = column - FixedColumns(); k < Parts() * PartColumns()) {
    align = PartRowColumn(k % PartColumns(), Bank()).align;
  }
  return align == plan::Align::kLeft;
}

int PlanYearsModel::PartColumns() const {
  return Bank() ? kYearFigures + 1 : kYearFigures;
}

int PlanYearsModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !Result()) return 0;
  return static_cast<int>(years_.size());
}

int PlanYearsModel::TrailingColumns() const {
  return Accounts() ? kAccountYearFigures : 0;
}

void PlanYearsModel::ResultChanged() {
  // The loan's years and the accounts' years, merged by year: the accounts may start before the
  // first due date and run on after the last.
  years_.clear();
  if (!Result()) return;
  const auto& loan = Result()->years;
  static const std::vector<plan::AccountYear> kNone;
  const auto& accounts = Accounts() ? Accounts()->years : kNone;
  std::size_t i = 0, j = 0;
  while (i < loan.size() || j < accounts.size()) {
    const bool take_loan =
        i < loan.size() && (j == accounts.size() || loan[i].year <= accounts[j].year);
    const bool take_account =
        j < accounts.size() && (i == loan.size() || accounts[j].year <= loan[i].year);
    years_.emplace_back(take_loan ? static_cast<int>(i++) : -1,
                        take_account ? static_cast<int>(j++) : -1);
  }
}

QString PlanYearsModel::Caption(int column) const {
  if (column == 0) return QString::fromUtf8(plan::kYearColumn.caption);
  if (const int a = column - FixedColumns() - Parts() * PartColumns(); a >= 0)
    return QString::fromUtf8(kAccountYearCaptions[a]);
  if (column < FixedColumns())
    return QString::fromUtf8(YearFigure<plan::YearRow>(column - 1, Bank()).caption);
  const int k = column - FixedColumns();
  return PartCaption(k / PartColumns(),
                     YearFigure<plan::YearPart>(k % PartColumns(), Bank()).caption);
}

QString PlanYearsModel::Cell(int row, int column) const {
  const auto [loan, account] = years_[static_cast<std::size_t>(row)];
  if (const int a = column - FixedColumns() - Parts() * PartColumns(); a >= 0) {
    if (account < 0) return {};
    const plan::AccountYear& y = Accounts()->years[static_cast<std::size_t>(account)];
    const plan::Fen figures[] = {y.deposits, y.interest, y.withdrawals, y.cash};
    static_assert(std::size(figures) == kAccountYearFigures);
    return MoneyText(figures[a], Grouped());
  }
  if (loan < 0)  // a year of the accounts alone
    return column == 0 ? QString::number(Accounts()->years[static_cast<std::size_t>(account)].year)
                       : QString();
  const plan::YearRow& y = Result()->years[static_cast<std::size_t>(loan)];
  if (column == 0) return CellText(plan::kYearColumn.cell(y), Grouped());
  if (column < FixedColumns())
    return CellText(YearFigure<plan::YearRow>(column - 1, Bank()).cell(y), Grouped());
  const int k = column - FixedColumns();
  const plan::YearPart* p = FindPart(y, k / PartColumns());
  return p ? CellText(YearFigure<plan::YearPart>(k % PartColumns(), Bank()).cell(*p), Grouped())
           : QString();
}

bool PlanYearsModel::LeftAligned(int column) const {
  if (column == 0) return plan::kYearColumn.align == plan::Align::kLeft;
  if (column >= FixedColumns() + Parts() * PartColumns()) return false;  // the accounts' money
  const int figure = (column - 1) % PartColumns();  // the same for the year and its parts
  return YearFigure<plan::YearRow>(figure, Bank()).align == plan::Align::kLeft;
}

std::unique_ptr<PlanTableModel> PlainTableModel(
    const std::shared_ptr<const plan::PlanResult>& result, PlanTable table) {
  std::unique_ptr<PlanTableModel> model;
  if (table == PlanTable::kRows) {
    model = std::make_unique<PlanRowsModel>(false);
  } else {
    model = std::make_unique<PlanYearsModel>(false);
  }
  model->SetResult(result);
  return model;
}

}  // namespace gjj
