// The differences file: the list of cells in which two data files disagree,
// with the count of difference lines written over placeholders at the top when
// the comparison ends.
#ifndef OLVAREN_ENGINE_COMPARISON_DIFF_FILE_H
#define OLVAREN_ENGINE_COMPARISON_DIFF_FILE_H

#include <cstddef>
#include <cstdint>

#include "engine/common/output_file.h"
#include "engine/common/work_array.h"

namespace olvaren {

// Significant digits of the "%18.*lg" field of a value: 0 for 0, else the
// number of times 1e16 / |x| is multiplied by 0.1 until it is at most 10
// (1 -> 15, 100 -> 13, 0.5 -> 16, 1e15 and above -> 0). The loop runs as if
// the exponent range had no bound, so it ends for every finite value.
[[nodiscard]] int loop_precision(double x);

// The precision a value is written with: loop_precision, raised one digit at a
// time until the written text reads back as exactly x (17 always does), so
// that a differences file never loses the value it records.
[[nodiscard]] int sig_digits(double x);

// Formats x with "%*.*g" (the "C" locale's rules) right-aligned in width
// characters into out, which holds capacity bytes; returns the length written.
// kValueTextCapacity is enough for every double at every precision sig_digits
// gives.
inline constexpr std::size_t kValueTextCapacity = 512;
[[nodiscard]] std::size_t format_value(double x, int precision, int width, char* out,
                                       std::size_t capacity);

// The most bytes one difference line takes.
inline constexpr std::size_t kDifferenceLineCapacity = 2 * kValueTextCapacity + 64;

// Formats the difference line of record and variable (both from 1) into out,
// which holds kDifferenceLineCapacity bytes, with the missing marker written as
// "."; returns its length.
[[nodiscard]] std::size_t format_difference(char* out, std::int32_t record, std::int32_t variable,
                                            double base_value, double edits_value);

// Difference lines held in memory, as a worker thread writes those of a run of
// records for the differences file to take in order. The block grows by
// doubling and is kept for the next run.
class DiffLines {
 public:
  // False when no memory is left; the lines written before stay.
  [[nodiscard]] bool write_difference(std::int32_t record, std::int32_t variable, double base_value,
                                      double edits_value);
  void clear() {
    size_ = 0;
    count_ = 0;
  }
  // Where the lines stand, to take back those written after it.
  struct Mark {
    std::size_t size;
    std::int64_t count;
  };
  [[nodiscard]] Mark mark() const { return Mark{size_, count_}; }
  void take_back(Mark mark) {
    size_ = mark.size;
    count_ = mark.count;
  }
  [[nodiscard]] const char* data() const { return text_.data(); }
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] std::int64_t count() const { return count_; }

 private:
  [[nodiscard]] bool grow();

  WorkArray<char> text_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  std::int64_t count_ = 0;
};

class DiffFile {
 public:
  // Creates (empties) the file; false when it cannot be created.
  [[nodiscard]] bool create(const char* path) { return file_.create(path); }

  // Writes "<Not complete   >", sixteen blanks and "<Start of Edits>", each
  // with its line end; the first two stay until finish() replaces them.
  void write_placeholders();

  // One difference line for record and variable (both from 1), with the
  // missing marker written as ".".
  void write_difference(std::int32_t record, std::int32_t variable, double base_value,
                        double edits_value);

  // Appends lines written in memory, in their order, and counts them.
  void write_lines(const DiffLines& lines);

  // True once any write has failed; the file then cannot be trusted.
  [[nodiscard]] bool failed() const { return file_.failed(); }

  [[nodiscard]] std::int64_t count() const { return count_; }

  // Writes "<End of Edits>" and, only when everything before it reached the
  // file, rewinds and writes "<Number of Edits>" and the count over the
  // placeholders; closes the file. False when any write failed, and then the
  // file still begins "<Not complete   >".
  [[nodiscard]] bool finish();

 private:
  OutputFile file_;
  std::int64_t count_ = 0;
  char line_[kDifferenceLineCapacity] = {};
};

}  // namespace olvaren

#endif
