#include "engine/comparison/value_rows.h"

#include <cstring>
#include <utility>

namespace olvaren {
namespace {

// The first growth of a free-format record, which proves its values one number
// at a time, takes this many at once.
constexpr std::size_t kFirstCapacity = 1024;

}  // namespace

bool ValueRows::grow(std::size_t needed) {
  std::size_t capacity = capacity_ == 0 ? kFirstCapacity : capacity_ * 2;
  if (capacity < needed) capacity = needed;
  if (capacity > num_vars_) capacity = num_vars_;
  WorkArray<double> base;
  WorkArray<double> edits;
  if (!base.allocate(capacity) || !edits.allocate(capacity)) return false;
  if (capacity_ > 0) {
    std::memcpy(base.data(), base_.data(), capacity_ * sizeof(double));
    std::memcpy(edits.data(), edits_.data(), capacity_ * sizeof(double));
  }
  base_ = std::move(base);
  edits_ = std::move(edits);
  capacity_ = capacity;
  return true;
}

}  // namespace olvaren
