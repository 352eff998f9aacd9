// Hostile inputs: empty files, binary garbage, NUL bytes, huge lines and
// fields, odd numbers, CR-only line ends, counts a file cannot hold, missing
// and unreadable files, outputs that cannot be written. Each engine gives its
// error or result, closes every file it opened, and takes memory after the
// records actually present, not after a count a file states.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/comparison/comparison.h"
#include "engine/evaluation/evaluation.h"
#include "engine/summary/summary_stats.h"
#include "tests/support/allocation_probe.h"
#include "tests/support/temp_dir.h"

namespace olvaren {
namespace {

using olvaren::testing::AllocationProbe;
using olvaren::testing::read_file;
using olvaren::testing::TempDir;

// A call takes no block larger than this, whatever count its files state.
constexpr std::size_t kOrdinaryBlock = std::size_t{8} << 20;

// Stand-ins for files that are not ordinary: none at all, or a folder.
const std::string kNoFile = "\x01no file";
const std::string kFolder =
    "\x01"
    "folder";

std::string garbage(std::size_t size) {
  std::mt19937 random(20261224);
  std::string bytes(size, '\0');
  // High bytes only: no line end, no delineator, no quote, no digit.
  for (char& c : bytes) c = static_cast<char>(0x80 + random() % 0x80);
  return bytes;
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

int open_descriptors() {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

// Writes contents as name in dir, or makes the stand-in it names.
std::string place(const TempDir& dir, const std::string& name, const std::string& contents) {
  if (contents == kNoFile) return dir.path(name);
  if (contents == kFolder) {
    std::filesystem::create_directory(dir.path(name));
    return dir.path(name);
  }
  return dir.write(name, contents);
}

// --- df_comp -------------------------------------------------------------

struct ComparisonCase {
  const char* what;
  std::string base;
  std::string edits;
  ErrorPair expected;
  std::int32_t num_edits = -1;  // checked on success
  std::int32_t records = 2;
  std::int32_t vars = 3;
  std::int32_t base_header = 0;
  std::string diff_path = {};  // default: a file in the folder
  std::int32_t delin = 0;      // of both files
};

TEST(HostileInputs, Comparison) {
  const std::string good = "1 2 3\n4 5 6\n";
  const std::vector<ComparisonCase> cases = {
      {"empty files", "", "", {51, 0}},
      {"header of an empty file", "", good, {1, 0}, -1, 2, 3, 1},
      {"binary garbage", garbage(5000), good, {53, 1}},
      {"NUL at the start of a line", std::string("\0 2 3\n4 5 6\n", 12), good, {53, 1}},
      {"NUL inside a line", std::string("1 \0 3\n4 5 6\n", 12), good, {0, 0}, 1},
      {"a line of several megabytes",
       "1 2 3" + repeated(" 7", 2000000) + "\n",
       "1 2 3\n",
       {0, 0},
       0,
       1},
      {"100,000 fields",
       repeated("1 ", 99999) + "1\n",
       repeated("1 ", 99999) + "2\n",
       {0, 0},
       1,
       1,
       100000},
      {"odd numbers that read alike",
       "1e400 -0 0x1p3 inf nan\n",
       "1e401 0 0 . .\n",
       {0, 0},
       0,
       1,
       5},
      {"odd numbers that differ", "1e400 -0 0x1p3 inf nan\n", "1 0 8 1 1\n", {0, 0}, 4, 1, 5},
      {"CR-only line ends", "1 2 3\r4 5 6\r", good, {51, 1}},
      {"0 records", good, good, {4, 0}, -1, 0},
      {"2,147,483,647 records", good, good, {51, 2}, -1, 2147483647},
      // A claimed count of variables reserves nothing the files do not hold.
      {"2^28 variables on a 4-byte file", "1 2\n", "1 2\n", {53, 1}, -1, 1, 1 << 28},
      {"2,147,483,647 variables", "1 2\n", "1 3\n", {53, 1}, -1, 1, 2147483647},
      {"2,147,483,647 variables in free format",
       "1 2\n",
       "1 2\n",
       {51, 0},
       -1,
       1,
       2147483647,
       0,
       {},
       -1},
      {"missing Base file", kNoFile, good, {1, 0}},
      {"missing Edits file", good, kNoFile, {2, 0}},
      {"Base file that is a folder", kFolder, good, {1, 0}},
      {"output folder that does not exist",
       good,
       good,
       {3, 0},
       -1,
       2,
       3,
       0,
       "/no/such/folder/d.txt"},
  };
  for (const ComparisonCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    const std::string base = place(dir, "base.txt", c.base);
    const std::string edits = place(dir, "edits.txt", c.edits);
    const std::string diff = c.diff_path.empty() ? dir.path("diff.txt") : c.diff_path;
    ComparisonRequest request;
    request.base_file = base.c_str();
    request.edits_file = edits.c_str();
    request.diff_file = diff.c_str();
    request.num_records = c.records;
    request.num_vars = c.vars;
    request.base_header = c.base_header;
    request.base_delin = c.delin;
    request.edits_delin = c.delin;
    std::int32_t num_edits = -1;
    const int descriptors = open_descriptors();
    const AllocationProbe probe;
    EXPECT_EQ(compare_files(request, num_edits), c.expected);
    EXPECT_LE(probe.largest(), kOrdinaryBlock);
    EXPECT_EQ(open_descriptors(), descriptors);
    if (c.expected.ok()) {
      EXPECT_EQ(num_edits, c.num_edits);
    }
  }
}

// --- es_stats ------------------------------------------------------------

struct SummaryCase {
  const char* what;
  std::string data;
  ErrorPair expected;
  std::int32_t num_obs = 2;
  std::int32_t header = 0;
  std::int32_t use_weights = 0;
  std::string weights = kNoFile;
  std::string sum_path = {};
};

TEST(HostileInputs, SummaryStatistics) {
  const std::string good = "1 2 3\n4 5 6\n";
  const std::vector<SummaryCase> cases = {
      {"empty file", "", {1, 0}},
      {"header of an empty file", "", {1, 2}, 2, 1},
      {"binary garbage", garbage(5000), {53, 1}},
      {"NUL at the start of a line", std::string("\0 2 3\n4 5 6\n", 12), {53, 1}},
      {"a line of several megabytes", "1 2 3" + repeated(" 7", 2000000) + "\n", {0, 0}, 1},
      {"100,000 fields", repeated("1 ", 99999) + "1\n" + good, {0, 0}},
      {"odd numbers", "1e400 -0 0x1p3\ninf nan 1\n", {0, 0}},
      {"CR-only line ends", "1 2 3\r4 5 6\r", {1, 1}},
      {"0 observations", good, {3, 1}, 0},
      {"2,147,483,647 observations", good, {1, 2}, 2147483647},
      {"2,147,483,647 observations weighted from a file",
       good,
       {1, 2},
       2147483647,
       0,
       -1,
       "1\n2\n"},
      {"missing data file", kNoFile, {1, 1}},
      {"data file that is a folder", kFolder, {1, 1}},
      {"output folder that does not exist",
       good,
       {2, 1},
       2,
       0,
       0,
       kNoFile,
       "/no/such/folder/s.txt"},
      {"missing weights file", good, {12, 1}, 2, 0, -1, kNoFile},
      {"weights file of garbage", good, {12, 2}, 2, 0, -1, garbage(100)},
      {"weights file of NUL bytes", good, {12, 2}, 2, 0, -1, std::string(100, '\0')},
      {"weights file with one weight", good, {12, 2}, 2, 0, -1, "1\n"},
  };
  std::vector<std::string> names = {"a", "b", "c"};
  std::vector<char*> name_list = {names[0].data(), names[1].data(), names[2].data()};
  const std::int32_t types[] = {1, 1, 1};
  const std::int32_t counts[] = {0, 0, 0};
  const std::int32_t codes[] = {0, 0, 0};
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    const std::string data = place(dir, "data.txt", c.data);
    const std::string weights = place(dir, "weights.txt", c.weights);
    const std::string sum = c.sum_path.empty() ? dir.path("data_sst.txt") : c.sum_path;
    SummaryRequest request;
    request.data_file = data.c_str();
    request.sum_file = sum.c_str();
    request.num_obs = c.num_obs;
    request.num_vars = 3;
    request.delin = 0;
    request.header = c.header;
    request.var_names = name_list.data();
    request.var_types = types;
    request.cat_counts = counts;
    request.cat_values = codes;
    request.max_cats = 1;
    request.use_weights = c.use_weights;
    request.weights_file = weights.c_str();
    request.na_bound = 0.0;
    const int descriptors = open_descriptors();
    const AllocationProbe probe;
    EXPECT_EQ(compute_summary_stats(request), c.expected);
    EXPECT_LE(probe.largest(), kOrdinaryBlock);
    EXPECT_EQ(open_descriptors(), descriptors);
  }
}

// --- eval_stats ----------------------------------------------------------

// Four records of an identifier, a continuous x and a nominal c (codes 5 7 9),
// without weights.
constexpr const char* kSummary = R"(//Summary Statistics 
//Number of Observations 
 4 
//Number of Variables  
 3 
//Sum of weights 
 4.000000 
//Variable <var>id<\var> 
//Variable type 
1 
//IQR 
 2.000000 
//Sums 
 10.000000 30.000000 2.500000 5.000000 
//Var 
 1.250000 
//Variable <var>x<\var> 
//Variable type 
1 
//IQR 
 20.000000 
//Sums 
 100.000000 3000.000000 25.000000 500.000000 
//Var 
 125.000000 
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
 0 
//Weights 
)";

constexpr const char* kPertDiff = R"(<Number of Edits>
 2              
<Start of Edits>
 1 2                 10                 50 
 3 3                  9                  5 
<End of Edits>)";

constexpr const char* kImpDiff = R"(<Number of Edits>
 1              
<Start of Edits>
 1 2                 50                 12 
<End of Edits>)";

