// The results table in a tidy form that R, pandas and other tools read without
// help: one row per (variable, measure), then the measures of whole records and
// the counts, each with its value as read from the table (nothing recomputed).
#ifndef OLVAREN_WORKFLOW_REPORT_TIDY_RESULTS_H
#define OLVAREN_WORKFLOW_REPORT_TIDY_RESULTS_H

#include <optional>
#include <string>
#include <vector>

#include "workflow/perturb/kind_measures.h"
#include "workflow/report/results_reader.h"

namespace olvaren::report {

enum class TidyFormat { kCsv, kJson };

// One row: variable and type are empty for the records' measures and the counts;
// value is NaN where the table leaves the measure empty.
struct TidyRow {
  std::string variable;
  std::string type;     // "continuous", "categorical", or empty when the table cannot tell
  std::string measure;  // the label without its trailing blanks, or the count's name
  double value = 0.0;
  std::string kind;  // "variable", "records" or "count"
};

// Every cell of the table's measure rows (variable by variable, measures in table
// order), the values of G, A, B and C, and the four counts of the "!vals" row.
[[nodiscard]] std::vector<TidyRow> tidy_rows(const ResultsTable& table);

// The measures by error kind of a perturbation log as rows of kind "error_kind",
// the measure named "KIND:MEASURE" ("unit_10:found", "sign:mean_abs_error").
[[nodiscard]] std::vector<TidyRow> kind_tidy_rows(const std::vector<perturb::KindMeasure>& by_kind);

// The rows as CSV (a heading line, then one line per row; fields with a comma, a
// quote, a line end or an edge blank in quotes) or as a JSON array of objects with
// the same keys (null for an empty field), each with "\n" line ends.
[[nodiscard]] std::string tidy_text(const std::vector<TidyRow>& rows, TidyFormat format);

// The first characters of every tidy file of a format, by which an existing file
// is known as one that may be replaced.
[[nodiscard]] std::string tidy_heading(TidyFormat format);

// JSON when the name ends in ".json" (any case), CSV otherwise.
[[nodiscard]] TidyFormat tidy_format_for(const std::string& path);

// Writes the tidy form of the results file to path with CR LF line ends, followed
// by the rows of by_kind. Refuses a path that names one of inputs (the results
// file among them) or an existing file that is not a tidy file. A message when it
// failed.
[[nodiscard]] std::optional<std::string> write_tidy(
    const ResultsTable& table, TidyFormat format, const std::string& path,
    const std::vector<std::string>& inputs, const std::vector<perturb::KindMeasure>& by_kind = {});

}  // namespace olvaren::report

#endif
