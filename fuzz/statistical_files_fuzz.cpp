// The readers of the files that the commands convert before the engines read
// them. The first byte chooses: even, the rest is a semicolon-delimited file
// whose lines are rewritten comma-delimited (bit 1: decimal commas), and each
// rewritten line must split at commas into as many fields as the line had at
// its semicolons; odd, the rest is an SPSS, SAS or Stata file (the byte's
// higher bits choose which), read through ReadStat from a file in memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/common/records.h"
#include "fuzz/support/memory_file.h"
#include "workflow/convert/source_file.h"
#include "workflow/shape/data_shape.h"
#include "workflow/shape/european_csv.h"

namespace {

using olvaren::fuzzing::fail;

// Counts what the reader hands over and checks that each record is whole.
class CheckingSink : public olvaren::convert::RecordSink {
 public:
  std::optional<std::string> begin(
      const olvaren::convert::SourceDescription& description) override {
    variables_ = description.variables.size();
    return std::nullopt;
  }
  std::optional<std::string> record(const olvaren::convert::SourceRecord& values) override {
    if (values.numbers.size() != variables_ || values.texts.size() != variables_) {
      fail("a record without a value for every variable", static_cast<int>(values.numbers.size()),
           static_cast<int>(variables_));
    }
    return std::nullopt;
  }

 private:
  std::size_t variables_ = 0;
};

// The semicolon fields of a line, counted as the converter splits it.
std::size_t semicolon_fields(std::string_view line) {
  std::size_t fields = 1;
  bool quoted = false;
  for (const char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ';' && !quoted) ++fields;
  }
  return fields;
}

void convert_lines(std::string_view text, bool decimal_comma) {
  const olvaren::shape::EuropeanLayout layout{decimal_comma};
  std::string out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    out.clear();
    if (olvaren::shape::european_line(line, layout, out)) continue;
    const std::size_t fields = semicolon_fields(line);
    if (olvaren::shape::count_fields(out, olvaren::kComma) != fields) {
      fail("a rewritten line with other fields", static_cast<int>(fields), 0);
    }
  }
}

constexpr olvaren::convert::SourceFormat kFormats[] = {
    olvaren::convert::SourceFormat::kSpss, olvaren::convert::SourceFormat::kStata,
    olvaren::convert::SourceFormat::kSas, olvaren::convert::SourceFormat::kSasTransport};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace olvaren;
  if (size < 1) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] % 2 == 0) {
    convert_lines(rest, (data[0] & 2) != 0);
    return 0;
  }
  const convert::SourceFormat format = kFormats[(data[0] >> 1) % std::size(kFormats)];
  static fuzzing::MemoryFile file;
  file.write(rest);
  convert::SourceDescription description;
  CheckingSink sink;
  (void)convert::read_source_file(file.path(), format, description, sink);
  return 0;
}
