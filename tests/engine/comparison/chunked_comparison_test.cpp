// df_comp split into chunks on worker threads: for every thread count and
// chunk size (small enough to cut records, quotes and line ends anywhere) the
// differences file and the error pair are those of one thread reading the
// files whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/common/workers.h"
#include "engine/comparison/comparison.h"
#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using olvaren::testing::read_file;
using olvaren::testing::TempDir;

struct Case {
  const char* what;
  std::string base;
  std::string edits;
  ErrorPair expected;
  std::int32_t records = 12;
  std::int32_t vars = 3;
  std::int32_t base_delin = 2;
  std::int32_t edits_delin = 2;
  std::int32_t base_header = 0;
  std::int32_t edits_header = 0;
  std::int32_t match_first = 0;
};

// Twelve comma records with quotes, empty fields, CR LF and LF line ends, and
// the Edits lines differing in one, two or no fields.
const std::string kBase =
    "1,2.5,3\r\n2,\"a,b\",7\n3,,9\r\n4,10,11\n5,1e3,-2\r\n6,7,8\n"
    "7,\"x\",1\r\n8,0.1,0.2\n9,9,9\r\n10,4,\n11,5,6\r\n12,13,14\n";
const std::string kEdits =
    "1,2.5,4\n2,8,.\r\n3,,9\n4,10.0,12\r\n5,1000,-2\n6,7,8\r\n"
    "7,\"x,y\",1\n8,0.10,0.3\r\n9,9,9\n10,4,5\r\n11,abc,6\n12,13,14";

std::string with_line(const std::string& text, int line, const std::string& replacement) {
  std::size_t start = 0;
  for (int i = 1; i < line; ++i) start = text.find('\n', start) + 1;
  const std::size_t end = text.find('\n', start);
  return text.substr(0, start) + replacement + text.substr(end);
}

std::vector<Case> cases() {
  std::vector<Case> all;
  all.push_back({"differences in many records", kBase, kEdits, kSuccess});
  all.push_back({"the first column as key", kBase, kEdits, kSuccess, 12, 3, 2, 2, 0, 0, 1});
  all.push_back({"keys that disagree",
                 kBase,
                 with_line(kEdits, 9, "90,9,9\r"),
                 {60, 9},
                 12,
                 3,
                 2,
                 2,
                 0,
                 0,
                 1});
  all.push_back({"an unbalanced quote", with_line(kBase, 10, "10,\"4,\r"), kEdits, {70, 10}});
  all.push_back({"a short Edits line", kBase, with_line(kEdits, 4, "4,10"), {56, 4}});
  all.push_back(
      {"a short Edits line after a difference", kBase, with_line(kEdits, 4, "4,99"), {56, 4}});
  all.push_back({"a short Edits line with a key that disagrees",
                 kBase,
                 with_line(kEdits, 4, "40,10"),
                 {56, 4},
                 12,
                 3,
                 2,
                 2,
                 0,
                 0,
                 1});
  all.push_back({"a short Base line before a later quote",
                 with_line(kBase, 6, "6,7"),
                 with_line(kEdits, 11, "11,\"5,6"),
                 {53, 6}});
  all.push_back(
      {"a line beginning with NUL", kBase, with_line(kEdits, 3, std::string("\0,,9", 4)), {56, 3}});
  all.push_back({"a Base file that ends early", kBase, kEdits, {51, 12}, 14});
  all.push_back({"an Edits file that ends early", kBase + "13,1,1\n", kEdits, {54, 12}, 13});
  all.push_back({"fewer records than lines", kBase, kEdits, kSuccess, 7});
  all.push_back(
      {"header lines", "Id,x,y\r\n" + kBase, "Id,x,y\n" + kEdits, kSuccess, 12, 3, 2, 2, 1, 1});
  all.push_back({"two delineators",
                 "1\t2\t3\n2\t\"a\tb\"\t4\r\n3\t\t5\n4\t5\t6",
                 "1,2,3\r\n2,x,4\n3,1,5\n4,5",
                 {56, 4},
                 4,
                 3,
                 1,
                 2});
  all.push_back({"blanks, runs of them and leading ones",
                 "  1 2  3\n2 3 4 \r\n3   4 5\n 4 5 6\n5 6 7\n",
                 "1  2 3\n2 3 4 5\n3 4 50\n4 5\n5 6 7",
                 {56, 4},
                 5,
                 3,
                 0,
                 0});
  all.push_back(
      {"more fields than variables", "1,2,3,4,5\n2,3,4,5,6\n", "1,2,3,9\n2,3,4\n", kSuccess, 2});
  return all;
}

struct Result {
  ErrorPair err;
  std::int32_t num_edits = -1;
  std::string diff;
};

// Each run writes a differences file of its own: emptying a file that holds
// data costs a file system far more than the comparison of these files.
Result run_case(const TempDir& dir, const Case& c, const std::string& base,
                const std::string& edits) {
  static int runs = 0;
  const std::string diff = dir.path("diff" + std::to_string(++runs) + ".txt");
  ComparisonRequest request;
  request.base_file = base.c_str();
  request.edits_file = edits.c_str();
  request.diff_file = diff.c_str();
  request.num_records = c.records;
  request.num_vars = c.vars;
  request.base_header = c.base_header;
  request.base_delin = c.base_delin;
  request.edits_header = c.edits_header;
  request.edits_delin = c.edits_delin;
  request.match_first = c.match_first;
  Result result;
  result.err = compare_files(request, result.num_edits);
  result.diff = read_file(diff);
  return result;
}

class EngineSettings {
 public:
  EngineSettings(unsigned threads, std::size_t chunk_bytes) {
    set_engine_threads(threads);
    set_engine_chunk_bytes(chunk_bytes);
  }
  ~EngineSettings() {
    set_engine_threads(0);
    set_engine_chunk_bytes(0);
  }
  EngineSettings(const EngineSettings&) = delete;
  EngineSettings& operator=(const EngineSettings&) = delete;
};

// The record whose failure the error pair tells, when it tells one.
int failed_record(ErrorPair err) {
  if (err.code == 53 || err.code == 56 || err.code == 70) return err.item;
  if (err.code == 51 || err.code == 54) return err.item + 1;
  return 0;
}

TEST(ChunkedComparison, EveryThreadCountAndChunkSizeGivesTheOneThreadResult) {
  const TempDir dir;
  int number = 0;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.what);
    ++number;
    const std::string base = dir.write("base" + std::to_string(number) + ".txt", c.base);
    const std::string edits = dir.write("edits" + std::to_string(number) + ".txt", c.edits);
    Result whole;
    {
      const EngineSettings one_thread(1, 0);
      whole = run_case(dir, c, base, edits);
    }
    ASSERT_EQ(whole.err, c.expected);
    // A failed record leaves none of its lines in the file.
    if (const int record = failed_record(whole.err); record > 0) {
      EXPECT_EQ(whole.diff.find("\r\n " + std::to_string(record) + " "), std::string::npos);
    }
    for (const unsigned threads : {1U, 2U, 3U, 8U}) {
      for (const std::size_t chunk_bytes : {1, 2, 3, 5, 8, 13, 21, 34, 64}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads, chunks of " << chunk_bytes);
        const EngineSettings settings(threads, chunk_bytes);
        const Result split = run_case(dir, c, base, edits);
        ASSERT_EQ(split.err, whole.err);
        ASSERT_EQ(split.num_edits, whole.num_edits);
        ASSERT_EQ(split.diff, whole.diff);
      }
    }
  }
}

}  // namespace
}  // namespace olvaren
