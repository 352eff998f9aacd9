#include "workflow/report/svg_charts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace olvaren::report {
namespace {

constexpr const char* kTrueColour = "#1f5fa8";
constexpr const char* kFinalColour = "#d9661f";

std::string svg_open(int width, int height, const char* kind, const std::string& title) {
  return "<svg class=\"chart " + std::string(kind) + "\" width=\"" + std::to_string(width) +
         "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) +
         " " + std::to_string(height) + "\" role=\"img\"><title>" + title + "</title>\n";
}

std::string text_at(double x, double y, const std::string& text, const char* anchor = "middle",
                    const char* extra = "") {
  return "<text x=\"" + fixed_text(x, 1) + "\" y=\"" + fixed_text(y, 1) + "\" text-anchor=\"" +
         anchor + "\"" + extra + ">" + text + "</text>\n";
}

std::string line_of(double x1, double y1, double x2, double y2, const char* style) {
  return "<line x1=\"" + fixed_text(x1, 1) + "\" y1=\"" + fixed_text(y1, 1) + "\" x2=\"" +
         fixed_text(x2, 1) + "\" y2=\"" + fixed_text(y2, 1) + "\" " + style + "/>\n";
}

// A linear map from data values to pixels. Differences are taken of halves so
// that no range of finite values overflows, and a pixel is always a finite
// number near the plot, whatever value it is asked for.
struct Scale {
  double low;
  double high;
  double from;  // pixel of low
  double to;    // pixel of high
  [[nodiscard]] double operator()(double value) const {
    const double span = high / 2 - low / 2;
    if (span == 0) return (from + to) / 2;
    const double pixel = from + (value / 2 - low / 2) / span * (to - from);
    const double reach = std::fabs(to - from);
    // NaN falls to the first bound.
    if (!(pixel >= std::min(from, to) - reach)) return std::min(from, to) - reach;
    return std::min(pixel, std::max(from, to) + reach);
  }
  // The value k quarters of the way from low to high; where the span overflows,
  // the same point weighed from both ends.
  [[nodiscard]] double quarter(int k) const {
    const double value = low + (high - low) * k / 4;
    return std::isfinite(value) ? value : low / 4 * (4 - k) + high / 4 * k;
  }
};

// The axis span over the values, which are finite.
std::pair<double, double> value_range(const std::vector<ValuePair>& pairs) {
  double low = pairs.front().true_value;
  double high = low;
  for (const ValuePair& pair : pairs) {
    low = std::min({low, pair.true_value, pair.final_value});
    high = std::max({high, pair.true_value, pair.final_value});
  }
  return axis_span(low, high);
}

std::string axis_ticks(const Scale& across, const Scale& up) {
  std::string out;
  for (const double value : round_ticks(across.low, across.high)) {
    const double x = across(value);
    out += line_of(x, up.from, x, up.from + 4, "stroke=\"#555\"");
    out += text_at(x, up.from + 16, short_text(value));
  }
  for (const double value : round_ticks(up.low, up.high)) {
    const double y = up(value);
    out += line_of(across.from - 4, y, across.from, y, "stroke=\"#555\"");
    out += text_at(across.from - 6, y + 4, short_text(value), "end");
  }
  out += line_of(across.from, up.from, across.to, up.from, "stroke=\"#555\"");
  out += line_of(across.from, up.from, across.from, up.to, "stroke=\"#555\"");
  return out;
}

// Evenly spread positions 0 … n − 1, at most limit of them, the last included.
std::vector<std::size_t> thinned(std::size_t n, std::size_t limit) {
  std::vector<std::size_t> picks;
  if (n <= limit) {
    for (std::size_t i = 0; i < n; ++i) picks.push_back(i);
    return picks;
  }
  for (std::size_t k = 0; k < limit; ++k) picks.push_back(k * (n - 1) / (limit - 1));
  return picks;
}

// The distribution function of values at the resolution of the plot: the share
// of values up to each pixel column, counted in one pass. value_of gives the
// value of an element.
template <typename Values, typename ValueOf>
std::string step_path(const Values& values, ValueOf value_of, const Scale& across, const Scale& up,
                      const char* colour, const char* dash) {
  const auto columns = static_cast<std::size_t>(across.to - across.from);
  std::vector<std::size_t> counts(columns + 1, 0);
  for (const auto& element : values) {
    const double x = across(value_of(element)) - across.from;
    // The scale's pixels are finite; a value outside the plot counts at its edge.
    ++counts[!(x > 0)                            ? 0
             : x >= static_cast<double>(columns) ? columns
                                                 : static_cast<std::size_t>(x)];
  }
  std::string d = "M" + fixed_text(across.from, 1) + " " + fixed_text(up(0), 1);
  std::size_t below = 0;
  for (std::size_t column = 0; column <= columns; ++column) {
    if (counts[column] == 0) continue;
    below += counts[column];
    d += " H" + fixed_text(across.from + static_cast<double>(column), 1) + " V" +
         fixed_text(up(static_cast<double>(below) / static_cast<double>(values.size())), 1);
  }
  d += " H" + fixed_text(across.to, 1);
  return "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"2\"" + dash +
         "/>\n";
}

}  // namespace

