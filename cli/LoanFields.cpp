#include "LoanFields.h"

#include "UTUtils.h"

namespace gjj::cli {

LoanFields ReadLoanFields(const std::string& amount, const std::string& months,
                          const std::string& rate) {
  TextField amount_field(amount), months_field(months), rate_field(rate);
  TextLabel amount_label, months_label, rate_label;
  LoanFields fields;
  std::int32_t error_flag = 0;
  TUtils::ReadFloatField(amount_field, amount_label, -1, fields.amount, error_flag);
  TUtils::ReadIntField(months_field, months_label, -1, fields.months, error_flag);
  TUtils::ReadFloatField(rate_field, rate_label, -1, fields.rate, error_flag);

  fields.amount_text = amount_field.Text();
  fields.months_text = months_field.Text();
  fields.rate_text = rate_field.Text();
  if (error_flag != 0) {
    // Only the first rejected field carries the message.
    const std::pair<const char*, const TextLabel*> labels[] = {
        {"amount", &amount_label}, {"months", &months_label}, {"rate", &rate_label}};
    for (const auto& [name, label] : labels) {
      if (!label->Text().empty()) {
        fields.rejected_field = name;
        fields.message = label->Text();
        break;
      }
    }
    if (fields.rejected_field.empty()) {
      // A reader kept the flag without a message; never silently calculate on unread values.
      fields.rejected_field = "amount";
      fields.message = TUtils::kFieldMessage;
    }
  }
  return fields;
}

}  // namespace gjj::cli
