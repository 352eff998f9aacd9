#include "engine/evaluation/diff_blocks.h"

#include <algorithm>
#include <cstring>

#include "engine/common/progress.h"

namespace olvaren {

bool DiffBlocks::allocate(Block& block, std::size_t capacity) const {
  return block.bytes.allocate_for_overwrite(capacity) && block.pieces.allocate(piece_limit_) &&
         block.records.allocate_for_overwrite(capacity / kLeastPlainRecordBytes + piece_limit_ + 1);
}

bool DiffBlocks::start(std::FILE* file, long offset, unsigned pieces, std::size_t piece_bytes,
                       double word_value, bool& no_memory) {
  no_memory = false;
  if (offset < 0 || std::fseek(file, 0, SEEK_END) != 0) return false;
  const long length = std::ftell(file);
  if (length < offset || std::fseek(file, offset, SEEK_SET) != 0) return false;
  file_ = file;
  word_value_ = word_value;
  file_length_ = length;
  read_end_ = offset;
  handover_ = length;
  piece_limit_ = std::max(1U, pieces);
  piece_bytes_ = std::max<std::size_t>(piece_bytes, 1);
  // A block never needs to hold more than the rest of the file; a second one is
  // read ahead only when the rest takes more than one.
  const auto rest = static_cast<std::size_t>(length - offset);
  const std::size_t capacity =
      std::max<std::size_t>(1, std::min(rest, piece_limit_ * piece_bytes_));
  if (!allocate(blocks_[0], capacity) || (rest > capacity && !allocate(blocks_[1], capacity))) {
    no_memory = true;
    return false;
  }
  report_progress(static_cast<std::uint64_t>(offset));
  read_block(blocks_[0], nullptr);
  if (blocks_[0].hands_over) {
    hand_over(blocks_[0].offset);
  } else {
    read_ahead();
  }
  return true;
}

bool DiffBlocks::next_piece() {
  while (!handing_over_) {
    const Block& block = blocks_[current_];
    if (current_piece_ < block.piece_count) {
      const Piece& piece = block.pieces[current_piece_];
      if (piece_taken_) {
        if (piece.stop < piece.length) {
          hand_over(block.offset + static_cast<long>(piece.begin + piece.stop));
          break;
        }
        ++current_piece_;
        piece_taken_ = false;
        continue;
      }
      piece_taken_ = true;
      next_record_ = piece.first_record;
      records_in_piece_end_ = piece.first_record + piece.record_count;
      if (piece.record_count > 0) return true;
      continue;
    }
    if (!next_block()) break;
  }
  return false;
}

// The block read ahead becomes the current one, and the one after it is read ahead.
bool DiffBlocks::next_block() {
  const Block& done = blocks_[current_];
  if (done.file_ended) {
    hand_over(done.offset + static_cast<long>(done.length));
    return false;
  }
  reader_.wait();
  current_ = 1 - current_;
  current_piece_ = 0;
  piece_taken_ = false;
  const Block& block = blocks_[current_];
  if (block.hands_over) {
    hand_over(block.offset);
    return false;
  }
  read_ahead();
  return true;
}

void DiffBlocks::read_ahead() {
  if (blocks_[current_].file_ended) return;
  Block* next = &blocks_[1 - current_];
  const Block* previous = &blocks_[current_];
  DiffBlocks* blocks = this;
  reader_.start([blocks, next, previous] { blocks->read_block(*next, previous); });
}

void DiffBlocks::hand_over(long offset) {
  // The file is the cursor's once the block read ahead is in.
  reader_.wait();
  handing_over_ = true;
  handover_ = offset;
  // The cursor reads the rest of the file.
  if (file_length_ > read_end_)
    report_progress(static_cast<std::uint64_t>(file_length_ - read_end_));
}

void DiffBlocks::read_block(Block& block, const Block* previous) {
  char* bytes = block.bytes.data();
  const std::size_t capacity = block.bytes.size();
  // The start of a line that the last block cut through comes first.
  const std::size_t carried = previous == nullptr ? 0 : previous->length - previous->lines_length;
  if (carried > 0) std::memcpy(bytes, previous->bytes.data() + previous->lines_length, carried);
  block.offset = read_end_ - static_cast<long>(carried);
  const std::size_t wanted = capacity - carried;
  const std::size_t got = wanted == 0 ? 0 : std::fread(bytes + carried, 1, wanted, file_);
  read_end_ += static_cast<long>(got);
  report_progress(got);
  block.length = carried + got;
  block.piece_count = 0;
  block.hands_over = block.length == 0;
  block.file_ended = got < wanted || read_end_ >= file_length_;
  if (block.hands_over) return;
  if (block.file_ended) {
    block.lines_length = block.length;
  } else {
    std::size_t last = block.length;
    while (last > 0 && bytes[last - 1] != '\n') --last;
    block.lines_length = last;
    // A line longer than the block: the cursor reads it.
    if (last == 0) {
      block.hands_over = true;
      return;
    }
  }
  split_into_pieces(block);
  read_pieces(block);
}

void DiffBlocks::split_into_pieces(Block& block) const {
  const char* bytes = block.bytes.data();
  const std::size_t lines_length = block.lines_length;
  const std::size_t wanted_pieces =
      std::min(piece_limit_, (lines_length + piece_bytes_ - 1) / piece_bytes_);
  const std::size_t target = lines_length / wanted_pieces + 1;
  std::size_t begin = 0;
  std::size_t first_record = 0;
  while (begin < lines_length && block.piece_count < piece_limit_) {
    std::size_t end = lines_length;
    if (block.piece_count + 1 < wanted_pieces && begin + target < lines_length) {
      const void* newline =
          std::memchr(bytes + begin + target - 1, '\n', lines_length - (begin + target - 1));
      if (newline != nullptr) {
        end = static_cast<std::size_t>(static_cast<const char*>(newline) - bytes) + 1;
      }
    }
    Piece& piece = block.pieces[block.piece_count++];
    piece.begin = begin;
    piece.length = end - begin;
    piece.first_record = first_record;
    piece.record_count = 0;
    piece.stop = 0;
    first_record += piece.length / kLeastPlainRecordBytes + 1;
    begin = end;
  }
}

void DiffBlocks::read_pieces(Block& block) const {
  Block* target = &block;
  const double word_value = word_value_;
  const auto read_piece = [target, word_value](std::size_t index) {
    Piece& piece = target->pieces[index];
    piece.record_count = read_plain_records(target->bytes.data() + piece.begin, piece.length,
                                            word_value, target->records.data() + piece.first_record,
                                            piece.length / kLeastPlainRecordBytes + 1, piece.stop);
  };
  if (block.piece_count == 1) {
    read_piece(0);
    return;
  }
  run_jobs(block.piece_count, engine_threads(), read_piece);
}

}  // namespace olvaren
