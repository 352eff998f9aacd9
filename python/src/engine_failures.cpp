#include "python/src/engine_failures.h"

#include "engine/common/codes.h"
#include "workflow/comparison/compare_messages.h"
#include "workflow/evaluation/eval_messages.h"
#include "workflow/failure/compare_facts.h"
#include "workflow/failure/eval_facts.h"
#include "workflow/failure/summary_facts.h"
#include "workflow/summary/summary_calculation.h"

namespace olvaren::python {
namespace {

FailureKind comparison_kind(std::int32_t value) {
  switch (static_cast<ComparisonCode>(value)) {
    case ComparisonCode::kDiffFile:
      return FailureKind::kOutputFile;
    case ComparisonCode::kRecordCount:
    case ComparisonCode::kVariableCount:
    case ComparisonCode::kBaseDelineator:
    case ComparisonCode::kEditsDelineator:
      return FailureKind::kArgument;
    case ComparisonCode::kBaseEnds:
    case ComparisonCode::kBaseTooFewFields:
    case ComparisonCode::kEditsEnds:
    case ComparisonCode::kEditsTooFewFields:
    case ComparisonCode::kUnbalancedQuote:
      return FailureKind::kRecordShape;
    case ComparisonCode::kKeysDisagree:
      return FailureKind::kKeysDisagree;
    case ComparisonCode::kNoMemory:
      return FailureKind::kNoMemory;
    case ComparisonCode::kOk:
    case ComparisonCode::kBaseFile:
    case ComparisonCode::kEditsFile:
      break;
  }
  return FailureKind::kInputFile;
}

FailureKind summary_kind(std::int32_t value) {
  switch (static_cast<SummaryCode>(value)) {
    case SummaryCode::kSummaryFile:
      return FailureKind::kOutputFile;
    case SummaryCode::kObservationCount:
    case SummaryCode::kVariableCount:
    case SummaryCode::kDelineator:
    case SummaryCode::kWeightsVariable:
    case SummaryCode::kVariableName:
    case SummaryCode::kVariableTables:
    case SummaryCode::kCategoryCount:
      return FailureKind::kArgument;
    case SummaryCode::kTooFewFields:
    case SummaryCode::kUnbalancedQuote:
      return FailureKind::kRecordShape;
    case SummaryCode::kWeightsFile:
      return FailureKind::kWeights;
    case SummaryCode::kNoMemory:
      return FailureKind::kNoMemory;
    case SummaryCode::kOk:
    case SummaryCode::kDataFile:
      break;
  }
  return FailureKind::kInputFile;
}

FailureKind evaluation_kind(std::int32_t value) {
  switch (static_cast<EvaluationCode>(value)) {
    case EvaluationCode::kResultsFile:
      return FailureKind::kOutputFile;
    case EvaluationCode::kProbabilities:
    case EvaluationCode::kIdentifiers:
      return FailureKind::kProbabilities;
    case EvaluationCode::kWeights:
      return FailureKind::kWeights;
    case EvaluationCode::kNoMemory:
      return FailureKind::kNoMemory;
    case EvaluationCode::kOk:
    case EvaluationCode::kPerturbedDifferences:
    case EvaluationCode::kImputedDifferences:
    case EvaluationCode::kSummaryFile:
    case EvaluationCode::kOutOfStep:
      break;
  }
  return FailureKind::kInputFile;
}

}  // namespace

// Each failure carries the tool's own message, the one each form shows for the
// pair, and the explanation in plain words that the command-line tool prints
// under it, over the same facts of the request.
EngineFailure comparison_failure(ErrorPair pair, const ComparisonRequest& request) {
  const std::string diff_file = request.diff_file == nullptr ? "" : request.diff_file;
  return EngineFailure{Engine::kComparison,
                       pair.code,
                       pair.item,
                       comparison_kind(pair.code),
                       comparison::compare_error_message(pair.code, pair.item, diff_file),
                       failure::compare_failure_explanation(request, pair.code, pair.item)};
}

EngineFailure summary_failure(ErrorPair pair, const SummaryRequest& request,
                              const std::string& options_file) {
  return EngineFailure{
      Engine::kSummary,
      pair.code,
      pair.item,
      summary_kind(pair.code),
      summary::calculation_message({pair.code, pair.item}),
      failure::summary_failure_explanation(request, options_file, pair.code, pair.item)};
}

EngineFailure evaluation_failure(ErrorPair pair, const EvaluationRequest& request) {
  return EngineFailure{Engine::kEvaluation,
                       pair.code,
                       pair.item,
                       evaluation_kind(pair.code),
                       evaluation::eval_message(pair.code, pair.item),
                       failure::eval_failure_explanation(request, pair.code, pair.item)};
}

const char* kind_name(FailureKind kind) {
  switch (kind) {
    case FailureKind::kInputFile:
      return "InputFileError";
    case FailureKind::kOutputFile:
      return "OutputFileError";
    case FailureKind::kArgument:
      return "ArgumentError";
    case FailureKind::kRecordShape:
      return "RecordShapeError";
    case FailureKind::kKeysDisagree:
      return "KeysDisagreeError";
    case FailureKind::kProbabilities:
      return "ProbabilitiesError";
    case FailureKind::kWeights:
      return "WeightsError";
    case FailureKind::kNoMemory:
      break;
  }
  return "EngineMemoryError";
}

const char* engine_name(Engine engine) {
  switch (engine) {
    case Engine::kComparison:
      return "df_comp";
    case Engine::kSummary:
      return "es_stats";
    case Engine::kEvaluation:
      break;
  }
  return "eval_stats";
}

}  // namespace olvaren::python
