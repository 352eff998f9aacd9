// The worker threads of one engine call: how many a call may use, and a run of
// numbered jobs over them that joins every worker before it returns.
#ifndef OLVAREN_ENGINE_COMMON_WORKERS_H
#define OLVAREN_ENGINE_COMMON_WORKERS_H

#include <cstddef>
#include <exception>
#include <functional>
#include <thread>

namespace olvaren {

// Sets how many threads an engine call uses, the calling thread included;
// 0 puts back the default, the machine's cores.
void set_engine_threads(unsigned count) noexcept;

// How many threads an engine call may use (at least 1).
[[nodiscard]] unsigned engine_threads() noexcept;

// The bytes of input an engine hands to one job when it splits a file at line
// boundaries; 0 puts back the default (4 MiB). Small sizes let tests split
// records, quotes and line ends in awkward places.
void set_engine_chunk_bytes(std::size_t bytes) noexcept;
[[nodiscard]] std::size_t engine_chunk_bytes() noexcept;

// Runs job(0) .. job(jobs - 1) on up to `threads` threads, the calling thread
// among them, and returns when every job has returned. Jobs start in index
// order. Each worker holds the "C" locale and IEEE double precision, as the
// calling thread does inside an export. Calls running at the same time share
// the machine's cores: a call gets the extra threads no other call holds, so
// the process never runs more workers than cores. A thread that cannot be
// started leaves its jobs to the others. A call always runs on its own thread,
// so only callers that find the cores taken run beside them. An exception thrown by a job is
// thrown again on the calling thread once every worker has stopped.
void run_jobs(std::size_t jobs, unsigned threads, const std::function<void(std::size_t)>& job);

// One of the machine's cores held, while the object lives, for work that runs
// beside the engine calls but outside them (a program started by the process
// and waited for), so that the calls take their extra threads from the cores
// left; nothing is held when every core is taken already.
class HeldCore {
 public:
  HeldCore() noexcept;
  ~HeldCore();
  HeldCore(const HeldCore&) = delete;
  HeldCore& operator=(const HeldCore&) = delete;
  [[nodiscard]] bool held() const noexcept { return held_; }

 private:
  bool held_;
};

// One job at a time run beside the calling thread, so that the caller goes on with
// its own work meanwhile: start() hands the job to a worker thread that holds the
// "C" locale and IEEE double precision, when a core is free among the calls of the
// process and a thread can be started; else the job waits for wait(), which runs
// it on the calling thread. wait() returns once the job has returned and throws
// again what it threw. The destructor waits for a job running on a worker,
// dropping what it threw, and leaves a job that never started.
class BackgroundJob {
 public:
  BackgroundJob() = default;
  ~BackgroundJob();
  BackgroundJob(const BackgroundJob&) = delete;
  BackgroundJob& operator=(const BackgroundJob&) = delete;

  // The job must not be running. job is kept until it has run.
  void start(std::function<void()> job);
  void wait();
  [[nodiscard]] bool pending() const noexcept { return pending_; }

 private:
  std::function<void()> job_;
  std::thread thread_;
  std::exception_ptr failure_;
  bool pending_ = false;
  bool holds_core_ = false;
};

}  // namespace olvaren

#endif
