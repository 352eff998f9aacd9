// df_comp on two fuzzed data files. The first 8 bytes choose the arguments
// (numbers of records and variables, header flags, delineators including free
// format and codes above 2, missing-value codes, key matching); the rest is the
// Base file and the Edits file, separated by byte 0x1e. A complete differences
// file must hold exactly the counted lines in record and variable order; the
// Base file compared with itself must give no differences.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/common/codes.h"
#include "engine/comparison/comparison.h"
#include "fuzz/support/memory_file.h"

namespace {

using olvaren::fuzzing::fail;

constexpr std::int32_t kDelineators[] = {0, 1, 2, -1, 3, 0, 1, 2};
constexpr double kMissingCodes[] = {0.0, -1.0, 99.0, -30990407.0};
constexpr std::size_t kParameterBytes = 8;

std::int32_t record_count(std::uint8_t byte) {
  if (byte == 255) return 2147483647;
  if (byte == 254) return 0;
  return 1 + byte % 20;
}

std::int32_t variable_count(std::uint8_t byte) {
  if (byte == 255) return 100000;
  if (byte == 254) return 0;
  return 1 + byte % 12;
}

bool is_value_token(std::string_view token) {
  if (token == ".") return true;
  if (token.empty()) return false;
  char* end = nullptr;
  const std::string copy(token);
  std::strtod(copy.c_str(), &end);
  return end == copy.c_str() + copy.size();
}

// Checks a complete differences file against the count df_comp returned.
void check_complete_file(const std::string& text, std::int32_t num_edits,
                         const olvaren::ComparisonRequest& request) {
  constexpr std::string_view kHead = "<Number of Edits>\r\n";
  constexpr std::string_view kStart = "<Start of Edits>\r\n";
  constexpr std::string_view kEnd = "<End of Edits>";
  std::string_view rest = text;
  if (rest.substr(0, kHead.size()) != kHead) fail("complete file without its head", 0, 0);
  rest.remove_prefix(kHead.size());
  const std::size_t count_end = rest.find("\r\n");
  if (count_end == std::string_view::npos) fail("no count line", 0, 0);
  std::string count_line = " " + std::to_string(num_edits) + " ";
  count_line.resize(16, ' ');
  if (rest.substr(0, count_end) != count_line)
    fail("count line does not hold the count", 0, num_edits);
  rest.remove_prefix(count_end + 2);
  if (rest.substr(0, kStart.size()) != kStart) fail("no <Start of Edits>", 0, 0);
  rest.remove_prefix(kStart.size());

  const std::int32_t first_column = request.match_first > 0 ? 2 : 1;
  long previous_record = 0;
  long previous_variable = 0;
  std::int32_t lines = 0;
  for (;;) {
    const std::size_t stop = rest.find("\r\n");
    if (stop == std::string_view::npos) break;
    const std::string line(rest.substr(0, stop));
    rest.remove_prefix(stop + 2);
    ++lines;
    if (line.size() < 2 || line.front() != ' ' || line.back() != ' ') {
      fail("difference line without its blanks", 0, lines);
    }
    char* end = nullptr;
    const long record = std::strtol(line.c_str(), &end, 10);
    const long variable = std::strtol(end, &end, 10);
    std::string_view values(end);
    while (!values.empty() && values.front() == ' ') values.remove_prefix(1);
    const std::size_t gap = values.find(' ');
    const std::string_view first = values.substr(0, gap);
    std::string_view second = gap == std::string_view::npos ? "" : values.substr(gap);
    while (!second.empty() && second.front() == ' ') second.remove_prefix(1);
    while (!second.empty() && second.back() == ' ') second.remove_suffix(1);
    if (!is_value_token(first) || !is_value_token(second) || (first == "." && second == ".")) {
      fail("difference line with bad values", 0, lines);
    }
    if (record < 1 || record > request.num_records || variable < first_column ||
        variable > request.num_vars) {
      fail("difference line outside the records and variables", 0, lines);
    }
    if (record < previous_record || (record == previous_record && variable <= previous_variable)) {
      fail("difference lines out of order", 0, lines);
    }
    previous_record = record;
    previous_variable = variable;
  }
  if (rest != kEnd) fail("file does not end with <End of Edits>", 0, 0);
  if (lines != num_edits) fail("count differs from the difference lines", lines, num_edits);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace olvaren;
  if (size < kParameterBytes) return 0;
  static fuzzing::MemoryFile base_file;
  static fuzzing::MemoryFile edits_file;
  static fuzzing::MemoryFile diff_file;
  const std::string_view text(reinterpret_cast<const char*>(data + kParameterBytes),
                              size - kParameterBytes);
  const auto files = fuzzing::split_files(text, 2);
  base_file.write(files[0]);
  edits_file.write(files[1]);
  diff_file.write("");

  ComparisonRequest request;
  request.base_file = base_file.path();
  request.edits_file = edits_file.path();
  request.diff_file = diff_file.path();
  request.num_records = record_count(data[0]);
  request.num_vars = variable_count(data[1]);
  request.base_header = data[2] % 3;
  request.base_delin = kDelineators[data[3] % 8];
  request.base_na_value = kMissingCodes[data[4] % 4];
  request.edits_header = data[5] % 3;
  request.edits_delin = kDelineators[data[6] % 8];
  request.edits_na_value = kMissingCodes[(data[4] / 4) % 4];
  request.match_first = static_cast<std::int32_t>(data[7] % 3) - 1;

  std::int32_t num_edits = -1;
  const ErrorPair outcome = compare_files(request, num_edits);
  if (!is_one_of(outcome.code, kComparisonCodes))
    fail("unknown error code", outcome.code, outcome.item);
  const std::string written = diff_file.read();
  if (outcome.code == code(ComparisonCode::kOk)) {
    check_complete_file(written, num_edits, request);
  } else if (outcome.code >= code(ComparisonCode::kBaseEnds) &&
             outcome.code <= code(ComparisonCode::kUnbalancedQuote) &&
             written.compare(0, 19, "<Not complete   >\r\n") != 0) {
    fail("an unfinished differences file does not say so", outcome.code, outcome.item);
  }

  // The Base file against itself, read the same way on both sides.
  ComparisonRequest same = request;
  same.edits_file = base_file.path();
  same.edits_header = request.base_header;
  same.edits_delin = request.base_delin;
  same.edits_na_value = request.base_na_value;
  std::int32_t same_edits = -1;
  const ErrorPair same_outcome = compare_files(same, same_edits);
  if (same_outcome.code == 0 && same_edits != 0) {
    fail("a file differs from itself", same_outcome.code, same_edits);
  }
  return 0;
}
