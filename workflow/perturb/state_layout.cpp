#include "workflow/perturb/state_layout.h"

#include "workflow/summary/options_file.h"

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

std::optional<std::string> read_layout(const std::string& options_file, DataLayout& layout) {
  struct Collected : summary::MessageSink {
    void message(const std::string& text) override { lines += "\n  " + text; }
    std::string lines;
  } messages;
  shell::SharedState state;
  state.names_hold_path = 1;
  state.options_load_name = options_file;
  summary::StateOptionsView view(state, messages);
  if (!summary::read_options_file(state, view)) {
    return "the options file " + options_file + " could not be read:" + messages.lines;
  }
  if (state.delin_code < 0 || state.delin_code > 2 || state.num_obs < 1) {
    return "the options file " + options_file +
           " gives no usable delineator or number of records:" + messages.lines;
  }
  layout = layout_of(state);
  return std::nullopt;
}

}  // namespace olvaren::perturb
