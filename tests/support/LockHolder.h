// Holds an exclusive lock on a file from another process, as a second program would, for as
// long as the object lives: a flock, or a POSIX record lock over the whole file taken with
// lockf. Shared by the tests that check how a locked file is refused.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace tess::testing {

enum class LockKind { kFlock, kLockf };

inline const char* LockKindName(LockKind kind) {
  return kind == LockKind::kFlock ? "flock" : "lockf";
}

// The file is created (empty) when it does not exist.
class LockHolder {
 public:
  explicit LockHolder(const std::string& path, LockKind kind = LockKind::kFlock) {
    int ready[2], release[2];
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // The release pipe ends only when every write end is closed, this copy included.
      ::close(ready[0]);
      ::close(release[1]);
      const int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
      const bool held = fd >= 0 && (kind == LockKind::kFlock ? ::flock(fd, LOCK_EX) == 0
                                                             : ::lockf(fd, F_LOCK, 0) == 0);
      const char ok = held ? '1' : '0';
      if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
      char ignored;
      while (::read(release[0], &ignored, 1) < 0 && errno == EINTR) {
      }
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    releaseFd_ = release[1];
    char ok = '0';
    while (::read(ready[0], &ok, 1) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    locked_ = pid_ > 0 && ok == '1';
  }
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  ~LockHolder() {
    if (releaseFd_ >= 0) ::close(releaseFd_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool locked() const { return locked_; }

 private:
  pid_t pid_ = -1;
  int releaseFd_ = -1;
  bool locked_ = false;
};

}  // namespace tess::testing
