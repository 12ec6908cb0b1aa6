// File I/O shared by every writer of the user's files.

#include "output/FileIO.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace tess {

namespace {

// Largest piece handed to one write() or read() call; Linux moves at most about 2 GiB per
// call anyway.
constexpr std::uint64_t kMaxChunk = std::uint64_t{1} << 30;

// Takes both exclusive locks on `fd` without waiting: flock, and a write lock over the whole
// file owned by the open file description (F_OFD_SETLK). The second one conflicts with the
// record locks that fcntl(F_SETLK) and lockf take, which flock does not see. Returns 0 or the
// errno; a lock held elsewhere gives EWOULDBLOCK.
int LockWholeFile(int fd) {
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) return errno;

  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end of the file, however far it grows
  do {
    result = ::fcntl(fd, F_OFD_SETLK, &lock);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return 0;
  if (errno == EAGAIN || errno == EACCES) return EWOULDBLOCK;
  // A kernel without open-file-description locks (before Linux 3.15): flock alone.
  if (errno == EINVAL) return 0;
  return errno;
}

// Reads all `size` bytes from offset 0 into `bytes`. Returns 0 or the errno (EIO when the file
// ends early, that is, another program cut it short despite the locks).
int ReadAllFromStart(int fd, std::uint8_t* bytes, std::uint64_t size) {
  std::uint64_t done = 0;
  while (done < size) {
    const std::uint64_t chunk = std::min(size - done, kMaxChunk);
    const ssize_t got =
        ::pread(fd, bytes + done, static_cast<std::size_t>(chunk), static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) return EIO;
    done += static_cast<std::uint64_t>(got);
  }
  return 0;
}

int SeekTo(int fd, off_t offset) {
  return ::lseek(fd, offset, SEEK_SET) == offset ? 0 : errno;
}

std::string CannotWrite(const std::string& path, int error) {
  return "Cannot write '" + path + "': " + ErrorText(error) + ".";
}

// Rewrites the content of `fd` in place. The old content is copied to memory first; the part
// of the new content beyond the old length is written first, so that a file that cannot grow
// (a full disk, a file size limit) fails before any old byte is overwritten; every later
// failure writes the copy back.
int ReplaceInPlace(const std::string& path, int fd, const std::uint8_t* data, std::uint64_t n,
                   std::uint64_t oldSize, std::string& error) {
  std::unique_ptr<std::uint8_t[]> old;
  if (oldSize > 0) {
    old.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(oldSize)]);
    if (!old) {
      error = "Cannot write '" + path + "': there is no memory for a copy of its " +
              std::to_string(oldSize) + " bytes while it is rewritten in place.";
      return ENOMEM;
    }
    if (const int readError = ReadAllFromStart(fd, old.get(), oldSize); readError != 0) {
      error =
          "Cannot write '" + path + "': reading its content failed: " + ErrorText(readError) + ".";
      return readError;
    }
  }

  const off_t oldLength = static_cast<off_t>(oldSize);
  int failure = 0;
  if (n > oldSize) {
    failure = SeekTo(fd, oldLength);
    if (failure == 0) failure = WriteAll(fd, data + oldSize, n - oldSize);
    if (failure != 0) {
      const int cut = TruncateFile(fd, oldLength);
      error = CannotWrite(path, failure) +
              (cut == 0 ? " The file keeps its earlier content."
                        : " Its earlier length could not be restored: " + ErrorText(cut) + ".");
      return failure;
    }
  }
  failure = SeekTo(fd, 0);
  if (failure == 0) failure = WriteAll(fd, data, std::min(n, oldSize));
  if (failure == 0 && n < oldSize) failure = TruncateFile(fd, static_cast<off_t>(n));
  if (failure == 0) failure = SyncFile(fd);
  if (failure == 0) return 0;

  int restore = SeekTo(fd, 0);
  if (restore == 0) restore = WriteAll(fd, old.get(), oldSize);
  if (restore == 0) restore = TruncateFile(fd, oldLength);
  if (restore == 0) restore = SyncFile(fd);
  error =
      CannotWrite(path, failure) +
      (restore == 0 ? " The file keeps its earlier content."
                    : " Its earlier content could not be put back: " + ErrorText(restore) + ".");
  return failure;
}

// Whether the open file carries extended attributes (ACLs, security labels, user attributes)
// that a new file would not have.
bool HasExtendedAttributes(int fd) {
  const ssize_t size = ::flistxattr(fd, nullptr, 0);
  return size > 0;
}

// The real path of the file open as `fd` under the name `path`: symbolic links resolved, and
// checked to still name that file. Empty when it cannot be had.
std::string ResolvedPath(const std::string& path, const struct stat& open) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string resolved(real);
  std::free(real);
  struct stat named;
  if (::stat(resolved.c_str(), &named) != 0 || named.st_dev != open.st_dev ||
      named.st_ino != open.st_ino) {
    return {};
  }
  return resolved;
}

