// What gjj-cli writes in each format, and in a locale whose decimal separator is the comma.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CliProcess.h"

namespace gjj::cli::testing {
namespace {

const std::vector<std::string> kDefaultLoan = {"--amount", "100",    "--months",
                                               "240",      "--rate", "5.15"};

std::vector<std::string> With(std::vector<std::string> args,
                              std::initializer_list<std::string> more) {
  args.insert(args.end(), more);
  return args;
}

struct ExactCase {
  const char* name;
  std::vector<std::string> args;
  std::string locale;
  int exit_code;
  std::string out;
};

const ExactCase kJsonCases[] = {
    {"installments_two_rows",
     {"--amount", "100", "--months", "2", "--rate", "5.15", "--format", "json"},
     "C",
     0,
     R"({"fields":{"amount":"100","months":"2","rate":"5.15"},"method":"installment","rows":[
[1,"503221.05","4291.67","498929.38","501070.62"],
[2,"503221.05","2150.43","501070.62","0.00"]
],"summary":{"payment":"503221.05","totalInterest":"6442.09","totalRepayment":"1006442.09","decline":null}}
)"},
    {"principal_two_rows",
     {"--amount", "100", "--months", "2", "--rate", "5.15", "--format", "json", "--method",
      "principal"},
     "C",
     0,
     R"({"fields":{"amount":"100","months":"2","rate":"5.15"},"method":"principal","rows":[
[1,"504291.67","4291.67","500000.00","500000.00"],
[2,"502145.83","2145.83","500000.00","0.00"]
],"summary":{"payment":"504291.67","totalInterest":"6437.50","totalRepayment":"1006437.50","decline":"2145.83"}}
)"},
    {"summary_only_default_loan",
     With(kDefaultLoan, {"--format", "json", "--summary-only", "--method", "principal"}), "C", 0,
     R"({"fields":{"amount":"100","months":"240","rate":"5.15"},"method":"principal","summary":{"payment":"8458.33","totalInterest":"517145.83","totalRepayment":"1517145.83","decline":"17.88"}}
)"},
    // The fields come back as the readers rewrote them.
    {"fields_in_normal_form",
     {"--amount", " 007.50 ", "--months", "$1F", "--rate", "4.90", "--format", "json",
      "--summary-only"},
     "C",
     0,
     R"({"fields":{"amount":"7.5","months":"31","rate":"4.9"},"method":"installment","summary":{"payment":"2580.64","totalInterest":"4999.81","totalRepayment":"79999.81","decline":null}}
)"},
    {"rejected_field",
     {"--amount", "100", "--months", "12 000", "--rate", "x", "--format", "json"},
     "C",
     2,
     R"({"error":{"field":"months","message":"请重新输入正确的数据!"}}
)"},
    {"division_error",
     {"--amount", "100", "--months", "0", "--rate", "0", "--format", "json"},
     "C",
     3,
     R"({"error":{"message":"Invalid floating point operation"}}
)"},
    // 1e308 yuan at 100 % a month: the interest total leaves the range in period 3; the rows
    // already written stay and the object ends with the error.
    {"error_within_rows",
     {"--amount", "1e304", "--months", "3", "--rate", "1200", "--format", "json", "--method",
      "principal"},
     "C",
     3,
     R"({"fields":{"amount":"1E304","months":"3","rate":"1200"},"method":"principal","rows":[
[1,"1.33333333333333328E308","1.00000000000000001E308","3.3333333333333332E307","6.66666666666666741E307"],
[2,"1.00000000000000001E308","6.66666666666666741E307","3.3333333333333332E307","3.3333333333333342E307"]
],"error":{"message":"Floating point overflow"}}
)"},
    {"comma_locale",
     {"--amount", "100", "--months", "2", "--rate", "5,15", "--format", "json"},
     "de_DE.UTF-8",
     0,
     R"({"fields":{"amount":"100","months":"2","rate":"5,15"},"method":"installment","rows":[
[1,"503221,05","4291,67","498929,38","501070,62"],
[2,"503221,05","2150,43","501070,62","0,00"]
],"summary":{"payment":"503221,05","totalInterest":"6442,09","totalRepayment":"1006442,09","decline":null}}
)"},
    {"comma_locale_rejects_point",
     {"--amount", "100", "--months", "2", "--rate", "5.15", "--format", "json"},
     "de_DE.UTF-8",
     2,
     R"({"error":{"field":"rate","message":"请重新输入正确的数据!"}}
)"},
    {"csv_summary_only",
     With(kDefaultLoan, {"--format", "csv", "--summary-only", "--method", "principal"}), "C", 0,
     "首月月供,利息总额,还款总额,每月递减\n8458.33,517145.83,1517145.83,17.88\n"},
    {"csv_comma_locale_quotes_amounts",
     {"--amount", "100", "--months", "2", "--rate", "5,15", "--format", "csv"},
     "de_DE.UTF-8",
     0,
     "期次,偿还本息,偿还利息,偿还本金,剩余本金\n"
     "1,\"503221,05\",\"4291,67\",\"498929,38\",\"501070,62\"\n"
     "2,\"503221,05\",\"2150,43\",\"501070,62\",\"0,00\"\n"},
};

