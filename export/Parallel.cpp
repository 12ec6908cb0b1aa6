/*
 * Splits work over a few threads: ThreadsFor picks their number, and RunOnThreads calls work once
 * per part number, part 0 on the caller's thread, and returns when the parts have ended.
 */
#include "export/Parallel.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace tess::exportdetail {

namespace {
constexpr unsigned kMaxThreads = 8;
}  // namespace

unsigned ThreadsFor(std::size_t n, std::size_t perThread) {
  const unsigned processors = std::thread::hardware_concurrency();
  const std::size_t fit = perThread == 0 ? n : n / perThread;
  // The lower bound matters: hardware_concurrency may return 0, and so does n / perThread for a
  // small n.
  return unsigned(std::clamp<std::size_t>(std::min<std::size_t>(processors, fit), 1, kMaxThreads));
}

void RunOnThreads(unsigned threads, const std::function<void(unsigned)>& work) {
  std::vector<std::exception_ptr> errors(std::max(threads, 1u));
  auto run = [&](unsigned t) {
    try {
      work(t);
    } catch (...) {
      // An exception leaving a thread would end the program. Each part has its own slot, so no
      // lock is needed.
      errors[t] = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(errors.size() - 1);
  // A thread the system cannot start now is run on the caller's thread after its own part:
  // fewer threads, the same work.
  std::vector<unsigned> here;
  for (unsigned t = 1; t < errors.size(); ++t) {
    try {
      helpers.emplace_back(run, t);
    } catch (const std::system_error&) {
      here.push_back(t);
    }
  }
  run(0);
  for (unsigned t : here) run(t);
  // Joining precedes the rethrow, as destroying a joinable thread terminates the program.
  for (std::thread& helper : helpers) helper.join();
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
}

}  // namespace tess::exportdetail
