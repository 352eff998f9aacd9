// The file names of the summary tool: the defaults derived from a data file's
// name, and full names inside the working folder.
#ifndef OLVAREN_WORKFLOW_SUMMARY_FILE_NAMES_H
#define OLVAREN_WORKFLOW_SUMMARY_FILE_NAMES_H

#include <string>

#include "workflow/common/shared_state.h"

namespace olvaren::summary {

#if defined(_WIN32)
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

struct DefaultNames {
  std::string options_file;
  std::string sum_file;
};

// From the text before the first "." of the name (the folder part included):
// ‹survey.dat› gives ‹survey_ss_opt.txt› and ‹survey_sst.txt›; a name without a
// "." keeps all of itself; an empty name or one that starts with "." gives
// "ss_opt.txt" and no summary statistics file name.
[[nodiscard]] DefaultNames default_names(const std::string& data_file_name);

// A name as the summary tool opens or writes it: as held when names_hold_path
// is 1, otherwise work_path, the separator and the name.
[[nodiscard]] std::string full_name(const shell::SharedState& state, const std::string& name);

// The name a file picked in Summary_form's file list is held under: inside
// work_path while names_hold_path is 1 (an empty work_path is the root folder,
// whose path loses its only separator), otherwise the bare name.
[[nodiscard]] std::string picked_name(const shell::SharedState& state, const std::string& bare);

// A file name read from the options file options_file: a name that is not
// absolute lies in that file's folder (an empty name stays empty).
[[nodiscard]] std::string inside_folder_of(const std::string& options_file,
                                           const std::string& name);

// The part of a name after its last separator (all of it when it has none).
[[nodiscard]] std::string bare_name(const std::string& name);

}  // namespace olvaren::summary

#endif
