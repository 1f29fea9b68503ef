// Fields that take what is typed as it is typed: a whole number and a date. Text that is no such
// value, or one out of range, stays as typed and says why (Problem()); nothing is clamped or
// rewritten while the user types, unlike QSpinBox and QDateEdit.
#pragma once

#include <QDate>
#include <QLineEdit>
#include <cstdint>
#include <optional>

class QToolButton;

namespace gjj {

// The wheel changes `field` only while it has the focus; otherwise the wheel scrolls what holds
// it. Also keeps the wheel from giving the field the focus.
void GuardWheel(QWidget* field);

// A line edit whose number Up, Down and the wheel (while focused) step, as a spin box would.
class SteppedLineEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  virtual void StepBy(int steps) = 0;
};

class WholeNumberField : public SteppedLineEdit {
  Q_OBJECT
 public:
  // `what` names the value in messages ("加点"), `unit` follows the range ("基点").
  WholeNumberField(int low, int high, const QString& what, const QString& unit,
                   QWidget* parent = nullptr);

  // The number typed; nullopt when the text is no whole number in low..high.
  std::optional<int> Value() const;
  // Why Value() is empty; empty when it is not.
  QString Problem() const;
  // The number typed, else the lowest allowed.
  int value() const { return Value().value_or(low_); }
  // Shows `number` unless the text already says it; edited() follows a change.
  void setValue(int number);

 signals:
  void edited();  // the text changed by typing, a step or setValue

 protected:
  void StepBy(int steps) override;

 private:
  int low_;
  int high_;
  QString what_;
  QString unit_;
};

// A number with at most `decimals` decimals, held as an integer of that scale and read from its
// text exactly (binary floating point has no 9.99): with 2 decimals "-63.5" is -6350. Signed
// when the range reaches below 0; Up and Down step by one whole unit.
class DecimalField : public SteppedLineEdit {
  Q_OBJECT
 public:
  // `trim`: shows the fewest decimals a value needs ("-45", "-63.5"), else always `decimals`
  // ("1.00"). `what` and `unit` as for WholeNumberField.
  DecimalField(std::int64_t low, std::int64_t high, int decimals, bool trim, const QString& what,
               const QString& unit, QWidget* parent = nullptr);

  // The number typed in units of the last decimal; nullopt when it is no such number in range.
  std::optional<std::int64_t> Value() const;
  QString Problem() const;
  // The number typed, else the lowest allowed.
  std::int64_t value() const { return Value().value_or(low_); }
  // Shows `scaled` unless the text already says it; edited() follows a change.
  void setValue(std::int64_t scaled);
  // `scaled` as this field writes it.
  QString TextOf(std::int64_t scaled) const;

 signals:
  void edited();

 protected:
  void StepBy(int steps) override;

 private:
  std::int64_t low_;
  std::int64_t high_;
  int decimals_;
  bool trim_;
  QString what_;
  QString unit_;
};

// A date written yyyy-MM-dd, in 1990-01-01..2100-12-31, with a button that opens a calendar.
class DateField : public QWidget {
  Q_OBJECT
 public:
  explicit DateField(QWidget* parent = nullptr);

  QLineEdit* Edit() const { return edit_; }
  QToolButton* CalendarButton() const { return button_; }

  // The date typed; nullopt when the text is no date in range.
  std::optional<QDate> Value() const;
  QString Problem() const;
  // The date typed, else an invalid date.
  QDate date() const { return Value().value_or(QDate()); }
  // Shows `date` unless the text already says it; edited() follows a change.
  void setDate(QDate date);
  // Names the text field and the calendar button for screen readers.
  void SetAccessibleName(const QString& name);

 signals:
  void edited();

 private:
  void ShowCalendar();

  QLineEdit* edit_;
  QToolButton* button_;
};

}  // namespace gjj
