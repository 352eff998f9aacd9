#include "engine/comparison/comparison.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/common/allocation_faults.h"
#include "engine/common/codes.h"
#include "engine/common/records.h"
#include "engine/common/values.h"
#include "engine/comparison/diff_file.h"
#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using olvaren::testing::file_exists;
using olvaren::testing::read_file;
using olvaren::testing::TempDir;

std::string crlf(std::string_view text) {
  if (!text.empty() && text.front() == '\n') text.remove_prefix(1);
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

constexpr const char* kIdentical = R"(
<Number of Edits>
 0              
<Start of Edits>
<End of Edits>)";

constexpr const char* kEmptyPartial = R"(
<Not complete   >
                
<Start of Edits>
)";

struct Options {
  std::int32_t records = 2;
  std::int32_t vars = 3;
  std::int32_t base_header = 0;
  std::int32_t base_delin = 2;
  double base_na = 0.0;
  std::int32_t edits_header = 0;
  std::int32_t edits_delin = 2;
  double edits_na = 0.0;
  std::int32_t match_first = 0;
};

struct Outcome {
  ErrorPair err;
  std::int32_t num_edits = -7;  // untouched unless the comparison succeeds
  bool diff_exists = false;
  std::string diff;
};

int open_descriptors() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

Outcome compare_paths(const std::string& base, const std::string& edits, const std::string& diff,
                      const Options& o) {
  ComparisonRequest request;
  request.base_file = base.c_str();
  request.edits_file = edits.c_str();
  request.diff_file = diff.c_str();
  request.num_records = o.records;
  request.num_vars = o.vars;
  request.base_header = o.base_header;
  request.base_delin = o.base_delin;
  request.base_na_value = o.base_na;
  request.edits_header = o.edits_header;
  request.edits_delin = o.edits_delin;
  request.edits_na_value = o.edits_na;
  request.match_first = o.match_first;
  Outcome outcome;
  const int descriptors_before = open_descriptors();
  outcome.err = compare_files(request, outcome.num_edits);
  // Every file the call opened is closed again, whatever its outcome.
  EXPECT_EQ(open_descriptors(), descriptors_before);
  outcome.diff_exists = file_exists(diff);
  if (std::filesystem::is_regular_file(diff)) outcome.diff = read_file(diff);
  return outcome;
}

Outcome compare(const TempDir& dir, std::string_view base, std::string_view edits,
                const Options& o) {
  return compare_paths(dir.write("base.txt", base), dir.write("edits.txt", edits),
                       dir.path("diff.txt"), o);
}

TEST(Comparison, IdenticalFilesGiveOnlyTheMarkerLines) {
  const TempDir dir;
  const Outcome outcome = compare(dir, "1,2,3\r\n4,5,6\r\n", "1,2,3\n4,5,6", {});
  EXPECT_EQ(outcome.err, kSuccess);
  EXPECT_EQ(outcome.num_edits, 0);
  EXPECT_EQ(outcome.diff, crlf(kIdentical));
}

