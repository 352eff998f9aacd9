#include "engine/evaluation/diff_blocks.h"

#include <algorithm>
#include <cstring>

#include "engine/common/progress.h"
#include "engine/common/workers.h"

namespace olvaren {

bool DiffBlocks::start(std::FILE* file, long offset, unsigned pieces, std::size_t piece_bytes,
                       double word_value, bool& no_memory) {
  no_memory = false;
  if (offset < 0 || std::fseek(file, 0, SEEK_END) != 0) return false;
  const long length = std::ftell(file);
  if (length < offset || std::fseek(file, offset, SEEK_SET) != 0) return false;
  file_ = file;
  word_value_ = word_value;
  file_length_ = length;
  block_offset_ = offset;
  read_end_ = offset;
  handover_ = length;
  piece_limit_ = std::max(1U, pieces);
  piece_bytes_ = std::max<std::size_t>(piece_bytes, 1);
  // The block never needs to hold more than the rest of the file.
  const auto rest = static_cast<std::size_t>(length - offset);
  const std::size_t capacity =
      std::max<std::size_t>(1, std::min(rest, piece_limit_ * piece_bytes_));
  if (!block_.allocate_for_overwrite(capacity) || !pieces_.allocate(piece_limit_) ||
      !records_.allocate_for_overwrite(capacity / kLeastPlainRecordBytes + piece_limit_ + 1)) {
    no_memory = true;
    return false;
  }
  report_progress(static_cast<std::uint64_t>(offset));
  return true;
}

bool DiffBlocks::next_piece() {
  while (!handing_over_) {
    if (current_piece_ < piece_count_) {
      const Piece& piece = pieces_[current_piece_];
      if (piece_taken_) {
        if (piece.stop < piece.length) {
          hand_over(block_offset_ + static_cast<long>(piece.begin + piece.stop));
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
    if (!read_block()) break;
  }
  return false;
}

void DiffBlocks::hand_over(long offset) {
  handing_over_ = true;
  handover_ = offset;
  // The cursor reads the rest of the file.
  if (file_length_ > read_end_)
    report_progress(static_cast<std::uint64_t>(file_length_ - read_end_));
}

bool DiffBlocks::read_block() {
  char* block = block_.data();
  const std::size_t capacity = block_.size();
  // The start of a line that the last block cut through moves to the front.
  const std::size_t carried = block_length_ - lines_length_;
  std::memmove(block, block + lines_length_, carried);
  block_offset_ = read_end_ - static_cast<long>(carried);
  const std::size_t wanted = capacity - carried;
  const std::size_t got = wanted == 0 ? 0 : std::fread(block + carried, 1, wanted, file_);
  read_end_ += static_cast<long>(got);
  report_progress(got);
  block_length_ = carried + got;
  piece_count_ = 0;
  current_piece_ = 0;
  piece_taken_ = false;
  if (block_length_ == 0) {
    hand_over(block_offset_);
    return false;
  }
  const bool file_ended = got < wanted || read_end_ >= file_length_;
  if (file_ended) {
    lines_length_ = block_length_;
  } else {
    std::size_t last = block_length_;
    while (last > 0 && block[last - 1] != '\n') --last;
    if (last == 0) {
      // A line longer than the block: the cursor reads it.
      lines_length_ = 0;
      hand_over(block_offset_);
      return false;
    }
    lines_length_ = last;
  }
  split_into_pieces();
  read_pieces();
  return true;
}

void DiffBlocks::split_into_pieces() {
  const char* block = block_.data();
  const std::size_t wanted_pieces =
      std::min(piece_limit_, (lines_length_ + piece_bytes_ - 1) / piece_bytes_);
  const std::size_t target = lines_length_ / wanted_pieces + 1;
  std::size_t begin = 0;
  std::size_t first_record = 0;
  while (begin < lines_length_ && piece_count_ < piece_limit_) {
    std::size_t end = lines_length_;
    if (piece_count_ + 1 < wanted_pieces && begin + target < lines_length_) {
      const void* newline =
          std::memchr(block + begin + target - 1, '\n', lines_length_ - (begin + target - 1));
      if (newline != nullptr) {
        end = static_cast<std::size_t>(static_cast<const char*>(newline) - block) + 1;
      }
    }
    Piece& piece = pieces_[piece_count_++];
    piece.begin = begin;
    piece.length = end - begin;
    piece.first_record = first_record;
    piece.record_count = 0;
    piece.stop = 0;
    first_record += piece.length / kLeastPlainRecordBytes + 1;
    begin = end;
  }
}

void DiffBlocks::read_piece(std::size_t index) {
  Piece& piece = pieces_[index];
  piece.record_count = read_plain_records(block_.data() + piece.begin, piece.length, word_value_,
                                          records_.data() + piece.first_record,
                                          piece.length / kLeastPlainRecordBytes + 1, piece.stop);
}

void DiffBlocks::read_pieces() {
  if (piece_count_ == 1) {
    read_piece(0);
    return;
  }
  DiffBlocks* blocks = this;
  run_jobs(piece_count_, engine_threads(),
           [blocks](std::size_t index) { blocks->read_piece(index); });
}

}  // namespace olvaren
