// olvaren report: the HTML report of a finished evaluation, from its results
// table and its two differences files.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/command_arguments.h"
#include "cli/commands.h"
#include "cli/na_bound_choice.h"
#include "cli/staged_output.h"
#include "workflow/common/output_guard.h"
#include "workflow/report/html_report.h"
#include "workflow/report/method_report.h"

namespace olvaren::cli {
namespace {

constexpr int kUsageError = 2;
constexpr int kReportFailed = 1;

void print_report_usage(std::FILE* out) {
  std::fprintf(out,
               "usage: olvaren report RESULTS PERT_DIFF IMP_DIFF [--out REPORT] [--options FILE]\n"
               "                      [--na-bound X] [--force]\n"
               "       olvaren report --method NAME=TABLE[,PERT_DIFF,IMP_DIFF]\n"
               "                      [--method NAME=TABLE[,PERT_DIFF,IMP_DIFF] ...]\n"
               "                      [--imputations] [--out REPORT] [--options FILE]\n"
               "                      [--na-bound X] [--force]\n"
               "\n"
               "Writes one self-contained HTML page for a finished evaluation: the results\n"
               "table (RESULTS) with every measure named in words, a bar chart of alpha, beta\n"
               "and delta per variable, and for the imputed cells (from the differences files\n"
               "of the true against the perturbed data, PERT_DIFF, and of the perturbed\n"
               "against the final data, IMP_DIFF) the distribution functions and a scatter of\n"
               "final against true values per continuous variable and the change table per\n"
               "categorical variable. The page needs no network and no script.\n"
               "\n"
               "With --method it compares methods instead: each TABLE is a results table of\n"
               "the method NAME, and a NAME given again adds a replicate (the method run on\n"
               "another perturbation of the same true data). Per measure and variable the page\n"
               "sets the methods side by side with their mean over the replicates, the\n"
               "standard deviation and the smallest and largest replicate, marks the best\n"
               "method of each row, ranks the methods per variable and draws alpha, beta and\n"
               "delta per method. Given with a TABLE its evaluation's two differences files\n"
               "(PERT_DIFF, IMP_DIFF), the page also draws per continuous variable the\n"
               "distribution functions of the imputed cells of every method in one chart,\n"
               "each method's cells pooled over its replicates, over those of their true\n"
               "values. The last two commas separate the differences files, so a TABLE\n"
               "whose name holds two commas or more needs them given too.\n"
               "\n"
               "options:\n"
               "  --out REPORT   the page (default: the part of RESULTS's name before its\n"
               "                 first \".\" followed by \"_report.html\", beside RESULTS; with\n"
               "                 --method: method_comparison.html beside the first TABLE)\n"
               "  --options FILE the options file of the true data: its valid value lower\n"
               "                 bound is used, as for the evaluation\n"
               "  --na-bound X   values below X are not valid and are left out of the charts\n"
               "                 (default: the options file's, else 0, as for the evaluation);\n"
               "                 with --method, for the differences files\n"
               "  --force        replace a file of the report's name that exists already\n"
               "                 (never one of the three inputs, nor a TABLE or its\n"
               "                 differences files)\n"
               "  --method NAME=TABLE[,PERT_DIFF,IMP_DIFF]  a results table of the method NAME\n"
               "                 and, if given, its differences files (see above)\n"
               "  --imputations  the tables of one NAME are imputations of one perturbation\n"
               "                 (multiple imputation): their measures are averaged, with\n"
               "                 the spread between the imputations beside them\n"
               "  --help         show this text\n"
               "\n"
               "Exit status: 0 when the page was written, 1 when it could not be (the message\n"
               "says why), 2 for a bad command line.\n");
}

int usage_error(const std::string& message) {
  std::fprintf(stderr, "olvaren report: %s\n(see 'olvaren report --help')\n", message.c_str());
  return kUsageError;
}

// What the command line of report asks for.
struct ReportArguments {
  std::string files[3];
  int positional_count = 0;
  std::string report_file;
  std::optional<double> na_bound;
  std::string options_file;
  bool force = false;
  std::vector<report::MethodTable> methods;  // replicates numbered per method from 1
  bool imputations = false;
};

// Adds the table of a "--method NAME=TABLE" or "--method NAME=TABLE,PERT_DIFF,IMP_DIFF";
// a message when it is not one. With fewer than two commas the whole rest is
// the table, as it always was.
std::optional<std::string> add_method(const char* text, ReportArguments& arguments) {
  const std::string_view given = text == nullptr ? "" : text;
  const std::size_t equals = given.find('=');
  if (equals == std::string_view::npos || equals == 0 || equals + 1 == given.size()) {
    return "--method needs NAME=TABLE, a method's name and its results table, not '" +
           std::string(given) + "'";
  }
  const std::string name(given.substr(0, equals));
  std::size_t replicate = 1;
  for (const report::MethodTable& table : arguments.methods) replicate += table.method == name;
  report::MethodTable table{name, std::to_string(replicate), std::string(given.substr(equals + 1))};
  const std::size_t last = given.rfind(',');
  const std::size_t before = last > equals ? given.rfind(',', last - 1) : std::string_view::npos;
  if (before != std::string_view::npos && before > equals) {
    table.table_file = std::string(given.substr(equals + 1, before - equals - 1));
    table.pert_diff = std::string(given.substr(before + 1, last - before - 1));
    table.imp_diff = std::string(given.substr(last + 1));
    if (table.table_file.empty() || table.pert_diff.empty() || table.imp_diff.empty()) {
      return "--method needs NAME=TABLE,PERT_DIFF,IMP_DIFF, a method's name, its results table "
             "and its two differences files, not '" +
             std::string(given) + "'";
    }
  }
  arguments.methods.push_back(std::move(table));
  return std::nullopt;
}

// Parses the command line; a message when it is not usable.
std::optional<std::string> parse_report_arguments(int argc, char** argv,
                                                  ReportArguments& arguments) {
  for (int i = 0; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option.size() < 2 || option.substr(0, 2) != "--") {
      if (arguments.positional_count == 3) {
        return "too many file names: '" + std::string(option) + "'";
      }
      arguments.files[arguments.positional_count++] = std::string(option);
    } else if (option == "--out" || option == "--options") {
      if (i + 1 >= argc || *argv[i + 1] == '\0') return std::string(option) + " needs a file name";
      (option == "--out" ? arguments.report_file : arguments.options_file) = argv[++i];
    } else if (option == "--na-bound") {
      const char* text = i + 1 < argc ? argv[++i] : nullptr;
      const std::optional<double> bound = finite_number(text);
      if (!bound && real_number(text)) {
        return std::string("--na-bound must be a finite number, not '") + text + "'";
      }
      if (!bound) return "--na-bound needs a number";
      arguments.na_bound = *bound;
    } else if (option == "--force") {
      arguments.force = true;
    } else if (option == "--method") {
      if (auto problem = add_method(i + 1 < argc ? argv[++i] : nullptr, arguments)) return problem;
    } else if (option == "--imputations") {
      arguments.imputations = true;
    } else {
      return "unknown option '" + std::string(option) + "'";
    }
  }
  return std::nullopt;
}

// The page that compares the methods of --method.
int run_method_report(ReportArguments& arguments) {
  if (arguments.imputations) {
    for (report::MethodTable& table : arguments.methods) table.replicate = "1";
  }
  std::vector<std::string> inputs;
  bool differences = false;
  for (const report::MethodTable& table : arguments.methods) {
    inputs.push_back(table.table_file);
    if (table.pert_diff.empty()) continue;
    inputs.push_back(table.pert_diff);
    inputs.push_back(table.imp_diff);
    differences = true;
  }
  if (differences) {
    const std::optional<double> bound =
        chosen_na_bound("olvaren report", arguments.na_bound, arguments.options_file);
    if (!bound) return kReportFailed;
    for (report::MethodTable& table : arguments.methods) table.na_bound = *bound;
  }
  std::string& report_file = arguments.report_file;
  if (report_file.empty()) {
    report_file =
        (std::filesystem::path(inputs.front()).parent_path() / "method_comparison.html").string();
  }
  std::error_code ignored;
  if (!arguments.force && !shell::input_named_by(report_file, inputs) &&
      std::filesystem::exists(report_file, ignored)) {
    std::fprintf(stderr,
                 "Error: %s exists already; give --force to replace it or --out for another name\n",
                 report_file.c_str());
    return kReportFailed;
  }
  StagedOutput page(report_file, inputs);
  std::optional<std::string> problem = report::write_method_report(arguments.methods, page.path());
  if (!page.publish() && !problem) {
    problem = "cannot create the report " + report_file + ": " + std::strerror(errno);
  }
  if (problem) {
    std::fprintf(stderr, "Error: %s\n", page.final_named(*problem).c_str());
    return kReportFailed;
  }
  std::printf("Report written to %s\n", report_file.c_str());
  return 0;
}

}  // namespace

