#include "engine/evaluation/evaluation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/common/codes.h"
#include "engine/summary/summary_stats.h"
#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using testing::read_file;
using testing::TempDir;

// Text files of the fixtures are written with LF in the literals and CR LF on disk.
std::string crlf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void replace_once(std::string& text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// Four records of an identifier, a continuous x, an ordinal o (codes 1 2 3) and a
// nominal c (codes 5 7 9), with weights 1, 2, 3, 4 stored in the summary file.
constexpr const char* kSummary = R"(//Summary Statistics 
//Number of Observations 
 4 
//Number of Variables  
 4 
//Sum of weights 
 10.000000 
//Variable <var>id<\var> 
//Variable type 
1 
//IQR 
 2.000000 
//Sums 
 30.000000 100.000000 2.500000 5.000000 
//Var 
 1.250000 
//Variable <var>x<\var> 
//Variable type 
1 
//IQR 
 20.000000 
//Sums 
 300.000000 10000.000000 30.000000 500.000000 
//Var 
 125.000000 
//Variable <var>o<\var> 
//Variable type 
2 
//Number of Categories 
3 
1 2 3  
//Var 
 0.500000 
//Variable <var>c<\var> 
//Variable type 
3 
//Number of Categories 
3 
5 7 9  
//Var 
 0.600000 
//End of Summary Statistics 
//Use weights 
 5 
//Weights 
 1.000000 
 2.000000 
 3.000000 
 4.000000 
)";

// True against perturbed: x of records 1, 2 and 4, o of record 2, c of record 3.
constexpr const char* kPertDiff = R"(<Number of Edits>
 5              
<Start of Edits>
 1 2                 10                 50 
 2 2                 20                 26 
 2 3                  2                  3 
 3 4                  9                  5 
 4 2                 40                 44 
<End of Edits>)";

// Perturbed against final: the method changed x of record 1 (a perturbed value),
// c of record 2 and o of record 4 (correct values).
constexpr const char* kImpDiff = R"(<Number of Edits>
 3              
<Start of Edits>
 1 2                 50                 12 
 2 4                  7                  9 
 4 3                  1                  2 
<End of Edits>)";

constexpr const char* kIdentifiers = R"(id x o c
1 10 1 5
2 20 2 7
3 30 3 9
4 40 1 5
)";

// No line for record 3.
constexpr const char* kProbabilities = R"(1 0.9 0.1 0.2
2 0.3 0.6 0.1
4 0.5 0.4 0.8
)";

// x: alpha 2/3, delta 2/4, RAE 28/300, RRASE sqrt(136)/300, RER (6-4)/20,
// tj 28/sqrt(40) (jackknife over the missed differences 6 and 4 with weights 2
// and 4), AREm1 |10/9 * 318/300 - 1|, AREm2 |10/9 * 11796/10000 - 1|.
// o: Dcat 2/4; c: Dcat 3/4. G = 4.3 / (2 * 4 * 4); A = 1/4; C = 1/4.
constexpr const char* kMixedResults =
    "\tx\to\tc\n"
    "alpha\t0.666667\t1.000000\t1.000000\t \n"
    "beta \t0.000000\t0.333333\t0.333333\t \n"
    "delta\t0.500000\t0.500000\t0.500000\t \n"
    "RAE  \t0.093333\t\t\t \n"
    "RRASE\t0.038873\t\t\t \n"
    "RER  \t0.100000\t\t\t \n"
    "Dcat \t\t0.500000\t0.750000\t \n"
    "tj\t4.427189\t\t\t \n"
    "AREm1\t0.177778\t\t\t \n"
    "AREm2\t0.310667\t\t\t \n"
    "Case \t\t\t\t \n"
    "G    \t0.134375\t\t\t \n"
    "A    \t0.250000\t\t\t \n"
    "B    \t0.000000\t\t\t \n"
    "C    \t0.250000\t\t\t \n"
    "!vals\t0.000000\t0.000000\t0.000000\t0.000000\t \n";

