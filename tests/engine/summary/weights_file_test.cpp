#include "engine/summary/weights_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using testing::TempDir;

struct WeightsCase {
  std::string what;
  std::string text;
  std::int32_t num_obs;
  ErrorPair expected;
  std::vector<double> weights;  // checked on success
};

TEST(ReadWeightsFile, ReadsNumbersSeparatedByAnyWhiteSpace) {
  const std::vector<WeightsCase> cases = {
      {"one a line", "1\r\n2.5\r\n0\r\n", 3, kSuccess, {1, 2.5, 0}},
      {"blanks, tabs and empty lines", "  1 2\t\t3\n\n\r\n 4e-1", 4, kSuccess, {1, 2, 3, 0.4}},
      {"more numbers than observations", "1 2 3 x", 2, kSuccess, {1, 2}},
      {"fewer numbers than observations", "1 2\n", 3, {12, 2}, {}},
      {"an empty file", "", 1, {12, 2}, {}},
      {"a word", "1 two 3", 3, {12, 2}, {}},
      {"commas do not separate", "1,2", 2, {12, 2}, {}},
      {"a negative weight", "1 -0.5 x", 3, {12, 3}, {}},
  };
  for (const WeightsCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.write("weights.txt", c.text);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<double> weights(static_cast<std::size_t>(c.num_obs), -9.0);
    const ErrorPair outcome = read_weights_file(file, c.num_obs, weights.data());
    std::fclose(file);
    EXPECT_EQ(outcome, c.expected);
    if (c.expected.ok()) {
      EXPECT_EQ(weights, c.weights);
    }
  }
}

}  // namespace
}  // namespace olvaren
