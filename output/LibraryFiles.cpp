// The library file and the width list file.
//
// Both files are opened with POSIX calls and held under an exclusive, non-blocking flock for
// the whole time they are written, so a file another program holds locked is refused rather
// than mixed with. Every write is retried for the bytes still missing and flushed with fsync
// before success is reported. When a write fails, nothing half-written is left behind: the
// library file goes back to the length it had before, and a file this call created is removed.

#include "output/LibraryFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <thread>
#include <utility>

#include "output/PreviewFiles.h"

namespace tess {

namespace {

constexpr std::string_view kBinPart = ".bin";

// Library buffers from this size on are mapped rather than taken from the heap.
constexpr std::uint64_t kMapThreshold = std::uint64_t{4} << 20;
constexpr std::string_view kWidthListSuffix = "-Addr.txt";

// Largest piece handed to one write() call; Linux moves at most about 2 GiB per call anyway.
constexpr std::uint64_t kMaxWriteChunk = std::uint64_t{1} << 30;

// A file descriptor that is closed when it goes out of scope.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) ::close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// An open, exclusively locked regular file, and whether this open created it.
struct LockedFile {
  FileDescriptor fd;
  bool created = false;
};

// Opens `path` for reading and writing, creating it (mode 0644, less the umask) when it does
// not exist and keeping its content when it does, then takes an exclusive flock without
// waiting. Returns nothing when the file cannot be opened or locked, or is not a regular file.
//
// The file is first tried with O_EXCL so that we know whether this call created it; only a
// file we created may be removed again after a failed write.
std::optional<LockedFile> OpenLocked(const std::string& path) {
  LockedFile file;
  int fd = -1;
  // Another program may create or remove the file between the two opens; a few rounds settle it.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      file.created = true;
      break;
    }
    if (errno == EINTR) continue;
    if (errno != EEXIST) return std::nullopt;
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno != ENOENT && errno != EINTR) return std::nullopt;
  }
  if (fd < 0) return std::nullopt;
  file.fd = FileDescriptor(fd);

  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) return std::nullopt;

  // Appending and truncating only make sense for a plain file (not a FIFO or a device).
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return file;
}

// Writes all `size` bytes of `bytes` at the file's current position, asking again for the
// bytes still missing after a short write or an interruption. Returns 0, or the errno of the
// failure (ENOSPC when a write delivers no bytes at all).
int WriteAll(int fd, const std::uint8_t* bytes, std::uint64_t size) {
  std::uint64_t done = 0;
  while (done < size) {
    const std::uint64_t chunk = std::min(size - done, kMaxWriteChunk);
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

std::string ErrorText(int error) {
  return std::strerror(error);
}

// Removes `path` if it still names the file open as `fd`, so that a file another program
// put there in the meantime is left alone. Returns whether the file is gone.
bool RemoveIfSameFile(const std::string& path, int fd) {
  struct stat open, named;
  if (::fstat(fd, &open) != 0 || ::stat(path.c_str(), &named) != 0) return false;
  if (open.st_dev != named.st_dev || open.st_ino != named.st_ino) return false;
  return ::unlink(path.c_str()) == 0;
}

// Flushes the directory entry of a newly created file, so that the file itself survives a
// crash, not only its content. Some file systems refuse fsync on a directory; that is no
// reason to call the save failed.
void SyncParentFolder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder =
      slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  SyncFile(fd);
  ::close(fd);
}

}  // namespace

bool LibraryBuffer::Allocate(std::uint64_t size) {
  Release();
  // Sizes the address space cannot hold are refused before they reach the allocator.
  if (size > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max())) {
    return false;
  }
  // A library of many megabytes is filled front to back once: mapping it in huge pages spares
  // the generation thousands of page faults. Smaller buffers come from the heap.
  if (size >= kMapThreshold) {
    void* mapped = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return false;
    ::madvise(mapped, static_cast<std::size_t>(size), MADV_HUGEPAGE);
    data_ = static_cast<std::uint8_t*>(mapped);
    mapped_ = true;
  } else {
    data_ = new (std::nothrow) std::uint8_t[static_cast<std::size_t>(size)];
    if (data_ == nullptr) return false;
  }
  size_ = size;
  allocated_ = true;
  return true;
}

void LibraryBuffer::Release() {
  if (mapped_) {
    ::munmap(data_, static_cast<std::size_t>(size_));
  } else {
    delete[] data_;
  }
  data_ = nullptr;
  mapped_ = false;
  size_ = 0;
  allocated_ = false;
}

std::string LibraryFileName(std::string_view dialogName) {
  std::string name(dialogName);
  if (name.find(kBinPart) == std::string::npos) name += kBinPart;
  return name;
}

std::string WidthListFileName(std::string_view libraryPath) {
  const std::size_t slash = libraryPath.rfind('/');
  const std::size_t fileStart = slash == std::string_view::npos ? 0 : slash + 1;
  const std::size_t bin = libraryPath.find(kBinPart, fileStart);
  std::string name(libraryPath.substr(0, bin));  // npos keeps the whole path
  name += kWidthListSuffix;
  return name;
}