struct Files {
  std::string summary = kSummary;
  std::string pert = kPertDiff;
  std::string imp = kImpDiff;
  std::string identifiers = kIdentifiers;
  std::string probabilities = kProbabilities;
  std::string weights;  // written when not empty
};

class EvaluationTest : public ::testing::Test {
 protected:
  // Writes the files and runs the evaluation with probabilities and no imputations.
  ErrorPair run(const Files& files) {
    request_.sum_file = keep(dir_.write("sample_sst.txt", crlf(files.summary)));
    request_.pert_diff_file = keep(dir_.write("sample_pert_res.txt", crlf(files.pert)));
    request_.imp_diff_file = keep(dir_.write("sample_imp_res.txt", crlf(files.imp)));
    request_.prob_file = keep(dir_.write("probs.txt", crlf(files.probabilities)));
    request_.id_file = keep(dir_.write("sample.txt", crlf(files.identifiers)));
    if (!files.weights.empty()) dir_.write("weights.txt", crlf(files.weights));
    if (request_.results_file == nullptr) request_.results_file = keep(dir_.path("sample_res.xls"));
    return compute_evaluation(request_);
  }

  const char* keep(std::string path) {
    paths_.push_back(std::move(path));
    return paths_.back().c_str();
  }

  std::string results() const { return read_file(request_.results_file); }

  TempDir dir_;
  std::vector<std::string> paths_ = std::vector<std::string>();
  EvaluationRequest request_ = [] {
    EvaluationRequest request;
    request.prob_flag = 1;
    request.prob_delin = 0;
    request.id_header = 1;
    request.imp_flag = 0;
    request.na_bound = 0.0;
    return request;
  }();

 public:
  EvaluationTest() { paths_.reserve(64); }
};

TEST_F(EvaluationTest, WritesTheWholeResultsFileOfAMixedCase) {
  EXPECT_EQ(run(Files{}), kSuccess);
  EXPECT_EQ(results(), crlf(kMixedResults));
}

TEST_F(EvaluationTest, ReadsWeightsFromTheFileTheSummaryNames) {
  Files files;
  replace_once(files.summary, "\n 5 \n//Weights \n 1.000000 \n 2.000000 \n 3.000000 \n 4.000000 \n",
               "\n-1 \n//Weights \n<file>" + dir_.path("weights.txt") + "<\\file>\n");
  files.weights = "1\n2\n3\n4\n";
  EXPECT_EQ(run(files), kSuccess);
  EXPECT_EQ(results(), crlf(kMixedResults));
}

// A relative weights file name is looked for beside the summary statistics file
// first, whatever the current folder, then from the current folder.
TEST_F(EvaluationTest, FindsARelativeWeightsFileBesideTheSummaryThenFromTheCurrentFolder) {
  const TempDir elsewhere;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.root());
  Files files;
  replace_once(files.summary, "\n 5 \n//Weights \n 1.000000 \n 2.000000 \n 3.000000 \n 4.000000 \n",
               "\n-1 \n//Weights \n<file>weights.txt<\\file>\n");
  files.weights = "1\n2\n3\n4\n";
  const ErrorPair beside = run(files);
  const std::string beside_results = results();

  // Only in the current folder: the name as given, as before.
  std::filesystem::remove(dir_.path("weights.txt"));
  replace_once(files.summary, "<file>weights.txt", "<file>current_weights.txt");
  elsewhere.write("current_weights.txt", crlf("1\n2\n3\n4\n"));
  files.weights.clear();
  const ErrorPair current = run(files);
  std::filesystem::current_path(before);
  EXPECT_EQ(beside, kSuccess);
  EXPECT_EQ(beside_results, crlf(kMixedResults));
  EXPECT_EQ(current, kSuccess);
  EXPECT_EQ(results(), crlf(kMixedResults));
}

