// The data file of the summary statistics engine read in blocks of records,
// in a ring of slots, through a ChunkReader. A regular file is cut into ranges
// of bytes, and each thread reads a range of its own at its offset and turns
// the lines that start in it into values; any other file (a pipe) is read in
// file order by the calling thread, cut into chunks at line ends, and turned
// into values by the worker threads as soon as a chunk is read. The chunks are
// handed on in record order, and each variable's part takes them in that order
// on one thread at a time, so that sums over them add in the order of the
// file. A slot is read into again once every variable has passed its chunk:
// memory stays the ring whatever the number of records.
#ifndef OLVAREN_ENGINE_SUMMARY_RECORD_BLOCKS_H
#define OLVAREN_ENGINE_SUMMARY_RECORD_BLOCKS_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <functional>
#include <mutex>

#include "engine/common/error_pair.h"
#include "engine/common/work_array.h"
#include "engine/common/workers.h"
#include "engine/summary/chunk_reader.h"

namespace olvaren {

// Consecutive records: variable v of record first + r at values[v * stride + r].
struct RecordBlock {
  const double* values = nullptr;
  std::size_t stride = 0;
  std::int32_t first = 0;  // 0-based number of the first record
  std::int32_t records = 0;
  // The weight of each record: the weights variable's values, room for the
  // weights of a weights file (filled by the visitor), or null for none.
  double* weights = nullptr;

  [[nodiscard]] const double* column(std::int32_t v) const {
    return values + static_cast<std::size_t>(v) * stride;
  }
};

// What a reading does with the blocks.
class BlockVisitor {
 public:
  // Each block before its variables, on the calling thread, in record order.
  virtual void begin_block(RecordBlock& block) = 0;
  // Whether this reading takes variable v.
  [[nodiscard]] virtual bool wants(std::int32_t v) const = 0;
  // Variable v of blocks[0, count), in record order; called after begin_block
  // of every one of them. Calls for different variables may run at the same
  // time on different threads.
  virtual void take_variable(std::int32_t v, const RecordBlock* blocks, std::size_t count) = 0;
  // One part (0 to kParts - 1) of the taking of variable v, so that the sums
  // of a few variables spread over more threads: the parts of a variable take
  // what take_variable takes, and calls for different parts may run at the
  // same time. Unless a visitor splits a variable, its part 0 takes all of it.
  static constexpr std::int32_t kParts = 2;
  virtual void take_part(std::int32_t v, std::int32_t part, const RecordBlock* blocks,
                         std::size_t count) {
    if (part == 0) take_variable(v, blocks, count);
  }

 protected:
  BlockVisitor() = default;
  BlockVisitor(const BlockVisitor&) = default;
  BlockVisitor& operator=(const BlockVisitor&) = default;
  ~BlockVisitor() = default;
};

// How the records of a data file look and where their weights come from.
struct RecordShape {
  std::int32_t num_obs = 1;
  std::int32_t num_vars = 1;
  std::int32_t delin = 0;
  std::int32_t weights_variable = 0;  // 1-based variable of the weights; 0 for none
  bool weights_room = false;          // blocks carry room for weights read elsewhere
};

class RecordBlocks {
 public:
  // threads: how many threads a reading may use; chunk_bytes: the bytes of
  // input in one chunk; file_length: the data file's length (-1 when it cannot
  // be told), so that a short file takes few chunks.
  RecordBlocks(const RecordShape& shape, unsigned threads, std::size_t chunk_bytes,
               long file_length);
  RecordBlocks(const RecordBlocks&) = delete;
  RecordBlocks& operator=(const RecordBlocks&) = delete;

  // The work space, once: (99, 1) no memory for the values of the chunks,
  // (99, 2) none for their text, (99, 3) none for the room for weights.
  [[nodiscard]] ErrorPair allocate();

  // Starts a reading of file, opened at its first byte, skipping one header
  // line when header: (1, 2) the file is empty, (99, 2) no memory for a longer
  // line, (1, 1) a regular file that is no longer as long as it was.
  [[nodiscard]] ErrorPair start(std::FILE* file, bool header);

  // Reads num_obs records after the header (lines after the last are not
  // read), handing them to visitor. "." counts as a digit in the inner fields
  // of tab- and comma-delimited lines. (1, k) the file ends after k complete
  // records; (70, i) record i holds an unbalanced double quote; (53, i) it has
  // fewer fields than variables; (99, 2) no memory for a longer line; (1, 1)
  // a regular file whose length changed since start. A failure stops the
  // reading at once.
  [[nodiscard]] ErrorPair read(BlockVisitor& visitor);

