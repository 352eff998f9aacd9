#include "engine/common/line_reader.h"

#include <cstring>
#include <new>

#include "engine/common/allocation_faults.h"
#include "engine/common/number_text.h"

namespace olvaren {
namespace {

constexpr std::size_t kInitialCapacity = std::size_t{1} << 16;
// A number token longer than this is no number a data file holds.
constexpr std::size_t kLongestNumberToken = 4096;

bool is_white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Where the scan of a number stands: each state names what has been seen, so
// that the scan stops at the first character that cannot continue a number and
// no character is looked at twice (a run like ‹1-1-1-…› stays linear).
enum class NumberScan {
  kStart,
  kSign,
  kDigits,
  kLonePoint,
  kPoint,
  kFraction,
  kExponent,
  kExponentSign,
  kExponentDigits,
  kStop
};

NumberScan next_scan(NumberScan state, char c) {
  const bool digit = is_digit(c);
  const bool sign = c == '+' || c == '-';
  const bool exponent = c == 'e' || c == 'E';
  switch (state) {
    case NumberScan::kStart:
      if (sign) return NumberScan::kSign;
      [[fallthrough]];
    case NumberScan::kSign:
      if (digit) return NumberScan::kDigits;
      return c == '.' ? NumberScan::kLonePoint : NumberScan::kStop;
    case NumberScan::kDigits:
      if (digit) return NumberScan::kDigits;
      if (c == '.') return NumberScan::kPoint;
      return exponent ? NumberScan::kExponent : NumberScan::kStop;
    case NumberScan::kLonePoint:
      return digit ? NumberScan::kFraction : NumberScan::kStop;
    case NumberScan::kPoint:
    case NumberScan::kFraction:
      if (digit) return NumberScan::kFraction;
      return exponent ? NumberScan::kExponent : NumberScan::kStop;
    case NumberScan::kExponent:
      if (sign) return NumberScan::kExponentSign;
      [[fallthrough]];
    case NumberScan::kExponentSign:
    case NumberScan::kExponentDigits:
      return digit ? NumberScan::kExponentDigits : NumberScan::kStop;
    case NumberScan::kStop:
      break;
  }
  return NumberScan::kStop;
}

}  // namespace

LineReader::LineReader(std::FILE* file, std::size_t longest_line)
    : file_(file), longest_line_(longest_line) {}

ReadStatus LineReader::too_long() {
  begin_ = end_;
  at_eof_ = true;
  return ReadStatus::kTooLong;
}

bool LineReader::fill(ReadStatus& status) {
  status = ReadStatus::kOk;
  if (begin_ < end_) return true;
  if (at_eof_) return false;
  if (!buffer_) {
    if (!allocation_permitted()) {
      status = ReadStatus::kNoMemory;
      return false;
    }
    buffer_.reset(new (std::nothrow) char[kInitialCapacity]);
    if (!buffer_) {
      status = ReadStatus::kNoMemory;
      return false;
    }
    capacity_ = kInitialCapacity;
  }
  begin_ = 0;
  end_ = std::fread(buffer_.get(), 1, capacity_, file_);
  if (end_ < capacity_) at_eof_ = true;
  return end_ > 0;
}

ReadStatus LineReader::next_line(Line& line) {
  ReadStatus status = ReadStatus::kOk;
  if (!fill(status)) return status == ReadStatus::kOk ? ReadStatus::kEnd : status;

  std::size_t searched = begin_;
  for (;;) {
    char* buffer = buffer_.get();
    void* found = std::memchr(buffer + searched, '\n', end_ - searched);
    if (found != nullptr) {
      const std::size_t newline = static_cast<std::size_t>(static_cast<char*>(found) - buffer);
      std::size_t stop = newline;
      if (stop > begin_ && buffer[stop - 1] == '\r') --stop;
      if (longest_line_ != 0 && stop - begin_ > longest_line_) return too_long();
      line.text = buffer + begin_;
      line.length = stop - begin_;
      begin_ = newline + 1;
      return ReadStatus::kOk;
    }
    if (at_eof_) {
      // The last line of a file that does not end with a line end.
      std::size_t stop = end_;
      if (stop > begin_ && buffer[stop - 1] == '\r') --stop;
      if (longest_line_ != 0 && stop - begin_ > longest_line_) return too_long();
      line.text = buffer + begin_;
      line.length = stop - begin_;
      begin_ = end_;
      return ReadStatus::kOk;
    }
    // The line goes on past the buffer: keep its start, make room, read more.
    const std::size_t kept = end_ - begin_;
    // Beyond the bound and a CR, the line is too long whatever follows.
    if (longest_line_ != 0 && kept > longest_line_ + 1) return too_long();
    if (begin_ > 0) {
      std::memmove(buffer, buffer + begin_, kept);
    } else {
      const std::size_t grown_capacity = capacity_ * 2;
      if (!allocation_permitted()) return ReadStatus::kNoMemory;
      std::unique_ptr<char[]> grown(new (std::nothrow) char[grown_capacity]);
      if (!grown) return ReadStatus::kNoMemory;
      std::memcpy(grown.get(), buffer, kept);
      buffer_ = std::move(grown);
      capacity_ = grown_capacity;
    }
    begin_ = 0;
    end_ = kept;
    searched = kept;
    const std::size_t got = std::fread(buffer_.get() + end_, 1, capacity_ - end_, file_);
    end_ += got;
    if (end_ < capacity_) at_eof_ = true;
  }
}

ReadStatus LineReader::next_number(double& value) {
  ReadStatus status = ReadStatus::kOk;
  for (;;) {
    if (!fill(status)) return status == ReadStatus::kOk ? ReadStatus::kEnd : status;
    while (begin_ < end_ && is_white(buffer_[begin_])) ++begin_;
    if (begin_ < end_) break;
  }
  // The number is scanned where it lies. When it reaches the end of the buffer,
  // its start moves to the front and more of the file is read behind it (the
  // buffer is far longer than any number token).
  std::size_t length = 0;
  NumberScan state = NumberScan::kStart;
  for (;;) {
    while (begin_ + length < end_ && length < kLongestNumberToken) {
      const NumberScan next = next_scan(state, buffer_[begin_ + length]);
      if (next == NumberScan::kStop) break;
      state = next;
      ++length;
    }
    if (begin_ + length < end_ || length == kLongestNumberToken || at_eof_) break;
    std::memmove(buffer_.get(), buffer_.get() + begin_, length);
    begin_ = 0;
    end_ = length;
    end_ += std::fread(buffer_.get() + end_, 1, capacity_ - end_, file_);
    if (end_ < capacity_) at_eof_ = true;
  }
  const char* number = buffer_.get() + begin_;
  const std::size_t used = number_prefix_length(number, length);
  if (used == 0) return ReadStatus::kEnd;
  // Characters scanned beyond the number (an exponent without digits) stay
  // unread for the next value.
  begin_ += used;
  return read_number_prefix(number, used, value) ? ReadStatus::kOk : ReadStatus::kEnd;
}

long LineReader::unread_offset() const {
  const long position = std::ftell(file_);
  if (position < 0) return -1;
  return position - static_cast<long>(end_ - begin_);
}

bool LineReader::seek(long offset) {
  if (std::fseek(file_, offset, SEEK_SET) != 0) return false;
  begin_ = 0;
  end_ = 0;
  at_eof_ = false;
  return true;
}

}  // namespace olvaren
