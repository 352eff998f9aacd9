// The worker threads of one engine call: how many a call may use, and a run of
// numbered jobs over them that joins every worker before it returns.
#ifndef OLVAREN_ENGINE_COMMON_WORKERS_H
#define OLVAREN_ENGINE_COMMON_WORKERS_H

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace olvaren {

// Sets how many threads an engine call uses, the calling thread included;
// 0 puts back the default, the machine's cores.
void set_engine_threads(unsigned count) noexcept;

// How many threads an engine call may use (at least 1): the count set, within
// the share of the calling thread.
[[nodiscard]] unsigned engine_threads() noexcept;

// A share of the threads for the engine calls made on the calling thread while
// the object lives, so that calls running side by side split the machine's
// cores instead of the first taking them all: engine_threads() gives at most
// `threads`, and run_jobs, JobCrew and BackgroundJob hand the share on to their
// workers and start no more threads than it. A share inside another takes the
// smaller; 0 adds no cap.
class ThreadShare {
 public:
  explicit ThreadShare(unsigned threads) noexcept;
  ~ThreadShare();
  ThreadShare(const ThreadShare&) = delete;
  ThreadShare& operator=(const ThreadShare&) = delete;

 private:
  unsigned previous_;
};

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
  unsigned share_ = 0;
};

// Worker threads started once and held while the object lives, with the cores
// taken as run_jobs takes them, that run batches of numbered jobs in the order
// they were posted, so that a caller can hand on the next batch while one runs
// and go on with its own work. The calling thread runs jobs too while it waits.
// The destructor drops the jobs not started and joins every worker.
class JobCrew {
 public:
  explicit JobCrew(unsigned threads);
  ~JobCrew();
  JobCrew(const JobCrew&) = delete;
  JobCrew& operator=(const JobCrew&) = delete;

  // Adds job(first) .. job(first + jobs - 1) behind the jobs posted before;
  // job is kept by reference until wait() returns.
  void post(std::size_t first, std::size_t jobs, const std::function<void(std::size_t)>& job);
  // Returns once every posted job has returned; throws again what the first
  // job to throw threw (the jobs not started by then are dropped).
  void wait();

 private:
  struct Batch {
    const std::function<void(std::size_t)>* job = nullptr;
    std::size_t first = 0;
    std::size_t jobs = 0;
    std::size_t next = 0;
  };
  static constexpr std::size_t kMostBatches = 160;

  [[nodiscard]] bool take(const std::function<void(std::size_t)>*& job, std::size_t& index);
  void run_one(std::unique_lock<std::mutex>& lock, const std::function<void(std::size_t)>& job,
               std::size_t index);
  void work();

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable all_done_;
  Batch batches_[kMostBatches];
  std::size_t batch_count_ = 0;
  std::size_t current_ = 0;      // the first batch with jobs not started
  std::size_t outstanding_ = 0;  // jobs posted that have not returned
  std::exception_ptr failure_;
  bool stopping_ = false;
  unsigned share_ = 0;
  unsigned extra_ = 0;
  std::vector<std::thread> workers_;
};

}  // namespace olvaren

#endif