// What the rename through a temporary file came to.
enum class RenameOutcome { kDone, kFailed, kUseInPlace };

// Writes the new content to a temporary file beside `target`, gives it the old file's owner,
// group and mode, and renames it over `target`. kUseInPlace when the temporary file cannot be
// made like the old one (or cannot be made at all for lack of rights); kFailed after a write
// failure, with `error` set; the temporary file is gone in both cases.
RenameOutcome ReplaceByRename(const std::string& path, const std::string& target,
                              const struct stat& old, const std::uint8_t* data, std::uint64_t n,
                              int& failure, std::string& error) {
  std::string tempPath = target + ".tmp-XXXXXX";
  std::vector<char> name(tempPath.begin(), tempPath.end());
  name.push_back('\0');
  const int raw = ::mkostemp(name.data(), O_CLOEXEC);
  if (raw < 0) {
    failure = errno;
    if (failure == EACCES || failure == EPERM || failure == EROFS) {
      return RenameOutcome::kUseInPlace;
    }
    error = CannotWrite(path, failure) + " The file keeps its earlier content.";
    return RenameOutcome::kFailed;
  }
  tempPath.assign(name.data());
  FileDescriptor temp(raw);
  // Held until the rename is done and the descriptor closed, so that a cooperating writer that
  // opens the name right after the rename waits for this one.
  LockWholeFile(temp.get());

  struct stat made;
  const bool sameOwner = ::fstat(temp.get(), &made) == 0 &&
                         ((made.st_uid == old.st_uid && made.st_gid == old.st_gid) ||
                          ::fchown(temp.get(), old.st_uid, old.st_gid) == 0);
  // After fchown, which clears set-user-ID and set-group-ID bits.
  if (!sameOwner || ::fchmod(temp.get(), old.st_mode & 07777) != 0) {
    ::unlink(tempPath.c_str());
    return RenameOutcome::kUseInPlace;
  }

  failure = WriteAll(temp.get(), data, n);
  if (failure == 0) failure = SyncFile(temp.get());
  if (failure == 0 && ::rename(tempPath.c_str(), target.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(tempPath.c_str());
    error = CannotWrite(path, failure) + " The file keeps its earlier content.";
    return RenameOutcome::kFailed;
  }
  SyncParentFolder(target);
  return RenameOutcome::kDone;
}

}  // namespace

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FileDescriptor::~FileDescriptor() {
  if (fd_ >= 0) ::close(fd_);
}

std::optional<LockedFile> OpenLocked(const std::string& path, int* error) {
  auto fail = [error](int code) -> std::optional<LockedFile> {
    if (error != nullptr) *error = code;
    return std::nullopt;
  };
  LockedFile file;
  int fd = -1;
  // The file is first tried with O_EXCL so that we know whether this call created it; only a
  // file we created may be removed again after a failed write. Another program may create or
  // remove the file between the two opens; a few rounds settle it.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      file.created = true;
      break;
    }
    if (errno == EINTR) continue;
    if (errno != EEXIST) return fail(errno);
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT && errno != EINTR) return fail(errno);
  }
  if (fd < 0) return fail(ENOENT);
  file.fd = FileDescriptor(fd);

  int problem = LockWholeFile(fd);
  // Appending, truncating and replacing only make sense for a plain file (not a FIFO or a
  // device).
  struct stat st;
  if (problem == 0 && ::fstat(fd, &st) != 0) problem = errno;
  if (problem == 0 && !S_ISREG(st.st_mode)) problem = EINVAL;
  // A file created here and locked by another program before this call could lock it belongs
  // to that program now: it is left alone.
  if (problem != 0) return fail(problem);
  return file;
}

