#include "engine/summary/data_matrix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/records.h"
#include "engine/common/values.h"
#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using testing::TempDir;

constexpr double M = kMissing;

struct MatrixCase {
  std::string what;
  std::string text;
  std::int32_t num_obs;
  std::int32_t num_vars;
  std::int32_t delin;
  ErrorPair expected;
  std::vector<double> matrix;  // by variable, checked on success
};

// A "." counts as a digit in the inner fields of tab- and comma-delimited
// lines (it reads as 0), not in a last field and not between blanks. The
// matrix starts with room for one observation and grows as lines come.
TEST(ReadDataMatrix, FillsTheMatrixWithTheSummaryDigitSets) {
  const std::vector<MatrixCase> cases = {
      {"comma", "1,.,.\r\n.5,2,3\r\n", 2, 3, kComma, kSuccess, {1, 0.5, 0, 2, M, 3}},
      {"tab", "1\t.\t.\n", 1, 3, kTab, kSuccess, {1, 0, M}},
      {"blank", "1 . .\n", 1, 3, kBlank, kSuccess, {1, M, M}},
      {"lines after the last observation are not read",
       "1,2\n3,4\n\"5\n9\n",
       2,
       2,
       kComma,
       kSuccess,
       {1, 3, 2, 4}},
      {"a last line without its line end", "1,2\n3,4", 2, 2, kComma, kSuccess, {1, 3, 2, 4}},
      {"growing three times",
       "1,2\n3,4\n5,6\n7,8\n9,10\n",
       5,
       2,
       kComma,
       kSuccess,
       {1, 3, 5, 7, 9, 2, 4, 6, 8, 10}},
      {"the file ends early", "1,2\n3,4\n", 3, 2, kComma, {1, 2}, {}},
      {"an empty file", "", 1, 2, kComma, {1, 0}, {}},
      {"an unbalanced quote", "1,2\n3,4\n5,\"6\n", 3, 2, kComma, {70, 3}, {}},
      {"too few fields", "1,2\n3\n", 2, 2, kComma, {53, 2}, {}},
      {"a line starting with NUL", std::string("1 2\n\0 4\n", 8), 2, 2, kBlank, {53, 2}, {}},
  };
  for (const MatrixCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.write("data.txt", c.text);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    LineReader reader(file);
    DataMatrix matrix(c.num_obs, c.num_vars);
    ASSERT_TRUE(matrix.allocate(1));
    std::vector<double> row(static_cast<std::size_t>(c.num_vars));
    const ErrorPair outcome =
        read_data_matrix(reader, c.num_obs, c.num_vars, c.delin, row.data(), matrix);
    std::fclose(file);
    EXPECT_EQ(outcome, c.expected);
    if (c.expected.ok()) {
      ASSERT_EQ(matrix.rows(), static_cast<std::size_t>(c.num_obs));
      EXPECT_EQ(std::vector<double>(matrix.data(), matrix.data() + c.matrix.size()), c.matrix);
    }
  }
}

// A file holds at most one observation more than its length over the fields
// of a line; the claimed count caps it.
TEST(ReadDataMatrix, RowsAFileHolds) {
  EXPECT_EQ(rows_a_file_holds(12, 2147483647, 3), 5u);
  EXPECT_EQ(rows_a_file_holds(0, 2147483647, 3), 1u);
  EXPECT_EQ(rows_a_file_holds(1200, 4, 3), 4u);
  EXPECT_EQ(rows_a_file_holds(-1, 2147483647, 3), 4096u);
  EXPECT_EQ(rows_a_file_holds(-1, 10, 3), 10u);
}

}  // namespace
}  // namespace olvaren
