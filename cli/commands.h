// The commands of the command-line tool. Each takes the arguments after its
// name and returns the process exit status.
#ifndef OLVAREN_CLI_COMMANDS_H
#define OLVAREN_CLI_COMMANDS_H

namespace olvaren::cli {

struct Command {
  const char* name;
  const char* summary;  // one line for the usage text
  int (*run)(int argc, char** argv);
};

// olvaren summary OPTIONS_FILE [--out SUM_FILE]: the summary statistics of a data file.
int run_summary(int argc, char** argv);
// olvaren compare BASE EDITS [DIFF] [options]: the comparison of two data files.
int run_compare(int argc, char** argv);

// olvaren evaluate PERT_DIFF IMP_DIFF SUMMARY RESULTS [options]: the evaluation measures.
int run_evaluate(int argc, char** argv);

// olvaren describe DATA_FILE [options]: drafts the options file of a data file.
int run_describe(int argc, char** argv);

// olvaren convert IN OUT [options]: an SPSS, Stata or SAS file as a data file.
int run_convert(int argc, char** argv);

// olvaren perturb TRUE --out PERTURBED --seed S [models]: known errors put into TRUE.
int run_perturb(int argc, char** argv);

// olvaren run TRUE PERTURBED FINAL [options]: a whole evaluation and its report.
int run_run(int argc, char** argv);

// olvaren study STUDY [--out DIR] [--jobs N] [--force]: a whole evaluation study.
int run_study(int argc, char** argv);

// olvaren report RESULTS PERT_DIFF IMP_DIFF [options]: the HTML report of an evaluation.
int run_report(int argc, char** argv);

// olvaren results TABLE --csv|--json [--out FILE]: the results table in a tidy form.
int run_results(int argc, char** argv);

// Every command the tool knows, ending with an entry whose name is null.
extern const Command kCommands[];

}  // namespace olvaren::cli

#endif
