#include "engine/summary/summary_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/common/codes.h"
#include "engine/common/progress.h"
#include "engine/common/workers.h"
#include "engine/summary/held_records.h"
#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using testing::read_file;
using testing::TempDir;

constexpr std::int32_t kMaxCats = 100;  // the stride the front end passes

struct Variable {
  std::string name;
  std::int32_t type = 1;
  std::vector<std::int32_t> codes;
};

// The variable tables of one call, laid out as the front end passes them.
class VariableTables {
 public:
  explicit VariableTables(std::vector<Variable> variables) : variables_(std::move(variables)) {
    cat_values_.assign(variables_.size() * kMaxCats, -777);
    for (std::size_t v = 0; v < variables_.size(); ++v) {
      names_.push_back(variables_[v].name.data());
      types_.push_back(variables_[v].type);
      counts_.push_back(static_cast<std::int32_t>(variables_[v].codes.size()));
      for (std::size_t k = 0; k < variables_[v].codes.size(); ++k) {
        cat_values_[v * kMaxCats + k] = variables_[v].codes[k];
      }
    }
  }

  [[nodiscard]] SummaryRequest request(const std::string& data_file, const std::string& sum_file,
                                       std::int32_t num_obs, std::int32_t delin) {
    SummaryRequest request;
    request.data_file = data_file.c_str();
    request.sum_file = sum_file.c_str();
    request.num_obs = num_obs;
    request.num_vars = static_cast<std::int32_t>(variables_.size());
    request.delin = delin;
    request.var_names = names_.data();
    request.var_types = types_.data();
    request.cat_counts = counts_.data();
    request.cat_values = cat_values_.data();
    request.max_cats = kMaxCats;
    return request;
  }

 private:
  std::vector<Variable> variables_;
  std::vector<char*> names_;
  std::vector<std::int32_t> types_;
  std::vector<std::int32_t> counts_;
  std::vector<std::int32_t> cat_values_;
};

// The expected texts below are written with "\n"; the file holds CR LF.
std::string crlf(std::string_view text) {
  std::string lines;
  for (const char c : text) {
    if (c == '\n') lines += '\r';
    lines += c;
  }
  return lines;
}

constexpr const char* kHeadOfTwoByTwo = R"(//Summary Statistics 
//Number of Observations 
 2 
//Number of Variables  
 2 
//Sum of weights 
)";

