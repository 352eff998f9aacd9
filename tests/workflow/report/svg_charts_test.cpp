// The axes of the charts: ticks at round numbers and spans that reach 0 only
// where 0 is near.
#include "workflow/report/svg_charts.h"

#include <gtest/gtest.h>

#include <vector>

namespace olvaren::report {
namespace {

TEST(SvgCharts, PutsTicksAtRoundNumbers) {
  const struct {
    double low;
    double high;
    std::vector<double> ticks;
  } cases[] = {
      {0.0, 1.0, {0, 0.2, 0.4, 0.6, 0.8, 1}},
      {16.28, 89.72, {20, 40, 60, 80}},
      {17143, 64968.6, {20000, 30000, 40000, 50000, 60000}},
      {-3.5, 2.2, {-2, 0, 2}},
      {0.0013, 0.0051, {0.002, 0.003, 0.004, 0.005}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.high);
    const std::vector<double> ticks = round_ticks(c.low, c.high);
    ASSERT_EQ(ticks.size(), c.ticks.size());
    for (std::size_t k = 0; k < ticks.size(); ++k) EXPECT_DOUBLE_EQ(ticks[k], c.ticks[k]);
    EXPECT_EQ(short_text(ticks[1]), short_text(c.ticks[1]));  // no rounding dust
  }
}

TEST(SvgCharts, StartsAnAxisAtZeroOnlyWhereZeroIsNear) {
  EXPECT_EQ(axis_span(1.0, 100.0).first, 0.0);
  EXPECT_DOUBLE_EQ(axis_span(50.0, 100.0).first, 48.0);  // a margin of 4 % below the data
  EXPECT_DOUBLE_EQ(axis_span(50.0, 100.0).second, 102.0);
  EXPECT_EQ(axis_span(-100.0, -2.0).second, 0.0);
  EXPECT_DOUBLE_EQ(axis_span(5.0, 5.0).first, 4.5);
}

}  // namespace
}  // namespace olvaren::report
