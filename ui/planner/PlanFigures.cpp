#include "PlanFigures.h"

#include <QDate>

#include "gjj/plan/PlanText.h"

namespace gjj {
namespace {

std::optional<std::int64_t> ParseTyped(const QString& text, int decimals) {
  const QByteArray latin = text.trimmed().toLatin1();
  return plan::ParseScaled(std::string_view(latin.constData(), latin.size()), decimals);
}

// "123.450000" -> "123.45"; "60.000000" -> "60".
QString TrimZeros(QString text) {
  if (!text.contains(u'.')) return text;
  while (text.endsWith(u'0')) text.chop(1);
  if (text.endsWith(u'.')) text.chop(1);
  return text;
}

}  // namespace

QString MoneyText(plan::Fen fen, bool grouped) {
  return grouped ? GroupedFenText(fen) : QString::fromStdString(plan::FenText(fen));
}

QString DateQText(plan::Date date) {
  return QString::fromStdString(plan::DateText(date));
}

QString RateQText(plan::Rate rate) {
  return QString::fromStdString(plan::RateText(rate)) + u'%';
}

QString FenToWanText(plan::Fen fen) {
  const plan::Fen whole = fen / 1'000'000, rest = fen % 1'000'000;
  return TrimZeros(QStringLiteral("%1.%2").arg(whole).arg(rest, 6, 10, QChar(u'0')));
}

QString FenToYuanText(plan::Fen fen) {
  return TrimZeros(QString::fromStdString(plan::FenText(fen)));
}

std::optional<plan::Fen> WanTextToFen(const QString& text) {
  return ParseTyped(text, 6);
}

std::optional<plan::Fen> YuanTextToFen(const QString& text) {
  return ParseTyped(text, 2);
}

std::optional<plan::Rate> PercentTextToRate(const QString& text) {
  const auto e4 = ParseTyped(text, 4);
  if (!e4) return std::nullopt;
  return plan::Rate{*e4};
}

QString RateInputText(plan::Rate rate) {
  return QString::fromStdString(plan::RateText(rate));
}

plan::Date ToPlanDate(const QDate& date) {
  return plan::Date{std::chrono::year{date.year()},
                    std::chrono::month{static_cast<unsigned>(date.month())},
                    std::chrono::day{static_cast<unsigned>(date.day())}};
}

QDate ToQDate(plan::Date date) {
  return QDate(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
               static_cast<int>(static_cast<unsigned>(date.day())));
}

}  // namespace gjj
