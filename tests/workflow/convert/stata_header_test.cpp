#include "workflow/convert/stata_header.h"

#include <gtest/gtest.h>
#include <readstat.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_dir.h"
#include "workflow/convert/source_file.h"

namespace olvaren::convert {
namespace {

using testing::TempDir;

ssize_t append_bytes(const void* data, size_t length, void* context) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), length);
  return static_cast<ssize_t>(length);
}

// A binary Stata file of the release, written by ReadStat's writer: region
// (int16, labelled), income (double) and comment (str6), two records.
std::string stata_file(int release) {
  std::string bytes;
  readstat_writer_t* writer = readstat_writer_init();
  readstat_set_data_writer(writer, append_bytes);
  readstat_variable_t* region = readstat_add_variable(writer, "region", READSTAT_TYPE_INT16, 0);
  readstat_variable_t* income = readstat_add_variable(writer, "income", READSTAT_TYPE_DOUBLE, 0);
  readstat_variable_t* comment = readstat_add_variable(writer, "comment", READSTAT_TYPE_STRING, 6);
  readstat_label_set_t* regions = readstat_add_label_set(writer, READSTAT_TYPE_INT16, "regions");
  readstat_label_int32_value(regions, 1, "North");
  readstat_label_int32_value(regions, 2, "South");
  readstat_variable_set_label_set(region, regions);
  readstat_writer_set_file_format_version(writer, static_cast<uint8_t>(release));
  EXPECT_EQ(readstat_begin_writing_dta(writer, &bytes, 2), READSTAT_OK) << release;
  for (int record = 0; record < 2; ++record) {
    EXPECT_EQ(readstat_begin_row(writer), READSTAT_OK);
    EXPECT_EQ(readstat_insert_int16_value(writer, region, static_cast<int16_t>(record + 1)),
              READSTAT_OK);
    EXPECT_EQ(readstat_insert_double_value(writer, income, 10.5 * record), READSTAT_OK);
    EXPECT_EQ(readstat_insert_string_value(writer, comment, record == 0 ? "fine" : "late"),
              READSTAT_OK);
    EXPECT_EQ(readstat_end_row(writer), READSTAT_OK);
  }
  EXPECT_EQ(readstat_end_writing(writer), READSTAT_OK);
  readstat_writer_free(writer);
  return bytes;
}

class Records : public RecordSink {
 public:
  std::optional<std::string> begin(const SourceDescription& /*description*/) override {
    return std::nullopt;
  }
  std::optional<std::string> record(const SourceRecord& values) override {
    read.push_back(values);
    return std::nullopt;
  }
  std::vector<SourceRecord> read;
};

struct Read {
  std::optional<std::string> problem;
  SourceDescription description;
  std::vector<SourceRecord> records;
};

Read read_stata(const TempDir& folder, const std::string& bytes) {
  const std::string path = folder.write("survey.dta", bytes);
  Read read;
  Records sink;
  read.problem = read_source_file(path, SourceFormat::kStata, read.description, sink);
  read.records = sink.read;
  return read;
}

TEST(BinaryStataHeader, LeavesEveryReleaseThatStataWroteToBeRead) {
  TempDir folder;
  for (const int release : {104, 105, 108, 110, 111, 112, 113, 114, 115, 117, 118, 119}) {
    const Read read = read_stata(folder, stata_file(release));
    ASSERT_FALSE(read.problem) << release << ": " << *read.problem;
    ASSERT_EQ(read.records.size(), 2U) << release;
    EXPECT_EQ(read.records[1].numbers[0], 2.0) << release;
    EXPECT_EQ(read.records[1].numbers[1], 10.5) << release;
    EXPECT_EQ(read.records[1].texts[2], "late") << release;
    const auto regions = read.description.label_sets.find("regions");
    ASSERT_NE(regions, read.description.label_sets.end()) << release;
    EXPECT_EQ(regions->second.size(), 2U) << release;
  }
}

