// A method's program run on one replicate: started directly from its words (no
// shell reads them, so a file name cannot change what runs), in its own process
// group, with its output and error output in files, and the whole group killed
// when it runs past its time limit.
#ifndef OLVAREN_CLI_METHOD_PROCESS_H
#define OLVAREN_CLI_METHOD_PROCESS_H

#include <string>
#include <vector>

namespace olvaren::cli {

struct ProcessOutcome {
  enum class Status { kExited, kSignalled, kTimedOut, kNotStarted };
  Status status = Status::kNotStarted;
  int exit_code = 0;  // kExited
  int signal = 0;     // kSignalled
  double seconds = 0.0;
  std::string problem;  // kNotStarted: why
};

// Runs words[0] (found on PATH when it holds no "/") with words as its
// arguments, in working_folder, its standard input empty, its output into
// output_file and its error output into error_file.
[[nodiscard]] ProcessOutcome run_process(const std::vector<std::string>& words,
                                         const std::string& working_folder,
                                         const std::string& output_file,
                                         const std::string& error_file, double time_limit);

// The last max_bytes of a file, its line ends as " | "; empty when it cannot be read.
[[nodiscard]] std::string file_tail(const std::string& path, std::size_t max_bytes);

}  // namespace olvaren::cli

#endif
