// End-to-end runs of tessarine-cli: what it writes, what it says, and how it exits.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/CliRun.h"
#include "tests/support/CompileC.h"
#include "tests/support/ReadPng.h"

namespace {

namespace fs = std::filesystem;

using tess::testing::Lines;
using tess::testing::RunResult;
using tess::testing::Slurp;

// The lines of stderr that are the program's messages ("tessarine-cli: ..."), without the
// glyph report's lines.
std::string Messages(const std::string& err) {
  std::string kept;
  std::size_t from = 0;
  while (from < err.size()) {
    std::size_t end = err.find('\n', from);
    end = end == std::string::npos ? err.size() : end + 1;
    if (err.compare(from, 15, "tessarine-cli: ") == 0) kept += err.substr(from, end - from);
    from = end;
  }
  return kept;
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tessarine-cli-XXXXXX";
    dir = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir); }

  RunResult Run(const std::vector<std::string>& args) {
    return tess::testing::RunIn(dir, TESSARINE_CLI, args);
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir;
};

using tess::testing::ReadPng;

TEST_F(CliTest, PreviewWritesThePictureAndItsRecord) {
  const RunResult r = Run({"preview", "--out", "p.png", "--record", "r.bin"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Noto Sans CJK SC"), std::string::npos) << r.out;

  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
  ASSERT_TRUE(ReadPng(dir + "/p.png", w, h, pixels));
  ASSERT_EQ(w, 32);
  ASSERT_EQ(h, 32);
  const std::string record = Slurp(dir + "/r.bin");
  ASSERT_EQ(record.size(), 2048u);

  // The record is the packed picture: grey v >> 4 in every nibble, row by row.
  int lit = 0;
  for (int i = 0; i < w * h; ++i) {
    const std::uint32_t grey = pixels[i] & 0xFF;
    EXPECT_EQ(pixels[i], grey * 0x010101u) << "pixel " << i << " is not grey";
    const unsigned word = static_cast<unsigned char>(record[2 * i]) |
                          static_cast<unsigned char>(record[2 * i + 1]) << 8;
    EXPECT_EQ(word, (grey >> 4) * 0x1111u) << "pixel " << i;
    if (grey) ++lit;
  }
  EXPECT_GT(lit, 50);  // 汉 at 29 pixels has plenty of ink
  // Left alignment: column 0 holds ink.
  bool column0 = false;
  for (int y = 0; y < h; ++y) column0 |= (pixels[y * w] & 0xFF) != 0;
  EXPECT_TRUE(column0);
}

TEST_F(CliTest, PreviewHonoursCellAndRotation) {
  const RunResult r = Run({"preview", "--cell", "20x12", "--rotate", "r90", "--out", "p.png",
                           "--record", "r.bin", "--text", "A"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
  ASSERT_TRUE(ReadPng(dir + "/p.png", w, h, pixels));
  EXPECT_EQ(w, 12);
  EXPECT_EQ(h, 20);
  EXPECT_EQ(Slurp(dir + "/r.bin").size(), 20u * 12 * 2);
}

struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  int exitCode;
  const char* message;  // expected somewhere on stderr
};

class CliFailureTest : public CliTest, public ::testing::WithParamInterface<FailureCase> {};

// Every unusable input ends with a message and a non-zero exit, never a signal, and
// leaves no file behind.
TEST_P(CliFailureTest, EndsWithAMessageAndCreatesNoFile) {
  const FailureCase& c = GetParam();
  std::ofstream(dir + "/bad.ttf") << "not a font";
  const RunResult r = Run(c.args);
  EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err;
  EXPECT_EQ(r.signal, 0) << c.name;
  // A sanitizer report also ends in a non-zero exit; it must not pass for a clean failure.
  EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << c.name << ": " << r.err;
  EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << c.name << ": " << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
  EXPECT_EQ(Files(), std::vector<std::string>{"bad.ttf"}) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliFailureTest,
    ::testing::Values(
        FailureCase{"width_not_a_number",
                    {"preview", "--cell", "ax32", "--out", "p.png"},
                    3,
                    "'a' is not a valid integer value"},
        FailureCase{"empty_height",
                    {"ascii", "--cell", "32x", "--out", "A"},
                    3,
                    "'' is not a valid integer value"},
        FailureCase{"cell_without_x", {"gb2312", "--cell", "32", "--out", "F"}, 3, "WxH"},
        FailureCase{"cell_too_large",
                    {"gb2312", "--cell", "100000x100000", "--out", "F"},
                    3,
                    "100000 x 100000"},
        FailureCase{"cell_too_large_ascii",
                    {"ascii", "--cell", "100000x100000", "--out", "F"},
                    3,
                    "100000 x 100000"},
        FailureCase{"cell_too_large_preview",
                    {"preview", "--cell", "100000x100000", "--out", "p.png"},
                    3,
                    "100000 x 100000"},
        FailureCase{"not_a_font", {"gb2312", "--font-file", "bad.ttf", "--out", "F"}, 3, "bad.ttf"},
        FailureCase{
            "missing_font", {"unicode", "--font-file", "nope.ttf", "--out", "U"}, 3, "nope.ttf"},
        FailureCase{"reversed_codes",
                    {"gb2312", "--start", "F7FF", "--end", "A1A0", "--out", "F"},
                    2,
                    "Error for start code > end code. And stop."},
        FailureCase{"reversed_unicode",
                    {"unicode", "--start", "9FA5", "--end", "4E00", "--out", "U"},
                    2,
                    "Error for start code > end code. And stop."},
        FailureCase{
            "missing_folder", {"ascii", "--out", "no/such/folder/A"}, 2, "open Creat file error!"},
        FailureCase{"unknown_charset", {"preview", "--charset", "KLINGON"}, 3, "KLINGON"},
        FailureCase{"empty_library_name", {"ascii", "--out", ""}, 2, "Error file's name"},
        FailureCase{"rotation_not_allowed", {"preview", "--rotate", "45"}, 105, "--rotate"},
        FailureCase{"out_missing", {"unicode"}, 106, "--out is required"},
        FailureCase{"unknown_option", {"preview", "--bogus"}, 109, "--bogus"},
        // A slip is named with the nearest name the command knows, even where a required
        // option would otherwise be reported missing.
        FailureCase{"unknown_command",
                    {"gb2321", "--out", "F"},
                    109,
                    "tessarine-cli: unknown command 'gb2321'; did you mean gb2312?\n"},
        FailureCase{"unknown_option_in_another_case",
                    {"gb2312", "--Out", "F"},
                    109,
                    "tessarine-cli: gb2312 takes no option --Out; did you mean --out?\n"},
        FailureCase{"unknown_option_misspelt",
                    {"preview", "--colour", "FF0000"},
                    109,
                    "preview takes no option --colour; did you mean --color?"},
        FailureCase{"unknown_inspect_option",
                    {"inspect", "F.bin", "--layuot", "gbk"},
                    109,
                    "inspect takes no option --layuot; did you mean --layout?"},
        // "--out=F" holds its value: the next word is an option of its own, and named.
        FailureCase{"unknown_option_after_an_option_with_its_value",
                    {"gb2312", "--out=F", "--Heigth", "20"},
                    109,
                    "tessarine-cli: gb2312 takes no option --Heigth; did you mean --height?\n"},
        FailureCase{"cell_size_missing_names_the_option",
                    {"ascii", "--cell", "16x", "--out", "A"},
                    3,
                    "tessarine-cli: --cell 16x: '' is not a valid integer value\n"},
        FailureCase{"negative_cell",
                    {"gb2312", "--cell", "-5x10", "--out", "F"},
                    3,
                    "tessarine-cli: --cell -5x10: a cell size cannot be negative\n"},
        FailureCase{"negative_cell_height",
                    {"preview", "--cell", "10x-1", "--record", "r.bin"},
                    3,
                    "a cell size cannot be negative"},
        FailureCase{"columns_need_mono",
                    {"gb2312", "--format", "gray4", "--scan", "columns", "--out", "F"},
                    3,
                    "--scan columns packs 1-bit pixels only"},
        FailureCase{"bit_order_of_whole_bytes",
                    {"preview", "--format", "gray8", "--bit-order", "lsb", "--record", "r.bin"},
                    3,
                    "--bit-order lsb"},
        FailureCase{
            "unknown_format", {"ascii", "--format", "gray3", "--out", "A"}, 105, "--format"},
        FailureCase{
            "inspect_unknown_format", {"inspect", "A.bin", "--format", "gray3"}, 105, "--format"},
        FailureCase{
            "inspect_unknown_scan", {"inspect", "A.bin", "--scan", "diagonal"}, 105, "--scan"},
        FailureCase{"inspect_unknown_bit_order",
                    {"inspect", "A.bin", "--bit-order", "up"},
                    105,
                    "--bit-order"},
        FailureCase{"threshold_out_of_range",
                    {"gb2312", "--format", "mono", "--threshold", "16", "--out", "F"},
                    105,
                    "--threshold"},
        FailureCase{"chars_excludes_start",
                    {"unicode", "--chars", "bad.ttf", "--start", "4E00", "--out", "U"},
                    108,
                    "excludes"},
        FailureCase{
            "chars_missing", {"unicode", "--chars", "nope.txt", "--out", "U"}, 3, "nope.txt"},
        FailureCase{
            "c_array_needs_header", {"ascii", "--c-array", "--out", "A"}, 107, "--c-header"},
        FailureCase{"c_name_not_an_identifier",
                    {"ascii", "--c-header", "A.h", "--c-name", "9lives", "--out", "A"},
                    3,
                    "not a C identifier"},
        FailureCase{"c_array_above_16_mib",
                    {"gb2312", "--cell", "33x32", "--c-header", "F.h", "--c-array", "--out", "F"},
                    2,
                    "this one would be 17,271,936 bytes"},
        FailureCase{"export_refuses_rotation",
                    {"export", "--to", "bdf", "--range", "41", "--rotate", "r90", "--out", "f"},
                    3,
                    "export does not take --rotate"},
        FailureCase{"export_refuses_a_cell",
                    {"export", "--to", "lvgl", "--range", "41", "--cell", "16x16", "--out", "f"},
                    3,
                    "export does not take --cell"},
        FailureCase{"export_refuses_mirroring",
                    {"export", "--to", "gfx", "--range", "41", "--mirror-y", "--out", "f"},
                    3,
                    "export does not take --mirror-y"},
        FailureCase{"export_refuses_offsets",
                    {"export", "--to", "u8g2", "--range", "41", "--x", "2", "--out", "f"},
                    3,
                    "export does not take --x"},
        FailureCase{"export_bad_range",
                    {"export", "--to", "bdf", "--range", "20-7G", "--out", "f"},
                    3,
                    "--range takes hex code points"},
        FailureCase{"export_reversed_range",
                    {"export", "--to", "bdf", "--range", "7E-20", "--out", "f"},
                    3,
                    "--range 7E-20 ends before it starts"},
        FailureCase{"export_range_beyond_unicode",
                    {"export", "--to", "bdf", "--range", "110000", "--out", "f"},
                    3,
                    "--range takes hex code points"},
        FailureCase{"export_without_characters",
                    {"export", "--to", "bdf", "--out", "f"},
                    3,
                    "export needs characters"},
        FailureCase{"export_bpp_a_format_cannot_hold",
                    {"export", "--to", "gfx", "--range", "41", "--bpp", "4", "--out", "f"},
                    3,
                    "gfx holds 1 bit per pixel only"},
        FailureCase{"export_compress_without_compression",
                    {"export", "--to", "bdf", "--range", "41", "--compress", "--out", "f"},
                    3,
                    "bdf has no compression"},
        FailureCase{"export_lcd_and_lcd_v",
                    {"export", "--to", "lvgl", "--range", "41", "--lcd", "--lcd-v", "--out", "f"},
                    3,
                    "--lcd and --lcd-v: a font's subpixels lie across or down, not both"},
        FailureCase{"export_lcd_in_bdf",
                    {"export", "--to", "bdf", "--range", "41", "--lcd", "--out", "f"},
                    3,
                    "--lcd: bdf holds 1 bit per pixel, no subpixels (lvgl and lvgl-bin do)"},
        FailureCase{"export_lcd_v_in_u8g2",
                    {"export", "--to", "u8g2", "--range", "41", "--lcd-v", "--out", "f"},
                    3,
                    "--lcd-v: u8g2 holds 1 bit per pixel, no subpixels"},
        FailureCase{"export_lcd_in_gfx",
                    {"export", "--to", "gfx", "--range", "41", "--lcd", "--out", "f"},
                    3,
                    "--lcd: gfx holds 1 bit per pixel, no subpixels"},
        FailureCase{"export_lcd_at_one_bit",
                    {"export", "--to", "lvgl-bin", "--range", "41", "--lcd-v", "--bpp", "1",
                     "--out", "f"},
                    3,
                    "--lcd-v: subpixel glyphs need grey samples, 2, 4 or 8 bits per pixel, not "
                    "--bpp 1"},
        FailureCase{"export_colour_in_bdf",
                    {"export", "--to", "bdf", "--range", "41", "--use-color-info", "--out", "f"},
                    3,
                    "--use-color-info: bdf holds 1 bit per pixel, no grey levels (lvgl and "
                    "lvgl-bin do)"},
        FailureCase{"export_colour_at_one_bit",
                    {"export", "--to", "lvgl", "--range", "41", "--use-color-info", "--bpp", "1",
                     "--out", "f"},
                    3,
                    "--use-color-info: colour glyphs become grey levels, 2, 4 or 8 bits per "
                    "pixel, not --bpp 1"},
        FailureCase{"export_colour_with_lcd",
                    {"export", "--to", "lvgl-bin", "--range", "41", "--use-color-info", "--lcd",
                     "--out", "f"},
                    3,
                    "--use-color-info and --lcd: colour glyphs are drawn in whole pixels, not "
                    "subpixels"},
        FailureCase{"export_prefilter_without_compression",
                    {"export", "--to", "lvgl", "--range", "41", "--no-prefilter", "--out", "f"},
                    3,
                    "--no-prefilter: only a --compress'ed font has a line prefilter"},
        FailureCase{"export_fallback_in_a_binary_font",
                    {"export", "--to", "lvgl-bin", "--range", "41", "--lv-fallback", "other",
                     "--out", "f"},
                    3,
                    "--lv-fallback: only the LVGL C source (--to lvgl) names other fonts and "
                    "headers; lvgl-bin does not"},
        FailureCase{"export_fallback_not_an_identifier",
                    {"export", "--to", "lvgl", "--range", "41", "--lv-fallback", "my-font",
                     "--out", "f"},
                    3,
                    "--lv-fallback 'my-font' is not a C identifier"},
        FailureCase{"export_fallback_is_the_font",
                    {"export", "--to", "lvgl", "--range", "41", "--lv-fallback", "f", "--out",
                     "f"},
                    3,
                    "is the font itself"},
        FailureCase{"export_include_with_a_quote",
                    {"export", "--to", "lvgl", "--range", "41", "--lv-include", "a\"b.h",
                     "--out", "f"},
                    3,
                    "cannot stand between the quotes of an #include"},
        FailureCase{"export_unknown_format",
                    {"export", "--to", "ttf", "--range", "41", "--out", "f"},
                    105,
                    "--to"},
        FailureCase{"export_not_a_font",
                    {"export", "--to", "bdf", "--range", "41", "--font-file", "bad.ttf", "--out",
                     "f"},
                    3,
                    "bad.ttf"},
        FailureCase{"export_gfx_bitmap_limit",
                    {"export", "--to", "gfx", "--font-file",
                     "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", "--range",
                     "4E00-4EDE=>21", "--height", "64", "--out", "f"},
                    3,
                    "Adafruit GFX holds 65535 bytes of bitmaps"},
        FailureCase{"export_u8g2_code_limit",
                    {"export", "--to", "u8g2", "--font-file",
                     "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "--range", "41,1F600",
                     "--out", "f"},
                    3,
                    "u8g2 holds codes up to U+FFFF"},
        FailureCase{
            "library_too_large",
            {"unicode", "--cell", "8192x8192", "--start", "0000", "--end", "FFFF", "--out", "U"},
            2,
            "bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, GeneratorsAppendAndReportWhatTheyWrote) {
  const std::vector<std::string> args = {"gb2312", "--cell", "8x8",  "--height", "8",   "--start",
                                         "A3A1",   "--end",  "A3FE", "--out",    "font"};
  RunResult r = Run(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(fs::file_size(dir + "/font.bin"), 94u * 128);
  EXPECT_NE(r.out.find("Records: 94"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("font-Addr.txt"), std::string::npos) << r.out;
  const std::string first = Slurp(dir + "/font.bin");

  EXPECT_NE(r.out.find("\nCreated font.bin\n"), std::string::npos) << r.out;

  r = Run(args);  // a second run appends, as the window does, and says so
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Slurp(dir + "/font.bin"), first + first);
  EXPECT_NE(r.out.find("\nAppended to font.bin: now 2 libraries"), std::string::npos) << r.out;

  std::vector<std::string> replace = args;
  replace.push_back("--replace");
  r = Run(replace);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Slurp(dir + "/font.bin"), first);
  EXPECT_NE(r.out.find("\nReplaced the content of font.bin: now 1 library\n"), std::string::npos)
      << r.out;

  // Bytes that are not whole libraries of this size: the new length instead of a count.
  std::ofstream(dir + "/font.bin", std::ios::binary | std::ios::app) << "xyz";
  r = Run(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Appended to font.bin after its 12,035 bytes, which are not whole "
                       "libraries of this size: now 24,067 bytes"),
            std::string::npos)
      << r.out;
  r = Run(replace);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Files(), (std::vector<std::string>{"font-Addr.txt", "font.bin"}));
}

TEST_F(CliTest, AsciiAndUnicodeLibrariesHaveTheirSizes) {
  RunResult r = Run({"ascii", "--out", "Asc"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(fs::file_size(dir + "/Asc.bin"), 194657u);
  EXPECT_TRUE(fs::exists(dir + "/Asc-Addr.txt"));

  r = Run({"unicode", "--start", "0020", "--end", "007E", "--out", "Uni.bin"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(fs::file_size(dir + "/Uni.bin"), 95u * 2048);
  EXPECT_FALSE(fs::exists(dir + "/Uni-Addr.txt"));
}

// The window's preview turns the working bitmap before a generation starts from it, so with
// a quarter turn and fields 16 x 32 each glyph is drawn into a 32 x 16 cell. The command line
// does the same: its record equals a preview drawn into the exchanged cell (at the preview's
// height: a generator given a cell alone would choose its own).
TEST_F(CliTest, QuarterTurnDrawsIntoTheCellThePreviewLeaves) {
  RunResult r = Run({"unicode", "--start", "0041", "--end", "0041", "--cell", "16x32", "--height",
                     "29", "--rotate", "r90", "--out", "U"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  r = Run({"preview", "--cell", "32x16", "--rotate", "r90", "--text", "A", "--record", "r.bin"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string record = Slurp(dir + "/r.bin");
  ASSERT_EQ(record.size(), 16u * 32 * 2);
  EXPECT_EQ(Slurp(dir + "/U.bin"), record);
}

TEST_F(CliTest, HelpListsTheCommands) {
  const RunResult r = Run({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  for (const char* word : {"preview", "gb2312", "ascii", "unicode"})
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

// Every command's help says that bold is on by default, what a negative height means, and
// what each exit status means.
TEST_F(CliTest, HelpExplainsBoldHeightAndExitStatus) {
  for (const char* command : {"preview", "gb2312", "ascii", "unicode"}) {
    const RunResult r = Run({command, "--help"});
    ASSERT_EQ(r.exitCode, 0) << command;
    EXPECT_EQ(r.out.find("{false}"), std::string::npos) << command << ":\n" << r.out;
    EXPECT_NE(r.out.find("--bold,--no-bold            Bold is on unless --no-bold is given"),
              std::string::npos)
        << command << ":\n"
        << r.out;
    EXPECT_NE(r.out.find("so --height -42 draws the same glyphs as --height 29"), std::string::npos)
        << command;
    for (const char* status : {"\n  0        the requested files were written",
                               "\n  2        a requested file", "\n  3        unusable input",
                               "\n  4        the library was written, a file that goes with it",
                               "\n  100-127  the command line could not be parsed"})
      EXPECT_NE(r.out.find(status), std::string::npos) << command << ": " << status;
  }
}

// The help's example holds: with the default face a cell height of 42 (ascent plus descent)
// draws the character at 29 pixels, and the two differ from their neighbours.
TEST_F(CliTest, NegativeHeightIsTheWholeCellHeight) {
  std::vector<std::string> records;
  for (const char* height : {"29", "-42", "-38"}) {
    const RunResult r = Run({"preview", "--height", height, "--record", "r.bin"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    records.push_back(Slurp(dir + "/r.bin"));
  }
  EXPECT_EQ(records[0], records[1]);
  EXPECT_NE(records[0], records[2]);
}

// The sample width lists in docs/library-format.md are what the default runs write. The
// GB2312 list measures row A3 alone, so the run is kept to that row.
TEST_F(CliTest, DocumentedWidthListsAreWhatTheDefaultsWrite) {
  const std::string doc = Slurp(TESSARINE_TEST_DIR "/../docs/library-format.md");
  ASSERT_FALSE(doc.empty());
  // The code block after the first line that names `file`, with CR LF line ends and no line
  // end after "};", as the file is written.
  auto sample = [&doc](const std::string& file) {
    const std::size_t named = doc.find("`" + file + "`:");
    if (named == std::string::npos) return std::string("<" + file + " not in the document>");
    const std::size_t begin = doc.find("```\n", named) + 4;
    const std::size_t end = doc.find("\n```", begin);
    std::string text;
    for (char c : doc.substr(begin, end - begin)) {
      if (c == '\n') text += '\r';
      text += c;
    }
    return text;
  };
  RunResult r = Run({"gb2312", "--start", "A3A1", "--end", "A3FE", "--out", "Font_"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Slurp(dir + "/Font_-Addr.txt"), sample("Font_-Addr.txt"));
  r = Run({"ascii", "--out", "Asc"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Slurp(dir + "/Asc-Addr.txt"), sample("Asc-Addr.txt"));
}

struct ColourCase {
  const char* name;
  const char* option;  // --color or --background
  const char* text;
  const char* readsAs;  // the RRGGBB it reads as; nullptr: plain RRGGBB, no warning
};

class CliColourTest : public CliTest, public ::testing::WithParamInterface<ColourCase> {};

// A colour text keeps its lenient reading; one that is not plainly RRGGBB gets one warning
// line naming the colour it became, and the record is the one drawn in that colour.
TEST_P(CliColourTest, WarnsWithTheColourTheTextBecame) {
  const ColourCase& c = GetParam();
  const std::vector<std::string> common = {"preview", "--text",   "A", "--cell",
                                           "16x16",   "--height", "14"};
  std::vector<std::string> args = common;
  args.insert(args.end(), {c.option, c.text, "--record", "given.bin"});
  const RunResult r = Run(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string warning = c.readsAs == nullptr
                                  ? std::string()
                                  : std::string("tessarine-cli: warning: ") + c.option + " '" +
                                        c.text + "' is not six hex digits (RRGGBB); it reads as " +
                                        c.readsAs + "\n";
  EXPECT_EQ(Messages(r.err), warning);

  if (c.readsAs == nullptr) return;
  args = common;
  args.insert(args.end(), {c.option, c.readsAs, "--record", "plain.bin"});
  const RunResult plain = Run(args);
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(Messages(plain.err), "");
  EXPECT_EQ(Slurp(dir + "/given.bin"), Slurp(dir + "/plain.bin"));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliColourTest,
    ::testing::Values(ColourCase{"plain", "--color", "FFFFFF", nullptr},
                      ColourCase{"hash_lower_case", "--background", "#a0b1c2", nullptr},
                      ColourCase{"word", "--color", "white", "00000E"},
                      ColourCase{"five_digits", "--color", "FFFFF", "0FFFFF"},
                      ColourCase{"seven_digits", "--background", "1234567", "123456"},
                      ColourCase{"hash_and_seven_digits", "--color", "#FFFFFF0", "FFFFFF"},
                      ColourCase{"two_hashes", "--color", "##FFFFFF", "FFFFFF"},
                      ColourCase{"spaces", "--color", "FF FF FF", "FFFFFF"},
                      ColourCase{"empty", "--background", "", "000000"}),
    [](const auto& info) { return std::string(info.param.name); });

// "white" reads as 00000E: on black, its grey level is below the first of the 16 steps, so the
// library would be blank. That is what the warning is for.
TEST_F(CliTest, ColourWordDrawsNothing) {
  const RunResult r = Run({"preview", "--color", "white", "--record", "r.bin"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string record = Slurp(dir + "/r.bin");
  ASSERT_EQ(record.size(), 2048u);
  EXPECT_EQ(record.find_first_not_of('\0'), std::string::npos);
  EXPECT_NE(r.err.find("reads as 00000E"), std::string::npos) << r.err;
  // The glyph report names the blank record of a visible character too.
  EXPECT_NE(r.err.find("1 record is blank although the character is visible: 6C49"),
            std::string::npos)
      << r.err;
}

struct PreviewFilesCase {
  const char* name;
  std::vector<std::string> args;
  const char* err;                 // the program's messages on stderr
  std::vector<std::string> files;  // what the folder holds afterwards, sorted
  std::size_t recordSize;          // of r.bin, when it is written
};

class CliPreviewFilesTest : public CliTest,
                            public ::testing::WithParamInterface<PreviewFilesCase> {};

// Each requested file is tried on its own; the run exits 2 when any failed, naming it, and the
// others are still written.
TEST_P(CliPreviewFilesTest, EachFileIsTriedOnItsOwn) {
  const PreviewFilesCase& c = GetParam();
  std::vector<std::string> args = {"preview"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const RunResult r = Run(args);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(Messages(r.err), c.err);
  EXPECT_EQ(Files(), c.files);
  if (fs::exists(dir + "/r.bin")) {
    EXPECT_EQ(fs::file_size(dir + "/r.bin"), c.recordSize);
    EXPECT_NE(r.out.find("Record: r.bin"), std::string::npos) << r.out;
  }
  if (fs::exists(dir + "/p.png")) {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    EXPECT_TRUE(ReadPng(dir + "/p.png", w, h, pixels));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliPreviewFilesTest,
    ::testing::Values(
        PreviewFilesCase{
            "zero_width_cell",
            {"--cell", "0x32", "--out", "p.png", "--record", "r.bin"},
            "tessarine-cli: Cannot write 'p.png': the picture is empty (0 x 32 pixels).\n",
            {"r.bin"},
            0},
        PreviewFilesCase{"picture_folder_missing",
                         {"--out", "none/p.png", "--record", "r.bin"},
                         "tessarine-cli: Cannot write 'none/p.png': No such file or directory.\n",
                         {"r.bin"},
                         2048},
        PreviewFilesCase{"record_folder_missing",
                         {"--out", "p.png", "--record", "none/r.bin"},
                         "tessarine-cli: Cannot write 'none/r.bin': No such file or directory.\n",
                         {"p.png"},
                         0},
        PreviewFilesCase{"both_fail",
                         {"--out", "none/p.png", "--record", "none/r.bin"},
                         "tessarine-cli: Cannot write 'none/p.png': No such file or directory.\n"
                         "tessarine-cli: Cannot write 'none/r.bin': No such file or directory.\n",
                         {},
                         0},
        PreviewFilesCase{"empty_picture_name",
                         {"--out", "", "--record", "r.bin"},
                         "tessarine-cli: Error file's name (--out is empty)\n",
                         {"r.bin"},
                         2048},
        PreviewFilesCase{"empty_record_name",
                         {"--record", "", "--out", "p.png"},
                         "tessarine-cli: Error file's name (--record is empty)\n",
                         {"p.png"},
                         0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The field `key` of the JSON document `path`, read by Python's own JSON parser, so that
// the test checks the document is valid JSON too. Lists print one item a line.
std::string JsonField(const std::string& path, const std::string& expression) {
  const std::string command =
      "python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); v=" + expression +
      "; print(\"\\n\".join(v) if isinstance(v, list) else v)' '" + path + "' 2>&1";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace

// Two rows of the default GB2312 library: the short report names the hanzi cut at the
// bottom and the fit; the JSON report parses, and its command line makes the same library.
TEST_F(CliTest, ReportTellsWhatIsCutAndItsCommandRebuildsTheLibrary) {
  const RunResult r =
      Run({"gb2312", "--start", "B0A1", "--end", "B1FF", "--out", "F", "--report", "r.json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("of 188 glyphs lose ink beyond the bottom edge of the cell"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("B0A1 \xE5\x95\x8A"), std::string::npos) << r.err;  // 啊
  EXPECT_NE(r.err.find("Fit: "), std::string::npos);
  EXPECT_NE(r.out.find("Report: r.json"), std::string::npos);

  const std::string json = dir + "/r.json";
  EXPECT_EQ(JsonField(json, "d[\"layout\"]"), "GB2312");
  EXPECT_EQ(JsonField(json, "str(d[\"library\"][\"bytes\"])"), std::to_string(188 * 2048));
  EXPECT_EQ(JsonField(json, "str(len(d[\"glyphs\"]))"), "188");
  EXPECT_EQ(JsonField(json, "d[\"glyphs\"][0][\"code\"]"), "B0A1");
  EXPECT_EQ(JsonField(json, "str(len(d[\"faces\"][0][\"sha256\"]))"), "64");
  EXPECT_NE(JsonField(json, "str(d[\"summary\"][\"cut\"][\"bottom\"][\"count\"])"), "0");

  // The recorded command, with another --out, makes a byte-identical library.
  std::vector<std::string> args = Lines(JsonField(json, "d[\"command\"][1:]"));
  ASSERT_GT(args.size(), 4u);
  ASSERT_EQ(args[args.size() - 2], "--out");
  args.back() = "G";
  const RunResult again = Run(args);
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(Slurp(dir + "/G.bin"), Slurp(dir + "/F.bin"));
  EXPECT_EQ(Slurp(dir + "/F.bin").size(), 188u * 2048);
}

// --fit prints the offsets it chose; the library equals a run given them explicitly, and
// no glyph of it loses ink (a cell tall enough for the range at the height given).
TEST_F(CliTest, FitEqualsTheExplicitOffsetsItPrinted) {
  const std::vector<std::string> range = {"unicode", "--start", "4E00", "--end",   "4E3F",
                                          "--cell",  "36x36",   "--height", "29"};
  std::vector<std::string> fitArgs = range;
  for (const char* a : {"--fit", "--out", "fit"}) fitArgs.push_back(a);
  const RunResult fit = Run(fitArgs);
  ASSERT_EQ(fit.exitCode, 0) << fit.err;
  const std::size_t at = fit.out.find("Fit: --x ");
  ASSERT_NE(at, std::string::npos) << fit.out;
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(fit.out.c_str() + at, "Fit: --x %d --y %d keeps every glyph whole", &x, &y),
            2)
      << fit.out;
  EXPECT_EQ(fit.err.find("lose ink"), std::string::npos) << fit.err;

  std::vector<std::string> explicitArgs = range;
  for (const std::string& a : {std::string("--x"), std::to_string(x), std::string("--y"),
                               std::to_string(y), std::string("--out"), std::string("plain")})
    explicitArgs.push_back(a);
  const RunResult plain = Run(explicitArgs);
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(Slurp(dir + "/plain.bin"), Slurp(dir + "/fit.bin"));
  EXPECT_EQ(Slurp(dir + "/fit.bin").size(), 64u * 36 * 36 * 2);

  // Lower down, the same range loses ink at the bottom.
  std::vector<std::string> cutArgs = range;
  for (const char* a : {"--y", "6", "--out", "cut"}) cutArgs.push_back(a);
  const RunResult cut = Run(cutArgs);
  ASSERT_EQ(cut.exitCode, 0);
  EXPECT_NE(cut.err.find("lose ink beyond the bottom edge"), std::string::npos) << cut.err;
}

TEST_F(CliTest, PreviewSaysWhatTheTextLoses) {
  const RunResult cut = Run({"preview", "--out", "p.png"});  // 汉 at the defaults
  ASSERT_EQ(cut.exitCode, 0) << cut.err;
  EXPECT_NE(cut.err.find("The text loses ink beyond the bottom edge of the cell"),
            std::string::npos)
      << cut.err;
  EXPECT_NE(cut.err.find("Fit: --y "), std::string::npos) << cut.err;
  const RunResult whole = Run({"preview", "--y", "-8", "--out", "p.png"});
  ASSERT_EQ(whole.exitCode, 0);
  EXPECT_EQ(whole.err, "");
  const RunResult missing = Run({"preview", "--text", "\xEE\x80\x80", "--record", "r.bin"});
  EXPECT_NE(missing.err.find("a character no installed face has"), std::string::npos)
      << missing.err;
}

// A report that cannot be written: the library is, so the run exits 4, not 2.
TEST_F(CliTest, UnwritableReportExitsFour) {
  const RunResult r =
      Run({"unicode", "--start", "0041", "--end", "0042", "--out", "F", "--report", "none/r.json"});
  EXPECT_EQ(r.exitCode, 4) << r.err;
  EXPECT_NE(r.err.find("none/r.json"), std::string::npos) << r.err;
  EXPECT_EQ(Slurp(dir + "/F.bin").size(), 2u * 2048);
}

using tess::testing::CompileBothWays;

// The C programmer's view: a header with --c-array finds two characters of a character set,
// and their records are the preview's records of the same characters in the same format.
TEST_F(CliTest, CProgramDrawsFromTheEmbeddedCharacterSet) {
  // A BOM, CR LF line ends and a duplicate 保.
  std::ofstream(dir + "/menu.txt", std::ios::binary)
      << "\xEF\xBB\xBF\xE4\xBF\x9D\xE5\xAD\x98\r\n\xE5\x8F\x96\xE6\xB6\x88 OK\r\n\xE4\xBF\x9D";
  const std::vector<std::string> look = {"--cell",    "12x14",    "--height", "12",
                                         "--no-bold", "--format", "gray4"};
  std::vector<std::string> args = {"unicode", "--chars",    "menu.txt", "--out",
                                   "Menu",    "--c-header", "Menu.h",   "--c-array"};
  args.insert(args.end(), look.begin(), look.end());
  RunResult r = Run(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Records: 7 of 84 bytes"), std::string::npos) << r.out;  // 6 x 14
  EXPECT_NE(r.out.find("Index: Menu-Index.bin"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("C header: Menu.h"), std::string::npos) << r.out;
  // " KO保取存消": the space, K, O, then the hanzi in code order.
  EXPECT_EQ(Slurp(dir + "/Menu-Index.bin"),
            std::string("\x20\x00\x4B\x00\x4F\x00\xDD\x4F\xD6\x53\x58\x5B\x88\x6D", 14));

  for (const auto& [text, file] : {std::pair{"\xE5\xAD\x98", "cun.rec"}, std::pair{"K", "k.rec"}}) {
    std::vector<std::string> preview = {"preview", "--text", text, "--record", file};
    preview.insert(preview.end(), look.begin(), look.end());
    r = Run(preview);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(fs::file_size(dir + "/" + file), 84u);
  }
  std::ofstream(dir + "/draw.c") << R"(#include <stdio.h>
#include <string.h>
#include "Menu.h"

/* Compares the record of `code` in the header with the preview's record in `path`, pixel by
   pixel through Menu_pixel and byte by byte. */
static int Same(unsigned long code, const char *path) {
  unsigned char expected[Menu_RECORD_BYTES];
  const unsigned char *glyph = Menu_glyph(code);
  FILE *f = fopen(path, "rb");
  unsigned int x, y, lit = 0;
  if (glyph == 0 || f == 0) return 0;
  if (fread(expected, 1, sizeof expected, f) != sizeof expected) return 0;
  fclose(f);
  for (y = 0; y < Menu_CELL_HEIGHT; ++y)
    for (x = 0; x < Menu_CELL_WIDTH; ++x) {
      if (Menu_pixel(glyph, x, y) != Menu_pixel(expected, x, y)) return 0;
      lit += Menu_pixel(glyph, x, y) != 0;
    }
  printf("%04lX at %ld: %u lit pixels\n", code, Menu_offset(code), lit);
  return lit > 0 && memcmp(glyph, expected, sizeof expected) == 0;
}

int main(void) {
  if (Menu_offset(0x6C49u) != -1 || Menu_glyph(0x21u) != 0) return 3; /* not in the set */
  if (Menu_GLYPH_COUNT != 7u || Menu_BITS_PER_PIXEL != 4u) return 4;
  return Same(0x5B58u, "cun.rec") && Same(0x4Bu, "k.rec") ? 0 : 1;
}
)";
  ASSERT_EQ(CompileBothWays(dir, "draw.c", "draw"), "");
  for (const char* program : {"./draw.c99", "./draw"}) {
    FILE* pipe = popen(("cd '" + dir + "' && " + program).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 256> line{};
    std::string output;
    while (std::fgets(line.data(), line.size(), pipe) != nullptr) output += line.data();
    EXPECT_EQ(pclose(pipe), 0) << program << ": " << output;
    // 存 is record 5 of 84 bytes, K record 1.
    EXPECT_NE(output.find("5B58 at 420:"), std::string::npos) << output;
    EXPECT_NE(output.find("004B at 84:"), std::string::npos) << output;
  }
}

// Every layout's header, in a format of its own, compiles as C99 and C++17 and finds a code;
// the default GB2312 range in mono is 8178 records of 128 bytes. Some rows also read pixels of
// a hand-set record through _pixel, or where an appended library starts.
TEST_F(CliTest, HeadersOfEveryLayoutCompile) {
  struct Case {
    std::vector<std::string> args;
    const char* name;
    const char* code;          // held by the library
    const char* offset;        // its offset
    std::uint64_t size;        // the library's size
    std::string earlier = "";  // what the file holds before the run
    // A C expression that must hold; it may write to r, a zeroed buffer of one record.
    std::string check = "";
  };
  const Case cases[] = {
      {{"gb2312", "--format", "mono", "--height", "12", "--out", "M"},
       "M",
       "0xB0A1u",
       "180480",
       1046784},
      // Rows of 9 two-bit pixels padded to 3 bytes: pixel (8, 1) is the low bits of byte 5.
      {{"ascii", "--cell", "9x11", "--format", "gray2", "--bit-order", "lsb", "--out", "A"},
       "A",
       "0x41u",
       "1186",
       97 + 95 * 33,
       "",
       "(r[5] = 0x06u, A_pixel(r, 8u, 1u) == 2u && A_pixel(r, 8u, 0u) == 0u && "
       "A_pixel(r, 2u, 1u) == 0u)"},
      // Pages of 8 rows, one byte a column, the top pixel in bit 0: byte 10 + 3 holds (3, 8..15).
      {{"unicode", "--start", "0041", "--end", "005A", "--cell", "10x12", "--format", "mono",
        "--scan", "columns", "--out", "U"},
       "U",
       "0x42u",
       "20",
       26 * 20,
       "",
       "(r[13] = 0x08u, U_pixel(r, 3u, 11u) == 1u && U_pixel(r, 3u, 3u) == 0u && "
       "U_pixel(r, 4u, 11u) == 0u && U_pixel(r, 3u, 12u) == 0u)"},
      // Appended after 5 bytes: the library, its 97-byte header first, starts at byte 5.
      {{"ascii", "--cell", "9x11", "--out", "P"},
       "P",
       "0x41u",
       "6631",
       5 + 97 + 95 * 198,
       "12345",
       "P_FILE_OFFSET == 5u && P_HEADER_BYTES == 97u"},
      {{"unicode", "--start", "0000", "--end", "0003", "--cell", "3x2", "--out", "W"},
       "W",
       "0x0u",
       "0",
       4 * 12},
  };
  for (const Case& c : cases) {
    if (!c.earlier.empty()) std::ofstream(dir + "/" + c.name + ".bin") << c.earlier;
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--c-header", std::string(c.name) + ".h"});
    const RunResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
    EXPECT_EQ(fs::file_size(dir + "/" + c.name + ".bin"), c.size) << c.name;
    const std::string source = std::string(c.name) + ".c";
    std::ofstream(dir + "/" + source)
        << "#include \"" << c.name << ".h\"\nint main(void) {\n  static unsigned char r[" << c.name
        << "_RECORD_BYTES];\n  (void)r;\n  return " << c.name << "_offset(" << c.code
        << ") == " << c.offset << " && " << c.name << "_offset(0x10000ul) == -1 && "
        << (c.check.empty() ? "1" : c.check) << " ? 0 : 1;\n}\n";
    ASSERT_EQ(CompileBothWays(dir, source, c.name), "") << c.name;
    EXPECT_EQ(std::system(("'" + dir + "/" + c.name + "'").c_str()), 0) << c.name;
  }
}

TEST_F(CliTest, ExplicitWord16IsTheDefaultLibrary) {
  const std::vector<std::string> args = {"gb2312",  "--cell", "9x7",   "--height", "8",
                                         "--start", "A3A1",   "--end", "B0FE"};
  std::vector<std::string> plain = args, word16 = args;
  plain.insert(plain.end(), {"--out", "plain"});
  word16.insert(word16.end(), {"--out", "word16", "--format", "word16", "--threshold", "3"});
  ASSERT_EQ(Run(plain).exitCode, 0);
  ASSERT_EQ(Run(word16).exitCode, 0);
  EXPECT_EQ(fs::file_size(dir + "/plain.bin"), 14u * 94 * 9 * 7 * 2);
  EXPECT_EQ(Slurp(dir + "/plain.bin"), Slurp(dir + "/word16.bin"));
  EXPECT_EQ(Slurp(dir + "/plain-Addr.txt"), Slurp(dir + "/word16-Addr.txt"));
}

TEST_F(CliTest, CharsFileErrorsNameWhereTheyAre) {
  struct Case {
    const char* bytes;
    const char* message;
  };
  const Case cases[] = {
      {"ab\r\ncd\xED\xA0\x80", "not UTF-8 at byte offset 6 (line 2)"},
      {"a\n\n\xF0\x9F\x98\x80", "U+1F600 (\xF0\x9F\x98\x80) on line 3 is beyond U+FFFF"},
      {"\xEF\xBB\xBF\r\n", "holds no characters"},
  };
  for (const Case& c : cases) {
    std::ofstream(dir + "/set.txt", std::ios::binary | std::ios::trunc) << c.bytes;
    const RunResult r = Run({"unicode", "--chars", "set.txt", "--out", "S"});
    EXPECT_EQ(r.exitCode, 3) << c.message;
    EXPECT_NE(r.err.find(std::string("--chars set.txt: ") + c.message), std::string::npos) << r.err;
    EXPECT_EQ(Files(), std::vector<std::string>{"set.txt"});
  }
}

TEST_F(CliTest, ReportRecordsTheFormatOptions) {
  const RunResult r =
      Run({"unicode", "--start", "0041", "--end", "0042", "--cell", "8x8", "--format", "mono",
           "--scan", "columns", "--threshold", "5", "--out", "U", "--report", "u.json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string json = Slurp(dir + "/u.json");
  for (const char* field : {"\"format\": \"mono\"", "\"scan\": \"columns\"",
                            "\"bit-order\": \"lsb\"", "\"threshold\": \"5\""})
    EXPECT_NE(json.find(field), std::string::npos) << field;
}

// gbk and big5 walk their own default rows (not GB2312's), GBK with row A3's width list.
TEST_F(CliTest, GbkAndBig5WriteTheirDefaultRows) {
  const RunResult gbk = Run({"gbk", "--cell", "8x8", "--height", "8", "--out", "G"});
  ASSERT_EQ(gbk.exitCode, 0) << gbk.err;
  EXPECT_EQ(fs::file_size(dir + "/G.bin"), 126u * 190 * 128);
  EXPECT_TRUE(fs::exists(dir + "/G-Addr.txt"));
  const RunResult big5 = Run({"big5", "--cell", "8x8", "--height", "8", "--out", "B"});
  ASSERT_EQ(big5.exitCode, 0) << big5.err;
  EXPECT_EQ(fs::file_size(dir + "/B.bin"), 89u * 157 * 128);
  EXPECT_FALSE(fs::exists(dir + "/B-Addr.txt"));
  // The GB2312 command keeps its own defaults beside them.
  const RunResult gb = Run({"gb2312", "--cell", "8x8", "--height", "8", "--out", "C"});
  ASSERT_EQ(gb.exitCode, 0) << gb.err;
  EXPECT_EQ(fs::file_size(dir + "/C.bin"), 8178u * 128);
  const RunResult reversed = Run({"big5", "--start", "B0A1", "--end", "A1A1", "--out", "R"});
  EXPECT_EQ(reversed.exitCode, 2);
  EXPECT_NE(reversed.err.find("Error for start code > end code. And stop."), std::string::npos);
  const RunResult help = Run({"gbk", "--help"});
  EXPECT_NE(help.out.find("8140"), std::string::npos) << help.out;
}

// A library that cannot be saved: the window's words, then the path and the system's reason;
// no glyph report about a library that was not written.
TEST_F(CliTest, FailedSaveNamesThePathAndReportsNoGlyphs) {
  const RunResult r = Run({"gb2312", "--cell", "8x8", "--start", "A3A1", "--end", "A3A1",
                           "--out", "none/F"});
  EXPECT_EQ(r.exitCode, 2) << r.err;
  EXPECT_EQ(r.err,
            "tessarine-cli: open Creat file error!\n"
            "tessarine-cli: Cannot write 'none/F.bin': No such file or directory. Nothing was "
            "written.\n");
  EXPECT_EQ(r.out.find("Library:"), std::string::npos) << r.out;
}

// No offsets keep every glyph whole in a small cell at the default height: the fit line names a
// smaller height that does, and a run with it cuts nothing.
TEST_F(CliTest, FitNamesASmallerHeightWhereNoOffsetsFit) {
  const RunResult cut = Run({"unicode", "--cell", "16x16", "--height", "29", "--start", "4E00",
                             "--end", "4E0F", "--out", "U"});
  ASSERT_EQ(cut.exitCode, 0) << cut.err;
  const std::size_t at = cut.err.find("--height ");
  ASSERT_NE(at, std::string::npos) << cut.err;
  int height = 0, x = 0, y = 0;
  ASSERT_EQ(std::sscanf(cut.err.c_str() + at, "--height %d --x %d --y %d keeps them whole", &height,
                        &x, &y),
            3)
      << cut.err;
  EXPECT_LT(height, 29);
  EXPECT_GT(height, 8);
  const RunResult whole = Run({"unicode", "--cell", "16x16", "--height", std::to_string(height),
                               "--x", std::to_string(x), "--y", std::to_string(y), "--start",
                               "4E00", "--end", "4E0F", "--out", "W"});
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  EXPECT_EQ(whole.err.find("lose ink"), std::string::npos) << whole.err;
}

// preview takes no --fit, so its advice does not offer it.
TEST_F(CliTest, PreviewAdviceNamesOnlyItsOptions) {
  const RunResult r = Run({"preview", "--y", "0", "--record", "r.bin"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("Fit: --y "), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("--fit"), std::string::npos) << r.err;
}