// A Stata file of a tagged release with a long string, written by ReadStat's
// writer: remark (strL) and region (int16, labelled), two records, the remark
// of the first of the given length.
std::string stata_file_with_strl(int release, std::size_t first_remark = 13) {
  std::string bytes;
  readstat_writer_t* writer = readstat_writer_init();
  readstat_set_data_writer(writer, append_bytes);
  readstat_variable_t* remark =
      readstat_add_variable(writer, "remark", READSTAT_TYPE_STRING_REF, 0);
  readstat_variable_t* region = readstat_add_variable(writer, "region", READSTAT_TYPE_INT16, 0);
  readstat_label_set_t* regions = readstat_add_label_set(writer, READSTAT_TYPE_INT16, "regions");
  readstat_label_int32_value(regions, 1, "North");
  readstat_variable_set_label_set(region, regions);
  const std::string remarks[] = {std::string(first_remark, 'r'), "another"};
  readstat_string_ref_t* refs[] = {readstat_add_string_ref(writer, remarks[0].c_str()),
                                   readstat_add_string_ref(writer, remarks[1].c_str())};
  readstat_writer_set_file_format_version(writer, static_cast<uint8_t>(release));
  EXPECT_EQ(readstat_begin_writing_dta(writer, &bytes, 2), READSTAT_OK) << release;
  for (int record = 0; record < 2; ++record) {
    EXPECT_EQ(readstat_begin_row(writer), READSTAT_OK);
    EXPECT_EQ(readstat_insert_string_ref(writer, remark, refs[record]), READSTAT_OK);
    EXPECT_EQ(readstat_insert_int16_value(writer, region, static_cast<int16_t>(record + 1)),
              READSTAT_OK);
    EXPECT_EQ(readstat_end_row(writer), READSTAT_OK);
  }
  EXPECT_EQ(readstat_end_writing(writer), READSTAT_OK);
  readstat_writer_free(writer);
  return bytes;
}

TEST(TaggedStataHeader, LeavesLongStringsToBeRead) {
  TempDir folder;
  for (const int release : {117, 118, 119}) {
    const Read read = read_stata(folder, stata_file_with_strl(release));
    ASSERT_FALSE(read.problem) << release << ": " << *read.problem;
    ASSERT_EQ(read.records.size(), 2U) << release;
    EXPECT_EQ(read.records[0].texts[0], std::string(13, 'r')) << release;
    EXPECT_EQ(read.records[1].texts[0], "another") << release;
    EXPECT_EQ(read.records[1].numbers[1], 2.0) << release;
    EXPECT_EQ(read.description.label_sets.count("regions"), 1U) << release;
  }
}

// The fields of the release-114 file above (three variables), by their first byte.
constexpr std::size_t kVariableCount = 4;
constexpr std::size_t kRecordCount = 6;
constexpr std::size_t kTypes = 109;
constexpr std::size_t kLabelNames = 366;
constexpr std::size_t kRecords = 713;

std::string with_byte(std::string bytes, std::size_t at, unsigned char value) {
  bytes[at] = static_cast<char>(value);
  return bytes;
}

std::string with_count(std::string bytes, std::size_t at, unsigned value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xffU);
  return bytes;
}

