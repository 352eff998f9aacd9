// olvaren study: a whole evaluation study from one study file: the true data
// perturbed into replicates, each method run on each replicate, every final
// file evaluated as olvaren run evaluates it, and the methods compared.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/commands.h"
#include "cli/method_process.h"
#include "cli/run_steps.h"
#include "cli/staged_output.h"
#include "cli/statistical_inputs.h"
#include "cli/study_file.h"
#include "engine/common/workers.h"
#include "workflow/common/output_guard.h"
#include "workflow/perturb/data_rewrite.h"
#include "workflow/perturb/state_layout.h"
#include "workflow/report/method_report.h"

namespace olvaren::cli {
namespace {

namespace fs = std::filesystem;

constexpr int kUsageError = 2;
constexpr int kStudyFailed = 1;
constexpr std::size_t kErrorTailBytes = 400;
constexpr const char* kRunsHeading = "method,replicate,status,seconds,message";
constexpr const char* kMeasuresHeading = "method,replicate,variable,type,measure,value,kind";
// The folder under DIR of the files that the evaluations share while the study runs.
constexpr const char* kSharedFolder = ".shared";

void print_study_usage(std::FILE* out) {
  std::fprintf(
      out,
      "usage: olvaren study STUDY [--out DIR] [--jobs N] [--force]\n"
      "\n"
      "Runs a whole evaluation study described by the study file STUDY (TOML, or\n"
      "JSON when its name ends in .json; names in it are relative to its folder):\n"
      "  true_data = \"true.txt\"            the true data file\n"
      "  options = \"true_ss_opt.txt\"       its options file (default: beside it, its\n"
      "                                    base name followed by _ss_opt.txt; for an\n"
      "                                    SPSS, Stata or SAS file its conversion's)\n"
      "  replicates = 3                    the number of perturbations (default 1)\n"
      "  [perturbation]                    the models of 'olvaren perturb' without their\n"
      "  seed = 1                          --, each a rate, \"NAME=RATE,...\" or a table\n"
      "  missing = 0.05                    { NAME = RATE }; the sizes relative-sd,\n"
      "  unit-1000 = { income = 0.01 }     absolute-sd, outlier-factor, round-to; mar-by\n"
      "  [[methods]]                       a method run on each replicate: its words, or\n"
      "  name = \"mean\"                     one text split at blanks (quote a word with\n"
      "  command = [\"python3\", \"mean.py\",  blanks in ' or \"), never given to a shell;\n"
      "    \"{perturbed}\", \"{final}\"]       {perturbed}, {final}, {options}, {replicate}\n"
      "  time_limit = 600                  and {seed} replaced in each word; run in the\n"
      "                                    study file's folder; seconds per run (600)\n"
      "  [[methods]]                       or a method run before: a folder of final files,\n"
      "  name = \"earlier\"                  one per replicate, named by files with\n"
      "  folder = \"finals\"                 {replicate} standing for its number (default\n"
      "  files = \"final_rep{replicate}.txt\" final_rep{replicate}.txt)\n"
      "Replicate r is perturbed with the seed plus r - 1 ('olvaren perturb --seed' with\n"
      "it writes the same file). The method \"none\" (its final data the perturbed data)\n"
      "is always evaluated as the baseline. A run that fails (a status other than 0, no\n"
      "final file, a final file that cannot be evaluated) or passes its time limit (its\n"
      "process group is then killed) is recorded with its reason and the end of its\n"
      "error output, and the study goes on. The true data may be an SPSS (.sav,\n"
      ".zsav), Stata (.dta) or SAS (.sas7bdat, .xpt) file or a file separated by\n"
      "semicolons with decimal commas: it is converted once (see 'olvaren convert'),\n"
      "and the replicates are then comma-delimited with a header line (perturbed.csv).\n"
      "A method runs while the runs before it are evaluated; the summary of the true\n"
      "data and each replicate's differences from them are made once, and the same\n"
      "file is linked into (or, where links cannot be made, copied into) each run's\n"
      "folder.\n"
      "\n"
      "Written under DIR:\n"
      "  replicates/rep<r>/perturbed.EXT and perturbed_log.csv   each perturbation\n"
      "  <method>/rep<r>/                 the run's final.EXT (a command's), its output\n"
      "                                   and error output (method_output.txt,\n"
      "                                   method_errors.txt), the files of 'olvaren run'\n"
      "                                   (summary, differences, results table, report)\n"
      "                                   and measures.csv (its tidy rows)\n"
      "  study_measures.csv               every run's tidy rows: method,replicate,\n"
      "                                   variable,type,measure,value,kind\n"
      "  study_runs.csv                   method,replicate,status (ok, failed, timeout),\n"
      "                                   seconds (the method's own run),message\n"
      "  method_comparison.html           the methods compared (see 'olvaren report')\n"
      "\n"
      "options:\n"
      "  --out DIR   the output folder (default: STUDY's base name followed by _out,\n"
      "              in the current folder); it must be new, empty or an earlier\n"
      "              study's, whose folders are replaced\n"
      "  --jobs N    the methods' runs at a time, and as many evaluations beside\n"
      "              them (default: the number of cores)\n"
      "  --force     write into a DIR that holds other files too\n"
      "  --help      show this text\n"
      "\n"
      "Exit status: 0 when every run was evaluated, 1 when a run failed or timed out\n"
      "(the tables say which) or the study could not be made, 2 for a bad command line.\n");
}

int usage_error(const std::string& message) {
  std::fprintf(stderr, "olvaren study: %s\n(see 'olvaren study --help')\n", message.c_str());
  return kUsageError;
}

struct StudyArguments {
  std::string study_file;
  std::string out_dir;
  unsigned jobs = std::max(1U, std::thread::hardware_concurrency());
  bool force = false;
};

std::optional<std::string> parse_arguments(int argc, char** argv, StudyArguments& arguments) {
  for (int i = 0; i < argc; ++i) {
    const std::string_view option = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (option.size() < 2 || option.substr(0, 2) != "--") {
      if (!arguments.study_file.empty())
        return "one study file only: '" + std::string(option) + "'";
      arguments.study_file = option;
    } else if (option == "--force") {
      arguments.force = true;
    } else if (option == "--out") {
      if (value == nullptr || *value == '\0') return "--out needs a folder";
      arguments.out_dir = value;
      ++i;
    } else if (option == "--jobs") {
      const std::string_view text = value == nullptr ? "" : value;
      unsigned jobs = 0;
      const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
      if (error != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > 1024) {
        return "--jobs needs a whole number from 1 to 1024";
      }
      arguments.jobs = jobs;
      ++i;
    } else {
      return "unknown option '" + std::string(option) + "'";
    }
  }
  if (arguments.study_file.empty()) return "STUDY, the study file, is needed";
  if (arguments.out_dir.empty()) {
    const std::string name = fs::path(arguments.study_file).filename().string();
    arguments.out_dir = name.substr(0, name.find('.')) + "_out";
  }
  return std::nullopt;
}

// The files of one replicate's perturbation.
struct Replicate {
  std::int32_t number = 0;
  std::uint64_t seed = 0;
  std::string perturbed_file;
  std::string log_file;
  std::optional<std::string> problem;
};

// One method on one replicate, and what came of it.
struct StudyRun {
  const StudyMethod* method = nullptr;
  const Replicate* replicate = nullptr;
  std::string folder;
  std::string status = "failed";
  double seconds = 0.0;
  std::string message;
  RunOutcome evaluation;
};

// Runs job(0) ... job(count - 1) on up to `workers` threads.
void run_parallel(std::size_t count, unsigned workers,
                  const std::function<void(std::size_t)>& job) {
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) job(i);
  };
  std::vector<std::thread> threads;
  const std::size_t started = std::min<std::size_t>(workers, count);
  for (std::size_t t = 1; t < started; ++t) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
}

