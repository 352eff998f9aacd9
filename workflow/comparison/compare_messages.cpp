#include "workflow/comparison/compare_messages.h"

#include "workflow/common/number_text.h"

namespace olvaren::comparison {
using shell::signed_number_text;

std::string compare_error_message(std::int32_t code, std::int32_t item,
                                  std::string_view results_file_name) {
  const std::string item_text = signed_number_text(item);
  switch (code) {
    case 1:
      return "Error: Base file empty";
    case 2:
      return "Error: Edit file empty";
    case 3:
      return "Error: Results file locked file is " + std::string(results_file_name);
    case 51:
      return "Error: only " + item_text + " records input from Base file";
    case 53:
      return "Error: not enough values in Base record " + item_text;
    case 54:
      return "Error: only " + item_text + " records input from Edits file";
    case 56:
      return "Error: not enough values in Edits record " + item_text;
    case 60:
      return "Error: record " + item_text + " not in correct order";
    default:
      return "Error: number" + signed_number_text(code) + " (" + item_text + ")";
  }
}

}  // namespace olvaren::comparison
