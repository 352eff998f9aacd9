#include "engine/summary/record_blocks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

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

}  // namespace

RecordBlocks::RecordBlocks(const RecordShape& shape, unsigned threads, std::size_t chunk_bytes,
                           long file_length)
    : shape_(shape),
      threads_(threads < 1 ? 1 : threads),
      chunk_bytes_(std::clamp<std::size_t>(chunk_bytes, 1, SIZE_MAX / 4)),
      ring_(threads_ == 1 ? 1 : std::min<std::size_t>(kSlotsPerThread * threads_, kMostSlots)),
      chunks_(chunk_bytes_) {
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
  records_done_ = 0;
  chunks_read_ = 0;
  return chunks_.start(file, header, slot_[0]);
}

// The next chunk into slot: of a file read in turn, the next lines; of a
// regular file, the next range, whose fault is left in the slot. filled is
// false when nothing is left.
ErrorPair RecordBlocks::fill(Slot& slot, bool& filled) {
  slot.read_fault = kSuccess;
  if (chunks_.at_offsets()) {
    filled = chunks_read_ < chunks_.ranges();
    if (filled) {
      slot.range = chunks_read_++;
      slot.read_fault = chunks_.read_range(slot, slot.range);
    }
    return kSuccess;
  }
  return chunks_.read_next(slot, filled);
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
    slot.read_fault = chunks_.read_range(slot, slot.range);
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
  file_done_ = chunks_.at_offsets() && chunks_.ranges() == 0;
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
  if (chunks_.at_offsets()) {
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
  file_done_ = ++chunks_read_ == chunks_.ranges();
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
  if (!chunks_.at_offsets() || file_done_ || slot_[chunks_read_ % ring_].stage != Stage::kFree)
    return false;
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
