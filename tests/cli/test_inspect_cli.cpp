// End-to-end runs of "tessarine-cli inspect" over libraries the program itself writes: each
// decoded record against the preview of the same character, appended libraries, and every
// check failing cleanly on a file spoilt in one place.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/CliRun.h"
#include "tests/support/ReadPng.h"

namespace {

namespace fs = std::filesystem;

using tess::testing::Lines;
using tess::testing::RunResult;
using tess::testing::Slurp;

void Spill(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class InspectCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tessarine-inspect-XXXXXX";
    dir = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir); }

  RunResult Run(const std::vector<std::string>& args) {
    return tess::testing::RunIn(dir, TESSARINE_CLI, args);
  }

  // Generates a library with `args` (a generator command and its options, --out included).
  void Generate(const std::vector<std::string>& args) {
    const RunResult r = Run(args);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  }

  std::string dir;
};

// What `inspect --code C --hex` printed: the shade lines of the drawing and the record's bytes.
struct CodeDump {
  std::vector<std::string> shades;
  std::string bytes;
};

CodeDump ParseCodeDump(const std::string& out, int height) {
  CodeDump dump;
  const std::vector<std::string> lines = Lines(out);
  std::size_t i = 0;
  while (i < lines.size() && lines[i].rfind("Code ", 0) != 0) ++i;
  ++i;
  for (int y = 0; y < height && i < lines.size(); ++y) dump.shades.push_back(lines[i++]);
  for (; i < lines.size() && lines[i].rfind("Checks:", 0) != 0 && lines[i].rfind("Fault", 0) != 0;
       ++i) {
    std::istringstream words(lines[i]);
    for (std::string word; words >> word;)
      dump.bytes.push_back(static_cast<char>(std::stoul(word, nullptr, 16)));
  }
  return dump;
}

// The level 0..15 the inspector draws for a pixel the preview draws at shade `s` (its grey
// value >> 4), once the format has stored it.
int StoredShade(const std::string& format, int s) {
  if (format == "gray2") return ((s >> 2) * 85) >> 4;
  if (format == "mono") return s >= 8 ? 15 : 0;
  return s;  // word16, gray8 and gray4 keep the top four bits
}

int ShadeLevel(char c) {
  static const std::string kShades = " .,:;-=+*xoXO#%@";
  return static_cast<int>(kShades.find(c));
}

struct FormatCase {
  const char* name;
  std::vector<std::string> generate;  // the generator command and its layout options
  std::vector<std::string> inspect;   // the same layout for inspect
  std::vector<std::string> preview;   // the same character and settings for preview
  std::string code;
  std::string format;  // as --format (word16 when the case gives none)
  int imageHeight;
};

class InspectFormatTest : public InspectCliTest,
                          public ::testing::WithParamInterface<FormatCase> {};

// The inspector finds each record where the layout puts it and decodes it to the picture the
// preview draws of the same character: the bytes are the preview's record, the drawing its
// cell once the format has stored it.
TEST_P(InspectFormatTest, DecodedRecordIsThePreviewOfItsCharacter) {
  const FormatCase& c = GetParam();
  Spill(dir + "/menu.txt",
        "\xE4\xBF\x9D\xE5\xAD\x98\r\n\xE5\x8F\x96\xE6\xB6\x88 OK\n");  // 保存 取消 OK
  std::vector<std::string> generate = c.generate;
  generate.insert(generate.end(), {"--out", "Lib", "--height", "11"});
  Generate(generate);

  std::vector<std::string> inspect = {"inspect", "Lib.bin", "--code", c.code, "--hex"};
  inspect.insert(inspect.end(), c.inspect.begin(), c.inspect.end());
  const RunResult r = Run(inspect);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "1 library of")) << r.out;
  EXPECT_TRUE(Has(r.out, "Checks: sound")) << r.out;
  const CodeDump dump = ParseCodeDump(r.out, c.imageHeight);

  std::vector<std::string> preview = {"preview", "--record", "p.bin", "--ascii", "--height", "11"};
  preview.insert(preview.end(), c.preview.begin(), c.preview.end());
  const RunResult p = Run(preview);
  ASSERT_EQ(p.exitCode, 0) << p.err;
  EXPECT_EQ(dump.bytes, Slurp(dir + "/p.bin"));
  const std::vector<std::string> previewLines = Lines(p.out);
  ASSERT_GE(previewLines.size(), dump.shades.size());
  const std::size_t from = previewLines.size() - dump.shades.size();
  int ink = 0;
  for (std::size_t y = 0; y < dump.shades.size(); ++y) {
    const std::string& drawn = dump.shades[y];
    const std::string& cell = previewLines[from + y];
    ASSERT_EQ(drawn.size(), cell.size()) << "row " << y;
    for (std::size_t x = 0; x < drawn.size(); ++x) {
      EXPECT_EQ(ShadeLevel(drawn[x]), StoredShade(c.format, ShadeLevel(cell[x])))
          << "pixel (" << x << ", " << y << ")";
      ink += drawn[x] != ' ';
    }
  }
  EXPECT_GT(ink, 5) << "the record drawn is blank";
}

