// Sharing work among the processors: the generators, the fit and the export draw thousands of
// glyphs, each independent of the others.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>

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

// For tests: the next `count` threads RunOnThreads starts fail as the system fails them.
void FailNextThreadStarts(unsigned count);

// The first item of part `part` when n items are split into `parts` parts as evenly as
// possible, in order; part `parts` gives n.
inline std::size_t PartStart(std::size_t n, unsigned parts, unsigned part) {
  return n / parts * part + std::min<std::size_t>(part, n % parts);
}

}  // namespace tess
