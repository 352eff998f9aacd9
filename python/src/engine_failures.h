// An engine's error pair as the package reports it: which engine, the pair, the
// kind of error (one Python exception class each), the tool's message and the
// command-line tool's explanation of it in plain words.
#ifndef OLVAREN_PYTHON_SRC_ENGINE_FAILURES_H
#define OLVAREN_PYTHON_SRC_ENGINE_FAILURES_H

#include <cstdint>
#include <string>

#include "engine/common/error_pair.h"
#include "engine/common/requests.h"

namespace olvaren::python {

enum class Engine { kComparison, kSummary, kEvaluation };

// The kinds, each named as its exception class in olvaren/errors.py.
enum class FailureKind {
  kInputFile,    // an input cannot be opened or is not what its reader expects
  kOutputFile,   // an output cannot be created or written
  kArgument,     // a count, delineator or weights variable out of range
  kRecordShape,  // a data file ends early, a record has too few fields, a quote is unbalanced
  kKeysDisagree,
  kProbabilities,
  kWeights,
  kNoMemory,
};

struct EngineFailure {
  Engine engine = Engine::kEvaluation;
  std::int32_t code = 0;
  std::int32_t item = 0;
  FailureKind kind = FailureKind::kInputFile;
  std::string message;
  std::string explanation;
};

// The failure for a pair that is not success, with the facts of the explanation
// gathered from the engine's request now, while its files are still there. A
// summary's request needs only its files, counts, delineator, header and
// use_weights; options_file is the file its description came from, if any.
[[nodiscard]] EngineFailure comparison_failure(ErrorPair pair, const ComparisonRequest& request);
[[nodiscard]] EngineFailure summary_failure(ErrorPair pair, const SummaryRequest& request,
                                            const std::string& options_file);
[[nodiscard]] EngineFailure evaluation_failure(ErrorPair pair, const EvaluationRequest& request);

// The name of the exception class of a kind, and of an engine as it is exported.
[[nodiscard]] const char* kind_name(FailureKind kind);
[[nodiscard]] const char* engine_name(Engine engine);

}  // namespace olvaren::python

#endif
