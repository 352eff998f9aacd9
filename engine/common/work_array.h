// Work arrays of the engines. Every block an engine allocates goes through
// WorkArray or GrowingArray, so that an allocation failure is a value the
// engine turns into code 99, never an exception, and so that a test build can
// make the k-th allocation fail.
#ifndef OLVAREN_ENGINE_COMMON_WORK_ARRAY_H
#define OLVAREN_ENGINE_COMMON_WORK_ARRAY_H

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

#include "engine/common/allocation_faults.h"

namespace olvaren {

// A block of count elements allocated once; elements are value-initialised.
template <class T>
class WorkArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  WorkArray() = default;

  // Allocates count elements (replacing any earlier block); false when no memory.
  [[nodiscard]] bool allocate(std::size_t count) {
    block_.reset();
    size_ = 0;
    if (!allocation_permitted()) return false;
    block_.reset(new (std::nothrow) T[count == 0 ? 1 : count]());
    if (!block_) return false;
    size_ = count;
    return true;
  }

  // As allocate, but the elements are left unset: for a block that is written
  // whole before it is read, such as a data matrix, this saves a pass over it.
  [[nodiscard]] bool allocate_for_overwrite(std::size_t count) {
    block_.reset();
    size_ = 0;
    if (!allocation_permitted()) return false;
    block_.reset(new (std::nothrow) T[count == 0 ? 1 : count]);
    if (!block_) return false;
    size_ = count;
    return true;
  }

  [[nodiscard]] T* data() { return block_.get(); }
  [[nodiscard]] const T* data() const { return block_.get(); }
  [[nodiscard]] std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return block_[i]; }
  const T& operator[](std::size_t i) const { return block_[i]; }

 private:
  std::unique_ptr<T[]> block_;
  std::size_t size_ = 0;
};

// An array that grows by doubling as elements are appended, so that its memory
// follows the elements actually present rather than a count read from a file.
template <class T>
class GrowingArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  GrowingArray() = default;

  // Makes room for at least capacity elements; false when no memory.
  [[nodiscard]] bool reserve(std::size_t capacity) {
    if (capacity <= capacity_) return true;
    if (!allocation_permitted()) return false;
    std::unique_ptr<T[]> grown(new (std::nothrow) T[capacity]);
    if (!grown) return false;
    if (size_ > 0) std::memcpy(grown.get(), block_.get(), size_ * sizeof(T));
    block_ = std::move(grown);
    capacity_ = capacity;
    return true;
  }

  // Appends one element; false when no memory (the array is unchanged).
  [[nodiscard]] bool push_back(const T& value) {
    if (size_ == capacity_ && !reserve(capacity_ < 16 ? 16 : capacity_ * 2)) return false;
    block_[size_++] = value;
    return true;
  }

  void clear() { size_ = 0; }
  [[nodiscard]] T* data() { return block_.get(); }
  [[nodiscard]] const T* data() const { return block_.get(); }
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) { return block_[i]; }
  const T& operator[](std::size_t i) const { return block_[i]; }

 private:
  std::unique_ptr<T[]> block_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace olvaren

#endif
