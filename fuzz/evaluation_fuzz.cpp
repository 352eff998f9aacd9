// eval_stats on fuzzed inputs. The first 5 bytes choose the arguments
// (probabilities flag, delineator of the probabilities file, identifier header
// flag, imputations flag, valid value lower bound); the rest is the perturbed
// differences file, the edit/impute differences file, the summary statistics
// file, the probabilities file, the identifier file and a weights file,
// separated by byte 0x1e. "@WEIGHTS@" in the summary file stands for the path
// of that weights file. The same call visiting every cell, without the cell
// walk's shortcuts, must give the same error pair and the same results file
// (when the summary file states few enough cells to visit them all).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <string_view>

#include "engine/common/codes.h"
#include "engine/evaluation/eval_inputs.h"
#include "engine/evaluation/evaluation.h"
#include "engine/evaluation/text_cursor.h"
#include "fuzz/support/memory_file.h"

namespace {

using olvaren::fuzzing::fail;

constexpr std::size_t kParameterBytes = 5;
const double kBounds[] = {0.0, -1e300, 1.0, -40000000.0, 2.5, -HUGE_VAL};

// The most cells the walk that visits every cell is given: a summary file may
// state billions of records, which only the shortcuts pass over in time.
constexpr std::int64_t kMostVisitedCells = std::int64_t{1} << 18;

bool few_cells(const char* summary_path) {
  std::FILE* file = std::fopen(summary_path, "rb");
  if (file == nullptr) return true;
  olvaren::TextCursor source(file);
  olvaren::SummaryStatistics summary;
  const bool read = olvaren::read_summary(source, summary).ok();
  std::fclose(file);
  return !read || std::int64_t{summary.num_obs} * summary.num_vars <= kMostVisitedCells;
}

bool known_outcome(std::int32_t value, std::int32_t item) {
  using olvaren::EvaluationCode;
  if (!olvaren::is_one_of(value, olvaren::kEvaluationCodes)) return false;
  switch (static_cast<EvaluationCode>(value)) {
    case EvaluationCode::kOk:
      return item == 0;
    case EvaluationCode::kPerturbedDifferences:
    case EvaluationCode::kImputedDifferences:
    case EvaluationCode::kSummaryFile:
      return item >= 0 && item <= 6;
    case EvaluationCode::kResultsFile:
      return item == 0;
    case EvaluationCode::kProbabilities:
      return item >= -1;
    case EvaluationCode::kIdentifiers:
      return item <= 2;
    case EvaluationCode::kWeights:
      return item == 0 || item == 2 || item == 3 || item == 4 || item == 51 || item == 52;
    case EvaluationCode::kOutOfStep:
      return item > 0;
    case EvaluationCode::kNoMemory:
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace olvaren;
  if (size < kParameterBytes) return 0;
  static fuzzing::MemoryFile pert_file;
  static fuzzing::MemoryFile imp_file;
  static fuzzing::MemoryFile sum_file;
  static fuzzing::MemoryFile prob_file;
  static fuzzing::MemoryFile id_file;
  static fuzzing::MemoryFile weights_file;
  static fuzzing::MemoryFile results_file;
  static fuzzing::MemoryFile every_cell_results_file;
  const std::string_view text(reinterpret_cast<const char*>(data + kParameterBytes),
                              size - kParameterBytes);
  const auto files = fuzzing::split_files(text, 6);
  std::string summary(files[2]);
  for (std::size_t at; (at = summary.find("@WEIGHTS@")) != std::string::npos;) {
    summary.replace(at, 9, weights_file.path());
  }
  pert_file.write(files[0]);
  imp_file.write(files[1]);
  sum_file.write(summary);
  prob_file.write(files[3]);
  id_file.write(files[4]);
  weights_file.write(files[5]);
  results_file.write("");

  EvaluationRequest request;
  request.pert_diff_file = pert_file.path();
  request.imp_diff_file = imp_file.path();
  request.sum_file = sum_file.path();
  request.results_file = results_file.path();
  request.prob_flag = data[0] % 3;
  request.prob_file = prob_file.path();
  request.id_file = id_file.path();
  request.prob_delin = data[1] % 3;
  request.id_header = data[2] % 3;
  request.imp_flag = data[3] % 2;
  request.na_bound = kBounds[data[4] % 6];

  const ErrorPair outcome = compute_evaluation(request);
  if (!known_outcome(outcome.code, outcome.item)) {
    fail("unknown error pair", outcome.code, outcome.item);
  }

  if (!few_cells(sum_file.path())) return 0;
  every_cell_results_file.write("");
  request.results_file = every_cell_results_file.path();
  request.visit_every_cell = true;
  const ErrorPair every_cell_outcome = compute_evaluation(request);
  if (!(every_cell_outcome == outcome)) {
    fail("visiting every cell gives another error pair", every_cell_outcome.code,
         every_cell_outcome.item);
  }
  if (every_cell_results_file.read() != results_file.read()) {
    fail("visiting every cell gives other results", outcome.code, outcome.item);
  }
  return 0;
}
