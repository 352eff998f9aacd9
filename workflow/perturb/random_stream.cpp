#include "workflow/perturb/random_stream.h"

namespace olvaren::perturb {

std::uint64_t RandomStream::next() {
  state_ += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

double RandomStream::uniform() {
  constexpr double kTwoToMinus53 = 1.0 / 9007199254740992.0;
  return static_cast<double>(next() >> 11) * kTwoToMinus53;
}

std::uint32_t RandomStream::below(std::uint32_t n) {
  return static_cast<std::uint32_t>(((next() >> 32) * n) >> 32);
}

double RandomStream::normal() {
  constexpr double kTwoToMinus32 = 1.0 / 4294967296.0;
  constexpr int kTerms = 12;
  std::uint64_t sum = 0;
  for (int i = 0; i < kTerms; ++i) sum += next() >> 32;
  return static_cast<double>(sum) * kTwoToMinus32 - 6.0;
}

}  // namespace olvaren::perturb
