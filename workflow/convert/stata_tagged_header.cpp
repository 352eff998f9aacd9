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
#include <utility>

#include "workflow/convert/stata_file_bytes.h"
#include "workflow/convert/stata_value_label_table.h"

namespace olvaren::convert {
namespace {

constexpr std::string_view kOpening = "<stata_dta>";
constexpr std::size_t kLongestTag = 32;
constexpr std::size_t kLongestName = 129;
constexpr std::size_t kMapEntries = 14;
constexpr std::size_t kValueLabelsEntry = 11;  // the map's offset of the value labels
constexpr std::size_t kLongStringsEntry = 10;  // the map's offset of the long strings
constexpr std::uint64_t kTablePadding = 3;     // after the name of a value-label table
constexpr unsigned kTextBlock = 130;           // a long string's block of text, not binary

// Where the check ends before the file's end: at a fault that ReadStat meets
// at the same place and refuses the file for (a tag that is not where the
// format puts it, the file's end), or at one that it would read past its
// buffers for, which the check refuses.
struct Stop {
  std::optional<std::string> refusal;  // nothing: ReadStat refuses the file itself
};
using Step = std::optional<Stop>;  // nothing: the check goes on

Step left_to_reader() { return Stop{}; }
Step refused(std::string why) { return Stop{std::move(why)}; }

// The widths in bytes of a release's fields.
struct Layout {
  std::size_t variable_count = 2;
  std::size_t record_count = 4;
  std::size_t data_label_length = 1;
  std::uint64_t name = 33;       // a variable's name, and a name of value labels
  std::size_t block_record = 4;  // the record's number in a long string's block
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
  layout.block_record = 8;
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

// Whether ReadStat refuses the release by itself: three digits outside the
// releases 104 to 119 that it reads. It takes any other text for a number,
// and a release before 117 for the binary layout, whose fields it would then
// read from the tagged file.
bool refused_by_reader(std::string_view release) {
  int number = 0;
  for (const char c : release) {
    if (c < '0' || c > '9') return false;
    number = 10 * number + (c - '0');
  }
  return number < 104 || number > 119;
}

// The tag at the reading's place; ReadStat refuses the file when it is not.
Step expect_tag(StataFileBytes& bytes, std::string_view tag) {
  std::array<unsigned char, kLongestTag> read{};
  if (!bytes.read(read.data(), tag.size()) ||
      std::memcmp(read.data(), tag.data(), tag.size()) != 0) {
    return left_to_reader();
  }
  return std::nullopt;
}

// An unsigned number of width bytes at the reading's place.
Step read_number(StataFileBytes& bytes, std::size_t width, bool most_first, std::uint64_t& number) {
  std::array<unsigned char, sizeof(std::uint64_t)> read{};
  if (!bytes.read(read.data(), width)) return left_to_reader();
  number = stata_number(read.data(), width, most_first);
  return std::nullopt;
}

// A signed number of 4 bytes at the reading's place.
Step read_int32(StataFileBytes& bytes, bool most_first, std::int64_t& number) {
  std::uint64_t bits = 0;
  if (auto stop = read_number(bytes, 4, most_first, bits)) return stop;
  constexpr std::uint64_t kSign = 0x80000000U;
  number = bits >= kSign ? static_cast<std::int64_t>(bits) - static_cast<std::int64_t>(2 * kSign)
                         : static_cast<std::int64_t>(bits);
  return std::nullopt;
}

// What the header tells of the rest of the file.
struct Header {
  Layout layout;
  bool most_first = false;
  std::uint64_t variables = 0;
  std::array<std::uint64_t, kMapEntries> map{};
};

Step read_release_and_order(StataFileBytes& bytes, Header& header) {
  for (const std::string_view tag :
       {kOpening, std::string_view("<header>"), std::string_view("<release>")}) {
    if (auto stop = expect_tag(bytes, tag)) return stop;
  }
  std::array<char, 3> text{};
  if (!bytes.read(reinterpret_cast<unsigned char*>(text.data()), text.size())) {
    return left_to_reader();
  }
  const std::string_view release(text.data(), text.size());
  const std::optional<Layout> layout = layout_of(release);
  if (!layout) {
    if (refused_by_reader(release)) return left_to_reader();
    return refused("is damaged: its release tag holds neither 117, 118 nor 119");
  }
  header.layout = *layout;
  if (auto stop = expect_tag(bytes, "</release>")) return stop;
  if (auto stop = expect_tag(bytes, "<byteorder>")) return stop;
  if (!bytes.read(reinterpret_cast<unsigned char*>(text.data()), text.size())) {
    return left_to_reader();
  }
  header.most_first = std::string_view(text.data(), text.size()) == "MSF";
  return expect_tag(bytes, "</byteorder>");
}

// The counts, data label, time stamp and map, up to the end of the map.
Step read_counts_and_map(StataFileBytes& bytes, Header& header) {
  const Layout& layout = header.layout;
  const bool most_first = header.most_first;
  std::uint64_t length = 0;
  if (auto stop = expect_tag(bytes, "<K>")) return stop;
  if (auto stop = read_number(bytes, layout.variable_count, most_first, header.variables)) {
    return stop;
  }
  if (auto stop = expect_tag(bytes, "</K>")) return stop;
  if (auto stop = expect_tag(bytes, "<N>")) return stop;
  if (!bytes.skip(layout.record_count)) return left_to_reader();
  if (auto stop = expect_tag(bytes, "</N>")) return stop;
  if (auto stop = expect_tag(bytes, "<label>")) return stop;
  if (auto stop = read_number(bytes, layout.data_label_length, most_first, length)) return stop;
  if (!bytes.skip(length)) return left_to_reader();
  if (auto stop = expect_tag(bytes, "</label>")) return stop;
  if (auto stop = expect_tag(bytes, "<timestamp>")) return stop;
  if (auto stop = read_number(bytes, 1, most_first, length)) return stop;
  if (!bytes.skip(length)) return left_to_reader();
  if (auto stop = expect_tag(bytes, "</timestamp>")) return stop;
  if (auto stop = expect_tag(bytes, "</header>")) return stop;
  if (auto stop = expect_tag(bytes, "<map>")) return stop;
  for (std::uint64_t& offset : header.map) {
    if (auto stop = read_number(bytes, sizeof offset, most_first, offset)) return stop;
  }
  return expect_tag(bytes, "</map>");
}

struct Section {
  std::string_view opening;
  std::string_view closing;
  std::uint64_t length;
};

// The descriptors that follow the map, in the order of the file; ReadStat
// reads them all before it hands over the first variable.
std::array<Section, 6> descriptor_sections(const Layout& layout, std::uint64_t variables) {
  return {{{"<variable_types>", "</variable_types>", 2 * variables},
           {"<varnames>", "</varnames>", layout.name * variables},
           {"<sortlist>", "</sortlist>", layout.sort_entry * (variables + 1)},
           {"<formats>", "</formats>", layout.display_format * variables},
           {"<value_label_names>", "</value_label_names>", layout.name * variables},
           {"<variable_labels>", "</variable_labels>", layout.variable_label * variables}}};
}

// Each variable's value-label name ends with a zero byte within its field:
// the name is read up to that byte.
Step check_label_names(StataFileBytes& bytes, const Layout& layout, std::uint64_t variables) {
  if (layout.name * variables > bytes.left()) return left_to_reader();
  std::array<unsigned char, kLongestName> name{};
  for (std::uint64_t v = 0; v < variables; ++v) {
    if (!bytes.read(name.data(), layout.name)) return left_to_reader();
    if (std::memchr(name.data(), 0, layout.name) == nullptr) {
      return refused("is damaged: the name of the value labels of variable " +
                     std::to_string(v + 1) + " does not end within its " +
                     std::to_string(layout.name) + " bytes");
    }
  }
  return std::nullopt;
}

Step check_descriptors(StataFileBytes& bytes, const Header& header) {
  for (const Section& section : descriptor_sections(header.layout, header.variables)) {
    if (auto stop = expect_tag(bytes, section.opening)) return stop;
    if (section.opening == "<value_label_names>") {
      if (auto stop = check_label_names(bytes, header.layout, header.variables)) return stop;
    } else if (!bytes.skip(section.length)) {
      return left_to_reader();
    }
    if (auto stop = expect_tag(bytes, section.closing)) return stop;
  }
  return std::nullopt;
}

// The blocks of the long strings (strL) from the map's offset, where ReadStat
// reads them. It keeps each block of text and hands it over as a string, read
// up to a zero byte: the block's last byte must be zero. It steps over the
// bytes of no other block, and reads the next block's header from them.
Step check_long_strings(StataFileBytes& bytes, const Header& header) {
  if (!bytes.move_to(header.map[kLongStringsEntry])) return left_to_reader();
  if (auto stop = expect_tag(bytes, "<strls>")) return stop;
  constexpr std::string_view kBlock = "GSO";
  for (;;) {
    std::array<unsigned char, kBlock.size()> tag{};
    if (!bytes.read(tag.data(), tag.size())) return left_to_reader();
    if (std::memcmp(tag.data(), kBlock.data(), kBlock.size()) != 0) {
      if (std::memcmp(tag.data(), "</s", tag.size()) != 0) return left_to_reader();
      return expect_tag(bytes, "trls>");
    }
    std::uint64_t variable = 0;
    std::uint64_t record = 0;
    std::uint64_t type = 0;
    std::uint64_t length = 0;
    if (auto stop = read_number(bytes, 4, header.most_first, variable)) return stop;
    if (auto stop = read_number(bytes, header.layout.block_record, header.most_first, record)) {
      return stop;
    }
    if (auto stop = read_number(bytes, 1, header.most_first, type)) return stop;
    if (auto stop = read_number(bytes, 4, header.most_first, length)) return stop;
    if (type != kTextBlock) continue;
    if (length > bytes.left()) return left_to_reader();
    unsigned char last = 1;
    if (length > 0 && (!bytes.skip(length - 1) || !bytes.read(&last, 1))) return left_to_reader();
    if (last != 0) {
      return refused("is damaged: the long string of variable " + std::to_string(variable) +
                     " in record " + std::to_string(record) + " does not end with a zero byte");
    }
  }
}

// A value-label table from just after its opening tag to its closing tag.
Step check_table(StataFileBytes& bytes, const Header& header, std::uint64_t number) {
  const std::string table = "value-label table " + std::to_string(number);
  std::int64_t length = 0;
  if (auto stop = read_int32(bytes, header.most_first, length)) return stop;
  std::array<unsigned char, kLongestName> name{};
  if (!bytes.read(name.data(), header.layout.name)) return left_to_reader();
  if (auto problem = table_name_problem(name.data(), header.layout.name, table)) {
    return refused(std::move(*problem));
  }
  if (!bytes.skip(kTablePadding) || length < 0 ||
      static_cast<std::uint64_t>(length) > bytes.left()) {
    return left_to_reader();
  }
  const std::uint64_t start = bytes.position();
  const auto table_length = static_cast<std::uint64_t>(length);
  if (auto problem = table_text_problem(bytes, header.most_first, table, table_length)) {
    return refused(std::move(*problem));
  }
  if (!bytes.move_to(start + table_length)) return left_to_reader();
  return expect_tag(bytes, "</lbl>");
}

// The value-label tables from the map's offset of the value labels, where
// ReadStat reads them, to the first place that holds no table.
Step check_value_labels(StataFileBytes& bytes, const Header& header) {
  if (!bytes.move_to(header.map[kValueLabelsEntry])) return left_to_reader();
  if (auto stop = expect_tag(bytes, "<value_labels>")) return stop;
  for (std::uint64_t number = 1;; ++number) {
    if (auto stop = expect_tag(bytes, "<lbl>")) return stop;
    if (auto stop = check_table(bytes, header, number)) return stop;
  }
}

Step check_tagged_file(StataFileBytes& bytes) {
  Header header;
  if (auto stop = read_release_and_order(bytes, header)) return stop;
  if (auto stop = read_counts_and_map(bytes, header)) return stop;
  if (auto stop = check_descriptors(bytes, header)) return stop;
  if (auto stop = check_long_strings(bytes, header)) return stop;
  return check_value_labels(bytes, header);
}

}  // namespace

std::optional<std::string> tagged_stata_header_problem(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  const std::unique_ptr<std::FILE, StataFileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return std::nullopt;
  StataFileBytes bytes(file.get(), size);
  const Step stop = check_tagged_file(bytes);
  if (!stop) return std::nullopt;
  return stop->refusal;
}

}  // namespace olvaren::convert