 private:
  // Where a slot is in the pipeline.
  enum class Stage : std::uint8_t {
    kFree,     // may be read into
    kRead,     // holds a chunk to parse (from `from` on)
    kParsing,  // a thread parses it
    kParsed,   // parsed, waiting for its turn in record order
    kHanded,   // its block is with the variables
  };
  // A slot of the ring: a chunk's text and its values.
  struct Slot : ChunkText {
    std::size_t range = 0;            // the range of bytes read at its offset, or none
    bool to_read = false;             // the range is still to be read, then parsed
    ErrorPair read_fault = kSuccess;  // the reading's fault after the chunk's lines
    WorkArray<double> values;
    WorkArray<double> weights;
    std::size_t parsed_to = 0;  // where the parse of the chunk stopped
    std::int32_t records = 0;   // records parsed by it
    std::int32_t fault = 0;     // 0, or the code of the line after them
    Stage stage = Stage::kFree;
    std::size_t from = 0;     // where the next parse of the chunk starts
    bool parse_on = false;    // the chunk is parsed on once its block is passed
    std::size_t waiting = 0;  // variable parts that have not passed its block
  };
  // One thing for a thread to do: parse a slot, or hand a variable part the
  // blocks [first, first + count) (count 0: a parse).
  struct Task {
    std::size_t slot = 0;
    std::uint32_t part = 0;
    std::size_t first = 0;
    std::size_t count = 0;
  };
  static constexpr std::size_t kMostSlots = 64;

  [[nodiscard]] ErrorPair fill(Slot& slot, bool& filled);
  void parse(Slot& slot, std::size_t from);
  void read_and_parse(Slot& slot, std::size_t from);
  [[nodiscard]] RecordBlock block_of(Slot& slot, std::int32_t records) const;
  // The reading of a file of one chunk, or on one thread: each chunk is read,
  // parsed and summed in turn on the calling thread.
  [[nodiscard]] ErrorPair read_in_turn(BlockVisitor& visitor);

  // The pipeline, for a ring of more than one slot. Members from ring_ on are
  // guarded by mutex_ while the workers run.
  void begin_pipeline(BlockVisitor& visitor);
  [[nodiscard]] ErrorPair drive(BlockVisitor& visitor);
  [[nodiscard]] bool hand_on_head(std::unique_lock<std::mutex>& lock, BlockVisitor& visitor,
                                  ErrorPair& outcome);
  void fill_next(std::unique_lock<std::mutex>& lock);
  void claim_range(Slot& slot);
  void publish(Slot& slot, const RecordBlock& block);
  void pass(Slot& slot);
  [[nodiscard]] bool take_task(Task& task);
  void run_task(std::unique_lock<std::mutex>& lock, const Task& task);
  void end_task(const Task& task);
  void work();
  void stop_workers();

  RecordShape shape_;
  unsigned threads_;
  std::size_t chunk_bytes_;
  std::size_t ring_;              // slots of the ring
  std::size_t slot_records_ = 1;  // records a chunk's values hold
  Slot slot_[kMostSlots];
  ChunkReader chunks_;
  std::int32_t records_done_ = 0;

  // The variable parts, numbered v * kParts + part: the blocks each takes
  // next, and the lists of those that wait for a block or are idle.
  std::size_t parts_ = 0;
  std::size_t wanted_parts_ = 0;  // the parts the reading takes
  WorkArray<std::size_t> next_block_;
  WorkArray<std::uint32_t> part_lists_;  // the queue of waiting parts, then the idle ones
  std::size_t queue_head_ = 0;
  std::size_t queued_ = 0;
  std::size_t idle_ = 0;
  std::size_t running_parts_ = 0;
  // Block b (0-based in the reading) at blocks_[b % ring_], from slot block_slot_[b % ring_].
  RecordBlock blocks_[kMostSlots];
  std::size_t block_slot_[kMostSlots] = {};
  std::size_t blocks_ready_ = 0;
  std::size_t chunks_read_ = 0;  // chunk c in slot c % ring_
  std::size_t chunks_done_ = 0;  // chunks handed on whole, in record order
  bool file_done_ = false;       // no chunk is left to read
  ErrorPair read_fault_ = kSuccess;
  bool records_done_all_ = false;  // num_obs records handed on
  bool stopping_ = false;
  std::exception_ptr failure_;
  BlockVisitor* visitor_ = nullptr;
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable caller_ready_;
  std::function<void(std::size_t)> work_job_;
};

}  // namespace olvaren

#endif
