// What each row of the results table measures, in words, for readers who do not
// know the labels by heart.
#ifndef OLVAREN_WORKFLOW_REPORT_MEASURE_WORDS_H
#define OLVAREN_WORKFLOW_REPORT_MEASURE_WORDS_H

#include <string_view>

namespace olvaren::report {

// The words for a label without its trailing blanks ("alpha", "K-S"); empty for
// a label the table does not use.
[[nodiscard]] std::string_view measure_words(std::string_view label);

// True for the measures that are shares between 0 and 1 where 0 is best: they
// get the colour scale.
[[nodiscard]] bool is_rate(std::string_view label);

// Which way a measure is better, for ranking methods: the smaller value, the
// larger, the one nearer 1, or neither (the counts, and the test statistics tj,
// t-val and W, whose size grows with the number of cells a method treated, so
// that they tell how sure a difference is, not how good a method is).
enum class Better { kNeither, kSmaller, kLarger, kNearerOne };
[[nodiscard]] Better better_of(std::string_view label);

// The words for column k (0-based) of the "!vals" row's four counts.
[[nodiscard]] std::string_view count_words(std::size_t k);

}  // namespace olvaren::report

#endif
