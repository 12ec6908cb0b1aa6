#include "output/PngFile.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "engine/Parallel.h"

namespace tess {

namespace {

void AppendToVector(png_structp png, png_bytep bytes, png_size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), bytes, bytes + size);
}

void NoFlush(png_structp) {}

// Encodes the picture with libpng at its defaults into `encoded`; false when libpng fails.
bool EncodePng(int w, int h, const std::uint32_t* pixels, std::vector<std::uint8_t>& encoded) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  std::vector<png_byte> row(static_cast<std::size_t>(w) * 3);
  volatile bool ok = png != nullptr && info != nullptr;
  if (ok && setjmp(png_jmpbuf(png)) != 0) ok = false;
  if (ok) {
    png_set_write_fn(png, &encoded, AppendToVector, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
      const std::uint32_t* source = pixels + static_cast<std::size_t>(y) * w;
      for (int x = 0; x < w; ++x) {
        row[x * 3 + 0] = static_cast<png_byte>(source[x] & 0xFF);
        row[x * 3 + 1] = static_cast<png_byte>((source[x] >> 8) & 0xFF);
        row[x * 3 + 2] = static_cast<png_byte>((source[x] >> 16) & 0xFF);
      }
      png_write_row(png, row.data());
    }
    png_write_end(png, info);
  }
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  return ok;
}

// A fast picture's rows are compressed in parts of about this many bytes of filtered rows,
// each apart from the others (no match reaches back into the part before), so that the parts
// are compressed on several threads. The split follows from the picture alone: the file is the
// same on any count of threads.
constexpr std::size_t kPartBytes = std::size_t{1} << 20;
// Compressed bytes per IDAT chunk, as libpng writes them: a picture of one part comes out as
// libpng at the same settings wrote it.
constexpr std::size_t kIdatBytes = 8192;

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  const std::uint8_t bytes[4] = {std::uint8_t(v >> 24), std::uint8_t(v >> 16),
                                 std::uint8_t(v >> 8), std::uint8_t(v)};
  out.insert(out.end(), bytes, bytes + 4);
}

// A PNG chunk: length, type, data, and the CRC-32 of type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data,
              std::size_t n) {
  PutU32(out, std::uint32_t(n));
  const std::size_t at = out.size();
  out.insert(out.end(), type, type + 4);
  if (n > 0) out.insert(out.end(), data, data + n);
  PutU32(out, std::uint32_t(crc32(0, out.data() + at, uInt(out.size() - at))));
}

