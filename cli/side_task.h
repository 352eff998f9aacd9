// Work that runs on a thread of its own while the caller goes on, and whose end
// the caller waits for where it needs the result. Work that may not run beside
// the caller, or whose thread cannot be started, runs on the caller's thread
// when it is waited for, as it would without the thread. Beside the caller, the
// engine calls of the work may be held to a share of the threads.
#ifndef OLVAREN_CLI_SIDE_TASK_H
#define OLVAREN_CLI_SIDE_TASK_H

#include <exception>
#include <functional>
#include <thread>

namespace olvaren::cli {

class SideTask {
 public:
  // share: the threads the engine calls of the work may use when it runs on a
  // thread of its own (0: as many as they would alone).
  SideTask(bool beside, std::function<void()> work, unsigned share = 0);
  SideTask(const SideTask&) = delete;
  SideTask& operator=(const SideTask&) = delete;
  // Waits for work that was started and drops what it threw: the caller has
  // already stopped for a reason of its own.
  ~SideTask();

  // Returns when the work has ended, having run it here if it had not started;
  // throws what the work threw.
  void wait();
  // True, until waited for, when the work runs on a thread of its own.
  [[nodiscard]] bool beside() const noexcept { return thread_.joinable(); }

 private:
  void run() noexcept;

  std::function<void()> work_;
  std::thread thread_;
  bool done_ = false;
  std::exception_ptr failure_;
};

}  // namespace olvaren::cli

#endif
