#include "engine/comparison/chunked_comparison.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

#include "engine/common/allocation_faults.h"
#include "engine/common/progress.h"
#include "engine/common/workers.h"

namespace olvaren {
namespace {

// The input bytes of the chunks that a call holds at once (two windows of
// both files) stay within this, whatever the thread count.
constexpr std::size_t kMostBytesInFlight = std::size_t{16} << 20;

// The line of a chunk side from start to end (one past its line end, or the
// end of the file), as LineReader reads it: LF or CR LF taken off.
RecordLine line_between(char* block, std::size_t start, std::size_t end, bool present) {
  RecordLine record;
  if (!present) return record;
  record.present = true;
  std::size_t length = end - start;
  if (length > 0 && block[end - 1] == '\n') --length;
  if (length > 0 && block[start + length - 1] == '\r') --length;
  record.line.text = block + start;
  record.line.length = length;
  return record;
}

ErrorPair compare_chunk(const ChunkInputs& inputs, Chunk& chunk) {
  char* base = chunk.base.block.data();
  char* edits = chunk.edits.block.data();
  LineEnds start{0, 0};
  for (std::int32_t i = 0; i < chunk.records; ++i) {
    const LineEnds& end = chunk.ends[static_cast<std::size_t>(i)];
    RecordLine base_line = line_between(base, start.base, end.base, i < chunk.base.lines);
    RecordLine edits_line = line_between(edits, start.edits, end.edits, i < chunk.edits.lines);
    const ErrorPair failure =
        compare_record_lines(inputs.base, base_line, inputs.edits, edits_line,
                             chunk.first_record + i, inputs.shape, chunk.rows, chunk.lines);
    if (!failure.ok()) return failure;
    start = end;
  }
  return kSuccess;
}

// Where the next line of a side's block ends, from position: false when the
// block holds no whole line there and the file goes on (the chunk must end
// before it); at the end of the file, ended tells that the side has no line.
bool line_end(const TextBlock& block, const BlockFeed& feed, std::size_t position,
              std::size_t& next, bool& ended) {
  const std::size_t size = block.size();
  const void* newline = std::memchr(block.data() + position, '\n', size - position);
  ended = false;
  if (newline != nullptr) {
    next = static_cast<std::size_t>(static_cast<const char*>(newline) - block.data()) + 1;
    return true;
  }
  if (!feed.at_end()) return false;
  next = size;
  ended = position == size;
  return true;
}

// Reads the next chunk, records first_record on, as long as both blocks hold
// whole lines. A file that ends gives one record more, in which that file has
// no line (the comparison stops there), and last is then set, as it is when
// the chunk reaches num_records. With compare_now each record is compared as
// its lines are found, while they are in the cache, and a failure ends the
// chunk and the reading; else the chunk keeps where the lines end.
ReadStatus read_chunk(const ChunkInputs& inputs, Chunk& chunk, std::int32_t first_record,
                      std::size_t target, bool compare_now, bool& last) {
  ReadStatus status = inputs.base_feed.fill(chunk.base.block, target);
  if (status == ReadStatus::kOk) status = inputs.edits_feed.fill(chunk.edits.block, target);
  if (status != ReadStatus::kOk) return status;
  const std::int64_t remaining = std::int64_t{inputs.num_records} - (first_record - 1);
  std::size_t base_position = 0;
  std::size_t edits_position = 0;
  std::int32_t records = 0;
  chunk.base.lines = 0;
  chunk.edits.lines = 0;
  bool file_ended = false;
  chunk.ends.clear();
  chunk.lines.clear();
  chunk.failure = kSuccess;
  // A chunk of many short lines ends before its block does.
  const std::size_t most_records = std::max<std::size_t>(1024, target / 8);
  while (records < remaining && !file_ended && chunk.ends.size() < most_records) {
    std::size_t base_next = 0;
    std::size_t edits_next = 0;
    bool base_ended = false;
    bool edits_ended = false;
    if (!line_end(chunk.base.block, inputs.base_feed, base_position, base_next, base_ended) ||
        !line_end(chunk.edits.block, inputs.edits_feed, edits_position, edits_next, edits_ended)) {
      break;
    }
    if (compare_now) {
      RecordLine base_line =
          line_between(chunk.base.block.data(), base_position, base_next, !base_ended);
      RecordLine edits_line =
          line_between(chunk.edits.block.data(), edits_position, edits_next, !edits_ended);
      chunk.failure =
          compare_record_lines(inputs.base, base_line, inputs.edits, edits_line,
                               first_record + records, inputs.shape, chunk.rows, chunk.lines);
    } else if (!chunk.ends.push_back(LineEnds{base_next, edits_next})) {
      return ReadStatus::kNoMemory;
    }
    ++records;
    if (!base_ended) {
      base_position = base_next;
      ++chunk.base.lines;
    }
    if (!edits_ended) {
      edits_position = edits_next;
      ++chunk.edits.lines;
    }
    file_ended = base_ended || edits_ended || !chunk.failure.ok();
  }
  chunk.base.used = base_position;
  chunk.edits.used = edits_position;
  inputs.base_feed.keep_rest(chunk.base.block, base_position);
  inputs.edits_feed.keep_rest(chunk.edits.block, edits_position);
  chunk.first_record = first_record;
  chunk.records = records;
  last = file_ended || records == remaining;
  return ReadStatus::kOk;
}

struct Window {
  Chunk* chunks = nullptr;
  std::size_t count = 0;
};

// One step of the comparison: job 0 reads the next window while the other
// jobs compare the chunks of the current one.
struct Step {
  const ChunkInputs& inputs;
  std::size_t target;
  std::size_t slots;
  Window current;
  Window next;
  std::int64_t next_record = 1;
  bool reading_done = false;
  ReadStatus read_status = ReadStatus::kOk;

