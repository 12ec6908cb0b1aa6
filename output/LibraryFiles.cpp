// The library file and the width list file.
//
// Both files are opened through OpenLocked (output/FileIO.h) and held under an exclusive flock
// and a whole-file record lock for the whole time they are written, so a file another program
// holds locked either way is refused rather than mixed with. Every write is retried for the
// bytes still missing and flushed with fsync before success is reported. A replaced library
// and every width list go through ReplaceLockedContent, which keeps the name's links, mode,
// owner and group. When a write fails, nothing half-written is left behind: the library file
// goes back to the length it had before (the width list is left empty), and a file this call
// created is removed.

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

#include "engine/CompanionFile.h"
#include "engine/Memory.h"
#include "output/FileIO.h"

namespace tess {

namespace {

// Library buffers from this size on are mapped rather than taken from the heap: on a page
// boundary, they are also written straight to the disk (WriteAll).
constexpr std::uint64_t kMapThreshold = std::uint64_t{1} << 20;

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
    AdviseHugePages(mapped, static_cast<std::size_t>(size));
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
  if (name.find(kLibraryFilePart) == std::string::npos) name += kLibraryFilePart;
  return name;
}

std::string WidthListFileName(std::string_view libraryPath) {
  return CompanionFileName(libraryPath, kWidthListSuffix);
}

std::string IndexFileName(std::string_view libraryPath) {
  return CompanionFileName(libraryPath, kIndexSuffix);
}

bool LibraryOutput::SaveCompanionFile(const std::string& path, const std::uint8_t* data,
                                      std::uint64_t n) {
  std::string error;
  if (ReplaceFileContent(path, data, n, error)) return true;
  host_.ShowMessage(error);
  return false;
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
  lastOpenError_ = 0;
  lastLibraryCreated_ = false;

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

  if (settleMilliseconds > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMilliseconds));
  }

  std::optional<LockedFile> file = OpenLocked(path, &lastOpenError_);
  if (!file) {
    host_.ShowMessage("open Creat file error!\n");
    return finish(kLibraryOpenFailed);
  }
  const int fd = file->fd.get();

  // Replacing: the file keeps its name, links, mode and owner, and its old content until the
  // new library is completely on disk (ReplaceLockedContent).
  if (replaceExisting) {
    std::string error;
    if (ReplaceLockedContent(path, *file, data.Data(), length, error) != 0) {
      host_.ShowMessage(error);
      return finish(kLibraryWriteFailed);
    }
    lastLibraryBytes_ = length;
    lastLibraryStart_ = 0;
    lastLibraryCreated_ = file->created;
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
    lastLibraryStart_ = static_cast<std::uint64_t>(earlierLength);
    lastLibraryCreated_ = file->created;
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

  // The list replaces the earlier content as every replaced file does (ReplaceLockedContent):
  // the name keeps its links, mode, owner and group.
  std::string replaceError;
  const int error =
      ReplaceLockedContent(path, *file, reinterpret_cast<const std::uint8_t*>(text.data()),
                           text.size(), replaceError);
  if (error == 0) {
    lastWidthListPath_ = path;
    return kWidthListWritten;
  }

  // The earlier list belongs to an earlier library: after a failed write the file is left
  // empty, never holding a list that does not go with the library just written.
  const int fd = file->fd.get();
  std::string message =
      "Cannot write the width list file '" + path + "': " + ErrorText(error) + ".";
  struct stat facts;
  if (::fstat(fd, &facts) == 0 && facts.st_nlink == 0) {
    message += " The file was not created.";  // a file this call created is taken away
  } else if (TruncateFile(fd, 0) == 0) {
    SyncFile(fd);
    message += " The file is left empty.";
  }
  host_.ShowMessage(message);
  return kWidthListWriteFailed;
}

}  // namespace tess
