// The data file's text cut into chunks at line boundaries: read in turn from a
// pipe, each chunk the whole lines of about a chunk's bytes with the bytes
// after its last line end carried to the next, or in ranges of a chunk's bytes
// at their offsets from a regular file, each chunk the lines that start in its
// range, so that several threads can read ranges of their own at once.
#ifndef OLVAREN_ENGINE_SUMMARY_CHUNK_READER_H
#define OLVAREN_ENGINE_SUMMARY_CHUNK_READER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/common/error_pair.h"
#include "engine/common/file_at_offsets.h"
#include "engine/common/work_array.h"

namespace olvaren {

// The text a chunk is read into: its lines are text[begin, chunk), followed
// by room the parse of a line may look into.
struct ChunkText {
  WorkArray<char> text;
  std::size_t size = 0;   // bytes of text held
  std::size_t begin = 0;  // where the chunk's lines begin in the text
  std::size_t chunk = 0;  // where they end; the rest starts the next
};

class ChunkReader {
 public:
  explicit ChunkReader(std::size_t chunk_bytes) : chunk_bytes_(chunk_bytes) {}
  ChunkReader(const ChunkReader&) = delete;
  ChunkReader& operator=(const ChunkReader&) = delete;

  // Starts a reading of file, opened at its first byte, skipping one header
  // line when header, read into first (whose text a pipe's first chunk then
  // carries on from): (1, 2) the file is empty, (99, 2) no memory for a longer
  // line, (1, 1) a regular file that is no longer as long as it was.
  [[nodiscard]] ErrorPair start(std::FILE* file, bool header, ChunkText& first);

  // Whether the file is read in ranges at their offsets, and how many.
  [[nodiscard]] bool at_offsets() const { return at_offsets_; }
  [[nodiscard]] std::size_t ranges() const { return ranges_; }

  // The next chunk of a file read in turn into chunk: the carried bytes and as
  // many more as make whole lines of about a chunk's bytes (more for a longer
  // line); at the end of the file, all that is left. filled is false when
  // nothing is left; (99, 2) no memory for a longer line.
  [[nodiscard]] ErrorPair read_next(ChunkText& chunk, bool& filled);

  // Range range of a regular file into chunk, with the byte before it, which
  // tells whether its first byte starts a line, and the bytes after it up to
  // the end of the line that runs over its end: the chunk is the lines that
  // start in the range. A fault leaves the chunk the lines before it: (99, 2)
  // no memory for a longer line, (1, 1) a file whose length has changed.
  [[nodiscard]] ErrorPair read_range(ChunkText& chunk, std::size_t range) const;

 private:
  [[nodiscard]] ErrorPair start_at_offsets(bool header, ChunkText& first);
  [[nodiscard]] bool take_carry(ChunkText& chunk);
  [[nodiscard]] ErrorPair read_to_line_end(ChunkText& chunk, std::uint64_t origin) const;

  std::size_t chunk_bytes_;
  std::FILE* file_ = nullptr;
  bool at_end_ = false;
  // A regular file: read in ranges of chunk_bytes_ from lines_begin_ on.
  FileAtOffsets offsets_;
  bool at_offsets_ = false;
  std::uint64_t lines_begin_ = 0;  // the first byte after the header line
  std::size_t ranges_ = 0;
  // The bytes read after the last chunk's line end: in carry_ from carry_begin_.
  ChunkText* carry_ = nullptr;
  std::size_t carry_begin_ = 0;
  std::size_t carry_length_ = 0;
};

}  // namespace olvaren

#endif
