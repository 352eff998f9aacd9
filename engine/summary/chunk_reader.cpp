#include "engine/summary/chunk_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/common/codes.h"
#include "engine/common/padded_record.h"

namespace olvaren {
namespace {

// The first step of the reading past a range's end to the end of the line
// that runs over it: most lines end within it, and a longer line takes steps
// twice as long each time.
constexpr std::size_t kFirstLineStep = 512;

// A file whose length has changed since its reading started.
constexpr ErrorPair kFileChanged{code(SummaryCode::kDataFile), 1};

// Text room for size bytes, keeping the first kept of those held.
[[nodiscard]] bool grow_text(WorkArray<char>& text, std::size_t kept, std::size_t size) {
  WorkArray<char> grown;
  if (!grown.allocate_for_overwrite(size)) return false;
  if (kept > 0) std::memcpy(grown.data(), text.data(), kept);
  text = std::move(grown);
  return true;
}

// Room in chunk's text for size bytes and the padding after them, keeping the
// bytes held.
[[nodiscard]] bool hold_text(ChunkText& chunk, std::size_t size) {
  if (chunk.text.size() >= size + kRecordPadding) return true;
  return grow_text(chunk.text, chunk.size, std::max(2 * chunk.text.size(), size + kRecordPadding));
}

}  // namespace

ErrorPair ChunkReader::start(std::FILE* file, bool header, ChunkText& first) {
  file_ = file;
  at_end_ = false;
  carry_ = &first;
  carry_begin_ = 0;
  carry_length_ = 0;
  at_offsets_ = offsets_.open(file) && offsets_.length() / chunk_bytes_ < SIZE_MAX / 2;
  if (at_offsets_) return start_at_offsets(header, first);
  if (!header) return kSuccess;
  first.size = 0;
  for (;;) {
    const std::size_t searched = first.size;
    if (!at_end_) {
      if (first.text.size() - first.size < chunk_bytes_ &&
          !grow_text(first.text, first.size, 2 * first.text.size() + chunk_bytes_)) {
        return ErrorPair{code(SummaryCode::kNoMemory), 2};
      }
      const std::size_t got = std::fread(first.text.data() + first.size, 1, chunk_bytes_, file_);
      if (got < chunk_bytes_) at_end_ = true;
      first.size += got;
    }
    const void* found = std::memchr(first.text.data() + searched, '\n', first.size - searched);
    if (found != nullptr) {
      carry_begin_ =
          static_cast<std::size_t>(static_cast<const char*>(found) - first.text.data()) + 1;
      carry_length_ = first.size - carry_begin_;
      return kSuccess;
    }
    if (at_end_) {
      if (first.size == 0) return ErrorPair{code(SummaryCode::kDataFile), 2};
      return kSuccess;
    }
  }
}

// Skips the header line of a regular file, read at its offsets into first's
// text, and cuts the bytes after it into ranges of a chunk's bytes.
ErrorPair ChunkReader::start_at_offsets(bool header, ChunkText& first) {
  const std::uint64_t length = offsets_.length();
  lines_begin_ = 0;
  if (header) {
    if (length == 0) return ErrorPair{code(SummaryCode::kDataFile), 2};
    lines_begin_ = length;
    first.size = 0;
    if (!hold_text(first, chunk_bytes_)) return ErrorPair{code(SummaryCode::kNoMemory), 2};
    char* const text = first.text.data();
    for (std::uint64_t at = 0; at < length;) {
      const auto step =
          static_cast<std::size_t>(std::min<std::uint64_t>(chunk_bytes_, length - at));
      const std::size_t got = offsets_.read(at, text, step);
      if (got < step) return kFileChanged;
      const void* found = std::memchr(text, '\n', got);
      if (found != nullptr) {
        lines_begin_ = at + static_cast<std::size_t>(static_cast<const char*>(found) - text) + 1;
        break;
      }
      at += got;
    }
  }
  ranges_ = static_cast<std::size_t>((length - lines_begin_ + chunk_bytes_ - 1) / chunk_bytes_);
  return kSuccess;
}

ErrorPair ChunkReader::read_range(ChunkText& chunk, std::size_t range) const {
  const std::uint64_t length = offsets_.length();
  const std::uint64_t begin = lines_begin_ + static_cast<std::uint64_t>(range) * chunk_bytes_;
  const std::uint64_t end = std::min<std::uint64_t>(begin + chunk_bytes_, length);
  const std::uint64_t origin = begin == lines_begin_ ? begin : begin - 1;
  const auto held = static_cast<std::size_t>(end - origin);
  chunk.size = 0;
  chunk.begin = 0;
  chunk.chunk = 0;
  if (!hold_text(chunk, held)) return ErrorPair{code(SummaryCode::kNoMemory), 2};
  char* text = chunk.text.data();
  if (offsets_.read(origin, text, held) < held) return kFileChanged;
  chunk.size = held;
  if (origin < begin) {
    // A line starts after each line end, from the byte before the range on.
    const void* found = std::memchr(text, '\n', held - 1);
    chunk.begin = found == nullptr
                      ? held
                      : static_cast<std::size_t>(static_cast<const char*>(found) - text) + 1;
  }
  chunk.chunk = held;
  ErrorPair fault = kSuccess;
  if (chunk.begin < held && text[held - 1] != '\n' && end < length)
    fault = read_to_line_end(chunk, origin);
  // Bytes after the length the file had at the start would be read by no range.
  char after = 0;
  if (fault.ok() && origin + chunk.size == length && offsets_.read(length, &after, 1) > 0) {
    chunk.chunk = chunk.begin;
    fault = kFileChanged;
  }
  text = chunk.text.data();
  std::memset(text + chunk.size, 0, kRecordPadding);
  return fault;
}

// The bytes after chunk's range, at offset origin + chunk.size of the file, up
// to the first line end or the file's end; for no memory, the chunk ends
// before the line.
ErrorPair ChunkReader::read_to_line_end(ChunkText& chunk, std::uint64_t origin) const {
  const std::uint64_t length = offsets_.length();
  std::size_t step = std::min(chunk_bytes_, kFirstLineStep);
  for (std::uint64_t at = origin + chunk.size; at < length; at = origin + chunk.size) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(step, length - at));
    if (!hold_text(chunk, chunk.size + wanted)) {
      std::size_t line = chunk.size;
      while (line > chunk.begin && chunk.text[line - 1] != '\n') --line;
      chunk.chunk = line;
      return ErrorPair{code(SummaryCode::kNoMemory), 2};
    }
    char* const bytes = chunk.text.data() + chunk.size;
    if (offsets_.read(at, bytes, wanted) < wanted) {
      chunk.chunk = chunk.begin;
      return kFileChanged;
    }
    chunk.size += wanted;
    const void* found = std::memchr(bytes, '\n', wanted);
    if (found != nullptr) {
      chunk.chunk =
          static_cast<std::size_t>(static_cast<const char*>(found) - chunk.text.data()) + 1;
      return kSuccess;
    }
    step = std::min(2 * step, SIZE_MAX / 4);
  }
  chunk.chunk = chunk.size;
  return kSuccess;
}

