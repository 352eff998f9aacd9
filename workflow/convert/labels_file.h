// The side file of a conversion's value labels: a header line
// "variable,value,label", then one line per labelled value of every converted
// variable (a coded string variable's codes with their strings), the label in
// double quotes, CR LF line ends, UTF-8.
#ifndef OLVAREN_WORKFLOW_CONVERT_LABELS_FILE_H
#define OLVAREN_WORKFLOW_CONVERT_LABELS_FILE_H

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "workflow/convert/column_plan.h"
#include "workflow/convert/source_file.h"

namespace olvaren::convert {

// The header line of every labels file.
inline constexpr const char* kLabelsHeading = "variable,value,label";

// The side file's name: the part of the data file's name before its first "."
// (in its folder) followed by "_labels.csv".
[[nodiscard]] std::string labels_file_name(const std::string& data_file);

// How many labels the side file would hold.
[[nodiscard]] std::size_t label_count(const SourceDescription& description, const ColumnPlan& plan);

// A message when the file cannot be written.
[[nodiscard]] std::optional<std::string> write_labels_file(const std::string& path,
                                                           const SourceDescription& description,
                                                           const ColumnPlan& plan);

// The labels of one variable as the side file holds them, in its order.
struct FileLabel {
  double value = 0.0;
  std::string label;
};
using LabelsByVariable = std::map<std::string, std::vector<FileLabel>>;

// Reads a side file as write_labels_file writes it (LF or CR LF line ends); a
// message naming the file and the line that is not "variable,value,\"label\"".
[[nodiscard]] std::optional<std::string> read_labels_file(const std::string& path,
                                                          LabelsByVariable& labels);

}  // namespace olvaren::convert

#endif
