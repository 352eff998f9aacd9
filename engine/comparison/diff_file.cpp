#include "engine/comparison/diff_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include "engine/common/values.h"

namespace olvaren {
namespace {

// 17 significant digits always read back as the same double.
constexpr int kRoundTripDigits = 17;

constexpr char kPlaceholders[] = "<Not complete   >\r\n                \r\n<Start of Edits>\r\n";
constexpr char kCompleteMark[] = "<Number of Edits>\r\n";
constexpr char kEndMark[] = "<End of Edits>";

std::size_t append(char* out, const char* text, std::size_t length) {
  std::memcpy(out, text, length);
  return length;
}

std::size_t append_integer(char* out, std::int64_t value) {
  // 24 bytes hold every int64.
  return static_cast<std::size_t>(std::to_chars(out, out + 24, value).ptr - out);
}

}  // namespace

int loop_precision(double x) {
  if (x == 0.0 || !std::isfinite(x)) return 0;
  const double magnitude = std::fabs(x);
  // t is held as t_scaled * 2^exponent. Scaling by a power of two is exact and
  // every multiplication below happens on a normal number, so the steps round
  // exactly as they would with no bound on the exponent.
  constexpr int kTinyScale = 1100;
  int exponent = 0;
  double t = 0.0;
  if (magnitude < 1e-280) {
    t = 1e16 / std::ldexp(magnitude, kTinyScale);
    exponent = kTinyScale;
  } else {
    t = 1e16 / magnitude;
  }
  int n = 0;
  while (exponent > 0 || t > 10.0) {
    if (exponent > 0 && t < 0x1p100) {
      const int shift = std::min(exponent, 800);
      t = std::ldexp(t, shift);
      exponent -= shift;
      continue;
    }
    t *= 0.1;
    ++n;
  }
  return n;
}

namespace {

// "%.*g" of x into digits (kValueTextCapacity bytes); its length.
std::size_t general_text(double x, int precision, char* digits) {
  auto result =
      std::to_chars(digits, digits + kValueTextCapacity, x, std::chars_format::general, precision);
  if (result.ec != std::errc()) {
    // Not reached for the precisions sig_digits gives; keep the output a number.
    result = std::to_chars(digits, digits + kValueTextCapacity, x, std::chars_format::general,
                           kRoundTripDigits);
  }
  return static_cast<std::size_t>(result.ptr - digits);
}

// The shortest digits that read back as x (finite, not 0): its significant
// digits without sign or point, their count and the decimal exponent of the
// first, as std::to_chars gives them.
struct ShortestDigits {
  char digits[kRoundTripDigits + 1];
  int count = 0;
  int exponent = 0;
  bool negative = false;
};

ShortestDigits shortest_digits(double x) {
  char text[64];
  const char* const end =
      std::to_chars(text, text + sizeof text, x, std::chars_format::scientific).ptr;
  ShortestDigits shortest;
  const char* c = text;
  shortest.negative = *c == '-';
  if (shortest.negative) ++c;
  for (; c < end && *c != 'e'; ++c) {
    if (*c != '.') shortest.digits[shortest.count++] = *c;
  }
  (void)std::from_chars(c + 1 + (c[1] == '+' ? 1 : 0), end, shortest.exponent);
  return shortest;
}

// "%.*g" of the value the shortest digits hold, when precision is at least
// their count: printf's choice of fixed or exponent form, no trailing zeros.
std::size_t general_from_digits(const ShortestDigits& shortest, int precision, char* out) {
  char* o = out;
  if (shortest.negative) *o++ = '-';
  const int count = shortest.count;
  const int exponent = shortest.exponent;
  if (exponent < -4 || exponent >= std::max(precision, 1)) {
    *o++ = shortest.digits[0];
    if (count > 1) {
      *o++ = '.';
      o += append(o, shortest.digits + 1, static_cast<std::size_t>(count - 1));
    }
    *o++ = 'e';
    *o++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) *o++ = '0';
    o = std::to_chars(o, o + 8, magnitude).ptr;
  } else if (exponent >= 0) {
    const int whole = exponent + 1;
    const int taken = count < whole ? count : whole;
    o += append(o, shortest.digits, static_cast<std::size_t>(taken));
    for (int i = taken; i < whole; ++i) *o++ = '0';
    if (count > whole) {
      *o++ = '.';
      o += append(o, shortest.digits + whole, static_cast<std::size_t>(count - whole));
    }
  } else {
    *o++ = '0';
    *o++ = '.';
    for (int i = -1; i > exponent; --i) *o++ = '0';
    o += append(o, shortest.digits, static_cast<std::size_t>(count));
  }
  return static_cast<std::size_t>(o - out);
}

// The text of x at the precision sig_digits gives, and that precision: the
// first precision from loop_precision on whose text reads back as x. No text
// of fewer digits than the shortest round trip reads back, so the search
// starts at that count. Up to 15 digits the text is the shortest digits
// themselves: a double lies closer to them than half a step of the 15th
// digit, so rounding it there gives them again. At 16 digits it may not, and
// only a text other than the shortest digits is read back.
std::size_t exact_text(double x, char* digits, int& precision) {
  precision = loop_precision(x);
  if (x != 0.0 && std::isfinite(x) && precision < kRoundTripDigits) {
    const ShortestDigits shortest = shortest_digits(x);
    // A precision of 0 writes one digit, as 1 does.
    if (shortest.count > std::max(precision, 1)) precision = shortest.count;
    constexpr int kDigitsAlwaysShortest = 15;
    if (precision <= kDigitsAlwaysShortest) return general_from_digits(shortest, precision, digits);
    if (precision < kRoundTripDigits) {
      const std::size_t length = general_text(x, precision, digits);
      char expected[kValueTextCapacity];
      if (general_from_digits(shortest, precision, expected) == length &&
          std::memcmp(expected, digits, length) == 0) {
        return length;
      }
    }
  }
  for (;; ++precision) {
    const std::size_t length = general_text(x, precision, digits);
    if (precision >= kRoundTripDigits) return length;
    double read_back = 0.0;
    const auto result =
        std::from_chars(digits, digits + length, read_back, std::chars_format::general);
    if (result.ec == std::errc() && read_back == x) return length;
  }
}

std::size_t right_aligned(const char* digits, std::size_t length, int width, char* out,
                          std::size_t capacity) {
  const std::size_t padding =
      static_cast<std::size_t>(width) > length ? static_cast<std::size_t>(width) - length : 0;
  if (padding + length > capacity) return 0;
  std::memset(out, ' ', padding);
  std::memcpy(out + padding, digits, length);
  return padding + length;
}

}  // namespace