INSTANTIATE_TEST_SUITE_P(
    Table, InspectFormatTest,
    ::testing::Values(
        FormatCase{"gb2312",
                   {"gb2312", "--cell", "12x14", "--start", "B0A1", "--end", "B1FE"},
                   {"--cell", "12x14", "--start", "B0A1", "--end", "B1FE"},
                   {"--cell", "12x14", "--text", "\xE8\x96\x84"},  // 薄 (B1A1)
                   "B1A1",
                   "word16",
                   14},
        FormatCase{"gbk",
                   {"gbk", "--cell", "12x14", "--start", "8140", "--end", "B0FE"},
                   {"--layout", "gbk", "--cell", "12x14", "--start", "8140", "--end", "B0FE"},
                   {"--cell", "12x14", "--text", "\xE5\x95\x8A"},  // 啊 (B0A1)
                   "B0A1",
                   "word16",
                   14},
        FormatCase{
            "big5_gray4",
            {"big5", "--cell", "12x14", "--start", "A440", "--end", "A4FE", "--format", "gray4"},
            {"--layout", "big5", "--cell", "12x14", "--start", "A440", "--end", "A4FE", "--format",
             "gray4"},
            {"--cell", "12x14", "--text", "\xE4\xB8\xAD", "--format", "gray4"},  // 中
            "A4A4",
            "gray4",
            14},
        FormatCase{"ascii",
                   {"ascii", "--cell", "10x14"},
                   {"--layout", "ascii", "--cell", "10x14"},
                   {"--cell", "10x14", "--text", "g"},
                   "67",
                   "word16",
                   14},
        FormatCase{"ascii_turned",
                   {"ascii", "--cell", "10x14", "--rotate", "r90"},
                   {"--layout", "ascii", "--cell", "10x14", "--rotate", "r90"},
                   {"--cell", "10x14", "--rotate", "r90", "--text", "R"},
                   "0052",
                   "word16",
                   10},
        FormatCase{"unicode",
                   {"unicode", "--cell", "9x13", "--start", "0041", "--end", "005A"},
                   {"--layout", "unicode", "--cell", "9x13", "--start", "0041", "--end", "005A"},
                   {"--cell", "9x13", "--text", "Q"},
                   "0051",
                   "word16",
                   13},
        FormatCase{
            "gray8",
            {"unicode", "--cell", "9x13", "--start", "0041", "--end", "005A", "--format", "gray8"},
            {"--layout", "unicode", "--cell", "9x13", "--start", "0041", "--end", "005A",
             "--format", "gray8"},
            {"--cell", "9x13", "--text", "W", "--format", "gray8"},
            "0057",
            "gray8",
            13},
        FormatCase{"gray4_lsb_gb2312",
                   {"gb2312", "--cell", "11x12", "--start", "B0A1", "--end", "B0FE", "--format",
                    "gray4", "--bit-order", "lsb"},
                   {"--cell", "11x12", "--start", "B0A1", "--end", "B0FE", "--format", "gray4",
                    "--bit-order", "lsb"},
                   {"--cell", "11x12", "--text", "\xE5\x95\x8A", "--format", "gray4", "--bit-order",
                    "lsb"},
                   "B0A1",
                   "gray4",
                   12},
        FormatCase{"gray2_ascii",
                   {"ascii", "--cell", "7x12", "--format", "gray2"},
                   {"--layout", "ascii", "--cell", "7x12", "--format", "gray2"},
                   {"--cell", "7x12", "--text", "&", "--format", "gray2"},
                   "26",
                   "gray2",
                   12},
        FormatCase{
            "mono",
            {"unicode", "--cell", "10x13", "--start", "0041", "--end", "005A", "--format", "mono"},
            {"--layout", "unicode", "--cell", "10x13", "--start", "0041", "--end", "005A",
             "--format", "mono"},
            {"--cell", "10x13", "--text", "M", "--format", "mono"},
            "004D",
            "mono",
            13},
        FormatCase{"mono_lsb_turned_ascii",
                   {"ascii", "--cell", "9x14", "--rotate", "l90", "--format", "mono", "--bit-order",
                    "lsb"},
                   {"--layout", "ascii", "--cell", "9x14", "--rotate", "l90", "--format", "mono",
                    "--bit-order", "lsb"},
                   {"--cell", "9x14", "--rotate", "l90", "--text", "k", "--format", "mono",
                    "--bit-order", "lsb"},
                   "6B",
                   "mono",
                   9},
        FormatCase{"mono_columns",
                   {"unicode", "--cell", "10x13", "--start", "0041", "--end", "005A", "--format",
                    "mono", "--scan", "columns"},
                   {"--layout", "unicode", "--cell", "10x13", "--start", "0041", "--end", "005A",
                    "--format", "mono", "--scan", "columns"},
                   {"--cell", "10x13", "--text", "B", "--format", "mono", "--scan", "columns"},
                   "0042",
                   "mono",
                   13},
        FormatCase{"mono_columns_msb",
                   {"unicode", "--cell", "10x13", "--start", "0041", "--end", "005A", "--format",
                    "mono", "--scan", "columns", "--bit-order", "msb"},
                   {"--layout", "unicode", "--cell", "10x13", "--start", "0041", "--end", "005A",
                    "--format", "mono", "--scan", "columns", "--bit-order", "msb"},
                   {"--cell", "10x13", "--text", "B", "--format", "mono", "--scan", "columns",
                    "--bit-order", "msb"},
                   "0042",
                   "mono",
                   13},
        FormatCase{"chars_gray4",
                   {"unicode", "--cell", "12x14", "--chars", "menu.txt", "--format", "gray4"},
                   {"--layout", "chars", "--cell", "12x14", "--format", "gray4"},
                   {"--cell", "12x14", "--text", "\xE5\xAD\x98", "--format", "gray4"},
                   "5B58",
                   "gray4",
                   14}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InspectCliTest, AppendedLibrariesAreCountedAndEachCanBeChosen) {
  for (const char* end : {"0043", "0043", "0043"})
    Generate({"unicode", "--cell", "8x10", "--start", "0041", "--end", end, "--out", "Lib"});
  std::vector<std::string> args = {"inspect", "Lib.bin", "--layout", "unicode", "--cell",
                                   "8x10",    "--start", "0041",     "--end",   "0043"};
  RunResult r = Run(args);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "File: Lib.bin: 3 libraries of 480 bytes")) << r.out;
  EXPECT_TRUE(Has(r.out, "Library 1 of 3 (from byte 0)")) << r.out;

  args.insert(args.end(), {"--library", "3", "--code", "0042"});
  r = Run(args);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "Code 0042 B: record 1 of library 3, byte 1,120 (0x460)")) << r.out;

  args[args.size() - 3] = "4";
  r = Run(args);
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_TRUE(Has(r.err, "the file holds 3 whole libraries; --library 4 is not one")) << r.err;
}

