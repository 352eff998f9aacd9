#include "engine/common/workers.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/common/c_locale.h"
#include "engine/common/float_precision.h"

namespace olvaren {
namespace {

std::atomic<unsigned> requested_threads{0};
std::atomic<std::size_t> requested_chunk_bytes{0};
constexpr std::size_t kDefaultChunkBytes = std::size_t{4} << 20;

// Threads that running calls hold, each calling thread included.
std::atomic<unsigned> threads_in_use{0};

// The share of the threads of the calls made on this thread; 0: none.
thread_local unsigned thread_share = 0;

// threads within the calling thread's share.
unsigned within_share(unsigned threads) noexcept {
  return thread_share != 0 && thread_share < threads ? thread_share : threads;
}

unsigned machine_cores() noexcept {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

// Counts the calling thread in, and takes up to `wanted` extra threads from
// what the machine's cores leave; returns the extra threads taken.
unsigned reserve_extra_threads(unsigned wanted) noexcept {
  const unsigned limit = machine_cores();
  unsigned in_use = threads_in_use.fetch_add(1) + 1;
  for (;;) {
    const unsigned free_threads = in_use >= limit ? 0 : limit - in_use;
    const unsigned taken = std::min(wanted, free_threads);
    if (taken == 0) return 0;
    if (threads_in_use.compare_exchange_weak(in_use, in_use + taken)) return taken;
  }
}

// Takes one thread from what the machine's cores leave, without counting the
// calling thread in (it is counted by the call it runs); false when none is free.
bool reserve_one_thread() noexcept {
  const unsigned limit = machine_cores();
  unsigned in_use = threads_in_use.load();
  for (;;) {
    if (in_use >= limit) return false;
    if (threads_in_use.compare_exchange_weak(in_use, in_use + 1)) return true;
  }
}

class ExtraThreads {
 public:
  explicit ExtraThreads(unsigned wanted) noexcept : count_(reserve_extra_threads(wanted)) {}
  ~ExtraThreads() { threads_in_use.fetch_sub(count_ + 1); }
  ExtraThreads(const ExtraThreads&) = delete;
  ExtraThreads& operator=(const ExtraThreads&) = delete;
  [[nodiscard]] unsigned count() const noexcept { return count_; }

 private:
  unsigned count_;
};

// The jobs of one run, handed out in index order to whichever thread asks.
class JobQueue {
 public:
  JobQueue(std::size_t jobs, const std::function<void(std::size_t)>& job)
      : jobs_(jobs), job_(job) {}

  // Runs jobs until none is left or one has thrown.
  void work() noexcept {
    for (;;) {
      const std::size_t index = next_.fetch_add(1);
      if (index >= jobs_ || failed_.load()) return;
      try {
        job_(index);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(failure_mutex_);
        if (!failure_) failure_ = std::current_exception();
        failed_.store(true);
      }
    }
  }

  void rethrow_failure() const {
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  std::size_t jobs_;
  const std::function<void(std::size_t)>& job_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> failed_{false};
  std::mutex failure_mutex_;
  std::exception_ptr failure_;
};

void work_as_worker(JobQueue& queue, unsigned share) {
  const ScopedWorkerCLocale c_locale;
  const ScopedDoublePrecision double_precision;
  const ThreadShare held_share(share);
  queue.work();
}

}  // namespace

HeldCore::HeldCore() noexcept : held_(reserve_one_thread()) {}

HeldCore::~HeldCore() {
  if (held_) threads_in_use.fetch_sub(1);
}

BackgroundJob::~BackgroundJob() {
  // A job that never started is not run.
  if (thread_.joinable()) thread_.join();
  if (holds_core_) threads_in_use.fetch_sub(1);
}

void BackgroundJob::start(std::function<void()> job) {
  job_ = std::move(job);
  failure_ = nullptr;
  pending_ = true;
  holds_core_ = reserve_one_thread();
  if (!holds_core_) return;
  share_ = thread_share;
  try {
    thread_ = std::thread([this] {
      const ScopedWorkerCLocale c_locale;
      const ScopedDoublePrecision double_precision;
      const ThreadShare held_share(share_);
      try {
        job_();
      } catch (...) {
        failure_ = std::current_exception();
      }
    });
  } catch (const std::system_error&) {
    threads_in_use.fetch_sub(1);
    holds_core_ = false;
  }
}

void BackgroundJob::wait() {
  if (!pending_) return;
  pending_ = false;
  if (thread_.joinable()) {
    thread_.join();
  } else {
    try {
      job_();
    } catch (...) {
      failure_ = std::current_exception();
    }
  }
  if (holds_core_) threads_in_use.fetch_sub(1);
  holds_core_ = false;
  if (failure_) {
    const std::exception_ptr failure = failure_;
    failure_ = nullptr;
    std::rethrow_exception(failure);
  }
}

ThreadShare::ThreadShare(unsigned threads) noexcept : previous_(thread_share) {
  if (threads != 0) thread_share = within_share(threads);
}

ThreadShare::~ThreadShare() { thread_share = previous_; }

void set_engine_threads(unsigned count) noexcept { requested_threads.store(count); }

unsigned engine_threads() noexcept {
  const unsigned requested = requested_threads.load();
  return within_share(requested == 0 ? machine_cores() : requested);
}

void set_engine_chunk_bytes(std::size_t bytes) noexcept { requested_chunk_bytes.store(bytes); }

std::size_t engine_chunk_bytes() noexcept {
  const std::size_t requested = requested_chunk_bytes.load();
  return requested == 0 ? kDefaultChunkBytes : requested;
}

void run_jobs(std::size_t jobs, unsigned threads, const std::function<void(std::size_t)>& job) {
  if (jobs == 0) return;
  JobQueue queue(jobs, job);
  const std::size_t wanted_extra =
      std::min<std::size_t>(jobs, std::max(within_share(threads), 1U)) - 1;
  const ExtraThreads extra(static_cast<unsigned>(wanted_extra));
  std::vector<std::thread> workers;
  workers.reserve(extra.count());
  for (unsigned started = 0; started < extra.count(); ++started) {
    try {
      workers.emplace_back(work_as_worker, std::ref(queue), thread_share);
    } catch (const std::system_error&) {
      break;
    }
  }
  queue.work();
  for (std::thread& worker : workers) worker.join();
  queue.rethrow_failure();
}

JobCrew::JobCrew(unsigned threads)
    : share_(thread_share), extra_(reserve_extra_threads(std::max(within_share(threads), 1U) - 1)) {
  try {
    workers_.reserve(extra_);
    for (unsigned started = 0; started < extra_; ++started)
      workers_.emplace_back([this] { work(); });
  } catch (const std::exception&) {
    // The workers started take every job; with none, wait() runs them all.
  }
}

JobCrew::~JobCrew() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    current_ = batch_count_;
  }
  work_ready_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  threads_in_use.fetch_sub(extra_ + 1);
}

void JobCrew::post(std::size_t first, std::size_t jobs,
                   const std::function<void(std::size_t)>& job) {
  if (jobs == 0) return;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (batch_count_ == kMostBatches) {
      lock.unlock();
      wait();
      lock.lock();
    }
    batches_[batch_count_++] = Batch{&job, first, jobs, 0};
    outstanding_ += jobs;
  }
  work_ready_.notify_all();
}