TEST(BinaryStataHeader, RefusesADamagedHeaderBeforeReadStatReadsIt) {
  const std::string good = stata_file(114);
  ASSERT_EQ(good[1], 2) << "the writer's byte order, least significant first";
  ASSERT_GT(good.size(), kRecords);
  const std::string old = stata_file(104);
  const std::string after_header = std::to_string(good.size() - kRecords);
  struct Case {
    std::string bytes;
    std::string said;
  };
  std::vector<Case> cases = {
      {with_count(good, kVariableCount, 65535, 2),
       "cut short: its " + std::to_string(good.size()) +
           " bytes end inside its header, in its variable types; a header of 65535 variables "
           "takes 13041576 bytes"},
      {with_count(good, kRecordCount, 1000, 4),
       "cut short: its header declares 1000 records of 16 bytes, and the " + after_header +
           " bytes after its header hold at most " + std::to_string((good.size() - kRecords) / 16)},
      {with_byte(good, 0, 106), "damaged: its first byte, 106, is not a release"},
      {with_byte(good, 0, 116), "damaged: its first byte, 116, is not a release"},
      {with_byte(good, 1, 3), "damaged: its byte order is 3, neither 1"},
      {with_byte(good, 2, 0), "damaged: its file type is 0, not 1"},
      {with_byte(good, kTypes + 1, 250),
       "damaged: variable 2 has the type code 250, which a file of release 114 does not use"},
      {with_byte(old, 42, 251),
       "damaged: variable 1 has the type code 251, which a file of release 104 does not use"},
      {good.substr(0, kLabelNames) + std::string(33, 'x') + good.substr(kLabelNames + 33),
       "damaged: the name of the value labels of variable 1 does not end within its 33 bytes"},
  };
  // The file cut at the end of each field of its header.
  const std::pair<std::size_t, const char*> cuts[] = {
      {1, "byte order"},         {2, "file type"},           {3, "unused byte"},
      {4, "count of variables"}, {6, "count of records"},    {10, "data label"},
      {91, "time stamp"},        {kTypes, "variable types"}, {112, "variable names"},
      {211, "sort order"},       {219, "display formats"},   {kLabelNames, "value-label names"},
      {465, "variable labels"},  {708, "expansion fields"}};
  for (const auto& [length, field] : cuts) {
    cases.push_back({good.substr(0, length), "cut short: its " + std::to_string(length) +
                                                 " bytes end inside its header, in its " + field});
  }
  TempDir folder;
  for (const Case& c : cases) {
    const Read read = read_stata(folder, c.bytes);
    ASSERT_TRUE(read.problem) << c.said;
    const std::string expected = "the Stata file " + folder.path("survey.dta") + " is " + c.said;
    EXPECT_EQ(read.problem->substr(0, expected.size()), expected);
    EXPECT_TRUE(read.records.empty()) << c.said;
  }
}

// The file with the bytes from at replaced by the text.
std::string with_text(std::string bytes, std::size_t at, const std::string& text) {
  return bytes.replace(at, text.size(), text);
}

// The first byte of the tag in the bytes, which hold it.
std::size_t tag_at(const std::string& bytes, const std::string& tag) {
  const std::size_t at = bytes.find(tag);
  EXPECT_NE(at, std::string::npos) << tag;
  return at;
}

// The value-label table of regions after the two records of the release-114
// file: its length (4 bytes), name (33), padding (3), counts of labels and
// text (8), label offsets (8), values (8) and text (12). In release 104: its
// length (2), name (12), padding (2) and three labels of 8 bytes.
constexpr std::size_t kTable = kRecords + std::size_t{2} * 16;
constexpr std::size_t kOldTable = 256;

TEST(BinaryStataHeader, RefusesADamagedValueLabelTable) {
  const std::string good = stata_file(114);
  ASSERT_EQ(good.size(), kTable + 40 + 36);
  const std::string old = stata_file(104);
  ASSERT_EQ(old.size(), kOldTable + 16 + 24);
  const std::size_t counts = kTable + 40;
  const std::string size = std::to_string(good.size());
  const std::string named_table_2 =
      good + good.substr(kTable, 4) + std::string(33, 'y') + good.substr(kTable + 37);
  const std::pair<std::string, std::string> cases[] = {
      {with_text(good, kTable + 4, std::string(33, 'x')),
       "damaged: the name of value-label table 1 does not end within its 33 bytes"},
      {named_table_2, "damaged: the name of value-label table 2 does not end within its 33 bytes"},
      {with_text(old, kOldTable + 2, std::string(12, 'x')),
       "damaged: the name of value-label table 1 does not end within its 12 bytes"},
      {with_byte(good, good.size() - 1, 'x'),
       "damaged: the text of value-label table 1 does not end with a zero byte"},
      {with_count(good, counts + 8, 0xfffffff0U, 4),
       "damaged: label 1 of value-label table 1 begins before the table's text"},
      {with_count(good, counts, 0x20000000U, 4),
       "damaged: value-label table 1 declares 536870912 labels and 12 bytes of text, more than "
       "its 36 bytes hold"},
      {with_count(good, kTable, 4, 4),
       "damaged: value-label table 1 is 4 bytes long, too short for its counts"},
      {with_count(good, kTable, 1000, 4),
       "cut short: its " + size + " bytes end inside its value-label table 1"},
      {with_count(good, kTable, 0xffffffffU, 4),
       "cut short: its " + size + " bytes end inside its value-label table 1"},
      {with_count(old, kOldTable, 1000, 2),
       "cut short: its 296 bytes end inside its value-label table 1"},
      {good + std::string(10, '\0'), "cut short: its " + std::to_string(good.size() + 10) +
                                         " bytes end inside its value-label table 2"},
  };
  TempDir folder;
  for (const auto& [bytes, said] : cases) {
    const Read read = read_stata(folder, bytes);
    EXPECT_TRUE(read.problem) << said;
    if (!read.problem) continue;
    const std::string expected = "the Stata file " + folder.path("survey.dta") + " is " + said;
    EXPECT_EQ(read.problem->substr(0, expected.size()), expected);
    EXPECT_TRUE(read.records.empty()) << said;
  }
}