TEST_F(InspectCliTest, TheGb2312DefaultsDescribeTheLibrary) {
  Generate({"gb2312", "--start", "B0A1", "--end", "B0FE", "--cell", "16x16", "--out", "F"});
  const RunResult r = Run({"inspect", "F.bin", "--cell", "16x16", "--start", "B0A1", "--end",
                           "B0FE", "--code", "B0A1"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "Layout: GB2312, rows B0 to B0 (B0A1 to B0FE), 16 x 16 cells, word16"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "Records: 94 per library, 512 bytes each")) << r.out;
  EXPECT_TRUE(Has(r.out, "File: F.bin: 1 library of 48,128 bytes")) << r.out;
  EXPECT_TRUE(Has(r.out, "Code B0A1 \xE5\x95\x8A: record 0 of library 1, byte 0 (0x0)")) << r.out;
  EXPECT_TRUE(Has(r.out, "Blank: 0 records")) << r.out;
}

// Each row spoils a sound library in one place; the inspector names the fault and exits 1.
struct FaultCase {
  const char* name;
  std::vector<std::string> generate;
  std::vector<std::string> inspect;  // layout options
  void (*spoil)(const std::string& dir);
  std::vector<std::string> expected;  // parts of the fault lines
};

class InspectFaultTest : public InspectCliTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(InspectFaultTest, EachCheckFailsCleanly) {
  const FaultCase& c = GetParam();
  Spill(dir + "/set.txt", "CAB");  // for the rows that write a character set
  std::vector<std::string> generate = c.generate;
  generate.insert(generate.end(), {"--out", "Lib"});
  Generate(generate);
  std::vector<std::string> inspect = {"inspect", "Lib.bin"};
  inspect.insert(inspect.end(), c.inspect.begin(), c.inspect.end());
  const RunResult sound = Run(inspect);
  ASSERT_EQ(sound.exitCode, 0) << sound.out << sound.err;
  c.spoil(dir);
  const RunResult r = Run(inspect);
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  for (const std::string& part : c.expected) EXPECT_TRUE(Has(r.out, part)) << r.out;
  EXPECT_FALSE(Has(r.out, "Checks: sound"));
  EXPECT_EQ(r.err, "");
}

