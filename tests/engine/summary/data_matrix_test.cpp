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
// lines (it reads as 0), not in a last field and not between blanks.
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
    std::vector<double> matrix(static_cast<std::size_t>(c.num_obs * c.num_vars), 42.0);
    std::vector<double> row(static_cast<std::size_t>(c.num_vars));
    const ErrorPair outcome =
        read_data_matrix(reader, c.num_obs, c.num_vars, c.delin, row.data(), matrix.data());
    std::fclose(file);
    EXPECT_EQ(outcome, c.expected);
    if (c.expected.ok()) {
      EXPECT_EQ(matrix, c.matrix);
    }
  }
}

}  // namespace
}  // namespace olvaren
