#include "cli/side_task.h"

#include <system_error>
#include <utility>

#include "engine/common/workers.h"

namespace olvaren::cli {

SideTask::SideTask(bool beside, std::function<void()> work, unsigned share)
    : work_(std::move(work)) {
  if (!beside) return;
  try {
    thread_ = std::thread([this, share] {
      const ThreadShare held_share(share);
      run();
    });
  } catch (const std::system_error&) {
    // No thread: wait() runs the work.
  }
}

SideTask::~SideTask() {
  if (thread_.joinable()) thread_.join();
}

void SideTask::wait() {
  if (thread_.joinable()) {
    thread_.join();
  } else if (!done_) {
    run();
  }
  done_ = true;
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void SideTask::run() noexcept {
  try {
    work_();
  } catch (...) {
    failure_ = std::current_exception();
  }
}

}  // namespace olvaren::cli
