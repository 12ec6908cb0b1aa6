// Small text end to end: a bitmap family drawn at another size is said so on stderr and in the
// report, the rasteriser's settings are recorded (and only when not their defaults), mono
// hinting leaves two grey levels in the library, one-bit output draws with the monochrome
// rasteriser unless another is asked for, and a cell without a height draws at the largest
// height whose glyphs all fit it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/CliRun.h"

namespace {

namespace fs = std::filesystem;
using tess::testing::RunResult;
using tess::testing::Slurp;

class SmallTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tessarine-small-XXXXXX";
    dir = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir); }
  RunResult Run(const std::vector<std::string>& args) {
    return tess::testing::RunIn(dir, TESSARINE_CLI, args);
  }
  std::string dir;
};

// The test bitmap family has strikes of 10 and 14 pixels: 14 draws whole and silent, 20 draws
// the 14-pixel strike and says so, in the preview's words and in a generation's report.
TEST_F(SmallTextTest, AnotherSizeIsSaidOnStderrAndInTheReport) {
  const std::vector<std::string> font = {"--font", "Tessarine Test Bitmap", "--no-bold",
                                         "--charset", "ANSI", "--x", "0", "--y", "0"};
  auto with = [&](std::vector<std::string> args) {
    args.insert(args.end(), font.begin(), font.end());
    return args;
  };
  const RunResult exact = Run(with({"preview", "--text", "AB", "--cell", "24x16", "--height",
                                    "14", "--record", "r.bin"}));
  ASSERT_EQ(exact.exitCode, 0) << exact.err;
  EXPECT_EQ(exact.err, "");
  const RunResult other = Run(with({"preview", "--text", "AB", "--cell", "24x16", "--height",
                                    "20", "--record", "r.bin"}));
  ASSERT_EQ(other.exitCode, 0) << other.err;
  EXPECT_NE(other.err.find("The text is drawn at another size: Tessarine Test Bitmap"),
            std::string::npos)
      << other.err;
  EXPECT_NE(other.err.find("drew its 14-pixel strike"), std::string::npos) << other.err;

  const RunResult gen = Run(with({"unicode", "--start", "0041", "--end", "0043", "--cell",
                                  "12x16", "--height", "20", "--out", "U", "--report",
                                  "u.json"}));
  ASSERT_EQ(gen.exitCode, 0) << gen.err;
  EXPECT_NE(gen.err.find("2 glyphs are drawn at another size"), std::string::npos) << gen.err;
  const std::string json = Slurp(dir + "/u.json");
  EXPECT_NE(json.find("\"otherSize\": ["), std::string::npos) << json;
  EXPECT_NE(json.find("\"size\": 14"), std::string::npos) << json;
  EXPECT_NE(json.find("\"otherSize\": 14"), std::string::npos) << json;
  // 'C' is not in the family: drawn from a scalable face at the size asked for.
  EXPECT_NE(json.find("\"use\": \"fallback\""), std::string::npos) << json;
}

