// Sharing work among threads: parts split in order, every part run once, the first error kept.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/Parallel.h"

namespace tess {
namespace {

TEST(Parallel, PartsSplitTheItemsInOrderAsEvenlyAsPossible) {
  struct Case { std::size_t n; unsigned parts; std::vector<std::size_t> starts; };
  const Case cases[] = {
      {10, 3, {0, 4, 7, 10}},   // 4 + 3 + 3
      {2, 4, {0, 1, 2, 2, 2}},  // more parts than items: the last ones are empty
      {6763, 2, {0, 3382, 6763}},
      {0, 1, {0, 0}},
  };
  for (const Case& c : cases)
    for (unsigned part = 0; part <= c.parts; ++part)
      EXPECT_EQ(PartStart(c.n, c.parts, part), c.starts[part])
          << c.n << " items, " << c.parts << " parts, part " << part;
}

TEST(Parallel, EveryPartRunsOnceAndTheLowestPartsErrorIsRethrown) {
  std::vector<std::atomic<int>> runs(5);
  RunOnThreads(5, [&](unsigned t) { ++runs[t]; });
  for (const std::atomic<int>& r : runs) EXPECT_EQ(r.load(), 1);

  std::atomic<int> finished{0};
  try {
    RunOnThreads(4, [&](unsigned t) {
      if (t == 3 || t == 1) throw std::runtime_error("part " + std::to_string(t));
      ++finished;
    });
    ADD_FAILURE() << "no error came back";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "part 1");
  }
  EXPECT_EQ(finished.load(), 2) << "the parts that did not fail still ran";
}

TEST(Parallel, APartWhoseThreadCannotStartRunsOnTheCallersThread) {
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<std::thread::id> ranOn(4);
  FailNextThreadStarts(2);  // parts 1 and 2
  RunOnThreads(4, [&](unsigned t) { ranOn[t] = std::this_thread::get_id(); });
  EXPECT_EQ(ranOn[0], caller);
  EXPECT_EQ(ranOn[1], caller);
  EXPECT_EQ(ranOn[2], caller);
  EXPECT_NE(ranOn[3], caller) << "only the failed starts fall back";

  // Every start failing still runs every part, and an error still comes back.
  FailNextThreadStarts(3);
  std::vector<int> order;
  try {
    RunOnThreads(4, [&](unsigned t) {
      order.push_back(static_cast<int>(t));  // all on the caller's thread: no race
      if (t == 2) throw std::runtime_error("part 2");
    });
    ADD_FAILURE() << "no error came back";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "part 2");
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
}

// A crew runs batch after batch on the same threads, leaves the caller free while a batch
// runs, and hands back the lowest part's error at Wait.
TEST(Parallel, ACrewRunsEveryPartOfEachBatchOnItsOwnThreads) {
  const std::thread::id caller = std::this_thread::get_id();
  ThreadCrew crew(3);
  EXPECT_EQ(crew.Parts(), 3u);
  std::vector<std::thread::id> firstBatch(3);
  for (int batch = 0; batch < 4; ++batch) {
    std::vector<std::atomic<int>> runs(3);
    std::vector<std::thread::id> ranOn(3);
    std::atomic<bool> go{false};
    crew.Start([&](unsigned t) {
      while (!go) std::this_thread::yield();  // the caller gets on while the batch waits
      ++runs[t];
      ranOn[t] = std::this_thread::get_id();
    });
    go = true;
    crew.Wait();
    for (unsigned t = 0; t < 3; ++t) {
      EXPECT_EQ(runs[t].load(), 1) << "batch " << batch << ", part " << t;
      EXPECT_NE(ranOn[t], caller);
      if (batch == 0) firstBatch[t] = ranOn[t];
      EXPECT_EQ(ranOn[t], firstBatch[t]) << "a part keeps its thread from batch to batch";
    }
  }
  crew.Start([](unsigned t) {
    if (t >= 1) throw std::runtime_error("part " + std::to_string(t));
  });
  try {
    crew.Wait();
    ADD_FAILURE() << "no error came back";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "part 1");
  }
  // The error was handed back once: the next batch starts clean.
  std::atomic<int> clean{0};
  crew.Start([&](unsigned) { ++clean; });
  EXPECT_NO_THROW(crew.Wait());
  EXPECT_EQ(clean.load(), 3);
  crew.Wait();  // nothing running: returns at once
}

TEST(Parallel, ACrewPartWhoseThreadCannotStartRunsOnTheCallersThreadAtWait) {
  const std::thread::id caller = std::this_thread::get_id();
  FailNextThreadStarts(1);  // part 0
  std::vector<std::thread::id> ranOn(2);
  std::atomic<int> late{0};
  {
    ThreadCrew crew(2);
    crew.Start([&](unsigned t) { ranOn[t] = std::this_thread::get_id(); });
    crew.Wait();
    EXPECT_EQ(ranOn[0], caller);
    EXPECT_NE(ranOn[1], caller);
    // A batch nobody waits for is finished before the crew ends, its parts all run.
    crew.Start([&](unsigned) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ++late;
    });
  }
  EXPECT_EQ(late.load(), 2);
}

TEST(Parallel, ThreadsForJobsKeepsAGivenCountUpToTheItems) {
  struct Case { unsigned jobs; std::size_t n; unsigned threads; };
  const Case cases[] = {{1, 1000, 1}, {3, 1000, 3}, {7, 5, 5}, {2, 0, 1}, {16, 100, 16}};
  for (const Case& c : cases)
    EXPECT_EQ(ThreadsForJobs(c.jobs, c.n, 256), c.threads) << c.jobs << " jobs, " << c.n;
  EXPECT_EQ(ThreadsForJobs(0, 1000, 256), ThreadsFor(1000, 256));
}

}  // namespace
}  // namespace tess
