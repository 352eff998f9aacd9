#include "cli/method_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

extern char** environ;

namespace olvaren::cli {
namespace {

// The spawn's file actions and attributes, released on every path.
struct SpawnSetup {
  posix_spawn_file_actions_t actions{};
  posix_spawnattr_t attributes{};
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// Waits for the child; kills its process group when the limit passes. The
// group is killed after a normal end too, so that nothing the method left
// running outlives its run.
ProcessOutcome wait_for(pid_t child, double time_limit,
                        std::chrono::steady_clock::time_point start) {
  ProcessOutcome outcome;
  const auto limit = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(time_limit));
  auto pause = std::chrono::milliseconds(1);
  int status = 0;
  bool timed_out = false;
  for (;;) {
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) break;
    if (ended < 0 && errno != EINTR) break;
    if (std::chrono::steady_clock::now() >= limit) {
      timed_out = true;
      kill(-child, SIGKILL);
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
  kill(-child, SIGKILL);
  outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (timed_out) {
    outcome.status = ProcessOutcome::Status::kTimedOut;
  } else if (WIFEXITED(status)) {
    outcome.status = ProcessOutcome::Status::kExited;
    outcome.exit_code = WEXITSTATUS(status);
  } else {
    outcome.status = ProcessOutcome::Status::kSignalled;
    outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
  return outcome;
}

}  // namespace

ProcessOutcome run_process(const std::vector<std::string>& words, const std::string& working_folder,
                           const std::string& output_file, const std::string& error_file,
                           double time_limit) {
  ProcessOutcome outcome;
  if (words.empty()) {
    outcome.problem = "no program to run";
    return outcome;
  }
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (const std::string& word : words) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);

  SpawnSetup setup;
  const int write_flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
  int failed =
      posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (failed == 0) {
    failed = posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, output_file.c_str(),
                                              write_flags & ~O_CLOEXEC, 0644);
  }
  if (failed == 0) {
    failed = posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, error_file.c_str(),
                                              write_flags & ~O_CLOEXEC, 0644);
  }
  if (failed == 0 && !working_folder.empty()) {
    failed = posix_spawn_file_actions_addchdir_np(&setup.actions, working_folder.c_str());
  }
  if (failed == 0) failed = posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETPGROUP);
  if (failed == 0) failed = posix_spawnattr_setpgroup(&setup.attributes, 0);
  if (failed != 0) {
    outcome.problem = std::string("cannot prepare the run: ") + std::strerror(failed);
    return outcome;
  }
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  failed = posix_spawnp(&child, argv[0], &setup.actions, &setup.attributes, argv.data(), environ);
  if (failed != 0) {
    outcome.problem = "cannot start " + words[0] + ": " + std::strerror(failed);
    return outcome;
  }
  return wait_for(child, time_limit, start);
}

std::string file_tail(const std::string& path, std::size_t max_bytes) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return "";
  const std::streamoff size = in.tellg();
  const std::streamoff begin =
      std::max<std::streamoff>(0, size - static_cast<std::streamoff>(max_bytes));
  in.seekg(begin);
  std::string text(static_cast<std::size_t>(size - begin), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::string out;
  for (const char c : text) {
    if (c == '\n') {
      out += " | ";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

}  // namespace olvaren::cli
