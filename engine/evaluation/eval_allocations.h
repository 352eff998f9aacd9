// Every block the evaluation engine allocates, each with its own number: the
// item of error 99 tells which allocation failed.
#ifndef OLVAREN_ENGINE_EVALUATION_EVAL_ALLOCATIONS_H
#define OLVAREN_ENGINE_EVALUATION_EVAL_ALLOCATIONS_H

#include <cstdint>

#include "engine/common/codes.h"
#include "engine/common/error_pair.h"

namespace olvaren {

enum EvalAllocation : std::int32_t {
  kSummaryReaderBuffer = 1,   // line buffer of the summary statistics file
  kVariableTable = 2,         // one entry per variable
  kVariableNames = 3,         // the text of the variable names
  kCategoryCodes = 4,         // the category codes of all variables
  kWeightsFileBuffer = 5,     // line buffer of the weights file
  kWeightsArray = 6,          // one weight per data record
  kPertReaderBuffer = 7,      // line buffer of the perturbed differences file
  kImpReaderBuffer = 8,       // line buffer of the edit/impute differences file
  kIdReaderBuffer = 9,        // line buffer of the identifier file
  kProbReaderBuffer = 10,     // line buffer of the probabilities file
  kProbabilityLine = 11,      // the values of one probabilities line
  kVariableTotals = 12,       // the accumulators of every variable
  kChangeTables = 13,         // the change tables of the categorical variables
  kMissedList = 14,           // missed perturbations
  kPairList = 15,             // imputed pairs of continuous variables
  kPairListVariables = 16,    // the variable of each imputed pair
  kPairsByVariable = 17,      // the order of the imputed pairs by variable
  kJackknifeSums = 18,        // per-variable sums of the jackknife variance
  kResultsTable = 19,         // the results table
  kImputationWorkspace = 20,  // work arrays of the imputation measures
  kPairOffsets = 21,          // where each variable's imputed pairs start
  kWeightsFileName = 22,      // the name of the weights file
  kRobustFit = 23,            // residuals and their order in the robust fit of a variable
};

// The error pair of a failed allocation: code 99 with the allocation's number.
[[nodiscard]] constexpr ErrorPair no_memory(std::int32_t allocation) {
  return ErrorPair{code(EvaluationCode::kNoMemory), allocation};
}

}  // namespace olvaren

#endif