// Jobs run in the order they were added by up to `workers` threads, while more
// are added; finish() returns once every job added has run. When no thread can
// be started, add() runs the job itself.
class WorkQueue {
 public:
  explicit WorkQueue(unsigned workers) {
    for (unsigned t = 0; t < std::max(1U, workers); ++t) {
      try {
        threads_.emplace_back([this] { work(); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  ~WorkQueue() { finish(); }
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;

  void add(std::function<void()> job) {
    if (threads_.empty()) {
      job();
      return;
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
  }

  void finish() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
    }
    ready_.notify_all();
    for (std::thread& thread : threads_) {
      if (thread.joinable()) thread.join();
    }
  }

 private:
  void work() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return closed_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  bool closed_ = false;
  std::vector<std::thread> threads_;
};

// The steps every evaluation of the study shares: the summary of the true data
// and the differences of the true data and each replicate, each made once by a
// job of the evaluations' queue, added before any evaluation, and waited for
// by the evaluations that need it.
class SharedWork {
 public:
  explicit SharedWork(std::size_t replicates) : perturbations_(replicates) {}

  void make_summary(const RunFiles& files) { set(summary_, run_summary_step(files)); }
  void make_perturbation(std::size_t replicate, const RunFiles& files) {
    set(perturbations_[replicate], run_perturbation_step(files));
  }
  const SharedStep& summary() { return wait(summary_); }
  const SharedStep& perturbation(std::size_t replicate) { return wait(perturbations_[replicate]); }

 private:
  struct Slot {
    SharedStep step;
    bool done = false;
  };
  void set(Slot& slot, SharedStep step) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      slot.step = std::move(step);
      slot.done = true;
    }
    done_.notify_all();
  }
  const SharedStep& wait(Slot& slot) {
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&slot] { return slot.done; });
    return slot.step;
  }

