// LineReader over a file of fuzzed bytes. The first byte chooses lines or free
// format numbers, and whether the rest is repeated until the file is larger
// than the reader's first buffer (64 KiB), so that lines straddle its
// boundaries.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/common/line_reader.h"
#include "fuzz/support/memory_file.h"

namespace {

constexpr std::size_t kLargerThanFirstBuffer = (std::size_t{1} << 16) + 17;

// Every line must be the bytes of the file up to the next LF (without a CR
// before it), or to the end of the file (without a final CR); nothing else may
// be dropped or added.
void check_lines(olvaren::LineReader& reader, const std::string& contents) {
  using namespace olvaren;
  std::size_t position = 0;
  Line line;
  for (;;) {
    const ReadStatus status = reader.next_line(line);
    if (status == ReadStatus::kEnd) break;
    if (status != ReadStatus::kOk) fuzzing::fail("next_line failed", 0, 0);
    if (position >= contents.size()) fuzzing::fail("a line after the end of the file", 0, 0);
    if (line.length > contents.size() - position ||
        std::memcmp(line.text, contents.data() + position, line.length) != 0) {
      fuzzing::fail("a line differs from the bytes of the file", 0, static_cast<int>(position));
    }
    if (std::memchr(line.text, '\n', line.length) != nullptr) {
      fuzzing::fail("a line holds a line end", 0, static_cast<int>(position));
    }
    position += line.length;
    const std::size_t left = contents.size() - position;
    if (left == 0) break;
    // A line ends in LF, in CR LF, or in a lone CR at the end of the file.
    const bool lone_end = contents[position] == '\n' || (left == 1 && contents[position] == '\r');
    if (lone_end) {
      position += 1;
    } else if (left >= 2 && contents[position] == '\r' && contents[position + 1] == '\n') {
      position += 2;
    } else {
      fuzzing::fail("a line stopped before its line end", 0, static_cast<int>(position));
    }
  }
  if (position != contents.size())
    fuzzing::fail("bytes left unread", 0, static_cast<int>(position));
  if (reader.next_line(line) != ReadStatus::kEnd) fuzzing::fail("a line after the end", 0, 0);
}

void check_numbers(olvaren::LineReader& reader, const std::string& contents) {
  using namespace olvaren;
  std::size_t count = 0;
  double value = 0.0;
  for (;;) {
    const ReadStatus status = reader.next_number(value);
    if (status == ReadStatus::kEnd) break;
    if (status != ReadStatus::kOk) fuzzing::fail("next_number failed", 0, 0);
    if (std::isnan(value)) fuzzing::fail("a number that is not a number", 0, 0);
    // Each number takes at least one byte of the file.
    if (++count > contents.size()) fuzzing::fail("more numbers than bytes", 0, 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace olvaren;
  if (size < 1) return 0;
  const bool numbers = (data[0] & 1) != 0;
  const bool repeat = (data[0] & 6) == 6;
  std::string contents(reinterpret_cast<const char*>(data + 1), size - 1);
  if (repeat && !contents.empty()) {
    const std::string once = contents;
    while (contents.size() < kLargerThanFirstBuffer) contents += once;
  }

  static fuzzing::MemoryFile file;
  file.write(contents);
  std::FILE* stream = std::fopen(file.path(), "rb");
  if (stream == nullptr) fuzzing::fail("the file cannot be opened", 0, 0);
  {
    LineReader reader(stream);
    if (numbers) {
      check_numbers(reader, contents);
    } else {
      check_lines(reader, contents);
    }
  }
  std::fclose(stream);
  return 0;
}