// The true data of the mixed case with its weights in a fifth variable w. es_stats
// with the weights in w and with the same weights in a file, then eval_stats on
// each summary file with the same differences files, give the same results: w
// stays in the data of both runs, an ordinary variable of the second, so its
// column (untouched cells) is the same as well.
TEST_F(EvaluationTest, AWeightsFileGivesTheResultsOfTheSameWeightsInAVariable) {
  const std::string data = dir_.write(
      "sample.txt", crlf("id x o c w\n1 10 1 5 0.5\n2 20 2 7 1.5\n3 30 3 9 2.25\n4 40 1 5 4\n"));
  const std::string weights = dir_.write("weights.txt", crlf("0.5\n1.5\n2.25\n4\n"));
  std::string names[] = {"id", "x", "o", "c", "w"};
  std::vector<char*> name_list;
  for (std::string& name : names) name_list.push_back(name.data());
  const std::int32_t types[] = {1, 1, 2, 3, 1};
  const std::int32_t counts[] = {0, 0, 3, 3, 0};
  std::vector<std::int32_t> codes(std::size_t{5} * 100, 0);
  for (std::int32_t k = 0; k < 3; ++k) {
    codes[200 + k] = k + 1;      // o: 1 2 3
    codes[300 + k] = 5 + 2 * k;  // c: 5 7 9
  }
  SummaryRequest summary;
  summary.data_file = data.c_str();
  summary.num_obs = 4;
  summary.num_vars = 5;
  summary.header = 1;
  summary.var_names = name_list.data();
  summary.var_types = types;
  summary.cat_counts = counts;
  summary.cat_values = codes.data();
  summary.max_cats = 100;
  summary.weights_file = weights.c_str();

  request_.pert_diff_file = keep(dir_.write("sample_pert_res.txt", crlf(kPertDiff)));
  request_.imp_diff_file = keep(dir_.write("sample_imp_res.txt", crlf(kImpDiff)));
  request_.prob_flag = 0;
  request_.imp_flag = 1;
  const auto results_with = [&](std::int32_t use_weights, const char* name) {
    summary.use_weights = use_weights;
    request_.sum_file = keep(dir_.path(std::string(name) + "_sst.txt"));
    summary.sum_file = request_.sum_file;
    EXPECT_EQ(compute_summary_stats(summary), kSuccess) << name;
    request_.results_file = keep(dir_.path(std::string(name) + "_res.xls"));
    EXPECT_EQ(compute_evaluation(request_), kSuccess) << name;
    return results();
  };
  const std::string in_variable = results_with(5, "variable");
  EXPECT_EQ(results_with(-1, "file"), in_variable);
}

struct FailureCase {
  const char* what;
  std::function<void(Files&, EvaluationRequest&)> change;
  ErrorPair expected;
  bool before_results = false;  // the run stops before it opens the results file
};

// The weights part of kSummary, to be replaced.
constexpr const char* kWeightLines =
    "\n 5 \n//Weights \n 1.000000 \n 2.000000 \n 3.000000 \n 4.000000 \n";

std::string weights_part(std::string_view lines) {
  return std::string("\n 5 \n//Weights \n") + std::string(lines);
}

void in(std::string& text, std::string_view from, std::string_view to) {
  replace_once(text, from, to);
}

using Request = EvaluationRequest;

