#include "engine/summary/record_blocks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/common/codes.h"
#include "engine/common/padded_record.h"
#include "engine/common/progress.h"
#include "engine/common/records.h"
#include "engine/common/workers.h"

namespace olvaren {
namespace {

// Slots of the ring for each thread: enough chunks read ahead that no thread
// waits for the parse of the next chunk in record order while others run.
constexpr std::size_t kSlotsPerThread = 8;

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

}  // namespace

RecordBlocks::RecordBlocks(const RecordShape& shape, unsigned threads, std::size_t chunk_bytes,
                           long file_length)
    : shape_(shape),
      threads_(threads < 1 ? 1 : threads),
      chunk_bytes_(std::clamp<std::size_t>(chunk_bytes, 1, SIZE_MAX / 4)),
      ring_(threads_ == 1 ? 1 : std::min<std::size_t>(kSlotsPerThread * threads_, kMostSlots)) {
  if (file_length >= 0)
    ring_ = std::min(ring_, static_cast<std::size_t>(file_length) / chunk_bytes_ + 1);
  // A record takes at least one byte a variable (its delineators and line
  // end); records of fewer than four bytes a value fill a chunk's values
  // before its end, and the rest of it is read after them.
  slot_records_ =
      std::max<std::size_t>(1, chunk_bytes_ / (4 * static_cast<std::size_t>(shape_.num_vars)));
}

ErrorPair RecordBlocks::allocate() {
  const auto num_vars = static_cast<std::size_t>(shape_.num_vars);
  // The values of every claimed record must fit in memory's addresses, as if
  // they were held at once, so that a count no memory could hold is refused.
  if (static_cast<std::size_t>(shape_.num_obs) > SIZE_MAX / sizeof(double) / num_vars)
    return ErrorPair{code(SummaryCode::kNoMemory), 1};
  for (std::size_t s = 0; s < ring_; ++s) {
    Slot& slot = slot_[s];
    if (!slot.values.allocate_for_overwrite(slot_records_ * num_vars))
      return ErrorPair{code(SummaryCode::kNoMemory), 1};
    if (!slot.text.allocate_for_overwrite(2 * chunk_bytes_))
      return ErrorPair{code(SummaryCode::kNoMemory), 2};
    if (shape_.weights_room && !slot.weights.allocate_for_overwrite(slot_records_))
      return ErrorPair{code(SummaryCode::kNoMemory), 3};
  }
  if (ring_ > 1) {
    parts_ = num_vars * static_cast<std::size_t>(BlockVisitor::kParts);
    if (!next_block_.allocate_for_overwrite(parts_) ||
        !part_lists_.allocate_for_overwrite(2 * parts_))
      return ErrorPair{code(SummaryCode::kNoMemory), 1};
  }
  return kSuccess;
}

ErrorPair RecordBlocks::start(std::FILE* file, bool header) {
  file_ = file;
  at_end_ = false;
  carry_slot_ = 0;
  carry_begin_ = 0;
  carry_length_ = 0;
  records_done_ = 0;
  chunks_read_ = 0;
  at_offsets_ = offsets_.open(file) && offsets_.length() / chunk_bytes_ < SIZE_MAX / 2;
  if (at_offsets_) return start_at_offsets(header);
  if (!header) return kSuccess;
  Slot& slot = slot_[0];
  slot.size = 0;
  for (;;) {
    const std::size_t searched = slot.size;
    if (!at_end_) {
      if (slot.text.size() - slot.size < chunk_bytes_ &&
          !grow_text(slot.text, slot.size, 2 * slot.text.size() + chunk_bytes_)) {
        return ErrorPair{code(SummaryCode::kNoMemory), 2};
      }
      const std::size_t got = std::fread(slot.text.data() + slot.size, 1, chunk_bytes_, file_);
      if (got < chunk_bytes_) at_end_ = true;
      slot.size += got;
    }
    const void* found = std::memchr(slot.text.data() + searched, '\n', slot.size - searched);
    if (found != nullptr) {
      carry_begin_ =
          static_cast<std::size_t>(static_cast<const char*>(found) - slot.text.data()) + 1;
      carry_length_ = slot.size - carry_begin_;
      return kSuccess;
    }
    if (at_end_) {
      if (slot.size == 0) return ErrorPair{code(SummaryCode::kDataFile), 2};
      return kSuccess;
    }
  }
}

// Skips the header line of a regular file, read at its offsets, and cuts the
// bytes after it into ranges of a chunk's bytes.
ErrorPair RecordBlocks::start_at_offsets(bool header) {
  const std::uint64_t length = offsets_.length();
  lines_begin_ = 0;
  if (header) {
    if (length == 0) return ErrorPair{code(SummaryCode::kDataFile), 2};
    lines_begin_ = length;
    Slot& slot = slot_[0];
    slot.size = 0;
    if (!hold_text(slot, chunk_bytes_)) return ErrorPair{code(SummaryCode::kNoMemory), 2};
    char* const text = slot.text.data();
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

// Room in slot's text for size bytes and the padding after them, keeping the
// bytes held.
bool RecordBlocks::hold_text(Slot& slot, std::size_t size) {
  if (slot.text.size() >= size + kRecordPadding) return true;
  return grow_text(slot.text, slot.size, std::max(2 * slot.text.size(), size + kRecordPadding));
}

// Range slot.range of a regular file into slot, with the byte before it, which
// tells whether its first byte starts a line, and the bytes after it up to the
// end of the line that runs over its end: the chunk is the lines that start in
// the range. A fault leaves the chunk the lines before it.
ErrorPair RecordBlocks::read_range(Slot& slot) {
  const std::uint64_t length = offsets_.length();
  const std::uint64_t begin = lines_begin_ + static_cast<std::uint64_t>(slot.range) * chunk_bytes_;
  const std::uint64_t end = std::min<std::uint64_t>(begin + chunk_bytes_, length);
  const std::uint64_t origin = begin == lines_begin_ ? begin : begin - 1;
  const auto held = static_cast<std::size_t>(end - origin);
  slot.size = 0;
  slot.begin = 0;
  slot.chunk = 0;
  if (!hold_text(slot, held)) return ErrorPair{code(SummaryCode::kNoMemory), 2};
  char* text = slot.text.data();
  if (offsets_.read(origin, text, held) < held) return kFileChanged;
  slot.size = held;
  if (origin < begin) {
    // A line starts after each line end, from the byte before the range on.
    const void* found = std::memchr(text, '\n', held - 1);
    slot.begin = found == nullptr
                     ? held
                     : static_cast<std::size_t>(static_cast<const char*>(found) - text) + 1;
  }
  slot.chunk = held;
  ErrorPair fault = kSuccess;
  if (slot.begin < held && text[held - 1] != '\n' && end < length)
    fault = read_to_line_end(slot, origin);
  // Bytes after the length the file had at the start would be read by no range.
  char after = 0;
  if (fault.ok() && origin + slot.size == length && offsets_.read(length, &after, 1) > 0) {
    slot.chunk = slot.begin;
    fault = kFileChanged;
  }
  text = slot.text.data();
  std::memset(text + slot.size, 0, kRecordPadding);
  return fault;
}

// The bytes after slot's range, at offset origin + slot.size of the file, up
// to the first line end or the file's end; for no memory, the chunk ends
// before the line.
ErrorPair RecordBlocks::read_to_line_end(Slot& slot, std::uint64_t origin) {
  const std::uint64_t length = offsets_.length();
  std::size_t step = std::min(chunk_bytes_, kFirstLineStep);
  for (std::uint64_t at = origin + slot.size; at < length; at = origin + slot.size) {
    const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(step, length - at));
    if (!hold_text(slot, slot.size + wanted)) {
      std::size_t line = slot.size;
      while (line > slot.begin && slot.text[line - 1] != '\n') --line;
      slot.chunk = line;
      return ErrorPair{code(SummaryCode::kNoMemory), 2};
    }
    char* const bytes = slot.text.data() + slot.size;
    if (offsets_.read(at, bytes, wanted) < wanted) {
      slot.chunk = slot.begin;
      return kFileChanged;
    }
    slot.size += wanted;
    const void* found = std::memchr(bytes, '\n', wanted);
    if (found != nullptr) {
      slot.chunk = static_cast<std::size_t>(static_cast<const char*>(found) - slot.text.data()) + 1;
      return kSuccess;
    }
    step = std::min(2 * step, SIZE_MAX / 4);
  }
  slot.chunk = slot.size;
  return kSuccess;
}

// Moves the bytes after the last chunk's line end to the front of slot, with
// room behind them for a chunk's bytes.
bool RecordBlocks::take_carry(Slot& slot) {
  Slot& from = slot_[carry_slot_];
  const std::size_t length = carry_length_;
  const std::size_t needed = length + chunk_bytes_ + kRecordPadding;
  if (&from == &slot) {
    std::memmove(slot.text.data(), slot.text.data() + carry_begin_, length);
    if (slot.text.size() < needed && !grow_text(slot.text, length, needed)) return false;
  } else {
    if (slot.text.size() < needed && !slot.text.allocate_for_overwrite(needed)) return false;
    if (length > 0) std::memcpy(slot.text.data(), from.text.data() + carry_begin_, length);
  }
  slot.size = length;
  carry_length_ = 0;
  return true;
}

// The next chunk into slot: the carried bytes and as many more as make whole
// lines of about a chunk's bytes (more for a longer line); at the end of the
// file, all that is left; of a regular file, the next range, whose fault is
// left in the slot. filled is false when nothing is left.
ErrorPair RecordBlocks::fill(Slot& slot, bool& filled) {
  slot.begin = 0;
  slot.read_fault = kSuccess;
  if (at_offsets_) {
    filled = chunks_read_ < ranges_;
    if (filled) {
      slot.range = chunks_read_++;
      slot.read_fault = read_range(slot);
    }
    return kSuccess;
  }
  filled = false;
  if (!take_carry(slot)) return ErrorPair{code(SummaryCode::kNoMemory), 2};
  std::size_t searched = slot.size;  // the carried bytes hold no line end
  for (;;) {
    if (!at_end_) {
      if (slot.text.size() - slot.size < chunk_bytes_ + kRecordPadding &&
          !grow_text(slot.text, slot.size,
                     std::max(2 * slot.text.size(), slot.size + kRecordPadding) + chunk_bytes_)) {
        return ErrorPair{code(SummaryCode::kNoMemory), 2};
      }
      const std::size_t got = std::fread(slot.text.data() + slot.size, 1, chunk_bytes_, file_);
      if (got < chunk_bytes_) at_end_ = true;
      slot.size += got;
    }
    // The room after the bytes held, which the parse of a line may look into.
    std::memset(slot.text.data() + slot.size, 0, kRecordPadding);
    std::size_t end = slot.size;
    while (end > searched && slot.text[end - 1] != '\n') --end;
    if (end > searched) {
      slot.chunk = end;
      carry_slot_ = static_cast<std::size_t>(&slot - slot_);
      carry_begin_ = end;
      carry_length_ = slot.size - end;
      filled = true;
      return kSuccess;
    }
    if (at_end_) {
      // The last line of a file that does not end with a line end.
      slot.chunk = slot.size;
      filled = slot.size > 0;
      return kSuccess;
    }
    searched = slot.size;
  }
}

// Parses the lines of slot's chunk from byte from on, until the chunk ends,
// its values are full or a line is at fault.
void RecordBlocks::parse(Slot& slot, std::size_t from) {
  const std::size_t stride = slot_records_;
  const std::int32_t num_vars = shape_.num_vars;
  char* const text = slot.text.data();
  double* const values = slot.values.data();
  std::int32_t records = 0;
  std::int32_t fault = 0;
  std::size_t at = from;
  while (at < slot.chunk && static_cast<std::size_t>(records) < stride) {
    char* const line = text + at;
    const std::size_t rest = slot.chunk - at;
    const void* found = std::memchr(line, '\n', rest);
    std::size_t length =
        found == nullptr ? rest : static_cast<std::size_t>(static_cast<const char*>(found) - line);
    const std::size_t next = at + length + (found == nullptr ? 0 : 1);
    if (length > 0 && line[length - 1] == '\r') --length;
    if (mask_quoted(line, length, shape_.delin) != 0) {
      fault = code(SummaryCode::kUnbalancedQuote);
      break;
    }
    if (parse_padded_record(line, length, shape_.delin, num_vars, DigitSet::kDigitsOrPoint,
                            values + records, stride) != RecordStatus::kOk) {
      fault = code(SummaryCode::kTooFewFields);
      break;
    }
    ++records;
    at = next;
  }
  slot.parsed_to = at;
  slot.records = records;
  slot.fault = fault;
}

// Parses slot's chunk from byte from on, once its range is read when it is
// still to be read.
void RecordBlocks::read_and_parse(Slot& slot, std::size_t from) {
  if (slot.to_read) {
    slot.to_read = false;
    slot.read_fault = read_range(slot);
    from = slot.begin;
  }
  parse(slot, from);
}

RecordBlock RecordBlocks::block_of(Slot& slot, std::int32_t records) const {
  RecordBlock block;
  block.values = slot.values.data();
  block.stride = slot_records_;
  block.first = records_done_;
  block.records = records;
  if (shape_.weights_variable > 0) {
    block.weights =
        slot.values.data() + static_cast<std::size_t>(shape_.weights_variable - 1) * slot_records_;
  } else if (shape_.weights_room) {
    block.weights = slot.weights.data();
  }
  return block;
}

ErrorPair RecordBlocks::read_in_turn(BlockVisitor& visitor) {
  Slot& slot = slot_[0];
  while (records_done_ < shape_.num_obs) {
    bool got = false;
    if (const ErrorPair read = fill(slot, got); !read.ok()) return read;
    if (!got) return ErrorPair{code(SummaryCode::kDataFile), records_done_};
    parse(slot, slot.begin);
    // A chunk whose values filled before its end is handed on and parsed on
    // from there.
    for (;;) {
      const std::int32_t taken = std::min(slot.records, shape_.num_obs - records_done_);
      if (taken > 0) {
        RecordBlock block = block_of(slot, taken);
        visitor.begin_block(block);
        records_done_ += taken;
        for (std::int32_t v = 0; v < shape_.num_vars; ++v) {
          if (visitor.wants(v)) visitor.take_variable(v, &block, 1);
        }
      }
      if (records_done_ == shape_.num_obs) break;
      if (slot.fault != 0) return ErrorPair{slot.fault, records_done_ + 1};
      if (slot.parsed_to >= slot.chunk) break;
      parse(slot, slot.parsed_to);
    }
    if (records_done_ < shape_.num_obs && !slot.read_fault.ok()) return slot.read_fault;
    report_progress(slot.chunk - slot.begin);
  }
  return kSuccess;
}

ErrorPair RecordBlocks::read(BlockVisitor& visitor) {
  if (ring_ == 1) return read_in_turn(visitor);
  begin_pipeline(visitor);
  // The job outlives the crew, which joins its workers when it goes; each
  // worker runs the pipeline's tasks until the reading stops.
  work_job_ = [this](std::size_t /*worker*/) { work(); };
  JobCrew crew(threads_);
  crew.post(0, threads_ - 1, work_job_);
  ErrorPair outcome = kSuccess;
  try {
    outcome = drive(visitor);
  } catch (...) {
    stop_workers();
    throw;
  }
  stop_workers();
  crew.wait();
  if (failure_) {
    const std::exception_ptr failure = failure_;
    failure_ = nullptr;
    std::rethrow_exception(failure);
  }
  return outcome;
}

void RecordBlocks::begin_pipeline(BlockVisitor& visitor) {
  visitor_ = &visitor;
  queue_head_ = 0;
  queued_ = 0;
  idle_ = 0;
  running_parts_ = 0;
  for (std::int32_t v = 0; v < shape_.num_vars; ++v) {
    if (!visitor.wants(v)) continue;
    for (std::int32_t part = 0; part < BlockVisitor::kParts; ++part) {
      const auto id = static_cast<std::uint32_t>(v * BlockVisitor::kParts + part);
      next_block_[id] = 0;
      part_lists_[parts_ + idle_++] = id;
    }
  }
  wanted_parts_ = idle_;
  for (std::size_t s = 0; s < ring_; ++s) {
    slot_[s].stage = Stage::kFree;
    slot_[s].parse_on = false;
    slot_[s].to_read = false;
    slot_[s].waiting = 0;
  }
  blocks_ready_ = 0;
  chunks_read_ = 0;
  chunks_done_ = 0;
  file_done_ = at_offsets_ && ranges_ == 0;
  read_fault_ = kSuccess;
  records_done_all_ = false;
  stopping_ = false;
  failure_ = nullptr;
}

// The calling thread's part: reads the chunks into free slots, hands the
// parsed ones on in record order and runs tasks while it would wait. Returns
// the reading's outcome once the num_obs-th record's block has been taken by
// every part, or at the first fault in record order.
ErrorPair RecordBlocks::drive(BlockVisitor& visitor) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (failure_) return kSuccess;
    if (records_done_all_) {
      if (queued_ == 0 && running_parts_ == 0) return kSuccess;
    } else if (chunks_done_ < chunks_read_) {
      if (slot_[chunks_done_ % ring_].stage == Stage::kParsed) {
        ErrorPair outcome = kSuccess;
        if (hand_on_head(lock, visitor, outcome)) return outcome;
        continue;
      }
    } else if (file_done_) {
      return read_fault_.ok() ? ErrorPair{code(SummaryCode::kDataFile), records_done_}
                              : read_fault_;
    }
    if (!records_done_all_ && !file_done_ && slot_[chunks_read_ % ring_].stage == Stage::kFree) {
      fill_next(lock);
      continue;
    }
    Task task;
    if (take_task(task)) {
      run_task(lock, task);
      continue;
    }
    caller_ready_.wait(lock);
  }
}

