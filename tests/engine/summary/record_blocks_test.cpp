#include "engine/summary/record_blocks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/common/allocation_faults.h"
#include "engine/common/records.h"
#include "engine/common/values.h"
#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using testing::TempDir;

constexpr double M = kMissing;

// Gathers each variable's values in the order the blocks hand them on.
class Gathering final : public BlockVisitor {
 public:
  explicit Gathering(std::int32_t num_vars) : columns(static_cast<std::size_t>(num_vars)) {}
  void begin_block(RecordBlock& block) override {
    EXPECT_EQ(block.first, next_first);
    next_first += block.records;
  }
  [[nodiscard]] bool wants(std::int32_t /*v*/) const override { return true; }
  void take_variable(std::int32_t v, const RecordBlock* blocks, std::size_t count) override {
    for (std::size_t k = 0; k < count; ++k) {
      const double* column = blocks[k].column(v);
      columns[static_cast<std::size_t>(v)].insert(columns[static_cast<std::size_t>(v)].end(),
                                                  column, column + blocks[k].records);
    }
  }
  std::vector<std::vector<double>> columns;
  std::int32_t next_first = 0;
};

// A pipe that holds text and then ends, open for reading: a file that can only
// be read in turn.
std::FILE* pipe_holding(const std::string& text) {
  int ends[2] = {-1, -1};
  if (::pipe(ends) != 0) return nullptr;
  // The texts are small enough for the pipe to hold them without a reader.
  const bool written =
      ::write(ends[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(ends[1]);
  if (!written) {
    ::close(ends[0]);
    return nullptr;
  }
  return ::fdopen(ends[0], "rb");
}

// The values of the records, by variable.
std::vector<double> values_of(const Gathering& gathering) {
  std::vector<double> values;
  for (const std::vector<double>& column : gathering.columns)
    values.insert(values.end(), column.begin(), column.end());
  return values;
}

// Reads file (of length bytes, -1 when it cannot be told) with visitor as a
// reading of shape does, after one header line when header.
ErrorPair read_with(std::FILE* file, long length, const RecordShape& shape, unsigned threads,
                    std::size_t chunk, bool header, BlockVisitor& visitor) {
  RecordBlocks blocks(shape, threads, chunk, length);
  ErrorPair outcome = blocks.allocate();
  if (outcome.ok()) outcome = blocks.start(file, header);
  if (outcome.ok()) outcome = blocks.read(visitor);
  return outcome;
}

// Reads the file at path with visitor as a reading of shape does.
ErrorPair read_file_with(const std::string& path, const RecordShape& shape, unsigned threads,
                         std::size_t chunk, BlockVisitor& visitor, bool header = false) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return ErrorPair{-1, -1};
  std::fseek(file, 0, SEEK_END);
  const long length = std::ftell(file);
  std::rewind(file);
  const ErrorPair outcome = read_with(file, length, shape, threads, chunk, header, visitor);
  std::fclose(file);
  return outcome;
}

struct BlocksCase {
  std::string what;
  std::string text;
  std::int32_t num_obs;
  std::int32_t num_vars;
  std::int32_t delin;
  bool header;
  ErrorPair expected;
  std::vector<double> values;  // by variable, checked on success
};

// A "." counts as a digit in the inner fields of tab- and comma-delimited
// lines (it reads as 0), not in a last field and not between blanks. Every
// case is read with 1, 2, 3 and 8 threads and with chunks of 1 byte up, which
// split records, quotes and line ends anywhere and fill a chunk's values
// before its end. A regular file is read in ranges at their offsets, a pipe
// in turn.
TEST(RecordBlocks, ReadsTheRecordsInOrderWhateverTheChunksAndThreads) {
  const std::vector<BlocksCase> cases = {
      {"comma", "1,.,.\r\n.5,2,3\r\n", 2, 3, kComma, false, kSuccess, {1, 0.5, 0, 2, M, 3}},
      {"tab", "1\t.\t.\n", 1, 3, kTab, false, kSuccess, {1, 0, M}},
      {"blank", "1 . .\n", 1, 3, kBlank, false, kSuccess, {1, M, M}},
      {"quoted delineators",
       "\"1,5\",2\r\n3,\"7,8\"\r\n",
       2,
       2,
       kComma,
       false,
       kSuccess,
       {0, 3, 2, 0}},
      {"lines after the last record are not read",
       "1,2\n3,4\n\"5\n9\n",
       2,
       2,
       kComma,
       false,
       kSuccess,
       {1, 3, 2, 4}},
      {"a last line without its line end", "1,2\n3,4", 2, 2, kComma, false, kSuccess, {1, 3, 2, 4}},
      {"a header line", "a,b\r\n1,2\r\n3,4\r\n", 2, 2, kComma, true, kSuccess, {1, 3, 2, 4}},
      {"a header line without a line end", "a,b", 1, 2, kComma, true, {1, 0}, {}},
      {"empty lines of one variable", "\n\n7\n", 3, 1, kComma, false, kSuccess, {M, M, 7}},
      {"the file ends early", "1,2\n3,4\n", 3, 2, kComma, false, {1, 2}, {}},
      {"an empty file", "", 1, 2, kComma, false, {1, 0}, {}},
      {"an empty file with a header", "", 1, 2, kComma, true, {1, 2}, {}},
      {"an unbalanced quote", "1,2\n3,4\n5,\"6\n", 3, 2, kComma, false, {70, 3}, {}},
      {"too few fields", "1,2\n3\n", 2, 2, kComma, false, {53, 2}, {}},
      {"the first of two faults", "1,2\n3\n\"\n", 3, 2, kComma, false, {53, 2}, {}},
      {"a fault after the last record",
       "1,2\n3,4\n5\n",
       2,
       2,
       kComma,
       false,
       kSuccess,
       {1, 3, 2, 4}},
      {"a line starting with NUL", std::string("1 2\n\0 4\n", 8), 2, 2, kBlank, false, {53, 2}, {}},
  };
  for (const BlocksCase& c : cases) {
    const TempDir dir;
    const std::string path = dir.write("data.txt", c.text);
    for (const bool piped : {false, true}) {
      for (const unsigned threads : {1U, 2U, 3U, 8U}) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3},
                                        std::size_t{5}, std::size_t{64}, std::size_t{1} << 20}) {
          SCOPED_TRACE(c.what + (piped ? ", a pipe" : ", a file") + ", threads " +
                       std::to_string(threads) + ", chunk " + std::to_string(chunk));
          std::FILE* file = piped ? pipe_holding(c.text) : std::fopen(path.c_str(), "rb");
          ASSERT_NE(file, nullptr);
          RecordShape shape;
          shape.num_obs = c.num_obs;
          shape.num_vars = c.num_vars;
          shape.delin = c.delin;
          Gathering gathering(c.num_vars);
          const ErrorPair outcome = read_with(file, piped ? -1L : static_cast<long>(c.text.size()),
                                              shape, threads, chunk, c.header, gathering);
          std::fclose(file);
          EXPECT_EQ(outcome, c.expected);
          if (c.expected.ok()) {
            EXPECT_EQ(values_of(gathering), c.values);
          }
        }
      }
    }
  }
}

