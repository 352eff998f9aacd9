// The comparison of two delimited files in runs of records (chunks) cut at
// the same record in both files: worker threads compare the chunks of a
// window while one of them reads the next window, and the difference lines
// go to the differences file in record order. The first failure in record
// order ends the comparison, with the lines of the records before it written,
// as one pass over the records would leave the file.
#ifndef OLVAREN_ENGINE_COMPARISON_CHUNKED_COMPARISON_H
#define OLVAREN_ENGINE_COMPARISON_CHUNKED_COMPARISON_H

#include <cstddef>
#include <cstdint>

#include "engine/common/error_pair.h"
#include "engine/common/work_array.h"
#include "engine/comparison/block_feed.h"
#include "engine/comparison/diff_file.h"
#include "engine/comparison/record_pair.h"
#include "engine/comparison/value_rows.h"

namespace olvaren {

// The two files of a comparison and how each is read.
struct ChunkInputs {
  BlockFeed& base_feed;
  BlockFeed& edits_feed;
  const FileRules& base;
  const FileRules& edits;
  RecordShape shape;
  std::int32_t num_records;
};

// One file's part of a chunk: its block, of which the first used bytes hold
// the chunk's lines, lines of them (fewer than the chunk's records when the
// file ends within it).
struct ChunkSide {
  TextBlock block;
  std::size_t used = 0;
  std::int32_t lines = 0;
};

// Where the lines of one record end in each block (one past the line end).
struct LineEnds {
  std::size_t base;
  std::size_t edits;
};

// A run of records of both files and what comparing it gave.
struct Chunk {
  ChunkSide base;
  ChunkSide edits;
  GrowingArray<LineEnds> ends;
  std::int32_t first_record = 1;
  std::int32_t records = 0;
  DiffLines lines;
  ValueRows rows{0};
  ErrorPair failure;
};

// Compares records 1 .. num_records and writes their differences; the count
// is the differences file's. The header lines are already skipped with the
// blocks of first, which then takes the first records.
[[nodiscard]] ErrorPair compare_in_chunks(const ChunkInputs& inputs, Chunk& first, DiffFile& diff);

}  // namespace olvaren

#endif
