// es_stats on a fuzzed data file and weights file. The first 6 bytes choose
// the arguments (numbers of observations and variables, delineator, header
// flag, weights, valid value lower bound), the next 2 bytes per variable its
// type and categories; the rest is the data file and the weights file,
// separated by byte 0x1e. Each input runs twice, its later readings over the
// held records and over the file, which must give the same outcome and bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/common/codes.h"
#include "engine/summary/held_records.h"
#include "engine/summary/summary_stats.h"
#include "fuzz/support/memory_file.h"

namespace {

using olvaren::fuzzing::fail;

constexpr std::size_t kParameterBytes = 6;
constexpr std::int32_t kMaxCats = 100;
constexpr std::int32_t kDelineators[] = {0, 1, 2, 3, -1, 0, 1, 2};
constexpr std::int32_t kTypes[] = {1, 2, 3, 1, 0, 7};
const double kBounds[] = {0.0, -1e300, 1.0, -30990407.0, 5.5, -HUGE_VAL};

std::int32_t observation_count(std::uint8_t byte) {
  if (byte == 255) return 0;
  if (byte == 254) return -3;
  return 1 + byte % 24;
}

std::int32_t variable_count(std::uint8_t byte) {
  if (byte == 255) return 0;
  return 1 + byte % 8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace olvaren;
  if (size < kParameterBytes) return 0;
  const std::int32_t num_vars = variable_count(data[1]);
  const std::size_t variable_bytes = 2 * static_cast<std::size_t>(num_vars);
  if (size < kParameterBytes + variable_bytes) return 0;
  const std::uint8_t* variable_data = data + kParameterBytes;

  static fuzzing::MemoryFile data_file;
  static fuzzing::MemoryFile weights_file;
  static fuzzing::MemoryFile sum_file;
  const std::size_t used = kParameterBytes + variable_bytes;
  const std::string_view text(reinterpret_cast<const char*>(data + used), size - used);
  const auto files = fuzzing::split_files(text, 2);
  data_file.write(files[0]);
  weights_file.write(files[1]);
  sum_file.write("");

  // The caller's tables: names, types, category counts and codes.
  const std::size_t slots = num_vars < 1 ? 1 : static_cast<std::size_t>(num_vars);
  std::vector<std::string> names(slots);
  std::vector<char*> name_list(slots);
  std::vector<std::int32_t> types(slots, 1);
  std::vector<std::int32_t> counts(slots, 0);
  std::vector<std::int32_t> codes(slots * kMaxCats, 0);
  for (std::int32_t v = 0; v < num_vars; ++v) {
    names[v] = "v" + std::to_string(v + 1);
    name_list[v] = names[v].data();
    const std::size_t slot = 2 * static_cast<std::size_t>(v);
    types[v] = kTypes[variable_data[slot] % 6];
    counts[v] = variable_data[slot + 1] % 6;
    for (std::int32_t k = 0; k < kMaxCats; ++k) {
      codes[static_cast<std::size_t>(v) * kMaxCats + k] = k + (variable_data[slot] >> 4) - 1;
    }
  }

  SummaryRequest request;
  request.data_file = data_file.path();
  request.sum_file = sum_file.path();
  request.num_obs = observation_count(data[0]);
  request.num_vars = num_vars;
  request.delin = kDelineators[data[2] % 8];
  request.header = data[3] % 3;
  request.var_names = name_list.data();
  request.var_types = types.data();
  request.cat_counts = counts.data();
  request.cat_values = codes.data();
  request.max_cats = kMaxCats;
  request.use_weights = static_cast<std::int32_t>(data[4] % (num_vars + 3)) - 1;
  request.weights_file = weights_file.path();
  request.na_bound = kBounds[data[5] % 6];

  const ErrorPair outcome = compute_summary_stats(request);
  const std::string written = sum_file.read();
  sum_file.write("");
  set_summary_held_bytes(1);
  const ErrorPair read_again = compute_summary_stats(request);
  set_summary_held_bytes(0);
  if (!(read_again == outcome) || sum_file.read() != written)
    fail("the held records and the file read again differ", outcome.code, outcome.item);
  if (!is_one_of(outcome.code, kSummaryCodes))
    fail("unknown error code", outcome.code, outcome.item);
  if (outcome.code == code(SummaryCode::kOk)) {
    if (written.compare(0, 23, "//Summary Statistics \r\n") != 0) {
      fail("summary file without its title", outcome.code, outcome.item);
    }
    if (written.find("//End of Summary Statistics \r\n") == std::string::npos) {
      fail("summary file without its end label", outcome.code, outcome.item);
    }
  }
  return 0;
}