  std::mutex mutex_;
  std::condition_variable done_;
  Slot summary_;
  std::vector<Slot> perturbations_;
};

std::string extension_of(const std::string& path) {
  const std::string extension = fs::path(path).extension().string();
  return extension.empty() ? ".txt" : extension;
}

bool holds_earlier_study(const fs::path& out) {
  std::ifstream runs(out / "study_runs.csv", std::ios::binary);
  std::string first;
  std::getline(runs, first);
  if (!first.empty() && first.back() == '\r') first.pop_back();
  return first == kRunsHeading;
}

// Whether path lies inside folder (both made absolute and normal).
bool lies_inside(const std::string& path, const fs::path& folder) {
  std::error_code ignored;
  const fs::path inner = fs::weakly_canonical(fs::absolute(path), ignored);
  const fs::path outer = fs::weakly_canonical(fs::absolute(folder), ignored);
  const std::string relative = inner.lexically_relative(outer).string();
  return !relative.empty() && relative != ".." && relative.rfind("../", 0) != 0;
}

// DIR made ready: new, empty or an earlier study's (or any with --force), the
// study's folders in it emptied, none holding an input. A message when not.
std::optional<std::string> prepare_out(const StudyArguments& arguments, const StudyPlan& plan) {
  const fs::path out(arguments.out_dir);
  std::error_code failed;
  if (fs::exists(out, failed)) {
    if (!fs::is_directory(out, failed))
      return arguments.out_dir + " is no folder; choose another --out";
    const bool empty = fs::directory_iterator(out, failed) == fs::directory_iterator();
    if (!empty && !holds_earlier_study(out) && !arguments.force) {
      return arguments.out_dir +
             " holds files and no earlier study; choose another --out, or give --force to "
             "write the study into it";
    }
  }
  std::vector<std::string> inputs = {plan.study_file, plan.user_true_file, plan.true_file,
                                     plan.options_file};
  for (const StudyMethod& method : plan.methods) {
    if (method.kind == StudyMethod::Kind::kFolder) inputs.push_back(method.folder);
  }
  std::vector<fs::path> folders = {out / "replicates", out / kSharedFolder};
  for (const StudyMethod& method : plan.methods) folders.push_back(out / method.name);
  for (const fs::path& folder : folders) {
    for (const std::string& input : inputs) {
      if (lies_inside(input, folder)) {
        return "the study would replace " + folder.string() + ", which holds the input " + input +
               "; choose another --out";
      }
    }
  }
  for (const std::string name :
       {"study_runs.csv", "study_measures.csv", "method_comparison.html"}) {
    for (const std::string& input : inputs) {
      if (shell::input_named_by((out / name).string(), {input})) {
        return (out / name).string() + " would be written over the input " + input;
      }
    }
  }
  for (const fs::path& folder : folders) {
    fs::remove_all(folder, failed);
    if (failed) return "cannot empty " + folder.string() + ": " + failed.message();
  }
  fs::create_directories(out, failed);
  if (failed)
    return "cannot create the output folder " + arguments.out_dir + ": " + failed.message();
  return std::nullopt;
}

