// The library file and the width list file: the only code that writes the user's files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace tess {

// The library buffer of one generation: exactly the library's final length, filled front to
// back. Allocation never throws; a size that cannot be had leaves the buffer unallocated.
class LibraryBuffer {
 public:
  // Allocates `size` bytes (contents unspecified); false when they cannot be had, leaving the
  // buffer released.
  bool Allocate(std::uint64_t size);
  void Release();
  bool Allocated() const { return allocated_; }
  std::uint8_t* Data() { return data_; }
  const std::uint8_t* Data() const { return data_; }
  std::uint64_t Size() const { return size_; }

  LibraryBuffer() = default;
  ~LibraryBuffer() { Release(); }
  LibraryBuffer(const LibraryBuffer&) = delete;
  LibraryBuffer& operator=(const LibraryBuffer&) = delete;
  LibraryBuffer(LibraryBuffer&& other) noexcept { *this = std::move(other); }
  LibraryBuffer& operator=(LibraryBuffer&& other) noexcept {
    if (this != &other) {
      Release();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      allocated_ = std::exchange(other.allocated_, false);
      mapped_ = std::exchange(other.mapped_, false);
    }
    return *this;
  }

 private:
  std::uint8_t* data_ = nullptr;
  std::uint64_t size_ = 0;
  bool allocated_ = false;
  bool mapped_ = false;  // large buffers are mapped directly, in huge pages where the kernel can
};

// What the writer needs of the front end: the save dialog and message boxes.
class OutputHost {
 public:
  virtual ~OutputHost() = default;
  // Runs the save dialog with `fileName` filled in and the filter `filter` ("*.bin"). Returns
  // true when the user confirmed a name (then written back to fileName), false when cancelled.
  virtual bool RunSaveDialog(std::string& fileName, const std::string& filter) = 0;
  // Shows a modal message to the user.
  virtual void ShowMessage(const std::string& text) = 0;
};

// Results of SaveLibraryFile.
enum SaveLibraryResult : int {
  kLibraryWritten = 0,
  kLibraryEmptyName = 1,
  kLibraryOpenFailed = 2,
  kLibraryWriteFailed = 3,  // the write failed; the file is back at its earlier length
  kLibraryNotConfirmed = 255,
};

// Results of SaveWidthList.
enum SaveWidthListResult : int {
  kWidthListWritten = 0,
  kWidthListNoLibrary = 1,
  kWidthListOpenFailed = 2,
  kWidthListWriteFailed = 3,
};

// The library file name for a name confirmed in the save dialog: unchanged when ".bin"
// occurs anywhere in it (case-sensitive), otherwise the name followed by ".bin".
std::string LibraryFileName(std::string_view dialogName);
// The width list file name beside library file `libraryPath`: in the file-name part only
// (folders are kept as they are), everything from the first ".bin" on is replaced by
// "-Addr.txt"; without ".bin" there, "-Addr.txt" is appended.
std::string WidthListFileName(std::string_view libraryPath);
// The index file name beside library file `libraryPath`, built as WidthListFileName builds
// the width list's, with "-Index.bin": "Menu.bin" gives "Menu-Index.bin".
std::string IndexFileName(std::string_view libraryPath);

// Writes libraries and width lists, remembering the last library file name of this run.
class LibraryOutput {
 public:
  explicit LibraryOutput(OutputHost& host) : host_(host) {}

  // Asks for a file name (starting with "Font_", filter "*.bin"), settles its ".bin" name in
  // FLibraryPath, and appends the first n bytes of `data` after whatever the file holds,
  // flushed to disk before success is reported. Releases `data` in every case. Returns a
  // SaveLibraryResult.
  int SaveLibraryFile(LibraryBuffer& data, std::uint64_t n);
  // Replaces the content of the width list file beside FLibraryPath by `text`. Returns a
  // SaveWidthListResult.
  int SaveWidthList(const std::string& text);
  // Replaces the content of `path` by the n bytes at `data` (ReplaceFileContent in
  // output/FileIO.h): for the files that go with a library, such as its index and its C
  // header. False, after a message naming the file, when it was not written.
  bool SaveCompanionFile(const std::string& path, const std::uint8_t* data, std::uint64_t n);

  // The save dialog's confirm event: the name it holds is accepted.
  void SaveDialog1CanClose() { FSaveAccepted = 1; }

  // Result of the last SaveLibraryFile call; -1 before the first.
  int LastLibraryResult() const { return lastLibraryResult_; }
  // Bytes the last successful SaveLibraryFile wrote.
  std::uint64_t LastLibraryBytes() const { return lastLibraryBytes_; }
  // Where the library of the last successful SaveLibraryFile starts in its file: the file's
  // earlier length when it was appended, 0 when it replaced the content.
  std::uint64_t LastLibraryStart() const { return lastLibraryStart_; }
  // The errno of the last SaveLibraryFile that could not open its file (EWOULDBLOCK: another
  // program holds it locked; EISDIR: a folder has the name); 0 otherwise.
  int LastOpenError() const { return lastOpenError_; }
  // Whether the last successful SaveLibraryFile created its file.
  bool LastLibraryCreated() const { return lastLibraryCreated_; }
  // Result of the last SaveWidthList call since the last SaveLibraryFile; -1 when none.
  int LastWidthListResult() const { return lastWidthListResult_; }
  // Name of the width list file written by the last successful SaveWidthList.
  const std::string& LastWidthListPath() const { return lastWidthListPath_; }

  std::string FLibraryPath;  // last settled library file name; empty until the first
  // When set, the library replaces the file's content instead of being appended to it: the
  // file keeps its name, links, mode and owner, and its old content until the new library is
  // completely written (see ReplaceLockedContent in output/FileIO.h).
  bool replaceExisting = false;
  // Wait before the library file is opened, which lets the window's closed save dialog
  // settle. A front end without a dialog sets it to 0.
  int settleMilliseconds = 50;
  int FSaveAccepted = 0;  // 1 once the save dialog confirmed a name

 private:
  int WriteWidthList(const std::string& text);

  OutputHost& host_;
  int lastLibraryResult_ = -1;
  std::uint64_t lastLibraryBytes_ = 0;
  std::uint64_t lastLibraryStart_ = 0;
  int lastOpenError_ = 0;
  bool lastLibraryCreated_ = false;
  int lastWidthListResult_ = -1;
  std::string lastWidthListPath_;
};

}  // namespace tess
