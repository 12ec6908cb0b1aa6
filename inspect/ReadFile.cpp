/*
 * Opens the path, turns folders away, then appends blocks of up to 65536 bytes until the end; each
 * failure goes through one lambda that leaves `bytes` empty.
 */
#include "inspect/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tess {

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  bytes.clear();
  auto fail = [&](const std::string& reason) {
    error = "cannot read '" + path + "': " + reason;
    bytes.clear();
    return false;
  };
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fail(std::strerror(errno));
  // Closes the descriptor on every later return, and also if growing `bytes` throws.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat facts {};
  if (::fstat(fd, &facts) != 0) return fail(std::strerror(errno));
  // Opening a folder read-only succeeds, so it has to be caught here.
  if (S_ISDIR(facts.st_mode)) return fail("it is a folder, not a file");
  // Regular files are read at their size; anything else (a pipe, a device) until its end.
  if (S_ISREG(facts.st_mode) && facts.st_size > 0) bytes.reserve(static_cast<std::size_t>(facts.st_size));
  char buffer[1 << 16];
  // The size above only reserves room; a read of 0 ends the loop, so short reads are harmless.
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

}  // namespace tess
