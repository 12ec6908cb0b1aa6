// End-to-end runs with fonts added for ranges and with settings files: the report's fonts per
// glyph, the command it records, --save-config and --config, and the errors a settings file
// gets. Fonts are named by file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/CliRun.h"

namespace {

namespace fs = std::filesystem;
using tess::testing::RunResult;
using tess::testing::Slurp;

constexpr const char* kDejaVuFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDroidFile = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
constexpr const char* kAwesomeFile = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";

class SeveralFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {kDejaVuFile, kDroidFile, kAwesomeFile})
      if (!fs::exists(file)) GTEST_SKIP() << file << " is not installed";
    char pattern[] = "/tmp/tessarine-fonts-XXXXXX";
    dir = mkdtemp(pattern);
    // 汉字 A z 7, a house and a gear icon, and 一 (which DejaVu Sans lacks).
    std::ofstream(dir + "/menu.txt") << "\xE6\xB1\x89\xE5\xAD\x97" "Az7" "\xEF\x80\x95\xEF\x80\x93\xE4\xB8\x80";
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }
  RunResult Run(const std::vector<std::string>& args) {
    return tess::testing::RunIn(dir, TESSARINE_CLI, args);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir + "/" + name) << text;
  }
  // Main font Droid Sans Fallback, Latin and 一 from DejaVu Sans, the icons from Font Awesome.
  std::vector<std::string> MenuArgs() const {
    return {"unicode",    "--chars",    "menu.txt",
            "--font-file", kDroidFile,  "--no-bold",
            "--height",    "20",        "--cell",
            "24x24",       "--add-font", std::string(kDejaVuFile) + ":20-7E,4E00:height=16:shift=-1",
            "--add-font",  std::string(kAwesomeFile) + ":F000-F2E0"};
  }
  std::string dir;
};

TEST_F(SeveralFontsTest, TheReportNamesTheFontsAndWhichDrewEachGlyph) {
  std::vector<std::string> args = MenuArgs();
  args.insert(args.end(), {"--out", "M", "--report", "r.json"});
  const RunResult r = Run(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("a character added font 1 lacks"), std::string::npos) << r.err;
  const nlohmann::json report = nlohmann::json::parse(Slurp(dir + "/r.json"));
  const auto& fonts = report["fonts"];
  ASSERT_EQ(fonts.size(), 3u);
  EXPECT_EQ(fonts[0]["file"], kDroidFile);
  EXPECT_EQ(fonts[1]["file"], kDejaVuFile);
  EXPECT_EQ(fonts[2]["file"], kAwesomeFile);
  EXPECT_EQ(fonts[1]["given"], std::string(kDejaVuFile) + ":20-7E,4E00:height=16:shift=-1");
  // Code order: 7 z A 一 字 汉 and the two icons.
  std::map<std::string, std::pair<int, int>> expect = {  // code -> font, lacks (0: none)
      {"0037", {1, 0}}, {"0041", {1, 0}}, {"007A", {1, 0}}, {"4E00", {0, 1}},
      {"5B57", {0, 0}}, {"6C49", {0, 0}}, {"F013", {2, 0}}, {"F015", {2, 0}}};
  ASSERT_EQ(report["glyphs"].size(), expect.size());
  for (const auto& glyph : report["glyphs"]) {
    const std::string code = glyph["code"];
    SCOPED_TRACE(code);
    const auto& c = glyph["chars"][0];
    EXPECT_EQ(c["use"], "primary");
    EXPECT_EQ(c["font"], expect[code].first);
    EXPECT_EQ(c.contains("lacks") ? c["lacks"].get<int>() : 0, expect[code].second);
    const int face = c["face"];
    bool named = false;
    for (const auto& f : report["faces"])
      named = named || (f["id"] == face && f["file"] == fonts[expect[code].first]["file"]);
    EXPECT_TRUE(named);
  }
  EXPECT_EQ(report["summary"]["lacked"][0]["font"], 1);
  EXPECT_EQ(report["summary"]["lacked"][0]["codes"][0], "4E00");

  // The command it records makes the same library.
  std::vector<std::string> again(report["command"].begin() + 1, report["command"].end());
  for (std::string& word : again)
    if (word == "M") word = "again";
  const RunResult rerun = Run(again);
  ASSERT_EQ(rerun.exitCode, 0) << rerun.err;
  EXPECT_EQ(Slurp(dir + "/again.bin"), Slurp(dir + "/M.bin"));
}

