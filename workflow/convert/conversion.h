// One conversion of an SPSS, Stata or SAS file: the delimited data file, its
// options file and the side file of its value labels, each written under a
// temporary name beside it and put in place only when the whole file was read,
// so that a damaged source leaves nothing behind.
#ifndef OLVAREN_WORKFLOW_CONVERT_CONVERSION_H
#define OLVAREN_WORKFLOW_CONVERT_CONVERSION_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "workflow/convert/column_plan.h"

namespace olvaren::convert {

struct ConversionFiles {
  std::string source;
  std::string data_file;
  std::string options_file;
  std::string labels_file;
};

struct ConversionSummary {
  std::int64_t records = 0;
  ColumnPlan plan;
  std::size_t labels = 0;         // lines of the labels file; 0 when none was written
  SourceDescription description;  // the variables as the file declares them
};

// Converts files.source; a message naming the file when it is not one that
// convert reads, or cannot be read or written. Nothing is left of the outputs
// then.
[[nodiscard]] std::optional<std::string> convert_file(const ConversionFiles& files,
                                                      const ConvertChoices& choices,
                                                      ConversionSummary& summary);

}  // namespace olvaren::convert

#endif