TEST_F(EvaluationTest, ReportsEveryInputErrorWithItsItem) {
  const char* missing = "/nonexistent-olvaren-folder/file.txt";
  const std::vector<FailureCase> cases = {
      {"summary file missing", [&](Files&, Request& r) { r.sum_file = missing; }, {3, 0}, true},
      {"summary file empty", [](Files& f, Request&) { f.summary = ""; }, {3, 0}},
      {"one observation",
       [](Files& f, Request&) { in(f.summary, "\n 4 \n//Number of V", "\n 1 \n//Number of V"); },
       {3, 1}},
      {"observations unreadable",
       [](Files& f, Request&) { in(f.summary, "\n 4 \n//Number of V", "\n x \n//Number of V"); },
       {3, 1}},
      {"no variables",
       [](Files& f, Request&) { in(f.summary, "\n 4 \n//Sum", "\n 0 \n//Sum"); },
       {3, 2}},
      {"negative sum of weights",
       [](Files& f, Request&) { in(f.summary, " 10.000000 ", "-10.000000 "); },
       {3, 3}},
      {"sum of weights unreadable",
       [](Files& f, Request&) { in(f.summary, " 10.000000 ", " nan "); },
       {3, 3}},
      {"no categories",
       [](Files& f, Request&) { in(f.summary, "3 \n1 2 3  \n", "0 \n\n"); },
       {3, 4}},
      {"categorical variance below 0",
       [](Files& f, Request&) { in(f.summary, " 0.500000 ", "-0.500000 "); },
       {3, 5}},
      {"IQR below 0",
       [](Files& f, Request&) { in(f.summary, " 20.000000 ", "-20.000000 "); },
       {3, 6}},
      {"S2 below 0",
       [](Files& f, Request&) { in(f.summary, " 10000.000000 ", " -10000.000000 "); },
       {3, 6}},
      {"Q below 0",
       [](Files& f, Request&) { in(f.summary, " 500.000000 ", " -500.000000 "); },
       {3, 6}},
      {"continuous variance below 0",
       [](Files& f, Request&) { in(f.summary, " 125.000000 ", "-125.000000 "); },
       {3, 6}},
      {"perturbed file missing",
       [&](Files&, Request& r) { r.pert_diff_file = missing; },
       {1, 0},
       true},
      {"edit/impute file missing",
       [&](Files&, Request& r) { r.imp_diff_file = missing; },
       {2, 0},
       true},
      {"results file cannot be created",
       [&](Files&, Request& r) { r.results_file = missing; },
       {4, 0},
       true},
      {"probabilities file missing", [&](Files&, Request& r) { r.prob_file = missing; }, {6, 0}},
      {"identifier file missing", [&](Files&, Request& r) { r.id_file = missing; }, {7, 0}},
      {"identifier header missing", [](Files& f, Request&) { f.identifiers = ""; }, {7, 1}},
      {"identifier line without an integer",
       [](Files& f, Request&) { in(f.identifiers, "\n3 30", "\nx 30"); },
       {7, 2}},
      {"identifier file ends at record 4",
       [](Files& f, Request&) { in(f.identifiers, "4 40 1 5\n", ""); },
       {7, -3}},
      {"probability above 1",
       [](Files& f, Request&) { in(f.probabilities, "0.6", "1.5"); },
       {6, -1}},
      {"probabilities line of record 2 too short",
       [](Files& f, Request&) { in(f.probabilities, "2 0.3 0.6 0.1", "2 0.3 0.6"); },
       {6, 2}},
      {"weights file missing",
       [](Files& f, Request&) {
         in(f.summary, kWeightLines,
            "\n-1 \n//Weights \n<file>/nonexistent-olvaren-folder/w.txt<\\file>\n");
       },
       {14, 0}},
      {"weights line without a file",
       [](Files& f, Request&) { in(f.summary, kWeightLines, "\n-1 \n//Weights \nweights.txt\n"); },
       {14, 0}},
      {"weight unreadable",
       [](Files& f, Request&) {
         in(f.summary, kWeightLines, weights_part(" 1.000000 \n 2.000000 \n x \n"));
       },
       {14, 2}},
      {"weights end early",
       [](Files& f, Request&) {
         in(f.summary, kWeightLines, weights_part(" 1.000000 \n 2.000000 \n"));
       },
       {14, 2}},
      {"weight below 0",
       [](Files& f, Request&) {
         in(f.summary, kWeightLines,
            weights_part(" 1.000000 \n -2.000000 \n 3.000000 \n 8.000000 \n"));
       },
       {14, 3}},
      {"weight not below the sum",
       [](Files& f, Request&) {
         in(f.summary, kWeightLines,
            weights_part(" 0.000000 \n 10.000000 \n 0.000000 \n 0.000000 \n"));
       },
       {14, 4}},
      {"weights sum to 0",
       [](Files& f, Request&) {
         in(f.summary, kWeightLines,
            weights_part(" 0.000000 \n 0.000000 \n 0.000000 \n 0.000000 \n"));
       },
       {14, 51}},
      {"weights differ from the sum",
       [](Files& f, Request&) {
         in(f.summary, kWeightLines,
            weights_part(" 1.000000 \n 2.000000 \n 3.000000 \n 3.999000 \n"));
       },
       {14, 52}},
      {"no <Number of Edits> line",
       [](Files& f, Request&) { in(f.pert, "<Number of Edits>", "<Not complete   >"); },
       {1, 1}},
      {"count unreadable",
       [](Files& f, Request&) { in(f.imp, " 3              ", " x              "); },
       {2, 2}},
      {"nothing after the count",
       [](Files& f, Request&) { f.pert = "<Number of Edits>\n 5 "; },
       {1, 3}},
      {"no <Start of Edits> line",
       [](Files& f, Request&) { in(f.imp, "<Start of Edits>", "<Start of Edit>"); },
       {2, 4}},
      {"no first record of a stated 2",
       [](Files& f, Request&) {
         f.imp = "<Number of Edits>\n 2              \n<Start of Edits>\n<End of Edits>";
       },
       {2, 5}},
      {"no first record of a stated 5",
       [](Files& f, Request&) {
         f.pert = "<Number of Edits>\n 5              \n<Start of Edits>\n<End of Edits>";
       },
       {1, 5}},
      {"no first record in either file: the perturbed file's error",
       [](Files& f, Request&) {
         f.pert = "<Number of Edits>\n 5              \n<Start of Edits>\n<End of Edits>";
         f.imp = "<Number of Edits>\n 2              \n<Start of Edits>\n<End of Edits>";
       },
       {1, 5}},
      {"fewer records than stated",
       [](Files& f, Request&) { in(f.pert, " 5              ", " 7              "); },
       {1, 6}},
  };
  for (const FailureCase& failure : cases) {
    SCOPED_TRACE(failure.what);
    TempDir dir;
    Files files;
    const std::string sum = dir.path("sample_sst.txt");
    const std::string pert = dir.path("pert.txt");
    const std::string imp = dir.path("imp.txt");
    const std::string prob = dir.path("probs.txt");
    const std::string id = dir.path("sample.txt");
    const std::string out = dir.write("sample_res.xls", "old results");
    Request request = request_;
    request.sum_file = sum.c_str();
    request.pert_diff_file = pert.c_str();
    request.imp_diff_file = imp.c_str();
    request.prob_file = prob.c_str();
    request.id_file = id.c_str();
    request.results_file = out.c_str();
    failure.change(files, request);
    dir.write("sample_sst.txt", crlf(files.summary));
    dir.write("pert.txt", crlf(files.pert));
    dir.write("imp.txt", crlf(files.imp));
    dir.write("probs.txt", crlf(files.probabilities));
    dir.write("sample.txt", crlf(files.identifiers));
    EXPECT_EQ(compute_evaluation(request), failure.expected);
    EXPECT_EQ(read_file(out), failure.before_results ? "old results" : "");
  }
}