std::vector<double> round_ticks(double low, double high, int wanted) {
  std::vector<double> ticks;
  if (!(high > low) || !std::isfinite(high - low) || wanted < 2) return {low};
  const double rough = (high - low) / (wanted - 1);
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  // The round step whose number of intervals comes nearest the one wanted.
  double step = power;
  for (const double factor : {2.0, 5.0, 10.0}) {
    const double intervals = (high - low) / (factor * power);
    if (std::fabs(intervals - (wanted - 1)) < std::fabs((high - low) / step - (wanted - 1))) {
      step = factor * power;
    }
  }
  // Whole multiples of the step, so that the texts carry no rounding dust.
  for (auto k = static_cast<long long>(std::ceil(low / step - 1e-9));
       static_cast<double>(k) * step <= high + step * 1e-9; ++k) {
    const double tick = static_cast<double>(k) * step;
    ticks.push_back(std::fabs(tick) < step * 1e-9 ? 0.0 : tick);
  }
  return ticks;
}

std::pair<double, double> axis_span(double low, double high) {
  constexpr double kLargest = std::numeric_limits<double>::max();
  if (low == high) {
    const double margin = low == 0 ? 1.0 : std::fabs(low) * 0.1;
    return {std::max(low - margin, -kLargest), std::min(high + margin, kLargest)};
  }
  // Half the range, which stays finite where the range of values near the ends
  // of the double range would not; halving is exact, so the margins are the same
  // numbers as from the whole range.
  const double half = high / 2 - low / 2;
  // A margin keeps the points at the ends inside the plot.
  const double margin = half * 0.08;
  const double span_low = low >= 0 && low <= half * 0.5 ? 0.0 : std::max(low - margin, -kLargest);
  const double span_high =
      high <= 0 && -high <= half * 0.5 ? 0.0 : std::min(high + margin, kLargest);
  return {span_low, span_high};
}

std::string fixed_text(double value, int decimals) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (result.ec != std::errc()) return "0";
  std::string text(buffer, result.ptr);
  return text == "-0.0" || text == "-0.00" || text == "-0" ? text.substr(1) : text;
}

std::string short_text(double value) {
  if (std::isnan(value)) return "n/a";
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
  return result.ec == std::errc() ? std::string(buffer, result.ptr) : "n/a";
}

std::string rate_bars_svg(const std::array<double, 3>& alpha_beta_delta) {
  constexpr int kWidth = 240;
  constexpr int kHeight = 170;
  const Scale up{0.0, 1.0, 140.0, 15.0};
  const char* names[3] = {"alpha", "beta", "delta"};
  const char* colours[3] = {"#c0392b", "#e67e22", "#7d3c98"};
  std::string out = svg_open(kWidth, kHeight, "rates", "alpha, beta and delta");
  for (const double tick : round_ticks(0.0, 1.0)) {
    const double y = up(tick);
    out += line_of(40, y, 230, y, "stroke=\"#ddd\"");
    out += text_at(36, y + 4, short_text(tick), "end");
  }
  for (int i = 0; i < 3; ++i) {
    const double x = 55.0 + 60.0 * i;
    const double value = alpha_beta_delta[static_cast<std::size_t>(i)];
    if (std::isnan(value)) {
      out += text_at(x + 20, up(0) - 6, "n/a");
    } else {
      const double top = up(std::clamp(value, 0.0, 1.0));
      out += "<rect x=\"" + fixed_text(x, 1) + "\" y=\"" + fixed_text(top, 1) +
             "\" width=\"40\" height=\"" + fixed_text(up(0) - top, 1) + "\" fill=\"" + colours[i] +
             "\"/>\n";
      out += text_at(x + 20, top - 4, fixed_text(value, 3));
    }
    out += text_at(x + 20, up(0) + 18, names[i]);
  }
  out += line_of(40, up(0), 230, up(0), "stroke=\"#555\"");
  return out + "</svg>";
}

