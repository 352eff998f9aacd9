#include "workflow/comparison/compare_messages.h"

#include "engine/common/codes.h"
#include "workflow/common/number_text.h"

namespace olvaren::comparison {
using shell::signed_number_text;

std::string compare_error_message(std::int32_t code, std::int32_t item,
                                  std::string_view results_file_name) {
  const std::string item_text = signed_number_text(item);
  switch (static_cast<ComparisonCode>(code)) {
    case ComparisonCode::kBaseFile:
      return "Error: Base file empty";
    case ComparisonCode::kEditsFile:
      return "Error: Edit file empty";
    case ComparisonCode::kDiffFile:
      return "Error: Results file locked file is " + std::string(results_file_name);
    case ComparisonCode::kBaseEnds:
      return "Error: only " + item_text + " records input from Base file";
    case ComparisonCode::kBaseTooFewFields:
      return "Error: not enough values in Base record " + item_text;
    case ComparisonCode::kEditsEnds:
      return "Error: only " + item_text + " records input from Edits file";
    case ComparisonCode::kEditsTooFewFields:
      return "Error: not enough values in Edits record " + item_text;
    case ComparisonCode::kKeysDisagree:
      return "Error: record " + item_text + " not in correct order";
    // These, and any code the library may add, show their number.
    case ComparisonCode::kOk:
    case ComparisonCode::kRecordCount:
    case ComparisonCode::kVariableCount:
    case ComparisonCode::kBaseDelineator:
    case ComparisonCode::kEditsDelineator:
    case ComparisonCode::kUnbalancedQuote:
    case ComparisonCode::kNoMemory:
      break;
  }
  return "Error: number" + signed_number_text(code) + " (" + item_text + ")";
}

}  // namespace olvaren::comparison