// A regular file is cut into ranges of a chunk's bytes after the header line,
// and each record belongs to the range its line starts in: ranges that start
// at a line start, at a line end, one byte after a line start or between CR
// and LF, ranges in which no line starts, a line over several ranges, a
// header longer than a range, a last line without a line end and a fault in a
// range that starts inside the line before.
TEST(RecordBlocks, EachRecordOfAFileReadInRangesIsTheRangeWhereItsLineStarts) {
  struct RangeCase {
    std::string what;
    std::string text;
    std::size_t chunk;
    bool header;
    std::int32_t num_obs;
    ErrorPair expected;
    std::vector<double> values;  // by variable, checked on success
  };
  const std::vector<RangeCase> cases = {
      {"ranges at line starts", "1,2\n3,4\n5,6\n", 4, false, 3, kSuccess, {1, 3, 5, 2, 4, 6}},
      {"a range at a line end", "1,2\n3,4\n", 3, false, 2, kSuccess, {1, 3, 2, 4}},
      {"a range one byte after a line start", "1,2\n3,4\n", 5, false, 2, kSuccess, {1, 3, 2, 4}},
      {"a range between CR and LF", "1,2\r\n3,4\r\n", 4, false, 2, kSuccess, {1, 3, 2, 4}},
      {"a line over several ranges",
       "1,2\n333333333333333333,4\n5,6\n",
       3,
       false,
       3,
       kSuccess,
       {1, 333333333333333333.0, 5, 2, 4, 6}},
      {"a header longer than a range",
       "variable_one,variable_two\n1,2\n3,4\n",
       4,
       true,
       2,
       kSuccess,
       {1, 3, 2, 4}},
      {"a last line without a line end", "1,2\n3,4", 3, false, 2, kSuccess, {1, 3, 2, 4}},
      {"a header line alone", "a,b\n", 2, true, 1, {1, 0}, {}},
      {"a fault in a range that starts inside a line",
       "1,2\n3,4\n5\n7,8\n",
       6,
       false,
       4,
       {53, 3},
       {}},
      {"the file ends in the middle of a range", "1,2\n3,4\n", 5, false, 3, {1, 2}, {}},
  };
  for (const RangeCase& c : cases) {
    const TempDir dir;
    const std::string path = dir.write("data.txt", c.text);
    for (const unsigned threads : {1U, 2U, 3U, 8U}) {
      SCOPED_TRACE(c.what + ", threads " + std::to_string(threads));
      RecordShape shape;
      shape.num_obs = c.num_obs;
      shape.num_vars = 2;
      shape.delin = kComma;
      Gathering gathering(2);
      EXPECT_EQ(read_file_with(path, shape, threads, c.chunk, gathering, c.header), c.expected);
      if (c.expected.ok()) {
        EXPECT_EQ(values_of(gathering), c.values);
      }
    }
  }
}