// A differences file as the comparison writes it for two equal data files.
constexpr const char* kNoDifferences =
    "<Number of Edits>\n 0              \n<Start of Edits>\n<End of Edits>";

TEST_F(EvaluationTest, AFileOfNoDifferencesIsEvaluatedAsNothingChanged) {
  struct Case {
    const char* what;
    bool no_perturbation;
    bool no_change;
    const char* alpha;
    const char* beta;
  };
  request_.prob_flag = 0;
  for (const Case c : {
           // Every perturbation left in place.
           Case{"a method that changed nothing", false, true, "1.000000\t1.000000\t1.000000",
                "0.000000\t0.000000\t0.000000"},
           // Each variable has one correct value of four changed.
           Case{"data without perturbations", true, false, "0.000000\t0.000000\t0.000000",
                "0.250000\t0.250000\t0.250000"},
           Case{"neither", true, true, "0.000000\t0.000000\t0.000000",
                "0.000000\t0.000000\t0.000000"},
       }) {
    SCOPED_TRACE(c.what);
    Files files;
    if (c.no_perturbation) files.pert = kNoDifferences;
    if (c.no_change) files.imp = kNoDifferences;
    ASSERT_EQ(run(files), kSuccess);
    const std::string text = results();
    EXPECT_NE(text.find(crlf(std::string("\nalpha\t") + c.alpha + "\t \n")), std::string::npos)
        << text;
    EXPECT_NE(text.find(crlf(std::string("\nbeta \t") + c.beta + "\t \n")), std::string::npos)
        << text;
  }
}

