// The C outputs compiled as C99 with -Wall -Wextra -Werror against minimal declarations of each
// library's types (tests/export/c), and a C program of each library's reading checks that the
// arrays hold what the collection holds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "export/Writers.h"
#include "tests/export/ExportFixture.h"

namespace tess {
namespace {

namespace fs = std::filesystem;
using testing::Options;

// expect.h: the collection's glyphs and their pixels at `bpp` as the C checkers read them.
std::string ExpectHeader(const CollectedFont& font, int bpp, int threshold, char32_t absent) {
  std::ostringstream h;
  std::size_t at = 1, maxPixels = 1;  // index 0 of expect_pixels is a spare
  std::ostringstream glyphs, pixels;
  for (const CollectedGlyph& g : font.glyphs) {
    const int w = g.Empty() ? 0 : g.width, hh = g.Empty() ? 0 : g.height;
    glyphs << "    {0x" << std::hex << unsigned(g.code) << std::dec << "ul, " << g.advance16
           << ", " << g.AdvancePixels() << ", " << g.left << ", " << g.top << ", " << w << ", "
           << hh << ", " << at << "ul},\n";
    for (int y = 0; y < hh; ++y)
      for (int x = 0; x < w; ++x) pixels << QuantizePixel(g.At(x, y), bpp, threshold) << ",";
    pixels << "\n";
    at += std::size_t(w) * hh;
    maxPixels = std::max(maxPixels, std::size_t(w) * hh);
  }
  // Each kerning pair's width as LVGL reckons it (advance in 1/16 px plus the value in 1/16 px,
  // rounded half up as lv_font_conv rounds, to whole pixels), and the pair the other way round.
  if (!font.kerning.empty()) {
    auto kern16 = [&](char32_t l, char32_t r) {
      for (const CollectedKern& k : font.kerning)
        if (k.left == l && k.right == r) return static_cast<int>(std::floor(k.pixels * 16 + 0.5));
      return 0;
    };
    h << "#define EXPECT_KERN_COUNT " << font.kerning.size() << "u\n"
      << "struct expect_kern { unsigned long left, right; int width, back; };\n"
      << "static const struct expect_kern expect_kerns[] = {\n";
    for (const CollectedKern& k : font.kerning) {
      const int width = (font.Find(k.left)->advance16 + kern16(k.left, k.right) + 8) >> 4;
      const int back = (font.Find(k.right)->advance16 + kern16(k.right, k.left) + 8) >> 4;
      h << "    {0x" << std::hex << unsigned(k.left) << "ul, 0x" << unsigned(k.right) << std::dec
        << "ul, " << width << ", " << back << "},\n";
    }
    h << "};\n";
  }
  h << "#define EXPECT_COUNT " << font.glyphs.size() << "u\n"
    << "#define EXPECT_ABSENT " << unsigned(absent) << "u\n"
    << "#define EXPECT_ASCENT " << font.ascent << "\n"
    << "#define EXPECT_DESCENT " << font.descent << "\n"
    << "#define EXPECT_LINE_HEIGHT " << font.lineHeight << "\n"
    << "#define EXPECT_BPP " << bpp << "\n"
    << "#define EXPECT_MAX_PIXELS " << maxPixels << "\n"
    << "struct expect_glyph { unsigned long code; int adv16, adv, left, top, w, h;"
       " unsigned long at; };\n"
    << "static const struct expect_glyph expect_glyphs[] = {\n" << glyphs.str() << "};\n"
    << "static const unsigned char expect_pixels[] = {0,\n" << pixels.str() << "};\n";
  // Index 0 of expect_pixels is a spare so that a font without pixels still has an array.
  std::string text = h.str();
  return text;
}

struct CRun {
  int status = -1;
  std::string output;
};

// Writes `files` and expect.h to a fresh folder, compiles `checker` with `flags`, runs it.
CRun CompileAndRun(const std::string& tag, const ExportFiles& files, const std::string& fileName,
                  const std::string& expect, const std::string& checker,
                  const std::string& flags, const std::string& name = "testfont") {
  const fs::path dir = fs::path(::testing::TempDir()) / ("export_c_" + tag);
  fs::remove_all(dir);
  fs::create_directories(dir);
  testing::WriteFile((dir / fileName).string(), files.begin()->second);
  std::ofstream(dir / "expect.h") << expect;
  const std::string stubs = std::string(TESSARINE_TEST_DIR) + "/export/c";
  const std::string cmd = "cd '" + dir.string() + "' && cc -std=c99 -pedantic -Wall -Wextra -Werror -I. -I'" +
                          stubs + "' -DFONT_NAME=" + name + " " + flags + " '" + stubs + "/" +
                          checker + "' -o check > out.txt 2>&1 && ./check >> out.txt 2>&1";
  CRun run;
  run.status = std::system(cmd.c_str());
  std::ifstream in(dir / "out.txt");
  run.output.assign(std::istreambuf_iterator<char>(in), {});
  return run;
}

TEST(ExportCompile, LvglEveryBppBothVersions) {
  for (int major : {8, 9})
    for (int bpp : {1, 2, 4, 8}) {
      const CollectedFont font = testing::WideFont();
      const CRun run = CompileAndRun(
          "lvgl" + std::to_string(major) + "_" + std::to_string(bpp), WriteLvglC(font, Options(bpp)),
          "font.c", ExpectHeader(font, bpp, kExportDefaultThreshold, 0x22), "check_lvgl.c",
          "-DLVGL_VERSION_MAJOR=" + std::to_string(major));
      EXPECT_EQ(run.status, 0) << "LVGL " << major << ", " << bpp << " bpp:\n" << run.output;
    }
}

// Kerning as LVGL's text font looks it up and adds it, in both forms, in LVGL 8 and 9: pairs
// (the default for this font) and classes (forced).
TEST(ExportCompile, LvglKerningInBothForms) {
  for (int major : {8, 9})
    for (bool classes : {false, true}) {
      const CollectedFont font = testing::KernedFont();
      ExportOptions options = Options(4);
      options.fastKerning = classes;
      const std::string c = testing::Text(WriteLvglC(font, options).at(".c"));
      ASSERT_NE(c.find(classes ? "_kern_classes = {" : "_kern_pairs = {"), std::string::npos) << c;
      const CRun run = CompileAndRun(
          "lvgl_kern" + std::to_string(major) + (classes ? "c" : "p"), WriteLvglC(font, options),
          "font.c", ExpectHeader(font, 4, kExportDefaultThreshold, 0x22), "check_lvgl.c",
          "-DLVGL_VERSION_MAJOR=" + std::to_string(major));
      EXPECT_EQ(run.status, 0) << "LVGL " << major << (classes ? ", classes:\n" : ", pairs:\n")
                               << run.output;
    }
}

// Compressed with the line prefilter (bitmap format 1) and without it (2), decoded as LVGL
// decodes each.
TEST(ExportCompile, LvglCompressedNeedsTheDecompressor) {
  for (int bpp : {2, 4})
    for (bool prefilter : {true, false}) {
    const CollectedFont font = testing::WideFont();
    ExportOptions options = Options(bpp);
    options.compress = true;
    options.prefilter = prefilter;
    const ExportFiles files = WriteLvglC(font, options);
    EXPECT_NE(testing::Text(files.at(".c")).find(prefilter ? ".bitmap_format = 1" : ".bitmap_format = 2"),
              std::string::npos);
    const std::string expect = ExpectHeader(font, bpp, kExportDefaultThreshold, 0x22);
    const std::string tag = std::to_string(bpp) + (prefilter ? "p" : "n");
    const CRun on = CompileAndRun("lvglz_on" + tag, files, "font.c", expect,
                                 "check_lvgl.c", "-DLV_USE_FONT_COMPRESSED=1");
    EXPECT_EQ(on.status, 0) << bpp << " bpp, prefilter " << prefilter << ":\n" << on.output;
    const CRun off = CompileAndRun("lvglz_off" + tag, files, "font.c", expect,
                                  "check_lvgl.c", "-DLV_USE_FONT_COMPRESSED=0");
    EXPECT_NE(off.status, 0);
    EXPECT_NE(off.output.find("set LV_USE_FONT_COMPRESSED 1 in lv_conf.h"), std::string::npos)
        << off.output;
  }
}

// --lv-fallback points the font at another, declared in the file; --lv-include names the header
// that reaches LVGL (here one beside the font that includes the stub), unless
// LV_LVGL_H_INCLUDE_SIMPLE asks for "lvgl.h".
TEST(ExportCompile, LvglFallbackAndInclude) {
  const CollectedFont font = testing::SmallFont();
  ExportOptions options = Options(4);
  options.fallback = "other_font";
  options.include = "project/lv.h";
  const ExportFiles files = WriteLvglC(font, options);
  const std::string expect = ExpectHeader(font, 4, kExportDefaultThreshold, 0x22);
  for (int major : {8, 9}) {
    const std::string flags = "-DLVGL_VERSION_MAJOR=" + std::to_string(major) +
                              " -DEXPECT_FALLBACK=other_font";
    // The project's header, in a folder of its own on the include path.
    const fs::path dir = fs::path(::testing::TempDir()) / ("lvgl_project" + std::to_string(major));
    fs::create_directories(dir / "project");
    std::ofstream(dir / "project" / "lv.h") << "#include \"lvgl.h\"\n";
    const CRun run = CompileAndRun("lvinc" + std::to_string(major), files, "font.c", expect,
                                   "check_lvgl.c", flags + " -I'" + dir.string() + "'");
    EXPECT_EQ(run.status, 0) << "LVGL " << major << ":\n" << run.output;
  }
  // Without the header the build stops on the missing include: the path is the one given.
  const CRun missing = CompileAndRun("lvinc_missing", files, "font.c", expect, "check_lvgl.c",
                                     "-DEXPECT_FALLBACK=other_font");
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.output.find("project/lv.h"), std::string::npos) << missing.output;
  const CRun simple = CompileAndRun("lvinc_simple", files, "font.c", expect, "check_lvgl.c",
                                    "-DEXPECT_FALLBACK=other_font -DLV_LVGL_H_INCLUDE_SIMPLE");
  EXPECT_EQ(simple.status, 0) << simple.output;
}

// Subpixel fonts in LVGL 8 and 9: the lv_font_t's subpx is LVGL's own constant (the stub
// declares them as LVGL does), the boxes of samples read back as written.
TEST(ExportCompile, LvglSubpixelLayouts) {
  CollectedFont font = testing::SmallFont();
  font.glyphs[1] = testing::MakeGlyph(0x21, 40, 1, 5, 3, 5,
                                      {64, 255, 128, 64, 255, 128, 64, 255, 128, 0, 0, 0, 64,
                                       255, 128});
  for (int major : {8, 9})
    for (int subpixels : {kSubpixelsHorizontal, kSubpixelsVertical}) {
      ExportOptions options = Options(4);
      options.subpixels = subpixels;
      const std::string subpx =
          subpixels == kSubpixelsHorizontal ? "LV_FONT_SUBPX_HOR" : "LV_FONT_SUBPX_VER";
      const CRun run = CompileAndRun(
          "lvgl_subpx" + std::to_string(major) + "_" + std::to_string(subpixels),
          WriteLvglC(font, options), "font.c", ExpectHeader(font, 4, kExportDefaultThreshold, 0x22),
          "check_lvgl.c", "-DLVGL_VERSION_MAJOR=" + std::to_string(major) + " -DEXPECT_SUBPX=" + subpx);
      EXPECT_EQ(run.status, 0) << "LVGL " << major << ", " << subpx << ":\n" << run.output;
    }
}

// Colour glyphs drawn as grey levels (COLR layers; Noto Color Emoji's strike scaled) compile
// in LVGL 8 and 9 and LVGL's reading finds their levels, plain and compressed.
TEST(ExportCompile, LvglColourGlyphs) {
  for (bool emoji : {false, true}) {
    const CollectedFont font = testing::ColourFont(emoji);
    ASSERT_EQ(font.glyphs.size(), 2u);
    for (int major : {8, 9})
      for (bool compress : {false, true}) {
        ExportOptions options = Options(4);
        options.colour = true;
        options.compress = compress;
        const std::string tag = std::string(emoji ? "emoji" : "colr") + std::to_string(major) +
                                (compress ? "z" : "");
        const CRun run = CompileAndRun(
            "lvgl_colour_" + tag, WriteLvglC(font, options), "font.c",
            ExpectHeader(font, 4, kExportDefaultThreshold, 0x22), "check_lvgl.c",
            "-DLVGL_VERSION_MAJOR=" + std::to_string(major) +
                (compress ? " -DLV_USE_FONT_COMPRESSED=1" : ""));
        EXPECT_EQ(run.status, 0) << tag << ":\n" << run.output;
      }
  }
}

TEST(ExportCompile, LvglLargeGlyphNeedsTheLargeDescriptor) {
  CollectedFont font = testing::SmallFont();
  // 300 px wide: beyond the normal descriptor's 8-bit box width.
  font.glyphs.push_back(testing::MakeGlyph(0x2500, 300 * 16 + 15, 0, 1, 300, 1,
                                           std::vector<std::uint8_t>(300, 255)));
  const ExportFiles files = WriteLvglC(font, Options(4));
  const std::string expect = ExpectHeader(font, 4, kExportDefaultThreshold, 0x22);
  const CRun large = CompileAndRun("lvgl_large", files, "font.c", expect, "check_lvgl.c",
                                  "-DLV_FONT_FMT_TXT_LARGE=1");
  EXPECT_EQ(large.status, 0) << large.output;
  const CRun normal = CompileAndRun("lvgl_normal", files, "font.c", expect, "check_lvgl.c",
                                   "-DLV_FONT_FMT_TXT_LARGE=0");
  EXPECT_NE(normal.status, 0);
  EXPECT_NE(normal.output.find("needs LV_FONT_FMT_TXT_LARGE 1 in lv_conf.h (U+2500: advance"),
            std::string::npos)
      << normal.output;
}

TEST(ExportCompile, LvglRefusesOlderLvgl) {
  const CollectedFont font = testing::SmallFont();
  const CRun run = CompileAndRun("lvgl7", WriteLvglC(font, Options(4)), "font.c",
                                ExpectHeader(font, 4, kExportDefaultThreshold, 0x22),
                                "check_lvgl.c", "-DLVGL_VERSION_MAJOR=8 -DLVGL_VERSION_MINOR=2");
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.output.find("needs LVGL 8.3 or later"), std::string::npos) << run.output;
}

