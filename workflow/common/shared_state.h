// The program-wide variables that every form of one program reads and writes
// directly, each under its own name. One instance per program; never saved.
#ifndef OLVAREN_WORKFLOW_COMMON_SHARED_STATE_H
#define OLVAREN_WORKFLOW_COMMON_SHARED_STATE_H

#include <cstdint>
#include <string>
#include <vector>

namespace olvaren::shell {

// Every variable has this many category slots in cat_values (slot 100·v + k),
// and the same number is the stride handed to es_stats.
inline constexpr std::int32_t kCategorySlots = 100;

struct SharedState {
  std::int32_t from_menu = 0;        // 1 when the tools run under the main menu
  std::string work_path;             // working directory, without a trailing separator
  std::string work_drive;            // drive of the working directory; stays empty without drives
  std::int32_t num_obs = 0;          // observations (records) of the data file
  std::int32_t num_vars = 0;         // variables (fields per record)
  std::int32_t delin_code = 0;       // 0 blank, 1 tab, 2 comma, −1 not set
  std::int32_t out_delin_code = 0;   // delineator of the comparison's Edits file, −1 not chosen
  std::int32_t header_flag = 0;      // 1 when the data file's first line is a header
  double na_bound = 0.0;             // valid value lower bound
  std::string sum_file_name;         // summary statistics file
  std::string pert_diff_file;        // perturbed-differences file
  std::string imp_diff_file;         // edit/impute-differences file
  std::string id_file;               // identifier file
  std::int32_t prob_delin_code = 0;  // delineator of the probabilities file
  std::string eval_results_file;     // evaluation results file
  std::string prob_file;             // probabilities file
  std::int32_t prob_flag = 0;        // 1 when probabilities are provided
  std::int32_t imp_flag = 0;         // 1 when imputations are supplied
  std::int32_t id_header_flag = 0;   // 1 when the identifier file has a header line
  std::int32_t names_hold_path = 0;  // 1: the summary tool's names carry their folder
  std::int32_t info_from_file = 0;   // 1: variable information from an options file
  std::string data_file_name;        // data file described by the summary tool
  std::string picked_data_file;      // full name of the file last picked as data
  std::string options_load_name;     // options file named on Summary_form
  std::string options_save_name;     // options file named in the editor
  std::int32_t use_weights =
      0;  // 0 none, k weights variable k, −1 weights file, −2 not validly set
  std::string weights_file_name;         // weights file
  std::vector<std::string> var_names;    // one name per variable
  std::vector<std::int32_t> var_types;   // 1 continuous, 2 ordinal, 3 nominal
  std::vector<std::int32_t> cat_counts;  // categories per variable
  std::vector<std::int32_t> cat_values;  // kCategorySlots codes per variable
  std::int32_t cur_var = 0;              // variable selected in the editor
  std::int32_t skip_cat_change = 0;      // 1 while the program fills the editor's categories box
  std::string base_file_name;            // comparison tool's Base file
  std::string edits_file_name;           // comparison tool's Edits file
  std::string results_file_name;         // comparison tool's differences file
};

// Creates the four variable tables afresh for count variables: empty names,
// every type, count and code 0. A count below 1 leaves them empty.
void create_variable_tables(SharedState& state, std::int32_t count);

}  // namespace olvaren::shell

#endif
