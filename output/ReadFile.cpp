/*
 * Reads a file through a single loop, ReadPieces, which opens the path, refuses folders and hands
 * each chunk to a callback. ReadFileInPieces passes the caller's callback straight in, while both
 * ReadWholeFile overloads go through ReadInto, which appends the chunks to the container.
 */
#include "output/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Memory.h"

namespace tess {

namespace {

// Reads `path` through `take`; `sizeHint` learns a regular file's size before the first piece.
bool ReadPieces(const std::string& path, const std::function<void(std::size_t)>& sizeHint,
                const std::function<void(const char*, std::size_t)>& take, std::string& error) {
  auto fail = [&](const std::string& reason) {
    error = "cannot read '" + path + "': " + reason;
    return false;
  };
  int fd = -1;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fail(std::strerror(errno));
  // Closes the descriptor on every return below, and also when a callback throws.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat facts {};
  if (::fstat(fd, &facts) != 0) return fail(std::strerror(errno));
  // Opening a folder read-only succeeds, so it has to be caught here rather than at open.
  if (S_ISDIR(facts.st_mode)) return fail("it is a folder, not a file");
  // Regular files are read at their size; anything else (a pipe, a device) until its end.
  if (S_ISREG(facts.st_mode) && facts.st_size > 0 && sizeHint)
    sizeHint(static_cast<std::size_t>(facts.st_size));
  char buffer[1 << 16];
  // A regular file of 150,000 bytes typically arrives as 65,536, 65,536 and 18,928 bytes, then a
  // read of 0 ends the loop.
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(std::strerror(errno));
    }
    if (got == 0) break;
    // The next read overwrites the buffer, so the callback must copy what it wants to keep.
    take(buffer, static_cast<std::size_t>(got));
  }
  return true;
}

template <typename Bytes>
bool ReadInto(const std::string& path, Bytes& bytes, std::string& error) {
  bytes.clear();
  const bool read = ReadPieces(
      path,
      [&](std::size_t size) {
        // A library of many megabytes is otherwise thousands of page faults.
        bytes.reserve(size);
        // Follows the reserve, which may move the storage, and precedes the first write to it.
        AdviseHugePages(bytes.data(), bytes.capacity());
      },
      [&](const char* piece, std::size_t size) {
        // The container grows by what was really read; the size hint only reserves room, so a file
        // that changes length meanwhile is still handled.
        const std::size_t at = bytes.size();
        bytes.resize(at + size);
        std::memcpy(bytes.data() + at, piece, size);
      },
      error);
  // A read may fail after some pieces were appended; the caller gets none of them.
  if (!read) bytes.clear();
  return read;
}

}  // namespace

bool ReadFileInPieces(const std::string& path,
                      const std::function<void(const char* bytes, std::size_t size)>& take,
                      std::string& error) {
  // The null size hint is tested in ReadPieces before it is called.
  return ReadPieces(path, nullptr, take, error);
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
  return ReadInto(path, bytes, error);
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
  return ReadInto(path, bytes, error);
}

}  // namespace tess