TEST_F(EvaluationTest, ResultsFileNamingAnInputFailsWithoutEmptyingIt) {
  ASSERT_EQ(run(Files{}), kSuccess);
  const std::string summary_before = read_file(request_.sum_file);
  request_.results_file = request_.sum_file;
  EXPECT_EQ(compute_evaluation(request_), (ErrorPair{4, 0}));
  EXPECT_EQ(read_file(request_.sum_file), summary_before);

  // The weights file is named only inside the summary file.
  Files files;
  replace_once(files.summary, kWeightLines,
               "\n-1 \n//Weights \n<file>" + dir_.path("weights.txt") + "<\\file>\n");
  files.weights = "1\n2\n3\n4\n";
  request_.results_file = keep(dir_.path("weights.txt"));
  EXPECT_EQ(run(files), (ErrorPair{4, 0}));
  EXPECT_EQ(read_file(dir_.path("weights.txt")), crlf("1\n2\n3\n4\n"));
}

TEST_F(EvaluationTest, AReservedMissingCodeIsMissingOnlyAboveTheBound) {
  // The perturbation of record 4 becomes a missing perturbed value: with the bound
  // at 0 x has one missed value less.
  Files files;
  replace_once(files.pert, "                 44 ", "          -30990407 ");
  ASSERT_EQ(run(files), kSuccess);
  const std::string missing_code = results();
  EXPECT_NE(missing_code.find("alpha\t0.500000\t"), std::string::npos) << missing_code;

  request_.na_bound = -40000000.0;
  ASSERT_EQ(run(files), kSuccess);
  EXPECT_NE(results().find("alpha\t0.666667\t"), std::string::npos) << results();
}

TEST_F(EvaluationTest, ARepeatedRecordIsCountedOutOfStepAndTheResultsAreComplete) {
  Files files;
  // Record 3, variable 4 twice: the repeat is behind the next cells.
  replace_once(files.pert, " 5              ", " 6              ");
  replace_once(
      files.pert, " 3 4                  9                  5 \n",
      " 3 4                  9                  5 \n 3 4                  9                  5 \n");
  const ErrorPair outcome = run(files);
  EXPECT_EQ(outcome.code, code(EvaluationCode::kOutOfStep));
  // The repeat is behind cell (4, 2): out of step, and the perturbation stream moves
  // on (the last event was perturbed-only) to record 4's x, which is then behind
  // too. Cell (4, 3) is edited-only, so cell (4, 4) is out of step as well.
  EXPECT_EQ(outcome.item, 2);
  const std::string text = results();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 17);
  EXPECT_NE(text.find("!vals\t"), std::string::npos);
}

TEST_F(EvaluationTest, TenRecordsGiveTheRecordLevelRows) {
  // Records 2 and 5 hold perturbations the method left alone, record 7 a change of
  // a correct value, the other seven neither.
  Files files;
  files.summary = R"(//Summary Statistics 
//Number of Observations 
 10 
//Number of Variables  
 2 
//Sum of weights 
 10.000000 
//Variable <var>id<\var> 
//Variable type 
1 
//IQR 
 5.000000 
//Sums 
 55.000000 385.000000 5.500000 82.500000 
//Var 
 9.166667 
//Variable <var>x<\var> 
//Variable type 
1 
//IQR 
 1.000000 
//Sums 
 10.000000 10.000000 1.000000 0.000000 
//Var 
 0.000000 
//End of Summary Statistics 
//Use weights 
 0 
//Weights 
)";
  files.pert = R"(<Number of Edits>
 2              
<Start of Edits>
 2 2                  1                  3 
 5 2                  1                  4 
<End of Edits>)";
  files.imp = R"(<Number of Edits>
 1              