  void run(std::size_t job) {
    if (job == 0) {
      read_window();
      return;
    }
    Chunk& chunk = current.chunks[job - 1];
    chunk.failure = compare_chunk(inputs, chunk);
    report_progress(chunk.base.used + chunk.edits.used);
  }

  void read_window() {
    while (!reading_done && next.count < slots) {
      Chunk& chunk = next.chunks[next.count];
      bool last = false;
      read_status =
          read_chunk(inputs, chunk, static_cast<std::int32_t>(next_record), target, false, last);
      if (read_status != ReadStatus::kOk) {
        reading_done = true;
        return;
      }
      ++next.count;
      next_record += chunk.records;
      reading_done = last;
    }
  }
};

}  // namespace

ErrorPair compare_in_chunks(const ChunkInputs& inputs, Chunk& first, DiffFile& diff) {
  const unsigned threads = engine_threads();
  const std::size_t slots = threads > 1 ? threads - 1 : 1;
  const std::size_t target =
      std::max<std::size_t>(1, std::min(engine_chunk_bytes(), kMostBytesInFlight / (4 * slots)));
  first.rows = ValueRows(inputs.shape.num_vars);
  bool last = false;
  if (threads == 1) {
    // One thread reads and compares each chunk in one pass over its lines.
    for (std::int64_t next_record = 1;; next_record += first.records) {
      if (read_chunk(inputs, first, static_cast<std::int32_t>(next_record), target, true, last) !=
          ReadStatus::kOk) {
        return kNoMemory;
      }
      report_progress(first.base.used + first.edits.used);
      diff.write_lines(first.lines);
      if (diff.failed()) return ErrorPair{code(ComparisonCode::kDiffFile), 0};
      if (!first.failure.ok() || last) return first.failure;
    }
  }
  if (read_chunk(inputs, first, 1, target, false, last) != ReadStatus::kOk) return kNoMemory;
  if (last) {
    // All the records in one chunk: compared on the calling thread.
    first.failure = compare_chunk(inputs, first);
    report_progress(first.base.used + first.edits.used);
    diff.write_lines(first.lines);
    if (diff.failed()) return ErrorPair{code(ComparisonCode::kDiffFile), 0};
    return first.failure;
  }

  if (!allocation_permitted()) return kNoMemory;
  const std::unique_ptr<Chunk[]> pool(new (std::nothrow) Chunk[2 * slots]);
  if (!pool) return kNoMemory;
  for (std::size_t i = 0; i < 2 * slots; ++i) pool[i].rows = ValueRows(inputs.shape.num_vars);
  Chunk* const windows[2] = {pool.get(), pool.get() + slots};
  Step step{inputs, target, slots, Window{&first, 1}, Window{}, first.records + 1};
  for (std::size_t round = 0;; ++round) {
    step.next = Window{windows[round % 2], 0};
    run_jobs(step.current.count + 1, threads, [&step](std::size_t job) { step.run(job); });
    for (std::size_t i = 0; i < step.current.count; ++i) {
      const Chunk& chunk = step.current.chunks[i];
      diff.write_lines(chunk.lines);
      if (diff.failed()) return ErrorPair{code(ComparisonCode::kDiffFile), 0};
      if (!chunk.failure.ok()) return chunk.failure;
    }
    if (step.read_status != ReadStatus::kOk) return kNoMemory;
    if (step.next.count == 0) return kSuccess;
    step.current = step.next;
  }
}

}  // namespace olvaren
