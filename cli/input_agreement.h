// Cheap checks that the inputs of an evaluation belong together, made before
// the evaluation runs: every cell of the two differences files lies within the
// records and variables of the summary statistics file, and a cell listed in
// both files has one perturbed value (the second value of the true/perturbed
// file, the first of the perturbed/final file). A summary statistics file of
// another data set fails the first, two differences files given the other way
// round the second. The evaluation's results are not touched.
#ifndef OLVAREN_CLI_INPUT_AGREEMENT_H
#define OLVAREN_CLI_INPUT_AGREEMENT_H

#include <optional>
#include <string>

namespace olvaren::cli {

struct AgreementSources {
  std::string pert_diff_file;
  std::string imp_diff_file;
  std::string sum_file;
};

// Why the files do not belong together, in words that name the file, the cell
// and the likely fix; nothing when they agree or cannot be read (the evaluation
// then reports what it cannot read).
[[nodiscard]] std::optional<std::string> inputs_disagree(const AgreementSources& sources);

}  // namespace olvaren::cli

#endif
