#include "workflow/summary/category_list.h"

#include <algorithm>
#include <optional>

#include "workflow/common/number_text.h"

namespace olvaren::summary {

CategoryList parse_category_list(std::string_view text) {
  CategoryList list;
  const std::size_t first = text.find_first_not_of(' ');
  std::string codes(first == std::string_view::npos ? std::string_view() : text.substr(first));
  std::replace(codes.begin(), codes.end(), ' ', ',');
  const std::size_t length = codes.size();
  // Positions are 1-based, as the steps of the list's rule count them.
  std::size_t position = 1;
  std::size_t remainder = length;
  // A code not found from one position is not found from any later one, so a
  // run of empty fields (each reads 0) searches the rest of the text once.
  std::string missing;
  std::size_t missing_from = std::string::npos;
  while (position <= length) {
    // A number never runs past a ",", so the value of the remaining text is
    // the value of its first field.
    const std::string_view tail = std::string_view(codes).substr(length - remainder);
    const std::optional<std::int32_t> value = shell::integer_value(tail.substr(0, tail.find(',')));
    if (!value) {
      list.status = CategoryParse::kOutOfRange;
      return list;
    }
    // The code goes into its slot before it is looked for, so a value that is
    // not found is overwritten by the next one.
    const auto slot = static_cast<std::size_t>(list.count);
    if (list.slots.size() <= slot) list.slots.resize(slot + 1);
    list.slots[slot] = *value;
    const std::string code = shell::plain_number_text(*value);
    std::size_t found = std::string::npos;
    if (code != missing || position - 1 < missing_from) {
      found = codes.find(code, position - 1);
      if (found == std::string::npos) {
        missing = code;
        missing_from = position - 1;
      }
    }
    if (found != std::string::npos) {
      position = found + 1 + code.size();
      ++list.count;
      if (list.count > shell::kCategorySlots) {
        list.status = CategoryParse::kTooMany;
        return list;
      }
    } else {
      ++position;
    }
    remainder = position <= length ? length - position : 0;
  }
  return list;
}

CategoryList store_category_list(shell::SharedState& state, std::string_view text) {
  CategoryList list = parse_category_list(text);
  if (list.status != CategoryParse::kOk) return list;
  const auto variable = static_cast<std::size_t>(state.cur_var);
  const std::size_t used =
      std::min(list.slots.size(), static_cast<std::size_t>(shell::kCategorySlots));
  std::copy_n(
      list.slots.begin(), used,
      state.cat_values.begin() + static_cast<std::ptrdiff_t>(variable * shell::kCategorySlots));
  state.cat_counts[variable] = list.count;
  return list;
}

std::string category_box_text(const shell::SharedState& state, std::int32_t variable) {
  std::string text;
  const auto base = static_cast<std::size_t>(variable) * shell::kCategorySlots;
  const std::int32_t count =
      std::min(state.cat_counts[static_cast<std::size_t>(variable)], shell::kCategorySlots);
  for (std::int32_t k = 0; k < count; ++k) {
    if (k > 0) text += ',';
    text += shell::plain_number_text(state.cat_values[base + static_cast<std::size_t>(k)]);
  }
  return text;
}

}  // namespace olvaren::summary
