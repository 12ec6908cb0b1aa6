// Sharing work among the processors: the export draws and encodes thousands of glyphs, each
// independent of the others. Internal to export/.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>

namespace tess::exportdetail {

// Threads to share n items among: one per processor (at most 8) with at least `perThread`
// items each; 1 when n is smaller than 2 * perThread or the processor count is unknown.
unsigned ThreadsFor(std::size_t n, std::size_t perThread);

// Calls work(t) for t = 0 .. threads - 1, each on a thread of its own (t = 0 on the caller's;
// one the system cannot start runs on the caller's too, after t = 0), and returns when all
// have returned; rethrows the exception of the lowest t that threw one.
void RunOnThreads(unsigned threads, const std::function<void(unsigned)>& work);

// The first item of part `part` when n items are split into `parts` parts as evenly as
// possible, in order; part `parts` gives n.
inline std::size_t PartStart(std::size_t n, unsigned parts, unsigned part) {
  return n / parts * part + std::min<std::size_t>(part, n % parts);
}

}  // namespace tess::exportdetail