std::size_t format_value(double x, int precision, int width, char* out, std::size_t capacity) {
  char digits[kValueTextCapacity];
  return right_aligned(digits, general_text(x, precision, digits), width, out, capacity);
}

int sig_digits(double x) {
  char digits[kValueTextCapacity];
  int precision = 0;
  (void)exact_text(x, digits, precision);
  return precision;
}

std::size_t format_difference(char* out, std::int32_t record, std::int32_t variable,
                              double base_value, double edits_value) {
  // " %ld %ld %18.*lg %18.*lg \n", with ".  " in place of a missing value.
  constexpr int kWidth = 18;
  char* const start = out;
  out += append(out, " ", 1);
  out += append_integer(out, record);
  out += append(out, " ", 1);
  out += append_integer(out, variable);
  out += append(out, " ", 1);
  for (const double value : {base_value, edits_value}) {
    if (is_missing(value)) {
      out += append(out, ".  ", 3);
    } else {
      char digits[kValueTextCapacity];
      int precision = 0;
      const std::size_t length = exact_text(value, digits, precision);
      out += right_aligned(digits, length, kWidth, out, kValueTextCapacity);
      out += append(out, " ", 1);
    }
  }
  out += append(out, "\r\n", 2);
  return static_cast<std::size_t>(out - start);
}

bool DiffLines::write_difference(std::int32_t record, std::int32_t variable, double base_value,
                                 double edits_value) {
  if (capacity_ - size_ < kDifferenceLineCapacity && !grow()) return false;
  size_ += format_difference(text_.data() + size_, record, variable, base_value, edits_value);
  ++count_;
  return true;
}

bool DiffLines::grow() {
  constexpr std::size_t kFirstCapacity = std::size_t{1} << 16;
  const std::size_t capacity = capacity_ == 0 ? kFirstCapacity : capacity_ * 2;
  WorkArray<char> grown;
  if (!grown.allocate_for_overwrite(capacity)) return false;
  if (size_ > 0) std::memcpy(grown.data(), text_.data(), size_);
  text_ = std::move(grown);
  capacity_ = capacity;
  return true;
}

void DiffFile::write_placeholders() { file_.write(kPlaceholders, sizeof kPlaceholders - 1); }

void DiffFile::write_difference(std::int32_t record, std::int32_t variable, double base_value,
                                double edits_value) {
  file_.write(line_, format_difference(line_, record, variable, base_value, edits_value));
  ++count_;
}

void DiffFile::write_lines(const DiffLines& lines) {
  if (lines.size() > 0) file_.write(lines.data(), lines.size());
  count_ += lines.count();
}

bool DiffFile::finish() {
  file_.write(kEndMark, sizeof kEndMark - 1);
  // The count goes over the placeholders only when the whole list reached the
  // file; otherwise its first line must keep saying that it is not complete.
  if (!file_.flush()) {
    (void)file_.finish();
    return false;
  }
  file_.rewind_to_start();
  file_.write(kCompleteMark, sizeof kCompleteMark - 1);
  char count_text[32];
  char* out = count_text;
  out += append(out, " ", 1);
  out += append_integer(out, count_);
  out += append(out, " ", 1);
  file_.write(count_text, static_cast<std::size_t>(out - count_text));
  return file_.finish();
}

}  // namespace olvaren
