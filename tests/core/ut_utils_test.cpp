// The field readers with their shared error flag, and the money text, through fake widgets.
#include "FakeFields.h"
#include "UTUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "FloatErrors.h"
#include "Separators.h"

namespace gjj {
namespace {

using testing_support::FakeEdit;
using testing_support::FakeLabel;

// The one text every rejected field puts on its label; ExpectRejected and the panel tests compare
// with it.
const std::string kMessage = "请重新输入正确的数据!";

// Every test starts from the default separators and leaves them so.
class Readers : public ::testing::Test {
 protected:
  // The separators are process-wide state that some tests here change, so each test resets them on
  // both ends rather than trusting the previous test.
  void SetUp() override { SetCurrentSeparators({'.', ','}); }
  void TearDown() override { SetCurrentSeparators({'.', ','}); }
};

// A rejection raises the flag to 1, writes kMessage, leaves the typed text exactly as it was with
// no SetText call, and selects all and focuses the field once so the user can type over it.
void ExpectRejected(const FakeEdit& edit, const FakeLabel& label, const std::string& typed,
                    std::int32_t flag) {
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(label.text(), kMessage);
  EXPECT_EQ(edit.text(), typed);
  EXPECT_EQ(edit.set_text_calls, 0);
  EXPECT_EQ(edit.select_all_calls, 1);
  EXPECT_EQ(edit.focus_calls, 1);
}

TEST_F(Readers, MessageIsTheExactText) {
  EXPECT_EQ(std::string(TUtils::kFieldMessage),
            "\xe8\xaf\xb7\xe9\x87\x8d\xe6\x96\xb0\xe8\xbe\x93"
            "\xe5\x85\xa5\xe6\xad\xa3\xe7\xa1\xae\xe7\x9a\x84"
            "\xe6\x95\xb0\xe6\x8d\xae!");
}

TEST_F(Readers, FloatFieldStoresTheRoundedValueAndRewritesTheField) {
  struct Row {
    const char* name;
    std::string typed;
    double stored;
    std::string shown;
  };
  // Stored values are rounded to two decimals and the field is rewritten with the general text of
  // the stored value; 2.675 and 1.005 go up to 2.68 and 1.01 although their doubles lie just below
  // the half, and large values show as 15 significant digits with a capital E.
  const Row rows[] = {
      {"blanks around", "  3.256 ", 3.26, "3.26"},
      {"controls around", "\t4.9\r\n", 4.9, "4.9"},
      {"2.675", "2.675", 2.68, "2.68"},
      {"1.005", "1.005", 1.01, "1.01"},
      {"4.9", "4.9", 4.9, "4.9"},
      {"leading zeros", "007.50", 7.5, "7.5"},
      {"point then 5", ".5", 0.5, "0.5"},
      {"5 then point", "5.", 5, "5"},
      {"exponent", "1e2", 100, "100"},
      {"bare E", "1E", 1, "1"},
      {"rounds to zero", "0.004", 0, "0"},
      {"half a cent", "0.005", 0.01, "0.01"},
      {"tiny", "0.00001", 0, "0"},
      {"point alone", ".", 0, "0"},
      {"negative zero", "-0", 0, "0"},
      {"minus point", "-.", 0, "0"},
      {"below the double range", "-1e-400", 0, "0"},
      {"18 digits", "123456789012345678", 1.23456789012346e17, "1.23456789012346E17"},
      {"large", "1e20", 1e20, "1E20"},
      {"largest that passes", "1.7976931348623149e308", 1.79769313486231e308,
       "1.79769313486231E308"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeEdit edit(row.typed);
    FakeLabel label;
    double value = -99;
    std::int32_t flag = 0;
    TUtils::ReadFloatField(edit, label, -1, value, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(value, row.stored);
    // "-0", "-." and "-1e-400" all parse to negative zero; the reader must store plus zero so the
    // field never shows "-0".
    EXPECT_FALSE(std::signbit(value));
    EXPECT_EQ(edit.text(), row.shown);
    EXPECT_EQ(label.set_text_calls, 0);
    EXPECT_EQ(edit.focus_calls, 0);
  }
}

TEST_F(Readers, FloatFieldRejectsBadTexts) {
  struct Row {
    const char* name;
    std::string typed;
  };
  // Negatives are refused before rounding, so "-0.001" fails even though it would round to zero;
  // "-1e-400" passes above because it underflows to zero, while the smallest subnormal "-4.9e-324"
  // is a real negative.
  const Row rows[] = {
      {"negative", "-1"},
      {"negative before rounding", "-0.001"},
      {"smallest negative subnormal", "-4.9e-324"},
      {"thousands separator", "1,000"},
      {"inner blank", "1 000"},
      {"second point", "3.5.1"},
      {"word", "abc"},
      {"hex", "$10"},
      {"beyond double", "1e400"},
      {"rounds beyond the largest", "1.7976931348623159e308"},
      {"exponent reached 500", "1e5000"},
      {"empty", ""},
      {"all blank", "   \t "},
      {"full-width blank",
       "\xe3\x80\x80"
       "5"},
      {"full-width digits", "\xef\xbc\x95"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FakeEdit edit(row.typed);
    FakeLabel label;
    double value = 42;
    std::int32_t flag = 0;
    TUtils::ReadFloatField(edit, label, -1, value, flag);
    ExpectRejected(edit, label, row.typed, flag);
    // A rejected read leaves the target variable untouched.
    EXPECT_EQ(value, 42);
  }
}

TEST_F(Readers, IntFieldStoresThePlainDecimal) {
  struct Row {
    std::string typed;
    std::int32_t stored;
    std::string shown;
  };
  // Besides plain decimals, the int reader accepts $, x and 0x hex prefixes and a leading + or -;
  // whatever was typed, the field is rewritten as the plain decimal stored.
  const Row rows[] = {
      {"0360", 360, "360"},
      {"+12", 12, "12"},
      {"-0", 0, "0"},
      {"$1F", 31, "31"},
      {"x10", 16, "16"},
      {"0x10", 16, "16"},
      {" 240\t", 240, "240"},
      {"2147483647", 2147483647, "2147483647"},
      {"$7FFFFFFF", 2147483647, "2147483647"},
      {"-$FFFFFFFF", 1, "1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    FakeEdit edit(row.typed);
    FakeLabel label;
    std::int32_t value = -99;
    std::int32_t flag = 0;
    TUtils::ReadIntField(edit, label, -1, value, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(value, row.stored);
    EXPECT_EQ(edit.text(), row.shown);
    EXPECT_EQ(label.set_text_calls, 0);
  }
}

TEST_F(Readers, IntFieldRejectsBadTexts) {
  // Refused: anything past 2147483647 decimal or $7FFFFFFF hex, negatives, decimals, exponents,
  // inner separators, bare signs or prefixes, and blank text when the default is -1.
  const std::string rows[] = {"2147483648", "$80000000", "$FFFFFFFF", "-5", "12.0", "1e3", "12 000",
                              "-",          "$",         "0x",        "",   "  ",   "3,5"};
  for (const std::string& typed : rows) {
    SCOPED_TRACE(typed);
    FakeEdit edit(typed);
    FakeLabel label;
    std::int32_t value = 7;
    std::int32_t flag = 0;
    TUtils::ReadIntField(edit, label, -1, value, flag);
    ExpectRejected(edit, label, typed, flag);
    EXPECT_EQ(value, 7);
  }
}

// A blank field takes the default only when the default is zero or more; the -1 passed elsewhere
// makes blank text a rejection.
TEST_F(Readers, BlankFieldTakesANonNegativeDefault) {
  {
    FakeEdit edit(" \t");
    FakeLabel label;
    std::int32_t value = 0;
    std::int32_t flag = 0;
    TUtils::ReadIntField(edit, label, 240, value, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(value, 240);
    EXPECT_EQ(edit.text(), "240");
  }
  {
    FakeEdit edit("");
    FakeLabel label;
    double value = 0;
    std::int32_t flag = 0;
    TUtils::ReadFloatField(edit, label, 4.9, value, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(value, 4.9);
    EXPECT_EQ(edit.text(), "4.9");
  }
  {  // not rounded, and shown by the general text
    FakeEdit edit("  ");
    FakeLabel label;
    double value = 0;
    std::int32_t flag = 0;
    // The default bypasses rounding: 4.999 is stored and shown as is, where typing 4.999 would
    // give 5.
    TUtils::ReadFloatField(edit, label, 4.999, value, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(value, 4.999);
    EXPECT_EQ(edit.text(), "4.999");
  }
  {  // zero is a default too
    FakeEdit edit("");
    FakeLabel label;
    std::int32_t value = 5;
    std::int32_t flag = 0;
    TUtils::ReadIntField(edit, label, 0, value, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(edit.text(), "0");
  }
}

// Any flag above zero makes both readers return at once without touching value, field or label;
// this is what lets one shared flag stop a pass at the first bad field.
TEST_F(Readers, RaisedFlagMakesAReaderDoNothing) {
  FakeEdit int_edit(" bad ");
  FakeEdit float_edit(" 2.675 ");
  FakeLabel label;
  std::int32_t int_value = 3;
  double float_value = 4;
  std::int32_t flag = 2;
  TUtils::ReadIntField(int_edit, label, 240, int_value, flag);
  TUtils::ReadFloatField(float_edit, label, 1, float_value, flag);
  EXPECT_EQ(flag, 2);
  EXPECT_EQ(int_value, 3);
  EXPECT_EQ(float_value, 4);
  EXPECT_EQ(int_edit.text(), " bad ");
  EXPECT_EQ(float_edit.text(), " 2.675 ");
  EXPECT_EQ(int_edit.set_text_calls + int_edit.select_all_calls + int_edit.focus_calls, 0);
  EXPECT_EQ(float_edit.set_text_calls + float_edit.select_all_calls + float_edit.focus_calls, 0);
  EXPECT_EQ(label.set_text_calls, 0);
}

// A negative flag counts as not raised, and a successful read sets it to 0.
TEST_F(Readers, NegativeFlagStillReads) {
  FakeEdit edit("12");
  FakeLabel label;
  std::int32_t value = 0;
  std::int32_t flag = -3;
  TUtils::ReadIntField(edit, label, -1, value, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(value, 12);
}

// Just under the double maximum the text parses, but RoundTo throws EOverflow; by then the flag is
// already 1, while the value, field and label are unchanged and no message is shown.
TEST_F(Readers, RoundingOverflowPropagatesAndLeavesTheFieldAlone) {
  const std::string typed = " 1.7976931348623157E308 ";
  FakeEdit edit(typed);
  FakeLabel label;
  double value = 42;
  std::int32_t flag = 0;
  try {
    TUtils::ReadFloatField(edit, label, -1, value, flag);
    ADD_FAILURE() << "no EOverflow";
  } catch (const EOverflow& e) {
    EXPECT_STREQ(e.what(), "Floating point overflow");
  }
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(value, 42);
  EXPECT_EQ(edit.text(), typed);
  EXPECT_EQ(edit.set_text_calls + edit.select_all_calls + edit.focus_calls, 0);
  EXPECT_EQ(label.set_text_calls, 0);
}

TEST_F(Readers, CommaSeparatorIsTheOnlyOneAccepted) {
  // With a comma decimal separator, a point is refused, and so is grouped text such as "1.000,5",
  // since thousands separators are never accepted.
  SetCurrentSeparators({',', '.'});
  {
    FakeEdit edit(" 3,256 ");
    FakeLabel label;
    double value = 0;
    std::int32_t flag = 0;
    TUtils::ReadFloatField(edit, label, -1, value, flag);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(value, 3.26);
    EXPECT_EQ(edit.text(), "3,26");
  }
  for (const std::string typed : {"3.5", "1.000,5"}) {
    SCOPED_TRACE(typed);
    FakeEdit edit(typed);
    FakeLabel label;
    double value = 0;
    std::int32_t flag = 0;
    TUtils::ReadFloatField(edit, label, -1, value, flag);
    ExpectRejected(edit, label, typed, flag);
  }
  {  // the default is written with the separator too
    FakeEdit edit("");
    FakeLabel label;
    double value = 0;
    std::int32_t flag = 0;
    TUtils::ReadFloatField(edit, label, 4.9, value, flag);
    EXPECT_EQ(edit.text(), "4,9");
  }
}

// The calculate action's pass over amount, term and rate, as the panel runs it.
struct Panel {
  // Mirrors the calculate action: the three fields are read in order, amount, term, rate, through
  // one flag, after all three messages are cleared.
  Panel(std::string loan_text, std::string months_text, std::string rate_text)
      : loan(std::move(loan_text)), months(std::move(months_text)), rate(std::move(rate_text)) {}

  FakeEdit loan, months, rate;
  FakeLabel msg1, msg2, msg3;
  double loan_value = -1;
  std::int32_t months_value = -1;
  double rate_value = -1;

  // Returns 0 when all three fields are valid and 1 when a field failed; fields after the failing
  // one are left unread.
  std::int32_t Validate() {
    msg1.SetText("");
    msg2.SetText("");
    msg3.SetText("");
    std::int32_t flag = 0;
    TUtils::ReadFloatField(loan, msg1, -1, loan_value, flag);
    TUtils::ReadIntField(months, msg2, -1, months_value, flag);
    TUtils::ReadFloatField(rate, msg3, -1, rate_value, flag);
    return flag;
  }
};

// The bad amount stops the pass, so the term and rate keep their untrimmed text and their -1
// values.
TEST_F(Readers, FirstBadFieldStopsThePass) {
  Panel panel("abc", " 12.5 ", " 4.9 ");
  EXPECT_EQ(panel.Validate(), 1);

  EXPECT_EQ(panel.msg1.text(), kMessage);
  EXPECT_EQ(panel.loan.focus_calls, 1);
  EXPECT_EQ(panel.loan.select_all_calls, 1);
  EXPECT_EQ(panel.loan.text(), "abc");

  EXPECT_EQ(panel.msg2.text(), "");
  EXPECT_EQ(panel.msg3.text(), "");
  EXPECT_EQ(panel.months.text(), " 12.5 ");
  EXPECT_EQ(panel.rate.text(), " 4.9 ");
  EXPECT_EQ(panel.months.focus_calls + panel.rate.focus_calls, 0);
  EXPECT_EQ(panel.months_value, -1);
  EXPECT_EQ(panel.rate_value, -1);
}

// A field read before the failure keeps its rounded value and rewritten text; 50.006 becomes
// 50.01.
TEST_F(Readers, BadTermAfterAGoodAmount) {
  Panel panel(" 50.006 ", "-5", " xyz ");
  EXPECT_EQ(panel.Validate(), 1);

  EXPECT_EQ(panel.loan_value, 50.01);
  EXPECT_EQ(panel.loan.text(), "50.01");
  EXPECT_EQ(panel.msg1.text(), "");
  EXPECT_EQ(panel.msg2.text(), kMessage);
  EXPECT_EQ(panel.months.focus_calls, 1);
  EXPECT_EQ(panel.msg3.text(), "");
  EXPECT_EQ(panel.rate.text(), " xyz ");
}

TEST_F(Readers, AllValidPassRewritesAllThreeFields) {
  Panel panel(" 050 ", "\t0360", "4.90");
  EXPECT_EQ(panel.Validate(), 0);

  EXPECT_EQ(panel.loan.text(), "50");
  EXPECT_EQ(panel.months.text(), "360");
  EXPECT_EQ(panel.rate.text(), "4.9");
  EXPECT_EQ(panel.loan_value, 50);
  EXPECT_EQ(panel.months_value, 360);
  EXPECT_EQ(panel.rate_value, 4.9);
  EXPECT_EQ(panel.msg1.text() + panel.msg2.text() + panel.msg3.text(), "");
  EXPECT_EQ(panel.loan.focus_calls + panel.months.focus_calls + panel.rate.focus_calls, 0);
}

TEST_F(Readers, MoneyTextFollowsTheSeparator) {
  struct Row {
    double x;
    std::string point, comma;
  };
  // MoneyText always gives two decimals and rounds differently from RoundTo: 2.675 gives 2.67
  // here, 0.125 gives 0.13 and -0.005 gives -0.01, while -0.004 shows with no minus; from 1e18 up
  // the text switches to exponent form.
  const Row rows[] = {
      {0, "0.00", "0,00"},        {0.125, "0.13", "0,13"},
      {-0.125, "-0.13", "-0,13"}, {1234567.891, "1234567.89", "1234567,89"},
      {-0.004, "0.00", "0,00"},   {-0.005, "-0.01", "-0,01"},
      {2.675, "2.67", "2,67"},    {1e17, "100000000000000000.00", "100000000000000000,00"},
      {1e18, "1E18", "1E18"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.point);
    SetCurrentSeparators({'.', ','});
    EXPECT_EQ(TUtils::MoneyText(row.x), row.point);
    SetCurrentSeparators({',', '.'});
    EXPECT_EQ(TUtils::MoneyText(row.x), row.comma);
  }
}

TEST_F(Readers, RoundToIsTheDoubleRounding) {
  EXPECT_EQ(TUtils::RoundTo(2, 2.675), 2.68);
  EXPECT_EQ(TUtils::RoundTo(2, 1.005), 1.01);
  // The literal 0.0049999999999999999 is the same double as 0.005, so it rounds up to 0.01.
  EXPECT_EQ(TUtils::RoundTo(2, 0.0049999999999999999), 0.01);
  EXPECT_EQ(TUtils::RoundTo(2, 0.004), 0);
  EXPECT_THROW(TUtils::RoundTo(2, 1.7976931348623157E308), EOverflow);
}

}  // namespace
}  // namespace gjj
