// The numbers that cross the library boundary, each with its name: the error
// codes of df_comp, es_stats and eval_stats (element 0 of the error pair), the
// variable types, the delineator codes and the use_weights modes. The engines
// return them, the message tables, the command-line tool, the fuzz targets and
// the tests compare against them. Plain C++ over <cstdint> alone, so that a
// caller that reaches the engines only through ocomp_dll may include it too.
#ifndef OLVAREN_ENGINE_COMMON_CODES_H
#define OLVAREN_ENGINE_COMMON_CODES_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace olvaren {

// df_comp's error codes; the item of each is given after its condition.
enum class ComparisonCode : std::int32_t {
  kOk = 0,                  // the differences file is complete (0)
  kBaseFile = 1,            // Base file cannot be opened or its header line read (0)
  kEditsFile = 2,           // Edits file cannot be opened or its header line read (0)
  kDiffFile = 3,            // differences file cannot be created or written (0)
  kRecordCount = 4,         // number of records below 1 (0)
  kVariableCount = 5,       // number of variables below 1 (0)
  kBaseDelineator = 7,      // Base delineator code above 2 (0)
  kEditsDelineator = 10,    // Edits delineator code above 2 (0)
  kBaseEnds = 51,           // Base file ends before a record is complete (records read)
  kBaseTooFewFields = 53,   // Base record with fewer fields than variables (record)
  kEditsEnds = 54,          // Edits file ends before a record is complete (records read)
  kEditsTooFewFields = 56,  // Edits record with fewer fields than variables (record)
  kKeysDisagree = 60,       // first columns differ while they must agree (Base key rounded)
  kUnbalancedQuote = 70,    // a line with an opening double quote alone (record)
  kNoMemory = 99,           // a work array cannot be allocated (0)
};

// es_stats' error codes; the item of each is given after its condition.
enum class SummaryCode : std::int32_t {
  kOk = 0,                // the summary statistics file is complete (0)
  kDataFile = 1,          // data file: cannot be opened (1), no header line (2), ends early
                          // (observations read completely)
  kSummaryFile = 2,       // summary statistics file cannot be created or written (1)
  kObservationCount = 3,  // number of observations below 1 (1)
  kVariableCount = 4,     // number of variables below 1 (1)
  kDelineator = 5,        // delineator code outside 0 to 2 (the code)
  kVariableName = 6,      // a name with a tab, a line break, <var> or <\var>, or a first
                          // character =, +, - or @ (variable number)
  kVariableTables = 7,    // a null var_types (1), cat_counts (2) or cat_values (3), or
                          // max_cats below 1 (4), the last three with a categorical variable
  kCategoryCount = 8,     // a categorical variable with more categories than max_cats
                          // (variable number)
  kWeightsVariable = 11,  // weights variable number above the number of variables (that number)
  kWeightsFile = 12,      // weights: file cannot be opened (1), a weight unreadable (2) or
                          // negative (3)
  kTooFewFields = 53,     // an observation with fewer fields than variables (observation)
  kUnbalancedQuote = 70,  // an opening double quote alone (observation)
  kNoMemory = 99,         // no memory for the data matrix (1), work arrays (2), weights (3)
};

// eval_stats' error codes; the item of each is given after its condition.
enum class EvaluationCode : std::int32_t {
  kOk = 0,                    // the results file is complete (0)
  kPerturbedDifferences = 1,  // perturbed differences file: not opened (0), header (1 to 4),
                              // no first record (5), a later record unreadable (6)
  kImputedDifferences = 2,    // the same for the edit/impute differences file
  kSummaryFile = 3,           // summary statistics file: not opened or empty (0), a count
                              // or statistic out of range (1 to 6)
  kResultsFile = 4,           // results file cannot be created (0)
  kProbabilities = 6,         // probabilities: file not opened (0), a value outside 0..1 (-1),
                              // too few fields (record number)
  kIdentifiers = 7,           // identifier file: not opened (0), no header (1), no leading
                              // integer (2), ends before the data (-record index)
  kWeights = 14,              // weights: file not opened (0), unreadable (2), negative (3),
                              // not below the sum (4), sum not above 0 (51) or off (52)
  kOutOfStep = 66,            // out-of-step cells met; the results file is complete (count)
  kNoMemory = 99,             // an allocation failed (the allocation's number)
};

// The type of a variable, as the options and summary statistics files hold it.
enum class VariableType : std::int32_t {
  kContinuous = 1,
  kOrdinal = 2,
  kNominal = 3,
};

// The delineator of a data file's fields; the forms use -1 while none is chosen.
enum class Delineator : std::int32_t {
  kNotChosen = -1,
  kBlank = 0,
  kTab = 1,
  kComma = 2,
};

// The use_weights values that name no weights variable (a positive value is the
// weights variable's number).
enum class WeightMode : std::int32_t {
  kVariableNotSet = -2,  // the forms: a weights variable is wanted but not yet valid
  kWeightsFile = -1,     // any negative value to es_stats: the weights come from a file
  kNone = 0,             // every record weighs 1
};

// The number an enumerator stands for, as it crosses the library boundary.
template <class Code>
requires std::is_enum_v<Code>
[[nodiscard]] constexpr std::int32_t code(Code value) { return static_cast<std::int32_t>(value); }

// Every code each export returns, for the tables and tests that must know them all.
inline constexpr std::array kComparisonCodes{
    ComparisonCode::kOk,
    ComparisonCode::kBaseFile,
    ComparisonCode::kEditsFile,
    ComparisonCode::kDiffFile,
    ComparisonCode::kRecordCount,
    ComparisonCode::kVariableCount,
    ComparisonCode::kBaseDelineator,
    ComparisonCode::kEditsDelineator,
    ComparisonCode::kBaseEnds,
    ComparisonCode::kBaseTooFewFields,
    ComparisonCode::kEditsEnds,
    ComparisonCode::kEditsTooFewFields,
    ComparisonCode::kKeysDisagree,
    ComparisonCode::kUnbalancedQuote,
    ComparisonCode::kNoMemory,
};
inline constexpr std::array kSummaryCodes{
    SummaryCode::kOk,
    SummaryCode::kDataFile,
    SummaryCode::kSummaryFile,
    SummaryCode::kObservationCount,
    SummaryCode::kVariableCount,
    SummaryCode::kDelineator,
    SummaryCode::kVariableName,
    SummaryCode::kVariableTables,
    SummaryCode::kCategoryCount,
    SummaryCode::kWeightsVariable,
    SummaryCode::kWeightsFile,
    SummaryCode::kTooFewFields,
    SummaryCode::kUnbalancedQuote,
    SummaryCode::kNoMemory,
};
inline constexpr std::array kEvaluationCodes{
    EvaluationCode::kOk,
    EvaluationCode::kPerturbedDifferences,
    EvaluationCode::kImputedDifferences,
    EvaluationCode::kSummaryFile,
    EvaluationCode::kResultsFile,
    EvaluationCode::kProbabilities,
    EvaluationCode::kIdentifiers,
    EvaluationCode::kWeights,
    EvaluationCode::kOutOfStep,
    EvaluationCode::kNoMemory,
};

// Whether value is one of codes.
template <class Code, std::size_t N>
[[nodiscard]] constexpr bool is_one_of(std::int32_t value, const std::array<Code, N>& codes) {
  for (const Code c : codes) {
    if (code(c) == value) return true;
  }
  return false;
}

}  // namespace olvaren

#endif
