// The charts of the comparison of methods, each one inline SVG element that
// overlays the methods in one colour each.
#ifndef OLVAREN_WORKFLOW_REPORT_METHOD_CHARTS_H
#define OLVAREN_WORKFLOW_REPORT_METHOD_CHARTS_H

#include <string>
#include <vector>

#include "workflow/report/method_comparison.h"

namespace olvaren::report {

// The colour of method m (0-based) in every chart and legend of the page.
[[nodiscard]] const char* method_colour(std::size_t m);

// Bars of shares between 0 and 1 (alpha, beta, delta of one variable): a group
// per measure, in it a bar per method at its mean with a whisker from the
// smallest to the largest replicate; "n/a" for a method without a value.
// cells[measure][method].
[[nodiscard]] std::string method_bars_svg(const std::vector<std::string>& measures,
                                          const std::vector<std::string>& methods,
                                          const std::vector<std::vector<MeasureSpread>>& cells);

}  // namespace olvaren::report

#endif