// The perturbation of one replicate, through a temporary name for each file.
void perturb_replicate(const StudyPlan& plan, const perturb::DataLayout& layout,
                       Replicate& replicate) {
  std::error_code failed;
  fs::create_directories(fs::path(replicate.perturbed_file).parent_path(), failed);
  if (failed) {
    replicate.problem = "cannot create the folder of " + replicate.perturbed_file;
    return;
  }
  perturb::PerturbPlan replicate_plan = plan.perturbation;
  replicate_plan.seed = replicate.seed;
  const std::vector<std::string> inputs = {plan.user_true_file, plan.true_file, plan.options_file};
  StagedOutput perturbed(replicate.perturbed_file, inputs);
  StagedOutput log(replicate.log_file, inputs);
  perturb::PerturbCounts counts;
  std::optional<std::string> problem = perturb::perturb_data_file(
      plan.true_file, layout, replicate_plan, perturbed.path(), log.path(), counts);
  if (!problem && !(perturbed.publish() && log.publish())) {
    problem = "cannot put " + replicate.perturbed_file + " in place: " + std::strerror(errno);
  }
  if (problem) replicate.problem = log.final_named(perturbed.final_named(*problem));
}

// The final file of a run: the perturbed file, the method's file in its folder,
// or what its command wrote; false, with the run's status and message, when
// there is none.
bool make_final(const StudyPlan& plan, StudyRun& run, std::string& final_file) {
  const StudyMethod& method = *run.method;
  const Replicate& replicate = *run.replicate;
  const std::string number = std::to_string(replicate.number);
  if (method.kind == StudyMethod::Kind::kBaseline) {
    final_file = replicate.perturbed_file;
    return true;
  }
  if (method.kind == StudyMethod::Kind::kFolder) {
    final_file =
        (fs::path(method.folder) / substituted(method.files, {{"replicate", number}})).string();
    std::error_code ignored;
    if (!fs::is_regular_file(final_file, ignored)) {
      run.message = "no final file " + final_file;
      return false;
    }
    return true;
  }
  final_file = (fs::absolute(run.folder) / ("final" + extension_of(plan.true_file))).string();
  const std::vector<std::pair<std::string, std::string>> values = {
      {"perturbed", fs::absolute(replicate.perturbed_file).string()},
      {"final", final_file},
      {"options", fs::absolute(plan.options_file).string()},
      {"replicate", number},
      {"seed", std::to_string(replicate.seed)}};
  std::vector<std::string> words;
  for (const std::string& word : method.command) words.push_back(substituted(word, values));
  const std::string errors = (fs::path(run.folder) / "method_errors.txt").string();
  // The method's process takes a core that the evaluations' engines then leave.
  const HeldCore core;
  const ProcessOutcome outcome =
      run_process(words, plan.folder, (fs::path(run.folder) / "method_output.txt").string(), errors,
                  method.time_limit);
  run.seconds = outcome.seconds;
  const std::string tail = file_tail(errors, kErrorTailBytes);
  const std::string with_tail = tail.empty() ? "" : "; error output: " + tail;
  char limit[32];
  std::snprintf(limit, sizeof limit, "%g", method.time_limit);
  switch (outcome.status) {
    case ProcessOutcome::Status::kNotStarted:
      run.message = outcome.problem;
      return false;
    case ProcessOutcome::Status::kTimedOut:
      run.status = "timeout";
      run.message =
          "ran past its time limit of " + std::string(limit) + " s and was killed" + with_tail;
      return false;
    case ProcessOutcome::Status::kSignalled:
      run.message = "ended by signal " + std::to_string(outcome.signal) + with_tail;
      return false;
    case ProcessOutcome::Status::kExited:
      break;
  }
  if (outcome.exit_code != 0) {
    run.message = "exited with status " + std::to_string(outcome.exit_code) + with_tail;
    return false;
  }
  std::error_code ignored;
  if (!fs::is_regular_file(final_file, ignored)) {
    run.message = "wrote no final file " + final_file + with_tail;
    return false;
  }
  return true;
}

