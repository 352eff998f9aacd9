// The records of one differences file, read one at a time in step with the walk
// over the cells: the current record, and an end position after every cell once
// the stated number of records has been read.
#ifndef OLVAREN_ENGINE_EVALUATION_DIFF_STREAM_H
#define OLVAREN_ENGINE_EVALUATION_DIFF_STREAM_H

#include <cstdint>

#include "engine/common/error_pair.h"
#include "engine/evaluation/diff_blocks.h"
#include "engine/evaluation/text_cursor.h"

namespace olvaren {

// The place of a cell (record, variable), both 0-based, as one number that
// orders cells by record and then by variable.
[[nodiscard]] constexpr std::int64_t cell_key(std::int32_t record, std::int32_t variable) {
  return static_cast<std::int64_t>(record) * 4294967296LL +
         (static_cast<std::int64_t>(variable) + 2147483648LL);
}

class DiffStream {
 public:
  // code 1 is the perturbed file, 2 the edit/impute file; record_count is the
  // number of records its header states; the end position is (num_records, num_vars).
  DiffStream(TextCursor& source, std::int32_t code, std::int64_t record_count,
             std::int32_t num_records, std::int32_t num_vars, bool reserved_code_is_missing,
             std::int32_t no_memory_item);

  // Reads the first record; a file that states 0 records and holds none starts at
  // the end position; (code, 5) when a file that states records holds none. The
  // records of a file that can tell its length are read in blocks on the engine's
  // threads; the source reads on where they are not plain.
  [[nodiscard]] ErrorPair start();
  // Moves to the next record, or to the end position once every stated record has
  // been read; (code, 6) when a stated record cannot be read.
  [[nodiscard]] ErrorPair advance();

  [[nodiscard]] std::int64_t key() const { return key_; }
  // True at the end position once every stated record was read: advancing then
  // changes nothing.
  [[nodiscard]] bool at_end() const {
    return records_read_ >= record_count_ && record_ == end_record_ && variable_ == end_variable_;
  }
  [[nodiscard]] std::int32_t variable() const { return variable_; }
  [[nodiscard]] double first() const { return first_; }
  [[nodiscard]] double second() const { return second_; }

 private:
  void move_to_end();
  // True when a record was read.
  [[nodiscard]] bool read_record(bool& no_memory);
  [[nodiscard]] bool read_value(double& value, bool& no_memory);
  // The next record from the blocks while they have one; false when they hand
  // over to the source (which then stands where the blocks stopped) or fail to.
  [[nodiscard]] bool take_from_blocks(std::int64_t& record, std::int64_t& variable, bool& taken);

  TextCursor& source_;
  std::int32_t code_;
  std::int64_t record_count_;
  std::int64_t records_read_ = 0;
  std::int32_t end_record_;
  std::int32_t end_variable_;
  bool reserved_code_is_missing_;
  std::int32_t no_memory_item_;
  DiffBlocks blocks_;
  bool in_blocks_ = false;

  std::int64_t key_ = 0;
  std::int32_t record_ = 0;
  std::int32_t variable_ = 0;
  double first_ = 0.0;
  double second_ = 0.0;
};

}  // namespace olvaren

#endif