// A regular file that grows or shrinks once its reading has started cannot
// be read as it was: the reading fails as (1, 1), never with a wrong record.
TEST(RecordBlocks, AFileThatChangesLengthAfterTheStartFailsAsOneOne) {
  const std::string text = "1,2\n3,4\n5,6\n";
  for (const bool grows : {true, false}) {
    for (const unsigned threads : {1U, 2U, 8U}) {
      for (const std::size_t chunk : {std::size_t{4}, std::size_t{1} << 20}) {
        SCOPED_TRACE(std::string(grows ? "grows" : "shrinks") + ", threads " +
                     std::to_string(threads) + ", chunk " + std::to_string(chunk));
        const TempDir dir;
        const std::string path = dir.write("data.txt", text);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        RecordShape shape;
        shape.num_obs = 3;
        shape.num_vars = 2;
        shape.delin = kComma;
        RecordBlocks blocks(shape, threads, chunk, static_cast<long>(text.size()));
        ASSERT_EQ(blocks.allocate(), kSuccess);
        ASSERT_EQ(blocks.start(file, false), kSuccess);
        if (grows) {
          (void)dir.write("data.txt", text + "7,8\n");
        } else {
          std::filesystem::resize_file(path, text.size() - 3);
        }
        Gathering gathering(2);
        EXPECT_EQ(blocks.read(gathering), (ErrorPair{1, 1}));
        std::fclose(file);
      }
    }
  }
}

#if defined(OLVAREN_ALLOCATION_FAULTS)
// No memory for a line that runs over its range fails as (99, 2) once the
// line is needed, and the records before it in the range are handed on first:
// the first record alone reads whichever allocation fails after the start.
TEST(RecordBlocks, NoMemoryForALongLineFailsOnlyOnceTheLineIsNeeded) {
  const std::string text = "1,2\n" + std::string(200, '5') + ",6\n7,8\n";
  const TempDir dir;
  const std::string path = dir.write("data.txt", text);
  for (const std::int32_t num_obs : {1, 2}) {
    for (long k = 1;; ++k) {
      SCOPED_TRACE("num_obs " + std::to_string(num_obs) + ", allocation " + std::to_string(k));
      std::FILE* file = std::fopen(path.c_str(), "rb");
      ASSERT_NE(file, nullptr);
      RecordShape shape;
      shape.num_obs = num_obs;
      shape.num_vars = 2;
      shape.delin = kComma;
      RecordBlocks blocks(shape, 1, 8, static_cast<long>(text.size()));
      ASSERT_EQ(blocks.allocate(), kSuccess);
      ASSERT_EQ(blocks.start(file, false), kSuccess);
      Gathering gathering(2);
      fail_allocation_at(k);
      const ErrorPair outcome = blocks.read(gathering);
      const long counted = allocations_counted();
      fail_allocation_at(0);
      std::fclose(file);
      if (counted < k) {
        EXPECT_EQ(outcome, kSuccess);
        break;
      }
      if (num_obs == 1 && k > 1) {
        EXPECT_EQ(outcome, kSuccess);
        EXPECT_EQ(values_of(gathering), (std::vector<double>{1, 2}));
      } else {
        EXPECT_EQ(outcome, (ErrorPair{99, 2}));
      }
    }
  }
}
#endif

