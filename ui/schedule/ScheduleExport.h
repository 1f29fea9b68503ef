// What leaves the window with the schedule (a file, a printout, a chart): the inputs, the summary
// and the rows the table shows, taken at one moment.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "Schedule.h"

namespace gjj {

class ScheduleRows;
class ScheduleView;

// The inputs the rows in a schedule table were calculated from: the fields' texts as read and the
// values passed to the calculation.
struct ScheduleInputs {
  QString loan, months, rate;
  RepaymentMethod method = RepaymentMethod::kEqualInstallment;
  double amount = 0;
  std::int32_t term = 0;
  double annual_rate = 0;
};

struct ScheduleReport {
  struct Field {
    QString caption;
    QString value;
  };
  std::vector<Field> inputs;   // amount, term, rate, method
  std::vector<Field> summary;  // payment, interest, total, decline when shown; empty when the
                               // calculation stopped part-way and the fields do not belong to it
  RepaymentMethod method = RepaymentMethod::kEqualInstallment;
  double amount = 0;  // the values the rows were calculated from
  std::int32_t term = 0;
  double annual_rate = 0;
  // A copy of the table's rows, so that a new calculation while a report is in use changes
  // nothing in it. Never null.
  std::shared_ptr<const ScheduleRows> rows;

  std::int32_t RowCount() const;
  const ScheduleRows& Rows() const;
  // The table's texts: a column caption, a cell (row 0 = period 1; empty out of range).
  static QString Caption(int column);
  QString Cell(std::int32_t row, int column) const;
};

// The report of what `table` shows now, its rows calculated from `shown`.
ScheduleReport MakeScheduleReport(const ScheduleView& table, const ScheduleInputs& shown);

}  // namespace gjj
