#include "EditorFields.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QToolButton>
#include <QWheelEvent>
#include <algorithm>

#include "gjj/plan/PlanLimits.h"
#include "gjj/plan/PlanText.h"
#include "gjj/planfile/PlanRules.h"
#include "gjj/planfile/PlanWording.h"

namespace gjj {
namespace {

QDate ToQ(plan::Date d) {
  return QDate(static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
               static_cast<int>(static_cast<unsigned>(d.day())));
}
const QDate kFirstDate = ToQ(plan::rules::kFirstDay);
const QDate kLastDate = ToQ(plan::rules::kLastDay);

// Ignores the wheel over fields without the focus, so that it reaches the scroll area.
class WheelGuard : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Wheel) return false;
    auto* field = qobject_cast<QWidget*>(watched);
    if (field == nullptr || field->hasFocus()) return false;
    event->ignore();
    return true;  // unhandled here: Qt hands it on to the parent
  }
};

}  // namespace

void GuardWheel(QWidget* field) {
  static WheelGuard* const guard = new WheelGuard;
  field->setFocusPolicy(Qt::StrongFocus);
  field->installEventFilter(guard);
}

WholeNumberField::WholeNumberField(int low, int high, const QString& what, const QString& unit,
                                   QWidget* parent)
    : SteppedLineEdit(parent), low_(low), high_(high), what_(what), unit_(unit) {
  setText(QString::number(low));
  connect(this, &QLineEdit::textEdited, this, &WholeNumberField::edited);
}

std::optional<int> WholeNumberField::Value() const {
  bool ok = false;
  const int number = text().trimmed().toInt(&ok);
  if (!ok || number < low_ || number > high_) return std::nullopt;
  return number;
}

QString WholeNumberField::Problem() const {
  if (Value()) return {};
  const QString typed = text().trimmed();
  if (typed.isEmpty()) return QStringLiteral("请输入%1").arg(what_);
  static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
  if (!whole.match(typed).hasMatch()) return QStringLiteral("%1须为整数").arg(what_);
  return QStringLiteral("%1须为 %2 至 %3 %4").arg(what_).arg(low_).arg(high_).arg(unit_);
}

void WholeNumberField::setValue(int number) {
  if (Value() == number) return;
  setText(QString::number(number));
  emit edited();
}

void WholeNumberField::StepBy(int steps) {
  const auto now = Value();
  if (!now) return;  // a typed text is not stepped over
  const long long next = static_cast<long long>(*now) + steps;
  setValue(static_cast<int>(std::clamp<long long>(next, low_, high_)));
}

void SteppedLineEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    StepBy(key == Qt::Key_Up ? 1 : -1);
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void SteppedLineEdit::wheelEvent(QWheelEvent* event) {
  if (!hasFocus() || event->angleDelta().y() == 0) {
    event->ignore();
    return;
  }
  StepBy(event->angleDelta().y() > 0 ? 1 : -1);
  event->accept();
}

DecimalField::DecimalField(std::int64_t low, std::int64_t high, int decimals, bool trim,
                           const QString& what, const QString& unit, QWidget* parent)
    : SteppedLineEdit(parent),
      low_(low),
      high_(high),
      decimals_(decimals),
      trim_(trim),
      what_(what),
      unit_(unit) {
  setText(TextOf(std::clamp<std::int64_t>(0, low, high)));
  connect(this, &QLineEdit::textEdited, this, &DecimalField::edited);
}

namespace {
std::int64_t Power10(int n) {
  std::int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}
}  // namespace

std::optional<std::int64_t> DecimalField::Value() const {
  std::string typed = text().trimmed().toStdString();
  const bool negative = !typed.empty() && typed.front() == '-';
  if (!typed.empty() && (typed.front() == '-' || typed.front() == '+')) typed.erase(0, 1);
  if (negative && low_ >= 0) return std::nullopt;
  // Digits and a point only, so a long text cannot overflow what ParseScaled builds.
  if (typed.size() > 24) return std::nullopt;
  const auto magnitude = plan::ParseScaled(typed, decimals_);
  if (!magnitude) return std::nullopt;
  const std::int64_t number = negative ? -*magnitude : *magnitude;
  if (number < low_ || number > high_) return std::nullopt;
  return number;
}

QString DecimalField::TextOf(std::int64_t scaled) const {
  const std::int64_t unit = Power10(decimals_);
  const bool negative = scaled < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
  QString text = QString::number(magnitude / static_cast<std::uint64_t>(unit));
  QString fraction =
      QString::number(magnitude % static_cast<std::uint64_t>(unit)).rightJustified(decimals_, u'0');
  if (trim_) {
    while (fraction.endsWith(u'0')) fraction.chop(1);
  }
  if (!fraction.isEmpty()) text += u'.' + fraction;
  return negative ? u'-' + text : text;
}