// The parsed chunk next in record order: its records up to the num_obs-th to
// begin_block and then to the parts; true when the reading ends at a fault
// (outcome).
bool RecordBlocks::hand_on_head(std::unique_lock<std::mutex>& lock, BlockVisitor& visitor,
                                ErrorPair& outcome) {
  Slot& head = slot_[chunks_done_ % ring_];
  head.stage = Stage::kHanded;
  head.waiting = 0;
  const std::int32_t taken = std::min(head.records, shape_.num_obs - records_done_);
  if (taken > 0) {
    RecordBlock block = block_of(head, taken);
    lock.unlock();
    visitor.begin_block(block);
    lock.lock();
    records_done_ += taken;
    publish(head, block);
  }
  bool whole = false;
  if (records_done_ == shape_.num_obs) {
    records_done_all_ = true;
    whole = true;
  } else if (head.fault != 0) {
    outcome = ErrorPair{head.fault, records_done_ + 1};
    return true;
  } else if (head.parsed_to < head.chunk) {
    head.from = head.parsed_to;
    head.parse_on = true;
  } else if (!head.read_fault.ok()) {
    outcome = head.read_fault;
    return true;
  } else {
    ++chunks_done_;
    whole = true;
  }
  if (head.waiting == 0) pass(head);
  if (whole) {
    const std::size_t chunk = head.chunk - head.begin;
    lock.unlock();
    report_progress(chunk);
    lock.lock();
  }
  return false;
}

