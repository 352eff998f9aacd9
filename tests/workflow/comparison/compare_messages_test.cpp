#include "workflow/comparison/compare_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace olvaren::comparison {
namespace {

struct MessageCase {
  std::int32_t code;
  std::int32_t item;
  std::string message;
};

TEST(CompareMessages, OneTextPerCodeWithSignedNumbers) {
  const std::vector<MessageCase> cases = {
      {1, 0, "Error: Base file empty"},
      {2, 0, "Error: Edit file empty"},
      {3, 0, "Error: Results file locked file is /data/true_pert_res.txt"},
      {51, 2, "Error: only  2 records input from Base file"},
      {53, 4, "Error: not enough values in Base record  4"},
      {54, 2, "Error: only  2 records input from Edits file"},
      {56, 12, "Error: not enough values in Edits record  12"},
      {60, 17, "Error: record  17 not in correct order"},
      {60, -3, "Error: record -3 not in correct order"},
      {70, 3, "Error: number 70 ( 3)"},
      {4, 0, "Error: number 4 ( 0)"},
      {99, 0, "Error: number 99 ( 0)"},
      {-1, 0, "Error: number-1 ( 0)"},
  };
  for (const MessageCase& c : cases) {
    EXPECT_EQ(compare_error_message(c.code, c.item, "/data/true_pert_res.txt"), c.message);
  }
}

}  // namespace
}  // namespace olvaren::comparison