// Lines of two variables, fewer than four bytes a value, so that a chunk's
// values fill before its end and it is parsed on from there: with thousands of
// records the ring of chunks is read into many times over while the variables
// take the blocks before. The first fault in record order is the one reported,
// a fault after the num_obs-th record never is, whatever the chunks in flight.
TEST(RecordBlocks, KeepsRecordOrderAndTheFirstFaultOverManyTurnsOfTheRing) {
  constexpr std::int32_t kRecords = 3000;
  struct FaultCase {
    std::string what;
    std::int32_t num_obs;
    std::vector<std::pair<std::int32_t, std::string>> lines;  // 1-based record, its line
    ErrorPair expected;
  };
  const std::vector<FaultCase> cases = {
      {"every record", kRecords, {}, kSuccess},
      {"too few fields far into the file", kRecords, {{2500, "7\n"}}, {53, 2500}},
      {"a quote before a later fault", kRecords, {{2000, "\"1,2\n"}, {2500, "7\n"}}, {70, 2000}},
      {"the last record just before a fault", 2499, {{2500, "7\n"}}, kSuccess},
      {"the file ends early", kRecords + 1, {}, {1, kRecords}},
  };
  for (const FaultCase& c : cases) {
    std::string text;
    std::vector<double> first;
    std::vector<double> second;
    for (std::int32_t i = 1; i <= kRecords; ++i) {
      std::string line = std::to_string(i % 10) + "," + std::to_string(i % 7) + "\n";
      for (const auto& [record, faulty] : c.lines) {
        if (record == i) line = faulty;
      }
      text += line;
      if (i <= c.num_obs) {
        first.push_back(i % 10);
        second.push_back(i % 7);
      }
    }
    first.insert(first.end(), second.begin(), second.end());
    const TempDir dir;
    const std::string path = dir.write("data.txt", text);
    for (const unsigned threads : {2U, 3U, 8U}) {
      for (const std::size_t chunk : {std::size_t{7}, std::size_t{64}, std::size_t{1000}}) {
        SCOPED_TRACE(c.what + ", threads " + std::to_string(threads) + ", chunk " +
                     std::to_string(chunk));
        RecordShape shape;
        shape.num_obs = c.num_obs;
        shape.num_vars = 2;
        shape.delin = kComma;
        Gathering gathering(2);
        EXPECT_EQ(read_file_with(path, shape, threads, chunk, gathering), c.expected);
        if (!c.expected.ok()) continue;
        EXPECT_EQ(values_of(gathering), first);
      }
    }
  }
}

// Throws once a block from record 1000 on reaches begin_block or a variable.
class Throwing final : public BlockVisitor {
 public:
  explicit Throwing(bool in_begin) : in_begin_(in_begin) {}
  void begin_block(RecordBlock& block) override {
    if (in_begin_ && block.first >= 1000) throw std::runtime_error("begin_block");
  }
  [[nodiscard]] bool wants(std::int32_t /*v*/) const override { return true; }
  void take_variable(std::int32_t /*v*/, const RecordBlock* blocks, std::size_t count) override {
    if (!in_begin_ && blocks[count - 1].first >= 1000) throw std::runtime_error("take_variable");
  }

 private:
  bool in_begin_;
};

// What a visitor throws, on the calling thread or a worker, reaches the caller
// once every worker has stopped, and the same blocks read the file again.
TEST(RecordBlocks, AVisitorThatThrowsStopsTheReadingAndLeavesTheBlocksReadable) {
  std::string text;
  std::vector<double> values;
  for (std::int32_t i = 0; i < 3000; ++i) {
    text += std::to_string(i) + "\n";
    values.push_back(i);
  }
  const TempDir dir;
  const std::string path = dir.write("data.txt", text);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  RecordShape shape;
  shape.num_obs = 3000;
  shape.num_vars = 1;
  shape.delin = kComma;
  for (const bool in_begin : {true, false}) {
    for (const unsigned threads : {1U, 2U, 8U}) {
      SCOPED_TRACE(std::string(in_begin ? "begin_block" : "take_variable") + ", threads " +
                   std::to_string(threads));
      RecordBlocks blocks(shape, threads, 64, static_cast<long>(text.size()));
      ASSERT_EQ(blocks.allocate(), kSuccess);
      std::rewind(file);
      ASSERT_EQ(blocks.start(file, false), kSuccess);
      Throwing throwing(in_begin);
      EXPECT_THROW((void)blocks.read(throwing), std::runtime_error);
      std::rewind(file);
      ASSERT_EQ(blocks.start(file, false), kSuccess);
      Gathering gathering(1);
      EXPECT_EQ(blocks.read(gathering), kSuccess);
      EXPECT_EQ(gathering.columns[0], values);
    }
  }
  std::fclose(file);
}

}  // namespace
}  // namespace olvaren
