#include "workflow/convert/stata_value_label_table.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "workflow/convert/stata_file_bytes.h"

namespace olvaren::convert {
namespace {

constexpr std::uint64_t kTableCounts = 8;  // the counts of labels and of text bytes
constexpr std::uint64_t kOffsetBytes = 4;
constexpr std::uint64_t kValueBytes = 4;

std::string cut_inside(const StataFileBytes& bytes, const std::string& table) {
  return "is cut short: its " + std::to_string(bytes.size()) + " bytes end inside its " + table;
}

// A signed number of 4 bytes at the reading's place.
bool read_int32(StataFileBytes& bytes, bool most_first, std::int64_t& number) {
  std::array<unsigned char, 4> read{};
  if (!bytes.read(read.data(), read.size())) return false;
  const std::uint64_t bits = stata_number(read.data(), read.size(), most_first);
  constexpr std::uint64_t kSign = 0x80000000U;
  number = bits >= kSign ? static_cast<std::int64_t>(bits) - static_cast<std::int64_t>(2 * kSign)
                         : static_cast<std::int64_t>(bits);
  return true;
}

}  // namespace

std::optional<std::string> table_name_problem(const unsigned char* name, std::size_t width,
                                              const std::string& table) {
  if (std::memchr(name, 0, width) != nullptr) return std::nullopt;
  return "is damaged: the name of " + table + " does not end within its " + std::to_string(width) +
         " bytes";
}

std::optional<std::string> table_text_problem(StataFileBytes& bytes, bool most_first,
                                              const std::string& table,
                                              std::uint64_t table_length) {
  if (table_length < kTableCounts) {
    return "is damaged: " + table + " is " + std::to_string(table_length) +
           " bytes long, too short for its counts of labels and text";
  }
  std::int64_t labels = 0;
  std::int64_t text = 0;
  if (!read_int32(bytes, most_first, labels) || !read_int32(bytes, most_first, text)) {
    return cut_inside(bytes, table);
  }
  if (labels < 0 || text < 0 ||
      kTableCounts + (kOffsetBytes + kValueBytes) * static_cast<std::uint64_t>(labels) +
              static_cast<std::uint64_t>(text) >
          table_length) {
    return "is damaged: " + table + " declares " + std::to_string(labels) + " labels and " +
           std::to_string(text) + " bytes of text, more than its " + std::to_string(table_length) +
           " bytes hold";
  }
  for (std::int64_t label = 0; label < labels; ++label) {
    std::int64_t offset = 0;
    if (!read_int32(bytes, most_first, offset)) return cut_inside(bytes, table);
    if (offset < 0) {
      return "is damaged: label " + std::to_string(label + 1) + " of " + table +
             " begins before the table's text";
    }
  }
  unsigned char last = 0;
  if (!bytes.skip(kValueBytes * static_cast<std::uint64_t>(labels)) ||
      (text > 0 && (!bytes.skip(static_cast<std::uint64_t>(text) - 1) || !bytes.read(&last, 1)))) {
    return cut_inside(bytes, table);
  }
  if (last != 0) return "is damaged: the text of " + table + " does not end with a zero byte";
  return std::nullopt;
}

}  // namespace olvaren::convert