TEST(TaggedStataHeader, RefusesADamagedHeaderBeforeReadStatReadsIt) {
  struct Case {
    std::string bytes;
    std::string said;
  };
  std::vector<Case> cases;
  for (const auto& [release, name_bytes] : {std::pair{117, 33}, {118, 129}, {119, 129}}) {
    const std::string good = stata_file(release);
    const std::size_t names = tag_at(good, "<value_label_names>") + 19;
    const std::string ending = " does not end within its " + std::to_string(name_bytes) + " bytes";
    cases.push_back({with_text(good, names, std::string(name_bytes, 'x')),
                     "damaged: the name of the value labels of variable 1" + ending});
    cases.push_back({with_text(good, names + 2 * static_cast<std::size_t>(name_bytes),
                               std::string(name_bytes, 'x')),
                     "damaged: the name of the value labels of variable 3" + ending});
  }
  const std::string good = stata_file(118);
  ASSERT_NE(good.find("<byteorder>LSF</byteorder>"), std::string::npos)
      << "the writer's byte order, least significant first";
  cases.push_back(
      {with_text(good, 28, "116"), "damaged: its release tag holds neither 117, 118 nor 119"});
  cases.push_back(
      {with_text(good, 28, "1?4"), "damaged: its release tag holds neither 117, 118 nor 119"});
  // The value-label table of regions: its length, name, counts, offsets, values and text.
  for (const auto& [release, name_bytes] : {std::pair{117, 33}, {118, 129}}) {
    const std::string labelled = stata_file(release);
    const std::size_t table = tag_at(labelled, "<lbl>") + 5;
    cases.push_back({with_text(labelled, table + 4, std::string(name_bytes, 'x')),
                     "damaged: the name of value-label table 1 does not end within its " +
                         std::to_string(name_bytes) + " bytes"});
  }
  const std::size_t table = tag_at(good, "<lbl>") + 5;
  const std::size_t counts = table + 4 + 129 + 3;
  const std::size_t table_end = tag_at(good, "</lbl>");
  const std::string table_bytes = std::to_string(table_end - counts);
  cases.push_back({with_byte(good, table_end - 1, 'x'),
                   "damaged: the text of value-label table 1 does not end with a zero byte"});
  cases.push_back({with_count(good, counts + 8, 0xfffffff0U, 4),
                   "damaged: label 1 of value-label table 1 begins before the table's text"});
  cases.push_back({with_count(good, counts, 0x20000000U, 4),
                   "damaged: value-label table 1 declares 536870912 labels and 12 bytes of text, "
                   "more than its " +
                       table_bytes + " bytes hold"});
  cases.push_back({with_count(good, table, 4, 4),
                   "damaged: value-label table 1 is 4 bytes long, too short for its counts"});
  TempDir folder;
  for (const Case& c : cases) {
    const Read read = read_stata(folder, c.bytes);
    EXPECT_TRUE(read.problem) << c.said;
    if (!read.problem) continue;
    const std::string expected = "the Stata file " + folder.path("survey.dta") + " is " + c.said;
    EXPECT_EQ(read.problem->substr(0, expected.size()), expected);
    EXPECT_TRUE(read.records.empty()) << c.said;
  }
}

