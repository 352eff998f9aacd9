// The difference records of a differences file read in blocks, each block split
// at line ends into pieces that worker threads read at once. The records come
// out one at a time in file order. Only plain records (see read_plain_record) are
// read this way: at the first text that is not one, or a line longer than a
// block, the blocks hand over to a cursor, which reads on from there.
#ifndef OLVAREN_ENGINE_EVALUATION_DIFF_BLOCKS_H
#define OLVAREN_ENGINE_EVALUATION_DIFF_BLOCKS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/common/work_array.h"
#include "engine/evaluation/text_cursor.h"

namespace olvaren {

class DiffBlocks {
 public:
  // Takes the records of file from byte offset on (the start of a line), in blocks
  // of up to `pieces` pieces of piece_bytes each (fewer for a short file); false
  // when no memory, or when the file cannot tell its length (then nothing is read).
  [[nodiscard]] bool start(std::FILE* file, long offset, unsigned pieces, std::size_t piece_bytes,
                           double word_value, bool& no_memory);

  // The next record; false when the blocks hold no more, and then handover_offset()
  // is where a cursor reads on (the end of the file when it was all plain records).
  [[nodiscard]] bool next(PlainRecord& record) {
    if (next_record_ == records_in_piece_end_ && !next_piece()) return false;
    record = records_[next_record_++];
    return true;
  }
  [[nodiscard]] long handover_offset() const { return handover_; }

 private:
  struct Piece {
    std::size_t begin;         // in the block
    std::size_t length;        // whole lines
    std::size_t first_record;  // in records_
    std::size_t record_count;
    std::size_t stop;  // offset in the piece where its plain records ended
  };

  // Moves to the next piece with records, reading a block when the last one is
  // used up; false when the blocks hand over.
  [[nodiscard]] bool next_piece();
  [[nodiscard]] bool read_block();
  void split_into_pieces();
  void read_piece(std::size_t index);
  void read_pieces();
  void hand_over(long offset);

  std::FILE* file_ = nullptr;
  double word_value_ = 0.0;
  long file_length_ = 0;
  long block_offset_ = 0;  // of the block's first byte
  long read_end_ = 0;      // offset of the first byte not yet in a block
  long handover_ = 0;
  std::size_t piece_bytes_ = 0;
  std::size_t piece_limit_ = 0;
  WorkArray<char> block_;
  std::size_t block_length_ = 0;  // bytes in the block, whole lines and the carried rest
  std::size_t lines_length_ = 0;  // bytes of whole lines in the block
  WorkArray<Piece> pieces_;
  std::size_t piece_count_ = 0;
  std::size_t current_piece_ = 0;
  WorkArray<PlainRecord> records_;
  std::size_t next_record_ = 0;
  std::size_t records_in_piece_end_ = 0;
  bool piece_taken_ = false;  // the records of the current piece were handed out
  bool handing_over_ = false;
};

}  // namespace olvaren

#endif
