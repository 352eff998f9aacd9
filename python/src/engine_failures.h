// An engine's error pair as the package reports it: which engine, the pair, the
// kind of error (one Python exception class each) and the tool's message.
#ifndef OLVAREN_PYTHON_SRC_ENGINE_FAILURES_H
#define OLVAREN_PYTHON_SRC_ENGINE_FAILURES_H

#include <cstdint>
#include <string>

#include "engine/common/error_pair.h"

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
};

// The failure for a pair that is not success; diff_file is the differences file
// that a comparison's message names.
[[nodiscard]] EngineFailure comparison_failure(ErrorPair pair, const std::string& diff_file);
[[nodiscard]] EngineFailure summary_failure(ErrorPair pair);
[[nodiscard]] EngineFailure evaluation_failure(ErrorPair pair);

// The name of the exception class of a kind, and of an engine as it is exported.
[[nodiscard]] const char* kind_name(FailureKind kind);
[[nodiscard]] const char* engine_name(Engine engine);

}  // namespace olvaren::python

#endif
