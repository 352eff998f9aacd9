// Scans over the bytes of a delimited line that the comparison makes for
// every record: the fields a line holds, how far two lines agree, the fields
// a stretch of a line closes. Each takes sixteen bytes, or a word, at a time.
#ifndef OLVAREN_ENGINE_COMPARISON_LINE_SCAN_H
#define OLVAREN_ENGINE_COMPARISON_LINE_SCAN_H

#include <cstddef>
#include <cstdint>

namespace olvaren {

// The fields that the delineators in text[0, length) close, text starting a
// field (at a line's start or after a delineator): every delineator closes
// one, except that with the blank delineator only a blank after a non-blank
// does (runs of blanks count as one separator, leading blanks are ignored).
// A whole line holds one field more: the text after its last delineator.
// quoted tells whether the text holds a double quote.
struct FieldScan {
  std::size_t closed = 0;
  bool quoted = false;
};
[[nodiscard]] FieldScan scan_fields(const char* text, std::size_t length, std::int32_t delin);

// scan_fields without the quotes.
[[nodiscard]] std::size_t fields_closed(const char* text, std::size_t length, std::int32_t delin);

// The number of leading bytes in which a and b agree.
[[nodiscard]] std::size_t common_prefix(const char* a, std::size_t a_length, const char* b,
                                        std::size_t b_length);

}  // namespace olvaren

#endif