<Start of Edits>
 7 2                  1                  2 
<End of Edits>)";
  request_.prob_flag = 0;
  ASSERT_EQ(run(files), kSuccess);
  const std::string text = results();
  EXPECT_NE(text.find(crlf("A    \t1.000000\t \n")), std::string::npos) << text;
  EXPECT_NE(text.find(crlf("B    \t0.125000\t \n")), std::string::npos) << text;
  EXPECT_NE(text.find(crlf("C    \t0.300000\t \n")), std::string::npos) << text;
  EXPECT_EQ(text.find("G    "), std::string::npos);
}

TEST_F(EvaluationTest, ImputationsSuppliedWriteThirtyThreeLines) {
  request_.imp_flag = 1;
  ASSERT_EQ(run(Files{}), kSuccess);
  const std::string text = results();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 34);
  EXPECT_NE(text.find(crlf("\nMSE\t")), std::string::npos);
  // The editing rows do not depend on the imputations.
  EXPECT_NE(text.find(crlf("\ntj\t4.427189\t\t\t \n")), std::string::npos);
}

// The mixed case with imputations supplied: the 33 rows with probabilities. x has
// one imputed pair (10, 12): dL1 = dL2 = dLinf = 2, the other continuous rows need
// two pairs; MSE from the running moments of the final data, where 10, 20 and 40
// became 12, 26 and 44 (weights 1, 2, 4), worked out apart from the engine.
// o: one pair from position 0 to 1, a table whose only change has no partner
// with the reference category: W missing; D = Eps = 1; Dgen = 0.5 + (1/2 - 0)/2.
// c: one pair from position 1 to 2: W = (0 - 1)^2 / 1.
constexpr const char* kImputationRows =
    "W    \t\t\t1.000000\t \n"
    "D    \t\t1.000000\t1.000000\t \n"
    "Eps \t\t1.000000\t1.000000\t \n"
    "Dgen \t\t0.750000\t\t \n"
    "Slope\t\t\t\t \n"
    "t-val\t\t\t\t \n"
    "mse  \t\t\t\t \n"
    "R^2  \t\t\t\t \n"
    "dL1  \t2.000000\t\t\t \n"
    "dL2  \t2.000000\t\t\t \n"
    "dLinf\t2.000000\t\t\t \n"
    "K-S  \t\t\t\t \n"
    "K-S_1\t\t\t\t \n"
    "K-S_2\t\t\t\t \n"
    "m_1  \t\t\t\t \n"
    "m_2  \t\t\t\t \n"
    "MSE\t54.133333\t\t\t \n";

TEST_F(EvaluationTest, ImputationsSuppliedWriteTheWholeThirtyThreeRowFile) {
  request_.imp_flag = 1;
  ASSERT_EQ(run(Files{}), kSuccess);
  std::string expected = kMixedResults;
  replace_once(expected, "Case ", std::string(kImputationRows) + "Case ");
  EXPECT_EQ(results(), crlf(expected));
}

