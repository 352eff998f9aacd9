// olvaren results: the results table of an evaluation in a tidy form, one row
// per (variable, measure), for R, pandas and other tools.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/tidy_output.h"
#include "workflow/report/results_reader.h"
#include "workflow/report/tidy_results.h"

namespace olvaren::cli {
namespace {

constexpr int kUsageError = 2;
constexpr int kResultsFailed = 1;

void print_results_usage(std::FILE* out) {
  std::fprintf(out,
               "usage: olvaren results TABLE --csv|--json [--out FILE]\n"
               "\n"
               "Writes the results table of an evaluation (TABLE, the tab-separated file of\n"
               "'olvaren evaluate' or 'olvaren run') in a tidy form, to the standard output or\n"
               "to FILE. Each row has the fields\n"
               "  variable  the variable's name (empty for the records' measures and the counts)\n"
               "  type      continuous or categorical (empty where the table cannot tell)\n"
               "  measure   the row's label in the table without its blanks (alpha, beta, ...,\n"
               "            MSE; G, A, B, C), or the name of a count: bad_code_final,\n"
               "            bad_code_perturbed, unimputed, bad_code_true\n"
               "  value     the value as the table holds it; empty (null in JSON) when the\n"
               "            measure was not computed\n"
               "  kind      variable (one row per variable and measure, variables in column\n"
               "            order), records (the measures of whole records) or count\n"
               "CSV has a heading line and quotes a field with a comma, a quote or an edge\n"
               "blank; JSON is one array of objects with the same keys.\n"
               "In R:      t <- read.csv(\"res.csv\"); subset(t, kind == \"variable\")\n"
               "In pandas: t = pandas.read_csv(\"res.csv\"); t[t.kind == \"variable\"]\n"
               "\n"
               "options:\n"
               "  --csv        write CSV\n"
               "  --json       write JSON\n"
               "  --out FILE   write to FILE (never TABLE; an existing file only when it is a\n"
               "               tidy results file of the same form)\n"
               "  --help       show this text\n"
               "\n"
               "Exit status: 0 when the rows were written, 1 when the table could not be read\n"
               "or the file not written (the message says why), 2 for a bad command line.\n");
}

int usage_error(const std::string& message) {
  std::fprintf(stderr, "olvaren results: %s\n(see 'olvaren results --help')\n", message.c_str());
  return kUsageError;
}

}  // namespace

int run_results(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help" || option == "-h") {
      print_results_usage(stdout);
      return 0;
    }
  }
  std::string table_file;
  std::string out_file;
  std::optional<report::TidyFormat> format;
  for (int i = 0; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--csv" || option == "--json") {
      const report::TidyFormat chosen =
          option == "--json" ? report::TidyFormat::kJson : report::TidyFormat::kCsv;
      if (format && *format != chosen) return usage_error("give --csv or --json, not both");
      format = chosen;
    } else if (option == "--out") {
      if (i + 1 >= argc || *argv[i + 1] == '\0') return usage_error("--out needs a file name");
      out_file = argv[++i];
    } else if (option.size() >= 2 && option.substr(0, 2) == "--") {
      return usage_error("unknown option '" + std::string(option) + "'");
    } else if (!table_file.empty()) {
      return usage_error("too many file names: '" + std::string(option) + "'");
    } else {
      table_file = std::string(option);
    }
  }
  if (table_file.empty()) return usage_error("the results TABLE is needed");
  if (!format) return usage_error("give --csv or --json");

  report::ResultsTable table;
  if (const std::optional<std::string> problem = report::read_results(table_file, table)) {
    std::fprintf(stderr, "Error: %s\n", problem->c_str());
    return kResultsFailed;
  }
  if (out_file.empty()) {
    const std::string text = report::tidy_text(report::tidy_rows(table), *format);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : kResultsFailed;
  }
  if (const std::optional<std::string> problem =
          write_tidy_file(table, *format, out_file, {table_file})) {
    std::fprintf(stderr, "Error: %s\n", problem->c_str());
    return kResultsFailed;
  }
  std::printf("Tidy results written to %s\n", out_file.c_str());
  return 0;
}

}  // namespace olvaren::cli
