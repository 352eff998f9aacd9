// A conversion beside its source, as the desktop tools make one when a file of
// a statistics package is picked: the data file IN's base name + ".csv", its
// options file and its labels file, in IN's folder. An existing file of those
// names is replaced only when it is an earlier conversion's: a data file whose
// header line is the one written now, an options file, a labels file.
#ifndef OLVAREN_WORKFLOW_CONVERT_CONVERSION_BESIDE_H
#define OLVAREN_WORKFLOW_CONVERT_CONVERSION_BESIDE_H

#include <optional>
#include <string>

#include "workflow/convert/conversion.h"

namespace olvaren::convert {

// The names of the conversion of source beside it: ‹/data/survey.sav› gives
// ‹/data/survey.csv›, ‹/data/survey_ss_opt.txt› and ‹/data/survey_labels.csv›.
[[nodiscard]] ConversionFiles files_beside(const std::string& source);

// Converts source into files_beside(source). A message, and no file written or
// replaced, when the file cannot be converted or a file of those names holds
// something other than an earlier conversion. A labels file of an earlier
// conversion is removed when the file has no labels now.
[[nodiscard]] std::optional<std::string> convert_beside(const std::string& source,
                                                        ConversionFiles& files,
                                                        ConversionSummary& summary);

}  // namespace olvaren::convert

#endif
