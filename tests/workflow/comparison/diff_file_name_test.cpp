#include "workflow/comparison/diff_file_name.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace olvaren::comparison {
namespace {

TEST(DiffFileName, PrefixesTheBaseNameBeforeItsFirstDot) {
  constexpr auto kTrue = CompareMode::kTruePerturbed;
  constexpr auto kImputed = CompareMode::kPerturbedImputed;
  const std::vector<std::tuple<std::string, CompareMode, std::string>> cases = {
      {"true.txt", kTrue, "true_pert_res.txt"},
      {"pert.data.csv", kImputed, "pert_imp_res.txt"},
      {"data", kImputed, "imp_res.txt"},
      {".hidden", kTrue, "pert_res.txt"},
      {"", kTrue, "pert_res.txt"},
      {"a.", kImputed, "a_imp_res.txt"},
  };
  for (const auto& [base, mode, expected] : cases) {
    EXPECT_EQ(diff_file_name_for(base, mode), expected) << base;
  }
}

}  // namespace
}  // namespace olvaren::comparison