// The fast effort: every row filtered Up (its difference from the row above) and compressed
// at zlib's fastest level with runs only, in parts on `jobs` threads (0: one per processor).
// A part's raw deflate data ends on a sync flush, so the parts join into one zlib stream.
bool EncodeFastPng(int w, int h, const std::uint32_t* pixels, unsigned jobs,
                   std::vector<std::uint8_t>& encoded) {
  const std::size_t rowBytes = 1 + 3 * std::size_t(w);
  const std::size_t rows = std::size_t(h);
  const std::size_t rowsPerPart = std::max<std::size_t>(1, kPartBytes / rowBytes);
  const std::size_t parts = (rows + rowsPerPart - 1) / rowsPerPart;
  std::vector<std::vector<std::uint8_t>> compressed(parts);
  std::vector<uLong> adlers(parts);
  std::vector<std::size_t> lengths(parts);
  std::atomic<bool> failed{false};
  const unsigned threads = ThreadsForJobs(jobs, parts, 1);
  RunOnParts(threads, parts, [&](unsigned, std::size_t firstPart, std::size_t endPart) {
    // One compressor a thread, reset for each part: raw deflate at the fastest level, runs only.
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) {
      failed = true;
      return;
    }
    struct End {
      z_stream& z;
      ~End() { deflateEnd(&z); }
    } end{z};
    std::vector<std::uint8_t> filtered, out;
    for (std::size_t part = firstPart; part < endPart; ++part) {
      const std::size_t first = part * rowsPerPart, last = std::min(rows, first + rowsPerPart);
      filtered.resize((last - first) * rowBytes);
      for (std::size_t y = first; y < last; ++y) {
        std::uint8_t* to = filtered.data() + (y - first) * rowBytes;
        *to++ = 2;  // Up
        const std::uint32_t* row = pixels + y * std::size_t(w);
        const std::uint32_t* above = y > 0 ? row - w : nullptr;
        for (int x = 0; x < w; ++x) {
          const std::uint32_t p = row[x], q = above ? above[x] : 0;
          *to++ = std::uint8_t((p & 0xFF) - (q & 0xFF));
          *to++ = std::uint8_t(((p >> 8) & 0xFF) - ((q >> 8) & 0xFF));
          *to++ = std::uint8_t(((p >> 16) & 0xFF) - ((q >> 16) & 0xFF));
        }
      }
      lengths[part] = filtered.size();
      adlers[part] = adler32(adler32(0, nullptr, 0), filtered.data(), uInt(filtered.size()));
      if (deflateReset(&z) != Z_OK) {
        failed = true;
        return;
      }
      // Compressed into room kept from part to part, then kept at its size.
      out.resize(std::max<std::size_t>(out.size(), deflateBound(&z, uLong(filtered.size())) + 64));
      z.next_in = filtered.data();
      z.avail_in = uInt(filtered.size());
      const int flush = part + 1 == parts ? Z_FINISH : Z_SYNC_FLUSH;
      int result = Z_OK;
      do {
        if (z.total_out == out.size()) out.resize(out.size() * 2);
        z.next_out = out.data() + z.total_out;
        z.avail_out = uInt(out.size() - z.total_out);
        result = deflate(&z, flush);
      } while (result == Z_OK && (z.avail_out == 0 || (flush == Z_FINISH)));
      compressed[part].assign(out.begin(), out.begin() + std::ptrdiff_t(z.total_out));
      if (result != (flush == Z_FINISH ? Z_STREAM_END : Z_OK)) failed = true;
    }
  });
  if (failed) return false;

  // The zlib stream: its header (deflate, 32 KiB window, fastest), the parts, the Adler-32 of
  // all the filtered rows.
  std::size_t streamBytes = 2 + 4;
  for (const std::vector<std::uint8_t>& part : compressed) streamBytes += part.size();
  std::vector<std::uint8_t> stream;
  stream.reserve(streamBytes);
  stream.insert(stream.end(), {0x78, 0x01});
  uLong adler = adler32(0, nullptr, 0);
  for (std::size_t part = 0; part < parts; ++part) {
    stream.insert(stream.end(), compressed[part].begin(), compressed[part].end());
    std::vector<std::uint8_t>().swap(compressed[part]);
    adler = adler32_combine(adler, adlers[part], z_off_t(lengths[part]));
  }
  PutU32(stream, std::uint32_t(adler));

  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  encoded.reserve(8 + 25 + streamBytes + 12 * (streamBytes / kIdatBytes + 1) + 12);
  encoded.assign(kSignature, kSignature + 8);
  std::vector<std::uint8_t> header;
  PutU32(header, std::uint32_t(w));
  PutU32(header, std::uint32_t(h));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, adaptive, no interlace
  PutChunk(encoded, "IHDR", header.data(), header.size());
  for (std::size_t at = 0; at < stream.size(); at += kIdatBytes)
    PutChunk(encoded, "IDAT", stream.data() + at, std::min(kIdatBytes, stream.size() - at));
  PutChunk(encoded, "IEND", nullptr, 0);
  return true;
}

}  // namespace

bool WritePngFile(const std::string& path, int w, int h, const std::uint32_t* pixels,
                  std::string& error, PngEffort effort, unsigned jobs) {
  if (w <= 0 || h <= 0) {
    error = "Cannot write '" + path + "': the picture is empty (" + std::to_string(w) + " x " +
            std::to_string(h) + " pixels).";
    return false;
  }
  std::vector<std::uint8_t> encoded;
  const bool encodedOk = effort == PngEffort::kFast ? EncodeFastPng(w, h, pixels, jobs, encoded)
                                                   : EncodePng(w, h, pixels, encoded);
  if (!encodedOk) {
    error = "Cannot write '" + path + "': PNG encoding failed.";
    return false;
  }
  return ReplaceFileContent(path, encoded.data(), encoded.size(), error);
}

}  // namespace tess