// Moves the bytes after the last chunk's line end to the front of chunk, with
// room behind them for a chunk's bytes.
bool ChunkReader::take_carry(ChunkText& chunk) {
  ChunkText& from = *carry_;
  const std::size_t length = carry_length_;
  const std::size_t needed = length + chunk_bytes_ + kRecordPadding;
  if (&from == &chunk) {
    std::memmove(chunk.text.data(), chunk.text.data() + carry_begin_, length);
    if (chunk.text.size() < needed && !grow_text(chunk.text, length, needed)) return false;
  } else {
    if (chunk.text.size() < needed && !chunk.text.allocate_for_overwrite(needed)) return false;
    if (length > 0) std::memcpy(chunk.text.data(), from.text.data() + carry_begin_, length);
  }
  chunk.size = length;
  carry_length_ = 0;
  return true;
}

ErrorPair ChunkReader::read_next(ChunkText& chunk, bool& filled) {
  chunk.begin = 0;
  filled = false;
  if (!take_carry(chunk)) return ErrorPair{code(SummaryCode::kNoMemory), 2};
  std::size_t searched = chunk.size;  // the carried bytes hold no line end
  for (;;) {
    if (!at_end_) {
      if (chunk.text.size() - chunk.size < chunk_bytes_ + kRecordPadding &&
          !grow_text(chunk.text, chunk.size,
                     std::max(2 * chunk.text.size(), chunk.size + kRecordPadding) + chunk_bytes_)) {
        return ErrorPair{code(SummaryCode::kNoMemory), 2};
      }
      const std::size_t got = std::fread(chunk.text.data() + chunk.size, 1, chunk_bytes_, file_);
      if (got < chunk_bytes_) at_end_ = true;
      chunk.size += got;
    }
    // The room after the bytes held, which the parse of a line may look into.
    std::memset(chunk.text.data() + chunk.size, 0, kRecordPadding);
    std::size_t end = chunk.size;
    while (end > searched && chunk.text[end - 1] != '\n') --end;
    if (end > searched) {
      chunk.chunk = end;
      carry_ = &chunk;
      carry_begin_ = end;
      carry_length_ = chunk.size - end;
      filled = true;
      return kSuccess;
    }
    if (at_end_) {
      // The last line of a file that does not end with a line end.
      chunk.chunk = chunk.size;
      filled = chunk.size > 0;
      return kSuccess;
    }
    searched = chunk.size;
  }
}

}  // namespace olvaren
