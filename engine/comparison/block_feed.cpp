#include "engine/comparison/block_feed.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace olvaren {
namespace {

// A block starts this large (or as large as the bytes carried into it), so
// that a small file takes one small block, and grows as later fills ask.
constexpr std::size_t kFirstCapacity = std::size_t{1} << 16;

}  // namespace

bool TextBlock::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return true;
  WorkArray<char> grown;
  if (!grown.allocate_for_overwrite(capacity)) return false;
  if (size_ > 0) std::memcpy(grown.data(), text_.data(), size_);
  text_ = std::move(grown);
  capacity_ = capacity;
  return true;
}

void BlockFeed::read_more(TextBlock& block, std::size_t count) {
  if (count == 0 || at_end_) return;
  const std::size_t got = std::fread(block.data() + block.size_, 1, count, file_);
  block.size_ += got;
  if (got < count) at_end_ = true;
}

ReadStatus BlockFeed::fill(TextBlock& block, std::size_t target) {
  const std::size_t first = std::max(kFirstCapacity, carry_size_ + 1);
  if (carry_block_ == &block) {
    std::memmove(block.data(), block.data() + carry_offset_, carry_size_);
    block.size_ = carry_size_;
    if (!block.reserve(first)) return ReadStatus::kNoMemory;
  } else {
    block.size_ = 0;
    if (!block.reserve(first)) return ReadStatus::kNoMemory;
    if (carry_size_ > 0) {
      std::memcpy(block.data(), carry_block_->data() + carry_offset_, carry_size_);
    }
    block.size_ = carry_size_;
  }
  carry_block_ = nullptr;
  carry_size_ = 0;
  bool has_line = std::memchr(block.data(), '\n', block.size_) != nullptr;
  while (!at_end_ && (block.size_ < target || !has_line)) {
    if (block.size_ == block.capacity_ && !block.reserve(block.capacity_ * 2))
      return ReadStatus::kNoMemory;
    const std::size_t before = block.size_;
    const std::size_t room = block.capacity_ - before;
    read_more(block, before < target ? std::min(room, target - before) : room);
    if (!has_line)
      has_line = std::memchr(block.data() + before, '\n', block.size_ - before) != nullptr;
  }
  return ReadStatus::kOk;
}

ReadStatus BlockFeed::skip_line(TextBlock& block) {
  const ReadStatus status = fill(block, 1);
  if (status != ReadStatus::kOk) return status;
  if (block.size() == 0) return ReadStatus::kEnd;
  // fill stops without a line end only at the end of the file.
  const void* newline = std::memchr(block.data(), '\n', block.size());
  keep_rest(block,
            newline == nullptr
                ? block.size()
                : static_cast<std::size_t>(static_cast<const char*>(newline) - block.data()) + 1);
  return ReadStatus::kOk;
}

}  // namespace olvaren