TEST(Comparison, ListsEveryDifferingCellInOrder) {
  const TempDir dir;
  const std::string base =
      "id,x,y,z\n"
      "1,0,abc,abc\n"
      "2,1,\"a,b\",5\n"
      "3,123456789,7,\n";
  const std::string edits =
      "id,x,y,z\n"
      "1,2.5,xyz,3\n"
      "2,1.0,,5e0\n"
      "3,123456788,7,0.30000000000000004\n"
      "4,this record is beyond the count\n";
  Options o;
  o.records = 3;
  o.vars = 4;
  o.base_header = 1;
  o.edits_header = 1;
  const Outcome outcome = compare(dir, base, edits, o);
  EXPECT_EQ(outcome.err, kSuccess);
  EXPECT_EQ(outcome.num_edits, 4);
  EXPECT_EQ(outcome.diff, crlf(R"(
<Number of Edits>
 4              
<Start of Edits>
 1 2                  0                2.5 
 1 4 .                   3 
 3 2          123456789          123456788 
 3 4 .  0.30000000000000004 
<End of Edits>)"));
}

TEST(Comparison, ReadsEachDelineatorAndFreeFormat) {
  const TempDir dir;
  const std::string expected = crlf(R"(
<Number of Edits>
 2              
<Start of Edits>
 1 3                  3                  4 
 2 2 .                   9 
<End of Edits>)");
  struct Case {
    std::string base;
    std::int32_t base_delin;
    double base_na;
    std::string edits;
    std::int32_t edits_delin;
    double edits_na;
  };
  const std::vector<Case> cases = {
      {"  1  2   3\n4 NA 6\n", 0, 0, "1 2 4\n4 9 6\n", 0, 0},
      {"1\t2\t3\n4\t\t6\n", 1, 0, "1\t2\t4\n4\t9\t6\n", 1, 0},
      {"1 2 3 4\n-99 6\n", -1, -99, "1,2,4\n4,9,6\n", 2, 0},
      {"1,2,3\n4,,6\n", 2, 0, "1 2\n4\n4 9\t6", -1, -1},
      {"1 2 3\n4 0 6\n", -1, 0, "1 2 4 4 9 6", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base + " | " + c.edits);
    Options o;
    o.base_delin = c.base_delin;
    o.base_na = c.base_na;
    o.edits_delin = c.edits_delin;
    o.edits_na = c.edits_na;
    const Outcome outcome = compare(dir, c.base, c.edits, o);
    EXPECT_EQ(outcome.err, kSuccess);
    EXPECT_EQ(outcome.num_edits, 2);
    EXPECT_EQ(outcome.diff, expected);
  }
}

// Fields convert by the record rules with the digit set "0123456789": a lone
// "." and letters are missing, ‹12abc› is 12 and ‹x12› is 0.
TEST(Comparison, FieldsConvertByTheRecordRules) {
  const TempDir dir;
  Options o;
  o.records = 1;
  o.vars = 5;
  EXPECT_EQ(compare(dir, "12abc,x12,.,abc,\"7\"\n", "12,0,NA,xyz,0\n", o).diff, crlf(kIdentical));
  const Outcome outcome = compare(dir, ".,5,1 ,x,2\n", "0,5.0,1,,2.\n", o);
  EXPECT_EQ(outcome.diff, crlf(R"(
<Number of Edits>
 1              
<Start of Edits>
 1 1 .                   0 
<End of Edits>)"));
}

TEST(Comparison, HeaderLineIsSkippedOnlyForFlagOne) {
  const TempDir dir;
  const std::string with_header = "a,b,c\n1,2,3\n";
  const std::string plain = "1,2,3\n";
  Options o;
  o.records = 1;
  for (const std::int32_t flag : {0, 2, -1}) {
    o.base_header = flag;
    const Outcome outcome = compare(dir, plain, plain, o);
    EXPECT_EQ(outcome.err, kSuccess) << flag;
    EXPECT_EQ(outcome.num_edits, 0);
  }
  o.base_header = 1;
  o.edits_header = 0;
  EXPECT_EQ(compare(dir, with_header, plain, o).num_edits, 0);
  o.base_header = 0;
  o.edits_header = 1;
  EXPECT_EQ(compare(dir, plain, with_header, o).num_edits, 0);
  o.edits_header = 2;  // no header: the line a,b,c is record 1 and has no values
  const Outcome outcome = compare(dir, plain, with_header, o);
  EXPECT_EQ(outcome.num_edits, 3);
}

TEST(Comparison, MatchFirstColumnComparesFromColumnTwo) {
  const TempDir dir;
  Options o;
  o.match_first = 1;
  const Outcome outcome = compare(dir, "10,1,2\n11,3,4\n", "10,1,5\n11.0,3,4\n", o);
  EXPECT_EQ(outcome.err, kSuccess);
  EXPECT_EQ(outcome.diff, crlf(R"(
<Number of Edits>
 1              
<Start of Edits>
 1 3                  2                  5 
<End of Edits>)"));
  o.match_first = 0;
  o.records = 1;
  EXPECT_EQ(compare(dir, "10,1,2\n", "11,1,2\n", o).num_edits, 1);
}

TEST(Comparison, DisagreeingKeysStopWithTheRoundedBaseKey) {
  const TempDir dir;
  const std::vector<std::tuple<std::string, std::string, std::int32_t>> cases = {
      {"10.4", "10", 10},
      {"10.5", "11", 11},
      {"-2.5", "3", -2},
      {"NA", "3", 0},
      {"1e12", "1", INT32_MAX},
      {"-1e12", "1", INT32_MIN},
      {"2147483647.4", "1", INT32_MAX},
  };
  Options o;
  o.match_first = 1;
  o.records = 3;
  for (const auto& [base_key, edits_key, item] : cases) {
    SCOPED_TRACE(base_key);
    const Outcome outcome =
        compare(dir, "1,1,2\n" + base_key + ",1,2\n", "1,1,3\n" + edits_key + ",1,2\n", o);
    EXPECT_EQ(outcome.err, (ErrorPair{60, item}));
    // The lines of the records compared before the stop stay in the file.
    EXPECT_EQ(outcome.diff,
              crlf(kEmptyPartial) + " 1 3                  2                  3 \r\n");
    EXPECT_EQ(outcome.num_edits, -7);
  }
}

// The file state after each kind of failure: no file when an input cannot be
// opened, an empty file for the checks before the placeholders, a partial one
// that begins "<Not complete   >" after them.
TEST(Comparison, EveryErrorCodeWithItsItemAndFileState) {
  using enum ComparisonCode;
  const TempDir dir;
  enum class State { kAbsent, kEmpty, kPartial };
  struct Case {
    const char* what;
    std::string base;
    std::string edits;
    Options options;
    ErrorPair err;
    State state;
    std::string partial_lines;  // the difference lines of a partial file
  };
  const auto with = [](auto change) {
    Options o;
    change(o);
    return o;
  };
  const std::string two = "1,2,3\n4,5,6\n";
  const std::vector<Case> cases = {
      {"empty Base with header",
       "",
       two,
       with([](Options& o) { o.base_header = 1; }),
       {code(kBaseFile), 0},
       State::kEmpty,
       ""},
      {"empty Edits with header",
       two,
       "",
       with([](Options& o) { o.edits_header = 1; }),
       {code(kEditsFile), 0},
       State::kEmpty,
       ""},
      {"no records",
       two,
       two,
       with([](Options& o) { o.records = 0; }),
       {code(kRecordCount), 0},
       State::kEmpty,
       ""},
      {"negative records",
       two,
       two,
       with([](Options& o) { o.records = -3; }),
       {code(kRecordCount), 0},
       State::kEmpty,
       ""},
      {"no variables",
       two,
       two,
       with([](Options& o) { o.vars = 0; }),
       {code(kVariableCount), 0},
       State::kEmpty,
       ""},
      {"Base delineator 3, after both headers",
       "h\n" + two,
       "h\n" + two,
       with([](Options& o) {
         o.base_delin = 3;
         o.edits_delin = 7;
         o.base_header = o.edits_header = 1;
       }),
       {code(kBaseDelineator), 0},
       State::kEmpty,
       ""},
      {"Edits delineator 3",
       two,
       two,
       with([](Options& o) { o.edits_delin = 3; }),
       {code(kEditsDelineator), 0},
       State::kEmpty,
       ""},
      {"Base ends early",
       "1,2,3\n4,5,7\n",
       two + "7,8,9\n",
       with([](Options& o) { o.records = 3; }),
       {code(kBaseEnds), 2},
       State::kPartial,
       " 2 3                  7                  6 \r\n"},
      {"Base free format ends on a non-number",
       "1 2 3 4 5 x",
       two,
       with([](Options& o) { o.base_delin = -1; }),
       {code(kBaseEnds), 1},
       State::kPartial,
       ""},
      {"Edits ends early",
       two + "7,8,9\n",
       "1,2,4\n4,5,6",
       with([](Options& o) { o.records = 3; }),
       {code(kEditsEnds), 2},
       State::kPartial,
       " 1 3                  3                  4 \r\n"},
      {"Edits free format ends",
       two,
       "1 2 3 4 5",
       with([](Options& o) { o.edits_delin = -1; }),
       {code(kEditsEnds), 1},
       State::kPartial,
       ""},
      {"Base line with too few fields",
       "1,2,3\n4,5\n",
       two,
       {},
       {code(kBaseTooFewFields), 2},
       State::kPartial,
       ""},
      {"Edits line with too few fields",
       two,
       "1,2,3\n4,5\n",
       {},
       {code(kEditsTooFewFields), 2},
       State::kPartial,
       ""},
      {"identical lines with too few fields",
       "1,2\n",
       "1,2\n",
       {},
       {code(kBaseTooFewFields), 1},
       State::kPartial,
       ""},
      {"Base line beginning with NUL",
       std::string("1,2,3\n\0,5,6\n", 12),
       two,
       {},
       {code(kBaseTooFewFields), 2},
       State::kPartial,
       ""},
      {"Edits line beginning with NUL, quote after it",
       two,
       std::string("1,2,3\n\0\"5,6\n", 12),
       {},
       {code(kEditsTooFewFields), 2},
       State::kPartial,
       ""},
      {"unbalanced quote in Base",
       "1,2,3\n4,\"5,6\n",
       two,
       {},
       {code(kUnbalancedQuote), 2},
       State::kPartial,
       ""},
      {"unbalanced quote in Edits",
       two,
       "\"1,2,3\n",
       {},
       {code(kUnbalancedQuote), 1},
       State::kPartial,
       ""},
      {"identical lines with an unbalanced quote",
       "1,\"2,3\n",
       "1,\"2,3\n",
       {},
       {code(kUnbalancedQuote), 1},
       State::kPartial,
       ""},
      {"Base quote error comes before Edits end",
       "1,2,3\n4,\"5,6\n",
       "1,2,3\n",
       {},
       {code(kUnbalancedQuote), 2},
       State::kPartial,
       ""},
      {"keys disagree",
       two,
       "1,2,3\n5,5,6\n",
       with([](Options& o) { o.match_first = 2; }),
       {code(kKeysDisagree), 4},
       State::kPartial,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir.path("diff.txt"));
    const Outcome outcome = compare(dir, c.base, c.edits, c.options);
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.num_edits, -7);
    ASSERT_EQ(outcome.diff_exists, c.state != State::kAbsent);
    if (c.state == State::kEmpty) {
      EXPECT_EQ(outcome.diff, "");
    } else if (c.state == State::kPartial) {
      EXPECT_EQ(outcome.diff, crlf(kEmptyPartial) + c.partial_lines);
    }
  }
}

TEST(Comparison, UnopenableFilesLeaveNoDifferencesFile) {
  const TempDir dir;
  const std::string data = dir.write("data.txt", "1,2,3\n4,5,6\n");
  const std::string diff = dir.path("diff.txt");
  const std::string missing = dir.path("missing.txt");
  EXPECT_EQ(compare_paths(missing, data, diff, {}).err, (ErrorPair{1, 0}));
  EXPECT_EQ(compare_paths(data, missing, diff, {}).err, (ErrorPair{2, 0}));
  EXPECT_EQ(compare_paths(missing, missing, diff, {}).err, (ErrorPair{1, 0}));
  EXPECT_FALSE(file_exists(diff));
  const Outcome outcome = compare_paths(data, data, dir.path("no/such/folder/diff.txt"), {});
  EXPECT_EQ(outcome.err, (ErrorPair{3, 0}));
  // Comparing a file with itself is allowed.
  EXPECT_EQ(compare_paths(data, data, diff, {}).diff, crlf(kIdentical));
}

TEST(Comparison, RefusesADifferencesFileThatNamesAnInput) {
  const TempDir dir;
  const std::string contents = "1,2,3\n4,5,6\n";
  const std::string base = dir.write("base.txt", contents);
  const std::string edits = dir.write("edits.txt", "1,2,3\n4,5,7\n");
  std::filesystem::create_hard_link(base, dir.path("hard.txt"));
  std::filesystem::create_symlink(edits, dir.path("soft.txt"));
  const std::vector<std::string> outputs = {base, edits, (dir.root() / "." / "base.txt").string(),
                                            dir.path("hard.txt"), dir.path("soft.txt")};
  for (const std::string& output : outputs) {
    SCOPED_TRACE(output);
    EXPECT_EQ(compare_paths(base, edits, output, {}).err, (ErrorPair{3, 0}));
    EXPECT_EQ(read_file(base), contents);
    EXPECT_EQ(read_file(edits), "1,2,3\n4,5,7\n");
  }
}

TEST(Comparison, AFailedWriteIsCodeThreeAndTheFileStaysIncomplete) {
  const TempDir dir;
  const std::string base = dir.write("base.txt", "1,2,3\n4,5,6\n");
  EXPECT_EQ(compare_paths(base, dir.write("e.txt", "1,2,3\n4,5,7\n"), "/dev/full", {}).err,
            (ErrorPair{3, 0}));

  // A file size limit fails the writes part way through a long list.
  std::string many_base;
  std::string many_edits;
  for (int r = 0; r < 5000; ++r) {
    many_base += "1,2,3\n";
    many_edits += "4,5,6\n";
  }
  const std::string long_base = dir.write("long_base.txt", many_base);
  const std::string long_edits = dir.write("long_edits.txt", many_edits);
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  const auto previous_handler = signal(SIGXFSZ, SIG_IGN);
  rlimit limited = previous;
  limited.rlim_cur = 20000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  Options o;
  o.records = 5000;
  const Outcome outcome = compare_paths(long_base, long_edits, dir.path("diff.txt"), o);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &previous), 0);
  signal(SIGXFSZ, previous_handler);
  EXPECT_EQ(outcome.err, (ErrorPair{3, 0}));
  EXPECT_EQ(outcome.diff.substr(0, 19), "<Not complete   >\r\n");
  EXPECT_LE(outcome.diff.size(), 20000u);
  EXPECT_EQ(outcome.diff.find("<End of Edits>"), std::string::npos);
}

