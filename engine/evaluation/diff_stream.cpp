#include "engine/evaluation/diff_stream.h"

#include <cmath>
#include <limits>

#include "engine/common/codes.h"
#include "engine/common/values.h"

namespace olvaren {
namespace {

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

bool DiffStream::read_record(bool& no_memory) {
  std::int64_t record = 0;
  std::int64_t variable = 0;
  // Most records are one line of plain numbers; any other form takes the reads one by one.
  TextStatus status = source_.read_plain_record(record, variable, first_, second_, kMissing);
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
