#include "engine/comparison/diff_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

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

// The text of x at the precision sig_digits gives, and that precision.
std::size_t exact_text(double x, char* digits, int& precision) {
  precision = loop_precision(x);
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

void DiffFile::write_placeholders() { file_.write(kPlaceholders, sizeof kPlaceholders - 1); }

void DiffFile::write_difference(std::int32_t record, std::int32_t variable, double base_value,
                                double edits_value) {
  // " %ld %ld %18.*lg %18.*lg \n", with ".  " in place of a missing value.
  constexpr int kWidth = 18;
  char* out = line_;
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
  file_.write(line_, static_cast<std::size_t>(out - line_));
  ++count_;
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