// The method's run up to its final file; false, with the run's message, when
// there is none.
bool run_method(const StudyPlan& plan, StudyRun& run, std::string& final_file) {
  std::error_code failed;
  fs::create_directories(run.folder, failed);
  if (failed) {
    run.message = "cannot create " + run.folder + ": " + failed.message();
    return false;
  }
  if (run.replicate->problem) {
    run.message = "the replicate was not perturbed";
    return false;
  }
  return make_final(plan, run, final_file);
}

RunFiles run_files(const StudyPlan& plan, const Replicate& replicate, const std::string& final_file,
                   const std::string& folder) {
  RunFiles files;
  files.true_file = plan.true_file;
  files.perturbed_file = replicate.perturbed_file;
  files.final_file = final_file;
  files.options_file = plan.options_file;
  files.log_file = replicate.log_file;
  files.out_dir = folder;
  return files;
}

// The evaluation of a run's final file, with the steps the study shares.
void evaluate_run(const StudyPlan& plan, SharedWork& shared, StudyRun& run,
                  const std::string& final_file) {
  const auto replicate = static_cast<std::size_t>(run.replicate->number - 1);
  SharedSteps steps;
  steps.summary = &shared.summary();
  steps.perturbation = &shared.perturbation(replicate);
  run.evaluation = run_evaluation_steps(run_files(plan, *run.replicate, final_file, run.folder),
                                        (fs::path(run.folder) / "measures.csv").string(), steps);
  if (run.evaluation.failure) {
    run.message = "evaluation: " + *run.evaluation.failure;
    return;
  }
  run.status = "ok";
}

std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (const char c : text) {
    if (c == '\n' || c == '\r') {
      out += ' ';
    } else {
      out += c == '"' ? "\"\"" : std::string(1, c);
    }
  }
  return out + "\"";
}