// Replaces byte `at` of file `name` (the library unless named) with `value`.
void SetByte(const std::string& dir, std::size_t at, char value,
             const std::string& name = "Lib.bin") {
  std::string bytes = Slurp(dir + "/" + name);
  bytes.at(at) = value;
  Spill(dir + "/" + name, bytes);
}

// Appends the first `n` bytes of the library to it: a partial copy of its first library.
void AppendStart(const std::string& dir, std::size_t n) {
  const std::string bytes = Slurp(dir + "/Lib.bin");
  std::ofstream(dir + "/Lib.bin", std::ios::binary | std::ios::app) << bytes.substr(0, n);
}

// Makes the ASCII width list's entry for 'A' (code 0x41, entry 33) say 355 (99 modulo 256).
void SpoilWidthOfA(const std::string& dir) {
  std::string list = Slurp(dir + "/Lib-Addr.txt");
  std::size_t at = 0;
  for (int comma = 0; comma < 33; ++comma) at = list.find(',', at) + 1;
  while (list[at] == '\r' || list[at] == '\n') ++at;
  list.replace(at, list.find(',', at) - at, "355");
  Spill(dir + "/Lib-Addr.txt", list);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InspectFaultTest,
    ::testing::Values(
        FaultCase{"stray_byte",
                  {"unicode", "--cell", "8x10", "--start", "0041", "--end", "0043"},
                  {"--layout", "unicode", "--cell", "8x10", "--start", "0041", "--end", "0043"},
                  [](const std::string& dir) {
                    std::ofstream(dir + "/Lib.bin", std::ios::binary | std::ios::app) << 'x';
                  },
                  {"Fault at byte 480 of Lib.bin: 1 stray byte at the end: the file is not a "
                   "whole number of 160-byte records (after 1 whole library of 480 bytes, 0 "
                   "records, then the stray bytes)",
                   "File: Lib.bin: 1 library of 480 bytes and 1 byte more"}},
        FaultCase{"cut_library",
                  {"unicode", "--cell", "8x10", "--start", "0041", "--end", "0043"},
                  {"--layout", "unicode", "--cell", "8x10", "--start", "0041", "--end", "0043"},
                  [](const std::string& dir) {
                    Spill(dir + "/Lib.bin", Slurp(dir + "/Lib.bin").substr(0, 320));
                  },
                  {"Fault at byte 0 of Lib.bin: the last library is incomplete: 2 of 3 records "
                   "after 0 whole libraries"}},
        FaultCase{"word_no_level",
                  {"unicode", "--cell", "8x10", "--start", "0041", "--end", "0043"},
                  {"--layout", "unicode", "--cell", "8x10", "--start", "0041", "--end", "0043"},
                  [](const std::string& dir) {
                    SetByte(dir, 201, 0x12);
                    SetByte(dir, 300, 0x01);
                  },
                  {"Fault at byte 200 of Lib.bin: 2 words are no 4-bit level",
                   "at byte 200 (0xC8) 0x12", ", 300 (0x12C) 0x"}},
        FaultCase{"ascii_header_size",
                  {"ascii", "--cell", "10x12"},
                  {"--layout", "ascii", "--cell", "10x12"},
                  [](const std::string& dir) { SetByte(dir, 1, 13); },
                  {"Fault at byte 0 of Lib.bin: the ASCII header of library 1 says 10 x 13, "
                   "the cell given is 10 x 12"}},
        FaultCase{"ascii_width_list",
                  {"ascii", "--cell", "10x12"},
                  {"--layout", "ascii", "--cell", "10x12"},
                  SpoilWidthOfA,
                  {"Fault at byte 35 of Lib.bin: the ASCII header of library 1 differs from "
                   "Lib-Addr.txt (modulo 256) at 1 entry: code 41 'A' header",
                   ", list 355"}},
        // A partial library trails (header and one record): the list still goes with the
        // last whole library, library 1.
        FaultCase{"ascii_width_list_partial_after",
                  {"ascii", "--cell", "10x12"},
                  {"--layout", "ascii", "--cell", "10x12"},
                  [](const std::string& dir) {
                    SpoilWidthOfA(dir);
                    AppendStart(dir, 97 + 240);
                  },
                  {"Fault at byte 35 of Lib.bin: the ASCII header of library 1 differs from "
                   "Lib-Addr.txt",
                   "the last library is incomplete: 1 of 95 records after 1 whole library"}},
        // The stray byte follows a trailing library's 97-byte header and one 240-byte record.
        FaultCase{"ascii_stray_byte",
                  {"ascii", "--cell", "10x12"},
                  {"--layout", "ascii", "--cell", "10x12"},
                  [](const std::string& dir) { AppendStart(dir, 97 + 240 + 1); },
                  {"Fault at byte 23,234 of Lib.bin: 1 stray byte at the end"}},
        // 0x1231: the outer nibbles agree, a middle one does not.
        FaultCase{"word_middle_nibble",
                  {"unicode", "--cell", "8x10", "--start", "0041", "--end", "0043"},
                  {"--layout", "unicode", "--cell", "8x10", "--start", "0041", "--end", "0043"},
                  [](const std::string& dir) {
                    SetByte(dir, 200, 0x31);
                    SetByte(dir, 201, 0x12);
                  },
                  {"Fault at byte 200 of Lib.bin: 1 word is no 4-bit level",
                   "at byte 200 (0xC8) 0x1231"}},
        // A code listed twice is not ascending.
        FaultCase{"index_repeated_code",
                  {"unicode", "--cell", "8x10", "--chars", "set.txt"},
                  {"--layout", "chars", "--cell", "8x10"},
                  [](const std::string& dir) { SetByte(dir, 4, 'B', "Lib-Index.bin"); },
                  {"Lib-Index.bin is not in ascending order: entry 2 (0042) follows 0042"}}),
    [](const auto& info) { return std::string(info.param.name); });

