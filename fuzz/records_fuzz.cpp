// One data line through mask_quoted and parse_record. The first byte chooses
// the delineator and the digit set, the second the number of variables; the
// rest is the line, without its line end, as the record loop hands it over.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/common/records.h"
#include "engine/common/values.h"
#include "fuzz/support/memory_file.h"

namespace {

constexpr std::int32_t kVariableCounts[] = {1, 2, 3, 4, 6, 10, 100, 5000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace olvaren;
  if (size < 2) return 0;
  const std::int32_t delin = data[0] % 3;
  const DigitSet digits = (data[0] / 3) % 2 == 0 ? DigitSet::kDigits : DigitSet::kDigitsOrPoint;
  const std::int32_t num_vars = kVariableCounts[data[1] % std::size(kVariableCounts)];
  const std::size_t length = size - 2;

  // Blocks of exactly the line's and the record's size, so that the sanitizer
  // sees any access beyond them.
  std::unique_ptr<char[]> line(new char[length == 0 ? 1 : length]);
  std::memcpy(line.get(), data + 2, length);
  const int unbalanced = mask_quoted(line.get(), length, delin);

  const char delimiter = delineator_char(delin);
  std::size_t quotes = 0;
  bool inside = false;
  for (std::size_t i = 0; i < length; ++i) {
    const char before = static_cast<char>(data[2 + i]);
    const char after = line[i];
    if (before == '"') {
      ++quotes;
      inside = !inside;
    }
    if (after != before && !(before == delimiter && after == '_')) {
      fuzzing::fail("mask_quoted changed a byte that is no delineator", unbalanced, 0);
    }
    if (unbalanced == 0 && inside && before != '"' && after == delimiter) {
      fuzzing::fail("a delineator inside quotes was left", unbalanced, 0);
    }
  }
  if (unbalanced != (quotes % 2 == 1 ? 1 : 0)) {
    fuzzing::fail("mask_quoted misjudged the balance of quotes", unbalanced,
                  static_cast<int>(quotes));
  }
  if (unbalanced == 1) return 0;

  std::unique_ptr<double[]> values(new double[static_cast<std::size_t>(num_vars)]);
  for (std::int32_t v = 0; v < num_vars; ++v) values[v] = std::nan("");
  const RecordStatus status =
      parse_record(line.get(), length, delin, num_vars, digits, values.get());
  if (status == RecordStatus::kOk) {
    for (std::int32_t v = 0; v < num_vars; ++v) {
      if (std::isnan(values[v])) fuzzing::fail("a value was left unset or is not a number", 0, v);
    }
  }
  return 0;
}