// Lines and fields of any length are read whole, and every written value
// reads back as the value compared.
TEST(Comparison, ReadsLongLinesAndFieldsWholeAndWritesExactValues) {
  const TempDir dir;
  std::string filler;
  for (int k = 0; k < 3000; ++k) filler += ",1234.5";  // about 21,000 characters
  const std::string base = "1," + std::string(40, '0') + "123456789.123456789012,7" + filler + "\n";
  const std::string edits = "1,123456789.12345681," + std::string(30, '0') + "7" + filler + ",99\n";
  Options o;
  o.records = 1;
  o.vars = 3003;
  const Outcome outcome = compare(dir, base, edits, o);
  EXPECT_EQ(outcome.err, kSuccess);
  EXPECT_EQ(outcome.diff, crlf(R"(
<Number of Edits>
 1              
<Start of Edits>
 1 2 123456789.12345679  123456789.1234568 
<End of Edits>)"));
}

// The straightforward reading: each line masked and parsed on its own, then
// every column compared. The engine skips the conversion of equal lines and
// fields; its file and outcome must be the same.
ErrorPair reference_comparison(const std::vector<std::string>& base,
                               const std::vector<std::string>& edits, std::int32_t delin,
                               const Options& o, const std::string& diff_path) {
  DiffFile diff;
  if (!diff.create(diff_path.c_str())) return {3, 0};
  diff.write_placeholders();
  std::vector<double> a(static_cast<std::size_t>(o.vars));
  std::vector<double> b(static_cast<std::size_t>(o.vars));
  for (std::int32_t r = 1; r <= o.records; ++r) {
    const auto read = [&](const std::vector<std::string>& lines, std::vector<double>& values,
                          std::int32_t end_code, std::int32_t fields_code) -> ErrorPair {
      if (static_cast<std::size_t>(r) > lines.size()) return {end_code, r - 1};
      std::string line = lines[static_cast<std::size_t>(r - 1)];
      if (mask_quoted(line.data(), line.size(), delin) != 0) return {70, r};
      if (parse_record(line.data(), line.size(), delin, o.vars, DigitSet::kDigits, values.data()) !=
          RecordStatus::kOk) {
        return {fields_code, r};
      }
      return kSuccess;
    };
    ErrorPair failure = read(base, a, 51, 53);
    if (failure.ok()) failure = read(edits, b, 54, 56);
    if (failure.ok() && o.match_first > 0 && a[0] != b[0]) {
      failure = {60, is_missing(a[0]) ? 0 : round_half_up_to_int32(a[0])};
    }
    if (!failure.ok()) return failure;
    for (std::int32_t k = o.match_first > 0 ? 1 : 0; k < o.vars; ++k) {
      if (a[static_cast<std::size_t>(k)] != b[static_cast<std::size_t>(k)]) {
        diff.write_difference(r, k + 1, a[static_cast<std::size_t>(k)],
                              b[static_cast<std::size_t>(k)]);
      }
    }
  }
  return diff.finish() ? kSuccess : ErrorPair{3, 0};
}

TEST(Comparison, SkippingEqualTextsChangesNothing) {
  const TempDir dir;
  std::mt19937 random(17);
  const std::vector<std::string> texts = {"1",     "1.0", "2",  "abc",  "",  "\"x,y z\"", "-0",
                                          "0",     "7e1", "70", " 3",   "3", "12abc",     "x12",
                                          "1e400", "\"",  "5 ", "10.4", "."};
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  for (int round = 0; round < 300; ++round) {
    const std::int32_t delin = static_cast<std::int32_t>(pick(3));
    const char separator = delineator_char(delin);
    Options o;
    o.vars = 3;
    o.records = 6;
    o.base_delin = o.edits_delin = delin;
    o.match_first = round % 3 == 0 ? 1 : 0;
    std::vector<std::string> base_lines;
    std::vector<std::string> edits_lines;
    for (int r = 0; r < 6; ++r) {
      std::string base_line;
      std::string edits_line;
      const std::size_t fields = pick(10) == 0 ? 2 : 3 + pick(2);
      for (std::size_t k = 0; k < fields; ++k) {
        const std::string& text = texts[pick(round % 2 == 0 ? 4 : texts.size())];
        if (k > 0) {
          base_line += separator;
          edits_line += separator;
        }
        base_line += text;
        edits_line += pick(4) == 0 ? texts[pick(texts.size())] : text;
      }
      base_lines.push_back(base_line);
      edits_lines.push_back(pick(8) == 0 ? edits_line + separator : edits_line);
    }
    if (pick(4) == 0) base_lines.pop_back();
    if (pick(4) == 0) edits_lines.pop_back();
    std::string base_text;
    std::string edits_text;
    for (const std::string& line : base_lines) base_text += line + "\n";
    for (const std::string& line : edits_lines) edits_text += line + "\r\n";
    SCOPED_TRACE("Base:\n" + base_text + "Edits:\n" + edits_text);
    const ErrorPair expected =
        reference_comparison(base_lines, edits_lines, delin, o, dir.path("expected.txt"));
    const Outcome outcome = compare(dir, base_text, edits_text, o);
    ASSERT_EQ(outcome.err, expected);
    ASSERT_EQ(outcome.diff, read_file(dir.path("expected.txt")));
  }
}

#if defined(OLVAREN_ALLOCATION_FAULTS)
TEST(Comparison, EachFailedAllocationIsCodeNinetyNine) {
  const TempDir dir;
  for (long k = 1;; ++k) {
    SCOPED_TRACE(k);
    fail_allocation_at(k);
    const Outcome outcome = compare(dir, "1,2,3\n4,5,6\n", "1,2,3\n4,5,7\n", {});
    const long counted = allocations_counted();
    fail_allocation_at(0);
    if (counted < k) {
      EXPECT_EQ(outcome.err, kSuccess);  // the call no longer reaches a k-th allocation
      EXPECT_GT(k, 2);
      break;
    }
    EXPECT_EQ(outcome.err, (ErrorPair{99, 0}));
  }
}
#endif

}  // namespace
}  // namespace olvaren