TEST_F(SeveralFontsTest, ARangeOutsideTheCharacterSetLeavesTheLibraryAsItWas) {
  const std::vector<std::string> base = {"gb2312", "--start", "B0A1", "--end", "B0A8",
                                         "--font-file", kDroidFile};
  std::vector<std::string> plain = base, added = base;
  plain.insert(plain.end(), {"--out", "plain"});
  added.insert(added.end(), {"--out", "added", "--add-font", std::string(kAwesomeFile) + ":F000-F2E0"});
  ASSERT_EQ(Run(plain).exitCode, 0);
  ASSERT_EQ(Run(added).exitCode, 0);
  EXPECT_EQ(Slurp(dir + "/added.bin"), Slurp(dir + "/plain.bin"));
}

TEST_F(SeveralFontsTest, SavedSettingsMakeTheSameLibraryAndTheReportNamesTheFile) {
  std::vector<std::string> args = MenuArgs();
  args.insert(args.end(), {"--format", "gray4", "--y", "-3", "--out", "first", "--save-config",
                           "menu.toml"});
  const RunResult first = Run(args);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string saved = Slurp(dir + "/menu.toml");
  EXPECT_NE(saved.find("add-font = [\""), std::string::npos) << saved;
  EXPECT_EQ(saved.find("height = -"), std::string::npos) << saved;  // defaults are left out

  const RunResult second =
      Run({"unicode", "--config", "menu.toml", "--out", "second", "--report", "r.json"});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(Slurp(dir + "/second.bin"), Slurp(dir + "/first.bin"));
  const nlohmann::json report = nlohmann::json::parse(Slurp(dir + "/r.json"));
  EXPECT_EQ(report["settings"]["file"], "menu.toml");
  EXPECT_EQ(report["settings"]["sha256"].get<std::string>().size(), 64u);

  // The font options stand at the top, where preview reads them too; unicode's own under
  // [unicode], which preview skips.
  EXPECT_NE(saved.find("\n[unicode]\n"), std::string::npos) << saved;
  EXPECT_LT(saved.find("add-font"), saved.find("[unicode]"));
  EXPECT_GT(saved.find("chars = \"menu.txt\""), saved.find("[unicode]"));
  const RunResult preview = Run({"preview", "--config", "menu.toml", "--text", "A", "--record", "p.rec"});
  EXPECT_EQ(preview.exitCode, 0) << preview.err;

  // The command line wins over the file.
  const RunResult third = Run({"unicode", "--config", "menu.toml", "--y", "0", "--out", "third"});
  ASSERT_EQ(third.exitCode, 0) << third.err;
  EXPECT_TRUE(Slurp(dir + "/third.bin") != Slurp(dir + "/first.bin"));
}

