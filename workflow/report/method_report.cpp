#include "workflow/report/method_report.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <string_view>

#include "engine/common/output_file.h"
#include "workflow/common/output_guard.h"
#include "workflow/report/html_report.h"
#include "workflow/report/measure_words.h"
#include "workflow/report/method_charts.h"
#include "workflow/report/svg_charts.h"

namespace olvaren::report {
namespace {

constexpr const char* kStyle =
    R"(body{font-family:sans-serif;margin:1.5em;color:#222;max-width:90em}
h1{font-size:1.5em}h2{font-size:1.25em;margin-top:1.6em}h3{font-size:1.05em;margin:1.2em 0 .3em}
table{border-collapse:collapse;margin:.5em 0}th,td{border:1px solid #ccc;padding:.2em .5em}
th{background:#f2f2f2;text-align:left}td.num{text-align:right;font-variant-numeric:tabular-nums}
td.na{color:#888;text-align:right}td.best{background:#dff3e3;font-weight:bold}
.range,.between,.count{font-weight:normal;color:#555;font-size:.85em}
.charts{display:flex;flex-wrap:wrap;gap:1em;align-items:flex-start}
.chart{background:#fff;border:1px solid #ddd}.chart text{font-size:11px;fill:#333}
.note{color:#555;font-size:.9em}code{background:#f4f4f4;padding:0 .2em}
.swatch{display:inline-block;width:.8em;height:.8em;margin-right:.3em}
)";

std::string plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string better_words(Better better) {
  switch (better) {
    case Better::kSmaller:
      return "smaller";
    case Better::kLarger:
      return "larger";
    case Better::kNearerOne:
      return "nearer 1";
    case Better::kNeither:
      break;
  }
  return "&#8212;";
}

// A method's mean, its spread over the replicates and between the imputations;
// replicates is how many the method was run on.
std::string spread_cell(const MeasureSpread& cell, bool best, std::size_t replicates) {
  if (cell.count == 0) return "<td class=\"na\">n/a</td>";
  std::string out =
      std::string("<td class=\"num") + (best ? " best\">" : "\">") + short_text(cell.mean);
  if (!std::isnan(cell.sd)) out += " &#177; " + short_text(cell.sd);
  if (cell.count > 1) {
    out += "<br><span class=\"range\">" + short_text(cell.min) + "&#8211;" + short_text(cell.max) +
           "</span>";
  }
  if (!std::isnan(cell.between_sd)) {
    out +=
        "<br><span class=\"between\">imputations &#177; " + short_text(cell.between_sd) + "</span>";
  }
  if (cell.count < replicates) {
    out += "<br><span class=\"count\">" + std::to_string(cell.count) + " of " +
           std::to_string(replicates) + " replicates</span>";
  }
  return out + "</td>";
}

std::string method_headings(const MethodComparison& comparison) {
  std::string out;
  for (std::size_t m = 0; m < comparison.methods.size(); ++m) {
    out += std::string("<th><span class=\"swatch\" style=\"background:") + method_colour(m) +
           "\"></span>" + html_escaped(comparison.methods[m].name) + "</th>";
  }
  return out;
}

// One row of a measure: its label (its words as a tooltip), its direction and the methods.
std::string measure_row(const MethodComparison& comparison, const ComparedRow& row,
                        std::size_t column) {
  const std::vector<MeasureSpread>& cells = row.cells[column];
  const std::vector<bool> best = best_methods(row.label, cells);
  std::string out = "<tr><th title=\"" + html_escaped(std::string(measure_words(row.label))) +
                    "\">" + html_escaped(row.label) + "</th><td>" +
                    better_words(better_of(row.label)) + "</td>";
  for (std::size_t m = 0; m < cells.size(); ++m) {
    out += spread_cell(cells[m], best[m], comparison.methods[m].replicates.size());
  }
  return out + "</tr>\n";
}

bool has_value(const std::vector<MeasureSpread>& cells) {
  for (const MeasureSpread& cell : cells) {
    if (cell.count > 0) return true;
  }
  return false;
}

// The smallest mean ranks, when two or more methods have one.
std::vector<bool> best_ranks(const std::vector<double>& ranks) {
  std::vector<MeasureSpread> cells(ranks.size());
  for (std::size_t m = 0; m < ranks.size(); ++m) {
    cells[m].mean = ranks[m];
    cells[m].count = std::isnan(ranks[m]) ? 0 : 1;
  }
  return best_methods("delta", cells);
}

std::string ranking_row(const std::string& heading, const std::string& type,
                        const Ranking& ranking) {
  std::string out = "<tr><th>" + heading + "</th><td>" + type + "</td><td class=\"num\">" +
                    std::to_string(ranking.measures) + "</td>";
  const std::vector<bool> best = best_ranks(ranking.mean_rank);
  for (std::size_t m = 0; m < ranking.mean_rank.size(); ++m) {
    const double rank = ranking.mean_rank[m];
    out += std::isnan(rank) ? std::string("<td class=\"na\">n/a</td>")
                            : std::string("<td class=\"num") + (best[m] ? " best\">" : "\">") +
                                  short_text(rank) + "</td>";
  }
  return out + "</tr>\n";
}

std::string ranking_table(const MethodComparison& comparison) {
  std::string out =
      "<table class=\"ranking\">\n<tr><th>variable</th><th>type</th><th>measures ranked</th>" +
      method_headings(comparison) + "</tr>\n";
  for (std::size_t column = 0; column < comparison.variables.size(); ++column) {
    out += ranking_row(html_escaped(comparison.variables[column]),
                       comparison.categorical[column] ? "categorical" : "continuous",
                       rank_methods(comparison, column));
  }
  return out + ranking_row("all variables", "", rank_methods_overall(comparison)) + "</table>\n";
}

std::string sources_table(const MethodComparison& comparison) {
  std::string out =
      "<table class=\"sources\">\n<tr><th>method</th><th>replicates</th>"
      "<th>results tables</th></tr>\n";
  for (const ComparedMethod& method : comparison.methods) {
    out += "<tr><th>" + html_escaped(method.name) + "</th><td class=\"num\">" +
           std::to_string(method.replicates.size()) + "</td><td>";
    for (std::size_t k = 0; k < method.tables.size(); ++k) {
      out += (k == 0 ? "<code>" : "<br><code>") + html_escaped(method.tables[k]) + "</code>";
    }
    out += "</td></tr>\n";
  }
  return out + "</table>\n";
}

// The distribution functions of the final values of each method's imputed cells
// of a continuous variable, over those of their true values.
std::string distribution_overlay(const MethodComparison& comparison,
                                 const MethodDistributions& distributions, std::size_t column) {
  std::vector<DistributionLine> lines;
  lines.push_back({"true", "#555", true, distributions.true_values[column], "no imputed cells"});
  for (std::size_t m = 0; m < comparison.methods.size(); ++m) {
    lines.push_back(
        {html_escaped(comparison.methods[m].name), method_colour(m), false,
         distributions.final_values[column][m],
         distributions.tables_read[m] == 0 ? "no differences files" : "no imputed cells"});
  }
  return distribution_overlay_svg(lines, "distribution functions of the imputed cells of " +
                                             html_escaped(comparison.variables[column]) +
                                             " per method");
}

std::string variable_section(const MethodComparison& comparison,
                             const MethodDistributions& distributions, std::size_t column) {
  std::string out = "<section class=\"variable\"><h3>" +
                    html_escaped(comparison.variables[column]) + " <span class=\"note\">(" +
                    (comparison.categorical[column] ? "categorical" : "continuous") +
                    ")</span></h3>\n<table class=\"measures\">\n<tr><th>measure</th>"
                    "<th>better</th>" +
                    method_headings(comparison) + "</tr>\n";
  for (const ComparedRow& row : comparison.rows) {
    if (!row.record && has_value(row.cells[column])) out += measure_row(comparison, row, column);
  }
  out += "</table>\n";
  std::vector<std::string> names;
  for (const ComparedMethod& method : comparison.methods) names.push_back(method.name);
  std::vector<std::string> measures;
  std::vector<std::vector<MeasureSpread>> cells;
  for (const ComparedRow& row : comparison.rows) {
    if (row.label == "alpha" || row.label == "beta" || row.label == "delta") {
      measures.push_back(row.label);
      cells.push_back(row.cells[column]);
    }
  }
  const bool overlay = distributions.any() && !comparison.categorical[column];
  if (!measures.empty() || overlay) {
    out += "<div class=\"charts\">\n";
    if (!measures.empty()) out += method_bars_svg(measures, names, cells) + "\n";
    if (overlay) out += distribution_overlay(comparison, distributions, column) + "\n";
    out += "</div>\n";
  }
  return out + "</section>\n";
}

std::string records_table(const MethodComparison& comparison) {
  std::string out = "<table class=\"records\">\n<tr><th>measure</th><th>better</th>" +
                    method_headings(comparison) + "</tr>\n";
  for (const ComparedRow& row : comparison.rows) {
    if (row.record && has_value(row.cells[0])) out += measure_row(comparison, row, 0);
  }
  return out + "</table>\n";
}

}  // namespace

std::string method_report_html(const MethodComparison& comparison,
                               const MethodDistributions& distributions) {
  bool imputations = false;
  for (const ComparedMethod& method : comparison.methods) {
    imputations = imputations || method.imputations;
  }
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Comparison of methods</title>\n<style>\n";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n<h1>Comparison of methods</h1>\n";
  out += "<p class=\"note\">" + plural(comparison.methods.size(), "method", "methods") +
         " evaluated on the same data. Each cell gives a method's mean over its replicates "
         "(perturbations of the true data) &#177; their standard deviation, and below it the "
         "smallest and the largest replicate" +
         std::string(imputations ? "; where a replicate has several imputations their measures "
                                   "are averaged first, and &#8220;imputations &#177;&#8221; is "
                                   "the standard deviation between the imputations (the root of "
                                   "its variance averaged over the replicates)"
                                 : "") +
         ". The best method of each row is shaded green; measures without a better direction "
         "(&#8212;: the counts and the test statistics tj, t-val and W) mark none. n/a: not "
         "computed.</p>\n";
  out += sources_table(comparison);
  out +=
      "<h2>Ranking per variable</h2>\n<p class=\"note\">The mean rank of each method (1 is "
      "best, ties share their rank) over the measures of the variable that have a better "
      "direction and a value for every method.</p>\n" +
      ranking_table(comparison);
  out +=
      "<h2>Measures per variable</h2>\n<p class=\"note\">Measures without a value for any "
      "method are left out. The bars show alpha (errors missed), beta (correct values changed) "
      "and delta (cells treated wrongly) per method at their mean, the whisker from the "
      "smallest to the largest replicate." +
      std::string(distributions.any()
                      ? " For each continuous variable the distribution functions of the final "
                        "values of each method's imputed cells (the cells the method changed), "
                        "pooled over all its replicates and imputations, are drawn over the grey "
                        "dashed line of their true values (those of every method's imputed "
                        "cells together); cells without a valid value are left out."
                      : "") +
      "</p>\n";
  for (std::size_t column = 0; column < comparison.variables.size(); ++column) {
    out += variable_section(comparison, distributions, column);
  }
  out += "<h2>Measures of whole records</h2>\n" + records_table(comparison);
  return out + "</body>\n</html>\n";
}

std::optional<std::string> write_method_report(const std::vector<MethodTable>& tables,
                                               const std::string& page_file) {
  std::vector<std::string> inputs;
  inputs.reserve(tables.size());
  for (const MethodTable& table : tables) {
    inputs.push_back(table.table_file);
    for (const std::string* diff : {&table.pert_diff, &table.imp_diff}) {
      if (!diff->empty()) inputs.push_back(*diff);
    }
  }
  if (const std::optional<std::size_t> input = shell::input_named_by(page_file, inputs)) {
    return "the report " + page_file + " would overwrite its input " + inputs[*input];
  }
  MethodComparison comparison;
  if (auto problem = compare_methods(tables, comparison)) return problem;
  MethodDistributions distributions;
  if (auto problem = read_method_distributions(tables, comparison, distributions)) return problem;
  const std::string page = method_report_html(comparison, distributions);
  OutputFile file;
  if (!file.create(page_file.c_str())) {
    return "cannot create the report " + page_file + ": " + std::strerror(errno);
  }
  std::string_view rest = page;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    file.write(rest.data(), end == std::string_view::npos ? rest.size() : end);
    if (end == std::string_view::npos) break;
    file.end_line();
    rest.remove_prefix(end + 1);
  }
  if (!file.finish()) return "cannot write the report " + page_file + ": " + std::strerror(errno);
  return std::nullopt;
}

}  // namespace olvaren::report