// Reads the next chunk into its slot, outside the lock, and leaves it to parse;
// the next range of a regular file is left to the thread that parses it.
void RecordBlocks::fill_next(std::unique_lock<std::mutex>& lock) {
  Slot& slot = slot_[chunks_read_ % ring_];
  if (at_offsets_) {
    claim_range(slot);
    slot.stage = Stage::kRead;
    work_ready_.notify_one();
    return;
  }
  lock.unlock();
  bool got = false;
  const ErrorPair read = fill(slot, got);
  lock.lock();
  if (!read.ok() || !got) {
    read_fault_ = read;
    file_done_ = true;
    return;
  }
  slot.from = 0;
  slot.stage = Stage::kRead;
  ++chunks_read_;
  work_ready_.notify_one();
}

// The next range of a regular file for slot, to be read by the thread that
// parses it.
void RecordBlocks::claim_range(Slot& slot) {
  slot.range = chunks_read_;
  slot.to_read = true;
  slot.from = 0;
  file_done_ = ++chunks_read_ == ranges_;
}

// Makes block, of slot, the next for every part; the idle parts wait for it.
void RecordBlocks::publish(Slot& slot, const RecordBlock& block) {
  const std::size_t at = blocks_ready_ % ring_;
  blocks_[at] = block;
  block_slot_[at] = static_cast<std::size_t>(&slot - slot_);
  ++blocks_ready_;
  slot.waiting = wanted_parts_;
  for (std::size_t k = 0; k < idle_; ++k)
    part_lists_[(queue_head_ + queued_++) % parts_] = part_lists_[parts_ + k];
  idle_ = 0;
  if (queued_ > 0) work_ready_.notify_all();
}

