#include "workflow/report/html_report.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <vector>

#include "engine/common/output_file.h"
#include "workflow/common/output_guard.h"
#include "workflow/report/differences_readings.h"
#include "workflow/report/measure_words.h"
#include "workflow/report/svg_charts.h"

namespace olvaren::report {
namespace {

// Beyond this many categories a change table is listed by its size only.
constexpr std::size_t kMostHeatMapCategories = 60;

constexpr const char* kStyle =
    R"(body{font-family:sans-serif;margin:1.5em;color:#222;max-width:80em}
h1{font-size:1.5em}h2{font-size:1.25em;margin-top:1.6em}h3{font-size:1.05em;margin:1.2em 0 .3em}
table{border-collapse:collapse;margin:.5em 0}th,td{border:1px solid #ccc;padding:.2em .5em}
th{background:#f2f2f2;text-align:left}td.num{text-align:right;font-variant-numeric:tabular-nums}
td.na{color:#888;text-align:right}td.words{color:#444;font-size:.9em;max-width:28em}
.charts{display:flex;flex-wrap:wrap;gap:1em;align-items:flex-start}
.chart{background:#fff;border:1px solid #ddd}.chart text{font-size:11px;fill:#333}
.note{color:#555;font-size:.9em}code{background:#f4f4f4;padding:0 .2em}
)";

std::string number_cell(double value, bool rate) {
  if (std::isnan(value)) return "<td class=\"na\">n/a</td>";
  std::string cell = "<td class=\"num\"";
  if (rate) {
    // A light scale from white (0, best) to a soft red (1 and above).
    const double share = std::clamp(value, 0.0, 1.0);
    const int fade = static_cast<int>(std::lround(255 - 100 * share));
    cell +=
        " style=\"background:rgb(255," + std::to_string(fade) + "," + std::to_string(fade) + ")\"";
  }
  return cell + ">" + short_text(value) + "</td>";
}

bool one_of(const std::string& label, std::initializer_list<const char*> labels) {
  return std::any_of(labels.begin(), labels.end(), [&](const char* one) { return label == one; });
}

bool is_categorical(const ResultsTable& table, std::size_t column) {
  return !std::isnan(table.value("Dcat", column));
}

// The measures of the imputed cells are rows of the table only when the
// evaluation was given imputations.
bool has_imputations(const ResultsTable& table) { return table.find("dL1") != nullptr; }

// What the reasons of the n/a measures of a fit ask of the imputed cells of a
// variable, found in one pass over them the first time a reason asks.
class CellFacts {
 public:
  explicit CellFacts(const std::vector<ValuePair>& cells) : cells_(&cells) {}
  [[nodiscard]] std::size_t count() const { return cells_->size(); }
  // More than half of the final values equal the true ones.
  [[nodiscard]] bool mostly_unchanged() {
    find();
    return mostly_unchanged_;
  }
  [[nodiscard]] bool every_final_zero() {
    find();
    return every_final_zero_;
  }

 private:
  void find() {
    if (found_) return;
    found_ = true;
    std::size_t equal = 0;
    for (const ValuePair& pair : *cells_) {
      if (pair.final_value == pair.true_value) ++equal;
      if (pair.final_value != 0) every_final_zero_ = false;
    }
    mostly_unchanged_ = 2 * equal > cells_->size();
  }

  const std::vector<ValuePair>* cells_;
  bool found_ = false;
  bool mostly_unchanged_ = false;
  bool every_final_zero_ = true;
};

// Why a measure of a variable is n/a, where the table and the imputed cells tell;
// empty when they do not.
std::string na_reason(const std::string& label, bool categorical, CellFacts& cells) {
  if (categorical &&
      one_of(label, {"RAE", "RRASE", "RER", "AREm1", "AREm2", "Slope", "t-val", "mse", "R^2", "dL1",
                     "dL2", "dLinf", "K-S", "K-S_1", "K-S_2", "m_1", "m_2", "MSE"})) {
    return "a measure of continuous variables";
  }
  if (!categorical && one_of(label, {"Dcat", "W", "D", "Eps", "Dgen"})) {
    return "a measure of categorical variables";
  }
  if (label == "Dgen") return "only for ordinal variables with two or more valid codes";
  if (label == "tj") return "no jackknife variance: fewer than two errors missed, or all alike";
  if (label == "RER") return "no error left, or the interquartile spread is 0";
  if (one_of(label, {"RAE", "RRASE", "AREm1"})) return "the true values sum to 0";
  if (label == "AREm2") return "the squares of the true values sum to 0";
  if (one_of(label, {"W", "D", "Eps", "dL1", "dL2", "dLinf", "MSE"}) && cells.count() == 0) {
    return "no imputed cell with valid true and final values";
  }
  const bool fit = one_of(label, {"Slope", "t-val", "mse", "R^2"});
  if ((fit || one_of(label, {"K-S", "K-S_1", "K-S_2", "m_1", "m_2"})) && cells.count() < 2) {
    return "fewer than two imputed cells with valid true and final values";
  }
  if (!fit) return "";
  if (cells.mostly_unchanged()) {
    return "no fitted slope: the residual scale is 0 because most imputed values equal the "
           "true ones";
  }
  if (cells.every_final_zero()) return "no fitted slope: every final value is 0";
  return label == "R^2" ? "the squared correlation is not defined" : "";
}

// The reasons of the n/a cells, numbered in the order they are first met.
struct NaReasons {
  std::vector<std::string> texts;

  std::string cell(const std::string& reason) {
    if (reason.empty()) return "<td class=\"na\">n/a</td>";
    auto at = std::find(texts.begin(), texts.end(), reason);
    if (at == texts.end()) at = texts.insert(texts.end(), reason);
    return "<td class=\"na\" title=\"" + html_escaped(reason) + "\">n/a<sup>" +
           std::to_string(at - texts.begin() + 1) + "</sup></td>";
  }
  [[nodiscard]] std::string legend() const {
    if (texts.empty()) return "";
    std::string out = "<p class=\"note na-reasons\">Why n/a:";
    for (std::size_t k = 0; k < texts.size(); ++k) {
      out += std::string(k == 0 ? " " : "; ") + "<sup>" + std::to_string(k + 1) + "</sup> " +
             html_escaped(texts[k]);
    }
    return out + ".</p>\n";
  }
};

// Per variable the headline figures, the variables with the largest delta (the
// share of cells treated wrongly) first, handed on a row at a time.
void summary_table(const ResultsTable& table, const PagePut& put) {
  std::vector<std::size_t> order(table.names.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto delta = [&](std::size_t column) {
    const double value = table.value("delta", column);
    return std::isnan(value) ? -1.0 : value;
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return delta(a) > delta(b); });
  const bool imputed = has_imputations(table);
  std::string out =
      "<table class=\"summary\">\n<tr><th>variable</th><th>type</th><th>alpha</th>"
      "<th>beta</th><th>delta</th>" +
      std::string(imputed ? "<th>dL1 or D</th>" : "") + "</tr>\n";
  for (const std::size_t column : order) {
    put(out);
    const bool categorical = is_categorical(table, column);
    out = "<tr><th>" + html_escaped(table.names[column]) + "</th><td>" +
          (categorical ? "categorical" : "continuous") + "</td>";
    for (const char* label : {"alpha", "beta", "delta"}) {
      out += number_cell(table.value(label, column), true);
    }
    if (imputed) {
      const char* headline = categorical ? "D" : "dL1";
      out += number_cell(table.value(headline, column), categorical);
      out.insert(out.size() - 5, std::string(" <span class=\"note\">(") + headline + ")</span>");
    }
    out += "</tr>\n";
  }
  put(out + "</table>\n");
}

bool is_record_row(const std::string& label) {
  return label == "Case" || label == "G" || label == "A" || label == "B" || label == "C" ||
         label == "!vals";
}

// The table of the measures, handed on a row at a time: with many variables a
// whole table is too large to hold. Each n/a cell with a reason takes its number
// from reasons.
void measures_table(const ResultsTable& table, const ImputedPairs& pairs, NaReasons& reasons,
                    const PagePut& put) {
  std::string out = "<table class=\"results\">\n<tr><th>measure</th><th>what it measures</th>";
  for (const std::string& name : table.names) out += "<th>" + html_escaped(name) + "</th>";
  out += "</tr>\n";
  std::vector<CellFacts> facts;
  facts.reserve(table.names.size());
  for (std::size_t i = 0; i < table.names.size(); ++i) {
    facts.emplace_back(pairs.of(static_cast<std::int32_t>(i + 2)));
  }
  for (const ResultsRow& row : table.rows) {
    if (is_record_row(row.label)) continue;
    put(out);
    out = "<tr><th>" + html_escaped(row.label) + "</th><td class=\"words\">" +
          std::string(measure_words(row.label)) + "</td>";
    for (std::size_t i = 0; i < table.names.size(); ++i) {
      const double value = i < row.values.size() ? row.values[i] : NAN;
      // Results column i holds the variable of data column i + 1 (column 1 is the identifier).
      out += std::isnan(value)
                 ? reasons.cell(na_reason(row.label, is_categorical(table, i), facts[i]))
                 : number_cell(value, is_rate(row.label));
    }
    out += "</tr>\n";
  }
  put(out + "</table>\n");
}

// One note per variable with cells missing in the true data that the method filled.
std::string filled_missing_notes(const ResultsTable& table, const FilledMissingCells& filled) {
  std::string out;
  for (std::size_t column = 0; column < table.names.size(); ++column) {
    // Results column i holds the variable of data column i + 1 (column 1 is the identifier).
    const FilledMissing& cells = filled.of(static_cast<std::int32_t>(column + 2));
    if (cells.cells == 0) continue;
    const bool categorical = !std::isnan(table.value("Dcat", column));
    const bool in_divisor = !categorical && table.find("dL1") != nullptr;
    out += "<p class=\"note filled-missing\"><b>" + html_escaped(table.names[column]) +
           "</b>: " + html_escaped(filled_missing_words(cells, filled.weighted, in_divisor)) +
           ".</p>\n";
  }
  return out;
}

std::string records_table(const ResultsTable& table) {
  std::string out =
      "<table class=\"records\">\n<tr><th>measure</th><th>what it "
      "measures</th><th>value</th></tr>\n";
  for (const ResultsRow& row : table.rows) {
    if (!is_record_row(row.label) || row.label == "Case" || row.label == "!vals") continue;
    out += "<tr><th>" + html_escaped(row.label) + "</th><td class=\"words\">" +
           std::string(measure_words(row.label)) + "</td>" +
           number_cell(row.values.empty() ? NAN : row.values[0], is_rate(row.label)) + "</tr>\n";
  }
  out += "</table>\n<table class=\"counts\">\n<tr><th>count</th><th>value</th></tr>\n";
  const ResultsRow* counts = table.find("!vals");
  for (std::size_t k = 0; k < 4; ++k) {
    out += "<tr><td class=\"words\">" + std::string(count_words(k)) + "</td>" +
           number_cell(counts != nullptr && k < counts->values.size() ? counts->values[k] : NAN,
                       false) +
           "</tr>\n";
  }
  return out + "</table>\n";
}

// One row per variable and error kind of the perturbation log.
std::string kinds_table(const std::vector<perturb::KindMeasure>& by_kind) {
  std::string out =
      "<h2>Errors by kind</h2>\n<p class=\"note\">From the perturbation log: per variable and "
      "kind of error the errors put in, how many the method changed (found) and left "
      "(missed), the share missed (alpha), and how far the final values lie from the true "
      "ones: the mean absolute error for a continuous variable, the share still wrong for a "
      "categorical one.</p>\n<table class=\"kinds\">\n<tr><th>variable</th><th>error "
      "kind</th><th>errors</th><th>found</th><th>missed</th><th>alpha</th><th>mean absolute "
      "error</th><th>share wrong</th></tr>\n";
  for (const perturb::KindMeasure& measure : by_kind) {
    out += "<tr><th>" + html_escaped(measure.variable) + "</th><td>" +
           perturb::kind_word(measure.kind) + "</td>";
    for (const perturb::NamedValue& value : perturb::measure_values(measure)) {
      const std::string_view name = value.name;
      if (name == "share_wrong") out += "<td class=\"na\">n/a</td>";
      out += number_cell(value.value, name == "alpha" || name == "share_wrong");
      if (name == "mean_abs_error") out += "<td class=\"na\">n/a</td>";
    }
    out += "</tr>\n";
  }
  return out + "</table>\n";
}

std::string variable_charts(const ResultsTable& table, const ImputedPairs& pairs,
                            std::size_t column) {
  const std::string& name = table.names[column];
  // Results column i holds the variable of data column i + 1 (column 1 is the identifier).
  const std::vector<ValuePair>& cells = pairs.of(static_cast<std::int32_t>(column + 2));
  const bool categorical = is_categorical(table, column);
  const bool imputed = has_imputations(table);
  std::string out =
      "<section class=\"variable\"><h3>" + html_escaped(name) + " <span class=\"note\">(" +
      (categorical ? "categorical" : "continuous") +
      (imputed ? ", " + std::to_string(cells.size()) + " imputed " +
                     (cells.size() == 1 ? "cell" : "cells") + " with valid true and final values"
               : std::string()) +
      ")</span></h3>\n";
  out += "<div class=\"charts\">\n";
  out += rate_bars_svg(
      {table.value("alpha", column), table.value("beta", column), table.value("delta", column)});
  out += "\n";
  if (!imputed) return out + "</div>\n</section>\n";
  if (categorical) {
    const ChangeTable changes = change_table(cells);
    if (!changes.complete || changes.categories.size() > kMostHeatMapCategories) {
      out += "<p class=\"note\">" +
             (changes.complete ? std::to_string(changes.categories.size())
                               : "More than " + std::to_string(kMostChangeCategories)) +
             " categories: too many to draw the change table.</p>\n";
    } else {
      out += heat_map_svg(changes) + "\n";
    }
  } else {
    out += distribution_svg(cells) + "\n";
    out += scatter_svg(cells, table.value("Slope", column), "clip" + std::to_string(column)) + "\n";
  }
  out += "</div>\n";
  if (const std::int64_t left_out = pairs.non_finite_of(static_cast<std::int32_t>(column + 2))) {
    out += "<p class=\"note non-finite\">" + std::to_string(left_out) +
           (left_out == 1 ? " imputed cell is" : " imputed cells are") +
           " left out of the charts: a true or final value beyond the range of numbers "
           "(written inf).</p>\n";
  }
  if (!categorical && cells.size() > kMostScatterPoints) {
    out += "<p class=\"note\">The scatter shows " + std::to_string(kMostScatterPoints) +
           " of the " + std::to_string(cells.size()) + " cells, spread evenly over the file.</p>\n";
  }
  if (!categorical) {
    const double slope = table.value("Slope", column);
    out += "<p class=\"note\">Dashed grey: final = true. " +
           (std::isnan(slope)
                ? "No fitted slope (n/a" +
                      [&] {
                        CellFacts facts(cells);
                        const std::string reason = na_reason("Slope", false, facts);
                        return reason.empty() ? std::string() : ": " + html_escaped(reason);
                      }() +
                      ")."
                : "Red: the fitted line true = " + short_text(slope) + " &#215; final.") +
           "</p>\n";
  }
  return out + "</section>\n";
}

}  // namespace

std::string html_escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void put_report_html(const ResultsTable& table, const ImputedPairs& pairs,
                     const ReportSources& sources, const FilledMissingCells& filled,
                     const PagePut& put, const std::vector<perturb::KindMeasure>& by_kind) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<title>Evaluation report</title>\n<style>\n";
  out += kStyle;
  out += "</style>\n</head>\n<body>\n<h1>Evaluation report</h1>\n";
  out += "<p class=\"note\">Results table <code>" + html_escaped(sources.results_file) +
         "</code>; differences of the true and the perturbed data <code>" +
         html_escaped(sources.pert_diff_file) +
         "</code>; of the perturbed and the final data <code>" +
         html_escaped(sources.imp_diff_file) +
         "</code>. Rates are shaded from white (0) to red (1); "
         "n/a marks a measure that was not computed.</p>\n";
  out +=
      "<h2>Summary</h2>\n<p class=\"note\">Per variable the share of errors missed (alpha), "
      "of correct values changed (beta) and of cells treated wrongly (delta)" +
      std::string(has_imputations(table)
                      ? ", and how far the imputed values lie from the true ones: dL1 (mean "
                        "absolute distance) for a continuous variable, D (share of wrong "
                        "categories) for a categorical one"
                      : "") +
      "; the worst variables (largest delta) first.</p>\n";
  put(out);
  summary_table(table, put);
  // A first walk over the table gathers the reasons of its n/a cells, so that
  // their legend stands above it; the second hands the table on.
  NaReasons reasons;
  measures_table(table, pairs, reasons, [](std::string_view) {});
  put("<h2>Measures per variable</h2>\n" + reasons.legend());
  measures_table(table, pairs, reasons, put);
  put(filled_missing_notes(table, filled));
  put("<h2>Measures of whole records</h2>\n" + records_table(table));
  if (!by_kind.empty()) put(kinds_table(by_kind));
  put(has_imputations(table)
          ? "<h2>Charts per variable</h2>\n<p class=\"note\">Imputed cells are the cells that "
            "the method changed; their true value is the one before perturbation.</p>\n"
          : "<h2>Charts per variable</h2>\n<p class=\"note\">The evaluation was run without "
            "imputations: no imputed cells are drawn.</p>\n");
  for (std::size_t column = 0; column < table.names.size(); ++column) {
    put(variable_charts(table, pairs, column));
  }
  put("</body>\n</html>\n");
}

std::string report_html(const ResultsTable& table, const ImputedPairs& pairs,
                        const ReportSources& sources, const FilledMissingCells& filled) {
  std::string page;
  put_report_html(table, pairs, sources, filled,
                  [&page](std::string_view piece) { page += piece; });
  return page;
}

namespace {

// The page of write_report; counted null: the filled missing cells are counted
// from the differences files alone. readings: those of the differences files,
// started already, or null.
std::optional<std::string> write_page(const ReportSources& sources,
                                      const FilledMissingCells* counted, double na_bound,
                                      const std::string& report_file,
                                      const std::vector<perturb::KindMeasure>& by_kind,
                                      DifferencesReadings* readings) {
  const std::vector<std::string> inputs = {sources.results_file, sources.pert_diff_file,
                                           sources.imp_diff_file};
  if (const std::optional<std::size_t> input = shell::input_named_by(report_file, inputs)) {
    return "the report " + report_file + " would overwrite its input " + inputs[*input];
  }
  DifferencesReadings own_readings;
  if (readings == nullptr) readings = &own_readings;
  if (!readings->started()) {
    readings->start(sources.pert_diff_file, sources.imp_diff_file, na_bound, counted == nullptr);
  }
  ResultsTable table;
  if (auto problem = read_results(sources.results_file, table)) return problem;
  // A differences file the evaluation refuses gives no chart either.
  ImputedPairs pairs;
  FilledMissingCells filled;
  if (auto problem = readings->finish(pairs, filled)) return problem;
  if (counted == nullptr) counted = &filled;
  OutputFile file;
  if (!file.create(report_file.c_str())) {
    return "cannot create the report " + report_file + ": " + std::strerror(errno);
  }
  // The page goes to the file a piece at a time, each "\n" written as CR LF.
  put_report_html(
      table, pairs, sources, *counted,
      [&file](std::string_view piece) {
        while (!piece.empty()) {
          const std::size_t end = piece.find('\n');
          file.write(piece.data(), end == std::string_view::npos ? piece.size() : end);
          if (end == std::string_view::npos) return;
          file.end_line();
          piece.remove_prefix(end + 1);
        }
      },
      by_kind);
  if (!file.finish()) return "cannot write the report " + report_file + ": " + std::strerror(errno);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> write_report(const ReportSources& sources, double na_bound,
                                        const std::string& report_file) {
  return write_page(sources, nullptr, na_bound, report_file, {}, nullptr);
}

std::optional<std::string> write_report(const ReportSources& sources,
                                        const FilledMissingCells& filled, double na_bound,
                                        const std::string& report_file,
                                        const std::vector<perturb::KindMeasure>& by_kind,
                                        DifferencesReadings* readings) {
  return write_page(sources, &filled, na_bound, report_file, by_kind, readings);
}

std::string default_report_name(const std::string& results_file) {
  const std::filesystem::path path(results_file);
  const std::string bare = path.filename().string();
  const std::size_t dot = bare.find('.');
  const std::string stem = dot == std::string::npos ? bare : bare.substr(0, dot);
  return (path.parent_path() / ((stem.empty() ? std::string("results") : stem) + "_report.html"))
      .string();
}

}  // namespace olvaren::report
