// End-to-end runs of "export": the files it writes, what it says about characters it left out
// and faces that stood in, its report, and the inspector reading the fonts back.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "inspect/ExportReaders.h"
#include "tests/support/CliRun.h"

namespace {

namespace fs = std::filesystem;

using tess::testing::RunResult;
using tess::testing::Slurp;

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class ExportCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tessarine-export-XXXXXX";
    dir = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir); }
  RunResult Run(const std::vector<std::string>& args) {
    return tess::testing::RunIn(dir, TESSARINE_CLI, args);
  }
  // Runs again the command the report `report` (in dir) records, holding `option`, with the
  // word `from` (its output's name) replaced by `to`.
  RunResult RunRecorded(const std::string& report, const std::string& option,
                        const std::string& from, const std::string& to) {
    const nlohmann::json json = nlohmann::json::parse(Slurp(dir + "/" + report));
    std::vector<std::string> again;
    for (const auto& word : json["command"]) again.push_back(word);
    EXPECT_NE(std::find(again.begin(), again.end(), option), again.end()) << option;
    again.erase(again.begin());
    std::replace(again.begin(), again.end(), from, to);
    return Run(again);
  }
  std::string dir;
};

// --range reads code points as every option does: U+ and 0x prefixes write the same font.
TEST_F(ExportCliTest, RangePrefixesWriteTheSameFont) {
  const std::vector<std::string> ranges = {"4E00-4E0F", "U+4E00-U+4E0F", "0x4E00-0x4E0F, 4E05"};
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    SCOPED_TRACE(ranges[i]);
    std::string out = "f";  // appended: GCC 12 warns falsely (-Wrestrict) of "f" + std::string
    out += std::to_string(i);
    const RunResult r = Run({"export", "--to", "lvgl-bin", "--range", ranges[i], "--height",
                             "16", "--out", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }
  const std::string plain = Slurp(dir + "/f0.bin");
  EXPECT_FALSE(plain.empty());
  EXPECT_EQ(Slurp(dir + "/f1.bin"), plain);
  EXPECT_EQ(Slurp(dir + "/f2.bin"), plain);
}

// A range stored under other codes ("=>", lv_font_conv's syntax): every format holds the
// character's glyph under the new code, and says which character it is.
TEST_F(ExportCliTest, MappedRangesAreStoredUnderTheirNewCodes) {
  constexpr const char* kDroid = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
  if (!fs::exists(kDroid)) GTEST_SKIP() << kDroid << " is not installed";
  // 文 (U+6587) drawn alone, as the reference for the glyph stored under U+0080.
  ASSERT_EQ(Run({"export", "--to", "bdf", "--font-file", kDroid, "--height", "16", "--range",
                 "6587", "--out", "ref"})
                .exitCode,
            0);
  std::string error;
  const auto ref = tess::inspect::ReadBdf(Slurp(dir + "/ref.bdf"), error);
  ASSERT_TRUE(ref) << error;
  const tess::inspect::FontFileGlyph* wen = ref->Find(0x6587);
  ASSERT_NE(wen, nullptr);
  // The same at 4 bits per pixel, for the LVGL binary font: its box is the grey image's, the
  // one-bit fonts' the monochrome rasteriser's.
  ASSERT_EQ(Run({"export", "--to", "lvgl-bin", "--font-file", kDroid, "--height", "16", "--range",
                 "6587", "--out", "ref4"})
                .exitCode,
            0);
  const std::string ref4Bytes = Slurp(dir + "/ref4.bin");
  const auto ref4 = tess::inspect::ReadLvglBin({ref4Bytes.begin(), ref4Bytes.end()}, error);
  ASSERT_TRUE(ref4) << error;
  const tess::inspect::FontFileGlyph* wen4 = ref4->Find(0x6587);
  ASSERT_NE(wen4, nullptr);

  struct Case {
    const char* to;
    const char* file;
    const char* label;  // how a C comment names the stored glyph; "" for a binary file
  };
  for (const Case& c : {Case{"bdf", "m.bdf", "COMMENT   U+0080 <- U+6587"},
                        Case{"lvgl-bin", "m.bin", ""},
                        Case{"lvgl", "m.c", "/* U+0080 <- U+6587 \"\xE6\x96\x87\" */"},
                        Case{"u8g2", "m.c", " *   U+0080 <- U+6587"},
                        Case{"gfx", "m.h", "/* U+0080 <- U+6587 '\xE6\x96\x87' */"}}) {
    SCOPED_TRACE(c.to);
    const RunResult r = Run({"export", "--to", c.to, "--font-file", kDroid, "--height", "16",
                             "--range", "41-5A,6587=>80", "--out", "m", "--report", "r.json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Glyphs: 27 "), std::string::npos) << r.out;
    const std::string bytes = Slurp(dir + "/" + c.file);
    if (*c.label) {
      EXPECT_NE(bytes.find(c.label), std::string::npos) << bytes.substr(0, 1500);
    }
    std::optional<tess::inspect::FontFile> read;
    if (std::string(c.to) == "bdf") read = tess::inspect::ReadBdf(bytes, error);
    if (std::string(c.to) == "lvgl-bin")
      read = tess::inspect::ReadLvglBin({bytes.begin(), bytes.end()}, error);
    if (read) {
      EXPECT_EQ(read->Find(0x6587), nullptr);
      const tess::inspect::FontFileGlyph* stored = read->Find(0x80);
      ASSERT_NE(stored, nullptr);
      const tess::inspect::FontFileGlyph* alone = std::string(c.to) == "bdf" ? wen : wen4;
      EXPECT_EQ(stored->width, alone->width);
      EXPECT_EQ(stored->height, alone->height);
      EXPECT_EQ(stored->grey, alone->grey);
    }
    const nlohmann::json report = nlohmann::json::parse(Slurp(dir + "/r.json"));
    const nlohmann::json& last = report["glyphs"].back();
    EXPECT_EQ(last["code"], "U+0080");
    EXPECT_EQ(last["character"], "U+6587");
    EXPECT_EQ(last["char"], "\xE6\x96\x87");
  }
  // Two characters asked under one code are refused before anything is written.
  const RunResult clash = Run({"export", "--to", "bdf", "--font-file", kDroid, "--range",
                               "41-5A,6587=>41", "--out", "clash"});
  EXPECT_EQ(clash.exitCode, 3);
  EXPECT_NE(clash.err.find("U+0041 is asked for two characters, U+0041 and U+6587"),
            std::string::npos)
      << clash.err;
  EXPECT_FALSE(fs::exists(dir + "/clash.bdf"));
  // Adafruit GFX refuses a code above 0xFF and shows a mapping that would fit.
  const RunResult gfx = Run({"export", "--to", "gfx", "--font-file", kDroid, "--range",
                             "41-5A,6587", "--out", "g"});
  EXPECT_EQ(gfx.exitCode, 3);
  EXPECT_NE(gfx.err.find("Adafruit GFX holds codes up to U+00FF"), std::string::npos) << gfx.err;
  EXPECT_NE(gfx.err.find("e.g. --range 6587=>5B"), std::string::npos) << gfx.err;
  EXPECT_FALSE(fs::exists(dir + "/g.h"));
}

// An added font is resolved as the main font is, and its substitute is said the same way.
TEST_F(ExportCliTest, SaysWhatEachAddedFontBecame) {
  const RunResult r = Run({"export", "--to", "bdf", "--font-file", kDejaVu, "--range", "41-43",
                           "--add-font", "NoSuchFamily:41", "--add-font",
                           std::string(kDejaVu) + ":42", "--out", "f"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = tess::testing::Lines(r.out);
  ASSERT_GE(lines.size(), 3u) << r.out;
  EXPECT_EQ(lines[0].rfind(std::string("Font: ") + kDejaVu + " -> DejaVu Sans Book", 0), 0u)
      << r.out;
  EXPECT_EQ(lines[1].rfind("Added font: NoSuchFamily -> ", 0), 0u) << r.out;
  EXPECT_EQ(lines[2].rfind(std::string("Added font: ") + kDejaVu + " -> DejaVu Sans Book", 0), 0u)
      << r.out;
}

// A Latin face asked for Latin, a hanzi and a code no face has: the hanzi comes from a
// fallback face, the unassigned code is left out; both are said on stderr and in the report,
// and the BDF reads back whole with every glyph the report lists.
TEST_F(ExportCliTest, LeavesOutWhatNoFaceHasAndNamesTheFallback) {
  std::ofstream(dir + "/chars.txt") << "中";
  const RunResult r = Run({"export", "--to", "bdf", "--font-file", kDejaVu, "--no-bold", "--height",
                           "20", "--range", "20-7E", "--range", "378", "--chars", "chars.txt",
                           "--out", "f", "--report", "r.json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("1 character is left out, no installed face has it: U+0378"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("1 glyph is drawn from the fallback face"), std::string::npos) << r.err;
  const nlohmann::json report = nlohmann::json::parse(Slurp(dir + "/r.json"));
  EXPECT_EQ(report["format"], "bdf");
  ASSERT_EQ(report["leftOut"].size(), 1u);
  EXPECT_EQ(report["leftOut"][0]["code"], "U+0378");
  ASSERT_EQ(report["faces"].size(), 2u);
  EXPECT_FALSE(report["faces"][0]["fallback"].get<bool>());
  EXPECT_TRUE(report["faces"][1]["fallback"].get<bool>());
  EXPECT_EQ(report["faces"][1]["firstCode"], "U+4E2D");
  ASSERT_EQ(report["glyphs"].size(), 96u);
  EXPECT_EQ(report["glyphs"].back()["face"], 1);
  // The space keeps its advance with an empty box.
  EXPECT_EQ(report["glyphs"][0]["code"], "U+0020");
  EXPECT_GT(report["glyphs"][0]["advance16"].get<int>(), 0);
  EXPECT_EQ(report["glyphs"][0]["width"], 0);
  // The recorded command makes the same font again.
  std::vector<std::string> again;
  for (const auto& word : report["command"]) again.push_back(word);
  again.erase(again.begin());
  for (std::string& word : again)
    if (word == "f") word = "g";
  const RunResult second = Run(again);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(Slurp(dir + "/f.bdf"), Slurp(dir + "/g.bdf"));

  const RunResult inspect = Run({"inspect", "f.bdf", "--sheet", "s.png", "--code", "4E2D"});
  EXPECT_EQ(inspect.exitCode, 0) << inspect.out << inspect.err;
  EXPECT_NE(inspect.out.find("BDF font, 96 glyphs, 20 px"), std::string::npos) << inspect.out;
  EXPECT_NE(inspect.out.find("Checks: sound"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir + "/s.png"));
}

// Each format writes its file under --out with its suffix; the LVGL binary reads back with the
// glyph count and line the run printed; the LVGL C source compiles against LVGL's types.
TEST_F(ExportCliTest, EachFormatWritesItsFile) {
  std::ofstream(dir + "/menu.txt") << "Menu 设置\n";
  struct Case {
    const char* to;
    const char* file;
    const char* hanzi;  // how the two hanzi come in: Adafruit_GFX reads only 8-bit codes
  };
  for (const Case& c : {Case{"lvgl", "m.c", "--chars"}, Case{"lvgl-bin", "m.bin", "--chars"},
                        Case{"bdf", "m.bdf", "--chars"}, Case{"u8g2", "m.c", "--chars"},
                        Case{"gfx", "m.h", "--range"}}) {
    SCOPED_TRACE(c.to);
    fs::remove_all(dir + "/m.c");
    const bool chars = std::string(c.hanzi) == "--chars";
    const RunResult r = Run({"export", "--to", c.to, "--font-file", kDejaVu, "--range", "20-7E",
                             c.hanzi, chars ? "menu.txt" : "8BBE=>80,7F6E=>81", "--height", "14",
                             "--out", "m"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir + "/" + c.file));
    EXPECT_NE(r.out.find("Glyphs: 97"), std::string::npos) << r.out;
    // Each reads back, known by its name or text, sound, and draws its sheet.
    fs::remove(dir + "/s.png");
    const RunResult back = Run({"inspect", c.file, "--sheet", "s.png"});
    EXPECT_EQ(back.exitCode, 0) << back.out << back.err;
    EXPECT_NE(back.out.find(std::string(c.file) + ": "), std::string::npos) << back.out;
    EXPECT_NE(back.out.find(" font, 97 glyphs, 14 px"), std::string::npos) << back.out;
    EXPECT_NE(back.out.find("Checks: sound"), std::string::npos) << back.out;
    EXPECT_TRUE(fs::exists(dir + "/s.png"));
  }
  const RunResult bin = Run({"inspect", "m.bin", "--layout", "lvgl-bin", "--code", "8BBE"});
  EXPECT_EQ(bin.exitCode, 0) << bin.out << bin.err;
  EXPECT_NE(bin.out.find("LVGL binary font, 97 glyphs, 14 px, 4 bits per pixel"), std::string::npos)
      << bin.out;

  ASSERT_EQ(Run({"export", "--to", "lvgl", "--font-file", kDejaVu, "--range", "20-7E", "--chars",
                 "menu.txt", "--bpp", "2", "--out", "menu_font"})
                .exitCode,
            0);
  const std::string compile = "cc -std=c99 -Wall -Wextra -Werror -c -I '" +
                              std::string(TESSARINE_TEST_DIR) + "/export/c' '" + dir +
                              "/menu_font.c' -o '" + dir + "/menu_font.o' 2>'" + dir + "/cc.txt'";
  EXPECT_EQ(std::system(compile.c_str()), 0) << Slurp(dir + "/cc.txt");
}

// A font beyond LVGL's normal glyph descriptor is written with a warning naming
// LV_FONT_FMT_TXT_LARGE.
// Both LVGL formats say on stderr when LVGL must be built with its large descriptor (a 400 px W
// is beyond the normal one's 8-bit box); a font the normal one holds gets no word.
TEST_F(ExportCliTest, WarnsWhenTheFontNeedsLargeDescriptors) {
  for (const char* to : {"lvgl-bin", "lvgl"}) {
    SCOPED_TRACE(to);
    const RunResult r = Run({"export", "--to", to, "--font-file", kDejaVu, "--range", "57",
                             "--height", "400", "--out", "w"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("warning:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("LV_FONT_FMT_TXT_LARGE 1 in lv_conf.h"), std::string::npos) << r.err;
    const RunResult small = Run({"export", "--to", to, "--font-file", kDejaVu, "--range", "57",
                                 "--height", "40", "--out", "s"});
    ASSERT_EQ(small.exitCode, 0) << small.err;
    EXPECT_EQ(small.err.find("LV_FONT_FMT_TXT_LARGE"), std::string::npos) << small.err;
  }
}

// The rasteriser's options reach the export: with --hinting mono every pixel is fully on or
// off (by default the edges are grey), and the recorded command draws the same font again.
TEST_F(ExportCliTest, HintingMonoDrawsOnlyFullPixelsAndIsRecorded) {
  std::set<int> levels[2];
  for (int mono : {0, 1}) {
    const std::string out = mono ? "m1" : "grey";
    std::vector<std::string> args = {"export", "--to", "lvgl-bin", "--bpp", "8", "--font-file",
                                     kDejaVu, "--no-bold", "--height", "12", "--range",
                                     "41-5A,61-7A", "--out", out, "--report", out + ".json"};
    if (mono) args.insert(args.end(), {"--hinting", "mono"});
    const RunResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string bytes = Slurp(dir + "/" + out + ".bin");
    std::string error;
    const auto font =
        tess::inspect::ReadLvglBin(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), error);
    ASSERT_TRUE(font) << error;
    ASSERT_EQ(font->glyphs.size(), 52u);
    for (const auto& glyph : font->glyphs) levels[mono].insert(glyph.grey.begin(), glyph.grey.end());
  }
  EXPECT_GT(levels[0].size(), 2u);
  EXPECT_EQ(levels[1], (std::set<int>{0, 255}));

  const RunResult second = RunRecorded("m1.json", "mono", "m1", "m2");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(Slurp(dir + "/m2.bin"), Slurp(dir + "/m1.bin"));
}

// --use-color-info draws Noto Color Emoji (found by family through the test run's fontconfig)
// from its 109 px colour strike scaled to the size asked, with shading; the inspector reads the
// font back sound; the recorded command draws the same font again. Without the option the
// glyph is the strike's as before, unscaled.
TEST_F(ExportCliTest, ColourGlyphsAreScaledShadedAndRecorded) {
  auto glyphOf = [&](const std::string& out) {
    const std::string bytes = Slurp(dir + "/" + out + ".bin");
    std::string error;
    const auto font =
        tess::inspect::ReadLvglBin(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), error);
    EXPECT_TRUE(font) << error;
    return font && font->glyphs.size() == 1 ? font->glyphs[0] : tess::inspect::FontFileGlyph{};
  };
  const std::vector<std::string> base = {"export", "--to", "lvgl-bin", "--font", "Noto Color Emoji",
                                         "--no-bold", "--height", "32", "--range", "U+1F600"};
  std::vector<std::string> args = base;
  args.insert(args.end(), {"--use-color-info", "--out", "c1", "--report", "c1.json"});
  const RunResult r = Run(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("NotoColorEmoji.ttf"), std::string::npos) << r.out;
  const tess::inspect::FontFileGlyph colour = glyphOf("c1");
  EXPECT_GE(colour.width, 30);
  EXPECT_LE(colour.width, 40);
  EXPECT_GE(std::set<int>(colour.grey.begin(), colour.grey.end()).size(), 8u);
  const RunResult inspected = Run({"inspect", "c1.bin"});
  EXPECT_EQ(inspected.exitCode, 0) << inspected.err;
  EXPECT_NE(inspected.out.find("Checks: sound"), std::string::npos) << inspected.out;

  const RunResult second = RunRecorded("c1.json", "--use-color-info", "c1", "c2");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(Slurp(dir + "/c2.bin"), Slurp(dir + "/c1.bin"));

  args = base;
  args.insert(args.end(), {"--out", "plain"});
  const RunResult plain = Run(args);
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_GT(glyphOf("plain").width, 100) << "the 109 px strike, unscaled";
}

// An added font is drawn with the run's raster options too: its glyph under --hinting light is
// the glyph its font draws as the main font under --hinting light (the box's top aside, which
// the two baselines set).
TEST_F(ExportCliTest, AddedFontsTakeTheRasterOptions) {
  const std::string droid = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
  std::vector<std::vector<std::string>> runs = {
      {"--font-file", kDejaVu, "--range", "41,4E2D", "--add-font", droid + ":4E2D", "--out",
       "added"},
      {"--font-file", droid, "--range", "4E2D", "--out", "main"},
  };
  tess::inspect::FontFileGlyph glyph[2];
  for (std::size_t k = 0; k < runs.size(); ++k) {
    std::vector<std::string> args = {"export", "--to",  "lvgl-bin", "--bpp", "8",      "--no-bold",
                                     "--height", "20", "--hinting", "light"};
    args.insert(args.end(), runs[k].begin(), runs[k].end());
    const RunResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string bytes = Slurp(dir + "/" + runs[k].back() + ".bin");
    std::string error;
    const auto font =
        tess::inspect::ReadLvglBin(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), error);
    ASSERT_TRUE(font) << error;
    ASSERT_NE(font->Find(0x4E2D), nullptr);
    glyph[k] = *font->Find(0x4E2D);
  }
  EXPECT_EQ(glyph[0].advance16, glyph[1].advance16);
  EXPECT_EQ(glyph[0].left, glyph[1].left);
  EXPECT_EQ(glyph[0].width, glyph[1].width);
  EXPECT_EQ(glyph[0].height, glyph[1].height);
  EXPECT_EQ(glyph[0].grey, glyph[1].grey);
}

// A code page's rows default to its own command's, and the report's command records them:
// run again, it writes the same font. A start code written U+B0A1 reads as B0A1.
TEST_F(ExportCliTest, CodePagesTakeTheirOwnRowsAndRecordThem) {
  const std::string droid = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
  struct Case { const char* codePage; const char* start; const char* end; };
  for (const Case& c : {Case{"gbk", "8140", "FEFE"}, Case{"big5", "A140", "F9FE"}}) {
    SCOPED_TRACE(c.codePage);
    const RunResult r = Run({"export", "--to", "bdf", "--font-file", droid, "--height", "8",
                             "--code-page", c.codePage, "--out", "a", "--report", "a.json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json report = nlohmann::json::parse(Slurp(dir + "/a.json"));
    std::vector<std::string> again;
    for (const auto& word : report["command"]) again.push_back(word);
    for (const auto& [option, code] : {std::pair{"--start", c.start}, std::pair{"--end", c.end}}) {
      const auto at = std::find(again.begin(), again.end(), option);
      ASSERT_NE(at, again.end()) << option;
      EXPECT_EQ(at[1], code) << option;
    }
    again.erase(again.begin());
    std::replace(again.begin(), again.end(), std::string("a"), std::string("b"));
    std::replace(again.begin(), again.end(), std::string("a.json"), std::string("b.json"));
    const RunResult second = Run(again);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(Slurp(dir + "/b.bdf"), Slurp(dir + "/a.bdf"));
  }
  std::string fonts[2];
  int k = 0;
  for (const char* start : {"U+B0A1", "B0A1"}) {
    const RunResult r = Run({"export", "--to", "bdf", "--font-file", droid, "--height", "8",
                             "--code-page", "gb2312", "--start", start, "--end", "B1FE",
                             "--out", "c"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    fonts[k++] = Slurp(dir + "/c.bdf");
  }
  EXPECT_FALSE(fonts[0].empty());
  EXPECT_EQ(fonts[0], fonts[1]);
}

}  // namespace

// An added font draws the characters of its ranges into an export too, moved down by its
// shift: the box's top (counted up from the baseline) drops by the shift, nothing else moves.
TEST_F(ExportCliTest, AddedFontsDrawTheirRangesMovedByTheirShift) {
  const std::string awesome = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";
  nlohmann::json glyph[2];
  for (int shift : {0, 3}) {
    const std::string out = "f" + std::to_string(shift);
    const RunResult r = Run({"export", "--to", "bdf", "--font-file", kDejaVu, "--no-bold",
                             "--height", "20", "--range", "41,F015", "--add-font",
                             awesome + ":F000-F2E0:shift=" + std::to_string(shift), "--out", out,
                             "--report", out + ".json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json report = nlohmann::json::parse(Slurp(dir + "/" + out + ".json"));
    ASSERT_EQ(report["glyphs"].size(), 2u) << r.err;
    EXPECT_EQ(report["glyphs"][0]["face"], 0);  // A: the main font
    glyph[shift ? 1 : 0] = report["glyphs"][1];
    const int face = glyph[shift ? 1 : 0]["face"];
    EXPECT_NE(report["faces"][face]["file"].get<std::string>().find("fontawesome"),
              std::string::npos);
  }
  EXPECT_GT(glyph[0]["width"].get<int>(), 0);
  EXPECT_EQ(glyph[1]["top"].get<int>(), glyph[0]["top"].get<int>() - 3);
  for (const char* key : {"left", "width", "height", "advance16"})
    EXPECT_EQ(glyph[1][key], glyph[0][key]) << key;
}

namespace {

// The line holds the exported glyphs' ink and no more by default: the ascent is the highest
// top, the descent the lowest bottom, in every format's line metrics; --line-metrics face keeps
// the face's (DejaVu Sans's line is taller than the ink of these capitals).
TEST_F(ExportCliTest, LineMetricsComeFromTheInkUnlessTheFaceIsAsked) {
  struct Case {
    const char* metrics;  // nullptr: the default
    const char* range;
  };
  const Case cases[] = {{nullptr, "41-5A"}, {nullptr, "20-7E"}, {"face", "41-5A"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.metrics ? c.metrics : "default") + " " + c.range);
    std::vector<std::string> args = {"export", "--to", "bdf", "--font-file", kDejaVu,
                                     "--no-bold", "--height", "24", "--range", c.range,
                                     "--out", "f", "--report", "r.json"};
    if (c.metrics) args.insert(args.end(), {"--line-metrics", c.metrics});
    const RunResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const nlohmann::json report = nlohmann::json::parse(Slurp(dir + "/r.json"));
    int top = 0, bottom = 0;
    for (const auto& g : report["glyphs"]) {
      if (g["width"].get<int>() == 0) continue;
      top = std::max(top, g["top"].get<int>());
      bottom = std::min(bottom, g["top"].get<int>() - g["height"].get<int>());
    }
    const int ascent = report["ascent"], descent = report["descent"];
    if (c.metrics == nullptr) {
      EXPECT_EQ(ascent, top);
      EXPECT_EQ(descent, -bottom);
    } else {
      EXPECT_GT(ascent + descent, top - bottom);
    }
    EXPECT_EQ(report["lineHeight"].get<int>(), ascent + descent);
    const std::string bdf = Slurp(dir + "/f.bdf");
    EXPECT_NE(bdf.find("FONT_ASCENT " + std::to_string(ascent) + "\n"), std::string::npos);
    EXPECT_NE(bdf.find("FONT_DESCENT " + std::to_string(descent) + "\n"), std::string::npos);
  }
}

}  // namespace

namespace {

// The inspector knows an LVGL binary font by its head (no --layout), reads its kerning and lays
// --text out with it as LVGL does: Roboto's AV, VA, AT, TA, To close up by 5.94 px in all, 5 px
// once each advance is rounded as LVGL rounds it; the font without kerning lays the text out
// 5 px wider.
TEST_F(ExportCliTest, InspectDrawsTextWithTheFontsKerning) {
  const std::string roboto = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf";
  if (!fs::exists(roboto)) GTEST_SKIP() << roboto << " is not installed (scripts/bootstrap --tests)";
  int widths[2] = {0, 0};
  for (bool kerning : {true, false}) {
    SCOPED_TRACE(kerning ? "kerned" : "not kerned");
    std::vector<std::string> args = {"export", "--to", "lvgl-bin", "--font-file", roboto,
                                     "--no-bold", "--height", "24", "--range", "20-7E",
                                     "--out", "r"};
    if (!kerning) args.push_back("--no-kerning");
    ASSERT_EQ(Run(args).exitCode, 0);
    const RunResult r = Run({"inspect", "r.bin", "--text", "AVATAR To\xE4\xB8\xAD", "--sheet",
                             "t.png", "--zoom", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("LVGL binary font, 95 glyphs"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("1 character is not in this font and not drawn: U+4E2D"),
              std::string::npos) << r.err;
    const std::size_t at = r.out.find("Text: 9 glyphs, ");
    ASSERT_NE(at, std::string::npos) << r.out;
    widths[kerning ? 0 : 1] = std::stoi(r.out.substr(at + 16));
    if (kerning) {
      EXPECT_NE(r.out.find("Kerning: 434 pairs, as pairs, scale 1\n"), std::string::npos) << r.out;
      EXPECT_NE(r.out.find("kerning -5.9375 px over 6 pairs"), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.out.find("Kerning"), std::string::npos) << r.out;
    }
    EXPECT_NE(r.out.find("Sheet: t.png"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(dir + "/t.png"));
  }
  EXPECT_EQ(widths[1] - widths[0], 5);
}

}  // namespace

namespace {

// inspect --from an export report reads the font it names, as that format: from the run's
// folder, and from elsewhere through the report's own folder.
TEST_F(ExportCliTest, InspectReadsTheFontAnExportReportNames) {
  fs::create_directory(dir + "/sub");
  const std::pair<const char*, const char*> formats[] = {
      {"bdf", "BDF font, 26 glyphs"},           {"lvgl-bin", "LVGL binary font, 26 glyphs"},
      {"lvgl", "LVGL C font, 26 glyphs"},       {"u8g2", "u8g2 font, 26 glyphs"},
      {"gfx", "Adafruit GFX font, 26 glyphs"}};
  for (const auto& [to, kind] : formats) {
    SCOPED_TRACE(to);
    const RunResult made = Run({"export", "--to", to, "--font-file", kDejaVu, "--range", "41-5A",
                                "--out", "sub/f", "--report", "sub/r.json"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const RunResult here = Run({"inspect", "--from", "sub/r.json"});
    EXPECT_EQ(here.exitCode, 0) << here.err;
    EXPECT_NE(here.out.find(kind), std::string::npos) << here.out;
    const RunResult inside = tess::testing::RunIn(dir + "/sub", TESSARINE_CLI,
                                                  {"inspect", "--from", "r.json", "--code", "41"});
    EXPECT_EQ(inside.exitCode, 0) << inside.err;
    EXPECT_NE(inside.out.find(kind), std::string::npos) << inside.out;
  }
  // The last report names the GFX header.
  fs::remove(dir + "/sub/f.h");
  const RunResult gone = Run({"inspect", "--from", "sub/r.json"});
  EXPECT_EQ(gone.exitCode, 3);
  EXPECT_NE(gone.err.find("names the font sub/f.h, which is neither here nor beside the report"),
            std::string::npos) << gone.err;
}

}  // namespace