// The file with count bytes from at taken out, and the map's offsets past them
// moved back (the writer's byte order, least significant first).
std::string without_bytes(std::string bytes, std::size_t at, std::size_t count) {
  const std::size_t map = tag_at(bytes, "<map>") + 5;
  for (std::size_t entry = 0; entry < 14; ++entry) {
    const std::size_t field = map + 8 * entry;
    std::uint64_t offset = 0;
    for (std::size_t i = 8; i-- > 0;) {
      offset = (offset << 8U) | static_cast<unsigned char>(bytes[field + i]);
    }
    if (offset <= at) continue;
    offset -= count;
    for (std::size_t i = 0; i < 8; ++i) bytes[field + i] = static_cast<char>(offset >> (8 * i));
  }
  return bytes.erase(at, count);
}

// ReadStat hands a long string over as the bytes of its block of text up to
// a zero byte, and reads the next block from the bytes of a binary block.
TEST(TaggedStataHeader, RefusesALongStringWithoutItsZeroByte) {
  std::vector<std::pair<std::string, std::string>> cases;
  const std::string damaged = "damaged: the long string of variable 1 in record ";
  for (const auto& [release, record_bytes] : {std::pair{117, 4}, {118, 8}, {119, 8}}) {
    const std::string good = stata_file_with_strl(release);
    // "GSO", variable, record, type, length.
    const std::size_t header = 3 + 4 + static_cast<std::size_t>(record_bytes) + 1 + 4;
    const std::size_t first = tag_at(good, "GSO") + header;
    const std::size_t second = good.find("GSO", first) + header;
    cases.emplace_back(with_byte(good, first + 13, 'x'), damaged + "1 does not end");
    cases.emplace_back(with_byte(good, second + 7, 'x'), damaged + "2 does not end");
    cases.emplace_back(with_count(without_bytes(good, first, 14), first - 4, 0, 4),
                       damaged + "1 does not end");
  }
  // A binary block of 41 bytes that holds a block of text of 21 bytes.
  const std::string longer = stata_file_with_strl(118, 40);
  const std::size_t block = tag_at(longer, "GSO");
  std::string inner = with_count(with_count(std::string(41, 'y'), 3, 1, 4), 7, 1, 4);
  inner = with_count(with_count(with_text(inner, 0, "GSO"), 11, 0, 4), 16, 21, 4);
  inner[15] = static_cast<char>(130);
  cases.emplace_back(with_text(with_byte(longer, block + 15, 129), block + 20, inner),
                     damaged + "1 does not end");
  TempDir folder;
  for (const auto& [bytes, said] : cases) {
    const Read read = read_stata(folder, bytes);
    EXPECT_TRUE(read.problem) << said;
    if (!read.problem) continue;
    const std::string expected = "the Stata file " + folder.path("survey.dta") + " is " + said;
    EXPECT_EQ(read.problem->substr(0, expected.size()), expected);
    EXPECT_TRUE(read.records.empty()) << said;
  }
}

// A tag, an offset of the map or a count that ReadStat checks as it reads is
// left to it: the file is refused with its message, as before the check.
TEST(TaggedStataHeader, LeavesToReadStatWhatItRefusesItself) {
  const std::string good = stata_file(118);
  const std::size_t map = tag_at(good, "<map>") + 5;
  const std::size_t names = tag_at(good, "<varnames>");
  const std::string cases[] = {
      with_text(good, 28, "999"),
      with_text(good, names, "<varnamez>"),
      with_count(good, map + std::size_t{8} * 9, 5, 4),
      with_count(good, map + std::size_t{8} * 11, 4000000000U, 4),
      with_text(good, tag_at(good, "</lbl>"), "</lbx>"),
      good.substr(0, tag_at(good, "<value_label_names>") + 140),
  };
  TempDir folder;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Read read = read_stata(folder, cases[i]);
    ASSERT_TRUE(read.problem) << i;
    EXPECT_NE(read.problem->find(" cannot be read: "), std::string::npos) << *read.problem;
  }
}

}  // namespace
}  // namespace olvaren::convert
