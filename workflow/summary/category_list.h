// The category list of a variable: the codes typed into the editor's
// categories box or written on the options file's category line.
#ifndef OLVAREN_WORKFLOW_SUMMARY_CATEGORY_LIST_H
#define OLVAREN_WORKFLOW_SUMMARY_CATEGORY_LIST_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "workflow/common/shared_state.h"

namespace olvaren::summary {

enum class CategoryParse {
  kOk,
  kTooMany,     // more codes than a variable has category slots
  kOutOfRange,  // a code that does not fit in 32 bits
};

struct CategoryList {
  CategoryParse status = CategoryParse::kOk;
  std::int32_t count = 0;
  // Every slot the parse wrote, in slot order. A value the parse did not find
  // again in the text stays in the slot after the last code.
  std::vector<std::int32_t> slots;
};

// Reads the codes of a list: leading blanks dropped, blanks and commas
// separate, a field that is not a code is stepped over, so ‹1 2 3›, ‹1,2,3›
// and ‹  1 2 3› give 1, 2, 3 and ‹1,,2› gives 1 and 2.
[[nodiscard]] CategoryList parse_category_list(std::string_view text);

// Parses text into the slots of variable cur_var and stores the count found.
// Returns the parse; on kTooMany or kOutOfRange nothing is changed.
CategoryList store_category_list(shell::SharedState& state, std::string_view text);

// The variable's first count codes as plain number texts joined by "," (‹1,2,3›).
[[nodiscard]] std::string category_box_text(const shell::SharedState& state, std::int32_t variable);

}  // namespace olvaren::summary

#endif
