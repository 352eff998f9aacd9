// The perturbation log: CSV with the heading
// "record,variable,true_value,perturbed_value,error_kind", one row per perturbed
// cell in record then variable order: the record's identifier as column 1 of the
// true data writes it, the variable's name, both values as written (a missing
// perturbed value empty) and the error kind's word. CR LF line ends; a field
// with a comma, a quote or an edge blank is quoted.
#ifndef OLVAREN_WORKFLOW_PERTURB_PERTURBATION_LOG_H
#define OLVAREN_WORKFLOW_PERTURB_PERTURBATION_LOG_H

#include <optional>
#include <string>
#include <vector>

#include "engine/common/output_file.h"
#include "workflow/perturb/error_models.h"

namespace olvaren::perturb {

inline constexpr const char* kLogHeading = "record,variable,true_value,perturbed_value,error_kind";

struct LogRow {
  std::string record;
  std::string variable;
  std::string true_value;
  std::string perturbed_value;
  ErrorKind kind = ErrorKind::kMissingMcar;
};

// Writes the heading, then rows one at a time; finish() says whether every
// write succeeded.
class LogWriter {
 public:
  [[nodiscard]] bool create(const std::string& path);
  void write(const LogRow& row);
  [[nodiscard]] bool finish() { return file_.finish(); }

 private:
  OutputFile file_;
};

// Reads a log back; a message naming the line that is not a row of a log.
[[nodiscard]] std::optional<std::string> read_log(const std::string& path,
                                                  std::vector<LogRow>& rows);

}  // namespace olvaren::perturb

#endif
