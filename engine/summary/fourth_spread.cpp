#include "engine/summary/fourth_spread.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace olvaren {

void FourthSearch::start(const FourthSpace& space) {
  space_ = space;
  std::memset(space_.first_marks, 0, first_mark_count(space_.first_bits));
  pass_ = 0;
  valid_ = 0;
  places_ = 0;
  brackets_ = 0;
  done_ = false;
}

void FourthSearch::clear_first_counts(std::uint64_t mark) const {
  const std::size_t counts = std::size_t{1} << std::min(space_.first_bits, kMarkedCountBits);
  std::memset(space_.first_counts + mark * counts, 0, counts * sizeof(std::uint32_t));
  space_.first_marks[mark] = 1;
}

void FourthSearch::take_values(const double* x, const double* w, std::int32_t count,
                               double na_bound) {
  if (pass_ == 0) {
    // The work space in locals: a count's store could otherwise be the
    // search's own members, which the loop would then load again.
    std::uint32_t* const counts = space_.first_counts;
    std::uint8_t* const marks = space_.first_marks;
    const int shift = 64 - space_.first_bits;
    for (std::int32_t i = 0; i < count; ++i) {
      if ((w == nullptr || w[i] > 0.0) && x[i] >= na_bound)
        count_first(counts, marks, order_key(x[i]) >> shift);
    }
    return;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    if (!((w == nullptr || w[i] > 0.0) && x[i] >= na_bound)) continue;
    const std::uint64_t key = order_key(x[i]);
    for (int b = 0; b < brackets_; ++b) take_in_bracket(bracket_[b], key);
  }
}

bool FourthSearch::end_pass(std::int32_t valid) {
  if (done_) return true;
  if (pass_++ > 0) {
    if (!narrow_places()) return false;
    set_brackets();
    return true;
  }
  valid_ = valid;
  if (valid == 0) {
    done_ = true;
    return true;
  }
  // The 0-based ranks of x(q), x(q + 1), x(n - q) and x(n - q + 1), the inner
  // two only when P is even; one value is its own spread.
  if (valid == 1) {
    places_ = 1;
    place_[0] = Place{};
  } else {
    const std::int32_t p = (valid + 1) / 2;
    const std::int32_t q = (p + 1) / 2;
    const std::int32_t lower = q - 1;
    const std::int32_t upper = valid - q;
    const bool even = p % 2 == 0;
    places_ = even ? 4 : 2;
    const std::int32_t ranks[4] = {lower, even ? lower + 1 : upper, upper - 1, upper};
    for (int k = 0; k < places_; ++k) {
      place_[k] = Place{};
      place_[k].rank = ranks[k];
    }
  }
  if (!place_from_first_counts()) return false;
  set_brackets();
  return true;
}

// Each place's bracket is the leading-bits group that holds its rank; the
// places come in rising rank, so one walk over the groups finds them all.
bool FourthSearch::place_from_first_counts() {
  const std::size_t groups = std::size_t{1} << space_.first_bits;
  const std::size_t per_mark = std::size_t{1} << std::min(space_.first_bits, kMarkedCountBits);
  std::int64_t before = 0;
  int k = 0;
  for (std::size_t g = 0; g < groups && k < places_; ++g) {
    // The counts of a group no value fell in were never cleared: all are 0.
    if (g % per_mark == 0 && space_.first_marks[g / per_mark] == 0) {
      g += per_mark - 1;
      continue;
    }
    const std::uint32_t count = space_.first_counts[g];
    while (k < places_ && place_[k].rank < before + count) {
      Place& place = place_[k++];
      place.rank = static_cast<std::int32_t>(place.rank - before);
      place.count = static_cast<std::int32_t>(count);
      place.prefix = g;
      place.bits = space_.first_bits;
    }
    before += count;
  }
  return k == places_;
}

