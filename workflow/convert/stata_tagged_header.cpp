#include "workflow/convert/stata_tagged_header.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "workflow/convert/stata_file_bytes.h"

namespace olvaren::convert {
namespace {

constexpr std::string_view kOpening = "<stata_dta>";
constexpr std::size_t kLongestTag = 32;
constexpr std::size_t kLongestName = 129;
constexpr std::size_t kMapEntries = 14;
constexpr std::size_t kValueLabelsEntry = 11;  // the map's offset of the value labels
constexpr std::uint64_t kTablePadding = 3;     // after the name of a value-label table
constexpr std::uint64_t kTableCounts = 8;      // its counts of labels and of text bytes

// The widths in bytes of a release's fields.
struct Layout {
  std::size_t variable_count = 2;
  std::size_t record_count = 4;
  std::size_t data_label_length = 1;
  std::uint64_t name = 33;  // a variable's name, and a name of value labels
  std::uint64_t sort_entry = 2;
  std::uint64_t display_format = 49;
  std::uint64_t variable_label = 81;
};

// The layout of release 117, 118 or 119; nothing for any other text.
std::optional<Layout> layout_of(std::string_view release) {
  Layout layout;
  if (release == "117") return layout;
  if (release != "118" && release != "119") return std::nullopt;
  layout.record_count = 8;
  layout.data_label_length = 2;
  layout.name = kLongestName;
  layout.display_format = 57;
  layout.variable_label = 321;
  if (release == "119") {
    layout.variable_count = 4;
    layout.sort_entry = 4;
  }
  return layout;
}

std::string cut_inside(const char* field, std::uint64_t size) {
  return "is cut short: its " + std::to_string(size) + " bytes end inside its header, in its " +
         field;
}

enum class Tag { kHeld, kCut, kOther };

// Whether the bytes at the reading's place hold the tag.
Tag read_tag(StataFileBytes& bytes, std::string_view tag) {
  std::array<unsigned char, kLongestTag> read{};
  if (!bytes.read(read.data(), tag.size())) return Tag::kCut;
  return std::memcmp(read.data(), tag.data(), tag.size()) == 0 ? Tag::kHeld : Tag::kOther;
}

std::string lacks_tag(std::string_view tag, std::uint64_t at) {
  return "is damaged: it lacks the tag " + std::string(tag) + " at byte " + std::to_string(at);
}

// The tag of the header's field at the reading's place, or why it is not there.
std::optional<std::string> expect_tag(StataFileBytes& bytes, std::string_view tag,
                                      const char* field) {
  const std::uint64_t at = bytes.position();
  switch (read_tag(bytes, tag)) {
    case Tag::kHeld:
      return std::nullopt;
    case Tag::kCut:
      return cut_inside(field, bytes.size());
    case Tag::kOther:
      break;
  }
  return lacks_tag(tag, at);
}

// An unsigned number of width bytes, or why it cannot be read.
std::optional<std::string> read_number(StataFileBytes& bytes, std::size_t width, bool most_first,
                                       const char* field, std::uint64_t& number) {
  std::array<unsigned char, sizeof(std::uint64_t)> read{};
  if (!bytes.read(read.data(), width)) return cut_inside(field, bytes.size());
  number = stata_number(read.data(), width, most_first);
  return std::nullopt;
}

// What the header tells of the rest of the file.
struct Header {
  Layout layout;
  bool most_first = false;
  std::uint64_t variables = 0;
  std::array<std::uint64_t, kMapEntries> map{};
};

std::optional<std::string> read_release_and_order(StataFileBytes& bytes, Header& header) {
  for (const std::string_view tag :
       {kOpening, std::string_view("<header>"), std::string_view("<release>")}) {
    if (auto problem = expect_tag(bytes, tag, "release")) return problem;
  }
  std::array<unsigned char, 3> text{};
  if (!bytes.read(text.data(), text.size())) return cut_inside("release", bytes.size());
  const std::string_view release(reinterpret_cast<const char*>(text.data()), text.size());
  const std::optional<Layout> layout = layout_of(release);
  if (!layout) return std::string("is damaged: its release tag holds neither 117, 118 nor 119");
  header.layout = *layout;
  if (auto problem = expect_tag(bytes, "</release>", "release")) return problem;
  if (auto problem = expect_tag(bytes, "<byteorder>", "byte order")) return problem;
  if (!bytes.read(text.data(), text.size())) return cut_inside("byte order", bytes.size());
  const std::string_view order(reinterpret_cast<const char*>(text.data()), text.size());
  if (order != "MSF" && order != "LSF") {
    return std::string(
        "is damaged: its byte order is neither MSF (most significant byte first) nor LSF "
        "(least significant first)");
  }
  header.most_first = order == "MSF";
  return expect_tag(bytes, "</byteorder>", "byte order");
}

// The counts, data label, time stamp and map, up to the end of the map.
std::optional<std::string> read_counts_and_map(StataFileBytes& bytes, Header& header) {
  const Layout& layout = header.layout;
  const bool most_first = header.most_first;
  std::uint64_t length = 0;
  if (auto problem = expect_tag(bytes, "<K>", "count of variables")) return problem;
  if (auto problem = read_number(bytes, layout.variable_count, most_first, "count of variables",
                                 header.variables)) {
    return problem;
  }
  if (auto problem = expect_tag(bytes, "</K>", "count of variables")) return problem;
  if (auto problem = expect_tag(bytes, "<N>", "count of records")) return problem;
  if (!bytes.skip(layout.record_count)) return cut_inside("count of records", bytes.size());
  if (auto problem = expect_tag(bytes, "</N>", "count of records")) return problem;
  if (auto problem = expect_tag(bytes, "<label>", "data label")) return problem;
  if (auto problem =
          read_number(bytes, layout.data_label_length, most_first, "data label", length)) {
    return problem;
  }
  if (!bytes.skip(length)) return cut_inside("data label", bytes.size());
  if (auto problem = expect_tag(bytes, "</label>", "data label")) return problem;
  if (auto problem = expect_tag(bytes, "<timestamp>", "time stamp")) return problem;
  if (auto problem = read_number(bytes, 1, most_first, "time stamp", length)) return problem;
  if (!bytes.skip(length)) return cut_inside("time stamp", bytes.size());
  if (auto problem = expect_tag(bytes, "</timestamp>", "time stamp")) return problem;
  if (auto problem = expect_tag(bytes, "</header>", "time stamp")) return problem;
  if (auto problem = expect_tag(bytes, "<map>", "map")) return problem;
  for (std::uint64_t& offset : header.map) {
    if (auto problem = read_number(bytes, sizeof offset, most_first, "map", offset)) {
      return problem;
    }
  }
  return expect_tag(bytes, "</map>", "map");
}

struct Section {
  std::string_view opening;
  std::string_view closing;
  const char* field;
  std::uint64_t length;
};

// The descriptors that follow the map, in the order of the file.
std::array<Section, 6> descriptor_sections(const Layout& layout, std::uint64_t variables) {
  return {{{"<variable_types>", "</variable_types>", "variable types", 2 * variables},
           {"<varnames>", "</varnames>", "variable names", layout.name * variables},
           {"<sortlist>", "</sortlist>", "sort order", layout.sort_entry * (variables + 1)},
           {"<formats>", "</formats>", "display formats", layout.display_format * variables},
           {"<value_label_names>", "</value_label_names>", "value-label names",
            layout.name * variables},
           {"<variable_labels>", "</variable_labels>", "variable labels",
            layout.variable_label * variables}}};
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

std::optional<std::string> check_descriptors(StataFileBytes& bytes, const Header& header) {
  const auto sections = descriptor_sections(header.layout, header.variables);
  std::uint64_t whole = bytes.position();
  for (const Section& section : sections) {
    whole += section.opening.size() + section.length + section.closing.size();
  }
  if (whole > bytes.size()) {
    std::uint64_t end = bytes.position();
    const char* field = sections.back().field;
    for (const Section& section : sections) {
      end += section.opening.size() + section.length + section.closing.size();
      if (bytes.size() < end) {
        field = section.field;
        break;
      }
    }
    return cut_inside(field, bytes.size()) + "; a header of " + std::to_string(header.variables) +
           " variables takes " + std::to_string(whole) + " bytes";
  }
  for (const Section& section : sections) {
    if (auto problem = expect_tag(bytes, section.opening, section.field)) return problem;
    if (section.closing == "</value_label_names>") {
      if (auto problem = check_label_names(bytes, header.layout, header.variables)) {
        return problem;
      }
    } else if (!bytes.skip(section.length)) {
      return cut_inside(section.field, bytes.size());
    }
    if (auto problem = expect_tag(bytes, section.closing, section.field)) return problem;
  }
  return std::nullopt;
}

// Each offset of the map holds the tag that the format puts there, and the
// last is the file's length: ReadStat moves to the records and the value
// labels through the map.
std::optional<std::string> check_map(StataFileBytes& bytes, const Header& header) {
  constexpr std::array<std::string_view, kMapEntries - 1> kTags = {"<stata_dta>",
                                                                   "<map>",
                                                                   "<variable_types>",
                                                                   "<varnames>",
                                                                   "<sortlist>",
                                                                   "<formats>",
                                                                   "<value_label_names>",
                                                                   "<variable_labels>",
                                                                   "<characteristics>",
                                                                   "<data>",
                                                                   "<strls>",
                                                                   "<value_labels>",
                                                                   "</stata_dta>"};
  std::array<unsigned char, kLongestTag> read{};
  for (std::size_t i = 0; i < kTags.size(); ++i) {
    const std::uint64_t at = header.map[i];
    if (!bytes.move_to(at) || !bytes.read(read.data(), kTags[i].size()) ||
        std::memcmp(read.data(), kTags[i].data(), kTags[i].size()) != 0) {
      return "is damaged: its map puts its " + std::string(kTags[i]) + " at byte " +
             std::to_string(at) + ", where the file does not hold that tag";
    }
  }
  if (header.map.back() != bytes.size()) {
    return "is damaged: its map puts its end at byte " + std::to_string(header.map.back()) +
           ", not at its length of " + std::to_string(bytes.size()) + " bytes";
  }
  return std::nullopt;
}

std::string cut_in_value_labels(std::uint64_t size) {
  return "is cut short: its " + std::to_string(size) + " bytes end inside its value labels";
}

// The tag of the value labels at the reading's place, or why it is not there.
std::optional<std::string> expect_label_tag(StataFileBytes& bytes, std::string_view tag) {
  const std::uint64_t at = bytes.position();
  switch (read_tag(bytes, tag)) {
    case Tag::kHeld:
      return std::nullopt;
    case Tag::kCut:
      return cut_in_value_labels(bytes.size());
    case Tag::kOther:
      break;
  }
  return lacks_tag(tag, at);
}

// A signed number of 4 bytes in the file's byte order, or nothing when the
// file ends first.
std::optional<std::int64_t> read_int32(StataFileBytes& bytes, bool most_first) {
  std::array<unsigned char, 4> read{};
  if (!bytes.read(read.data(), read.size())) return std::nullopt;
  const std::uint64_t number = stata_number(read.data(), read.size(), most_first);
  constexpr std::uint64_t kSign = 0x80000000U;
  return number >= kSign ? static_cast<std::int64_t>(number) - static_cast<std::int64_t>(2 * kSign)
                         : static_cast<std::int64_t>(number);
}

// The counts and label offsets of a table of table_length bytes: the counts
// fit the table, and every label begins within or after the start of the
// table's text, whose last byte is zero. ReadStat hands each label on from
// its offset, up to a zero byte.
std::optional<std::string> check_table_text(StataFileBytes& bytes, const Header& header,
                                            const std::string& table, std::uint64_t table_length) {
  if (table_length < kTableCounts) {
    return "is damaged: " + table + " is " + std::to_string(table_length) +
           " bytes long, too short for its counts of labels and text";
  }
  const std::optional<std::int64_t> labels = read_int32(bytes, header.most_first);
  const std::optional<std::int64_t> text = read_int32(bytes, header.most_first);
  if (!labels || !text) return cut_in_value_labels(bytes.size());
  if (*labels < 0 || *text < 0 ||
      kTableCounts + 8 * static_cast<std::uint64_t>(*labels) + static_cast<std::uint64_t>(*text) >
          table_length) {
    return "is damaged: " + table + " declares " + std::to_string(*labels) + " labels and " +
           std::to_string(*text) + " bytes of text, more than its " + std::to_string(table_length) +
           " bytes hold";
  }
  for (std::int64_t label = 0; label < *labels; ++label) {
    const std::optional<std::int64_t> offset = read_int32(bytes, header.most_first);
    if (!offset) return cut_in_value_labels(bytes.size());
    if (*offset < 0) {
      return "is damaged: label " + std::to_string(label + 1) + " of " + table +
             " begins before the table's text";
    }
  }
  if (!bytes.skip(4 * static_cast<std::uint64_t>(*labels))) {
    return cut_in_value_labels(bytes.size());
  }
  unsigned char last = 0;
  if (*text > 0 && (!bytes.skip(static_cast<std::uint64_t>(*text) - 1) || !bytes.read(&last, 1))) {
    return cut_in_value_labels(bytes.size());
  }
  if (last != 0) return "is damaged: the text of " + table + " does not end with a zero byte";
  return std::nullopt;
}

// A value-label table from just after its opening tag to its closing tag.
std::optional<std::string> check_table(StataFileBytes& bytes, const Header& header,
                                       std::uint64_t number) {
  const std::string table = "value-label table " + std::to_string(number);
  const std::optional<std::int64_t> length = read_int32(bytes, header.most_first);
  std::array<unsigned char, kLongestName> name{};
  if (!length || !bytes.read(name.data(), header.layout.name) || !bytes.skip(kTablePadding)) {
    return cut_in_value_labels(bytes.size());
  }
  if (std::memchr(name.data(), 0, header.layout.name) == nullptr) {
    return "is damaged: the name of " + table + " does not end within its " +
           std::to_string(header.layout.name) + " bytes";
  }
  const std::uint64_t start = bytes.position();
  if (*length < 0 || static_cast<std::uint64_t>(*length) > bytes.left()) {
    return cut_in_value_labels(bytes.size());
  }
  const auto table_length = static_cast<std::uint64_t>(*length);
  if (auto problem = check_table_text(bytes, header, table, table_length)) return problem;
  if (!bytes.move_to(start + table_length)) return cut_in_value_labels(bytes.size());
  return expect_label_tag(bytes, "</lbl>");
}

// The value-label tables, from the map's offset of the value labels to their
// closing tag.
std::optional<std::string> check_value_labels(StataFileBytes& bytes, const Header& header) {
  constexpr std::string_view kTable = "<lbl>";
  if (!bytes.move_to(header.map[kValueLabelsEntry])) return cut_in_value_labels(bytes.size());
  if (auto problem = expect_label_tag(bytes, "<value_labels>")) return problem;
  for (std::uint64_t number = 1;; ++number) {
    const std::uint64_t at = bytes.position();
    if (read_tag(bytes, kTable) != Tag::kHeld) {
      if (!bytes.move_to(at)) return cut_in_value_labels(bytes.size());
      return expect_label_tag(bytes, "</value_labels>");
    }
    if (auto problem = check_table(bytes, header, number)) return problem;
  }
}

std::optional<std::string> check_tagged_header(StataFileBytes& bytes) {
  Header header;
  if (auto problem = read_release_and_order(bytes, header)) return problem;
  if (auto problem = read_counts_and_map(bytes, header)) return problem;
  if (auto problem = check_descriptors(bytes, header)) return problem;
  if (auto problem = check_map(bytes, header)) return problem;
  return check_value_labels(bytes, header);
}

}  // namespace

std::optional<std::string> tagged_stata_header_problem(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  const std::unique_ptr<std::FILE, StataFileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  std::array<char, kOpening.size()> opening{};
  if (std::fread(opening.data(), 1, opening.size(), file.get()) != opening.size() ||
      std::string_view(opening.data(), opening.size()) != kOpening ||
      std::fseek(file.get(), 0, SEEK_SET) != 0) {
    return std::nullopt;
  }
  StataFileBytes bytes(file.get(), size);
  return check_tagged_header(bytes);
}

}  // namespace olvaren::convert
