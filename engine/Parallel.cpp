/*
 * Runs numbered parts of a job on several threads, either started for one call (RunOnThreads,
 * RunOnParts) or kept between batches (ThreadCrew). A part whose thread cannot start falls back to
 * the caller's thread. Exceptions are stored by part number and rethrown only when all parts have
 * finished. In a crew, Start and Serve meet through a batch counter and a count of running threads
 * under one mutex, and each Start needs a Wait before the next.
 */
#include "engine/Parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace tess {

namespace {
std::atomic<unsigned> failingStarts{0};

// Starts a thread running run(t), or throws std::system_error as std::thread does when the
// system cannot start one (or a test asked for a failure).
std::thread StartThread(const std::function<void(unsigned)>& run, unsigned t) {
  // A failed exchange reloads `left`, so the loop ends by claiming one failure or finding none
  // left, even with several threads starting at once.
  for (unsigned left = failingStarts.load(); left > 0;)
    if (failingStarts.compare_exchange_weak(left, left - 1))
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  return std::thread(run, t);
}
}  // namespace

unsigned ThreadsFor(std::size_t n, std::size_t perThread) {
  const unsigned processors = std::thread::hardware_concurrency();
  const std::size_t fit = perThread == 0 ? n : n / perThread;
  // An unknown processor count is 0 and is raised to 1 here. With 16 processors, 100 items and 30
  // per thread, 3 threads result.
  return unsigned(std::clamp<std::size_t>(std::min<std::size_t>(processors, fit), 1, kMaxThreads));
}

unsigned ThreadsForJobs(unsigned jobs, std::size_t n, std::size_t perThread) {
  if (jobs == 0) return ThreadsFor(n, perThread);
  // kMaxThreads does not limit a count asked for: 20 jobs for 30 items stay 20, for 5 items become
  // 5.
  return unsigned(std::clamp<std::size_t>(jobs, 1, std::max<std::size_t>(n, 1)));
}

void FailNextThreadStarts(unsigned count) {
  failingStarts = count;
}

void RunOnThreads(unsigned threads, const std::function<void(unsigned)>& work) {
  std::vector<std::exception_ptr> errors(std::max(threads, 1u));
  const std::function<void(unsigned)> run = [&](unsigned t) {
    try {
      work(t);
    } catch (...) {
      errors[t] = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  // With the room reserved, push_back cannot fail on memory while it holds a running thread.
  helpers.reserve(errors.size() - 1);
  // A thread the system cannot start now is run on the caller's thread after its own part:
  // fewer threads, the same work.
  std::vector<unsigned> here;
  for (unsigned t = 1; t < errors.size(); ++t) {
    try {
      helpers.push_back(StartThread(run, t));
    } catch (const std::system_error&) {
      here.push_back(t);
    }
  }
  run(0);
  for (unsigned t : here) run(t);
  // The helpers use `run` and `errors` by reference, so all must be joined before anything is
  // rethrown.
  for (std::thread& helper : helpers) helper.join();
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
}

void RunOnParts(unsigned threads, std::size_t n,
                const std::function<void(unsigned, std::size_t, std::size_t)>& work) {
  threads = std::max(threads, 1u);
  RunOnThreads(threads, [&](unsigned t) {
    work(t, PartStart(n, threads, t), PartStart(n, threads, t + 1));
  });
}

ThreadCrew::ThreadCrew(unsigned parts) : parts_(std::max(parts, 1u)), errors_(parts_) {
  for (unsigned t = 0; t < parts_; ++t) {
    try {
      threads_.push_back(StartThread([this](unsigned part) { Serve(part); }, t));
    } catch (const std::system_error&) {
      here_.push_back(t);
    }
  }
}

ThreadCrew::~ThreadCrew() {
  // Must come before ending_ is set: Serve looks at ending_ first, so a thread not yet awake would
  // leave without running its part.
  try {
    Wait();
  } catch (...) {
    // A batch nobody waited for ends with the crew; its error has no one to go to.
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  started_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ThreadCrew::Serve(unsigned part) {
  // Matches batch_ before the first Start, so a thread that gets here only after that Start still
  // sees a new batch.
  std::uint64_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    started_.wait(lock, [&] { return ending_ || batch_ != seen; });
    if (ending_) return;
    seen = batch_;
    // Unlocked so that the parts run side by side. work_ is read without the lock, which holds
    // because it is replaced only after a Wait; each part writes its own error slot.
    lock.unlock();
    try {
      work_(part);
    } catch (...) {
      errors_[part] = std::current_exception();
    }
    lock.lock();
    if (--running_ == 0) finished_.notify_all();
  }
}

void ThreadCrew::Start(std::function<void(unsigned)> work) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    work_ = std::move(work);
    std::fill(errors_.begin(), errors_.end(), nullptr);
    // Counts threads only; the parts in here_ are run by Wait and never lower it.
    running_ = static_cast<unsigned>(threads_.size());
    waiting_ = true;
    ++batch_;
  }
  started_.notify_all();
}

void ThreadCrew::Wait() {
  if (!waiting_) return;
  // The parts without a thread run here, beside the others.
  for (unsigned t : here_) {
    try {
      work_(t);
    } catch (...) {
      errors_[t] = std::current_exception();
    }
  }
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [&] { return running_ == 0; });
  // Cleared before the rethrow, so another Wait, such as the destructor's, returns at once and
  // does not run the parts in here_ again.
  waiting_ = false;
  for (const std::exception_ptr& error : errors_)
    if (error) std::rethrow_exception(error);
}

}  // namespace tess