namespace {

// Writes from this size on may go straight to the disk, past the page cache.
constexpr std::uint64_t kDirectFromBytes = std::uint64_t{1} << 20;
// What direct writes must be aligned to: the buffer, the file offset and the length (a
// multiple of any logical block size in use).
constexpr std::uint64_t kDirectAlignment = 4096;

// Writes the longest aligned prefix of `size` bytes at `bytes` to `fd` straight to the disk
// when the buffer and the file's offset allow it, and returns how many bytes were written;
// 0 when nothing was (not aligned, or the file system takes no direct writes), leaving the
// rest to ordinary writes. A library of many megabytes is otherwise copied into freshly
// allocated page cache first, which costs more than the disk's own write. The file's flags
// are restored in every case; fsync still follows for durability.
std::uint64_t WriteDirect(int fd, const std::uint8_t* bytes, std::uint64_t size, int& error) {
  error = 0;
  const std::uint64_t aligned = size / kDirectAlignment * kDirectAlignment;
  if (size < kDirectFromBytes || reinterpret_cast<std::uintptr_t>(bytes) % kDirectAlignment != 0)
    return 0;
  const off_t offset = ::lseek(fd, 0, SEEK_CUR);
  if (offset < 0 || static_cast<std::uint64_t>(offset) % kDirectAlignment != 0) return 0;
  // An appending file writes at its end, not at the offset checked above.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_APPEND) != 0 || ::fcntl(fd, F_SETFL, flags | O_DIRECT) != 0)
    return 0;
  std::uint64_t done = 0;
  while (done < aligned) {
    const std::uint64_t chunk = std::min(aligned - done, kMaxChunk);
    const ssize_t written = ::write(fd, bytes + done, static_cast<std::size_t>(chunk));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EINVAL) break;  // not for this file: the rest goes the usual way
    if (written < 0) {
      error = errno;
      break;
    }
    if (written == 0) {
      error = ENOSPC;
      break;
    }
    done += static_cast<std::uint64_t>(written);
    // A short direct write leaves the offset unaligned: the rest goes the usual way.
    if (done % kDirectAlignment != 0) break;
  }
  ::fcntl(fd, F_SETFL, flags);
  return done;
}

}  // namespace

int WriteAll(int fd, const std::uint8_t* bytes, std::uint64_t size) {
  int directError = 0;
  std::uint64_t done = WriteDirect(fd, bytes, size, directError);
  if (directError != 0) return directError;
  while (done < size) {
    const std::uint64_t chunk = std::min(size - done, kMaxChunk);
    const ssize_t written = ::write(fd, bytes + done, static_cast<std::size_t>(chunk));
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A regular file that takes no bytes without an error is out of room.
    if (written == 0) return ENOSPC;
    done += static_cast<std::uint64_t>(written);
  }
  return 0;
}

int SyncFile(int fd) {
  int result;
  do {
    result = ::fsync(fd);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

int TruncateFile(int fd, off_t length) {
  int result;
  do {
    result = ::ftruncate(fd, length);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

bool RemoveIfSameFile(const std::string& path, int fd) {
  struct stat open, named;
  if (::fstat(fd, &open) != 0 || ::lstat(path.c_str(), &named) != 0) return false;
  if (open.st_dev != named.st_dev || open.st_ino != named.st_ino) return false;
  return ::unlink(path.c_str()) == 0;
}

void SyncParentFolder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  SyncFile(fd);
  ::close(fd);
}

std::string ErrorText(int error) {
  return std::strerror(error);
}

int ReplaceLockedContent(const std::string& path, LockedFile& file, const std::uint8_t* data,
                         std::uint64_t n, std::string& error) {
  const int fd = file.fd.get();
  struct stat old;
  if (::fstat(fd, &old) != 0) {
    const int failure = errno;
    error = CannotWrite(path, failure) + " The file keeps its earlier content.";
    return failure;
  }

  if (file.created) {
    // A file this call made holds nothing to keep: the content goes straight in, and a failed
    // write takes the file away again.
    int failure = WriteAll(fd, data, n);
    if (failure == 0) failure = SyncFile(fd);
    if (failure == 0) {
      SyncParentFolder(path);
      return 0;
    }
    error = CannotWrite(path, failure);
    if (RemoveIfSameFile(path, fd)) {
      error += " The file was not created.";
    } else if (TruncateFile(fd, 0) == 0) {
      error += " The file is left empty.";
    }
    return failure;
  }

  // A rename gives the name a new file: other hard links would keep the old content, and
  // extended attributes would be lost. Such files are rewritten in place.
  const std::string target =
      old.st_nlink > 1 || HasExtendedAttributes(fd) ? std::string() : ResolvedPath(path, old);
  if (!target.empty()) {
    int failure = 0;
    switch (ReplaceByRename(path, target, old, data, n, failure, error)) {
      case RenameOutcome::kDone:
        return 0;
      case RenameOutcome::kFailed:
        return failure;
      case RenameOutcome::kUseInPlace:
        break;
    }
  }
  return ReplaceInPlace(path, fd, data, n, static_cast<std::uint64_t>(old.st_size), error);
}

std::string OpenFailureText(const std::string& path, int openError) {
  if (openError == EWOULDBLOCK) return "Cannot write '" + path + "': another program holds it locked.";
  if (openError == EINVAL) return "Cannot write '" + path + "': it is not a regular file.";
  return CannotWrite(path, openError);
}

bool ReplaceFileContent(const std::string& path, const std::uint8_t* data, std::uint64_t n,
                        std::string& error) {
  int openError = 0;
  std::optional<LockedFile> file = OpenLocked(path, &openError);
  if (!file) {
    error = OpenFailureText(path, openError);
    return false;
  }
  return ReplaceLockedContent(path, *file, data, n, error) == 0;
}

}  // namespace tess
