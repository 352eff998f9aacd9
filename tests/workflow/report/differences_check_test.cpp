// A differences file checked as the evaluation reads it: what the evaluation
// refuses, the report refuses with the same explanation.
#include "workflow/report/differences_check.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "workflow/evaluation/eval_messages.h"

namespace olvaren::report {
namespace {

using testing::TempDir;

TEST(DifferencesCheck, RefusesWhatTheEvaluationRefuses) {
  const struct {
    const char* text;
    int item;  // 0: accepted
  } cases[] = {
      {"<Number of Edits>\r\n 2 \r\n<Start of Edits>\r\n 1 2 3 4 \r\n 2 2 . 5 \r\n<End of Edits>",
       0},
      {"<Number of Edits>\r\n 0 \r\n<Start of Edits>\r\n<End of Edits>", 0},
      // Cut short: the end of the file where the second difference should be.
      {"<Number of Edits>\r\n 2 \r\n<Start of Edits>\r\n 1 2 3 4 \r\n", 6},
      // A count that the lines do not hold.
      {"<Number of Edits>\r\n 3 \r\n<Start of Edits>\r\n 1 2 3 4 \r\n 2 2 3 4 \r\n<End of Edits>",
       6},
      // An unreadable line among the differences.
      {"<Number of Edits>\r\n 2 \r\n<Start of Edits>\r\n 1 2 3 4 \r\n x y \r\n<End of Edits>", 6},
      {"<Number of Edits>\r\n 2 \r\n<Start of Edits>\r\n<End of Edits>", 5},
      {"<Number of Edits>\r\n two \r\n<Start of Edits>\r\n", 2},
      {"<Number of Edits>\r\n 2 \r\n", 3},
      {"", 1},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.text);
    const TempDir dir;
    const std::string path = dir.write("d.txt", each.text);
    for (const DifferencesKind kind : {DifferencesKind::kPerturbed, DifferencesKind::kImputed}) {
      const std::optional<std::string> problem = check_differences_file(path, kind);
      if (each.item == 0) {
        EXPECT_FALSE(problem) << *problem;
        continue;
      }
      const int which = kind == DifferencesKind::kPerturbed ? 1 : 2;
      ASSERT_TRUE(problem);
      EXPECT_EQ(*problem, path + ": " + evaluation::eval_message(which, each.item));
    }
  }
  const TempDir dir;
  EXPECT_EQ(check_differences_file(dir.path("none.txt"), DifferencesKind::kImputed),
            dir.path("none.txt") + ": " + evaluation::eval_message(2, 0));
}

}  // namespace
}  // namespace olvaren::report
