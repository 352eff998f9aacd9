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

// Below this many values a block of chunks is summed on the calling thread:
// starting workers would cost more.
constexpr std::size_t kValuesWorthThreads = std::size_t{1} << 15;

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
      slots_(std::min<std::size_t>(threads_, kMostSlots)) {
  if (file_length >= 0)
    slots_ = std::min(slots_, static_cast<std::size_t>(file_length) / chunk_bytes_ + 1);
  // A record takes at least one byte a variable (its delineators and line
  // end); records of fewer than four bytes a value fill a chunk's values
  // before its end, and the rest of it is read after them.
  slot_records_ =
      std::max<std::size_t>(1, chunk_bytes_ / (4 * static_cast<std::size_t>(shape_.num_vars)));
  sets_ = threads_ > 1 && slots_ > 1 ? 2 : 1;
}

ErrorPair RecordBlocks::allocate() {
  const auto num_vars = static_cast<std::size_t>(shape_.num_vars);
  // The values of every claimed record must fit in memory's addresses, as if
  // they were held at once, so that a count no memory could hold is refused.
  if (static_cast<std::size_t>(shape_.num_obs) > SIZE_MAX / sizeof(double) / num_vars)
    return ErrorPair{code(SummaryCode::kNoMemory), 1};
  for (std::size_t s = 0; s < sets_ * slots_; ++s) {
    Slot& slot = slot_[s];
    if (!slot.values.allocate_for_overwrite(slot_records_ * num_vars))
      return ErrorPair{code(SummaryCode::kNoMemory), 1};
    if (!slot.text.allocate_for_overwrite(2 * chunk_bytes_))
      return ErrorPair{code(SummaryCode::kNoMemory), 2};
    if (shape_.weights_room && !slot.weights.allocate_for_overwrite(slot_records_))
      return ErrorPair{code(SummaryCode::kNoMemory), 3};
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
// file, all that is left. filled is false when nothing is left.
ErrorPair RecordBlocks::fill(Slot& slot, bool& filled) {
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

// Hands the blocks to visitor: begin_block on the calling thread, then the
// variables on the crew, which may still be taking them when this returns.
void RecordBlocks::hand_on(BlockVisitor& visitor, JobCrew& crew, RecordBlock* blocks,
                           std::size_t count) {
  if (count == 0) return;
  std::size_t values = 0;
  for (std::size_t k = 0; k < count; ++k) {
    visitor.begin_block(blocks[k]);
    values += static_cast<std::size_t>(blocks[k].records);
  }
  values *= static_cast<std::size_t>(shape_.num_vars);
  if (threads_ == 1 || shape_.num_vars == 1 || values < kValuesWorthThreads) {
    for (std::int32_t v = 0; v < shape_.num_vars; ++v) {
      if (visitor.wants(v)) visitor.take_variable(v, blocks, count);
    }
    return;
  }
  handed_visitor_ = &visitor;
  handed_blocks_ = blocks;
  handed_count_ = count;
  crew.post(0, static_cast<std::size_t>(shape_.num_vars) * BlockVisitor::kParts, take_job_);
}

ErrorPair RecordBlocks::read(BlockVisitor& visitor) {
  // The jobs outlive the crew, which joins its workers when it goes.
  take_job_ = [this](std::size_t job) {
    const auto variable = static_cast<std::int32_t>(job / BlockVisitor::kParts);
    const auto part = static_cast<std::int32_t>(job % BlockVisitor::kParts);
    if (handed_visitor_->wants(variable))
      handed_visitor_->take_part(variable, part, handed_blocks_, handed_count_);
  };
  parse_job_ = [this](std::size_t s) { parse(slot_[s], 0); };
  // A file of one chunk starts no workers: what little the crew is handed
  // runs on the calling thread at its wait.
  JobCrew crew(slots_ > 1 ? threads_ : 1);
  const ErrorPair outcome = read_groups(visitor, crew);
  crew.wait();
  return outcome;
}

ErrorPair RecordBlocks::fill_group(std::size_t set, JobCrew& crew, std::size_t& filled) {
  Slot* const group = slot_ + set * slots_;
  // Each chunk is parsed on the crew as soon as it is read.
  const bool on_crew = threads_ > 1 && slots_ > 1;
  filled = 0;
  while (filled < slots_) {
    bool got = false;
    if (const ErrorPair read = fill(group[filled], got); !read.ok()) return read;
    if (!got) break;
    if (on_crew) crew.post(set * slots_ + filled, 1, parse_job_);
    ++filled;
  }
  if (filled == 0) return ErrorPair{code(SummaryCode::kDataFile), records_done_};
  if (!on_crew) {
    for (std::size_t s = 0; s < filled; ++s) parse(group[s], 0);
  }
  crew.wait();
  return kSuccess;
}

// The groups of chunks in file order, each read and parsed while the sums of
// the one before run; a group's faults are known before the next is read.
ErrorPair RecordBlocks::read_groups(BlockVisitor& visitor, JobCrew& crew) {
  std::size_t set = 0;
  while (records_done_ < shape_.num_obs) {
    Slot* const group = slot_ + set * slots_;
    std::size_t filled = 0;
    if (const ErrorPair read = fill_group(set, crew, filled); !read.ok()) return read;
    // The chunks in file order; a chunk whose values filled before its end is
    // handed on and parsed on from there before the next.
    RecordBlock* const blocks = blocks_[set];
    std::size_t pending = 0;
    for (std::size_t s = 0; s < filled; ++s) {
      Slot& slot = group[s];
      for (;;) {
        const std::int32_t taken = std::min(slot.records, shape_.num_obs - records_done_);
        if (taken > 0) {
          blocks[pending++] = block_of(slot, taken);
          records_done_ += taken;
        }
        if (records_done_ == shape_.num_obs) {
          hand_on(visitor, crew, blocks, pending);
          report_progress(slot.chunk);
          return kSuccess;
        }
        if (slot.fault != 0) return ErrorPair{slot.fault, records_done_ + 1};
        if (slot.parsed_to >= slot.chunk) break;
        hand_on(visitor, crew, blocks, pending);
        crew.wait();
        pending = 0;
        parse(slot, slot.parsed_to);
      }
      report_progress(slot.chunk);
    }
    hand_on(visitor, crew, blocks, pending);
    // With one set, the next group is read into the chunks being summed.
    if (sets_ == 1) crew.wait();
    set = sets_ - 1 - set;
  }
  return kSuccess;
}

}  // namespace olvaren
