// File I/O shared by every writer of the user's files: opening under locks, writing all bytes,
// flushing, and replacing a file's content without losing the old one on failure.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace tess {

// A file descriptor that is closed when it goes out of scope.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept;
  ~FileDescriptor();
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// An open regular file held under both write locks, and whether this open created it.
struct LockedFile {
  FileDescriptor fd;
  bool created = false;
};

// Opens `path` (following symbolic links) for reading and writing, creating it (mode 0644,
// less the umask) when it does not exist and keeping its content when it does. Then takes,
// without waiting, an exclusive flock and an open-file-description write lock over the whole
// file, so that a program holding either kind of lock (flock, or fcntl/lockf record locks)
// keeps the file to itself. Returns nothing when the file cannot be opened or locked, or is
// not a regular file, with the errno in `error` when given (EWOULDBLOCK: locked elsewhere,
// EINVAL: not a regular file).
std::optional<LockedFile> OpenLocked(const std::string& path, int* error = nullptr);

// Writes all `size` bytes at the file's current position, asking again for the bytes still
// missing after a short write or an interruption. Returns 0 or the errno of the failure
// (ENOSPC when a write delivers no bytes at all). Megabytes from a page-aligned buffer at a
// page-aligned position go straight to the disk (O_DIRECT) where the file system allows it,
// the rest through the page cache; the caller still syncs the file.
int WriteAll(int fd, const std::uint8_t* bytes, std::uint64_t size);
// fsync and ftruncate, retried after an interruption; 0 or the errno.
int SyncFile(int fd);
int TruncateFile(int fd, off_t length);
// Removes `path` if it still names the file open as `fd`, so that a file another program put
// there in the meantime is left alone. Returns whether the file is gone.
bool RemoveIfSameFile(const std::string& path, int fd);
// Flushes the folder entry of a newly created or renamed file; failures are ignored (some
// file systems refuse fsync on a folder).
void SyncParentFolder(const std::string& path);
// strerror's text for `error`.
std::string ErrorText(int error);

// One line on why OpenLocked could not open `path` with errno `openError`: "Cannot write
// 'none/F.bin': No such file or directory.", or that another program holds it locked.
std::string OpenFailureText(const std::string& path, int openError);

// Replaces the whole content of `file`, open and locked as `path`, by the n bytes at `data`,
// flushed to disk before success is reported. The file the user named is kept as it is: a
// symbolic link stays a link and its target gets the content; the permission bits, the owner
// and group, extended attributes and other hard links are kept.
//
// The new content goes to a temporary file beside the link's target, given the old file's
// mode, owner and group, and renamed over the target once it is complete. When that cannot
// keep the file as it is (a folder without write permission, an owner the process cannot
// give, a file with several hard links or with extended attributes), the content is rewritten
// in place under the locks instead, with a copy of the old content kept in memory until the
// new one is complete and written back on failure.
//
// On failure returns the errno and sets `error` to one line saying why; the old content is
// whole then.
int ReplaceLockedContent(const std::string& path, LockedFile& file, const std::uint8_t* data,
                         std::uint64_t n, std::string& error);

// Opens `path` under the locks and replaces its content as ReplaceLockedContent does. On
// failure returns false with a message naming the file in `error`; an existing file keeps its
// content and a file this call created is removed.
bool ReplaceFileContent(const std::string& path, const std::uint8_t* data, std::uint64_t n,
                        std::string& error);

}  // namespace tess