std::string crlf(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// text with its first occurrence of from replaced by to.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string with_cr_line_ends(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\n') c = '\r';
  }
  return out;
}

// Two imputed values of x, one of them 1e400: the fit and the distribution
// distances of x meet an infinite value and NaN residuals.
constexpr const char* kTwoPerturbed = R"(<Number of Edits>
 2              
<Start of Edits>
 1 2                 10                 50 
 2 2                 20                 30 
<End of Edits>)";

constexpr const char* kOneInfiniteImputation = R"(<Number of Edits>
 2              
<Start of Edits>
 1 2                 50              1e400 
 2 2                 30                 25 
<End of Edits>)";

// The first record out of order: the walk meets record 3 before record 1.
constexpr const char* kOutOfOrder = R"(<Number of Edits>
 2              
<Start of Edits>
 3 3                  9                  5 
 1 2                 10                 50 
<End of Edits>)";

struct EvaluationCase {
  const char* what;
  std::string summary = crlf(kSummary);
  std::string pert = crlf(kPertDiff);
  std::string imp = crlf(kImpDiff);
  ErrorPair expected = kSuccess;
  std::string results_path = {};
  std::int32_t prob_flag = 0;
  std::string probabilities = kNoFile;
  std::string identifiers = kNoFile;
};

EvaluationCase with_summary(const char* what, std::string summary, ErrorPair expected) {
  EvaluationCase c{what};
  c.summary = std::move(summary);
  c.expected = expected;
  return c;
}