// The next job not started, under the lock; false when none is left.
bool JobCrew::take(const std::function<void(std::size_t)>*& job, std::size_t& index) {
  while (current_ < batch_count_ && batches_[current_].next == batches_[current_].jobs) ++current_;
  if (current_ == batch_count_) return false;
  Batch& batch = batches_[current_];
  job = batch.job;
  index = batch.first + batch.next++;
  return true;
}

// Runs one job outside the lock; after a failure the jobs left are dropped.
void JobCrew::run_one(std::unique_lock<std::mutex>& lock,
                      const std::function<void(std::size_t)>& job, std::size_t index) {
  lock.unlock();
  std::exception_ptr thrown;
  try {
    job(index);
  } catch (...) {
    thrown = std::current_exception();
  }
  lock.lock();
  if (thrown) {
    if (!failure_) failure_ = thrown;
    for (std::size_t b = current_; b < batch_count_; ++b) {
      outstanding_ -= batches_[b].jobs - batches_[b].next;
      batches_[b].next = batches_[b].jobs;
    }
  }
  if (--outstanding_ == 0) all_done_.notify_all();
}

void JobCrew::work() {
  const ScopedWorkerCLocale c_locale;
  const ScopedDoublePrecision double_precision;
  const ThreadShare held_share(share_);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    const std::function<void(std::size_t)>* job = nullptr;
    std::size_t index = 0;
    if (take(job, index)) {
      run_one(lock, *job, index);
      continue;
    }
    if (stopping_) return;
    work_ready_.wait(lock);
  }
}

void JobCrew::wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    const std::function<void(std::size_t)>* job = nullptr;
    std::size_t index = 0;
    if (take(job, index)) {
      run_one(lock, *job, index);
      continue;
    }
    if (outstanding_ == 0) break;
    all_done_.wait(lock);
  }
  batch_count_ = 0;
  current_ = 0;
  if (failure_) {
    const std::exception_ptr failure = failure_;
    failure_ = nullptr;
    std::rethrow_exception(failure);
  }
}

}  // namespace olvaren
