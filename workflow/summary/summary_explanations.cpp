#include "workflow/summary/summary_explanations.h"

#include "engine/common/codes.h"
#include "workflow/common/explanation_text.h"

namespace olvaren::summary {
namespace {

using shell::FileState;

std::string count_text(std::int32_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Where the description can be mended: the options file, when there is one.
std::string in_description(const SummaryFacts& facts) {
  return facts.options_file.empty() ? std::string("the description of the data")
                                    : "the options file " + facts.options_file;
}

std::string delineator_words(std::int32_t delin) {
  switch (delin) {
    case code(Delineator::kBlank):
      return "blanks";
    case code(Delineator::kTab):
      return "tabs";
    case code(Delineator::kComma):
      return "commas";
    default:
      break;
  }
  return "delineator code " + std::to_string(delin);
}

// Error 1: the data file cannot be opened (1), has no header line (2) or ends
// after item complete observations. A file that opens and is not empty has a
// first line, so its state tells the first two apart from the third.
std::string data_file_problem(std::int32_t item, const SummaryFacts& facts) {
  std::string sentence = shell::file_state_sentence(facts.data_state, "data file", facts.data_file);
  if (!sentence.empty()) return sentence + " Its name is given in " + in_description(facts) + ".";
  return "The data file " + facts.data_file + " ends after " +
         count_text(item, "complete observation", "complete observations") + ", while " +
         count_text(facts.observations, "observation was", "observations were") +
         " expected: give the number of observations the file holds in " + in_description(facts) +
         (facts.header ? " (the header line is not one)."
                       : ", and say whether it has a header line.");
}

std::string summary_file_problem(const SummaryFacts& facts) {
  std::string sentence =
      shell::file_state_sentence(facts.sum_state, "summary statistics file", facts.sum_file);
  if (!sentence.empty()) return sentence;
  return "The summary statistics file " + facts.sum_file +
         " could not be written: the disk may be full, or another program holds the file; close "
         "it or choose another name.";
}

std::string weights_file_problem(std::int32_t item, const SummaryFacts& facts) {
  if (item == 1) {
    std::string sentence =
        shell::file_state_sentence(facts.weights_state, "weights file", facts.weights_file);
    if (!sentence.empty()) return sentence + " Its name is given in " + in_description(facts) + ".";
    return "The weights file " + facts.weights_file + " could not be opened: check its name in " +
           in_description(facts) + ".";
  }
  if (item == 3) {
    return "A weight is below 0: every record's weight must be 0 or more; check the weights of " +
           (facts.weights_file.empty() ? "the weights variable" : facts.weights_file) + ".";
  }
  return "The weights file " + facts.weights_file + " holds fewer than " +
         count_text(facts.observations, "number", "numbers") +
         ", one weight per observation in the order of the data, or one of them is not a "
         "number: check it against the data file.";
}

}  // namespace

std::string summary_explanation(std::int32_t code, std::int32_t item, const SummaryFacts& facts) {
  switch (static_cast<SummaryCode>(code)) {
    case SummaryCode::kDataFile:
      return data_file_problem(item, facts);
    case SummaryCode::kSummaryFile:
      return summary_file_problem(facts);
    case SummaryCode::kObservationCount:
      return "The number of observations is " + std::to_string(facts.observations) +
             ": give the number of records of the data file, at least 1, in " +
             in_description(facts) + ".";
    case SummaryCode::kVariableCount:
      return "The number of variables is " + std::to_string(facts.variables) +
             ": give the number of fields of a record, at least 1, in " + in_description(facts) +
             ".";
    case SummaryCode::kDelineator:
      return "The delineator code " + std::to_string(item) +
             " is not one of 0 (blank), 1 (tab) and 2 (comma): mend it in " +
             in_description(facts) + ".";
    case SummaryCode::kWeightsVariable:
      return "The weights variable is number " + std::to_string(item) + ", but the data have " +
             count_text(facts.variables, "variable", "variables") +
             ": give the number of the column that holds the weights.";
    case SummaryCode::kWeightsFile:
      return weights_file_problem(item, facts);
    case SummaryCode::kTooFewFields:
      return "Observation " + std::to_string(item) + " of the data file " + facts.data_file +
             " has fewer than " + std::to_string(facts.variables) + " fields separated by " +
             delineator_words(facts.delin) +
             (item == 1 ? ": already the first is short, so the delineator is likely wrong or the "
                          "number of variables too large; mend them in "
                        : ": a value may be missing from that line; else mend the number of "
                          "variables in ") +
             in_description(facts) + ".";
    case SummaryCode::kUnbalancedQuote:
      return "Observation " + std::to_string(item) + " of the data file " + facts.data_file +
             " opens a double quote that it never closes: close the quoted text or remove the "
             "stray quote.";
    case SummaryCode::kVariableName:
      return "The name of variable " + std::to_string(item) +
             " holds a tab, a line break, <var> or <\\var>, or begins with =, +, - or @, which "
             "no options file or results table can hold: rename it in " +
             in_description(facts) + ".";
    case SummaryCode::kVariableTables:
      return "The library was called without the variable tables it reads (table " +
             std::to_string(item) +
             " of the types, the category counts, the category codes and their row length): "
             "the calling program must pass them.";
    case SummaryCode::kCategoryCount:
      return "Variable " + std::to_string(item) +
             " has more categories than the rows of the category table hold: give at most as "
             "many codes as the table has slots, in " +
             in_description(facts) + ".";
    case SummaryCode::kNoMemory:
      return "There was not enough memory for the data of " +
             count_text(facts.observations, "observation", "observations") +
             ": close other programs, or check that the number of observations is right.";
    case SummaryCode::kOk:
      break;
  }
  return shell::unknown_error_explanation("calculation", code, item);
}

}  // namespace olvaren::summary
