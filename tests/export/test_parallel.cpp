// Sharing work among threads: parts split in order, every part run once, the first error kept.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "export/Parallel.h"

namespace tess::exportdetail {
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

}  // namespace
}  // namespace tess::exportdetail
