#include "workflow/evaluation/eval_explanations.h"

#include "engine/common/codes.h"
#include "workflow/common/explanation_text.h"

namespace olvaren::evaluation {
namespace {

using shell::FileState;

std::string opened_or(FileState state, const std::string& role, const std::string& name,
                      const std::string& otherwise) {
  std::string sentence = shell::file_state_sentence(state, role, name);
  return sentence.empty() ? otherwise : sentence;
}

// Errors 1 and 2: one of the two differences files.
std::string differences_problem(std::int32_t item, const std::string& role, const std::string& name,
                                FileState state) {
  const std::string file = "The " + role + " " + name;
  switch (item) {
    case 0:
      return opened_or(state, role, name, file + " could not be opened: check its name.");
    case 1:
    case 2:
    case 3:
    case 4:
      return file +
             " has no header of a differences file (the lines <Number of Edits>, the count and "
             "<Start of Edits>): name the file that the comparison wrote, not a data file.";
    case 5:
      return file + " states differences but lists none: compare the data files again.";
    default:
      break;
  }
  return file +
         " holds a line that is not a difference (record, variable and two values), or fewer "
         "lines than its header states: compare the data files again, and do not edit the file.";
}

std::string summary_problem(std::int32_t item, const EvalFacts& facts) {
  const std::string file = "The summary statistics file " + facts.sum_file;
  if (item == 0) {
    return opened_or(facts.sum_state, "summary statistics file", facts.sum_file,
                     file +
                         " is empty or ends before its weights line: name the file that the "
                         "summary statistics wrote for the true data.");
  }
  static const char* const kParts[] = {"",
                                       "number of observations (at least 2)",
                                       "number of variables or a variable's name",
                                       "sum of weights",
                                       "type or categories of a variable",
                                       "statistics of a variable",
                                       "statistics of a variable"};
  const char* part = item >= 1 && item <= 6 ? kParts[item] : "contents";
  return file + " holds no readable " + part +
         ": it is not a summary statistics file, or it was cut short; calculate the summary "
         "statistics of the true data again.";
}

std::string results_problem(const EvalFacts& facts) {
  return opened_or(facts.results_state, "results file", facts.results_file,
                   "The results file " + facts.results_file +
                       " could not be written (another program may hold it): close it or "
                       "choose another name.");
}

std::string probabilities_problem(std::int32_t item, const EvalFacts& facts) {
  if (item == 0) {
    return opened_or(facts.prob_state, "probabilities file", facts.prob_file,
                     "The probabilities file " + facts.prob_file + " could not be opened.");
  }
  if (item < 0) {
    return "A probability in " + facts.prob_file +
           " lies outside 0 to 1: every value must be a probability that the cell is in error.";
  }
  return "Record " + std::to_string(item) + " of the probabilities file " + facts.prob_file +
         " has fewer fields than the identifier and one probability per variable: check its "
         "delineator and that line.";
}

std::string identifiers_problem(std::int32_t item, const EvalFacts& facts) {
  const std::string file = "The identifier file " + facts.id_file;
  if (item == 0) {
    return opened_or(facts.id_state, "identifier file", facts.id_file,
                     file + " could not be opened.");
  }
  if (item == 1) return file + " has no header line: leave out the header line option.";
  if (item == 2) {
    return file +
           " has a line that does not start with a whole number, the record's "
           "identifier" +
           (facts.id_header ? "" : " (has the file a header line?)") + ".";
  }
  return file + " ends after " + std::to_string(item < 0 ? -item : item) +
         " identifiers, before the probabilities do: it must hold one line per record of the "
         "true data.";
}

std::string weights_problem(std::int32_t item, const EvalFacts& facts) {
  const std::string where = facts.weights_file.empty()
                                ? "the summary statistics file " + facts.sum_file
                                : "the weights file " + facts.weights_file;
  switch (item) {
    case 0:
      return opened_or(facts.weights_state, "weights file", facts.weights_file,
                       "The weights file " + facts.weights_file +
                           " that the summary statistics file names could not be opened.") +
             " A relative name is looked for beside the summary statistics file, then from the "
             "current folder.";
    case 2:
      return "The weights in " + where +
             " end early or hold a text that is no number: one weight per record is expected.";
    case 3:
      return "A weight in " + where + " is below 0: every weight must be 0 or more.";
    case 4:
      return "A weight in " + where +
             " is not below the sum of weights that the summary statistics give: the weights do "
             "not belong to this summary statistics file; calculate it again.";
    case 51:
      return "The weights in " + where + " sum to 0 or less: at least one must be above 0.";
    default:
      break;
  }
  return "The weights in " + where +
         " do not sum to the sum of weights that the summary statistics give: the weights file "
         "changed since; calculate the summary statistics again.";
}

}  // namespace

std::string eval_explanation(std::int32_t code, std::int32_t item, const EvalFacts& facts) {
  switch (static_cast<EvaluationCode>(code)) {
    case EvaluationCode::kPerturbedDifferences:
      return differences_problem(item, "perturbed differences file", facts.pert_diff_file,
                                 facts.pert_diff_state);
    case EvaluationCode::kImputedDifferences:
      return differences_problem(item, "edit/impute differences file", facts.imp_diff_file,
                                 facts.imp_diff_state);
    case EvaluationCode::kSummaryFile:
      return summary_problem(item, facts);
    case EvaluationCode::kResultsFile:
      return results_problem(facts);
    case EvaluationCode::kProbabilities:
      return probabilities_problem(item, facts);
    case EvaluationCode::kIdentifiers:
      return identifiers_problem(item, facts);
    case EvaluationCode::kWeights:
      return weights_problem(item, facts);
    case EvaluationCode::kOutOfStep:
      return std::to_string(item) + (item == 1 ? " cell" : " cells") + " of " +
             facts.imp_diff_file + " did not fall in step with " + facts.pert_diff_file +
             ": the two differences files should come from the same perturbed data (true "
             "against perturbed, then perturbed against final); check they are not swapped.";
    case EvaluationCode::kNoMemory:
      return "There was not enough memory for the evaluation (allocation " + std::to_string(item) +
             "): close other programs, or check the counts in the summary statistics file.";
    case EvaluationCode::kOk:
      break;
  }
  return shell::unknown_error_explanation("evaluation", code, item);
}

}  // namespace olvaren::evaluation
