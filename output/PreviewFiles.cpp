/*
 * Replaces a file in one step: the new bytes go to a temporary file in the same folder, are synced
 * to disk, and only then is that file renamed over the target. ReplaceFileContent writes a ready
 * buffer through WriteAll, while WritePngFile lets libpng encode into the temporary file through a
 * stdio stream. Both start with CreateTemporaryBeside and finish in RenameOver; a failure on the
 * way removes the temporary file and leaves the target as it was.
 */
#include "output/PreviewFiles.h"

#include <errno.h>
#include <fcntl.h>
#include <png.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

namespace tess {

namespace {

std::string Reason(int error) {
  return std::strerror(error);
}

// A temporary file beside `path`, created exclusively; -1 with errno set on failure.
int CreateTemporaryBeside(const std::string& path, std::string& tempPath) {
  // The same folder means the same file system, which rename needs; mkostemp requires the six X at
  // the end.
  tempPath = path + ".tmp-XXXXXX";
  // mkostemp overwrites the X in place, so it gets a writable copy ending in a null byte.
  std::vector<char> name(tempPath.begin(), tempPath.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) {
    tempPath.assign(name.data());
    // mkostemp creates the file with mode 0600, and the rename would carry that over to the
    // target.
    fchmod(fd, 0644);
  }
  return fd;
}

bool WriteAll(int fd, const std::uint8_t* data, std::uint64_t n) {
  while (n > 0) {
    // One call asks for at most 1 GiB: 2.5 GiB takes at least three calls, and more when write
    // accepts less than it was offered.
    const std::size_t chunk = n > (1u << 30) ? (1u << 30) : static_cast<std::size_t>(n);
    const ssize_t written = write(fd, data, chunk);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (written == 0) {
      // A return of 0 sets no errno, so one is supplied for the caller's message, and the loop
      // cannot spin.
      errno = ENOSPC;
      return false;
    }
    data += written;
    n -= static_cast<std::uint64_t>(written);
  }
  return true;
}

// Moves the finished temporary file over `path`; removes it on failure.
bool RenameOver(const std::string& tempPath, const std::string& path, std::string& error) {
  if (rename(tempPath.c_str(), path.c_str()) != 0) {
    error = "Cannot write '" + path + "': " + Reason(errno);
    unlink(tempPath.c_str());
    return false;
  }
  return true;
}

// Flushes, closes and renames the temporary file over `path`; removes it on failure.
bool Commit(int fd, const std::string& tempPath, const std::string& path, std::string& error) {
  if (fsync(fd) != 0 || close(fd) != 0) {
    error = "Cannot write '" + path + "': " + Reason(errno);
    unlink(tempPath.c_str());
    return false;
  }
  return RenameOver(tempPath, path, error);
}

}  // namespace

bool ReplaceFileContent(const std::string& path, const std::uint8_t* data, std::uint64_t n,
                        std::string& error) {
  std::string tempPath;
  const int fd = CreateTemporaryBeside(path, tempPath);
  if (fd < 0) {
    error = "Cannot write '" + path + "': " + Reason(errno);
    return false;
  }
  if (!WriteAll(fd, data, n)) {
    // The message is built first because close and unlink may change errno.
    error = "Cannot write '" + path + "': " + Reason(errno);
    close(fd);
    unlink(tempPath.c_str());
    return false;
  }
  return Commit(fd, tempPath, path, error);
}

bool WritePngFile(const std::string& path, int w, int h, const std::uint32_t* pixels,
                  std::string& error) {
  if (w <= 0 || h <= 0) {
    error = "Cannot write '" + path + "': the picture is empty (" + std::to_string(w) + " x " +
            std::to_string(h) + " pixels).";
    return false;
  }
  std::string tempPath;
  const int fd = CreateTemporaryBeside(path, tempPath);
  if (fd < 0) {
    error = "Cannot write '" + path + "': " + Reason(errno);
    return false;
  }
  // From here the stream owns fd, and fclose closes it; only a failed fdopen leaves that to this
  // function.
  FILE* file = fdopen(fd, "wb");
  if (file == nullptr) {
    error = "Cannot write '" + path + "': " + Reason(errno);
    close(fd);
    unlink(tempPath.c_str());
    return false;
  }

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);
  volatile bool ok = png != nullptr && info != nullptr;
  // libpng reports an error by jumping back here, where setjmp then returns nonzero. The row
  // buffer is built before this point, so a jump does not skip its destructor.
  if (ok && setjmp(png_jmpbuf(png)) != 0) ok = false;
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
      const std::uint32_t* source = pixels + static_cast<std::size_t>(y) * w;
      for (int x = 0; x < w; ++x) {
        // Red is in the low byte: 0x00112233 is stored as 33, 22, 11.
        row[x * 3 + 0] = static_cast<png_byte>(source[x] & 0xFF);
        row[x * 3 + 1] = static_cast<png_byte>((source[x] >> 8) & 0xFF);
        row[x * 3 + 2] = static_cast<png_byte>((source[x] >> 16) & 0xFF);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // fflush must come first: fsync only covers bytes that have left the stdio buffer.
  const bool flushed = ok && fflush(file) == 0 && fsync(fileno(file)) == 0;
  // Saved before fclose, which may change errno.
  const int flushError = errno;
  fclose(file);
  if (!flushed) {
    error = "Cannot write '" + path + "': " + (ok ? Reason(flushError) : "PNG encoding failed");
    unlink(tempPath.c_str());
    return false;
  }
  return RenameOver(tempPath, path, error);
}

}  // namespace tess
