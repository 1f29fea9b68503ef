#include "PlanTableModels.h"

#include "PlanFigures.h"
#include "gjj/plan/PlanCaptions.h"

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

// The figures a year and a year's part share, by column from 0.
template <typename T>
QString YearFigure(const T& x, int figure, bool grouped) {
  const plan::Fen values[] = {x.payment, x.interest, x.principal, x.prepaid, x.remaining};
  return MoneyText(values[figure], grouped);
}

constexpr const char* kYearFigureCaptions[] = {"还款", "利息", "本金", "提前还款", "年末剩余"};

}  // namespace

PlanTableModel::PlanTableModel(bool grouped, QObject* parent)
    : QAbstractTableModel(parent), grouped_(grouped) {}

void PlanTableModel::SetResult(std::shared_ptr<const plan::PlanResult> result) {
  beginResetModel();
  result_ = std::move(result);
  endResetModel();
}

int PlanTableModel::Parts() const {
  return result_ ? static_cast<int>(result_->parts.size()) : 0;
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

int PlanRowsModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !Result()) return 0;
  return static_cast<int>(Result()->rows.size());
}

QString PlanRowsModel::Caption(int column) const {
  static const char* const kFixed[] = {"期次", "还款日", "本期月供"};
  static const char* const kPart[] = {"月供", "利息", "本金", "提前还款", "剩余本金", "年利率"};
  if (column < FixedColumns()) return QString::fromUtf8(kFixed[column]);
  const int k = column - FixedColumns();
  if (k >= Parts() * kPartColumns) return QStringLiteral("备注");
  return PartName(k / kPartColumns) + u' ' + QString::fromUtf8(kPart[k % kPartColumns]);
}

QString PlanRowsModel::Cell(int row, int column) const {
  const plan::PlanRow& r = Result()->rows[static_cast<std::size_t>(row)];
  switch (column) {
    case 0:
      return QString::number(r.period);
    case 1:
      return DateQText(r.date);
    case 2:
      return MoneyText(r.payment, Grouped());
    default:
      break;
  }
  const int k = column - FixedColumns();
  if (k >= Parts() * kPartColumns) {
    QStringList notes;
    for (const plan::RowNote& note : r.notes) notes << QString::fromStdString(plan::NoteText(note));
    return notes.join(QStringLiteral("；"));
  }
  const plan::PartRow* p = FindPart(r, k / kPartColumns);
  if (p == nullptr) return {};  // the part does not run on this date
  switch (k % kPartColumns) {
    case kPayment:
      return MoneyText(p->payment, Grouped());
    case kInterest:
      return MoneyText(p->interest, Grouped());
    case kPrincipal:
      return MoneyText(p->principal, Grouped());
    case kPrepaid:
      return MoneyText(p->prepaid, Grouped());
    case kRemaining:
      return MoneyText(p->remaining, Grouped());
    default:
      return RateQText(p->rate);
  }
}

bool PlanRowsModel::LeftAligned(int column) const {
  return column == 1 || column == columnCount() - 1;
}

int PlanYearsModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || !Result()) return 0;
  return static_cast<int>(Result()->years.size());
}

QString PlanYearsModel::Caption(int column) const {
  if (column == 0) return QStringLiteral("年份");
  if (column < FixedColumns()) return QString::fromUtf8(kYearFigureCaptions[column - 1]);
  const int k = column - FixedColumns();
  return PartName(k / PartColumns()) + u' ' + QString::fromUtf8(kYearFigureCaptions[k % 5]);
}

QString PlanYearsModel::Cell(int row, int column) const {
  const plan::YearRow& y = Result()->years[static_cast<std::size_t>(row)];
  if (column == 0) return QString::number(y.year);
  if (column < FixedColumns()) return YearFigure(y, column - 1, Grouped());
  const int k = column - FixedColumns();
  const plan::YearPart* p = FindPart(y, k / PartColumns());
  return p ? YearFigure(*p, k % PartColumns(), Grouped()) : QString();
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
