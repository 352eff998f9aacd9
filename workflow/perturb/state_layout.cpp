#include "workflow/perturb/state_layout.h"

namespace olvaren::perturb {

DataLayout layout_of(const shell::SharedState& state) {
  DataLayout layout;
  layout.delin = state.delin_code;
  layout.header = state.header_flag == 1;
  layout.num_obs = state.num_obs;
  layout.na_bound = state.na_bound;
  layout.weights_column = state.use_weights > 0 ? state.use_weights - 1 : -1;
  layout.names = state.var_names;
  layout.types = state.var_types;
  layout.codes.assign(state.var_names.size(), {});
  for (std::size_t v = 0; v < state.var_names.size(); ++v) {
    for (std::int32_t k = 0; k < state.cat_counts[v] && k < shell::kCategorySlots; ++k) {
      layout.codes[v].push_back(
          state.cat_values[v * shell::kCategorySlots + static_cast<std::size_t>(k)]);
    }
  }
  return layout;
}

}  // namespace olvaren::perturb