std::string distribution_svg(const std::vector<ValuePair>& pairs) {
  constexpr int kWidth = 380;
  constexpr int kHeight = 240;
  std::string out = svg_open(kWidth, kHeight, "distribution",
                             "distribution functions of the true and the final values");
  if (pairs.empty()) return out + text_at(190, 120, "no imputed cells") + "</svg>";
  const auto [low, high] = value_range(pairs);
  const Scale across{low, high, 55.0, 350.0};
  const Scale up{0.0, 1.0, 200.0, 15.0};
  out += axis_ticks(across, up);
  out += step_path(
      pairs, [](const ValuePair& pair) { return pair.true_value; }, across, up, kTrueColour, "");
  out += step_path(
      pairs, [](const ValuePair& pair) { return pair.final_value; }, across, up, kFinalColour,
      " stroke-dasharray=\"6 3\"");
  out += line_of(60, 232, 80, 232,
                 (std::string("stroke=\"") + kTrueColour + "\" stroke-width=\"2\"").c_str());
  out += text_at(84, 236, "true", "start");
  out += line_of(
      140, 232, 160, 232,
      (std::string("stroke=\"") + kFinalColour + "\" stroke-width=\"2\" stroke-dasharray=\"6 3\"")
          .c_str());
  out += text_at(164, 236, "final", "start");
  return out + "</svg>";
}

std::string distribution_overlay_svg(const std::vector<DistributionLine>& lines,
                                     const std::string& title) {
  constexpr int kWidth = 380;
  constexpr int kPerRow = 2;
  const int legend_rows = static_cast<int>((lines.size() + kPerRow - 1) / kPerRow);
  const int height = 226 + 16 * legend_rows;
  std::string out = svg_open(kWidth, height, "distribution overlay", title);
  bool any = false;
  double low = 0;
  double high = 0;
  for (const DistributionLine& line : lines) {
    for (const double value : line.values) {
      low = any ? std::min(low, value) : value;
      high = any ? std::max(high, value) : value;
      any = true;
    }
  }
  if (any) {
    const auto [span_low, span_high] = axis_span(low, high);
    const Scale across{span_low, span_high, 55.0, 350.0};
    const Scale up{0.0, 1.0, 200.0, 15.0};
    out += axis_ticks(across, up);
    for (const DistributionLine& line : lines) {
      if (line.values.empty()) continue;
      out += step_path(
          line.values, [](double value) { return value; }, across, up, line.colour.c_str(),
          line.dashed ? " stroke-dasharray=\"6 3\"" : "");
    }
  } else {
    out += text_at(190, 110, "no imputed cells");
  }
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const DistributionLine& line = lines[k];
    const std::size_t row = k / kPerRow;
    const double x = 60.0 + 160.0 * static_cast<double>(k % kPerRow);
    const double y = 232.0 + 16.0 * static_cast<double>(row);
    if (line.values.empty()) {
      out += text_at(x, y + 4, line.label + " (" + line.empty_note + ")", "start");
      continue;
    }
    out += line_of(x, y, x + 20, y,
                   ("stroke=\"" + line.colour + "\" stroke-width=\"2\"" +
                    (line.dashed ? " stroke-dasharray=\"6 3\"" : ""))
                       .c_str());
    out += text_at(x + 24, y + 4, line.label, "start");
  }
  return out + "</svg>";
}

std::string scatter_svg(const std::vector<ValuePair>& pairs, double slope,
                        const std::string& chart_id) {
  constexpr int kWidth = 380;
  constexpr int kHeight = 260;
  std::string out =
      svg_open(kWidth, kHeight, "scatter", "final against true values of the imputed cells");
  if (pairs.empty()) return out + text_at(190, 130, "no imputed cells") + "</svg>";
  const auto [low, high] = value_range(pairs);
  const Scale across{low, high, 60.0, 350.0};
  const Scale up{low, high, 215.0, 15.0};
  out += axis_ticks(across, up);
  out += "<clipPath id=\"" + chart_id +
         "\"><rect x=\"60\" y=\"15\" width=\"290\" height=\"200\"/></clipPath>\n";
  out += "<g clip-path=\"url(#" + chart_id + ")\">\n";
  out += line_of(across(low), up(low), across(high), up(high),
                 "stroke=\"#999\" stroke-dasharray=\"4 4\"");
  if (!std::isnan(slope)) {
    out += line_of(across(low), up(slope * low), across(high), up(slope * high),
                   "stroke=\"#c0392b\" stroke-width=\"2\" class=\"fit\"");
  }
  out += "<g fill=\"" + std::string(kTrueColour) + "\" fill-opacity=\"0.5\">\n";
  for (const std::size_t i : thinned(pairs.size(), kMostScatterPoints)) {
    out += "<circle cx=\"" + fixed_text(across(pairs[i].final_value), 1) + "\" cy=\"" +
           fixed_text(up(pairs[i].true_value), 1) + "\" r=\"2.5\"/>";
  }
  out += "\n</g></g>\n";
  out += text_at(212, 252, "final value");
  out += text_at(14, 115, "true value", "middle", " transform=\"rotate(-90 14 115)\"");
  return out + "</svg>";
}