// Writes lines with CR LF ends, as the tool's other tables.
std::optional<std::string> write_lines(const std::string& path,
                                       const std::vector<std::string>& lines) {
  StagedOutput staged(path, {});
  {
    std::ofstream out(staged.path(), std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << "\r\n";
    out.flush();
    if (!out) return "cannot write " + path;
  }
  if (!staged.publish()) return "cannot put " + path + " in place: " + std::strerror(errno);
  return std::nullopt;
}

std::optional<std::string> write_tables(const fs::path& out, const std::vector<StudyRun>& runs) {
  std::vector<std::string> status_lines = {kRunsHeading};
  std::vector<std::string> measure_lines = {kMeasuresHeading};
  for (const StudyRun& run : runs) {
    const std::string prefix = run.method->name + "," + std::to_string(run.replicate->number);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", run.seconds);
    status_lines.push_back(prefix + "," + run.status + "," + seconds + "," +
                           csv_field(run.message));
    if (run.status != "ok") continue;
    const std::string text = report::tidy_text(run.evaluation.rows, report::TidyFormat::kCsv);
    std::size_t begin = text.find('\n') + 1;  // past the heading
    for (std::size_t end = text.find('\n', begin); end != std::string::npos;
         begin = end + 1, end = text.find('\n', begin)) {
      measure_lines.push_back(prefix + "," + text.substr(begin, end - begin));
    }
  }
  if (auto problem = write_lines((out / "study_runs.csv").string(), status_lines)) return problem;
  return write_lines((out / "study_measures.csv").string(), measure_lines);
}

std::optional<std::string> write_comparison(const fs::path& out,
                                            const std::vector<StudyRun>& runs) {
  std::vector<report::MethodTable> tables;
  std::vector<std::string> inputs;
  for (const StudyRun& run : runs) {
    if (run.status != "ok") continue;
    tables.push_back({run.method->name, std::to_string(run.replicate->number),
                      run.evaluation.results_file, run.evaluation.pert_diff_file,
                      run.evaluation.imp_diff_file, run.evaluation.na_bound});
    inputs.push_back(run.evaluation.results_file);
  }
  if (tables.empty()) return "no run was evaluated, so no methods are compared";
  const std::string page_file = (out / "method_comparison.html").string();
  StagedOutput page(page_file, inputs);
  std::optional<std::string> problem = report::write_method_report(tables, page.path());
  if (!page.publish() && !problem) problem = "cannot put " + page_file + " in place";
  if (problem) return page.final_named(*problem);
  return std::nullopt;
}

// The true data as the engines read them: an SPSS, Stata, SAS or semicolon file
// converted once for the whole study, with the conversion's options file unless
// the study file names one.
std::optional<std::string> take_true_data(StudyPlan& plan, StatisticalInputs& inputs) {
  std::error_code ignored;
  if (!fs::is_regular_file(plan.user_true_file, ignored)) {
    return plan.study_file + ": true_data: no file " + plan.user_true_file;
  }
  const ConvertedInput* converted = nullptr;
  if (auto problem = inputs.take(plan.user_true_file, true, converted)) {
    return plan.study_file + ": true_data: " + *problem;
  }
  if (converted == nullptr) return std::nullopt;
  plan.true_file = converted->data_file;
  if (!plan.options_given && !converted->options_file.empty()) {
    plan.options_file = converted->options_file;
  }
  return std::nullopt;
}

// The plan checked against the data before any work: the perturbation's
// variables, the files and folders it names.
std::optional<std::string> check_plan(const StudyPlan& plan, perturb::DataLayout& layout) {
  std::error_code ignored;
  if (!fs::is_regular_file(plan.true_file, ignored)) {
    return plan.study_file + ": true_data: no file " + plan.true_file;
  }
  if (auto problem = perturb::read_layout(plan.options_file, layout)) {
    return plan.study_file + ": options: " + *problem;
  }
  perturb::ResolvedPlan resolved;
  if (auto problem = perturb::resolve_plan(plan.perturbation, layout, resolved)) {
    return plan.study_file + ": perturbation: " + *problem;
  }
  for (const StudyMethod& method : plan.methods) {
    if (method.kind == StudyMethod::Kind::kFolder && !fs::is_directory(method.folder, ignored)) {
      return plan.study_file + ": the method " + method.name + ": no folder " + method.folder;
    }
  }
  return std::nullopt;
}

}  // namespace

