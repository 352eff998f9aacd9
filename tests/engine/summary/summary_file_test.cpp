#include "engine/summary/summary_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using testing::read_file;
using testing::TempDir;

struct LayoutCase {
  std::string what;
  std::function<void(OutputFile&)> write;
  std::string expected;
};

TEST(SummaryFile, WritesEachPartToTheByte) {
  const std::int32_t codes[] = {1, 2, 3};
  const std::vector<LayoutCase> cases = {
      {"the six head lines", [](OutputFile& out) { write_summary_head(out, 250, 12); },
       "//Summary Statistics \r\n//Number of Observations \r\n 250 \r\n"
       "//Number of Variables  \r\n 12 \r\n//Sum of weights \r\n"},
      {"sum of weights without weights", [](OutputFile& out) { write_sum_of_weights(out, 250); },
       " 250.000000 \r\n"},
      {"a variable head", [](OutputFile& out) { write_variable_head(out, "income", 1); },
       "//Variable <var>income<\\var> \r\n//Variable type \r\n1 \r\n"},
      {"a type other than 1, 2 or 3 as given",
       [](OutputFile& out) { write_variable_head(out, "a b", -4); },
       "//Variable <var>a b<\\var> \r\n//Variable type \r\n-4 \r\n"},
      {"a continuous part",
       [](OutputFile& out) {
         write_continuous_part(out, 2, {10, 30, 2.5, -1234567.0000004});
       },
       "//IQR \r\n 2.000000 \r\n//Sums \r\n 10.000000 30.000000 2.500000 -1234567.000000 \r\n"},
      {"codes 1 2 3 end in two blanks",
       [&](OutputFile& out) { write_categorical_part(out, 3, codes); },
       "//Number of Categories \r\n3 \r\n1 2 3  \r\n"},
      {"no categories", [](OutputFile& out) { write_categorical_part(out, 0, nullptr); },
       "//Number of Categories \r\n0 \r\n \r\n"},
      {"the variance value", [](OutputFile& out) { write_variance(out, 20.0 / 3); },
       "//Var \r\n 6.666667 \r\n"},
      {"the weights head", [](OutputFile& out) { write_weights_head(out, -1); },
       "//End of Summary Statistics \r\n//Use weights \r\n -1 \r\n//Weights \r\n"},
      {"a weight of an observation", [](OutputFile& out) { write_observation_weight(out, 0.5); },
       " 0.500000 \r\n"},
      {"the weights file name, no blank before the line end",
       [](OutputFile& out) { write_weights_file_name(out, "C:\\data\\w.txt"); },
       "<file>C:\\data\\w.txt<\\file>\r\n"},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.path("sum.txt");
    OutputFile out;
    ASSERT_TRUE(out.create(path.c_str()));
    c.write(out);
    ASSERT_TRUE(out.finish());
    EXPECT_EQ(read_file(path), c.expected);
  }
}

}  // namespace
}  // namespace olvaren
