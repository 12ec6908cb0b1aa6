// Our LVGL binary fonts against lv_font_conv 1.5.3's of the same font file, characters and
// size: the inspector reads both, and every glyph's advance and each edge of its box agree
// within a pixel (the two rasterisers differ slightly); the kerning, which involves no
// rasteriser, is the same to the byte; colour glyphs drawn with the converter's hinting have its
// grey levels to the byte. lv_font_conv comes from npm; scripts/bootstrap
// installs it under /opt/lv_font_conv, outside the source tree.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "inspect/ExportReaders.h"
#include "tests/support/CliRun.h"

namespace {

namespace fs = std::filesystem;

using tess::inspect::FontFile;
using tess::inspect::FontFileGlyph;

// The lv_font_conv to run: $LV_FONT_CONV, the bootstrap's install, or one on the PATH; "" when
// there is none.
std::string FindLvFontConv() {
  if (const char* given = std::getenv("LV_FONT_CONV"); given != nullptr && *given != '\0')
    return given;
  const std::string installed = "/opt/lv_font_conv/node_modules/.bin/lv_font_conv";
  if (access(installed.c_str(), X_OK) == 0) return installed;
  if (std::system("command -v lv_font_conv >/dev/null 2>&1") == 0) return "lv_font_conv";
  return "";
}

FontFile ReadBin(const std::string& path) {
  const std::string bytes = tess::testing::Slurp(path);
  std::string error;
  auto font = tess::inspect::ReadLvglBin(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
                                         error);
  EXPECT_TRUE(font.has_value()) << path << ": " << error;
  return font.value_or(FontFile{});
}

struct Sample {
  const char* name;
  const char* font;
  const char* range;  // hex FIRST-LAST
};

class LvFontConvTest : public ::testing::TestWithParam<Sample> {};

TEST_P(LvFontConvTest, AgreesOnEveryAdvanceAndBoxWithinAPixel) {
  const std::string lv = FindLvFontConv();
  if (lv.empty())
    GTEST_SKIP() << "lv_font_conv is not installed (scripts/bootstrap installs lv_font_conv "
                    "1.5.3 under /opt/lv_font_conv; or set LV_FONT_CONV)";
  const Sample& s = GetParam();
  char pattern[] = "/tmp/tessarine-lvconv-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string range = s.range;
  const std::string first = range.substr(0, range.find('-'));
  const std::string last = range.substr(range.find('-') + 1);
  const std::string theirs = "'" + lv + "' --font '" + s.font + "' --size 29 --bpp 4 --format bin" +
                             " --no-compress --no-kerning -r 0x" + first + "-0x" + last + " -o '" +
                             dir + "/lv.bin' >'" + dir + "/lv.txt' 2>&1";
  ASSERT_EQ(std::system(theirs.c_str()), 0) << tess::testing::Slurp(dir + "/lv.txt");
  const auto ours = tess::testing::RunIn(
      dir, TESSARINE_CLI,
      {"export", "--to", "lvgl-bin", "--bpp", "4", "--font-file", s.font, "--no-bold", "--height",
       "29", "--range", range, "--out", "ours"});
  ASSERT_EQ(ours.exitCode, 0) << ours.err;

  const FontFile a = ReadBin(dir + "/ours.bin");
  const FontFile b = ReadBin(dir + "/lv.bin");
  EXPECT_TRUE(a.findings.empty());
  EXPECT_TRUE(b.findings.empty());
  ASSERT_EQ(a.glyphs.size(), b.glyphs.size());
  for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
    const FontFileGlyph& x = a.glyphs[i];
    const FontFileGlyph& y = b.glyphs[i];
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << x.code);
    ASSERT_EQ(x.code, y.code);
    EXPECT_LE(std::abs(x.advance16 - y.advance16), 16);
    if (x.width == 0 || y.width == 0) {
      EXPECT_LE(std::abs(x.width - y.width), 1);
      continue;
    }
    // Each edge of the box within a pixel of the other's.
    EXPECT_LE(std::abs(x.left - y.left), 1);
    EXPECT_LE(std::abs((x.left + x.width) - (y.left + y.width)), 1);
    EXPECT_LE(std::abs(x.bottom - y.bottom), 1);
    EXPECT_LE(std::abs(x.Top() - y.Top()), 1);
  }
  fs::remove_all(dir);
}

// The table tagged `tag` of an LVGL binary font (length, tag, data), or "" when it has none.
std::string TableOf(const std::string& font, const std::string& tag) {
  for (std::size_t at = 0; at + 8 <= font.size();) {
    const auto byte = [&](std::size_t i) { return std::uint32_t(std::uint8_t(font[at + i])); };
    const std::uint32_t length = byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
    if (length < 8 || length > font.size() - at) return "";
    if (font.compare(at + 4, 4, tag) == 0) return font.substr(at, length);
    at += length;
  }
  return "";
}

struct KernSample {
  const char* name;
  int size;
  bool fast;  // classes forced (lv_font_conv's --force-fast-kern-format)
};

class LvFontConvKernTest : public ::testing::TestWithParam<KernSample> {};

