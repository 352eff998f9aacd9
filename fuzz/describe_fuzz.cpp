// describe on a fuzzed data file, round trip: the description saved through
// the summary tool's options-file writer, as olvaren describe saves it, must
// be read back by the summary tool's reader without a message, and give the
// same numbers, delineator, header, names, types and category codes. The
// first byte chooses what is given instead of found (delineator, header line,
// valid value lower bound, whether column 1 is the identifier); the rest is
// the data file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/memory_file.h"
#include "workflow/common/shared_state.h"
#include "workflow/describe/data_description.h"
#include "workflow/describe/description_state.h"
#include "workflow/summary/options_file.h"

namespace {

using olvaren::fuzzing::fail;

struct CountingSink : olvaren::summary::MessageSink {
  int count = 0;
  void message(const std::string& /*text*/) override { ++count; }
};

olvaren::scripted::DescribeChoices choices_of(std::uint8_t byte,
                                              olvaren::scripted::ColumnChoices& columns) {
  olvaren::scripted::DescribeChoices choices;
  if ((byte & 3) != 3) choices.delin_code = byte & 3;
  if ((byte & 4) != 0) choices.header = (byte & 8) != 0;
  if ((byte & 16) != 0) choices.na_bound = (byte & 32) != 0 ? -1.0 : 0.0;
  columns.id_column = (byte & 64) != 0;
  return choices;
}

void check_same(const olvaren::shell::SharedState& saved, const olvaren::shell::SharedState& read) {
  if (read.num_obs != saved.num_obs || read.num_vars != saved.num_vars) {
    fail("other numbers read back", read.num_obs, read.num_vars);
  }
  if (read.delin_code != saved.delin_code || read.header_flag != saved.header_flag) {
    fail("another delineator or header read back", read.delin_code, read.header_flag);
  }
  if (read.use_weights != saved.use_weights) fail("other weights read back", read.use_weights, 0);
  for (std::size_t v = 0; v < saved.var_names.size(); ++v) {
    const int variable = static_cast<int>(v + 1);
    if (read.var_names.size() <= v || read.var_names[v] != saved.var_names[v]) {
      fail("another name read back", variable, 0);
    }
    if (read.var_types[v] != saved.var_types[v] || read.cat_counts[v] != saved.cat_counts[v]) {
      fail("another type or category count read back", variable, read.var_types[v]);
    }
    for (std::int32_t k = 0; k < saved.cat_counts[v] && k < olvaren::shell::kCategorySlots; ++k) {
      const std::size_t slot = v * olvaren::shell::kCategorySlots + static_cast<std::size_t>(k);
      if (read.cat_values[slot] != saved.cat_values[slot]) {
        fail("another category code read back", variable, k);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace olvaren;
  if (size < 1) return 0;
  static fuzzing::MemoryFile data_file;
  static fuzzing::MemoryFile options_file;
  data_file.write(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  options_file.write("");
  scripted::ColumnChoices columns;
  const scripted::DescribeChoices choices = choices_of(data[0], columns);
  scripted::DataDescription description;
  if (scripted::describe_data_file(data_file.path(), choices, description, columns)) return 0;
  if (description.variables.size() != static_cast<std::size_t>(description.num_vars)) {
    fail("a description with another number of variables", description.num_vars, 0);
  }

  const shell::SharedState saved = scripted::description_state(description, data_file.path(),
                                                               options_file.path(), "data_sst.txt");
  CountingSink writer_sink;
  if (!summary::write_options_file(saved, writer_sink) || writer_sink.count > 0) {
    fail("the options file of a description is not written", writer_sink.count, 0);
  }
  shell::SharedState read;
  read.names_hold_path = 1;
  read.options_load_name = options_file.path();
  CountingSink reader_sink;
  summary::StateOptionsView view(read, reader_sink);
  if (!summary::read_options_file(read, view) || reader_sink.count > 0) {
    fail("the options file of a description is not read back", reader_sink.count, 0);
  }
  check_same(saved, read);
  return 0;
}
