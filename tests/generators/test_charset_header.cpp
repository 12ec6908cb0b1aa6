/*
 * Exercises character-set parsing, index bytes, C names and header text with literal inputs, then
 * runs whole generations in several pixel formats. Each generation test fills in a FakeHost's
 * settings, bitmap or character list first, calls Generate, and then reads back what the run left:
 * library bytes, companion files, messages and the dialog count. Record contents are compared with
 * the host's own ExpectedRecord for the same text, cell and format, while sizes, offsets and
 * header lines are pinned by worked numbers.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "FakeHost.h"
#include "generators/CHeader.h"
#include "generators/CharSet.h"

namespace tess {
namespace {

using testing::FakeHost;
using testing::RecordAt;

struct CharSetCase {
  const char* what;
  // Built from a plain literal, so a zero byte inside a row would end the text there.
  std::string bytes;
  std::u16string codes;  // empty: an error is expected
  // Only read for rows that expect an error. It must not be empty there, because finding an empty
  // string succeeds in any message.
  const char* error;     // part of the error
};

TEST(ParseCharSetTest, Table) {
  const CharSetCase cases[] = {
      {"plain", "cba", u"abc", ""},
      {"byte-order mark dropped", "\xEF\xBB\xBF\xE4\xBF\x9D", u"\u4FDD", ""},
      {"CR LF and tabs dropped, space kept", "a b\r\n\tc\r\n", u" abc", ""},
      {"DEL dropped like the other controls", "a\177b\001", u"ab", ""},
      {"duplicates once", "\xE4\xBF\x9D\xE5\xAD\x98\n\xE4\xBF\x9D", u"\u4FDD\u5B58", ""},
      {"a later U+FEFF is a character", "a\xEF\xBB\xBF", u"a\uFEFF", ""},
      {"U+FFFF is the last code unit", "\xEF\xBF\xBF", u"\uFFFF", ""},
      {"surrogate in UTF-8", "ab\xED\xA0\x80", u"", "not UTF-8 at byte offset 2 (line 1)"},
      {"surrogate named", "\xED\xBF\xBF", u"", "encode a surrogate"},
      {"beyond U+FFFF", "a\nb\n\xF0\x9F\x98\x80", u"", "U+1F600 (\xF0\x9F\x98\x80) on line 3"},
      {"lone continuation byte", "abc\x80", u"", "byte offset 3"},
      {"Latin-1 text", "caf\xE9 ok", u"", "not UTF-8 at byte offset 3"},
      {"overlong slash", "\xC0\xAF", u"", "byte offset 0"},
      {"overlong three bytes", "x\xE0\x80\xAF", u"", "byte offset 1"},
      {"overlong four bytes", "x\xF0\x8F\xBF\xBF", u"", "byte offset 1"},
      {"cut short", "ab\xE4\xBF", u"", "ends inside a character"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"", "byte offset 0"},
      {"four-byte overlong", "ab\xF0\x8F\xBF\xBF", u"", "byte offset 2"},
      {"U+007F dropped like the other controls", "a\x7Fz", u"az", ""},
      {"empty file", "", u"", "holds no characters"},
      {"only line ends and a BOM", "\xEF\xBB\xBF\r\n\r\n", u"", "holds no characters"},
  };
  for (const CharSetCase& c : cases) {
    std::string error;
    const auto codes = ParseCharSet(c.bytes, error);
    // An empty expectation selects the failure branch, so a row cannot ask for success with no
    // codes.
    if (c.codes.empty()) {
      EXPECT_FALSE(codes) << c.what;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    } else {
      // ASSERT rather than EXPECT, because the next line dereferences codes.
      ASSERT_TRUE(codes) << c.what << ": " << error;
      EXPECT_EQ(std::u16string(codes->begin(), codes->end()), c.codes) << c.what;
    }
  }
}

TEST(IndexFileTest, LittleEndianCodeUnitsInRecordOrder) {
  // The low byte comes first: 0x4FDD is stored as DD 4F. Three codes give exactly six bytes, with
  // no count in front and no terminator behind.
  EXPECT_EQ(IndexFileBytes({0x20, 0x4FDD, 0xFFFF}),
            (std::vector<std::uint8_t>{0x20, 0x00, 0xDD, 0x4F, 0xFF, 0xFF}));
}

TEST(CNameTest, FromTheFileName) {
  EXPECT_EQ(CNameFromPath("out/Menu.h"), "Menu");
  // The name is cut at the first dot, so ".v2" goes along with ".h", and the hyphen becomes an
  // underscore.
  EXPECT_EQ(CNameFromPath("my-font.v2.h"), "my_font");
  // A C identifier cannot begin with a digit, so an underscore is put in front and the digits are
  // kept.
  EXPECT_EQ(CNameFromPath("12px.h"), "_12px");
  // One character, but three UTF-8 bytes, and each byte turns into its own underscore.
  EXPECT_EQ(CNameFromPath("\xE5\xAD\x97.h"), "___");
  EXPECT_TRUE(IsCIdentifier("font_16"));
  EXPECT_FALSE(IsCIdentifier("16font"));
  EXPECT_FALSE(IsCIdentifier("a-b"));
  EXPECT_FALSE(IsCIdentifier(""));
}

TEST(CHeaderTest, DescribesAMonoGb2312Library) {
  std::string error;
  const Layout layout = Gb2312Layout(0xA1, 0xF7);
  CHeaderInput in;
  in.prefix = "M";
  in.libraryFile = "M.bin";
  // The input keeps a pointer, so layout has to outlive the MakeCHeader call.
  in.layout = &layout;
  in.format = *MakeRecordFormat("mono", std::nullopt, Scan::kRows, 8, error);
  in.imageWidth = 32;
  in.imageHeight = 32;
  in.recordBytes = 128;
  // Rows 0xA1 to 0xF7 are 87 rows of 94, or 8178 glyphs. At 1 bit a pixel a 32-pixel row takes 4
  // bytes, so a record is 4 * 32 = 128 bytes and the library 8178 * 128 = 1046784.
  in.libraryBytes = 1046784;
  const std::string h = MakeCHeader(in);
  for (const char* line :
       {"#define M_CELL_WIDTH 32u", "#define M_BITS_PER_PIXEL 1u", "#define M_RECORD_BYTES 128u",
        "#define M_ROW_BYTES 4u", "#define M_GLYPH_COUNT 8178u", "#define M_FIRST_CODE 0xA1A1u",
        "#define M_LAST_CODE 0xF7FEu", "#define M_LAYOUT_GB2312 1",
        "#define M_LIBRARY_BYTES 1046784ul", "row > 0xF7u", "* 94L", "#ifndef M_TESSARINE_H"})
    EXPECT_NE(h.find(line), std::string::npos) << line;
  EXPECT_EQ(h.find("M_data"), std::string::npos);  // no array unless asked
}

// A generator host whose library name ends in ".bin" and whose header goes to the same folder.
GenerationOptions Options(const char* format, Scan scan = Scan::kRows) {
  std::string error;
  GenerationOptions options;
  options.format = *MakeRecordFormat(format, std::nullopt, scan, 8, error);
  return options;
}

TEST(FormatGenerationTest, MonoGb2312RecordsAreTheGlyphsPackedAsMono) {
  FakeHost host;
  host.settings.startCodeText = "B0A1";
  // Only the high bytes choose the rows, so B0A1 to B0FF is the single row B0 with its 94 records.
  host.settings.endCodeText = "B0FF";
  host.bitmap.SetSize(12, 9);  // rows of 2 bytes: 12 bits rounded up
  const GenerationOptions options = Options("mono");
  const GenerationOutcome outcome = Generate(LayoutKind::kGb2312, host, options);
  ASSERT_EQ(outcome.result, kGeneratorDone);
  EXPECT_EQ(outcome.recordBytes, 2u * 9);
  EXPECT_EQ(outcome.records, 94u);
  const auto library = host.Library();
  ASSERT_EQ(library.size(), 94u * 18);
  EXPECT_EQ(outcome.libraryBytes, library.size());
  EXPECT_TRUE(outcome.companions.empty());  // row A3 is not in the range: no width list
  // The first and last records, so that a shift at either end of the row shows up.
  for (std::size_t i : {0u, 93u})
    EXPECT_EQ(
        RecordAt(library, i, 18),
        host.ExpectedRecord(Layout(Gb2312Layout(0xB0, 0xB0)).Text(i, true), 12, 9, options.format));
}

TEST(FormatGenerationTest, AsciiKeepsItsHeaderAndTurnedRecordsTakeTheTurnedShape) {
  FakeHost host;
  host.settings.cellWidthText = "12";
  host.settings.cellHeightText = "8";
  host.settings.transform.rotation = 1;  // records of 8-wide, 12-high images
  const GenerationOptions options = Options("gray4");
  const GenerationOutcome outcome = Generate(LayoutKind::kAscii, host, options);
  ASSERT_EQ(outcome.result, kGeneratorDone);
  EXPECT_EQ(outcome.imageWidth, 8);
  EXPECT_EQ(outcome.imageHeight, 12);
  // The turned row is 8 pixels at 4 bits, which is 4 bytes, and there are 12 such rows.
  EXPECT_EQ(outcome.recordBytes, 4u * 12);
  const auto library = host.Library();
  // The header is 2 size bytes and 95 widths, 97 in all, and the 95 records of 48 bytes follow it.
  ASSERT_EQ(library.size(), 97u + 95 * 48);
  // The size bytes keep the cell as it was before the turn, 12 by 8, although the records are 8 by
  // 12.
  EXPECT_EQ(library[0], 12);
  EXPECT_EQ(library[1], 8);
  // Record 33 starts at 97 + 33 * 48 = 1681. ExpectedRecord is given the cell before the turn.
  EXPECT_EQ(RecordAt(library, 'A' - 32, 48, 97), host.ExpectedRecord(u"A", 12, 8, options.format));
  ASSERT_EQ(outcome.companions.size(), 1u);
  EXPECT_EQ(outcome.companions[0].what, "Width list");
}

TEST(FormatGenerationTest, CharacterSetWritesRecordsInCodeOrderAndTheIndex) {
  FakeHost host;
  GenerationOptions options = Options("gray2");
  options.chars = {u'A', 0x4FDD, 0x6C49};
  options.cHeaderPath = host.folder + "/set.h";
  host.settings.startCodeText = "9999";  // a range is not read with a character set
  host.settings.endCodeText = "0000";
  const GenerationOutcome outcome = Generate(LayoutKind::kUnicode, host, options);
  ASSERT_EQ(outcome.result, kGeneratorDone) << (host.messages.empty() ? "" : host.messages[0]);
  const auto library = host.Library();
  ASSERT_EQ(library.size(), 3u * 16);  // 8 x 8 at 2 bits: 2 bytes a row
  EXPECT_EQ(RecordAt(library, 1, 16), host.ExpectedRecord(u"\u4FDD", 8, 8, options.format));
  EXPECT_EQ(RecordAt(library, 2, 16), host.ExpectedRecord(u"\u6C49", 8, 8, options.format));
  EXPECT_EQ(FakeHost::Read(host.saveName + "-Index.bin"),
            (std::vector<std::uint8_t>{0x41, 0, 0xDD, 0x4F, 0x49, 0x6C}));
  const auto header = FakeHost::Read(options.cHeaderPath);
  const std::string text(header.begin(), header.end());
  // No cName is set, so the prefix "set" comes from the header's file name.
  EXPECT_NE(text.find("static const unsigned short set_index[3] = {"), std::string::npos);
  EXPECT_NE(text.find("0x0041u, 0x4FDDu, 0x6C49u,"), std::string::npos);
  ASSERT_EQ(outcome.companions.size(), 2u);
  EXPECT_EQ(outcome.companions[0].what, "Index");
  EXPECT_EQ(outcome.companions[1].what, "C header");
}

TEST(FormatGenerationTest, CArrayAbove16MiBIsRefusedBeforeAnythingIsWritten) {
  FakeHost host;
  // The size must pass 16 MiB, which is 16,777,216 bytes, for the array to be refused.
  host.bitmap.SetSize(64, 64);  // 8178 records of 8192 bytes: 66,994,176 bytes
  GenerationOptions options;
  options.cHeaderPath = host.folder + "/big.h";
  options.cArray = true;
  const GenerationOutcome outcome = Generate(LayoutKind::kGb2312, host, options);
  EXPECT_EQ(outcome.result, kGeneratorRefused);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_NE(host.messages[0].find("66,994,176 bytes"), std::string::npos) << host.messages[0];
  // The refusal comes before the save dialog, so neither the header nor the library may exist
  // afterwards.
  EXPECT_EQ(host.dialogs, 0);
  EXPECT_FALSE(std::filesystem::exists(options.cHeaderPath));
  EXPECT_FALSE(host.Exists(".bin"));
}

TEST(FormatGenerationTest, AnAppendedLibraryTellsTheHeaderWhereItStarts) {
  FakeHost host;
  host.settings.startCodeText = "0041";
  host.settings.endCodeText = "0042";
  {
    // The enclosing block closes this stream, which puts the five bytes on disk before Generate
    // runs.
    std::ofstream earlier(host.saveName + ".bin", std::ios::binary);
    earlier << "12345";
  }
  GenerationOptions options = Options("mono");
  options.cHeaderPath = host.folder + "/ab.h";
  options.cName = "ab";
  ASSERT_EQ(Generate(LayoutKind::kUnicode, host, options).result, kGeneratorDone);
  const auto header = FakeHost::Read(options.cHeaderPath);
  const std::string text(header.begin(), header.end());
  // The offset equals the length of what was already in the file: "12345" is 5 bytes.
  EXPECT_NE(text.find("#define ab_FILE_OFFSET 5u"), std::string::npos);
  EXPECT_NE(text.find("if (code < 0x0041u || code > 0x0042u) return -1;"), std::string::npos);
}

}  // namespace
}  // namespace tess