// Every part has passed slot's block: the slot is parsed on or read into again.
void RecordBlocks::pass(Slot& slot) {
  if (slot.parse_on && !records_done_all_) {
    slot.stage = Stage::kRead;
    work_ready_.notify_one();
  } else {
    slot.stage = Stage::kFree;
  }
  slot.parse_on = false;
  caller_ready_.notify_one();
}

// The next task, under the lock: the parts waiting for blocks first, so that
// slots come free, then the parses in chunk order, then the next range of a
// regular file into a free slot.
bool RecordBlocks::take_task(Task& task) {
  if (queued_ > 0) {
    const std::uint32_t part = part_lists_[queue_head_];
    queue_head_ = (queue_head_ + 1) % parts_;
    --queued_;
    const std::size_t first = next_block_[part];
    // The blocks ready, up to the end of the ring's array.
    const std::size_t end = std::min(blocks_ready_, first - first % ring_ + ring_);
    task = Task{0, part, first, end - first};
    ++running_parts_;
    return true;
  }
  if (records_done_all_) return false;
  for (std::size_t c = chunks_done_; c < chunks_read_; ++c) {
    Slot& slot = slot_[c % ring_];
    if (slot.stage == Stage::kRead) {
      slot.stage = Stage::kParsing;
      task = Task{c % ring_, 0, slot.from, 0};
      return true;
    }
  }
  if (!at_offsets_ || file_done_ || slot_[chunks_read_ % ring_].stage != Stage::kFree) return false;
  const std::size_t at = chunks_read_ % ring_;
  claim_range(slot_[at]);
  slot_[at].stage = Stage::kParsing;
  task = Task{at, 0, 0, 0};
  return true;
}

