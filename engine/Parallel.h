// Sharing work among the processors: the generators, the fit and the export draw thousands of
// glyphs, each independent of the others.
#pragma once

#include <algorithm>
#include <cstddef>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tess {

// The most threads any drawing shares its work among.
inline constexpr unsigned kMaxThreads = 8;

// Threads to share n items among: one per processor (at most kMaxThreads) with at least
// `perThread` items each; 1 when n is smaller than 2 * perThread or the processor count is
// unknown.
unsigned ThreadsFor(std::size_t n, std::size_t perThread);

// The threads a run asked for with `jobs`: 0 takes ThreadsFor(n, perThread); any other count
// is kept, but never more than n (at least 1).
unsigned ThreadsForJobs(unsigned jobs, std::size_t n, std::size_t perThread);

// Calls work(t) for t = 0 .. threads - 1, each on a thread of its own (t = 0 on the caller's;
// one the system cannot start runs on the caller's too, after t = 0), and returns when all
// have returned; rethrows the exception of the lowest t that threw one.
void RunOnThreads(unsigned threads, const std::function<void(unsigned)>& work);

// Splits items 0 .. n - 1 into `threads` parts in order (PartStart) and calls
// work(part, first, end) for each part's items first .. end - 1, as RunOnThreads calls work.
void RunOnParts(unsigned threads, std::size_t n,
                const std::function<void(unsigned part, std::size_t first, std::size_t end)>& work);

// Threads kept for a run of many batches, so that a batch costs no thread start: Start hands
// the crew a batch and returns at once, leaving the caller's thread free while it runs.
class ThreadCrew {
 public:
  // Starts one thread for each of parts 0 .. parts - 1; a part whose thread the system cannot
  // start is run on the caller's thread by Wait.
  explicit ThreadCrew(unsigned parts);
  // Waits for a batch still running, then ends the threads.
  ~ThreadCrew();
  ThreadCrew(const ThreadCrew&) = delete;
  ThreadCrew& operator=(const ThreadCrew&) = delete;

  unsigned Parts() const { return parts_; }
  // Calls work(t) for every part t, each on its thread, and returns at once. The batch before
  // must have been waited for.
  void Start(std::function<void(unsigned)> work);
  // Returns once every part of the batch started last has returned (at once when none is
  // running); rethrows the exception of the lowest part that threw one.
  void Wait();

 private:
  void Serve(unsigned part);

  unsigned parts_;
  std::vector<std::thread> threads_;
  std::vector<unsigned> here_;  // parts without a thread of their own
  std::mutex mutex_;
  std::condition_variable started_;
  std::condition_variable finished_;
  std::function<void(unsigned)> work_;
  std::vector<std::exception_ptr> errors_;
  std::uint64_t batch_ = 0;  // batches started
  unsigned running_ = 0;     // threads still in the batch started last
  bool waiting_ = false;     // a batch was started and not yet waited for
  bool ending_ = false;
};

// For tests: the next `count` threads RunOnThreads or a ThreadCrew starts fail as the system
// fails them.
void FailNextThreadStarts(unsigned count);

// The first item of part `part` when n items are split into `parts` parts as evenly as
// possible, in order; part `parts` gives n.
inline std::size_t PartStart(std::size_t n, unsigned parts, unsigned part) {
  return n / parts * part + std::min<std::size_t>(part, n % parts);
}

}  // namespace tess
