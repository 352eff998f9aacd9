#include "workflow/convert/converted_options.h"

#include <filesystem>
#include <limits>

#include "workflow/common/relative_name.h"
#include "workflow/common/shared_state.h"
#include "workflow/summary/file_names.h"
#include "workflow/summary/options_file.h"

namespace olvaren::convert {
namespace {

// Gathers the writer's messages.
class GatheringSink : public summary::MessageSink {
 public:
  void message(const std::string& text) override {
    gathered += (gathered.empty() ? "" : "; ") + text;
  }
  std::string gathered;
};

}  // namespace

std::optional<std::string> write_converted_options(const std::string& data_file,
                                                   const std::string& options_file,
                                                   const ColumnPlan& plan, std::int64_t records,
                                                   double na_bound) {
  if (records > std::numeric_limits<std::int32_t>::max()) {
    return "the file holds more records than an options file can describe";
  }
  shell::SharedState state;
  state.names_hold_path = 1;
  state.data_file_name = shell::relative_to_options(data_file, options_file);
  state.options_save_name = options_file;
  const std::filesystem::path data(data_file);
  state.sum_file_name = shell::relative_to_options(
      (data.parent_path() / summary::default_names(data.filename().string()).sum_file).string(),
      options_file);
  const auto count = static_cast<std::int32_t>(plan.columns.size());
  state.num_obs = static_cast<std::int32_t>(records);
  state.num_vars = count;
  state.delin_code = 2;
  state.header_flag = 1;
  state.na_bound = na_bound;
  state.use_weights = plan.weights_column;
  shell::create_variable_tables(state, count);
  for (std::size_t v = 0; v < plan.columns.size(); ++v) {
    const OutputColumn& column = plan.columns[v];
    state.var_names[v] = column.name;
    state.var_types[v] = column.type;
    state.cat_counts[v] = static_cast<std::int32_t>(column.codes.size());
    for (std::size_t k = 0; k < column.codes.size() && k < shell::kCategorySlots; ++k) {
      state.cat_values[v * shell::kCategorySlots + k] = column.codes[k];
    }
  }
  GatheringSink sink;
  if (!summary::write_options_file(state, sink) || !sink.gathered.empty()) {
    return "the options file " + options_file + " was not written: " + sink.gathered;
  }
  return std::nullopt;
}

}  // namespace olvaren::convert