// Rasteriser settings reach the report's command and options only when not their defaults,
// so that today's reports stay as they were; a bad gamma is refused with exit status 3.
TEST_F(SmallTextTest, RasteriserSettingsAreRecordedWhenSet) {
  const std::vector<std::string> base = {"unicode", "--font-file",
                                         "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                         "--start", "0041", "--end", "0042", "--cell", "12x16",
                                         "--height", "12", "--out", "U", "--replace"};
  std::vector<std::string> plain = base;
  plain.insert(plain.end(), {"--report", "plain.json"});
  ASSERT_EQ(Run(plain).exitCode, 0);
  const std::string plainJson = Slurp(dir + "/plain.json");
  for (const char* key : {"hinting", "autohint", "embedded-bitmaps", "gamma"})
    EXPECT_EQ(plainJson.find(key), std::string::npos) << key;
  std::vector<std::string> set = base;
  set.insert(set.end(), {"--hinting", "mono", "--autohint", "off", "--embedded-bitmaps", "off",
                         "--gamma", "1.8", "--format", "gray4", "--report", "set.json"});
  const RunResult r = Run(set);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string json = Slurp(dir + "/set.json");
  for (const char* field :
       {"\"--hinting\", \"mono\"", "\"--autohint\", \"off\"", "\"--embedded-bitmaps\", \"off\"",
        "\"--gamma\", \"1.8\"", "\"hinting\": \"mono\"", "\"gamma\": \"1.8\""})
    EXPECT_NE(json.find(field), std::string::npos) << field << "\n" << json;
  // gray4 with mono hinting: every nibble of the library is 0 or 15.
  const std::string library = Slurp(dir + "/U.bin");
  ASSERT_FALSE(library.empty());
  int lit = 0;
  for (unsigned char byte : library) {
    for (unsigned nibble : {unsigned{byte} >> 4, unsigned{byte} & 15u}) {
      EXPECT_TRUE(nibble == 0 || nibble == 15) << nibble;
      lit += nibble == 15;
    }
  }
  EXPECT_GT(lit, 0);
  for (const char* gamma : {"0", "abc", "11"}) {
    std::vector<std::string> bad = base;
    bad.insert(bad.end(), {"--gamma", gamma});
    const RunResult refused = Run(bad);
    EXPECT_EQ(refused.exitCode, 3) << gamma;
    EXPECT_NE(refused.err.find("--gamma takes a number from 0.1 to 10"), std::string::npos)
        << refused.err;
  }
}

// The value that follows `option` in the command a report records; "" when it is not there.
std::string RecordedValue(const std::string& json, const std::string& option) {
  const nlohmann::json report = nlohmann::json::parse(json, nullptr, false);
  if (report.is_discarded() || !report.contains("command")) return "(no report)";
  const auto& command = report["command"];
  for (std::size_t i = 0; i + 1 < command.size(); ++i)
    if (command[i] == option) return command[i + 1];
  return "";
}

constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

