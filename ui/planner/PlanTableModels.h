// The engine's rows and yearly totals as tables, by the columns of PlanColumns.h: 明细 (one row per
// due date: the combined payment, each part's payment, interest, principal, prepayment, balance and
// rate, and the notes) and 年度 (one row per calendar year: the totals, then each part's). A plan
// with provident-fund accounts adds their columns, as `gjj-cli plan` prints them. Every cell is a
// figure of the PlanResult as it stands; nothing is computed here beyond picking it out.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "gjj/plan/PlanResult.h"

namespace gjj {

enum class PlanTable { kRows, kYears };

class PlanTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // `grouped`: money with thousands separators (the screen) or plain (copies, files).
  explicit PlanTableModel(bool grouped, QObject* parent = nullptr);

  // Replaces the result shown (a model reset); null shows nothing.
  void SetResult(std::shared_ptr<const plan::PlanResult> result);
  const std::shared_ptr<const plan::PlanResult>& Result() const { return result_; }

  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The column captions and the texts of one row, as data() gives them.
  QStringList Captions() const;
  QStringList RowTexts(int row) const;

 protected:
  int Parts() const;
  // The accounts' figures of the result shown; null for a plan without accounts.
  const plan::AccountsResult* Accounts() const;
  int AccountCount() const;
  // Whether the result shown counts by days: its tables have the prepaid interest.
  bool Bank() const;
  bool Grouped() const { return grouped_; }
  virtual int FixedColumns() const = 0;  // before the per-part columns
  virtual int PartColumns() const = 0;   // per part
  virtual int TrailingColumns() const = 0;
  virtual QString Caption(int column) const = 0;  // column in 0..columnCount()
  virtual QString Cell(int row, int column) const = 0;
  virtual bool LeftAligned(int column) const = 0;
  // Called inside the reset when the result changes.
  virtual void ResultChanged() {}

 private:
  bool grouped_;
  std::shared_ptr<const plan::PlanResult> result_;
};

// 期次, 还款日, 本期合计, then per part 月供, 利息, 本金, 提前还款, (提前还款利息,) 剩余本金,
// 年利率, then 备注. 提前还款利息 only for a plan counted by days (bank accrual), as everywhere.
// With accounts, 账户支付 (paid into the payment or returned), 自付 and 账户余额 (one per account)
// stand before 备注 (blank before the accounts' first day), and a last row 期末 at the horizon
// has the last return of a reimbursing offset and the balances after the last interest credit.
class PlanRowsModel : public PlanTableModel {
  Q_OBJECT
 public:
  using PlanTableModel::PlanTableModel;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;

  enum PartColumn {
    kPayment,
    kInterest,
    kPrincipal,
    kPrepaid,
    kPrepaidInterest,
    kRemaining,
    kRate,
    kPartColumns
  };
  // The column of `figure` of `part` in the result shown; -1 for a figure it does not show.
  int ColumnOf(int part, PartColumn figure) const;

 protected:
  int FixedColumns() const override { return 3; }
  int PartColumns() const override;
  int TrailingColumns() const override;
  QString Caption(int column) const override;
  QString Cell(int row, int column) const override;
  bool LeftAligned(int column) const override;

 private:
  QString HorizonCell(int column) const;
  // The account column of `column`: 0 账户支付, 1 自付, 2.. 账户余额; -1 for another column.
  int AccountColumn(int column) const;
};

// 年份, 还款, 利息, 本金, 提前还款, (提前还款利息,) 年末剩余, then the same per part. With
// accounts, 缴存, 账户利息, 账户支取 and 自付 of the calendar year after them, and a row for each
// year the accounts run without the loan (before its first due date or after its last).
class PlanYearsModel : public PlanTableModel {
  Q_OBJECT
 public:
  using PlanTableModel::PlanTableModel;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;

 protected:
  int FixedColumns() const override { return 1 + PartColumns(); }
  int PartColumns() const override;
  int TrailingColumns() const override;
  QString Caption(int column) const override;
  QString Cell(int row, int column) const override;
  bool LeftAligned(int column) const override;
  void ResultChanged() override;

 private:
  // Per row: the index of the loan's year and of the accounts' year, -1 where there is none.
  std::vector<std::pair<int, int>> years_;
};

// "账户余额", or with two accounts "账户余额（配偶）", as the command line names the columns.
QString AccountCaption(const char* caption, const std::vector<std::string>& who, std::size_t i);

// The table's model with plain money (copies, files, paper), showing `result`.
std::unique_ptr<PlanTableModel> PlainTableModel(
    const std::shared_ptr<const plan::PlanResult>& result, PlanTable table);

}  // namespace gjj