int run_report(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help" || option == "-h") {
      print_report_usage(stdout);
      return 0;
    }
  }
  ReportArguments arguments;
  if (auto problem = parse_report_arguments(argc, argv, arguments)) return usage_error(*problem);
  if (!arguments.methods.empty()) {
    if (arguments.positional_count > 0) {
      return usage_error("give either RESULTS PERT_DIFF IMP_DIFF or --method tables, not both");
    }
    const bool differences =
        std::any_of(arguments.methods.begin(), arguments.methods.end(),
                    [](const report::MethodTable& table) { return !table.pert_diff.empty(); });
    if (!differences && (arguments.na_bound || !arguments.options_file.empty())) {
      return usage_error(
          "--na-bound and --options are for differences files: give them with "
          "RESULTS PERT_DIFF IMP_DIFF or --method NAME=TABLE,PERT_DIFF,IMP_DIFF");
    }
    return run_method_report(arguments);
  }
  if (arguments.imputations) return usage_error("--imputations needs --method tables");
  std::string(&files)[3] = arguments.files;
  const int positional_count = arguments.positional_count;
  std::string& report_file = arguments.report_file;
  const bool force = arguments.force;
  if (positional_count < 3) return usage_error("RESULTS, PERT_DIFF and IMP_DIFF files are needed");
  if (report_file.empty()) report_file = report::default_report_name(files[0]);
  // An input is refused by the writer, with --force too; any other file is
  // replaced only when asked.
  std::error_code ignored;
  const std::vector<std::string> inputs(std::begin(files), std::end(files));
  if (!force && !shell::input_named_by(report_file, inputs) &&
      std::filesystem::exists(report_file, ignored)) {
    std::fprintf(stderr,
                 "Error: %s exists already; give --force to replace it or --out for another name\n",
                 report_file.c_str());
    return kReportFailed;
  }

  for (int k = 1; k < 3; ++k) {
    if (const std::optional<std::string> problem =
            not_readable_twice(files[k], "each differences file")) {
      std::fprintf(stderr, "Error: %s\n", problem->c_str());
      return kReportFailed;
    }
  }
  const std::optional<double> bound =
      chosen_na_bound("olvaren report", arguments.na_bound, arguments.options_file);
  if (!bound) return kReportFailed;
  const report::ReportSources sources{files[0], files[1], files[2]};
  // The page appears whole under its name, or as the writer left it.
  StagedOutput page(report_file, inputs);
  std::optional<std::string> problem = report::write_report(sources, *bound, page.path());
  if (!page.publish() && !problem) {
    problem = "cannot create the report " + report_file + ": " + std::strerror(errno);
  }
  if (problem) {
    std::fprintf(stderr, "Error: %s\n", page.final_named(*problem).c_str());
    return kReportFailed;
  }
  std::printf("Report written to %s\n", report_file.c_str());
  return 0;
}

}  // namespace olvaren::cli