ChangeTable change_table(const std::vector<ValuePair>& pairs) {
  ChangeTable table;
  // The categories, kept sorted as they are met; few, so an insertion is cheap.
  for (const ValuePair& pair : pairs) {
    for (const double value : {pair.true_value, pair.final_value}) {
      const auto at = std::lower_bound(table.categories.begin(), table.categories.end(), value);
      if (at != table.categories.end() && *at == value) continue;
      if (table.categories.size() == kMostChangeCategories) {
        table.complete = false;
        return table;
      }
      table.categories.insert(at, value);
    }
  }
  const std::size_t k = table.categories.size();
  table.counts.assign(k, std::vector<std::int64_t>(k, 0));
  const auto position = [&](double value) {
    return static_cast<std::size_t>(
        std::lower_bound(table.categories.begin(), table.categories.end(), value) -
        table.categories.begin());
  };
  for (const ValuePair& pair : pairs)
    ++table.counts[position(pair.true_value)][position(pair.final_value)];
  return table;
}

std::string heat_map_svg(const ChangeTable& table) {
  const std::size_t k = table.categories.size();
  // Tables of many categories get smaller cells so that the picture stays readable.
  const double cell = k <= 10 ? 34.0 : std::max(6.0, 340.0 / static_cast<double>(k));
  const bool numbers = cell >= 24.0;
  const double left = 70.0;
  const double top = 40.0;
  const int width = static_cast<int>(left + cell * static_cast<double>(k) + 20);
  const int height = static_cast<int>(top + cell * static_cast<double>(k) + 30);
  std::string out = svg_open(std::max(width, 200), std::max(height, 120), "heatmap",
                             "change table: true category against final category");
  if (k == 0) return out + text_at(100, 70, "no imputed cells") + "</svg>";
  std::int64_t largest = 1;
  for (const auto& row : table.counts) {
    for (const std::int64_t count : row) largest = std::max(largest, count);
  }
  out += text_at(left + cell * static_cast<double>(k) / 2, 14, "final category");
  out += text_at(12, top + cell * static_cast<double>(k) / 2, "true category", "middle",
                 (" transform=\"rotate(-90 12 " +
                  fixed_text(top + cell * static_cast<double>(k) / 2, 1) + ")\"")
                     .c_str());
  for (std::size_t i = 0; i < k; ++i) {
    const double offset = cell * static_cast<double>(i) + cell / 2;
    if (numbers || i % 5 == 0) {
      out += text_at(left + offset, top - 6, short_text(table.categories[i]));
      out += text_at(left - 6, top + offset + 4, short_text(table.categories[i]), "end");
    }
    for (std::size_t j = 0; j < k; ++j) {
      const std::int64_t count = table.counts[i][j];
      const double share = static_cast<double>(count) / static_cast<double>(largest);
      // From white to a deep blue; the diagonal (category kept) is outlined.
      const int red = static_cast<int>(std::lround(255 - 215 * share));
      const int green = static_cast<int>(std::lround(255 - 160 * share));
      const double x = left + cell * static_cast<double>(j);
      const double y = top + cell * static_cast<double>(i);
      out += "<rect x=\"" + fixed_text(x, 1) + "\" y=\"" + fixed_text(y, 1) + "\" width=\"" +
             fixed_text(cell, 1) + "\" height=\"" + fixed_text(cell, 1) + "\" fill=\"rgb(" +
             std::to_string(red) + "," + std::to_string(green) + ",255)\" stroke=\"" +
             (i == j ? "#333" : "#ccc") + "\"><title>true " + short_text(table.categories[i]) +
             ", final " + short_text(table.categories[j]) + ": " + std::to_string(count) +
             "</title></rect>";
      if (numbers && count > 0) {
        out += text_at(x + cell / 2, y + cell / 2 + 4, std::to_string(count), "middle",
                       share > 0.6 ? " fill=\"#fff\"" : "");
      }
    }
    out += "\n";
  }
  return out + "</svg>";
}

}  // namespace olvaren::report
