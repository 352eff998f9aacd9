// The difference records of a differences file read in blocks, each block split
// at line ends into pieces that worker threads read at once. The records come
// out one at a time in file order; while they come out of one block, the next
// block is read beside the caller. Only plain records (see read_plain_record) are
// read this way: at the first text that is not one, or a line longer than a
// block, the blocks hand over to a cursor, which reads on from there.
#ifndef OLVAREN_ENGINE_EVALUATION_DIFF_BLOCKS_H
#define OLVAREN_ENGINE_EVALUATION_DIFF_BLOCKS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/common/work_array.h"
#include "engine/common/workers.h"
#include "engine/evaluation/text_cursor.h"

namespace olvaren {

class DiffBlocks {
 public:
  DiffBlocks() = default;
  DiffBlocks(const DiffBlocks&) = delete;
  DiffBlocks& operator=(const DiffBlocks&) = delete;

  // Takes the records of file from byte offset on (the start of a line), in blocks
  // of up to `pieces` pieces of piece_bytes each (fewer for a short file), and reads
  // the first block; false when no memory, or when the file cannot tell its length
  // (then nothing is read).
  [[nodiscard]] bool start(std::FILE* file, long offset, unsigned pieces, std::size_t piece_bytes,
                           double word_value, bool& no_memory);

  // The next record; false when the blocks hold no more, and then handover_offset()
  // is where a cursor reads on (the end of the file when it was all plain records).
  [[nodiscard]] bool next(PlainRecord& record) {
    if (next_record_ == records_in_piece_end_ && !next_piece()) return false;
    record = blocks_[current_].records[next_record_++];
    return true;
  }
  [[nodiscard]] long handover_offset() const { return handover_; }

 private:
  struct Piece {
    std::size_t begin;         // in the block
    std::size_t length;        // whole lines
    std::size_t first_record;  // in the block's records
    std::size_t record_count;
    std::size_t stop;  // offset in the piece where its plain records ended
  };

  struct Block {
    WorkArray<char> bytes;
    std::size_t length = 0;        // whole lines and the start of a line cut at the end
    std::size_t lines_length = 0;  // bytes of whole lines
    long offset = 0;               // of the first byte in the file
    bool file_ended = false;       // the block holds the file's last byte
    bool hands_over = false;       // the block ends the records: the file's end or a long line
    WorkArray<Piece> pieces;
    std::size_t piece_count = 0;
    WorkArray<PlainRecord> records;
  };

  [[nodiscard]] bool allocate(Block& block, std::size_t capacity) const;
  // Moves to the next piece with records, taking the next block when this one is
  // used up; false when the blocks hand over.
  [[nodiscard]] bool next_piece();
  [[nodiscard]] bool next_block();
  // Reads the block after `previous` (null for the first one) into block: the
  // start of a line that previous cut through, then the file's next bytes.
  void read_block(Block& block, const Block* previous);
  void read_ahead();
  void split_into_pieces(Block& block) const;
  void read_pieces(Block& block) const;
  void hand_over(long offset);

  std::FILE* file_ = nullptr;
  double word_value_ = 0.0;
  long file_length_ = 0;
  long read_end_ = 0;  // offset of the first byte not yet in a block (the reader's while it runs)
  long handover_ = 0;
  std::size_t piece_bytes_ = 0;
  std::size_t piece_limit_ = 0;
  Block blocks_[2];
  std::size_t current_ = 0;  // the block whose records are handed out
  std::size_t current_piece_ = 0;
  std::size_t next_record_ = 0;
  std::size_t records_in_piece_end_ = 0;
  bool piece_taken_ = false;  // the records of the current piece were handed out
  bool handing_over_ = false;
  // Reads the block after the current one; last, so that it stops before the blocks go.
  BackgroundJob reader_;
};

}  // namespace olvaren

#endif
