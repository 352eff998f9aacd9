// The IQR of the summary statistics file: the distance between the lower and
// the upper fourth of a variable's valid values, found without holding them.
//
// With n valid values, P = (n + 1) / 2 and q = (P + 1) / 2, the spread is
// x(n - q + 1) - x(q) of the sorted values, averaged with x(n - q) - x(q + 1)
// when P is even; n = 1 gives the value itself and n = 0 gives 0. Values are
// ordered as doubles, with -0 before +0.
//
// The search reads the values over several passes, each seeing the same values
// (in any order): the first counts them by the leading bits of their order key,
// which brackets each needed order statistic; every later pass either keeps the
// keys inside a bracket, when few enough, and selects among them, or counts the
// next bits inside it (and ends at once when the bracket holds one value only).
#ifndef OLVAREN_ENGINE_SUMMARY_FOURTH_SPREAD_H
#define OLVAREN_ENGINE_SUMMARY_FOURTH_SPREAD_H

#include <bit>
#include <cstddef>
#include <cstdint>

namespace olvaren {

// An unsigned key that orders doubles as their values do, -0 just below +0.
[[nodiscard]] inline std::uint64_t order_key(double x) {
  constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
  const auto bits = std::bit_cast<std::uint64_t>(x);
  return (bits & kSign) != 0 ? ~bits : bits | kSign;
}

[[nodiscard]] inline double key_value(std::uint64_t key) {
  constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
  return std::bit_cast<double>((key & kSign) != 0 ? key & ~kSign : ~key);
}

// The most order statistics the spread needs.
inline constexpr int kFourthPlaces = 4;

// The first pass's counts are cleared a group of 2^kMarkedCountBits at a
// time, when a value first falls in the group, so that a variable touches only
// the memory of the leading bits its values have.
inline constexpr int kMarkedCountBits = 8;

// The marks of a first pass of first_bits leading bits: one per group of counts.
[[nodiscard]] inline std::size_t first_mark_count(int first_bits) {
  return first_bits <= kMarkedCountBits ? 1 : std::size_t{1} << (first_bits - kMarkedCountBits);
}

// The work space of one search, owned by the caller: first_counts holds
// 2^first_bits counts (1 to 63 bits), whatever their content, first_marks
// first_mark_count(first_bits) marks, digit_counts kFourthPlaces *
// 2^digit_bits (1 to 32 bits; none needed when key_room is at least the
// number of values), keys kFourthPlaces * key_room keys.
struct FourthSpace {
  std::uint32_t* first_counts = nullptr;
  int first_bits = 12;
  std::uint32_t* digit_counts = nullptr;
  int digit_bits = 12;
  std::uint64_t* keys = nullptr;
  std::int32_t key_room = 0;
  std::uint8_t* first_marks = nullptr;
};

// The search for one variable's fourths. Plain data: it points into the
// caller's work space.
class FourthSearch {
 public:
  // Starts a search in space.
  void start(const FourthSpace& space);

  // The valid values among x[0, count) of the current pass: those of a weight
  // above 0 (w[i]; every weight when w is null) that are at least na_bound.
  void take_values(const double* x, const double* w, std::int32_t count, double na_bound);

  // Ends a pass; valid is the number of values the first pass took. False when
  // a pass saw other values than the first (the data changed between passes).
  [[nodiscard]] bool end_pass(std::int32_t valid);

  // Every needed order statistic is found.
  [[nodiscard]] bool done() const { return done_; }

  // The spread, once done.
  [[nodiscard]] double spread() const;

 private:
  struct Place {
    std::int32_t rank = 0;  // 0-based rank among the values inside the bracket
    std::int32_t count = 0;
    std::uint64_t prefix = 0;  // the leading `bits` bits of the keys inside the bracket
    int bits = 0;
    bool found = false;
    std::uint64_t key = 0;
  };
  struct Bracket {
    std::uint64_t prefix = 0;
    int bits = 0;
    std::int32_t count = 0;  // values inside, counted by the pass before
    bool keep = false;       // this pass keeps the keys, else counts the next digit
    std::int32_t seen = 0;
    std::uint64_t least = 0;
    std::uint64_t greatest = 0;
    std::uint32_t* digits = nullptr;
    std::uint64_t* keys = nullptr;
  };

  void count_first(std::uint32_t* counts, std::uint8_t* marks, std::uint64_t group) const {
    const std::uint64_t mark = group >> kMarkedCountBits;
    if (marks[mark] == 0) clear_first_counts(mark);
    ++counts[group];
  }

  void clear_first_counts(std::uint64_t mark) const;

  void take_in_bracket(Bracket& bracket, std::uint64_t key) const {
    if ((key >> (64 - bracket.bits)) != bracket.prefix) return;
    if (bracket.keep) {
      if (bracket.seen < bracket.count) bracket.keys[bracket.seen] = key;
      ++bracket.seen;
      return;
    }
    ++bracket.seen;
    if (key < bracket.least) bracket.least = key;
    if (key > bracket.greatest) bracket.greatest = key;
    const int digit_bits =
        64 - bracket.bits < space_.digit_bits ? 64 - bracket.bits : space_.digit_bits;
    const int shift = 64 - bracket.bits - digit_bits;
    ++bracket.digits[(key >> shift) & ((std::uint64_t{1} << digit_bits) - 1)];
  }

  [[nodiscard]] bool place_from_first_counts();
  [[nodiscard]] bool narrow_places();
  void set_brackets();

  FourthSpace space_;
  int pass_ = 0;
  std::int32_t valid_ = 0;
  int places_ = 0;
  Place place_[kFourthPlaces];
  int brackets_ = 0;
  Bracket bracket_[kFourthPlaces];
  bool done_ = false;
};

// Leading bits of the first pass's counts for a variable of up to num_obs
// values: more for more values up to a few hundred thousand, at most max_bits.
[[nodiscard]] int first_count_bits(std::int32_t num_obs, int max_bits);

}  // namespace olvaren

#endif