QString DecimalField::Problem() const {
  if (Value()) return {};
  const QString typed = text().trimmed();
  if (typed.isEmpty()) return QStringLiteral("请输入%1").arg(what_);
  const QString shape =
      low_ < 0 ? QStringLiteral("^[+-]?\\d+(\\.\\d+)?$") : QStringLiteral("^\\+?\\d+(\\.\\d+)?$");
  const QRegularExpression number(shape);
  static constexpr const char* kPlaces[] = {"零", "一", "两", "三", "四"};
  const QString places = decimals_ >= 0 && decimals_ < 5 ? QString::fromUtf8(kPlaces[decimals_])
                                                         : QString::number(decimals_);
  if (!number.match(typed).hasMatch() ||
      !plan::ParseScaled(
          typed.toStdString().substr(typed.startsWith(u'-') || typed.startsWith(u'+')), decimals_))
    return QStringLiteral("%1须为数字，最多%2位小数").arg(what_, places);
  return QStringLiteral("%1须为 %2 至 %3 %4").arg(what_, TextOf(low_), TextOf(high_), unit_);
}

void DecimalField::setValue(std::int64_t scaled) {
  if (Value() == scaled) return;
  setText(TextOf(scaled));
  emit edited();
}

void DecimalField::StepBy(int steps) {
  const auto now = Value();
  if (!now) return;  // a typed text is not stepped over
  setValue(std::clamp<std::int64_t>(*now + steps * Power10(decimals_), low_, high_));
}

DateField::DateField(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), button_(new QToolButton(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(edit_, 1);
  layout->addWidget(button_);
  edit_->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
  button_->setText(QStringLiteral("▾"));
  button_->setToolTip(QStringLiteral("从日历中选择"));
  button_->setFocusPolicy(Qt::NoFocus);  // the keyboard types the date
  setFocusProxy(edit_);
  connect(edit_, &QLineEdit::textEdited, this, &DateField::edited);
  connect(button_, &QToolButton::clicked, this, &DateField::ShowCalendar);
}

// The typed text's date as the plan files read one: exactly YYYY-MM-DD, nullopt for another shape
// (so that the first keys of a date do not pass for one, "2023-05-2"); a day the calendar lacks
// comes back not ok().
namespace {
std::optional<plan::Date> TypedDate(const QString& text) {
  return plan::ParseDateShape(text.trimmed().toStdString());
}
}  // namespace

std::optional<QDate> DateField::Value() const {
  const auto date = TypedDate(edit_->text());
  if (!date || !plan::rules::DateOk(*date)) return std::nullopt;
  return ToQ(*date);
}

QString DateField::Problem() const {
  if (Value()) return {};
  const QString typed = edit_->text().trimmed();
  if (typed.isEmpty()) return QStringLiteral("请输入日期");
  const auto date = TypedDate(typed);
  if (!date) return QStringLiteral("日期须写作 YYYY-MM-DD，如 2024-03-15");
  // A day that no calendar has is named as such, whatever its year.
  if (!date->ok()) return QStringLiteral("%1 这一天不存在").arg(typed);
  return QStringLiteral("日期须在 %1 之间").arg(QString::fromStdString(plan::DateWindowText()));
}

void DateField::setDate(QDate date) {
  if (Value() == date) return;
  edit_->setText(date.toString(QStringLiteral("yyyy-MM-dd")));
  emit edited();
}

void DateField::SetAccessibleName(const QString& name) {
  edit_->setAccessibleName(name);
  button_->setAccessibleName(QStringLiteral("从日历中选择%1").arg(name));
}

void DateField::ShowCalendar() {
  auto* calendar = new QCalendarWidget(this);
  calendar->setWindowFlags(Qt::Popup);
  calendar->setAttribute(Qt::WA_DeleteOnClose);
  calendar->setDateRange(kFirstDate, kLastDate);
  if (const auto shown = Value()) calendar->setSelectedDate(*shown);
  const auto take = [this, calendar](QDate chosen) {
    calendar->close();
    edit_->setFocus(Qt::PopupFocusReason);
    setDate(chosen);
  };
  connect(calendar, &QCalendarWidget::clicked, this, take);
  connect(calendar, &QCalendarWidget::activated, this, take);
  calendar->move(mapToGlobal(QPoint(0, height())));
  calendar->show();
}

}  // namespace gjj