// After a pass: a kept bracket gives its places by selection; a counted one
// narrows them to the digit that holds their rank, or gives them at once when
// all its values are one.
bool FourthSearch::narrow_places() {
  for (int b = 0; b < brackets_; ++b) {
    Bracket& bracket = bracket_[b];
    if (bracket.seen != bracket.count) return false;
  }
  for (int k = 0; k < places_; ++k) {
    Place& place = place_[k];
    if (place.found) continue;
    Bracket* bracket = nullptr;
    for (int b = 0; b < brackets_; ++b) {
      if (bracket_[b].prefix == place.prefix && bracket_[b].bits == place.bits)
        bracket = &bracket_[b];
    }
    if (bracket == nullptr) return false;
    if (bracket->keep) {
      std::uint64_t* const keys = bracket->keys;
      std::nth_element(keys, keys + place.rank, keys + bracket->count);
      place.key = keys[place.rank];
      place.found = true;
      continue;
    }
    if (bracket->least == bracket->greatest) {
      place.key = bracket->least;
      place.found = true;
      continue;
    }
    const int digit_bits = std::min(64 - place.bits, space_.digit_bits);
    const std::uint32_t digits = std::uint32_t{1} << digit_bits;
    std::int64_t before = 0;
    std::uint32_t d = 0;
    while (d < digits && place.rank >= before + bracket->digits[d]) before += bracket->digits[d++];
    if (d == digits) return false;
    place.prefix = (place.prefix << digit_bits) | d;
    place.bits += digit_bits;
    place.count = static_cast<std::int32_t>(bracket->digits[d]);
    place.rank = static_cast<std::int32_t>(place.rank - before);
    if (place.bits == 64) {
      place.key = place.prefix;
      place.found = true;
    }
  }
  return true;
}

// One bracket for each group of places still open, sharing the work space's
// counts and keys by its number.
void FourthSearch::set_brackets() {
  brackets_ = 0;
  for (int k = 0; k < places_; ++k) {
    const Place& place = place_[k];
    if (place.found) continue;
    bool shared = false;
    for (int b = 0; b < brackets_; ++b)
      shared = shared || (bracket_[b].prefix == place.prefix && bracket_[b].bits == place.bits);
    if (shared) continue;
    const int b = brackets_++;
    Bracket& bracket = bracket_[b];
    bracket = Bracket{};
    bracket.prefix = place.prefix;
    bracket.bits = place.bits;
    bracket.count = place.count;
    bracket.keep = place.count <= space_.key_room;
    bracket.least = UINT64_MAX;
    // A work space that keeps every value has no digit counts: its brackets
    // never count, and no offset is taken from a null pointer.
    bracket.digits = space_.digit_counts == nullptr
                         ? nullptr
                         : space_.digit_counts +
                               static_cast<std::size_t>(b) * (std::size_t{1} << space_.digit_bits);
    bracket.keys =
        space_.keys == nullptr
            ? nullptr
            : space_.keys + static_cast<std::size_t>(b) * static_cast<std::size_t>(space_.key_room);
    if (!bracket.keep)
      std::memset(bracket.digits, 0, (std::size_t{1} << space_.digit_bits) * sizeof(std::uint32_t));
  }
  done_ = brackets_ == 0;
}

double FourthSearch::spread() const {
  if (valid_ == 0 || places_ == 0) return 0.0;
  if (places_ == 1) return key_value(place_[0].key);
  const auto x = [this](int k) { return key_value(place_[k].key); };
  const double outer = x(places_ - 1) - x(0);
  if (places_ == 2) return outer;
  return (outer + (x(2) - x(1))) / 2.0;
}

int first_count_bits(std::int32_t num_obs, int max_bits) {
  const auto width =
      static_cast<int>(std::bit_width(static_cast<std::uint32_t>(num_obs < 1 ? 1 : num_obs)));
  return std::max(std::min(std::clamp(width - 1, 8, 18), max_bits), 1);
}

}  // namespace olvaren
