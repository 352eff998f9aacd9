#include "workflow/report/method_charts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace olvaren::report {
namespace {

// The number after key="..." at the first place from `from` on.
double attribute(const std::string& svg, const std::string& key, std::size_t from = 0) {
  const std::size_t at = svg.find(key + "=\"", from);
  return at == std::string::npos ? -1.0 : std::stod(svg.substr(at + key.size() + 2));
}

TEST(MethodBars, EveryMethodsLegendEntryLiesInsideTheChart) {
  for (const std::size_t count : {std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{7}}) {
    std::vector<std::string> methods;
    for (std::size_t m = 0; m < count; ++m) methods.push_back("method" + std::to_string(m));
    MeasureSpread spread;
    spread.count = 1;
    spread.mean = spread.min = spread.max = 0.5;
    const std::string svg =
        method_bars_svg({"alpha"}, methods, {std::vector<MeasureSpread>(count, spread)});
    const double width = attribute(svg, "width");
    const double height = attribute(svg, "height");
    for (const std::string& name : methods) {
      const std::size_t label = svg.find(">" + name + "</text>");
      ASSERT_NE(label, std::string::npos) << name;
      const std::size_t text = svg.rfind("<text", label);
      EXPECT_LT(attribute(svg, "y", text), height) << count << " methods: " << name;
      EXPECT_LT(attribute(svg, "x", text), width) << count << " methods: " << name;
    }
  }
}

}  // namespace
}  // namespace olvaren::report