TEST(SummaryStats, WritesAMixedDataSetWithWeightsInAVariable) {
  TempDir dir;
  // A header line (its quote is never looked at), a "." inner field (0), a
  // value below the bound, a quoted field (0), a missing category and a zero
  // weight.
  const std::string data = dir.write("true.csv",
                                     "Id,Income,Size,Region,\"Weight\r\n"
                                     "1,1200.5,2,3,1.5\r\n"
                                     "2,.,1,1,2\r\n"
                                     "3,-5,3,2,0.5\r\n"
                                     "4,800,2,,2.5\n"
                                     "5,\"1,000\",4,3,0\r\n"
                                     "6,950.25,1,2,3\r\n"
                                     "this line is after the last observation\r\n");
  VariableTables tables({{"Id", 1, {}},
                         {"Income", 1, {}},
                         {"Size", 2, {1, 2, 3}},
                         {"Region", 3, {1, 2, 3}},
                         {"Weight", 1, {}}});
  const std::string sum = dir.path("true_sst.txt");
  SummaryRequest request = tables.request(data, sum, 6, 2);
  request.header = 1;
  request.use_weights = 5;

  ASSERT_EQ(compute_summary_stats(request), kSuccess);
  EXPECT_EQ(read_file(sum), crlf(R"(//Summary Statistics 
//Number of Observations 
 6 
//Number of Variables  
 5 
//Sum of weights 
 9.500000 
//Variable <var>Id<\var> 
//Variable type 
1 
//IQR 
 2.000000 
//Sums 
 35.000000 162.000000 4.137931 72.086207 
//Var 
 121.203123 
//Variable <var>Income<\var> 
//Variable type 
1 
//IQR 
 675.375000 
//Sums 
 6651.500000 6470725.562500 755.970930 3082397.106831 
//Var 
 4381349.153349 
//Variable <var>Size<\var> 
//Variable type 
2 
//Number of Categories 
3 
1 2 3  
//Var 
 27.117173 
//Variable <var>Region<\var> 
//Variable type 
3 
//Number of Categories 
3 
1 2 3  
//Var 
 52.676214 
//Variable <var>Weight<\var> 
//Variable type 
1 
//IQR 
 1.000000 
//Sums 
 21.750000 54.125000 2.488506 6.497126 
//Var 
 11.352598 
//End of Summary Statistics 
//Use weights 
 5 
//Weights 
 1.500000 
 2.000000 
 0.500000 
 2.500000 
 0.000000 
 3.000000 
)"));
}

// A weights file weighs every variable as the same weights in a weights
// variable do: the files agree up to the weights part. A categorical variable
// before any continuous one (Group) and after one (Class) take the sum of
// weights as W; a zero weight leaves its observation out of Value.
TEST(SummaryStats, AWeightsFileGivesTheStatisticsOfTheSameWeightsInAVariable) {
  TempDir dir;
  const std::string data =
      dir.write("blank.txt", "1 10 5 1.5\r\n2  20 6 0\r\n1 . 7 0.5\r\n9 40 x 3\r\n");
  const std::string weights = dir.write("weights.txt", "1.5\n 0\t0.5\r\n\n3");
  VariableTables tables(
      {{"Group", 2, {1, 2}}, {"Value", 1, {}}, {"Class", 3, {5, 6, 7}}, {"Weight", 1, {}}});
  const std::string in_variable = dir.path("variable_sst.txt");
  SummaryRequest request = tables.request(data, in_variable, 4, 0);
  request.header = 2;  // only exactly 1 means a header line
  request.use_weights = 4;
  ASSERT_EQ(compute_summary_stats(request), kSuccess);

  const std::string in_file = dir.path("file_sst.txt");
  request.sum_file = in_file.c_str();
  request.use_weights = -1;
  request.weights_file = weights.c_str();
  ASSERT_EQ(compute_summary_stats(request), kSuccess);

  const std::string variable_text = read_file(in_variable);
  const std::string end = crlf("//End of Summary Statistics \n");
  const std::size_t end_at = variable_text.find(end);
  ASSERT_NE(end_at, std::string::npos);
  const std::size_t statistics = end_at + end.size();
  EXPECT_EQ(variable_text.substr(statistics),
            crlf("//Use weights \n 4 \n//Weights \n 1.500000 \n 0.000000 \n 0.500000 \n"
                 " 3.000000 \n"));
  EXPECT_EQ(read_file(in_file),
            variable_text.substr(0, statistics) +
                crlf("//Use weights \n -1 \n//Weights \n<file>" + weights + "<\\file>\n"));
}

TEST(SummaryStats, WritesTheSumsOfOneToFourWithoutWeights) {
  TempDir dir;
  const std::string data = dir.write("x.txt", "1\n2\n3\n4\n");
  VariableTables tables({{"x", 1, {}}});
  const std::string sum = dir.path("x_sst.txt");
  ASSERT_EQ(compute_summary_stats(tables.request(data, sum, 4, 0)), kSuccess);
  EXPECT_EQ(read_file(sum), crlf(R"(//Summary Statistics 
//Number of Observations 
 4 
//Number of Variables  
 1 
//Sum of weights 
 4.000000 
//Variable <var>x<\var> 
//Variable type 
1 
//IQR 
 2.000000 
//Sums 
 10.000000 30.000000 2.500000 5.000000 
//Var 
 6.666667 
//End of Summary Statistics 
//Use weights 
 0 
//Weights 
)"));
}

// A continuous variable without a valid value has IQR 0 and zero sums; a
// categorical variable without categories writes " " as its code line.
TEST(SummaryStats, WritesAVariableWithoutValidValuesAndOneWithoutCategories) {
  TempDir dir;
  const std::string data = dir.write("empty.txt", "\t.\n-3\tx\n");
  VariableTables tables({{"low", 1, {}}, {"", 2, {}}});
  const std::string sum = dir.path("empty_sst.txt");
  ASSERT_EQ(compute_summary_stats(tables.request(data, sum, 2, 1)), kSuccess);
  EXPECT_EQ(read_file(sum), crlf(std::string(kHeadOfTwoByTwo) + R"( 2.000000 
//Variable <var>low<\var> 
//Variable type 
1 
//IQR 
 0.000000 
//Sums 
 0.000000 0.000000 0.000000 0.000000 
//Var 
 0.000000 
//Variable <var><\var> 
//Variable type 
2 
//Number of Categories 
0 
 
//Var 
 0.000000 
//End of Summary Statistics 
//Use weights 
 0 
//Weights 
)"));
}

// What a failed call leaves behind.
enum class FileState {
  kUntouched,  // no summary file made; one that existed keeps its bytes
  kEmpty,      // the summary file was created and nothing written
  kSixHeadLines,
};

struct FailureCase {
  std::string what;
  std::string data;     // the data file's bytes (two variables, comma-delimited)
  std::string weights;  // the weights file's bytes; no weights file when empty
  std::function<void(SummaryRequest&)> change;
  ErrorPair expected;
  FileState state;
};

TEST(SummaryStats, ReportsEveryFailureWithItsItemAndFileState) {
  using enum SummaryCode;
  const std::string good = "1,2\r\n3,4\r\n";
  const auto none = [](SummaryRequest&) {};
  const std::vector<FailureCase> cases = {
      {"no variables",
       good,
       "",
       [](SummaryRequest& r) { r.num_vars = 0; },
       {code(kVariableCount), 1},
       FileState::kUntouched},
      {"no variables comes before no observations",
       good,
       "",
       [](SummaryRequest& r) {
         r.num_vars = -1;
         r.num_obs = 0;
       },
       {code(kVariableCount), 1},
       FileState::kUntouched},
      {"no observations",
       good,
       "",
       [](SummaryRequest& r) { r.num_obs = 0; },
       {code(kObservationCount), 1},
       FileState::kUntouched},
      {"weights variable beyond the variables",
       good,
       "",
       [](SummaryRequest& r) { r.use_weights = 3; },
       {code(kWeightsVariable), 3},
       FileState::kUntouched},
      {"data file missing",
       good,
       "",
       [](SummaryRequest& r) { r.data_file = "/nonexistent/data.csv"; },
       {code(kDataFile), 1},
       FileState::kUntouched},
      {"summary file in a missing folder",
       good,
       "",
       [](SummaryRequest& r) { r.sum_file = "/nonexistent/sum.txt"; },
       {code(kSummaryFile), 1},
       FileState::kUntouched},
      {"weights file missing",
       good,
       "",
       [](SummaryRequest& r) { r.use_weights = -1; },
       {code(kWeightsFile), 1},
       FileState::kEmpty},
      {"data matrix larger than memory can address",
       good,
       "",
       [](SummaryRequest& r) {
         r.num_obs = INT32_MAX;
         r.num_vars = INT32_MAX;
       },
       {code(kNoMemory), 1},
       FileState::kEmpty},
      {"header line missing",
       "",
       "",
       [](SummaryRequest& r) { r.header = 1; },
       {code(kDataFile), 2},
       FileState::kEmpty},
      {"delineator code 3",
       good,
       "",
       [](SummaryRequest& r) { r.delin = 3; },
       {code(kDelineator), 3},
       FileState::kEmpty},
      {"delineator code -1",
       good,
       "",
       [](SummaryRequest& r) { r.delin = -1; },
       {code(kDelineator), -1},
       FileState::kEmpty},
      {"data file ends after two observations",
       good,
       "",
       [](SummaryRequest& r) { r.num_obs = 3; },
       {code(kDataFile), 2},
       FileState::kEmpty},
      {"header counts as no observation",
       good,
       "",
       [](SummaryRequest& r) { r.header = 1; },
       {code(kDataFile), 1},
       FileState::kEmpty},
      {"unbalanced quote",
       "1,2\r\n\"3,4\r\n",
       "",
       none,
       {code(kUnbalancedQuote), 2},
       FileState::kEmpty},
      {"too few fields", "1,2\r\n3\r\n", "", none, {code(kTooFewFields), 2}, FileState::kEmpty},
      {"weights file too short",
       good,
       "1.5\n",
       [](SummaryRequest& r) { r.use_weights = -1; },
       {code(kWeightsFile), 2},
       FileState::kSixHeadLines},
      {"weights file holding a word",
       good,
       "1 two\n",
       [](SummaryRequest& r) { r.use_weights = -7; },
       {code(kWeightsFile), 2},
       FileState::kSixHeadLines},
      {"weights file with a negative weight",
       good,
       "-0.5 3 x",
       [](SummaryRequest& r) { r.use_weights = -1; },
       {code(kWeightsFile), 3},
       FileState::kSixHeadLines},
      {"weights variable holding a missing field",
       "1,2\r\n3,\r\n",
       "",
       [](SummaryRequest& r) { r.use_weights = 2; },
       {code(kWeightsFile), 3},
       FileState::kSixHeadLines},
      {"no variable types",
       good,
       "",
       [](SummaryRequest& r) { r.var_types = nullptr; },
       {code(kVariableTables), 1},
       FileState::kEmpty},
      {"no category counts for a categorical variable",
       good,
       "",
       [](SummaryRequest& r) { r.cat_counts = nullptr; },
       {code(kVariableTables), 2},
       FileState::kEmpty},
      {"no category codes for a categorical variable",
       good,
       "",
       [](SummaryRequest& r) { r.cat_values = nullptr; },
       {code(kVariableTables), 3},
       FileState::kEmpty},
      {"rows of no category codes",
       good,
       "",
       [](SummaryRequest& r) { r.max_cats = 0; },
       {code(kVariableTables), 4},
       FileState::kEmpty},
      {"rows of a negative length",
       good,
       "",
       [](SummaryRequest& r) { r.max_cats = -100; },
       {code(kVariableTables), 4},
       FileState::kEmpty},
      {"more categories than a row holds",
       good,
       "",
       [](SummaryRequest& r) {
         static const std::int32_t counts[] = {0, kMaxCats + 1};
         r.cat_counts = counts;
       },
       {code(kCategoryCount), 2},
       FileState::kEmpty},
      {"a name the results table cannot hold",
       good,
       "",
       [](SummaryRequest& r) {
         static char name[] = "income\t2020";
         r.var_names[1] = name;
       },
       {code(kVariableName), 2},
       FileState::kEmpty},
      {"weights variable holding a negative weight",
       "1,-2\r\n3,4\r\n",
       "",
       [](SummaryRequest& r) { r.use_weights = 2; },
       {code(kWeightsFile), 3},
       FileState::kSixHeadLines},
  };
  const std::string old_contents = "an earlier summary\r\n";
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string data = dir.write("data.csv", c.data);
    if (!c.weights.empty()) dir.write("w.txt", c.weights);
    const std::string sum = dir.write("sum.txt", old_contents);
    VariableTables tables({{"a", 1, {}}, {"b", 2, {1}}});
    const std::string weights = dir.path("w.txt");
    SummaryRequest request = tables.request(data, sum, 2, 2);
    request.weights_file = weights.c_str();
    c.change(request);

    EXPECT_EQ(compute_summary_stats(request), c.expected);
    switch (c.state) {
      case FileState::kUntouched:
        EXPECT_EQ(read_file(sum), old_contents);
        break;
      case FileState::kEmpty:
        EXPECT_EQ(read_file(sum), "");
        break;
      case FileState::kSixHeadLines:
        EXPECT_EQ(read_file(sum), crlf(kHeadOfTwoByTwo));
        break;
    }
  }
}

// Every name that would shift a column or line of a file, or start a formula in
// the results table, is refused with its variable's number; a name with these
// characters elsewhere is written as it is.
TEST(SummaryStats, RefusesNamesThatNoFileCanHoldAsTheyAre) {
  const std::vector<std::pair<std::string, bool>> names = {
      {"income\t2020", false},
      {"\tx", false},
      {"a\rb", false},
      {"a\nb", false},
      {"x<var>y", false},
      {"x<\\VAR>", false},
      {"=HYPERLINK(\"http://x\";\"open\")", false},
      {"@SUM(1+1)", false},
      {"+1", false},
      {"-1", false},
      {"-x", false},
      {"a=b", true},
      {"x-1", true},
      {"q_r", true},
      {"", true},
      {"x<vat>", true},
  };
  for (const auto& [name, valid] : names) {
    SCOPED_TRACE(name);
    TempDir dir;
    const std::string data = dir.write("data.csv", "1,2\r\n3,4\r\n");
    const std::string sum = dir.path("sum.txt");
    VariableTables tables({{"id", 1, {}}, {name, 1, {}}});
    const ErrorPair outcome = compute_summary_stats(tables.request(data, sum, 2, 2));
    EXPECT_EQ(outcome, (valid ? kSuccess : ErrorPair{code(SummaryCode::kVariableName), 2}));
    // A refused name leaves the summary file as every failure before the data is read.
    EXPECT_EQ(read_file(sum).empty(), !valid);
  }
}

// Continuous variables alone read no category table, so none need be passed.
TEST(SummaryStats, ContinuousVariablesNeedNoCategoryTables) {
  TempDir dir;
  const std::string data = dir.write("data.csv", "1,2\r\n3,4\r\n");
  const std::string with_tables = dir.path("with.txt");
  const std::string without = dir.path("without.txt");
  VariableTables tables({{"a", 1, {}}, {"b", 1, {}}});
  ASSERT_EQ(compute_summary_stats(tables.request(data, with_tables, 2, 2)), kSuccess);
  SummaryRequest request = tables.request(data, without, 2, 2);
  request.cat_counts = nullptr;
  request.cat_values = nullptr;
  request.max_cats = 0;
  ASSERT_EQ(compute_summary_stats(request), kSuccess);
  EXPECT_EQ(read_file(without), read_file(with_tables));
}

// However the path is spelled, a summary file naming an input fails with
// code 2 and leaves the input as it was.
TEST(SummaryStats, RefusesASummaryFileThatNamesAnInput) {
  TempDir dir;
  const std::string data_bytes = "1,2\r\n3,4\r\n";
  const std::string data = dir.write("data.csv", data_bytes);
  const std::string weights = dir.write("w.txt", "1 2\n");
  VariableTables tables({{"a", 1, {}}, {"b", 1, {}}});

  const std::string data_again = dir.path("./data.csv");
  SummaryRequest onto_data = tables.request(data, data_again, 2, 2);
  EXPECT_EQ(compute_summary_stats(onto_data), (ErrorPair{2, 1}));
  EXPECT_EQ(read_file(data), data_bytes);

  const std::string weights_again = dir.path("../" + dir.root().filename().string() + "/w.txt");
  SummaryRequest onto_weights = tables.request(data, weights_again, 2, 2);
  onto_weights.use_weights = -1;
  onto_weights.weights_file = weights.c_str();
  EXPECT_EQ(compute_summary_stats(onto_weights), (ErrorPair{2, 1}));
  EXPECT_EQ(read_file(weights), "1 2\n");
}

// A write that fails (here: a full device) is never reported as success.
TEST(SummaryStats, ReportsAFailedWriteAsCodeTwo) {
  TempDir dir;
  const std::string data = dir.write("data.csv", "1,2\r\n3,4\r\n");
  VariableTables tables({{"a", 1, {}}, {"b", 1, {}}});
  EXPECT_EQ(compute_summary_stats(tables.request(data, "/dev/full", 2, 2)), (ErrorPair{2, 1}));
}

// --- threads and chunks ---------------------------------------------------

struct ThreadCase {
  std::string what;
  std::string data;
  std::int32_t num_obs;
  std::int32_t use_weights = 0;
  std::string weights = {};
  std::int32_t header = 0;
};

// The summary file and the error pair of one call with the given threads and
// chunk size (0: the default) and the bytes the held records may take (0: the
// default; 1 reads the file at every reading).
std::pair<std::string, ErrorPair> summary_with(const TempDir& dir, const ThreadCase& c,
                                               unsigned threads, std::size_t chunk,
                                               std::size_t held_bytes = 0) {
  const std::string data = dir.write("data.csv", c.data);
  const std::string weights = dir.write("w.txt", c.weights);
  const std::string sum = dir.path("sum.txt");
  VariableTables tables({{"a", 1, {}}, {"b", 2, {1, 2, 3}}, {"c", 1, {}}});
  SummaryRequest request = tables.request(data, sum, c.num_obs, 2);
  request.use_weights = c.use_weights;
  request.weights_file = weights.c_str();
  request.header = c.header;
  request.na_bound = -1e300;
  set_engine_threads(threads);
  set_engine_chunk_bytes(chunk);
  set_summary_held_bytes(held_bytes);
  const ErrorPair outcome = compute_summary_stats(request);
  set_engine_threads(0);
  set_engine_chunk_bytes(0);
  set_summary_held_bytes(0);
  return {read_file(sum), outcome};
}

// The summary file and error pair of threads and chunk, over the held records
// and over the file, are the expected ones.
void expect_held_and_read_again(const TempDir& dir, const ThreadCase& c, unsigned threads,
                                std::size_t chunk, const std::string& expected_file,
                                ErrorPair expected_outcome) {
  for (const std::size_t held_bytes : {0, 1}) {
    SCOPED_TRACE(c.what + ", threads " + std::to_string(threads) + ", chunk " +
                 std::to_string(chunk) + (held_bytes == 0 ? ", held" : ", read again"));
    const auto [file, outcome] = summary_with(dir, c, threads, chunk, held_bytes);
    EXPECT_EQ(outcome, expected_outcome);
    EXPECT_EQ(file, expected_file);
  }
}

// Every thread count and chunk size gives the bytes and the error pair of one
// thread, with the records held or read again: chunks of a few bytes split
// records, quotes, CR LF line ends and faulty lines anywhere; the fourths cover
// ties, no valid value, one value, n = 2 to 5, zeros of both signs and values
// over the whole range of doubles.
TEST(SummaryStats, EveryThreadCountAndChunkSizeGivesTheSameFile) {
  const std::vector<ThreadCase> cases = {
      {"mixed, CR LF, quotes", "1,2,-0\r\n\"4,5\",1,0\r\n3,3,-0\r\n0,2,1e-300\r\n", 4},
      {"header and weights in a variable", "a,b,c\n1,2,3\n2.5,1,4\n0,3,5\n", 3, 2, {}, 1},
      {"weights from a file", "1,2,3\n2,1,4\n3,3,5\n4,1,6\n5,2,7\n", 5, -1, "1 0.5\n2\n0 3\n"},
      {"ties and no valid value", "2,1,\n2,1,\n2,2,\n2,3,\n2,1,\n", 5},
      {"one value", "7.25,1,-1\n", 1},
      {"two values", "-0,1,9\n0,2,4\n", 2},
      {"three values", "0,1,30\n-0,2,10\n0,3,20\n", 3},
      {"values over the range of doubles",
       "1e308,1,-1e-308\n-1e308,2,5e-324\n1e-308,3,-5e-324\n-1e-308,1,1e308\n-0,2,0\n", 5},
      {"an unbalanced quote", "1,2,3\n4,\"5,6\n7,8,9\n", 3},
      {"too few fields after a quote", "1,2,3\n\"4\",5\n7,8,9\n", 3},
      {"the file ends early", "1,2,3\r\n4,5,6\r\n", 3},
      {"a negative weight after a fault", "1,-2,3\n4\n", 2, 2},
      {"a negative weight", "1,-2,3\n4,5,6\n", 2, 2},
      {"a weights file too short", "1,2,3\n4,5,6\n", 2, -1, "1\n"},
  };
  for (const ThreadCase& c : cases) {
    const TempDir dir;
    const auto [expected_file, expected_outcome] = summary_with(dir, c, 1, 0);
    for (const unsigned threads : {1U, 2U, 3U, 8U}) {
      for (const std::size_t chunk : {1, 2, 3, 7, 64}) {
        expect_held_and_read_again(dir, c, threads, chunk, expected_file, expected_outcome);
      }
    }
  }
}

// Records whose values (and weights from a file) fit the held budget are read
// from the file once, the later readings going over memory; a byte less and
// the file is read at every reading. Both give the same file.
TEST(SummaryStats, RecordsWithinTheHeldBudgetAreReadOnce) {
  const TempDir dir;
  const ThreadCase cases[] = {
      {"no weights", "1,2,3\n4,1,6\n7,3,9\n2,2,2\n", 4},
      {"weights from a file", "1,2,3\n4,1,6\n7,3,9\n2,2,2\n", 4, -1, "1 2 0.5 3\n"},
  };
  for (const ThreadCase& c : cases) {
    const std::size_t length = c.data.size();
    const std::size_t columns = 3 + (c.use_weights < 0 ? 1 : 0);
    const std::size_t needed = static_cast<std::size_t>(c.num_obs) * columns * sizeof(double);
    std::string expected_file;
    for (const auto& [budget, readings] :
         {std::pair{needed, std::size_t{1}}, std::pair{needed - 1, std::size_t{2}}}) {
      SCOPED_TRACE(c.what + ", budget " + std::to_string(budget));
      ProgressMeter meter;
      set_progress_meter(&meter);
      const auto [file, outcome] = summary_with(dir, c, 1, 0, budget);
      set_progress_meter(nullptr);
      ASSERT_EQ(outcome, kSuccess);
      EXPECT_EQ(meter.total(), readings * length);
      EXPECT_EQ(meter.done(), readings * length);
      if (expected_file.empty()) expected_file = file;
      EXPECT_EQ(file, expected_file);
    }
  }
}

// Enough records that groups of large chunks follow one another, their sums
// taken on worker threads while the next group is parsed, and that the held
// records are taken on worker threads: every thread count gives the bytes of
// one thread, with weights in a variable and from a file.
TEST(SummaryStats, GroupsSummedOnWorkerThreadsGiveTheSameFile) {
  std::mt19937_64 random(20261226);
  std::string data;
  std::string weights;
  constexpr std::int32_t kObs = 300000;
  char line[96];
  for (std::int32_t i = 0; i < kObs; ++i) {
    const auto a = static_cast<long long>(random() % 2000000) - 1000;
    const auto b = 1 + static_cast<int>(random() % 3);
    const auto c = static_cast<long long>(random() % 997);
    if (random() % 50 == 0) {
      std::snprintf(line, sizeof line, ",%d,%lld.5\n", b, c);
    } else {
      std::snprintf(line, sizeof line, "%lld.%02lld,%d,%lld.5\n", a / 100, (a < 0 ? -a : a) % 100,
                    b, c);
    }
    data += line;
    std::snprintf(line, sizeof line, "%lld\n", c % 7);
    weights += line;
  }
  const std::vector<ThreadCase> cases = {
      {"no weights", data, kObs},
      {"weights in a variable", data, kObs, 3},
      {"weights from a file", data, kObs, -1, weights},
  };
  for (const ThreadCase& c : cases) {
    const TempDir dir;
    const auto [expected_file, expected_outcome] = summary_with(dir, c, 1, 0);
    ASSERT_EQ(expected_outcome, kSuccess) << c.what;
    for (const unsigned threads : {2U, 3U, 8U}) {
      for (const std::size_t chunk : {std::size_t{1} << 16, std::size_t{1} << 18}) {
        expect_held_and_read_again(dir, c, threads, chunk, expected_file, expected_outcome);
      }
    }
  }
}

// The IQR of the definition on a sorted copy, as the summary file writes it.
std::string iqr_line(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const auto n = static_cast<std::int32_t>(values.size());
  const auto x = [&](std::int32_t k) { return values[static_cast<std::size_t>(k - 1)]; };
  const std::int32_t p = (n + 1) / 2;
  const std::int32_t q = (p + 1) / 2;
  double iqr = x(n - q + 1) - x(q);
  if (p % 2 == 0) iqr = (iqr + (x(n - q) - x(q + 1))) / 2.0;
  char line[64];
  std::snprintf(line, sizeof line, " %lf \r\n", iqr);
  return line;
}

// Random columns of many kinds, more values than a search keeps at once, so
// that brackets are narrowed over further readings: every IQR is that of a
// sorted copy, on 1 and on 8 threads, over the held records and the file.
TEST(SummaryStats, TheFourthsAreThoseOfASortedCopy) {
  constexpr std::int32_t kVars = 40;
  constexpr std::int32_t kObs = 9000;
  std::mt19937_64 random(20261225);
  std::uniform_real_distribution<double> uniform(-500.0, 1e6);
  std::lognormal_distribution<double> skewed(0.0, 4.0);
  const std::vector<std::function<double()>> kinds = {
      [&] { return static_cast<double>(random() % 50) / 4.0; },
      [&] { return uniform(random); },
      [&] { return skewed(random); },
      [&] { return random() % 2 == 0 ? -1.0 : 3.5; },
      [&] { return 1.0 + static_cast<double>(random() % 3) * 1e-300; },
      [&] { return 1000.0 + static_cast<double>(random() % 100000) * 1e-9; },
  };
  std::vector<std::vector<double>> columns(kVars);
  std::string data;
  char field[40];
  for (std::int32_t i = 0; i < kObs; ++i) {
    for (std::int32_t v = 0; v < kVars; ++v) {
      const double x = kinds[static_cast<std::size_t>(v) % kinds.size()]();
      columns[static_cast<std::size_t>(v)].push_back(x);
      std::snprintf(field, sizeof field, "%.17g", x);
      data += (v > 0 ? "," : "") + std::string(field);
    }
    data += "\n";
  }
  std::vector<Variable> variables(kVars);
  for (std::int32_t v = 0; v < kVars; ++v) variables[static_cast<std::size_t>(v)].name = "v";
  const TempDir dir;
  const std::string path = dir.write("data.csv", data);
  const std::string sum = dir.path("sum.txt");
  VariableTables tables(variables);
  SummaryRequest request = tables.request(path, sum, kObs, 2);
  request.na_bound = -1e300;
  for (const unsigned threads : {1U, 8U}) {
    for (const std::size_t held_bytes : {std::size_t{0}, std::size_t{1}}) {
      set_engine_threads(threads);
      set_summary_held_bytes(held_bytes);
      ASSERT_EQ(compute_summary_stats(request), kSuccess);
      set_engine_threads(0);
      set_summary_held_bytes(0);
      const std::string written = read_file(sum);
      std::size_t at = 0;
      for (std::int32_t v = 0; v < kVars; ++v) {
        at = written.find("//IQR \r\n", at);
        ASSERT_NE(at, std::string::npos);
        at += 8;
        const std::string expected = iqr_line(columns[static_cast<std::size_t>(v)]);
        EXPECT_EQ(written.substr(at, expected.size()), expected)
            << "variable " << v + 1 << ", threads " << threads << ", held bytes " << held_bytes;
      }
    }
  }
}

}  // namespace
}  // namespace olvaren

namespace olvaren {
namespace {

// A work space that keeps every value of a variable has no digit counts; a
// search that then brackets two places must not offset a null pointer (the
// undefined-behaviour sanitizer of clang, which the fuzz targets are built
// with, stops at such an offset).
TEST(SummaryStats, BracketsSeveralFourthsOfAVariableWhoseValuesAllFitItsKeys) {
  TempDir dir;
  const std::string data = dir.write("data.csv", "a,b,w\n1,.,1\n2,3,2\n3,\"x,y\",0\n4,5,1\n");
  VariableTables tables({{"a", 1, {}}, {"b", 1, {}}, {"w", 1, {}}});
  const std::string sum = dir.path("sum.txt");
  SummaryRequest request = tables.request(data, sum, 4, 2);
  request.header = 1;
  request.use_weights = 2;
  // The missing weight of the first record is refused once the data are read.
  EXPECT_EQ(compute_summary_stats(request), (ErrorPair{code(SummaryCode::kWeightsFile), 3}));
}

}  // namespace
}  // namespace olvaren