int LibraryOutput::SaveLibraryFile(LibraryBuffer& data, std::uint64_t n) {
  // The buffer is given back however the save ends.
  struct ReleaseOnExit {
    LibraryBuffer& buffer;
    ~ReleaseOnExit() { buffer.Release(); }
  } releaseOnExit{data};

  // Never read past the buffer, whatever length the caller names.
  const std::uint64_t length = data.Allocated() ? std::min(n, data.Size()) : 0;

  auto finish = [this](int result) {
    lastLibraryResult_ = result;
    return result;
  };
  lastWidthListResult_ = -1;

  std::string dialogName = "Font_";
  const std::string filter = "*.bin";
  FSaveAccepted = 0;
  if (host_.RunSaveDialog(dialogName, filter)) SaveDialog1CanClose();
  if (FSaveAccepted == 0) return finish(kLibraryNotConfirmed);

  if (dialogName.empty()) {
    host_.ShowMessage("Error file's name");
    return finish(kLibraryEmptyName);
  }

  const std::string path = LibraryFileName(dialogName);
  // Settled before opening: the width list goes beside this name even if opening fails.
  FLibraryPath = path;

  std::this_thread::sleep_for(std::chrono::milliseconds(50));

  std::optional<LockedFile> file = OpenLocked(path);
  if (!file) {
    host_.ShowMessage("open Creat file error!\n");
    return finish(kLibraryOpenFailed);
  }
  const int fd = file->fd.get();

  // Replacing: the new library goes to a temporary file renamed over this one, so the old
  // content stays until the new library is completely on disk. The lock held on the old file
  // keeps other cooperating writers out meanwhile.
  if (replaceExisting) {
    std::string error;
    if (!ReplaceFileContent(path, data.Data(), length, error)) {
      if (file->created) RemoveIfSameFile(path, fd);
      host_.ShowMessage(error + ". The file keeps its earlier content.");
      return finish(kLibraryWriteFailed);
    }
    lastLibraryBytes_ = length;
    return finish(kLibraryWritten);
  }

  // The library goes after whatever the file already holds.
  const off_t earlierLength = ::lseek(fd, 0, SEEK_END);
  int error = earlierLength < 0 ? errno : 0;
  if (error == 0 && length > 0) error = WriteAll(fd, data.Data(), length);
  if (error == 0) error = SyncFile(fd);

  if (error == 0) {
    if (file->created) SyncParentFolder(path);
    lastLibraryBytes_ = length;
    return finish(kLibraryWritten);
  }

  // Nothing of a failed library may stay in the file: back to the earlier length, or away
  // altogether when this call created the file.
  std::string message = "Cannot write the library file '" + path + "': " + ErrorText(error) + ".";
  if (file->created && RemoveIfSameFile(path, fd)) {
    message += " The file was not created.";
  } else {
    const int truncateError = earlierLength < 0 ? 0 : TruncateFile(fd, earlierLength);
    if (truncateError == 0) {
      SyncFile(fd);
      message += " The file keeps its earlier content.";
    } else {
      message += " Its earlier length could not be restored: " + ErrorText(truncateError) + ".";
    }
  }
  host_.ShowMessage(message);
  return finish(kLibraryWriteFailed);
}

int LibraryOutput::SaveWidthList(const std::string& text) {
  lastWidthListResult_ = WriteWidthList(text);
  return lastWidthListResult_;
}

int LibraryOutput::WriteWidthList(const std::string& text) {
  if (FLibraryPath.empty()) {
    host_.ShowMessage("The file does not exist.");
    return kWidthListNoLibrary;
  }
  const std::string path = WidthListFileName(FLibraryPath);

  std::optional<LockedFile> file = OpenLocked(path);
  if (!file) {
    host_.ShowMessage("The file might not be accessibl.");
    return kWidthListOpenFailed;
  }
  const int fd = file->fd.get();

  // The list replaces the earlier content. The earlier list is dropped first (it belongs to an
  // earlier library); a failed write then leaves an empty file, never a list cut short.
  int error = TruncateFile(fd, 0);
  if (error == 0) {
    error = WriteAll(fd, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
  if (error == 0) error = SyncFile(fd);

  if (error == 0) {
    if (file->created) SyncParentFolder(path);
    lastWidthListPath_ = path;
    return kWidthListWritten;
  }

  std::string message =
      "Cannot write the width list file '" + path + "': " + ErrorText(error) + ".";
  if (file->created && RemoveIfSameFile(path, fd)) {
    message += " The file was not created.";
  } else if (TruncateFile(fd, 0) == 0) {
    message += " The file is left empty.";
  }
  host_.ShowMessage(message);
  return kWidthListWriteFailed;
}

}  // namespace tess
