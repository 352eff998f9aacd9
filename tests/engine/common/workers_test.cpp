#include "engine/common/workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace olvaren {
namespace {

TEST(RunJobs, RunsEveryJobOnceForEveryThreadCount) {
  for (const unsigned threads : {1U, 2U, 3U, 8U, 64U}) {
    for (const std::size_t jobs :
         {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{200}}) {
      std::vector<std::atomic<int>> runs(jobs);
      run_jobs(jobs, threads, [&](std::size_t index) { runs[index].fetch_add(1); });
      for (std::size_t index = 0; index < jobs; ++index) {
        EXPECT_EQ(runs[index].load(), 1) << "threads " << threads << ", job " << index;
      }
    }
  }
}

TEST(RunJobs, OneThreadRunsEveryJobOnTheCallingThreadInOrder) {
  std::vector<std::size_t> order;
  std::set<std::thread::id> thread_ids;
  run_jobs(5, 1, [&](std::size_t index) {
    order.push_back(index);
    thread_ids.insert(std::this_thread::get_id());
  });
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(thread_ids, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(RunJobs, NeverRunsMoreThreadsThanCores) {
  const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
  std::atomic<unsigned> running{0};
  std::atomic<unsigned> most_running{0};
  const auto job = [&](std::size_t) {
    const unsigned now = running.fetch_add(1) + 1;
    unsigned most = most_running.load();
    while (now > most && !most_running.compare_exchange_weak(most, now)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    running.fetch_sub(1);
  };
  // Two calls at once, each asking for every core: the workers they start
  // together fill the cores, beside which only a caller that found the cores
  // taken runs its own jobs.
  std::thread other([&] { run_jobs(40, cores, job); });
  run_jobs(40, cores, job);
  other.join();
  EXPECT_LE(most_running.load(), cores + 1);
}

TEST(RunJobs, AJobsExceptionReachesTheCaller) {
  std::atomic<int> runs{0};
  EXPECT_THROW(run_jobs(100, 4,
                        [&](std::size_t index) {
                          runs.fetch_add(1);
                          if (index == 3) throw std::runtime_error("job 3");
                        }),
               std::runtime_error);
  EXPECT_GE(runs.load(), 4);
}

// Batches posted one after another, more than its room for batches, with
// their first indices: wait() returns once every job has run exactly once,
// one thread runs them in the order posted, and the crew serves again after.
TEST(JobCrew, RunsEveryPostedJobOnceAndOneThreadInOrder) {
  for (const unsigned threads : {1U, 2U, 8U}) {
    JobCrew crew(threads);
    for (int round = 0; round < 2; ++round) {
      std::vector<std::atomic<int>> runs(400);
      std::vector<std::size_t> order;
      const std::function<void(std::size_t)> job = [&](std::size_t index) {
        runs[index].fetch_add(1);
        if (threads == 1) order.push_back(index);
      };
      for (std::size_t first = 0; first < runs.size(); first += 2) crew.post(first, 2, job);
      crew.wait();
      for (std::size_t index = 0; index < runs.size(); ++index)
        EXPECT_EQ(runs[index].load(), 1) << "threads " << threads << ", job " << index;
      if (threads == 1) {
        ASSERT_EQ(order.size(), runs.size());
        for (std::size_t index = 0; index < order.size(); ++index) EXPECT_EQ(order[index], index);
      }
    }
  }
}

TEST(JobCrew, AJobsExceptionReachesWaitAndTheRestAreDropped) {
  JobCrew crew(1);
  std::atomic<int> ran{0};
  const std::function<void(std::size_t)> job = [&](std::size_t index) {
    ran.fetch_add(1);
    if (index == 2) throw std::runtime_error("job 2");
  };
  crew.post(0, 10, job);
  EXPECT_THROW(crew.wait(), std::runtime_error);
  EXPECT_EQ(ran.load(), 3);
  crew.post(0, 2, job);
  crew.wait();
  EXPECT_EQ(ran.load(), 5);
}

TEST(BackgroundJob, RunsBesideTheCallerAndCarriesItsExceptionToWait) {
  BackgroundJob background;
  std::atomic<int> runs{0};
  background.start([&] { runs.fetch_add(1); });
  EXPECT_TRUE(background.pending());
  background.wait();
  EXPECT_FALSE(background.pending());
  EXPECT_EQ(runs.load(), 1);
  // Once waited for, a job is not run again, and the next one may start.
  background.wait();
  EXPECT_EQ(runs.load(), 1);
  background.start([] { throw std::runtime_error("read ahead"); });
  EXPECT_THROW(background.wait(), std::runtime_error);
  background.start([&] { runs.fetch_add(1); });
  background.wait();
  EXPECT_EQ(runs.load(), 2);
}

TEST(BackgroundJob, TakesNoCoreThatTheCallsHold) {
  const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
  // While a run of jobs holds every core, a job started beside it waits for
  // wait() and runs on the calling thread.
  std::atomic<bool> release{false};
  std::atomic<unsigned> started{0};
  std::thread holder([&] {
    run_jobs(cores, cores, [&](std::size_t) {
      started.fetch_add(1);
      while (!release.load()) std::this_thread::yield();
    });
  });
  while (started.load() < cores) std::this_thread::yield();
  std::thread::id ran_on;
  BackgroundJob background;
  background.start([&] { ran_on = std::this_thread::get_id(); });
  background.wait();
  release.store(true);
  holder.join();
  EXPECT_EQ(ran_on, std::this_thread::get_id());
}

// Cores held for work outside the engines leave a run of jobs only the rest:
// with every core held it runs on the calling thread alone; a core given back
// can be held again.
TEST(HeldCore, LeavesTheEngineCallsOnlyTheCoresNotHeld) {
  const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
  {
    std::vector<std::unique_ptr<HeldCore>> held;
    for (unsigned c = 0; c < cores; ++c) {
      held.push_back(std::make_unique<HeldCore>());
      EXPECT_TRUE(held.back()->held()) << "core " << c;
    }
    EXPECT_FALSE(HeldCore().held());
    std::set<std::thread::id> thread_ids;
    run_jobs(std::size_t{4} * cores, cores,
             [&](std::size_t) { thread_ids.insert(std::this_thread::get_id()); });
    EXPECT_EQ(thread_ids, std::set<std::thread::id>{std::this_thread::get_id()});
  }
  EXPECT_TRUE(HeldCore().held());
}

// The most jobs of a run that were running at once.
unsigned most_at_once(std::size_t jobs, unsigned threads) {
  std::atomic<unsigned> running{0};
  std::atomic<unsigned> most_running{0};
  run_jobs(jobs, threads, [&](std::size_t) {
    const unsigned now = running.fetch_add(1) + 1;
    unsigned most = most_running.load();
    while (now > most && !most_running.compare_exchange_weak(most, now)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    running.fetch_sub(1);
  });
  return most_running.load();
}

// A share caps the calls of its thread, and of the workers they start, however
// many threads they ask for; it ends with the object, and a share inside
// another cannot widen it.
TEST(ThreadShare, CapsTheCallsOfItsThreadAndTheirWorkers) {
  const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
  {
    const ThreadShare share(2);
    EXPECT_EQ(engine_threads(), std::min(cores, 2U));
    EXPECT_LE(most_at_once(64, 16), 2U);
    std::atomic<unsigned> widest_seen{0};
    run_jobs(16, 16, [&](std::size_t) {
      unsigned seen = widest_seen.load();
      const unsigned now = engine_threads();
      while (now > seen && !widest_seen.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    EXPECT_LE(widest_seen.load(), 2U);
    std::set<std::thread::id> crew_threads;
    std::mutex crew_mutex;
    const std::function<void(std::size_t)> job = [&](std::size_t) {
      {
        const std::lock_guard<std::mutex> lock(crew_mutex);
        crew_threads.insert(std::this_thread::get_id());
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    };
    JobCrew crew(16);
    crew.post(0, 32, job);
    crew.wait();
    EXPECT_LE(crew_threads.size(), 2U);
    unsigned in_background = 0;
    BackgroundJob background;
    background.start([&] { in_background = engine_threads(); });
    background.wait();
    EXPECT_EQ(in_background, std::min(cores, 2U));
    {
      const ThreadShare wider(8);
      EXPECT_EQ(engine_threads(), std::min(cores, 2U));
      const ThreadShare none(0);
      EXPECT_EQ(engine_threads(), std::min(cores, 2U));
    }
    {
      const ThreadShare narrower(1);
      EXPECT_EQ(engine_threads(), 1U);
      EXPECT_EQ(most_at_once(8, 16), 1U);
    }
    EXPECT_EQ(engine_threads(), std::min(cores, 2U));
    // Another thread has a share of its own.
    unsigned elsewhere = 0;
    std::thread other([&] { elsewhere = engine_threads(); });
    other.join();
    EXPECT_EQ(elsewhere, cores);
  }
  EXPECT_EQ(engine_threads(), cores);
}

TEST(EngineThreads, DefaultsToTheMachinesCoresAndTakesACount) {
  const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
  EXPECT_EQ(engine_threads(), cores);
  set_engine_threads(3);
  EXPECT_EQ(engine_threads(), 3U);
  set_engine_threads(0);
  EXPECT_EQ(engine_threads(), cores);
}

}  // namespace
}  // namespace olvaren
