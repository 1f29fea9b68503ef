/*
 * CsvField returns text unchanged unless it holds a comma, quote or line break; then it wraps it
 * in quotes and doubles each inner quote.
 */
#include "CsvText.h"

#include <gtest/gtest.h>

namespace gjj {
namespace {

TEST(CsvTextTest, CsvFieldQuotesOnlyWhatNeedsIt) {
  EXPECT_EQ(CsvField("6682.70"), "6682.70");
  EXPECT_EQ(CsvField("6682,70"), "\"6682,70\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CsvField("a\nb"), "\"a\nb\"");
}

}  // namespace
}  // namespace gjj