// Roboto kerns through GPOS class pairs; at 100 px a pair reaches 7.5 px and the values are
// scaled. The kern table and the head's kerning scale match lv_font_conv's.
TEST_P(LvFontConvKernTest, KernTableIsTheSame) {
  const std::string lv = FindLvFontConv();
  if (lv.empty()) GTEST_SKIP() << "lv_font_conv is not installed (scripts/bootstrap installs it)";
  const KernSample& s = GetParam();
  const std::string font = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";
  if (!fs::exists(font)) GTEST_SKIP() << font << " is not installed (scripts/bootstrap --tests)";
  char pattern[] = "/tmp/tessarine-lvkern-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string size = std::to_string(s.size);
  const std::string theirs = "'" + lv + "' --font '" + font + "' --size " + size +
                             " --bpp 4 --format bin --no-compress -r 0x20-0x7E" +
                             (s.fast ? " --force-fast-kern-format" : "") + " -o '" + dir +
                             "/lv.bin' >'" + dir + "/lv.txt' 2>&1";
  ASSERT_EQ(std::system(theirs.c_str()), 0) << tess::testing::Slurp(dir + "/lv.txt");
  std::vector<std::string> args = {"export", "--to", "lvgl-bin", "--font-file", font, "--no-bold",
                                   "--height", size, "--range", "20-7E", "--out", "ours"};
  if (s.fast) args.push_back("--fast-kerning");
  const auto ours = tess::testing::RunIn(dir, TESSARINE_CLI, args);
  ASSERT_EQ(ours.exitCode, 0) << ours.err;
  EXPECT_NE(ours.out.find("Kerning: 434 pairs, as " + std::string(s.fast ? "classes" : "pairs")),
            std::string::npos)
      << ours.out;

  const std::string a = tess::testing::Slurp(dir + "/ours.bin");
  const std::string b = tess::testing::Slurp(dir + "/lv.bin");
  const std::string kern = TableOf(b, "kern");
  ASSERT_FALSE(kern.empty());
  EXPECT_EQ(TableOf(a, "kern"), kern);
  // head: the kerning scale, 12.4 fixed point, at byte 32.
  EXPECT_EQ(TableOf(a, "head").substr(32, 2), TableOf(b, "head").substr(32, 2));
  fs::remove_all(dir);
}

// Colour glyphs: the colour test font's COLR glyph (two layers, red under blue) and its plain
// one, drawn with --use-color-info and the converter's hinting (light, the autohinter forced),
// at a size where the edges fall on whole pixels and at sizes where they do not: every grey
// level is the converter's, both rasterising with FreeType and mapping colours alike.
TEST(LvFontConvColour, ColourGlyphsHaveTheConvertersLevels) {
  const std::string lv = FindLvFontConv();
  if (lv.empty()) GTEST_SKIP() << "lv_font_conv is not installed (scripts/bootstrap installs it)";
  const std::string font = TESSARINE_TEST_DIR "/fonts/colour/TessarineColourTest.ttf";
  for (const char* size : {"20", "17", "23"}) {
    SCOPED_TRACE(std::string(size) + " px");
    char pattern[] = "/tmp/tessarine-lvcolour-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string theirs = "'" + lv + "' --font '" + font + "' --size " + size +
                               " --bpp 8 --format bin --no-compress --no-kerning --use-color-info"
                               " -r 0x41-0x42 -o '" + dir + "/lv.bin' >'" + dir + "/lv.txt' 2>&1";
    ASSERT_EQ(std::system(theirs.c_str()), 0) << tess::testing::Slurp(dir + "/lv.txt");
    const auto ours = tess::testing::RunIn(
        dir, TESSARINE_CLI,
        {"export", "--to", "lvgl-bin", "--bpp", "8", "--font-file", font, "--no-bold", "--height",
         size, "--range", "U+41-U+42", "--use-color-info", "--hinting", "light", "--autohint",
         "force", "--out", "ours"});
    ASSERT_EQ(ours.exitCode, 0) << ours.err;
    const FontFile a = ReadBin(dir + "/ours.bin");
    const FontFile b = ReadBin(dir + "/lv.bin");
    ASSERT_EQ(a.glyphs.size(), 2u);
    ASSERT_EQ(b.glyphs.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      const FontFileGlyph& x = a.glyphs[i];
      const FontFileGlyph& y = b.glyphs[i];
      SCOPED_TRACE(testing::Message() << "U+" << std::hex << x.code);
      EXPECT_EQ(x.left, y.left);
      EXPECT_EQ(x.Top(), y.Top());
      EXPECT_EQ(x.width, y.width);
      EXPECT_EQ(x.grey, y.grey);
    }
    // The layered glyph is shaded: its two colours' levels, not one.
    EXPECT_GE(std::set<int>(a.glyphs[0].grey.begin(), a.glyphs[0].grey.end()).size(), 2u);
    fs::remove_all(dir);
  }
}

INSTANTIATE_TEST_SUITE_P(Roboto, LvFontConvKernTest,
                         ::testing::Values(KernSample{"pairs_24px", 24, false},
                                           KernSample{"classes_24px", 24, true},
                                           KernSample{"scaled_pairs_100px", 100, false},
                                           KernSample{"scaled_classes_100px", 100, true}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Fonts, LvFontConvTest,
    ::testing::Values(
        Sample{"latin", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "20-7E"},
        Sample{"hanzi", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", "4E00-4EFF"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