TEST_F(SeveralFontsTest, SettingsFileErrorsNameTheKeyAndTheLine) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"unknown key", "# menu\nout = \"M\"\nheigth = 20\n", "s.toml, line 3: unknown key 'heigth'"},
      {"wrong type", "out = \"M\"\n\nheight = \"tall\"\n",
       "s.toml, line 3: key 'height' takes a whole number, not 'tall'"},
      {"flag", "out = \"M\"\nitalic = 3\n", "s.toml, line 2: key 'italic' takes true or false"},
      {"choice", "rotate = \"r45\"\nout = \"M\"\n", "s.toml, line 1: key 'rotate' takes one of"},
      {"range that does not parse",
       "out = \"M\"\nadd-font = [  # Latin, then icons\n  \"DejaVu Sans:20-7E\",\n  \"Icons:F000-FZZZ\",\n]\n"
       "height = 20\n",
       "s.toml, line 2: key 'add-font' 'Icons:F000-FZZZ': range 'F000-FZZZ'"},
      {"section of no command", "[fontz]\nout = \"M\"\n", "s.toml, line 2: section [fontz]"},
      // Bytes that are no text are shown escaped, not echoed.
      {"section of junk bytes", "[\x01\xFF\xFE]\nout = \"M\"\n",
       "s.toml, line 2: section [\\x01\\xFF\\xFE] is not a command"},
      {"value of junk bytes", "out = \"M\"\nheight = \x80\x1B\n",
       "s.toml, line 2: key 'height' takes a whole number, not '\\x80\\x1B'"},
      {"array for one value", "out = \"M\"\nheight = [20, 21]\n",
       "s.toml, line 2: key 'height' takes one value, not an array"},
      // A key in two sections is two keys, each on its own line.
      {"one key in two sections", "[gb2312]\nheight = 40\n[unicode]\nheight = \"tall\"\nout = \"M\"\n",
       "s.toml, line 4: key 'height' takes a whole number, not 'tall'"},
      {"one key at the top and in a section",
       "height = 20\n[unicode]\nheight = 20\nout = \"M\"\nheigth = 20\n",
       "s.toml, line 5: unknown key 'heigth'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("s.toml", c.text);
    const RunResult r = Run({"unicode", "--start", "41", "--end", "42", "--config", "s.toml"});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir + "/M.bin"));
  }
  // A settings file that is a folder, or not there, is named with the reason.
  fs::create_directory(dir + "/d.toml");
  for (const auto& [file, reason] : {std::pair{"d.toml", "it is a folder, not a file"},
                                     std::pair{"none.toml", "No such file or directory"}}) {
    const RunResult r = Run({"unicode", "--start", "41", "--end", "42", "--config", file});
    EXPECT_EQ(r.exitCode, 103);
    EXPECT_EQ(r.err, "tessarine-cli: --config: cannot read '" + std::string(file) + "': " + reason +
                         "\n");
  }
  // Another command's section is skipped, this command's is read: a key in both keeps each
  // section's value.
  Write("s.toml", "[gb2312]\nheight = 40\n[unicode]\nheight = 12\nout = \"M\"\n");
  const RunResult r = Run({"unicode", "--start", "41", "--end", "42", "--config", "s.toml"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const RunResult given =
      Run({"unicode", "--start", "41", "--end", "42", "--height", "12", "--out", "N"});
  ASSERT_EQ(given.exitCode, 0) << given.err;
  EXPECT_TRUE(Slurp(dir + "/M.bin") == Slurp(dir + "/N.bin")) << "not drawn at height 12";
}

}  // namespace

