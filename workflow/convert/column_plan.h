// Which columns a converted data file holds: the record number first (or the
// file's first variable, when it identifies the records), then every numeric
// variable, and the string variables coded when asked (left out otherwise,
// since text cannot be evaluated); then, once every value has been seen, each
// column's type and category codes from the file's measurement levels and
// value labels.
#ifndef OLVAREN_WORKFLOW_CONVERT_COLUMN_PLAN_H
#define OLVAREN_WORKFLOW_CONVERT_COLUMN_PLAN_H

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "workflow/convert/source_file.h"

namespace olvaren::convert {

// The name of the record number column, when the file has no identifier first.
inline constexpr const char* kRecordColumn = "record";

// At most this many categories per variable, as the options file holds.
inline constexpr std::size_t kMostCodes = 100;

struct ConvertChoices {
  bool code_strings = false;  // string variables coded 1, 2, ... in sorted order
  bool id_column = false;     // the file's first variable identifies the records
};

struct OutputColumn {
  std::string name;
  int source = -1;                                 // the variable's index; -1 the record number
  std::map<std::string, std::int32_t> text_codes;  // a coded string variable's codes
  std::int32_t type = 1;                           // 1 continuous, 2 ordinal, 3 nominal
  std::vector<std::int32_t> codes;                 // ascending; ordinal and nominal only
  // The distinct whole values seen, up to kMostCodes + 1; fractions seen.
  std::set<double> seen;
  bool fraction_seen = false;
};

struct ColumnPlan {
  std::vector<OutputColumn> columns;
  int weights_column = 0;          // from 1; 0 none
  std::vector<std::string> notes;  // what the user should know of the conversion
};

// The columns of the converted file; texts[v] are the distinct values of string
// variable v, gathered beforehand when strings are coded. A message when a
// name cannot stand in the header line or --id names a string variable.
[[nodiscard]] std::optional<std::string> plan_columns(
    const SourceDescription& description, const ConvertChoices& choices,
    const std::map<int, std::set<std::string>>& texts, ColumnPlan& plan);

// Each column's type and codes once every value was seen, with notes where the
// file's description and its values disagree.
void settle_types(const SourceDescription& description, ColumnPlan& plan);

}  // namespace olvaren::convert

#endif