TEST(CliOutputTest, ExactOutputs) {
  for (const ExactCase& c : kJsonCases) {
    SCOPED_TRACE(c.name);
    const CliResult result = RunCli(c.args, c.locale);
    EXPECT_EQ(result.exit_code, c.exit_code);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
  }
}

TEST(CliOutputTest, CsvHasHeaderAndOneLinePerPeriod) {
  const CliResult result = RunCli(With(kDefaultLoan, {"--format", "csv"}));
  ASSERT_EQ(result.exit_code, 0);
  const std::vector<std::string> lines = Lines(result.out);
  ASSERT_EQ(lines.size(), 241u);
  EXPECT_EQ(lines[0], "期次,偿还本息,偿还利息,偿还本金,剩余本金");
  EXPECT_EQ(lines[1], "1,6682.70,4291.67,2391.03,997608.97");
  EXPECT_EQ(lines[240].substr(0, 12), "240,6682.70,");
  EXPECT_EQ(lines[240].substr(lines[240].size() - 5), ",0.00");
}

TEST(CliOutputTest, TableHasSummaryAboveAlignedRows) {
  for (const bool principal : {false, true}) {
    SCOPED_TRACE(principal ? "principal" : "installments");
    const CliResult result =
        RunCli(principal ? With(kDefaultLoan, {"--method", "principal"}) : kDefaultLoan);
    ASSERT_EQ(result.exit_code, 0);
    const std::vector<std::string> lines = Lines(result.out);
    const std::vector<std::string> summary =
        principal ? std::vector<std::string>{"首月月供：8458.33", "利息总额：517145.83",
                                             "还款总额：1517145.83", "每月递减：17.88"}
                  : std::vector<std::string>{"每期月供：6682.70", "利息总额：603848.33",
                                             "还款总额：1603848.33"};
    ASSERT_EQ(lines.size(), summary.size() + 2 + 240);
    for (std::size_t i = 0; i < summary.size(); ++i) EXPECT_EQ(lines[i], summary[i]);
    EXPECT_EQ(lines[summary.size()], "");

    const std::string& header = lines[summary.size() + 1];
    EXPECT_EQ(Squeezed(header), "期次 偿还本息 偿还利息 偿还本金 剩余本金");
    EXPECT_EQ(Squeezed(lines[summary.size() + 2]), principal
                                                       ? "1 8458.33 4291.67 4166.67 995833.33"
                                                       : "1 6682.70 4291.67 2391.03 997608.97");
    // Rows are ASCII; the header's 18 CJK characters take three bytes and two columns each.
    const std::size_t header_width = header.size() - 18;
    for (std::size_t i = summary.size() + 2; i < lines.size(); ++i) {
      ASSERT_EQ(lines[i].size(), header_width) << lines[i];
    }
  }
}

TEST(CliOutputTest, SummaryOnlyTableHasNoRows) {
  const CliResult result = RunCli(With(kDefaultLoan, {"--summary-only"}));
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "每期月供：6682.70\n利息总额：603848.33\n还款总额：1603848.33\n");
}

TEST(CliOutputTest, PlainFormatsKeepRowsWrittenBeforeAnError) {
  const CliResult result = RunCli({"--amount", "1e304", "--months", "3", "--rate", "1200",
                                   "--method", "principal", "--format", "csv"});
  EXPECT_EQ(result.exit_code, 3);
  EXPECT_EQ(Lines(result.out).size(), 3u);  // header and periods 1 and 2
  EXPECT_EQ(result.err, "gjj-cli: Floating point overflow\n");
}

}  // namespace
}  // namespace gjj::cli::testing
