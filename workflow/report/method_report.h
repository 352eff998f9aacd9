// The page that compares methods: one self-contained HTML page (no network, no
// script) with the methods side by side per measure and variable, the best of
// each row marked, a ranking per variable and the error-detection bars.
#ifndef OLVAREN_WORKFLOW_REPORT_METHOD_REPORT_H
#define OLVAREN_WORKFLOW_REPORT_METHOD_REPORT_H

#include <optional>
#include <string>
#include <vector>

#include "workflow/report/method_comparison.h"

namespace olvaren::report {

// The page, with "\n" line ends.
[[nodiscard]] std::string method_report_html(const MethodComparison& comparison);

// Reads the tables (method, replicate, table file) and writes the page to
// page_file with CR LF line ends. Refuses a page_file that names one of the
// tables. A message when it failed.
[[nodiscard]] std::optional<std::string> write_method_report(const std::vector<MethodTable>& tables,
                                                             const std::string& page_file);

}  // namespace olvaren::report

#endif
