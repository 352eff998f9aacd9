#include "engine/summary/held_records.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/common/large_pages.h"
#include "engine/common/workers.h"

namespace olvaren {
namespace {

constexpr std::size_t kDefaultHeldBytes = std::size_t{256} << 20;

// Fewer records than this are taken on the calling thread alone: their parts
// take less time than starting a worker.
constexpr std::int32_t kLeastRecordsForWorkers = std::int32_t{1} << 16;

std::atomic<std::size_t> requested_held_bytes{0};

}  // namespace

void set_summary_held_bytes(std::size_t bytes) noexcept { requested_held_bytes.store(bytes); }

std::size_t summary_held_bytes() noexcept {
  const std::size_t requested = requested_held_bytes.load();
  return requested == 0 ? kDefaultHeldBytes : requested;
}

void HeldRecords::allocate(const RecordShape& shape) {
  shape_ = shape;
  holding_ = false;
  // The call has refused counts below 1 already.
  const auto records = static_cast<std::size_t>(shape.num_obs);
  const auto variables = static_cast<std::size_t>(shape.num_vars);
  const std::size_t columns = variables + (shape.weights_room ? 1 : 0);
  if (records > summary_held_bytes() / sizeof(double) / columns) return;
  const std::size_t values = records * variables;
  if (!values_.allocate_for_overwrite(values)) return;
  advise_large_pages(values_.data(), values * sizeof(double));
  if (shape.weights_room && !weights_.allocate_for_overwrite(records)) return;
  advise_large_pages(weights_.data(), records * sizeof(double));
  holding_ = true;
}

void HeldRecords::hold_column(std::int32_t v, const RecordBlock& block) {
  const double* column = block.column(v);
  std::copy(column, column + block.records,
            values_.data() +
                static_cast<std::size_t>(v) * static_cast<std::size_t>(shape_.num_obs) +
                block.first);
}

void HeldRecords::hold_weights(const RecordBlock& block) {
  std::copy(block.weights, block.weights + block.records, weights_.data() + block.first);
}

void HeldRecords::read(BlockVisitor& visitor, unsigned threads) {
  const auto records = static_cast<std::size_t>(shape_.num_obs);
  RecordBlock block;
  block.values = values_.data();
  block.stride = records;
  block.first = 0;
  block.records = shape_.num_obs;
  if (shape_.weights_variable > 0) {
    block.weights =
        values_.data() + static_cast<std::size_t>(shape_.weights_variable - 1) * records;
  } else if (shape_.weights_room) {
    block.weights = weights_.data();
  }
  visitor.begin_block(block);
  const auto parts = static_cast<std::size_t>(shape_.num_vars) * BlockVisitor::kParts;
  const auto take = [&visitor, &block](std::size_t job) {
    const auto v = static_cast<std::int32_t>(job / BlockVisitor::kParts);
    const auto part = static_cast<std::int32_t>(job % BlockVisitor::kParts);
    if (visitor.wants(v)) visitor.take_part(v, part, &block, 1);
  };
  if (shape_.num_obs < kLeastRecordsForWorkers || threads < 2) {
    for (std::size_t job = 0; job < parts; ++job) take(job);
    return;
  }
  run_jobs(parts, threads, take);
}

}  // namespace olvaren
