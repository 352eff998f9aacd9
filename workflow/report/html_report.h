// The report of a finished evaluation: one self-contained HTML page with the
// results table, each measure named in words, and the charts of every variable.
#ifndef OLVAREN_WORKFLOW_REPORT_HTML_REPORT_H
#define OLVAREN_WORKFLOW_REPORT_HTML_REPORT_H

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "workflow/perturb/kind_measures.h"
#include "workflow/report/filled_missing.h"
#include "workflow/report/imputed_pairs.h"
#include "workflow/report/results_reader.h"

namespace olvaren::report {

class DifferencesReadings;

struct ReportSources {
  std::string results_file;
  std::string pert_diff_file;
  std::string imp_diff_file;
};

// The page, with "\n" line ends. A variable is categorical when the table gives it
// a "Dcat" value (the share of wrong categories), continuous otherwise. Beside the
// measures, a note for each variable with cells missing in the true data that the
// method filled.
[[nodiscard]] std::string report_html(const ResultsTable& table, const ImputedPairs& pairs,
                                      const ReportSources& sources,
                                      const FilledMissingCells& filled = FilledMissingCells{});

// Where the page goes, a piece at a time; a piece may end inside a line.
using PagePut = std::function<void(std::string_view piece)>;

// The same page handed to put in pieces, none larger than a section of it; with
// the measures by error kind of a perturbation log as a table when there are any.
void put_report_html(const ResultsTable& table, const ImputedPairs& pairs,
                     const ReportSources& sources, const FilledMissingCells& filled,
                     const PagePut& put, const std::vector<perturb::KindMeasure>& by_kind = {});

// Reads the three files and writes the page to report_file with CR LF line ends.
// Refuses a report_file that names one of the inputs. A message when it failed.
// The cells missing in the true data that the method filled are counted from the
// differences files alone, every record weighing 1.
[[nodiscard]] std::optional<std::string> write_report(const ReportSources& sources, double na_bound,
                                                      const std::string& report_file);
// The same with those cells counted already (with the weights of the evaluation),
// and the measures by error kind of a perturbation log. readings, when not null:
// the readings of the two differences files, started already (without the count)
// with the same files and na_bound, so that they went on beside the caller's work.
[[nodiscard]] std::optional<std::string> write_report(
    const ReportSources& sources, const FilledMissingCells& filled, double na_bound,
    const std::string& report_file, const std::vector<perturb::KindMeasure>& by_kind = {},
    DifferencesReadings* readings = nullptr);

// The report's default name beside the results file: the part of its name before
// the first "." and "_report.html" (‹true_data_res.xls› -> ‹true_data_res_report.html›).
[[nodiscard]] std::string default_report_name(const std::string& results_file);

// Text with &, <, > and " written as entities.
[[nodiscard]] std::string html_escaped(const std::string& text);

}  // namespace olvaren::report

#endif