namespace {

// Export reads every option from a settings file, its format and file name under [export] or
// at the top, booleans included; --save-config writes one that makes the same font again.
TEST_F(SeveralFontsTest, ExportSettingsMakeTheSameFont) {
  struct Case {
    const char* name;
    std::vector<std::string> args;  // after "export"
    const char* file;               // the font written, from --out f
  };
  const Case cases[] = {
      {"lvgl-bin, compressed, italic",
       {"--to", "lvgl-bin", "--font-file", kDejaVuFile, "--no-bold", "--italic", "--height", "18",
        "--range", "20-7E", "--bpp", "2", "--compress", "--no-prefilter"},
       "f.bin"},
      {"lvgl C, no kerning, a fallback",
       {"--to", "lvgl", "--font-file", kDejaVuFile, "--height", "14", "--range", "41-5A",
        "--no-kerning", "--lv-fallback", "other_font", "--c-name", "menu14"},
       "f.c"},
      {"bdf, a mapped range and added fonts",
       {"--to", "bdf", "--font-file", kDroidFile, "--no-bold", "--chars", "menu.txt", "--range",
        "41-43=>61", "--add-font", std::string(kAwesomeFile) + ":F000-F2E0"},
       "f.bdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"export"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"--out", "f", "--save-config", "e.toml"});
    const RunResult first = Run(args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("Settings: e.toml"), std::string::npos) << first.out;
    const std::string font = Slurp(dir + "/" + c.file);
    fs::remove(dir + "/" + c.file);
    const RunResult again = Run({"export", "--config", "e.toml"});
    ASSERT_EQ(again.exitCode, 0) << again.err << Slurp(dir + "/e.toml");
    EXPECT_TRUE(Slurp(dir + "/" + c.file) == font) << Slurp(dir + "/e.toml");
  }
}

// Booleans and the export's own keys in a written-by-hand file, at the top or under [export],
// give what the same options on the command line give.
TEST_F(SeveralFontsTest, ExportSettingsFileKeysAreHonoured) {
  const std::string font = std::string("font-file = \"") + kDejaVuFile + "\"\n";
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> args;  // the same on the command line
  };
  const Case cases[] = {
      {"at the top", font + "bold = false\nitalic = true\nto = \"lvgl-bin\"\nrange = \"41-5A\"\n"
                     "bpp = 4\ncompress = true\nout = \"f\"\n",
       {"--no-bold", "--italic", "--to", "lvgl-bin", "--range", "41-5A", "--bpp", "4",
        "--compress"}},
      {"under [export]", font + "bold = false\n[export]\nto = \"lvgl-bin\"\nrange = \"41-5A\"\n"
                         "compress = true\nno-kerning = true\nout = \"f\"\n",
       {"--no-bold", "--to", "lvgl-bin", "--range", "41-5A", "--compress", "--no-kerning"}},
      // A code page's rows default to its own (GBK's 8140-FEFE) when the file names it.
      {"a code page's rows", font + "code-page = \"gbk\"\n[export]\nto = \"lvgl-bin\"\nend = \"81FE\"\nout = \"f\"\n",
       {"--code-page", "gbk", "--start", "8140", "--end", "81FE", "--to", "lvgl-bin"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("s.toml", c.text);
    const RunResult fromFile = Run({"export", "--config", "s.toml"});
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err;
    const std::string byFile = Slurp(dir + "/f.bin");
    std::vector<std::string> args = {"export", "--font-file", kDejaVuFile, "--out", "g"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RunResult given = Run(args);
    ASSERT_EQ(given.exitCode, 0) << given.err;
    EXPECT_TRUE(byFile == Slurp(dir + "/g.bin"));
  }
}

// The inspector takes a generator's settings file: the keys that describe the library (cell,
// format, scan, the generator's rows under its section) and not the ones that draw it.
TEST_F(SeveralFontsTest, InspectReadsTheGeneratorsSettingsFile) {
  Write("lib.toml", std::string("font-file = \"") + kDroidFile + "\"\nheight = 15\nbold = false\n"
        "cell = \"16x16\"\nformat = \"mono\"\nscan = \"columns\"\n[gb2312]\nstart = \"B0A1\"\n"
        "end = \"B0FE\"\nout = \"L\"\n");
  ASSERT_EQ(Run({"gb2312", "--config", "lib.toml"}).exitCode, 0);
  const RunResult read = Run({"inspect", "L.bin", "--config", "lib.toml"});
  EXPECT_EQ(read.exitCode, 0) << read.out << read.err;
  EXPECT_NE(read.out.find("B0A1 to B0FE"), std::string::npos) << read.out;
  EXPECT_NE(read.out.find("16 x 16 cells, mono"), std::string::npos) << read.out;
  // A key no command takes is still refused.
  Write("bad.toml", "cell = \"16x16\"\nheigth = 15\n");
  const RunResult bad = Run({"inspect", "L.bin", "--config", "bad.toml"});
  EXPECT_NE(bad.exitCode, 0);
  EXPECT_NE(bad.err.find("bad.toml, line 2: unknown key 'heigth'"), std::string::npos) << bad.err;
}

// Each settings file shipped under docs/ works as its comment says: every "#   tessarine-cli"
// line of it runs, from a folder where docs/ is the shipped one, and writes what it names.
TEST_F(SeveralFontsTest, ShippedSettingsFilesRunAsTheirCommentsSay) {
  const fs::path docs = fs::path(TESSARINE_TEST_DIR).parent_path() / "docs";
  fs::create_directory_symlink(docs, dir + "/docs");
  int files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(docs)) {
    if (entry.path().extension() != ".toml") continue;
    ++files;
    SCOPED_TRACE(entry.path().filename().string());
    std::istringstream text(Slurp(entry.path().string()));
    std::vector<std::vector<std::string>> commands;
    for (std::string line; std::getline(text, line);) {
      const std::string lead = "#   tessarine-cli ";
      if (line.rfind(lead, 0) != 0) continue;
      std::istringstream words(line.substr(lead.size()));
      std::vector<std::string> args;
      for (std::string word; words >> word;) args.push_back(word);
      commands.push_back(args);
    }
    EXPECT_FALSE(commands.empty()) << "no command in the comment";
    for (const std::vector<std::string>& args : commands) {
      const RunResult r = Run(args);
      EXPECT_EQ(r.exitCode, 0) << args.front() << ": " << r.err;
      EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
    }
  }
  EXPECT_GT(files, 0);
  EXPECT_TRUE(fs::exists(dir + "/ui_font_20.c"));
  EXPECT_TRUE(fs::exists(dir + "/Font16.bin"));
  EXPECT_TRUE(fs::exists(dir + "/Font16.png"));
}

}  // namespace
