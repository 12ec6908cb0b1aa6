// The PNG writer at both efforts: the file decodes to the picture it was given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "output/PngFile.h"
#include "tests/support/ReadPng.h"

namespace tess {
namespace {

struct Picture {
  const char* name;
  int w, h;
  std::vector<std::uint32_t> pixels;
};

// A sheet in small: grid lines, a grey glyph zoomed 2 x 2 (rows repeated), a coloured label;
// noise, where every filter and run misses; one pixel; a row wider than zlib's window.
std::vector<Picture> Pictures() {
  std::vector<Picture> pictures;
  Picture sheet{"sheet", 37, 29, std::vector<std::uint32_t>(37 * 29, 0x202020)};
  for (int y = 0; y < sheet.h; ++y)
    for (int x = 0; x < sheet.w; ++x) {
      std::uint32_t& p = sheet.pixels[std::size_t(y) * sheet.w + x];
      if (x % 12 == 0 || y % 14 == 0) p = 0x0000A0;
      else if (x > 12 && y > 0 && y < 14) {
        const std::uint32_t v = std::uint32_t(((x / 2) * 37 + (y / 2) * 11) % 256);
        p = v | v << 8 | v << 16;
      } else if (x < 6 && y > 16) p = 0x00FFFF;
    }
  pictures.push_back(std::move(sheet));
  Picture noise{"noise", 23, 17, {}};
  std::uint32_t seed = 7;
  for (int i = 0; i < noise.w * noise.h; ++i) {
    seed = seed * 1664525u + 1013904223u;
    noise.pixels.push_back(seed >> 8);
  }
  pictures.push_back(std::move(noise));
  pictures.push_back({"one pixel", 1, 1, {0x123456}});
  Picture wide{"wide", 40000, 2, std::vector<std::uint32_t>(80000, 0)};
  for (std::size_t i = 0; i < wide.pixels.size(); i += 3) wide.pixels[i] = std::uint32_t(i % 251);
  pictures.push_back(std::move(wide));
  // Rows enough for several parts compressed apart (a megabyte of rows each), the last short.
  Picture tall{"tall", 601, 1999, std::vector<std::uint32_t>(601 * 1999, 0x101010)};
  for (std::size_t i = 0; i < tall.pixels.size(); i += 7)
    tall.pixels[i] = std::uint32_t(i * 2654435761u) & 0xFFFFFF;
  pictures.push_back(std::move(tall));
  return pictures;
}

TEST(PngFile, EachEffortDecodesToThePicture) {
  const std::string path = ::testing::TempDir() + "png-file-" + std::to_string(getpid()) + ".png";
  for (const Picture& picture : Pictures())
    for (const PngEffort effort : {PngEffort::kSmallest, PngEffort::kFast}) {
      SCOPED_TRACE(std::string(picture.name) +
                   (effort == PngEffort::kFast ? ", fast" : ", smallest"));
      std::string error;
      ASSERT_TRUE(WritePngFile(path, picture.w, picture.h, picture.pixels.data(), error, effort))
          << error;
      int w = 0, h = 0;
      std::vector<std::uint32_t> read;
      ASSERT_TRUE(testing::ReadPng(path, w, h, read));
      EXPECT_EQ(w, picture.w);
      EXPECT_EQ(h, picture.h);
      EXPECT_EQ(read, picture.pixels);
    }
  unlink(path.c_str());
}

// The fast effort compresses parts on several threads: the file is the same on any count.
TEST(PngFile, FastFileIsTheSameOnEveryCountOfThreads) {
  const std::string path = ::testing::TempDir() + "png-jobs-" + std::to_string(getpid()) + ".png";
  auto bytes = [&](const Picture& picture, unsigned jobs) {
    std::string error;
    EXPECT_TRUE(WritePngFile(path, picture.w, picture.h, picture.pixels.data(), error,
                             PngEffort::kFast, jobs))
        << error;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  for (const Picture& picture : Pictures()) {
    SCOPED_TRACE(picture.name);
    const std::string one = bytes(picture, 1);
    ASSERT_FALSE(one.empty());
    for (unsigned jobs : {2u, 3u, 7u}) EXPECT_TRUE(bytes(picture, jobs) == one) << jobs;
  }
  unlink(path.c_str());
}

}  // namespace
}  // namespace tess
