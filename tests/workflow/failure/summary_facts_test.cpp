#include "workflow/failure/summary_facts.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"

namespace olvaren::failure {
namespace {

using shell::FileState;

// The summary tool's state and a request to es_stats give the same facts; the
// weights file counts only when the weights come from a file of their own, and
// a summary file that names the options file names an input.
TEST(SummaryFacts, StateAndRequestGiveTheSameFacts) {
  for (const std::int32_t use_weights : {-1, 0, 2}) {
    const testing::TempDir dir;
    shell::SharedState state;
    state.num_obs = 4;
    state.num_vars = 3;
    state.delin_code = 2;
    state.header_flag = 1;
    state.use_weights = use_weights;
    const std::string options = dir.write("opt.txt", "options");
    const summary::CalculationFiles files{dir.write("data.csv", "1,2,3\n"), options,
                                          dir.path("weights.txt")};
    const summary::SummaryFacts from_state = summary_facts(state, files, options);

    SummaryRequest request;
    request.data_file = files.data_file.c_str();
    request.sum_file = files.sum_file.c_str();
    request.weights_file = files.weights_file.c_str();
    request.num_obs = 4;
    request.num_vars = 3;
    request.delin = 2;
    request.header = 1;
    request.use_weights = use_weights;
    const summary::SummaryFacts from_request = summary_facts(request, options);

    for (const summary::SummaryFacts& facts : {from_state, from_request}) {
      EXPECT_EQ(facts.options_file, options);
      EXPECT_EQ(facts.data_state, FileState::kUsable);
      EXPECT_EQ(facts.sum_state, FileState::kAnInput);
      EXPECT_EQ(facts.weights_file, use_weights < 0 ? files.weights_file : "");
      EXPECT_EQ(facts.weights_state, use_weights < 0 ? FileState::kMissing : FileState::kUnknown);
      EXPECT_EQ(facts.observations, 4);
      EXPECT_EQ(facts.variables, 3);
      EXPECT_EQ(facts.delin, 2);
      EXPECT_TRUE(facts.header);
    }
  }
}

}  // namespace
}  // namespace olvaren::failure
