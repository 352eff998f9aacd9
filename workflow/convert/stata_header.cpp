#include "workflow/convert/stata_header.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "workflow/convert/stata_file_bytes.h"
#include "workflow/convert/stata_value_label_table.h"

namespace olvaren::convert {
namespace {

// From 117 on the file begins with "<stata_dta>"; ReadStat takes a first byte
// from 104 to 116 for the release of a binary file.
constexpr int kFirstBinaryRelease = 104;
constexpr int kLastBinaryRelease = 116;
constexpr unsigned kMostSignificantFirst = 1;
constexpr unsigned kLeastSignificantFirst = 2;
constexpr unsigned kDataset = 1;         // the only file type
constexpr std::size_t kFixedBytes = 10;  // release, byte order, file type, unused, counts
constexpr std::size_t kLongestName = 33;
constexpr std::size_t kOldTableName = 12;  // the name of a value-label table in 104
constexpr int kFirstCountedTables = 105;   // tables with counts of labels and text

// The widths in bytes of a release's header fields.
struct Layout {
  std::uint64_t data_label = 0;
  std::uint64_t time_stamp = 0;
  std::uint64_t name = 0;  // a variable's name, and the name of its value labels
  std::uint64_t display_format = 0;
  std::uint64_t variable_label = 0;
  std::uint64_t expansion_length = 0;  // the length of an expansion field; 0: none
  bool byte_type_codes = false;        // 111 on: 1 to 244 for str1 to str244, 251 to 255
};

// The layout of a release that Stata wrote; nothing for any other release byte.
std::optional<Layout> layout_of(int release) {
  switch (release) {
    case 104:
    case 105:
    case 108:
    case 110:
    case 111:
    case 112:
    case 113:
    case 114:
    case 115:
      break;
    default:
      return std::nullopt;
  }
  Layout layout;
  layout.data_label = release < 108 ? 32 : 81;
  layout.time_stamp = release < 105 ? 0 : 18;
  layout.name = release < 110 ? 9 : kLongestName;
  layout.display_format = release < 105 ? 7 : (release < 114 ? 12 : 49);
  layout.variable_label = release < 108 ? 32 : 81;
  layout.expansion_length = release < 105 ? 0 : (release < 110 ? 2 : 4);
  layout.byte_type_codes = release >= 111;
  return layout;
}

// The bytes that a value of the type code takes in a record; 0 for a code
// that the release does not know.
std::uint64_t value_width(unsigned code, bool byte_type_codes) {
  if (byte_type_codes) {
    if (code >= 1 && code <= 244) return code;
    switch (code) {
      case 251:
        return 1;
      case 252:
        return 2;
      case 253:
      case 254:
        return 4;
      case 255:
        return 8;
      default:
        return 0;
    }
  }
  // Before 111: letters for the numbers, 0x7f + n for strn, n from 1 to 80.
  if (code >= 0x80 && code <= 0x7f + 80) return code - 0x7f;
  switch (code) {
    case 'b':
      return 1;
    case 'i':
      return 2;
    case 'l':
    case 'f':
      return 4;
    case 'd':
      return 8;
    default:
      return 0;
  }
}

struct Section {
  const char* name;
  std::uint64_t length;
};

// The header's fields in the order of the file, for a count of variables.
std::array<Section, 14> header_sections(const Layout& layout, std::uint64_t variables) {
  return {{{"release byte", 1},
           {"byte order", 1},
           {"file type", 1},
           {"unused byte", 1},
           {"count of variables", 2},
           {"count of records", 4},
           {"data label", layout.data_label},
           {"time stamp", layout.time_stamp},
           {"variable types", variables},
           {"variable names", layout.name * variables},
           {"sort order", 2 * (variables + 1)},
           {"display formats", layout.display_format * variables},
           {"value-label names", layout.name * variables},
           {"variable labels", layout.variable_label * variables}}};
}

std::uint64_t header_length(const std::array<Section, 14>& sections) {
  std::uint64_t length = 0;
  for (const Section& section : sections) length += section.length;
  return length;
}

// The field of the header in which a file of size bytes ends.
const char* field_cut(const std::array<Section, 14>& sections, std::uint64_t size) {
  std::uint64_t end = 0;
  for (const Section& section : sections) {
    end += section.length;
    if (size < end) return section.name;
  }
  return sections.back().name;
}

std::string cut_inside(const char* field, std::uint64_t size) {
  return "is cut short: its " + std::to_string(size) + " bytes end inside its header, in its " +
         field;
}

// The bytes of a record from the variable types, or why a type is refused.
std::optional<std::string> read_types(StataFileBytes& bytes, const Layout& layout, int release,
                                      std::uint64_t variables, std::uint64_t& record_width) {
  record_width = 0;
  for (std::uint64_t v = 0; v < variables; ++v) {
    unsigned char code = 0;
    if (!bytes.read(&code, 1)) return cut_inside("variable types", bytes.size());
    const std::uint64_t width = value_width(code, layout.byte_type_codes);
    if (width == 0) {
      return "is damaged: variable " + std::to_string(v + 1) + " has the type code " +
             std::to_string(code) + ", which a file of release " + std::to_string(release) +
             " does not use";
    }
    record_width += width;
  }
  return std::nullopt;
}

// Each variable's value-label name ends with a zero byte within its field:
// the name is read up to that byte.
std::optional<std::string> check_label_names(StataFileBytes& bytes, const Layout& layout,
                                             std::uint64_t variables) {
  std::array<unsigned char, kLongestName> name{};
  for (std::uint64_t v = 0; v < variables; ++v) {
    if (!bytes.read(name.data(), layout.name)) {
      return cut_inside("value-label names", bytes.size());
    }
    if (std::memchr(name.data(), 0, layout.name) == nullptr) {
      return "is damaged: the name of the value labels of variable " + std::to_string(v + 1) +
             " does not end within its " + std::to_string(layout.name) + " bytes";
    }
  }
  return std::nullopt;
}

// Steps over the expansion fields that follow the header, up to the one of
// type 0 and length 0 that ends them. A field of another type is left for
// ReadStat to refuse, and so are the records that follow: false then.
bool skip_expansion_fields(StataFileBytes& bytes, const Layout& layout, bool most_first,
                           std::optional<std::string>& problem) {
  if (layout.expansion_length == 0) return true;
  std::array<unsigned char, 5> field{};
  const std::size_t field_bytes = 1 + layout.expansion_length;
  for (;;) {
    if (!bytes.read(field.data(), field_bytes)) {
      problem = cut_inside("expansion fields", bytes.size());
      return false;
    }
    const std::uint64_t length = stata_number(&field[1], layout.expansion_length, most_first);
    if (field[0] == 0 && length == 0) return true;
    if (field[0] != 1) return false;
    if (!bytes.skip(length)) {
      problem = cut_inside("expansion fields", bytes.size());
      return false;
    }
  }
}

// The value-label tables after the records, up to the file's end, as ReadStat
// reads them: from release 105 each is its length (4 bytes), name (33),
// padding (3), counts, label offsets, values and text; in 104 its length (2),
// name (12), padding (2) and labels of 8 bytes. ReadStat reads tables while
// a length is left, and takes a table cut short for the end of the labels.
std::optional<std::string> check_value_labels(StataFileBytes& bytes, int release, bool most_first) {
  const bool counted = release >= kFirstCountedTables;
  const std::size_t length_bytes = counted ? 4 : 2;
  const std::size_t name_bytes = counted ? kLongestName : kOldTableName;
  const std::uint64_t padding = counted ? 3 : 2;
  std::array<unsigned char, kLongestName> name{};
  for (std::uint64_t number = 1; bytes.left() >= length_bytes; ++number) {
    const std::string table = "value-label table " + std::to_string(number);
    const std::string cut =
        "is cut short: its " + std::to_string(bytes.size()) + " bytes end inside its " + table;
    std::array<unsigned char, 4> field{};
    if (!bytes.read(field.data(), length_bytes) || !bytes.read(name.data(), name_bytes)) {
      return cut;
    }
    if (auto problem = table_name_problem(name.data(), name_bytes, table)) return problem;
    const std::uint64_t length = stata_number(field.data(), length_bytes, most_first);
    if (!bytes.skip(padding) || length > bytes.left()) return cut;
    const std::uint64_t end = bytes.position() + length;
    if (counted) {
      if (auto problem = table_text_problem(bytes, most_first, table, length)) return problem;
    }
    if (!bytes.move_to(end)) return cut;
  }
  return std::nullopt;
}

std::optional<std::string> check_header(StataFileBytes& bytes, int release, const Layout& layout) {
  std::array<unsigned char, kFixedBytes> fixed{};
  if (!bytes.read(fixed.data(), kFixedBytes) ||
      !bytes.skip(layout.data_label + layout.time_stamp)) {
    return cut_inside(field_cut(header_sections(layout, 0), bytes.size()), bytes.size());
  }
  if (fixed[1] != kMostSignificantFirst && fixed[1] != kLeastSignificantFirst) {
    return "is damaged: its byte order is " + std::to_string(fixed[1]) +
           ", neither 1 (most significant byte first) nor 2 (least significant first)";
  }
  if (fixed[2] != kDataset) {
    return "is damaged: its file type is " + std::to_string(fixed[2]) + ", not 1";
  }
  const bool most_first = fixed[1] == kMostSignificantFirst;
  const std::uint64_t variables = stata_number(&fixed[4], 2, most_first);
  const std::uint64_t records = stata_number(&fixed[6], 4, most_first);
  const auto sections = header_sections(layout, variables);
  if (header_length(sections) > bytes.size()) {
    return cut_inside(field_cut(sections, bytes.size()), bytes.size()) + "; a header of " +
           std::to_string(variables) + " variables takes " +
           std::to_string(header_length(sections)) + " bytes";
  }
  std::uint64_t record_width = 0;
  if (auto problem = read_types(bytes, layout, release, variables, record_width)) return problem;
  if (!bytes.skip(layout.name * variables + 2 * (variables + 1) +
                  layout.display_format * variables)) {
    return cut_inside("display formats", bytes.size());
  }
  if (auto problem = check_label_names(bytes, layout, variables)) return problem;
  if (!bytes.skip(layout.variable_label * variables)) {
    return cut_inside("variable labels", bytes.size());
  }
  std::optional<std::string> problem;
  if (!skip_expansion_fields(bytes, layout, most_first, problem)) return problem;
  if (record_width > 0 && records > bytes.left() / record_width) {
    return "is cut short: its header declares " + std::to_string(records) + " records of " +
           std::to_string(record_width) + " bytes, and the " + std::to_string(bytes.left()) +
           " bytes after its header hold at most " + std::to_string(bytes.left() / record_width);
  }
  if (!bytes.skip(records * record_width)) return std::nullopt;
  return check_value_labels(bytes, release, most_first);
}

}  // namespace

std::optional<std::string> binary_stata_header_problem(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  const std::unique_ptr<std::FILE, StataFileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  const int release = std::fgetc(file.get());
  if (release < kFirstBinaryRelease || release > kLastBinaryRelease) return std::nullopt;
  const std::optional<Layout> layout = layout_of(release);
  if (!layout) {
    return "is damaged: its first byte, " + std::to_string(release) +
           ", is not a release of a binary Stata file (104, 105, 108, 110 to 115)";
  }
  if (std::fseek(file.get(), 0, SEEK_SET) != 0) return std::nullopt;
  StataFileBytes bytes(file.get(), size);
  return check_header(bytes, release, *layout);
}

}  // namespace olvaren::convert
