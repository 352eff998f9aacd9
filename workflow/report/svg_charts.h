// The charts of the report, each drawn as one inline SVG element: plain shapes
// and text, no script, no fonts or pictures from elsewhere.
#ifndef OLVAREN_WORKFLOW_REPORT_SVG_CHARTS_H
#define OLVAREN_WORKFLOW_REPORT_SVG_CHARTS_H

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "workflow/report/imputed_pairs.h"

namespace olvaren::report {

// Most points a scatter draws; larger sets are thinned evenly.
inline constexpr std::size_t kMostScatterPoints = 2000;
// Most categories a change table is counted for.
inline constexpr std::size_t kMostChangeCategories = 1000;

// Bars of alpha, beta and delta on a scale of 0 to 1; a NaN shows "n/a".
[[nodiscard]] std::string rate_bars_svg(const std::array<double, 3>& alpha_beta_delta);

// The distribution functions of the true and of the final values of the imputed
// cells, drawn as two step lines over the common range at the plot's resolution
// (at most one step per pixel column).
[[nodiscard]] std::string distribution_svg(const std::vector<ValuePair>& pairs);

// One line of an overlay of distribution functions.
struct DistributionLine {
  std::string label;   // HTML text for the legend
  std::string colour;  // a CSS colour
  bool dashed = false;
  std::vector<double> values;  // finite
  std::string empty_note;      // the legend's words when values is empty
};

// Several distribution functions over their common range in one plot, at the
// plot's resolution, one step line each in the order given, and a legend with
// every line; a line without values is named in the legend with its note and
// not drawn. title is HTML text.
[[nodiscard]] std::string distribution_overlay_svg(const std::vector<DistributionLine>& lines,
                                                   const std::string& title);

// Final (across) against true (up) values of the imputed cells, the line of
// equality and, unless slope is NaN, the fitted line true = slope · final.
// chart_id makes the clipping region's id unique in the page.
[[nodiscard]] std::string scatter_svg(const std::vector<ValuePair>& pairs, double slope,
                                      const std::string& chart_id);

// The change table of a categorical variable: one row per true category, one
// column per final category, the count of imputed cells in each, shaded by it.
struct ChangeTable {
  bool complete = true;                           // false beyond kMostChangeCategories
  std::vector<double> categories;                 // ascending
  std::vector<std::vector<std::int64_t>> counts;  // [true position][final position]
};
[[nodiscard]] ChangeTable change_table(const std::vector<ValuePair>& pairs);
[[nodiscard]] std::string heat_map_svg(const ChangeTable& table);

// Tick values at round numbers (1, 2 or 5 times a power of ten) from low to high,
// about `wanted` of them: the ticks of every axis.
[[nodiscard]] std::vector<double> round_ticks(double low, double high, int wanted = 5);

// The span of an axis over values from low to high: a small margin on both
// sides, and 0 at the end where 0 is near (within a quarter of the span).
[[nodiscard]] std::pair<double, double> axis_span(double low, double high);

// A number as the charts write it: fixed with the given decimals, "C" style
// whatever the locale.
[[nodiscard]] std::string fixed_text(double value, int decimals);
// A value label: up to six significant digits, no trailing zeros.
[[nodiscard]] std::string short_text(double value);

}  // namespace olvaren::report

#endif
