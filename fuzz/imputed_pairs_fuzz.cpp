// The imputed-pairs reader of the report on two fuzzed differences files. The
// first byte chooses the valid value lower bound; the rest is the
// true-perturbed and the perturbed-final differences files, separated by byte
// 0x1e. Files that the evaluation's reader takes must be read, and every pair
// must hold two finite values at or above the bound.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/common/values.h"
#include "fuzz/support/memory_file.h"
#include "workflow/report/differences_check.h"
#include "workflow/report/imputed_pairs.h"

namespace {

using olvaren::fuzzing::fail;

const double kBounds[] = {0.0, -1e300, 1.0, -40000000.0, 2.5, -1e308};

bool valid(double value, double na_bound) {
  return value != olvaren::kMissing && value >= na_bound && std::isfinite(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace olvaren;
  if (size < 1) return 0;
  static fuzzing::MemoryFile pert_file;
  static fuzzing::MemoryFile imp_file;
  const double na_bound = kBounds[data[0] % 6];
  const auto files =
      fuzzing::split_files(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), 2);
  pert_file.write(files[0]);
  imp_file.write(files[1]);

  report::ImputedPairs pairs;
  const bool read = !report::read_imputed_pairs(pert_file.path(), imp_file.path(), na_bound, pairs);
  const bool checked =
      !report::check_differences_file(pert_file.path(), report::DifferencesKind::kPerturbed) &&
      !report::check_differences_file(imp_file.path(), report::DifferencesKind::kImputed);
  if (checked && !read) fail("checked differences files whose imputed cells are not read", 0, 0);
  if (!read) return 0;
  if (pairs.by_column.size() > 1000001 || pairs.non_finite_by_column.size() > 1000001) {
    fail("a column beyond the most variables", 0, 0);
  }
  for (std::size_t column = 0; column < pairs.by_column.size(); ++column) {
    if (column == 0 && !pairs.by_column[column].empty()) fail("a pair of no variable", 0, 0);
    for (const report::ValuePair& pair : pairs.by_column[column]) {
      if (!valid(pair.true_value, na_bound) || !valid(pair.final_value, na_bound)) {
        fail("a pair with a value that is not valid", 0, 0);
      }
    }
  }
  for (const std::int64_t count : pairs.non_finite_by_column) {
    if (count < 0) fail("a negative count of cells left out", 0, 0);
  }
  return 0;
}