// Every one-bit output, with thin strokes at 12 and 16 pixels (啊, vertical bars, Latin): no
// --hinting draws what --hinting mono draws and records it, so that the recorded command makes
// the same bytes; --hinting normal is still the grey rasteriser, and --threshold still sets
// its pixels. Grey output keeps the grey rasteriser and records no hinting.
TEST_F(SmallTextTest, OneBitOutputDrawsWithTheMonochromeRasteriser) {
  for (const char* file : {kDejaVuSans, kNotoCjk})
    if (!fs::exists(file)) GTEST_SKIP() << file << " is not installed";
  const std::vector<std::string> cjk = {"--font-file", kNotoCjk, "--face-index", "2",
                                        "--no-bold"};
  const std::vector<std::string> latin = {"--font-file", kDejaVuSans, "--no-bold"};
  struct Case {
    const char* name;
    std::vector<std::string> args;  // without the font, --out and the rasteriser's options
    const std::vector<std::string>* font;
    const char* out;     // what --out (or preview's --record) names
    const char* suffix;  // the file's suffix
    bool oneBit;
  };
  const Case cases[] = {
      {"gb2312 mono 啊 at 16", {"gb2312", "--start", "B0A1", "--end", "B0A4", "--cell", "16x16",
                               "--height", "16", "--x", "0", "--y", "-3", "--format", "mono"},
       &cjk, "--out", ".bin", true},
      {"gb2312 mono columns 啊 at 12", {"gb2312", "--start", "B0A1", "--end", "B0A4", "--cell",
                                       "12x12", "--height", "12", "--x", "0", "--y", "-2",
                                       "--format", "mono", "--scan", "columns"},
       &cjk, "--out", ".bin", true},
      {"unicode mono bars at 12", {"unicode", "--start", "FF5C", "--end", "FF5C", "--cell",
                                  "12x14", "--height", "12", "--format", "mono"},
       &cjk, "--out", ".bin", true},
      {"preview mono Latin at 12", {"preview", "--text", "Hamburgefonstiv|", "--cell", "120x16",
                                   "--height", "12", "--format", "mono"},
       &latin, "--record", "", true},
      {"export bdf 啊 and bars at 16", {"export", "--to", "bdf", "--range", "554A,7C,FF5C",
                                       "--height", "16"},
       &cjk, "--out", ".bdf", true},
      {"export u8g2 Latin at 12", {"export", "--to", "u8g2", "--range", "20-7E", "--height", "12"},
       &latin, "--out", ".c", true},
      {"export gfx Latin at 16", {"export", "--to", "gfx", "--range", "20-7E", "--height", "16"},
       &latin, "--out", ".h", true},
      {"export lvgl 1 bpp 啊 at 12", {"export", "--to", "lvgl-bin", "--bpp", "1", "--range",
                                     "554A", "--height", "12"},
       &cjk, "--out", ".bin", true},
      {"unicode gray4 Latin at 12", {"unicode", "--start", "0041", "--end", "0046", "--cell",
                                    "12x16", "--height", "12", "--format", "gray4"},
       &latin, "--out", ".bin", false},
      {"export lvgl 4 bpp 啊 at 16", {"export", "--to", "lvgl", "--range", "554A", "--height",
                                     "16"},
       &cjk, "--out", ".c", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case writes files of its own: a generator appends to an existing library.
    const std::string prefix = std::to_string(&c - cases) + "-";
    auto bytes = [&](std::string name, std::vector<std::string> extra) {
      name = prefix + name;
      std::vector<std::string> args = c.args;
      args.insert(args.end(), c.font->begin(), c.font->end());
      args.insert(args.end(), {c.out, name});
      if (c.args.front() != "preview") args.insert(args.end(), {"--report", name + ".json"});
      // The exported fonts are named after --out unless named.
      if (c.args.front() == "export") args.insert(args.end(), {"--c-name", "font"});
      args.insert(args.end(), extra.begin(), extra.end());
      const RunResult r = Run(args);
      EXPECT_EQ(r.exitCode, 0) << r.err;
      // A generator's --out gets ".bin" added; preview's --record is written as named.
      return Slurp(dir + "/" + name + c.suffix);
    };
    const std::string plain = bytes("plain", {});
    ASSERT_FALSE(plain.empty());
    const std::string mono = bytes("mono", {"--hinting", "mono"});
    const std::string normal = bytes("normal", {"--hinting", "normal"});
    EXPECT_EQ(plain == mono, c.oneBit);
    EXPECT_EQ(plain == normal, !c.oneBit);
    if (c.args.front() != "preview") {
      // The grey rasteriser asked for is recorded too at one bit: by default it would not
      // be drawn.
      EXPECT_EQ(RecordedValue(Slurp(dir + "/" + prefix + "plain.json"), "--hinting"),
                c.oneBit ? "mono" : "");
      EXPECT_EQ(RecordedValue(Slurp(dir + "/" + prefix + "normal.json"), "--hinting"),
                c.oneBit ? "normal" : "");
    }
    if (c.oneBit) {
      // The monochrome rasteriser's pixels are fully on or off: no threshold changes them;
      // the grey one's edges are set from the threshold on.
      EXPECT_EQ(bytes("low", {"--threshold", "2"}), plain);
      EXPECT_NE(bytes("normal-low", {"--hinting", "normal", "--threshold", "2"}),
                bytes("normal-high", {"--hinting", "normal", "--threshold", "14"}));
    }
  }
}

// A settings file saved from a one-bit run says which rasteriser drew, and reading it back
// makes the same library; a grey rasteriser asked for is saved as well.
TEST_F(SmallTextTest, SavedSettingsOfOneBitOutputKeepTheRasteriser) {
  if (!fs::exists(kDejaVuSans)) GTEST_SKIP() << kDejaVuSans << " is not installed";
  for (const std::string hinting : {"", "normal"}) {
    SCOPED_TRACE("hinting '" + hinting + "'");
    std::vector<std::string> args = {"unicode", "--font-file", kDejaVuSans, "--no-bold",
                                     "--start", "0041", "--end", "0046", "--cell", "12x16",
                                     "--height", "12", "--format", "mono", "--out", "A",
                                     "--replace", "--save-config", "a.toml"};
    if (!hinting.empty()) args.insert(args.end(), {"--hinting", hinting});
    ASSERT_EQ(Run(args).exitCode, 0);
    const std::string toml = Slurp(dir + "/a.toml");
    EXPECT_NE(toml.find("hinting = \"" + (hinting.empty() ? "mono" : hinting) + "\""),
              std::string::npos)
        << toml;
    const RunResult again = Run({"unicode", "--config", "a.toml", "--out", "B", "--replace"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(Slurp(dir + "/B.bin"), Slurp(dir + "/A.bin"));
  }
}

// A cell without a height: the generators draw at the largest height at which some offsets
// keep every glyph whole (one pixel more cuts some), with those offsets, say so and record
// both; the library is the one those options make. A height given, on the command line or in
// a settings file, is drawn as given.
TEST_F(SmallTextTest, CellWithoutHeightDrawsAtTheLargestHeightThatFits) {
  if (!fs::exists(kNotoCjk)) GTEST_SKIP() << kNotoCjk << " is not installed";
  const std::vector<std::string> font = {"--font-file", kNotoCjk, "--face-index", "2",
                                         "--no-bold"};
  struct Case {
    const char* name;
    std::vector<std::string> args;  // without the font and the files
  };
  const Case cases[] = {
      {"gb2312 hanzi and ASCII", {"gb2312", "--start", "A3C1", "--end", "B0C0", "--cell",
                                  "16x16", "--format", "mono"}},
      {"unicode, a wide cell", {"unicode", "--start", "0041", "--end", "007A", "--cell", "40x12",
                                "--format", "gray4"}},
      {"ascii", {"ascii", "--cell", "10x20"}},
  };
  const std::regex said("Height: --height ([0-9]+) --x (-?[0-9]+) --y (-?[0-9]+), the largest");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto run = [&](const std::string& out, std::vector<std::string> extra) {
      std::vector<std::string> args = c.args;
      args.insert(args.end(), font.begin(), font.end());
      args.insert(args.end(), {"--out", out, "--report", out + ".json"});
      args.insert(args.end(), extra.begin(), extra.end());
      return Run(args);
    };
    const RunResult fitted = run("F", {});
    ASSERT_EQ(fitted.exitCode, 0) << fitted.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(fitted.out, m, said)) << fitted.out;
    const std::string height = m[1], x = m[2], y = m[3];
    // Nothing is cut, and the summary names no smaller height.
    EXPECT_EQ(fitted.err.find("lose ink"), std::string::npos) << fitted.err;
    EXPECT_EQ(fitted.err.find("blank"), std::string::npos) << fitted.err;
    EXPECT_EQ(RecordedValue(Slurp(dir + "/F.json"), "--height"), height);
    const RunResult given = run("G", {"--height", height, "--x", x, "--y", y});
    ASSERT_EQ(given.exitCode, 0) << given.err;
    EXPECT_EQ(given.out.find("Height:"), std::string::npos) << given.out;
    EXPECT_EQ(Slurp(dir + "/G.bin"), Slurp(dir + "/F.bin"));
    // One pixel more: no offsets keep every glyph whole.
    const RunResult larger = run("L", {"--height", std::to_string(std::stoi(height) + 1), "--fit"});
    ASSERT_EQ(larger.exitCode, 0) << larger.err;
    EXPECT_NE(larger.out.find("Fit: no offsets keep every glyph whole"), std::string::npos)
        << larger.out;
  }
  // A height from a settings file is a height given.
  const std::string toml = dir + "/h.toml";
  {
    std::ofstream(toml) << "height = 20\n";
  }
  std::vector<std::string> args = {"gb2312", "--config", toml, "--start", "B0A1", "--end",
                                   "B0A4", "--cell", "16x16", "--out", "S", "--report", "s.json"};
  args.insert(args.end(), font.begin(), font.end());
  const RunResult fromFile = Run(args);
  ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
  EXPECT_EQ(fromFile.out.find("Height:"), std::string::npos) << fromFile.out;
  EXPECT_EQ(RecordedValue(Slurp(dir + "/s.json"), "--height"), "20");
}

}  // namespace