using tess::testing::ReadPng;

TEST_F(InspectCliTest, SheetIsWrittenRefusedOrReportedUnwritten) {
  Generate({"unicode", "--cell", "8x10", "--start", "0041", "--end", "0060", "--out", "Lib"});
  const std::vector<std::string> layout = {"--layout", "unicode", "--cell", "8x10",
                                           "--start",  "0041",    "--end",  "0060"};
  auto run = [&](std::vector<std::string> extra) {
    std::vector<std::string> args = {"inspect", "Lib.bin"};
    args.insert(args.end(), layout.begin(), layout.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return Run(args);
  };
  // 32 records in two rows of 16 at zoom 3: tiles of 24 x 30, labels at scale 3.
  RunResult r = run({"--sheet", "s.png", "--zoom", "3"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "Sheet: s.png (458 x 63 pixels, 32 records from 0041, zoom 3)")) << r.out;
  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
  ASSERT_TRUE(ReadPng(dir + "/s.png", w, h, pixels));
  EXPECT_EQ(w, 458);
  EXPECT_EQ(h, 63);
  EXPECT_EQ(pixels[15 * w + 82], 0x0000A0u);  // the grid line after the first tile

  r = run({"--sheet", "part.png", "--first", "0050", "--count", "3"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "3 records from 0050")) << r.out;

  r = run({"--sheet", "no/such/folder/s.png"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_TRUE(Has(r.err, "no/such/folder/s.png")) << r.err;

  // Every code unit in 1 x 1 cells: 4096 rows of 16.
  Spill(dir + "/All.bin", std::string(65536 * 2, '\0'));
  r = Run({"inspect", "All.bin", "--layout", "unicode", "--cell", "1x1", "--start", "0000", "--end",
           "FFFF", "--sheet", "big.png"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_TRUE(Has(r.err,
                  "more than 16384 on a side: draw part of the library with --first CODE "
                  "--count N"))
      << r.err;
  EXPECT_FALSE(fs::exists(dir + "/big.png"));

  r = run({"--sheet", "s.png", "--first", "0070"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_TRUE(Has(r.err, "--first 0070 is not in this Unicode library")) << r.err;
}

TEST_F(InspectCliTest, FromTakesTheLayoutOfTheReport) {
  Generate({"unicode", "--cell", "9x11", "--start", "0030", "--end", "0039", "--out", "Lib",
            "--report", "r.json"});
  RunResult r = Run({"inspect", "--from", "r.json", "--code", "0037"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "Layout: Unicode (0030 to 0039), 9 x 11 cells, word16")) << r.out;
  EXPECT_TRUE(Has(r.out, "File: Lib.bin: 1 library of 1,980 bytes")) << r.out;
  EXPECT_TRUE(Has(r.out, "Code 0037 7: record 7 of library 1, byte 1,386")) << r.out;

  // The pixel format comes from the report too.
  Generate({"unicode", "--cell", "9x11", "--start", "0030", "--end", "0039", "--out", "Mono",
            "--format", "mono", "--scan", "columns", "--report", "m.json"});
  r = Run({"inspect", "--from", "m.json"});
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "9 x 11 cells, mono, lsb first, columns")) << r.out;
  EXPECT_TRUE(Has(r.out, "File: Mono.bin: 1 library of 180 bytes")) << r.out;

  // An option on the command line wins over the report's.
  r = Run({"inspect", "--from", "r.json", "--end", "0038"});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "Fault at byte 1,782 of Lib.bin")) << r.out;

  Spill(dir + "/bad.json", "{\"command\": [\"tessarine-cli\", \"unicode\"], \"options\": {");
  r = Run({"inspect", "--from", "bad.json"});
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_TRUE(Has(r.err, "'bad.json' is not JSON at byte")) << r.err;
}

// LVGL binary fonts made by hand, table by table (little-endian; see inspect/ExportReaders.h).
std::string Le(std::uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += char(v >> (8 * i) & 0xFF);
  return out;
}
std::string LvglTable(const char* label, const std::string& body) {
  return Le(std::uint32_t(8 + body.size()), 4) + label + body;
}
// A 48-byte head: 8 px, ascent 7, descent 1, offsets u16, advance in 1/16 px, 1 bit a pixel.
std::string LvglHead(int xyBits, int whBits, int advBits) {
  std::string b = Le(1, 4) + Le(3, 2) + Le(8, 2) + Le(7, 2) + Le(0xFFFF, 2);
  b += std::string(34 - 8 - b.size(), '\0');
  b += std::string{0, 0, 1, 1, char(xyBits), char(whBits), char(advBits), 0, 0, 0};
  b += std::string(48 - 8 - b.size(), '\0');
  return LvglTable("head", b);
}
// One character map of `ids.size()` codes from `start`, each glyph id 1 + ids[k] (kind 0).
std::string LvglCodes(std::uint32_t start, const std::vector<std::uint8_t>& ids) {
  return LvglTable("cmap", Le(1, 4) + Le(28, 4) + Le(start, 4) + Le(std::uint32_t(ids.size()), 2) +
                               Le(1, 2) + Le(0, 2) + Le(0, 2) + std::string(ids.begin(), ids.end()));
}
std::string LvglLoca(const std::vector<std::uint16_t>& offsets) {
  std::string b = Le(std::uint32_t(offsets.size()), 4);
  for (std::uint16_t o : offsets) b += Le(o, 2);
  return LvglTable("loca", b);
}
// Fields of (value, bits), from the most significant bit of each byte, padded to a byte.
std::string Bits(const std::vector<std::pair<std::uint32_t, int>>& fields) {
  std::string out;
  int used = 8;
  for (const auto& [value, bits] : fields)
    for (int i = bits - 1; i >= 0; --i) {
      if (used == 8) out += '\0', used = 0;
      out.back() = char(out.back() | (value >> i & 1) << (7 - used++));
    }
  return out;
}

// BDF text of one glyph, A, whose DWIDTH and BBX lines (lines 12 and 13) are given.
std::string BdfOfA(const std::string& glyphLines) {
  return "STARTFONT 2.1\nFONT crafted\nSIZE 8 75 75\nFONTBOUNDINGBOX 8 8 0 -1\n"
         "STARTPROPERTIES 2\nFONT_ASCENT 7\nFONT_DESCENT 1\nENDPROPERTIES\nCHARS 1\n"
         "STARTCHAR A\nENCODING 65\n" +
         glyphLines + "ENDCHAR\nENDFONT\n";
}

// Input the inspector cannot use exits 3 with one line naming it; an exported font it can read
// but finds faulty exits 1 naming each fault. Neither ever crashes or reads past the file.
TEST_F(InspectCliTest, UnusableInputIsRefused) {
  Generate({"unicode", "--cell", "8x10", "--start", "0041", "--end", "0043", "--out", "Lib"});
  Spill(dir + "/gray3.json",
        R"({"command": ["tessarine-cli", "unicode"], "options": {"format": "gray3"}})");
  // A BBX without BITMAP lines.
  Spill(dir + "/NoBitmap.bdf", BdfOfA("DWIDTH 5 0\nBBX 4 4 0 0\n"));
  // Numbers whose sums wrap an int (the sheet drew 45 x 7 pixels of them).
  Spill(dir + "/Dwidth.bdf", BdfOfA("DWIDTH 9223372036854775807 0\nBBX 1 1 0 0\nBITMAP\n80\n"));
  Spill(dir + "/Bottom.bdf", BdfOfA("DWIDTH 5 0\nBBX 1 1 0 2147483647\nBITMAP\n80\n"));
  Spill(dir + "/Left.bdf", BdfOfA("DWIDTH 5 0\nBBX 1 1 -2147483648 0\nBITMAP\n80\n"));
  {
    // 65 boxes of 4096 x 4096 without rows: a gigapixel from 3 kB.
    std::string text = "STARTFONT 2.1\nCHARS 65\n";
    for (int i = 0; i < 65; ++i)
      text += "STARTCHAR g\nENCODING " + std::to_string(0x100 + i) + "\nBBX 4096 4096 0 0\nENDCHAR\n";
    Spill(dir + "/Boxes.bdf", text + "ENDFONT\n");
  }
  // 106 bytes: glyph 1 is a 15 x 15 box without pixels, its record ending at loca's 65535.
  Spill(dir + "/LocaBeyond.bin",
        LvglHead(4, 4, 4) + LvglCodes(0x41, {0}) + LvglLoca({8, 8, 65535}) +
            LvglTable("glyf", Bits({{128, 4}, {0, 4}, {0, 4}, {15, 4}, {15, 4}})));
  {
    const std::string glyph = Bits({{8, 4}, {0, 32}, {0, 32}, {2, 4}, {2, 4}, {0xF, 4}});
    Spill(dir + "/Xy32.bin", LvglHead(32, 4, 4) + LvglCodes(0x41, {0}) +
                                 LvglLoca({8, 8, std::uint16_t(8 + glyph.size())}) +
                                 LvglTable("glyf", glyph));
  }
  {
    // Codes that all name one 8191 x 8191 glyph: 64 of them ask for 4 G pixels, 65,535 of them
    // for 4 T.
    const std::string glyph = Bits({{8, 4}, {0, 4}, {0, 4}, {8191, 13}, {8191, 13}});
    const std::string rest = LvglLoca({8, 8, std::uint16_t(8 + glyph.size())}) +
                             LvglTable("glyf", glyph);
    Spill(dir + "/Shared64.bin",
          LvglHead(4, 13, 4) + LvglCodes(0x20, std::vector<std::uint8_t>(64, 0)) + rest);
    Spill(dir + "/Shared65535.bin",
          LvglHead(4, 13, 4) + LvglCodes(0x20, std::vector<std::uint8_t>(65535, 0)) + rest);
  }
  // C files: something else, and a u8g2 array cut off before its end.
  Spill(dir + "/Other.c", "#include <stdio.h>\nint main(void) { return 0; }\n");
  Spill(dir + "/Cut.c", "const uint8_t f[40] U8G2_FONT_SECTION(\"f\") = {\n  1, 0, 2, 2, 3,");
  Spill(dir + "/Short.h", "const uint8_t fBitmaps[] PROGMEM = {0x80};\n"
                          "const GFXglyph fGlyphs[] PROGMEM = {{0, 8, 8, 9, 0, -8}};\n"
                          "const GFXfont f PROGMEM = {(uint8_t *)fBitmaps, (GFXglyph *)fGlyphs, "
                          "0x41, 0x41, 9};\n");
  struct Row {
    std::vector<std::string> args;
    int status;
    std::string message;
  };
  const std::vector<Row> rows = {
      {{"inspect", "Missing.bin"}, 3, "cannot read 'Missing.bin'"},
      {{"inspect", "Other.c"}, 3, "Other.c: a C source file that holds no font this program writes"},
      {{"inspect", "Other.c", "--layout", "lvgl-c"}, 3, "Other.c: no lv_font_t is defined"},
      {{"inspect", "Cut.c", "--sheet", "s.png"}, 3, "Cut.c: f's initialiser is not closed"},
      // 64 pixels from one byte: the rest read blank, a fault.
      {{"inspect", "Short.h", "--code", "41"}, 1,
       "Fault: U+0041: its bitmap runs past the 1 bitmap bytes"},
      {{"inspect", "Lib.bin", "--cell", "8"}, 3, "--cell takes WxH"},
      // The command line refuses an unknown format itself (test_cli.cpp); a report can name one.
      {{"inspect", "Lib.bin", "--from", "gray3.json"}, 3, "unknown pixel format 'gray3'"},
      {{"inspect", "Lib.bin", "--format", "gray4", "--scan", "columns"}, 3,
       "--scan columns packs 1-bit pixels only"},
      {{"inspect", "Lib.bin", "--layout", "unicode", "--cell", "8x10", "--start", "0041", "--end",
        "0043", "--code", "0044"},
       3, "code 0044 is not in this Unicode library"},
      {{"inspect", "Lib.bin", "--layout", "unicode", "--cell", "8x10", "--start", "0041", "--end",
        "0043", "--code", "B0A1Z"},
       3, "--code takes a code of up to four hex digits"},
      {{"inspect", "Lib.bin", "--layout", "chars", "--cell", "8x10"}, 3,
       "a chars library is read with its index file: cannot read 'Lib-Index.bin'"},
      // A folder where a file is expected: one line naming it, never an exception.
      {{"inspect", "Folder"}, 3, "cannot read 'Folder': it is a folder, not a file"},
      {{"inspect", "--from", "Folder"}, 3, "cannot read 'Folder': it is a folder, not a file"},
      {{"inspect", "Lib.bin", "--layout", "chars", "--cell", "8x10", "--index", "Folder"}, 3,
       "cannot read 'Folder': it is a folder, not a file"},
      // Exported fonts. A glyph without its rows is a fault, drawn blank.
      {{"inspect", "NoBitmap.bdf", "--layout", "bdf", "--code", "41"}, 1,
       "Fault: line 10: no BITMAP, BBX says 4 x 4"},
      {{"inspect", "NoBitmap.bdf", "--layout", "bdf", "--sheet", "s.png"}, 1,
       "Fault: line 10: no BITMAP, BBX says 4 x 4"},
      {{"inspect", "Dwidth.bdf", "--layout", "bdf"}, 3,
       "Dwidth.bdf: line 12: DWIDTH 9223372036854775807 is out of range (-65535 to 65535)"},
      {{"inspect", "Bottom.bdf", "--layout", "bdf"}, 3,
       "Bottom.bdf: line 13: BBX 2147483647 is out of range (-65535 to 65535)"},
      {{"inspect", "Left.bdf", "--layout", "bdf", "--sheet", "s.png"}, 3,
       "Left.bdf: line 13: BBX -2147483648 is out of range (-65535 to 65535)"},
      {{"inspect", "Boxes.bdf", "--layout", "bdf"}, 3,
       "Boxes.bdf: its 65 glyphs' boxes add up to 1090519040 pixels, more than the 1073741824 "
       "the inspector reads"},
      // The record stops at the glyf table's end, 3 bytes on: short of 225 pixels.
      {{"inspect", "LocaBeyond.bin", "--layout", "lvgl-bin", "--code", "41"}, 1,
       "Fault: U+0041: its record is shorter than its 15 x 15 box"},
      {{"inspect", "Xy32.bin", "--layout", "lvgl-bin"}, 3,
       "Xy32.bin: the head table's glyph fields are 32 (x, y), 4 (width, height) and 4 "
       "(advance) bits; LVGL's are at most 16"},
      {{"inspect", "Shared64.bin", "--layout", "lvgl-bin", "--sheet", "s.png"}, 3,
       "Shared64.bin: its 64 glyphs' boxes add up to 4293918784 pixels, more than the "
       "1073741824 the inspector reads"},
      {{"inspect", "Shared65535.bin", "--layout", "lvgl-bin"}, 3,
       "Shared65535.bin: its 65535 glyphs' boxes add up to 4396905742335 pixels, more than the "
       "1073741824 the inspector reads"},
  };
  std::filesystem::create_directory(dir + "/Folder");
  for (const Row& row : rows) {
    const RunResult r = Run(row.args);
    EXPECT_EQ(r.exitCode, row.status) << row.args[1] << " " << row.args.back() << r.out << r.err;
    EXPECT_TRUE(Has(row.status == 3 ? r.err : r.out, row.message))
        << row.args[1] << ": " << r.out << r.err;
  }
  // The glyph without rows is blank: a 4 x 4 box of no ink on the terminal.
  const RunResult blank = Run({"inspect", "NoBitmap.bdf", "--layout", "bdf", "--code", "41"});
  EXPECT_TRUE(Has(blank.out, "box 4 x 4 at (0, 0)")) << blank.out;
}

// The reading rests on options no file records: the inspector names those given and defaulted,
// calls a word16 library read as mono what it is, and says what would explain a failed check.
TEST_F(InspectCliTest, ReadingNamesItsOptionsAndWhatExplainsAFault) {
  Generate({"unicode", "--cell", "8x10", "--start", "0041", "--end", "0043", "--out", "Lib",
            "--report", "r.json"});
  RunResult r = Run({"inspect", "Lib.bin", "--layout", "unicode", "--cell", "8x10", "--start",
                     "0041", "--end", "0043", "--format", "gray8"});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "Read with --layout unicode --cell 8x10 --start 0041 --end 0043 "
                         "--format gray8 as given, --rotate 0 by default; the file does not "
                         "record these"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "every 16-bit word of the file is a 4-bit level x 0x1111, as --format "
                         "word16 writes them, but the file is read as gray8"))
      << r.out;
  EXPECT_TRUE(Has(r.out, "Hint: ")) << r.out;

  // The window's Unicode defaults (A1A0 to F7FF) do not describe a range of three codes.
  r = Run({"inspect", "Lib.bin", "--layout", "unicode", "--cell", "8x10"});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "3 records of this cell and format, where --start A1A0 --end F7FF "
                         "span 22,112 codes"))
      << r.out;

  // --from names the library as the generator was given it; from another folder it is found
  // beside the report.
  std::filesystem::create_directory(dir + "/elsewhere");
  r = tess::testing::RunIn(dir + "/elsewhere", TESSARINE_CLI, {"inspect", "--from", "../r.json"});
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_TRUE(Has(r.out, "File: ../Lib.bin: 1 library of 480 bytes")) << r.out;
  EXPECT_FALSE(Has(r.out, "Read with")) << r.out;
}

}  // namespace