int run_study(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      print_study_usage(stdout);
      return 0;
    }
  }
  StudyArguments arguments;
  if (auto problem = parse_arguments(argc, argv, arguments)) return usage_error(*problem);
  StudyPlan plan;
  perturb::DataLayout layout;
  StatisticalInputs inputs;
  std::optional<std::string> problem = read_study_file(arguments.study_file, plan);
  if (!problem) problem = take_true_data(plan, inputs);
  if (!problem) problem = check_plan(plan, layout);
  if (!problem) problem = prepare_out(arguments, plan);
  if (problem) {
    std::fprintf(stderr, "Error: %s\n", inputs.user_named(*problem).c_str());
    return kStudyFailed;
  }
  const fs::path out(arguments.out_dir);

  std::vector<Replicate> replicates(static_cast<std::size_t>(plan.replicates));
  for (std::size_t r = 0; r < replicates.size(); ++r) {
    Replicate& replicate = replicates[r];
    replicate.number = static_cast<std::int32_t>(r + 1);
    replicate.seed = replicate_seed(plan.perturbation.seed, replicate.number);
    const fs::path folder = out / "replicates" / ("rep" + std::to_string(replicate.number));
    replicate.perturbed_file = (folder / ("perturbed" + extension_of(plan.true_file))).string();
    replicate.log_file = (folder / "perturbed_log.csv").string();
  }
  run_parallel(replicates.size(), arguments.jobs,
               [&](std::size_t r) { perturb_replicate(plan, layout, replicates[r]); });
  for (const Replicate& replicate : replicates) {
    if (replicate.problem) {
      std::fprintf(stderr, "Error: replicate %d: %s\n", replicate.number,
                   inputs.user_named(*replicate.problem).c_str());
      return kStudyFailed;
    }
    std::printf("Replicate %d perturbed with seed %llu: %s\n", replicate.number,
                static_cast<unsigned long long>(replicate.seed), replicate.perturbed_file.c_str());
  }
  std::fflush(stdout);

  std::vector<StudyRun> runs;
  for (const StudyMethod& method : plan.methods) {
    for (const Replicate& replicate : replicates) {
      StudyRun run;
      run.method = &method;
      run.replicate = &replicate;
      run.folder = (out / method.name / ("rep" + std::to_string(replicate.number))).string();
      runs.push_back(run);
    }
  }
  std::mutex printing;
  std::size_t finished = 0;
  const auto print_run = [&](StudyRun& run) {
    run.message = inputs.user_named(run.message);
    const std::lock_guard<std::mutex> lock(printing);
    std::printf("[%zu/%zu] %s, replicate %d: %s%s%s\n", ++finished, runs.size(),
                run.method->name.c_str(), run.replicate->number, run.status.c_str(),
                run.message.empty() ? "" : ": ", run.message.c_str());
    std::fflush(stdout);
  };
  // The methods run, up to --jobs at a time, while the final files already
  // written are evaluated beside them, as many at a time; the shared steps come
  // first in the evaluations' queue.
  const fs::path shared_folder = out / kSharedFolder;
  SharedWork shared(replicates.size());
  {
    WorkQueue evaluations(arguments.jobs);
    evaluations.add([&] {
      std::error_code ignored;
      fs::create_directories(shared_folder, ignored);
      shared.make_summary(run_files(plan, replicates.front(), "", shared_folder.string()));
    });
    for (std::size_t r = 0; r < replicates.size(); ++r) {
      evaluations.add([&, r] {
        const fs::path folder = shared_folder / ("rep" + std::to_string(r + 1));
        std::error_code ignored;
        fs::create_directories(folder, ignored);
        shared.make_perturbation(r, run_files(plan, replicates[r], "", folder.string()));
      });
    }
    run_parallel(runs.size(), arguments.jobs, [&](std::size_t i) {
      StudyRun& run = runs[i];
      std::string final_file;
      if (!run_method(plan, run, final_file)) {
        print_run(run);
        return;
      }
      evaluations.add([&, final_file] {
        evaluate_run(plan, shared, run, final_file);
        print_run(run);
      });
    });
    evaluations.finish();
  }
  std::error_code ignored;
  fs::remove_all(shared_folder, ignored);
  for (const std::string& warning : runs.front().evaluation.warnings) {
    std::fprintf(stderr, "%s\n", inputs.user_named(warning).c_str());
  }

  if (auto failed = write_tables(out, runs)) {
    std::fprintf(stderr, "Error: %s\n", failed->c_str());
    return kStudyFailed;
  }
  std::printf("Runs: %s\nMeasures: %s\n", (out / "study_runs.csv").string().c_str(),
              (out / "study_measures.csv").string().c_str());
  if (auto failed = write_comparison(out, runs)) {
    std::fprintf(stderr, "Error: the comparison of the methods: %s\n", failed->c_str());
    return kStudyFailed;
  }
  std::printf("Comparison: %s\n", (out / "method_comparison.html").string().c_str());
  const auto not_ok = std::count_if(runs.begin(), runs.end(),
                                    [](const StudyRun& run) { return run.status != "ok"; });
  if (not_ok > 0) {
    std::fprintf(stderr, "%ld of %zu runs failed or timed out; see %s\n", static_cast<long>(not_ok),
                 runs.size(), (out / "study_runs.csv").string().c_str());
    return kStudyFailed;
  }
  return 0;
}

}  // namespace olvaren::cli
