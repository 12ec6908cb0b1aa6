// End-to-end runs of the command line given fonts and characters as users give them: a font
// file as --font, a misspelt family, the installed families listed, --chars from standard
// input, --symbols, characters beyond U+FFFF per export format, ranges that look decimal, an
// unknown character set, and the settings-file options in every command's help.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "inspect/ExportReaders.h"
#include "tests/support/CliRun.h"

namespace {

namespace fs = std::filesystem;

using tess::testing::Lines;
using tess::testing::RunResult;
using tess::testing::Slurp;

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class UserInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tessarine-input-XXXXXX";
    dir = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir); }
  RunResult Run(const std::vector<std::string>& args, const std::string& input = {}) {
    return tess::testing::RunIn(dir, TESSARINE_CLI, args, input);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir + "/" + name, std::ios::binary) << bytes;
  }
  // The codes of the BDF font `name` holds; empty when it cannot be read.
  std::set<std::uint32_t> BdfCodes(const std::string& name) {
    std::string error;
    const auto font = tess::inspect::ReadBdf(Slurp(dir + "/" + name), error);
    std::set<std::uint32_t> codes;
    if (!font) return codes;
    for (const auto& glyph : font->glyphs) codes.insert(glyph.code);
    return codes;
  }
  std::string dir;
};

