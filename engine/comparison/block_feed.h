// An input file read in blocks of whole lines, for a comparison that hands
// runs of records to worker threads. Each block begins with the bytes that the
// block before it read beyond its last line, and reads on from the file.
#ifndef OLVAREN_ENGINE_COMPARISON_BLOCK_FEED_H
#define OLVAREN_ENGINE_COMPARISON_BLOCK_FEED_H

#include <cstddef>
#include <cstdio>

#include "engine/common/line_reader.h"
#include "engine/common/work_array.h"

namespace olvaren {

// Bytes of one file: whole lines first, then what was read after them.
class TextBlock {
 public:
  [[nodiscard]] char* data() { return text_.data(); }
  [[nodiscard]] const char* data() const { return text_.data(); }
  [[nodiscard]] std::size_t size() const { return size_; }

 private:
  friend class BlockFeed;
  // Room for capacity bytes, keeping the first size_; false when no memory.
  [[nodiscard]] bool reserve(std::size_t capacity);

  WorkArray<char> text_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
};

class BlockFeed {
 public:
  // Reads from file, which the caller keeps open while the feed is used.
  explicit BlockFeed(std::FILE* file) : file_(file) {}
  BlockFeed(const BlockFeed&) = delete;
  BlockFeed& operator=(const BlockFeed&) = delete;

  // Reads one line and drops it (a header line), using block for the bytes
  // read; kEnd when the file holds no byte.
  [[nodiscard]] ReadStatus skip_line(TextBlock& block);

  // Fills block with the bytes the last block left and more of the file: at
  // least target bytes and one whole line, where the file holds them.
  [[nodiscard]] ReadStatus fill(TextBlock& block, std::size_t target);

  // The block's first used bytes are taken; the rest begins the next block,
  // so block must stay as it is beyond them until the next fill.
  void keep_rest(const TextBlock& block, std::size_t used) {
    carry_block_ = &block;
    carry_offset_ = used;
    carry_size_ = block.size() - used;
  }

  // Whether the blocks have read the whole file.
  [[nodiscard]] bool at_end() const { return at_end_; }

 private:
  // Reads up to count bytes more into block, which has room for them.
  void read_more(TextBlock& block, std::size_t count);

  std::FILE* file_;
  bool at_end_ = false;
  const TextBlock* carry_block_ = nullptr;  // the block that holds the bytes left over
  std::size_t carry_offset_ = 0;
  std::size_t carry_size_ = 0;
};

}  // namespace olvaren

#endif
