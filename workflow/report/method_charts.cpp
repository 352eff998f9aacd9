#include "workflow/report/method_charts.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "workflow/report/html_report.h"
#include "workflow/report/svg_charts.h"

namespace olvaren::report {
namespace {

constexpr std::array<const char*, 8> kColours = {"#1f5fa8", "#d9661f", "#2e8b57", "#8e44ad",
                                                 "#c0392b", "#7f8c8d", "#b7950b", "#17a2b8"};

std::string text_at(double x, double y, const std::string& text, const char* anchor = "middle") {
  return "<text x=\"" + fixed_text(x, 1) + "\" y=\"" + fixed_text(y, 1) + "\" text-anchor=\"" +
         anchor + "\">" + text + "</text>\n";
}

std::string line_of(double x1, double y1, double x2, double y2, const char* style) {
  return "<line x1=\"" + fixed_text(x1, 1) + "\" y1=\"" + fixed_text(y1, 1) + "\" x2=\"" +
         fixed_text(x2, 1) + "\" y2=\"" + fixed_text(y2, 1) + "\" " + style + "/>\n";
}

// The pixel height of a share on the 0 to 1 axis from 150 (0) up to 20 (1).
double share_y(double share) { return 150.0 - 130.0 * std::clamp(share, 0.0, 1.0); }

}  // namespace

const char* method_colour(std::size_t m) { return kColours[m % kColours.size()]; }

std::string method_bars_svg(const std::vector<std::string>& measures,
                            const std::vector<std::string>& methods,
                            const std::vector<std::vector<MeasureSpread>>& cells) {
  constexpr double kBar = 18;
  constexpr double kGap = 24;
  constexpr double kLeft = 40;
  const double group = kBar * static_cast<double>(methods.size()) + kGap;
  const double legend = 110.0 * static_cast<double>(std::min<std::size_t>(methods.size(), 3));
  const int width =
      static_cast<int>(kLeft + std::max(group * static_cast<double>(measures.size()) + 10, legend));
  const int legend_rows = static_cast<int>((methods.size() + 2) / 3);
  const int height = 175 + 16 * legend_rows;
  std::string out = "<svg class=\"chart methods\" width=\"" + std::to_string(width) +
                    "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                    std::to_string(width) + " " + std::to_string(height) +
                    "\" role=\"img\"><title>";
  for (std::size_t k = 0; k < measures.size(); ++k) {
    out += (k == 0 ? "" : ", ") + html_escaped(measures[k]);
  }
  out += " per method</title>\n";
  for (const double tick : round_ticks(0.0, 1.0)) {
    out += line_of(kLeft, share_y(tick), width - 5, share_y(tick), "stroke=\"#ddd\"");
    out += text_at(kLeft - 4, share_y(tick) + 4, short_text(tick), "end");
  }
  for (std::size_t k = 0; k < measures.size(); ++k) {
    const double start = kLeft + kGap / 2 + group * static_cast<double>(k);
    for (std::size_t m = 0; m < methods.size(); ++m) {
      const MeasureSpread& cell = cells[k][m];
      const double x = start + kBar * static_cast<double>(m);
      if (std::isnan(cell.mean)) {
        out += text_at(x + kBar / 2, share_y(0) - 4, "n/a");
        continue;
      }
      const double top = share_y(cell.mean);
      out += "<rect x=\"" + fixed_text(x + 1, 1) + "\" y=\"" + fixed_text(top, 1) + "\" width=\"" +
             fixed_text(kBar - 2, 1) + "\" height=\"" + fixed_text(share_y(0) - top, 1) +
             "\" fill=\"" + method_colour(m) + "\"><title>" + html_escaped(methods[m]) + " " +
             html_escaped(measures[k]) + " " + short_text(cell.mean) + "</title></rect>\n";
      if (cell.count > 1) {
        const double middle = x + kBar / 2;
        out += line_of(middle, share_y(cell.min), middle, share_y(cell.max), "stroke=\"#222\"");
        out += line_of(middle - 4, share_y(cell.min), middle + 4, share_y(cell.min),
                       "stroke=\"#222\"");
        out += line_of(middle - 4, share_y(cell.max), middle + 4, share_y(cell.max),
                       "stroke=\"#222\"");
      }
    }
    out += text_at(start + group / 2 - kGap / 2, share_y(0) + 16, html_escaped(measures[k]));
  }
  out += line_of(kLeft, share_y(0), width - 5, share_y(0), "stroke=\"#555\"");
  // The legend three methods to a row, as the height leaves room for.
  for (std::size_t m = 0; m < methods.size(); ++m) {
    const double x = kLeft + 110.0 * static_cast<double>(m % 3);
    const std::size_t row = m / 3;
    const double y = 180.0 + 16.0 * static_cast<double>(row);
    out += "<rect x=\"" + fixed_text(x, 1) + "\" y=\"" + fixed_text(y - 9, 1) +
           "\" width=\"10\" height=\"10\" fill=\"" + method_colour(m) + "\"/>\n";
    out += text_at(x + 14, y, html_escaped(methods[m]), "start");
  }
  return out + "</svg>";
}

}  // namespace olvaren::report
