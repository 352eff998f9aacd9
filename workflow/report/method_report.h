// The page that compares methods: one self-contained HTML page (no network, no
// script) with the methods side by side per measure and variable, the best of
// each row marked, a ranking per variable, the error-detection bars and the
// distribution functions of the imputed cells.
#ifndef OLVAREN_WORKFLOW_REPORT_METHOD_REPORT_H
#define OLVAREN_WORKFLOW_REPORT_METHOD_REPORT_H

#include <optional>
#include <string>
#include <vector>

#include "workflow/report/method_comparison.h"
#include "workflow/report/method_distributions.h"

namespace olvaren::report {

// The page, with "\n" line ends; with distributions read from differences
// files, per continuous variable the distribution functions of every method's
// imputed cells in one chart.
[[nodiscard]] std::string method_report_html(
    const MethodComparison& comparison,
    const MethodDistributions& distributions = MethodDistributions{});

// Reads the tables (method, replicate, table file, differences files) and
// writes the page to page_file with CR LF line ends. Refuses a page_file that
// names one of the tables or differences files. A message when it failed.
[[nodiscard]] std::optional<std::string> write_method_report(const std::vector<MethodTable>& tables,
                                                             const std::string& page_file);

}  // namespace olvaren::report

#endif