EvaluationCase with_pert(const char* what, std::string pert, ErrorPair expected) {
  EvaluationCase c{what};
  c.pert = std::move(pert);
  c.expected = expected;
  return c;
}

EvaluationCase with_imp(const char* what, std::string imp, ErrorPair expected) {
  EvaluationCase c{what};
  c.imp = std::move(imp);
  c.expected = expected;
  return c;
}

TEST(HostileInputs, Evaluation) {
  const std::string summary = crlf(kSummary);
  const std::string pert = crlf(kPertDiff);
  std::vector<EvaluationCase> cases = {
      {"good inputs"},
      with_summary("empty summary file", "", {3, 0}),
      with_summary("summary file of garbage", garbage(5000), {3, 1}),
      with_summary("summary file of NUL bytes", std::string(5000, '\0'), {3, 1}),
      with_summary("summary file with CR-only line ends", with_cr_line_ends(kSummary), {3, 1}),
      with_summary("0 observations", replaced(summary, "\r\n 4 \r\n", "\r\n 0 \r\n"), {3, 1}),
      with_summary("2,147,483,647 observations and no weights",
                   replaced(summary, "\r\n 4 \r\n", "\r\n 2147483647 \r\n"), {0, 0}),
      with_summary(
          "2,147,483,647 observations and four weights",
          replaced(replaced(summary, "\r\n 4 \r\n", "\r\n 2147483647 \r\n"),
                   " 0 \r\n//Weights \r\n", " 2 \r\n//Weights \r\n 1 \r\n 1 \r\n 1 \r\n 1 \r\n"),
          {14, 2}),
      with_summary("the identifier alone and 2,147,483,647 observations",
                   replaced(replaced(summary.substr(0, summary.find("//Variable <var>x")) +
                                         summary.substr(summary.find("//End of Summary")),
                                     "\r\n 4 \r\n", "\r\n 2147483647 \r\n"),
                            "\r\n 3 \r\n", "\r\n 1 \r\n"),
                   {0, 0}),
      with_summary("2,147,483,647 variables",
                   replaced(summary, "\r\n 3 \r\n", "\r\n 2147483647 \r\n"), {3, 6}),
      with_summary("1e400 as the sum of weights", replaced(summary, " 4.000000 ", " 1e400 "),
                   {0, 0}),
      with_summary("nan as the sum of weights", replaced(summary, " 4.000000 ", " nan "), {3, 3}),
      with_pert("empty differences file", "", {1, 1}),
      with_pert("differences file of garbage", garbage(5000), {1, 1}),
      with_pert("differences file of NUL bytes", std::string(5000, '\0'), {1, 1}),
      with_pert("a differences file still marked incomplete",
                "<Not complete   >\r\n                \r\n<Start of Edits>\r\n"
                " 1 2                 10                 50 \r\n",
                {1, 1}),
      with_pert("0 records in the header", replaced(pert, " 2     ", " 0     "), {0, 0}),
      with_pert("2,147,483,647 records in the header", replaced(pert, " 2     ", " 2147483647 "),
                {1, 6}),
      with_pert("records out of order", crlf(kOutOfOrder), {66, 1}),
      with_pert("a record twice", replaced(pert, " 3 3 ", " 1 2 "), {66, 1}),
      // A record before the first cell stays behind: every cell is out of step.
      with_pert("a record 0", replaced(pert, " 1 2 ", " 0 2 "), {66, 7}),
      [&summary, &pert] {
        EvaluationCase c = with_pert("a record 0 and 2,147,483,647 observations",
                                     replaced(pert, " 1 2 ", " 0 2 "), {66, 2147483647});
        c.summary = replaced(summary, "\r\n 4 \r\n", "\r\n 2147483647 \r\n");
        return c;
      }(),
      with_pert("a value of 1e400", replaced(pert, " 50 ", " 1e400 "), {0, 0}),
      with_imp("2,147,483,647 records in the header",
               replaced(crlf(kImpDiff), " 1     ", " 2147483647 "), {2, 6}),
      with_pert("a record number of 20 digits", replaced(pert, " 3 3 ", " 11111111111111111111 3 "),
                {0, 0}),
      with_imp("a record number of -2147483648",
               replaced(crlf(kImpDiff), " 1 2   ", " -2147483648 2   "), {66, 7}),
  };
  EvaluationCase infinite_imputation{"an imputed value of 1e400"};
  infinite_imputation.pert = crlf(kTwoPerturbed);
  infinite_imputation.imp = crlf(kOneInfiniteImputation);
  cases.push_back(infinite_imputation);
  EvaluationCase missing_summary{"missing summary file"};
  missing_summary.summary = kNoFile;
  missing_summary.expected = {3, 0};
  EvaluationCase folder_pert{"perturbed differences file that is a folder"};
  folder_pert.pert = kFolder;
  folder_pert.expected = {1, 0};
  EvaluationCase missing_imp{"missing edit/impute differences file"};
  missing_imp.imp = kNoFile;
  missing_imp.expected = {2, 0};
  EvaluationCase no_folder{"results folder that does not exist"};
  no_folder.results_path = "/no/such/folder/r.xls";
  no_folder.expected = {4, 0};
  EvaluationCase full_disk{"results on a full disk"};
  full_disk.results_path = "/dev/full";
  full_disk.expected = {4, 0};
  EvaluationCase missing_probabilities{"missing probabilities file"};
  missing_probabilities.prob_flag = 1;
  missing_probabilities.identifiers = "1\n2\n3\n4\n";
  missing_probabilities.expected = {6, 0};
  EvaluationCase garbage_identifiers{"identifier file of garbage"};
  garbage_identifiers.prob_flag = 1;
  garbage_identifiers.probabilities = "1 0.5 0.5\n";
  garbage_identifiers.identifiers = garbage(5000);
  garbage_identifiers.expected = {7, 2};
  for (const EvaluationCase& c : {missing_summary, folder_pert, missing_imp, no_folder, full_disk,
                                  missing_probabilities, garbage_identifiers}) {
    cases.push_back(c);
  }

  for (const EvaluationCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TempDir dir;
    const std::string sum = place(dir, "data_sst.txt", c.summary);
    const std::string pert_path = place(dir, "pert_res.txt", c.pert);
    const std::string imp_path = place(dir, "imp_res.txt", c.imp);
    const std::string prob = place(dir, "probs.txt", c.probabilities);
    const std::string ids = place(dir, "data.txt", c.identifiers);
    const std::string results = c.results_path.empty() ? dir.path("data_res.xls") : c.results_path;
    EvaluationRequest request;
    request.pert_diff_file = pert_path.c_str();
    request.imp_diff_file = imp_path.c_str();
    request.sum_file = sum.c_str();
    request.results_file = results.c_str();
    request.prob_flag = c.prob_flag;
    request.prob_file = prob.c_str();
    request.id_file = ids.c_str();
    request.prob_delin = 0;
    request.id_header = 0;
    request.imp_flag = 1;
    request.na_bound = 0.0;
    const int descriptors = open_descriptors();
    const AllocationProbe probe;
    EXPECT_EQ(compute_evaluation(request), c.expected);
    EXPECT_LE(probe.largest(), kOrdinaryBlock);
    EXPECT_EQ(open_descriptors(), descriptors);
  }
}

}  // namespace
}  // namespace olvaren
