// The default name of the evaluation results file, made from the summary
// statistics file's name.
#ifndef OLVAREN_WORKFLOW_EVALUATION_RESULTS_FILE_NAME_H
#define OLVAREN_WORKFLOW_EVALUATION_RESULTS_FILE_NAME_H

#include <string>
#include <string_view>

namespace olvaren::evaluation {

// The part of the name before its first "_sst.txt" (letter case ignored), or
// else before its first ".", followed by "_res.xls"; "results.xls" for an
// empty name or one with neither (survey_sst.txt -> survey_res.xls,
// data.sst -> data_res.xls, .sst -> _res.xls).
[[nodiscard]] std::string results_file_name_for(std::string_view summary_file_name);

}  // namespace olvaren::evaluation

#endif
