#include "engine/evaluation/diff_stream.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/common/codes.h"
#include "engine/common/values.h"
#include "engine/common/workers.h"

namespace olvaren {
namespace {

// The pieces of a block, one to a thread, and the most bytes of one.
constexpr unsigned kMostPieces = 64;
constexpr std::size_t kLargestPiece = std::size_t{256} << 10;

// A value written into the data for "no value" by some editing systems.
constexpr double kReservedMissingCode = -30990407.0;

std::int32_t to_zero_based(std::int64_t number) {
  const std::int64_t index = number - 1;
  if (index > std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  if (index < std::numeric_limits<std::int32_t>::min())
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(index);
}

}  // namespace

DiffStream::DiffStream(TextCursor& source, std::int32_t code, std::int64_t record_count,
                       std::int32_t num_records, std::int32_t num_vars,
                       bool reserved_code_is_missing, std::int32_t no_memory_item)
    : source_(source),
      code_(code),
      record_count_(record_count),
      end_record_(num_records),
      end_variable_(num_vars),
      reserved_code_is_missing_(reserved_code_is_missing),
      no_memory_item_(no_memory_item) {}

bool DiffStream::read_value(double& value, bool& no_memory) {
  TextStatus status = source_.read_real(value);
  if (status == TextStatus::kNotNumber) {
    // The "." of a missing value, or any other word that is no number.
    value = kMissing;
    status = source_.skip_word();
    if (status == TextStatus::kEnd) status = TextStatus::kOk;
  } else if (status == TextStatus::kEnd) {
    value = kMissing;
    status = TextStatus::kOk;
  } else if (status == TextStatus::kOk && !std::isfinite(value)) {
    // A number beyond the double range (1e400) has no value to evaluate.
    value = kMissing;
  }
  if (status == TextStatus::kNoMemory) no_memory = true;
  return status == TextStatus::kOk;
}

bool DiffStream::take_from_blocks(std::int64_t& record, std::int64_t& variable, bool& taken) {
  PlainRecord plain;
  taken = blocks_.next(plain);
  if (taken) {
    record = plain.first_integer;
    variable = plain.second_integer;
    first_ = plain.first_value;
    second_ = plain.second_value;
    return true;
  }
  in_blocks_ = false;
  return source_.restart_at(blocks_.handover_offset());
}

bool DiffStream::read_record(bool& no_memory) {
  std::int64_t record = 0;
  std::int64_t variable = 0;
  TextStatus status = TextStatus::kOk;
  bool taken = false;
  if (in_blocks_ && !take_from_blocks(record, variable, taken)) return false;
  // Most records are one line of plain numbers; any other form takes the reads one by one.
  if (!taken) status = source_.read_plain_record(record, variable, first_, second_, kMissing);
  if (status == TextStatus::kNotNumber) {
    status = source_.read_integer(record);
    if (status == TextStatus::kOk) status = source_.read_integer(variable);
    if (status == TextStatus::kOk &&
        (!read_value(first_, no_memory) || !read_value(second_, no_memory))) {
      return false;
    }
  }
  if (status != TextStatus::kOk) {
    no_memory = status == TextStatus::kNoMemory;
    return false;
  }
  record_ = to_zero_based(record);
  variable_ = to_zero_based(variable);
  key_ = cell_key(record_, variable_);
  if (reserved_code_is_missing_) {
    if (first_ == kReservedMissingCode) first_ = kMissing;
    if (second_ == kReservedMissingCode) second_ = kMissing;
  }
  ++records_read_;
  return true;
}

void DiffStream::move_to_end() {
  record_ = end_record_;
  variable_ = end_variable_;
  key_ = cell_key(record_, variable_);
}

ErrorPair DiffStream::start() {
  bool no_memory = false;
  const long offset = source_.line_start_offset();
  if (offset >= 0) {
    const unsigned pieces = std::min(engine_threads(), kMostPieces);
    const std::size_t piece_bytes = std::min(engine_chunk_bytes(), kLargestPiece);
    in_blocks_ = blocks_.start(source_.file(), offset, pieces, piece_bytes, kMissing, no_memory);
    if (no_memory) return ErrorPair{code(EvaluationCode::kNoMemory), no_memory_item_};
    // The source reads on where it stood.
    if (!in_blocks_ && !source_.restart_at(offset)) return ErrorPair{code_, 5};
  }
  if (read_record(no_memory)) return kSuccess;
  if (no_memory) return ErrorPair{code(EvaluationCode::kNoMemory), no_memory_item_};
  // A file that states 0 differences and lists none: the method changed no cell
  // (or the perturbation none), which is a result to evaluate, not a fault.
  if (record_count_ == 0) {
    move_to_end();
    return kSuccess;
  }
  return ErrorPair{code_, 5};
}

ErrorPair DiffStream::advance() {
  if (records_read_ >= record_count_) {
    move_to_end();
    return kSuccess;
  }
  bool no_memory = false;
  if (read_record(no_memory)) return kSuccess;
  return no_memory ? ErrorPair{code(EvaluationCode::kNoMemory), no_memory_item_}
                   : ErrorPair{code_, 6};
}

}  // namespace olvaren
