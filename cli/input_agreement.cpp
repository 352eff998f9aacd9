#include "cli/input_agreement.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/common/codes.h"
#include "engine/common/input_file.h"
#include "engine/common/values.h"
#include "engine/evaluation/diff_stream.h"
#include "engine/evaluation/eval_inputs.h"
#include "engine/evaluation/text_cursor.h"
#include "workflow/common/number_text.h"

namespace olvaren::cli {
namespace {

constexpr std::int32_t kNoLimit = std::numeric_limits<std::int32_t>::max();

// The 0-based record of a stream's current cell.
std::int32_t record_of(const DiffStream& stream) {
  const std::int64_t variable_part = static_cast<std::int64_t>(stream.variable()) + 2147483648LL;
  return static_cast<std::int32_t>((stream.key() - variable_part) / 4294967296LL);
}

std::string cell_words(const DiffStream& stream) {
  return "record " + std::to_string(static_cast<std::int64_t>(record_of(stream)) + 1) +
         ", variable " + std::to_string(static_cast<std::int64_t>(stream.variable()) + 1);
}

std::string value_words(double value) {
  return is_missing(value) ? std::string("missing") : shell::plain_number_text(value);
}

bool same_value(double a, double b) { return is_missing(a) ? is_missing(b) : a == b; }

// One differences file read cell by cell, every cell it lists.
class CellReader {
 public:
  CellReader(const std::string& name, std::int32_t code) : code_(code) {
    opened_ = file_.open(name.c_str());
  }

  // False when the file cannot be read up to its first cell.
  [[nodiscard]] bool start() {
    if (!opened_) return false;
    source_.emplace(file_.get());
    std::int64_t count = 0;
    if (!read_diff_header(*source_, code_, count, 0).ok()) return false;
    stream_.emplace(*source_, code_, count, kNoLimit, kNoLimit, false, 0);
    return stream_->start().ok();
  }
  [[nodiscard]] bool at_end() const { return stream_->at_end(); }
  [[nodiscard]] bool advance() { return stream_->advance().ok(); }
  [[nodiscard]] const DiffStream& cell() const { return *stream_; }

 private:
  std::int32_t code_;
  InputFile file_;
  bool opened_ = false;
  std::optional<TextCursor> source_;
  std::optional<DiffStream> stream_;
};

// The first cell of a file beyond the summary's records or variables.
std::optional<std::string> beyond_counts(const CellReader& reader, const std::string& file,
                                         const SummaryStatistics& summary,
                                         const std::string& sum_file) {
  const DiffStream& cell = reader.cell();
  if (record_of(cell) < summary.num_obs && cell.variable() < summary.num_vars) {
    return std::nullopt;
  }
  return "Error: " + file + " lists a cell at " + cell_words(cell) +
         ", but the summary "
         "statistics file " +
         sum_file + " describes " + std::to_string(summary.num_obs) + " records of " +
         std::to_string(summary.num_vars) +
         " variables: the files come from different data sets; give the summary statistics "
         "file of the true data that were compared.";
}

}  // namespace

std::optional<std::string> inputs_disagree(const AgreementSources& sources) {
  SummaryStatistics summary;
  {
    InputFile sum_file;
    if (!sum_file.open(sources.sum_file.c_str())) return std::nullopt;
    TextCursor sum_source(sum_file.get());
    if (!read_summary(sum_source, summary).ok()) return std::nullopt;
  }
  CellReader perturbed(sources.pert_diff_file, code(EvaluationCode::kPerturbedDifferences));
  CellReader edited(sources.imp_diff_file, code(EvaluationCode::kImputedDifferences));
  const bool perturbed_read = perturbed.start();
  const bool edited_read = edited.start();
  // Each file walked in its order; a cell of both is compared where they meet.
  while ((perturbed_read && !perturbed.at_end()) || (edited_read && !edited.at_end())) {
    const bool take_perturbed =
        perturbed_read && !perturbed.at_end() &&
        (!edited_read || edited.at_end() || perturbed.cell().key() <= edited.cell().key());
    CellReader& reader = take_perturbed ? perturbed : edited;
    const std::string& file = take_perturbed ? sources.pert_diff_file : sources.imp_diff_file;
    if (auto problem = beyond_counts(reader, file, summary, sources.sum_file)) return problem;
    if (take_perturbed && edited_read && !edited.at_end() &&
        perturbed.cell().key() == edited.cell().key() &&
        !same_value(perturbed.cell().second(), edited.cell().first())) {
      return "Error: at " + cell_words(perturbed.cell()) + " the perturbed value is " +
             value_words(perturbed.cell().second()) + " in " + sources.pert_diff_file +
             " (true against perturbed) but " + value_words(edited.cell().first()) + " in " +
             sources.imp_diff_file +
             " (perturbed against final): the two differences files are swapped or come from "
             "different perturbed data; give the true/perturbed file first.";
    }
    if (!reader.advance()) return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace olvaren::cli