// The method also set x of record 2 to 21 and x of record 4 back to its true 40:
// pairs (10, 12), (20, 21), (40, 40) with weights 1, 2, 4, WI = 7, without
// probabilities (32 rows). By hand: dL1 = 4/7, dL2 = sqrt(6/7), dLinf = 3 * 2/7,
// m_1 = 4/7, m_2 = 126/7; the sorted lists 12 21 40 and 10 20 40 give K-S = 2/7,
// K-S_1 = (16/7)/30, K-S_2 = (32/49)/30. The fit of true on final values stops at
// its second fit (every scaled residual below 2). x's editing rows: no missed
// value, AREm1 = |10/3 * 90/300 - 1|, AREm2 = |10/3 * 2700/10000 - 1|.
TEST_F(EvaluationTest, ImputationsSuppliedWriteTheWholeThirtyTwoRowFile) {
  Files files;
  files.imp = R"(<Number of Edits>
 5              
<Start of Edits>
 1 2                 50                 12 
 2 2                 26                 21 
 2 4                  7                  9 
 4 2                 44                 40 
 4 3                  1                  2 
<End of Edits>)";
  request_.imp_flag = 1;
  request_.prob_flag = 0;
  ASSERT_EQ(run(files), kSuccess);
  EXPECT_EQ(results(), crlf("\tx\to\tc\n"
                            "alpha\t0.000000\t1.000000\t1.000000\t \n"
                            "beta \t0.000000\t0.333333\t0.333333\t \n"
                            "delta\t0.000000\t0.500000\t0.500000\t \n"
                            "RAE  \t0.000000\t\t\t \n"
                            "RRASE\t0.000000\t\t\t \n"
                            "RER  \t\t\t\t \n"
                            "Dcat \t\t0.500000\t0.750000\t \n"
                            "tj\t\t\t\t \n"
                            "AREm1\t0.000000\t\t\t \n"
                            "AREm2\t0.100000\t\t\t \n"
                            "W    \t\t\t1.000000\t \n"
                            "D    \t\t1.000000\t1.000000\t \n"
                            "Eps \t\t1.000000\t1.000000\t \n"
                            "Dgen \t\t0.750000\t\t \n"
                            "Slope\t0.991112\t\t\t \n"
                            "t-val\t-0.478324\t\t\t \n"
                            "mse  \t2.706706\t\t\t \n"
                            "R^2  \t0.999871\t\t\t \n"
                            "dL1  \t0.571429\t\t\t \n"
                            "dL2  \t0.925820\t\t\t \n"
                            "dLinf\t0.857143\t\t\t \n"
                            "K-S  \t0.285714\t\t\t \n"
                            "K-S_1\t0.076190\t\t\t \n"
                            "K-S_2\t0.021769\t\t\t \n"
                            "m_1  \t0.571429\t\t\t \n"
                            "m_2  \t18.000000\t\t\t \n"
                            "MSE\t5.131429\t\t\t \n"
                            "Case \t\t\t\t \n"
                            "A    \t0.250000\t\t\t \n"
                            "B    \t0.000000\t\t\t \n"
                            "C    \t0.250000\t\t\t \n"
                            "!vals\t0.000000\t0.000000\t0.000000\t0.000000\t \n"));
}

// A nominal variable of 300 codes: its change table is sized from its own codes.
// The method moved c of records 2 and 4 (codes 7 and 5) to the last code, 300,
// the reference category: W = 1 + 1.
TEST_F(EvaluationTest, NominalVariableWithMoreThan251Codes) {
  Files files;
  std::string codes;
  for (int code = 1; code <= 300; ++code) codes += std::to_string(code) + " ";
  replace_once(files.summary, "3 \n5 7 9  \n", "300 \n" + codes + " \n");
  files.imp = R"(<Number of Edits>
 3              
<Start of Edits>
 1 2                 50                 12 
 2 4                  7                300 
 4 4                  5                300 
<End of Edits>)";
  request_.imp_flag = 1;
  ASSERT_EQ(run(files), kSuccess);
  const std::string text = results();
  EXPECT_NE(text.find(crlf("\nW    \t\t\t2.000000\t \n")), std::string::npos) << text;
  EXPECT_NE(text.find(crlf("\nD    \t\t\t1.000000\t \n")), std::string::npos) << text;
}

TEST_F(EvaluationTest, AValueBeyondTheDoubleRangeIsMissing) {
  // 1e400 has no double value: the final value of x in record 1 is missing, so
  // that cell was left unimputed.
  Files files;
  replace_once(files.imp, "                 12 \n", "              1e400 \n");
  replace_once(files.imp, " 3              ", " 4              ");
  replace_once(files.imp, " 4 3 ", " 3 2                 30                 31 \n 4 3 ");
  request_.imp_flag = 1;
  ASSERT_EQ(run(files), kSuccess);
  EXPECT_NE(results().find(crlf("\ntj\t4.427189\t\t\t \n")), std::string::npos);
  EXPECT_NE(results().find(crlf("\n!vals\t0.000000\t0.000000\t1.000000\t0.000000\t \n")),
            std::string::npos)
      << results();
}

}  // namespace
}  // namespace olvaren
