#include "UTUtils.h"

#include <string_view>

#include "NumberText.h"
#include "Separators.h"

namespace gjj {
namespace {

// Rejecting leaves the value, the flag (1) and the field's text as they are.
void Reject(IEditField& edit, IMessageLabel& label) {
  label.SetText(TUtils::kFieldMessage);
  edit.SelectAll();
  edit.SetFocus();
}

}  // namespace

void TUtils::ReadIntField(IEditField& edit, IMessageLabel& label, std::int32_t default_value,
                          std::int32_t& value, std::int32_t& error_flag) {
  if (error_flag > 0) return;
  error_flag = 1;
  const std::string text = edit.Text();
  const std::string_view trimmed = TrimControl(text);
  std::int32_t number = default_value;
  if (trimmed.empty()) {
    if (default_value < 0) return Reject(edit, label);
  } else {
    const auto parsed = ParseIntText(trimmed);
    if (!parsed || *parsed < 0) return Reject(edit, label);
    number = *parsed;
  }
  value = number;
  edit.SetText(std::to_string(number));
  error_flag = 0;
}

void TUtils::ReadFloatField(IEditField& edit, IMessageLabel& label, double default_value,
                            double& value, std::int32_t& error_flag) {
  if (error_flag > 0) return;
  error_flag = 1;
  const char sep = CurrentSeparators().decimal;
  const std::string text = edit.Text();
  const std::string_view trimmed = TrimControl(text);
  double number = default_value;  // a blank field's default is stored unrounded
  if (trimmed.empty()) {
    if (!(default_value >= 0)) return Reject(edit, label);
  } else {
    const auto parsed = ParseDecimalText(trimmed, sep);
    // Judged before rounding, so -0.001 is rejected; a negative zero is not below 0.
    if (!parsed || *parsed < 0) return Reject(edit, label);
    number = RoundTo(2, *parsed);  // may throw EOverflow: flag stays 1, field untouched
  }
  value = number;
  edit.SetText(GeneralText(number, sep));
  error_flag = 0;
}

double TUtils::RoundTo(std::int32_t digits, double value) {
  return RoundToDecimals(digits, value);
}

std::string TUtils::MoneyText(double value) {
  return FixedText2(value, CurrentSeparators().decimal);
}

}  // namespace gjj
