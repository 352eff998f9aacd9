#include "cli/commands.h"

namespace olvaren::cli {

// One line per command, in the order the usage text lists them.
const Command kCommands[] = {
    {"summary", "compute the summary statistics of a data file described by its options file",
     run_summary},
    {"compare", "compare two data files and list the cells in which they differ", run_compare},
    {"evaluate", "compute the evaluation measures from two differences files", run_evaluate},
    {"describe", "draft the options file of a data file from its contents", run_describe},
#ifndef _WIN32
    {"convert", "convert an SPSS, Stata or SAS file into a data file and its options file",
     run_convert},
#endif
    {"perturb", "write a perturbed copy of a true data file and the log of its errors",
     run_perturb},
    {"run", "run a whole evaluation: summary, both comparisons, measures, report", run_run},
#ifndef _WIN32
    {"study", "run an evaluation study: perturb replicates, run and evaluate methods, compare",
     run_study},
#endif
    {"report", "write the HTML report of a finished evaluation", run_report},
    {"results", "write a results table as tidy CSV or JSON, one row per variable and measure",
     run_results},
    {nullptr, nullptr, nullptr},
};

}  // namespace olvaren::cli
