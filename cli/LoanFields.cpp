#include "LoanFields.h"

#include "UTUtils.h"

namespace gjj::cli {

LoanFields ReadLoanFields(const std::string& amount, const std::string& months,
                          const std::string& rate) {
  TextField amount_field(amount), months_field(months), rate_field(rate);
  // The readers skip once the flag is on, so only the first rejected field writes the message.
  TextLabel label;
  LoanFields fields;
  std::int32_t error_flag = 0;
  const auto note_rejected = [&](const char* name) {
    if (error_flag != 0 && fields.rejected_field.empty()) fields.rejected_field = name;
  };
  TUtils::ReadFloatField(amount_field, label, -1, fields.amount, error_flag);
  note_rejected("amount");
  TUtils::ReadIntField(months_field, label, -1, fields.months, error_flag);
  note_rejected("months");
  TUtils::ReadFloatField(rate_field, label, -1, fields.rate, error_flag);
  note_rejected("rate");

  fields.amount_text = amount_field.Text();
  fields.months_text = months_field.Text();
  fields.rate_text = rate_field.Text();
  fields.message = label.Text();
  return fields;
}

}  // namespace gjj::cli
