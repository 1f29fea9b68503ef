#include "WindowWording.h"

#include "gjj/plan/PlanCaptions.h"
#include "gjj/plan/PlanLimits.h"
#include "gjj/plan/PlanText.h"
#include "gjj/planfile/PlanRules.h"
#include "gjj/planfile/PlanWording.h"

namespace gjj {
namespace {

using plan::Rule;
namespace rules = plan::rules;

QString FileWords(const plan::FieldError& error) {
  return QString::fromStdString(plan::FileWording(error));
}

QString Window() {
  return QString::fromStdString(plan::DateWindowText());
}

// "不超过 1000 亿元"
QString MoneyLimit() {
  return QStringLiteral("最多两位小数（元），不超过 %1 亿元")
      .arg(rules::kMaxAmountFen / 100 / 100'000'000);
}

QString DateOf(const plan::FieldError& error) {
  return error.date ? QString::fromStdString(plan::DateText(*error.date)) : QString();
}

// The versions this program opens: "1", or "1 至 2".
QString Versions(std::int64_t newest) {
  return newest <= rules::kFileVersion
             ? QString::number(rules::kFileVersion)
             : QStringLiteral("%1 至 %2").arg(rules::kFileVersion).arg(newest);
}

QString Cycles() {
  QString text;
  for (const int months : rules::kCycleMonths)
    text += (text.isEmpty() ? QString() : QStringLiteral("、")) + QString::number(months);
  return text;
}

}  // namespace

QString NameLengthText() {
  return QStringLiteral("名称最多 %1 个字符").arg(rules::kMaxNameChars);
}

QString WindowWording(const plan::FieldError& error) {
  // A day the calendar does not have is named as the file names it.
  const bool no_such_day = error.date && !error.date->ok();
  switch (error.rule) {
    case Rule::kAmount:
      return QStringLiteral("金额须大于 0，") + MoneyLimit();
    case Rule::kPrepay:
      return QStringLiteral("提前还款金额须大于 0，") + MoneyLimit();
    case Rule::kMonths:
      return QStringLiteral("期限须为 1 至 %1 个月（%2 年）")
          .arg(rules::kMaxMonths)
          .arg(rules::kMaxMonths / 12);
    case Rule::kPercent:
      return QStringLiteral("年利率须为 0 至 %1 之间的百分数，最多四位小数")
          .arg(rules::kMaxRateE4 / plan::kRateScale);
    case Rule::kSpread:
      return QStringLiteral("加点须为 %1 至 %2 基点，最多两位小数")
          .arg(-rules::kMaxSpreadBp)
          .arg(rules::kMaxSpreadBp);
    case Rule::kFactor:
      return QStringLiteral("倍数须为 %1 至 %2，最多两位小数")
          .arg(QString::fromStdString(plan::FenText(rules::kMinFactorE2)),
               QString::fromStdString(plan::FenText(rules::kMaxFactorE2)));
    case Rule::kCycleMonths:
      return QStringLiteral("重定价周期须为 %1 个月").arg(Cycles());
    case Rule::kAccrual:
      return QStringLiteral("计息方式须为按日计息或按月计息");
    case Rule::kBenchmark:
      return QStringLiteral("基准利率须为 5 年以上商业贷款基准利率");
    // The account section's fields: the rule without the file's spelling of it.
    case Rule::kWho:
      return QStringLiteral("账户名不能为空");
    case Rule::kAccountOn:
      return no_such_day ? FileWords(error) : QStringLiteral("起算日须在 %1 之间").arg(Window());
    case Rule::kOffsetFrom:
      return no_such_day ? FileWords(error) : QStringLiteral("起始日须在 %1 之间").arg(Window());
    case Rule::kMoneyOrZero:
      return QStringLiteral("金额须不小于 0，") + MoneyLimit();
    case Rule::kDepositShare:
      return QStringLiteral("缴存比例须为 0 至 %1 的小数（如 0.12），最多四位小数")
          .arg(QString::fromStdString(plan::FenText(rules::kMaxDepositShareE4 / 100)));
    case Rule::kGrowth:
      return QStringLiteral("年增长须为 0 至 1 的小数（如 0.05），最多四位小数");
    case Rule::kDepositDay:
      return QStringLiteral("缴存日须为 1 至 31，大于当月天数时为月末");
    case Rule::kOffsetMonths:
      return QStringLiteral("年冲至少选一个月份");
    case Rule::kConvertObject:
      return QStringLiteral("转换为 LPR 须选定参考利率和重定价日");
    case Rule::kBenchmarkTerm:
      return QStringLiteral(
                 "基准利率 × 倍数只用于期限超过 %1 年（%2 个月）的贷款：请延长期限或改用其他利率")
          .arg((rules::kMinBenchmarkMonths - 1) / 12)
          .arg(rules::kMinBenchmarkMonths - 1);
    case Rule::kConvertNonConvertible:
      return QStringLiteral("只有固定利率或基准利率 × 倍数的贷款能转换为 LPR");
    case Rule::kSecondConvert:
      return QStringLiteral("这笔贷款已在 %1 转换为 LPR，每笔贷款只能转换一次").arg(DateOf(error));
    case Rule::kNoReferenceLpr:
      return QStringLiteral("利率表在 %1 还没有%2，无法确定转换的参考利率")
          .arg(DateOf(error), QString::fromStdString(rules::SeriesName(error.series)));
    case Rule::kRateAfterConvert:
      return QStringLiteral("这笔贷款已在 %1 转换为 LPR，此后不能再调整固定利率，请调整加点")
          .arg(DateOf(error));
    case Rule::kSpreadBeforeConvert:
      return QStringLiteral("这笔贷款在 %1 才转换为 LPR，此前不能调整加点").arg(DateOf(error));
    case Rule::kCycleOnNonLpr:
      return QStringLiteral("只有 LPR 加点（或已转换为 LPR）的贷款能更改重定价周期");
    case Rule::kStart:
      return no_such_day ? FileWords(error) : QStringLiteral("放款日须在 %1 之间").arg(Window());
    case Rule::kFirstDue:
      return no_such_day ? FileWords(error)
                         : QStringLiteral("首次还款日须在 %1 之间").arg(Window());
    case Rule::kEventDate:
      return no_such_day ? FileWords(error) : QStringLiteral("事件日期须在 %1 之间").arg(Window());
    case Rule::kParts:
      return QStringLiteral("方案须有 1 至 %1 笔贷款").arg(rules::kMaxParts);
    case Rule::kNameUtf8:
      return QStringLiteral("名称含有无效的字符");
    case Rule::kNameLength:
      return NameLengthText();
    case Rule::kNewerVersion:
      return QStringLiteral(
                 "此文件由较新版本的程序保存（文件版本 %1），本程序只能打开版本 %2 的"
                 "贷款方案。请升级本程序后再打开。")
          .arg(QString::fromStdString(error.text), Versions(error.number));
    case Rule::kUnreadable:
    case Rule::kFileTooLarge:
    case Rule::kTooManyValues:
    case Rule::kBadUtf8:
    case Rule::kNumberRange:
    case Rule::kEmptyFile:
    case Rule::kUnfinished:
    case Rule::kNotJson:
    case Rule::kTooDeep:
    case Rule::kNotObject:
    case Rule::kPlanFormat:
    case Rule::kRatesFormat:
    case Rule::kVersion:
    case Rule::kUnknownKey:
    case Rule::kDuplicateKey:
    case Rule::kMissingKey:
    case Rule::kName:
    case Rule::kPart:
    case Rule::kKind:
    case Rule::kMethod:
    case Rule::kRateObject:
    case Rule::kNoModel:
    case Rule::kTwoModels:
    case Rule::kTenor:
    case Rule::kReprice:
    case Rule::kHome:
    case Rule::kEvents:
    case Rule::kEvent:
    case Rule::kAction:
    case Rule::kPartIndex:
    case Rule::kStrategy:
    case Rule::kFirstDueWindow:
    case Rule::kNoPublishedRate:
    case Rule::kPartOutOfRange:
    case Rule::kEventAfterLastDue:
    case Rule::kEventBeforeStart:
    case Rule::kRateOnNonFixed:
    case Rule::kSpreadOnNonLpr:
    case Rule::kSeries:
    case Rule::kSeriesList:
    case Rule::kSeriesEntry:
    case Rule::kEffective:
    case Rule::kNotAfterPrevious:
    case Rule::kSources:
    case Rule::kSource:
    case Rule::kSourceSeries:
    case Rule::kSourceDate:
    case Rule::kUrl:
    case Rule::kTitle:
    case Rule::kCannotCompute:
    // The rest of the accounts' rules are the file's structure: the file's words.
    case Rule::kAccounts:
    case Rule::kAccount:
    case Rule::kRounding:
    case Rule::kOffset:
    case Rule::kMonthlyObject:
    case Rule::kYearlyObject:
    case Rule::kMonthlyMode:
    case Rule::kOffsetParts:
    case Rule::kInstallmentFirst:
    case Rule::kOffsetWithoutAccounts:
    case Rule::kNoDepositRate:
    case Rule::kNeedsVersion3:
    // Only a file has a version: its key is what the user changes, so the file's words.
    case Rule::kNeedsVersion2:
      return FileWords(error);
  }
  return FileWords(error);  // not reached: every rule has its case
}

QString WindowFileWording(const plan::FieldError& error) {
  return error.rule == Rule::kNewerVersion ? WindowWording(error) : FileWords(error);
}

QString SolveFailureText(const plan::SolveFailure& failure) {
  const QString start = QString::fromStdString(plan::DateText(failure.start));
  using Kind = plan::SolveFailure::Kind;
  switch (failure.kind) {
    case Kind::kNoRate:
      return QStringLiteral("利率表中没有 %1 适用于 %2 个月期限的利率，无法求解")
          .arg(start)
          .arg(failure.months);
    case Kind::kRateOverCap:
      return QStringLiteral("利率表在 %1 适用于 %2 个月期限的利率是 %3%，超过 100%，无法求解")
          .arg(start)
          .arg(failure.months)
          .arg(QString::fromStdString(plan::RateText(failure.rate)));
    case Kind::kNoTermFits:
      break;
  }
  return QStringLiteral("%1中没有月供不超过 %2 元的期限")
      .arg(failure.whole_years ? QStringLiteral("1 至 %1 年").arg(rules::kMaxMonths / 12)
                               : QStringLiteral("1 至 %1 个月").arg(rules::kMaxMonths))
      .arg(QString::fromStdString(plan::FenText(failure.budget)));
}

}  // namespace gjj