// Runs task outside the lock; what it throws stops the reading, to be thrown
// again on the calling thread.
void RecordBlocks::run_task(std::unique_lock<std::mutex>& lock, const Task& task) {
  lock.unlock();
  std::exception_ptr thrown;
  try {
    if (task.count == 0) {
      read_and_parse(slot_[task.slot], task.first);
    } else {
      const auto variable = static_cast<std::int32_t>(task.part / BlockVisitor::kParts);
      const auto part = static_cast<std::int32_t>(task.part % BlockVisitor::kParts);
      visitor_->take_part(variable, part, blocks_ + task.first % ring_, task.count);
    }
  } catch (...) {
    thrown = std::current_exception();
  }
  lock.lock();
  if (thrown) {
    if (!failure_) failure_ = thrown;
    stopping_ = true;
    work_ready_.notify_all();
    caller_ready_.notify_one();
  }
  end_task(task);
}

// What a task leaves, under the lock: a parsed chunk, or a part past its blocks.
void RecordBlocks::end_task(const Task& task) {
  if (task.count == 0) {
    slot_[task.slot].stage = Stage::kParsed;
    caller_ready_.notify_one();
    return;
  }
  for (std::size_t b = task.first; b < task.first + task.count; ++b) {
    Slot& slot = slot_[block_slot_[b % ring_]];
    if (--slot.waiting == 0) pass(slot);
  }
  const std::size_t next = task.first + task.count;
  next_block_[task.part] = next;
  --running_parts_;
  if (next < blocks_ready_) {
    part_lists_[(queue_head_ + queued_++) % parts_] = task.part;
  } else {
    part_lists_[parts_ + idle_++] = task.part;
  }
  if (records_done_all_ && queued_ == 0 && running_parts_ == 0) caller_ready_.notify_one();
}

// A worker: runs tasks until the reading stops.
void RecordBlocks::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    Task task;
    if (take_task(task)) {
      run_task(lock, task);
    } else {
      work_ready_.wait(lock);
    }
  }
}

void RecordBlocks::stop_workers() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_ready_.notify_all();
}

}  // namespace olvaren