TEST(ExportCompile, U8g2SmallAndWide) {
  for (const CollectedFont& font : {testing::SmallFont(), testing::WideFont()}) {
    for (int threshold : {8, 3}) {
      ExportOptions options = Options(1);
      options.threshold = threshold;
      const CRun run = CompileAndRun(
          "u8g2_" + std::to_string(font.glyphs.size()) + "_" + std::to_string(threshold),
          WriteU8g2(font, options), "font.c", ExpectHeader(font, 1, threshold, 0x22),
          "check_u8g2.c", "");
      EXPECT_EQ(run.status, 0) << font.glyphs.size() << " glyphs:\n" << run.output;
    }
  }
}

TEST(ExportCompile, GfxSmall) {
  const CollectedFont font = testing::SmallFont();
  const CRun run = CompileAndRun("gfx", WriteGfx(font, Options(1)), "font.h",
                                ExpectHeader(font, 1, kExportDefaultThreshold, 0x22),
                                "check_gfx.c", "");
  EXPECT_EQ(run.status, 0) << run.output;
}

TEST(ExportCompile, LongNamesCompileInEveryCWriter) {
  // 40 characters, three times on the GFX header's last line: no line is cut by a buffer.
  const std::string name = "a_font_name_of_forty_characters_01234567";
  ASSERT_EQ(name.size(), 40u);
  struct Case {
    const char* tag;
    ExportWriter write;
    const char* file;
    const char* checker;
  };
  for (const Case& c : {Case{"lvgl_long", WriteLvglC, "font.c", "check_lvgl.c"},
                        Case{"u8g2_long", WriteU8g2, "font.c", "check_u8g2.c"},
                        Case{"gfx_long", WriteGfx, "font.h", "check_gfx.c"}}) {
    const CollectedFont font = testing::SmallFont();
    const int bpp = c.write == WriteLvglC ? 4 : 1;
    const CRun run =
        CompileAndRun(c.tag, c.write(font, Options(bpp, name)), c.file,
                      ExpectHeader(font, bpp, kExportDefaultThreshold, 0x22), c.checker, "", name);
    EXPECT_EQ(run.status, 0) << c.tag << ":\n" << run.output;
  }
}

}  // namespace
}  // namespace tess