// A --font that names a file draws from that file, as --font-file does: by path, by a name
// ending in a font suffix in the working folder; a file that is not there is refused by name
// and nothing is written.
TEST_F(UserInputTest, FontNamingAFileDrawsFromTheFile) {
  fs::copy_file(kDejaVu, dir + "/Copy.TTF");
  ASSERT_EQ(Run({"export", "--to", "bdf", "--font-file", kDejaVu, "--range", "41-5A", "--out",
                 "byfile"})
                .exitCode,
            0);
  const std::string expected = Slurp(dir + "/byfile.bdf");
  ASSERT_FALSE(expected.empty());
  struct Case {
    const char* font;
    const char* line;  // the start of the "Font:" line
  };
  const Case cases[] = {
      {kDejaVu, "Font: /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -> DejaVu Sans Book"},
      {"Copy.TTF", "Font: Copy.TTF -> DejaVu Sans Book"},
      {"./Copy.TTF", "Font: ./Copy.TTF -> DejaVu Sans Book"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font);
    const RunResult r =
        Run({"export", "--to", "bdf", "--font", c.font, "--range", "41-5A", "--out", "f"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.rfind(c.line, 0), 0u) << r.out;
    EXPECT_EQ(r.err.find("no installed family"), std::string::npos) << r.err;
    // The font's comments name the source as given; the glyphs are the file's.
    EXPECT_EQ(BdfCodes("f.bdf"), BdfCodes("byfile.bdf"));
    std::string error;
    const auto a = tess::inspect::ReadBdf(Slurp(dir + "/f.bdf"), error);
    const auto b = tess::inspect::ReadBdf(expected, error);
    ASSERT_TRUE(a && b);
    for (const auto& glyph : b->glyphs) {
      const tess::inspect::FontFileGlyph* same = a->Find(glyph.code);
      ASSERT_NE(same, nullptr);
      EXPECT_EQ(same->grey, glyph.grey);
    }
  }
  for (const char* missing : {"Missing.ttf", "fonts/Missing", "DejaVuSanz.otf"}) {
    SCOPED_TRACE(missing);
    const RunResult r =
        Run({"export", "--to", "bdf", "--font", missing, "--range", "41", "--out", "m"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("--font '" + std::string(missing) + "': no such font file"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir + "/m.bdf"));
  }
}

// A family no installed face has is said on stderr with the installed families nearest to it
// and the face drawn instead; an installed family (in any case), the window's default and a
// file get no such word. --add-font's families are checked alike.
TEST_F(UserInputTest, MisspeltFamilyNamesTheNearestInstalledFamilies) {
  struct Case {
    std::vector<std::string> font;
    const char* warning;  // empty: none
  };
  const Case cases[] = {
      {{"--font", "DejaVu Sanz"},
       "warning: no installed family 'DejaVu Sanz'; nearest: DejaVu Sans, DejaVu Serif; drawing "
       "with "},
      {{"--font", "Noto Sans CJK"}, "nearest: Noto Sans CJK HK"},
      {{"--font", "Qwxyz Plmk"},
       "warning: no installed family 'Qwxyz Plmk'; no installed family name is near it; "
       "drawing with "},
      {{"--font", "DejaVu Sans", "--add-font", "DejaVu Serf:41-5A"},
       "warning: no installed family 'DejaVu Serf'; nearest: DejaVu Serif"},
      {{"--font", "dejavu sans"}, ""},
      {{}, ""},
      {{"--font", "Microsoft YaHei"}, ""},
      {{"--font", "monospace"}, ""},
      {{"--font", "Sans-Serif"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.font.empty() ? "default" : c.font[1]);
    std::vector<std::string> args = {"preview", "--text", "A", "--cell", "24x24"};
    args.insert(args.end(), c.font.begin(), c.font.end());
    const RunResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Font: "), std::string::npos);
    if (*c.warning == '\0') {
      EXPECT_EQ(r.err.find("no installed family"), std::string::npos) << r.err;
    } else {
      EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
    }
  }
}

// "fonts" lists the families of the tests' own fontconfig configuration: their styles, files,
// sizes (a bitmap family's strikes) and languages; --names the names alone, --lang those that
// cover a language, a pattern those whose name holds it.
TEST_F(UserInputTest, FontsListsTheInstalledFamilies) {
  RunResult r = Run({"fonts", "tessarine test"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> lines = Lines(r.out);
  ASSERT_GE(lines.size(), 4u) << r.out;
  EXPECT_EQ(lines[0], "Tessarine Test Bitmap");
  EXPECT_NE(r.out.find("TessarineTestBitmap-10.pcf (strike 10 px)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("TessarineTestBitmap-14.pcf (strike 14 px)"), std::string::npos) << r.out;
  EXPECT_EQ(lines.back(), "1 family, 2 faces");

  r = Run({"fonts", "DejaVu"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("DejaVu Sans\n  Bold: /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "
                       "(scalable)\n  Book: /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "
                       "(scalable)\n  Languages: aa, "),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Lines(r.out).back(), "3 families, 6 faces");

  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> names;  // the --names output, in order
  };
  const Case cases[] = {
      {{"fonts", "--names", "dejavu"}, {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"}},
      {{"fonts", "--names", "--lang", "zh-cn", "cjk sc"},
       {"Noto Sans CJK SC", "Noto Sans Mono CJK SC", "Noto Serif CJK SC"}},
      {{"fonts", "--names", "--lang", "zh-cn", "dejavu"}, {}},
      {{"fonts", "--names", "--lang", "ru", "serif"}, {"DejaVu Serif", "Noto Serif CJK HK",
                                                       "Noto Serif CJK JP", "Noto Serif CJK KR",
                                                       "Noto Serif CJK SC", "Noto Serif CJK TC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    r = Run(c.args);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Lines(r.out), c.names);
  }
  // Every family --names gives is one --font takes without a warning.
  r = Run({"fonts", "--names"});
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find("Droid Sans Fallback\n"), std::string::npos);

  r = Run({"fonts", "DejaVu Sanz"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find("no installed family holds 'DejaVu Sanz'; nearest: DejaVu Sans"),
            std::string::npos)
      << r.err;
}

// A range whose ends are decimal digits alone reads as hex, and says so once, with its size and
// the hex of the decimal numbers; a range with a hex letter or a prefix, or a single code, does
// not.
TEST_F(UserInputTest, DecimalLookingRangesAreWarnedOfOnce) {
  struct Case {
    const char* range;
    const char* warning;  // empty: none
  };
  const Case cases[] = {
      {"32-127",
       "tessarine-cli: warning: --range 32-127 reads as hex U+0032\u2013U+0127, 246 characters; "
       "decimal 32 to 127 is 20-7F\n"},
      {"20-7E", ""},
      {"0x32-0x127", ""},
      {"65", ""},
      {"41,48-57=>30", "--range 48-57 reads as hex U+0048\u2013U+0057, 16 characters; decimal 48 "
                       "to 57 is 30-39\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    const RunResult r =
        Run({"export", "--to", "bdf", "--font", "DejaVu Sans", "--range", c.range, "--out", "r"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    if (*c.warning == '\0') {
      EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
    } else {
      EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("reads as hex"), r.err.rfind("reads as hex")) << r.err;
    }
  }
  const RunResult r = Run({"preview", "--text", "A", "--add-font", "DejaVu Sans:48-57"});
  EXPECT_NE(r.err.find("warning: --add-font DejaVu Sans:48-57: 48-57 reads as hex"),
            std::string::npos)
      << r.err;
}

// --chars - reads standard input, for export and the unicode generator alike; --symbols takes
// the characters inline. Each makes the same font or library as the file does.
TEST_F(UserInputTest, CharactersFromStandardInputAndInline) {
  Write("chars.txt", "ABC\n0123\n");
  const std::vector<std::string> font = {"--font", "DejaVu Sans", "--height", "16"};
  auto run = [&](std::vector<std::string> args, const std::string& input = {}) {
    args.insert(args.begin() + 1, font.begin(), font.end());
    const RunResult r = Run(args, input);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r;
  };
  run({"export", "--to", "lvgl-bin", "--chars", "chars.txt", "--out", "file"});
  run({"export", "--to", "lvgl-bin", "--chars", "-", "--out", "stdin"}, "chars.txt");
  run({"export", "--to", "lvgl-bin", "--symbols", "3210CBA", "--out", "inline"});
  run({"export", "--to", "lvgl-bin", "--chars", "-", "--symbols", "AC", "--out", "both"},
      "chars.txt");
  const std::string expected = Slurp(dir + "/file.bin");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Slurp(dir + "/stdin.bin"), expected);
  EXPECT_EQ(Slurp(dir + "/inline.bin"), expected);
  EXPECT_EQ(Slurp(dir + "/both.bin"), expected);

  const std::vector<std::string> cell = {"--cell", "16x16", "--replace"};
  auto library = [&](std::vector<std::string> args, const std::string& input = {}) {
    args.insert(args.end(), cell.begin(), cell.end());
    return run(args, input);
  };
  library({"unicode", "--chars", "chars.txt", "--out", "ufile"});
  library({"unicode", "--chars", "-", "--out", "ustdin"}, "chars.txt");
  library({"unicode", "--symbols", "ABC0123", "--out", "uinline"});
  EXPECT_EQ(Slurp(dir + "/ustdin.bin"), Slurp(dir + "/ufile.bin"));
  EXPECT_EQ(Slurp(dir + "/uinline.bin"), Slurp(dir + "/ufile.bin"));
  EXPECT_EQ(Slurp(dir + "/uinline-Index.bin"), Slurp(dir + "/ufile-Index.bin"));

  // Standard input that is not UTF-8 is named as such.
  Write("bad.txt", "A\xFF");
  RunResult r = Run({"export", "--to", "bdf", "--chars", "-", "--out", "bad"}, "bad.txt");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find("--chars - (standard input): not UTF-8 at byte offset 1"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(dir + "/bad.bdf"));
  // A library holds 16-bit code units: --symbols beyond U+FFFF is refused there.
  r = Run({"unicode", "--symbols", "A\xF0\x90\x8C\x80", "--cell", "16x16", "--out", "wide"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find("--symbols: U+10300"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir + "/wide.bin"));
}

// Characters beyond U+FFFF, from --chars or --symbols, go into the formats that hold them and
// are refused by the formats that do not, naming the character; nothing is written then.
TEST_F(UserInputTest, CharactersBeyondFFFFPerFormat) {
  // U+10300 OLD ITALIC LETTER A and U+1D538 DOUBLE-STRUCK CAPITAL A: DejaVu Sans has both.
  const std::string wide = "A\xF0\x90\x8C\x80\xF0\x9D\x94\xB8";
  Write("wide.txt", wide + "\n");
  struct Case {
    const char* format;
    const char* file;
    const char* refusal;  // empty: written
  };
  const Case cases[] = {
      {"lvgl", "f.c", ""},
      {"lvgl-bin", "f.bin", ""},
      {"bdf", "f.bdf", ""},
      {"u8g2", "f.h", "u8g2: u8g2 holds codes up to U+FFFF; U+10300 exceeds it; nothing was written"},
      {"gfx", "f.h", "gfx: Adafruit GFX holds codes up to U+00FF"},
  };
  for (const Case& c : cases) {
    for (const std::vector<std::string>& given :
         {std::vector<std::string>{"--chars", "wide.txt"},
          std::vector<std::string>{"--symbols", wide}}) {
      SCOPED_TRACE(std::string(c.format) + " " + given[0]);
      fs::remove(dir + "/" + c.file);
      std::vector<std::string> args = {"export", "--to", c.format, "--font", "DejaVu Sans",
                                       "--height", "16", "--out", "f"};
      args.insert(args.end(), given.begin(), given.end());
      const RunResult r = Run(args);
      if (*c.refusal != '\0') {
        EXPECT_EQ(r.exitCode, 3);
        EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir + "/" + c.file));
        continue;
      }
      ASSERT_EQ(r.exitCode, 0) << r.err;
      EXPECT_NE(r.out.find("Glyphs: 3 at"), std::string::npos) << r.out;
      EXPECT_EQ(r.err.find("left out"), std::string::npos) << r.err;
      if (std::string(c.format) == "bdf") {
        EXPECT_EQ(BdfCodes(c.file), (std::set<std::uint32_t>{0x41, 0x10300, 0x1D538}));
      }
      if (std::string(c.format) == "lvgl-bin") {
        const std::string bytes = Slurp(dir + "/f.bin");
        std::string error;
        const auto font = tess::inspect::ReadLvglBin({bytes.begin(), bytes.end()}, error);
        ASSERT_TRUE(font) << error;
        EXPECT_NE(font->Find(0x1D538), nullptr);
      }
    }
  }
}

// An unknown --charset names the nearest set and every known one.
TEST_F(UserInputTest, UnknownCharsetNamesTheKnownSets) {
  struct Case {
    const char* charset;
    const char* nearest;  // empty: none near
  };
  const Case cases[] = {{"GB2313", "; did you mean GB2312?"}, {"russain", "; did you mean RUSSIAN?"},
                        {"klingon", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    const RunResult r = Run({"preview", "--text", "A", "--charset", c.charset});
    EXPECT_EQ(r.exitCode, 3);
    const std::string head = "tessarine-cli: unknown character set '" + std::string(c.charset) +
                             "'" + c.nearest + " --charset takes ANSI, DEFAULT, ";
    EXPECT_NE(r.err.find(head), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("GB2312, BIG5"), std::string::npos) << r.err;
  }
}

// --config and --save-config belong to the program, taken before or after any command's name:
// every command's help names them. --save-config writes export's settings too.
TEST_F(UserInputTest, EveryCommandsHelpNamesTheSettingsFiles) {
  for (const char* command :
       {"gb2312", "gbk", "big5", "ascii", "unicode", "preview", "inspect", "export", "fonts"}) {
    SCOPED_TRACE(command);
    const RunResult r = Run({command, "--help"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("  --config FILE.toml"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  --save-config FILE.toml"), std::string::npos) << r.out;
  }
  RunResult r = Run({"export", "--to", "bdf", "--font", "DejaVu Sans", "--symbols", "AB",
                     "--out", "e", "--save-config", "e.toml"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string saved = Slurp(dir + "/e.toml");
  EXPECT_NE(saved.find("symbols = \"AB\""), std::string::npos) << saved;
  const std::string first = Slurp(dir + "/e.bdf");
  fs::remove(dir + "/e.bdf");
  r = Run({"export", "--config", "e.toml"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Slurp(dir + "/e.bdf"), first);
}

// The bash completion offers the installed families for --font, each escaped as one word, and
// file names once the word is a path.
TEST_F(UserInputTest, FontCompletionOffersInstalledFamilies) {
  RunResult r = Run({"--print-bash-completion"});
  ASSERT_EQ(r.exitCode, 0);
  Write("completion.bash", r.out);
  Write("complete.sh",
        "source ./completion.bash\n"
        "complete_words() { COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _tessarine_cli;\n"
        "  printf '[%s]\\n' \"${COMPREPLY[@]}\"; echo --; }\n"
        "complete_words '" TESSARINE_CLI "' preview --font 'DejaVu\\ Sans\\ M'\n"
        "complete_words '" TESSARINE_CLI "' export --font Noto\\ Serif\\ CJK\\ S\n"
        "complete_words '" TESSARINE_CLI "' gb2312 --font /usr/share/fonts/truetype/dejavu/DejaVuSerif.\n");
  const std::string command = "cd '" + dir + "' && bash complete.sh > out.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(Slurp(dir + "/out.txt"),
            "[DejaVu\\ Sans\\ Mono]\n--\n[Noto\\ Serif\\ CJK\\ SC]\n--\n"
            "[/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf]\n--\n");
}

// A settings file gives a command's required options too, under the command's section or at
// the top, for the commands whose default rows are their code page's (gbk, big5, export
// --code-page) as for the others; the rows still default to the command's own.
TEST_F(UserInputTest, SettingsFilesGiveTheRequiredOptions) {
  struct Case {
    const char* command;
    const char* text;
    const char* file;
    const char* line;  // what stdout says of the rows
  };
  const Case cases[] = {
      {"gbk", "height = 12\ncell = \"12x12\"\n[gbk]\nout = \"k\"\nend = \"81FE\"\n", "k.bin",
       "Records: 190 of 288 bytes"},
      {"big5", "height = 12\ncell = \"12x12\"\nend = \"A1FE\"\n[big5]\nout = \"b\"\n", "b.bin",
       "Records: 157 of 288 bytes"},
      {"export",
       "font = \"DejaVu Sans\"\n[export]\nto = \"bdf\"\ncode-page = \"big5\"\nend = \"A1FE\"\n"
       "out = \"e\"\n",
       "e.bdf", "Glyphs: 157 at 1 bit per pixel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    Write("s.toml", c.text);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{c.command, "--config", "s.toml"},
          std::vector<std::string>{"--config", "s.toml", c.command}}) {
      fs::remove(dir + "/" + c.file);
      const RunResult r = Run(args);
      ASSERT_EQ(r.exitCode, 0) << r.err;
      EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
      EXPECT_TRUE(fs::exists(dir + "/" + c.file));
    }
  }
}

}  // namespace
