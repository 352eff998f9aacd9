// The values of the data file's records held in memory by the summary's first
// reading, when they fit a budget, so that the later readings (the variance
// terms, the narrowing of the fourths and the weight lines) go over memory
// instead of reading and converting the file again. A larger data set is read
// again at every reading, and its memory stays that of the ring of chunks.
#ifndef OLVAREN_ENGINE_SUMMARY_HELD_RECORDS_H
#define OLVAREN_ENGINE_SUMMARY_HELD_RECORDS_H

#include <cstddef>
#include <cstdint>

#include "engine/common/work_array.h"
#include "engine/summary/record_blocks.h"

namespace olvaren {

// Sets the bytes the held records of one call may take; 0 puts back the
// default (256 MiB). Tests set a budget of 1 to read the file at every reading.
void set_summary_held_bytes(std::size_t bytes) noexcept;
[[nodiscard]] std::size_t summary_held_bytes() noexcept;

class HeldRecords {
 public:
  // Room for the values of every record of shape, and for their weights when
  // the blocks carry room for the weights of a weights file; when they do not
  // fit the budget or memory, nothing is held.
  void allocate(const RecordShape& shape);

  [[nodiscard]] bool holding() const { return holding_; }

  // Copies variable v of block; a reading holds every record once it has
  // copied every variable of every block. Calls for different variables may
  // run at the same time.
  void hold_column(std::int32_t v, const RecordBlock& block);

  // Copies the weights of block, once they are read from a weights file.
  void hold_weights(const RecordBlock& block);

  // Hands every held record to visitor as one block, as a reading of the file
  // does: begin_block on the calling thread, then each part of every variable
  // it wants, on up to threads threads.
  void read(BlockVisitor& visitor, unsigned threads);

 private:
  RecordShape shape_;
  bool holding_ = false;
  WorkArray<double> values_;  // variable v of record r at v * num_obs + r
  WorkArray<double> weights_;
};

}  // namespace olvaren

#endif
