// How far the engine calls of this process have come, for a progress display
// that runs on another thread. The engines add the bytes of input they will
// read and have read; a display divides one by the other.
#ifndef OLVAREN_ENGINE_COMMON_PROGRESS_H
#define OLVAREN_ENGINE_COMMON_PROGRESS_H

#include <atomic>
#include <cstdint>

namespace olvaren {

class ProgressMeter {
 public:
  void add_total(std::uint64_t bytes) noexcept {
    total_.fetch_add(bytes, std::memory_order_relaxed);
  }
  void add_done(std::uint64_t bytes) noexcept { done_.fetch_add(bytes, std::memory_order_relaxed); }
  [[nodiscard]] std::uint64_t total() const noexcept {
    return total_.load(std::memory_order_relaxed);
  }
  [[nodiscard]] std::uint64_t done() const noexcept {
    return done_.load(std::memory_order_relaxed);
  }

 private:
  std::atomic<std::uint64_t> total_{0};
  std::atomic<std::uint64_t> done_{0};
};

// The meter that engine calls report to from now on; null for none. The meter
// must outlive every call that runs while it is set.
void set_progress_meter(ProgressMeter* meter) noexcept;

// Adds bytes of input that the running call will read, when a meter is set.
void report_progress_total(std::uint64_t bytes) noexcept;

// Adds bytes of input that the running call has read, when a meter is set.
// Called once per block of lines, not per line, so that it costs nothing.
void report_progress(std::uint64_t bytes) noexcept;

}  // namespace olvaren

#endif
