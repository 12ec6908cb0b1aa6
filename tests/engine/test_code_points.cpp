// The one code-point grammar: every form it takes and refuses, as a single code point and as a
// list of ranges, and the name and printable test that messages and comments share.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/CodePoints.h"

namespace tess {
namespace {

TEST(CodePoints, OneCodePoint) {
  struct Case {
    const char* text;
    std::optional<char32_t> code;
  };
  const std::vector<Case> cases = {
      {"41", 0x41},
      {"4e00", 0x4E00},
      {"U+4E00", 0x4E00},
      {"u+4e00", 0x4E00},
      {"0x4E00", 0x4E00},
      {"0X4E00", 0x4E00},
      {"  1F600 ", 0x1F600},
      {"10FFFF", 0x10FFFF},
      {"000041", 0x41},
      {"0", 0},
      {"0x0", 0},
      {"D800", 0xD800},  // a surrogate is a code point; drawing leaves it out
      // Refused.
      {"110000", std::nullopt},
      {"FFFFFFFFF", std::nullopt},  // beyond 32 bits
      {"", std::nullopt},
      {"U+", std::nullopt},
      {"0x", std::nullopt},
      {"+41", std::nullopt},
      {"-41", std::nullopt},
      {"4G", std::nullopt},
      {"41 42", std::nullopt},
      {"U+U+41", std::nullopt},
      {"0xU+41", std::nullopt},
      {"\xE4\xB8\xAD", std::nullopt},  // a character, not its code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    EXPECT_EQ(ParseCodePoint(c.text), c.code);
  }
}

TEST(CodePoints, ListsOfRanges) {
  struct Case {
    const char* text;
    std::vector<CodePointRange> ranges;  // on success
    const char* badPart;                 // nullptr on success
    bool reversed;
  };
  const std::vector<Case> cases = {
      {"20-7E", {{0x20, 0x7E}}, nullptr, false},
      {"U+4E00-U+9FA5", {{0x4E00, 0x9FA5}}, nullptr, false},
      {"0x41-0x5A,U+61 - 7A", {{0x41, 0x5A}, {0x61, 0x7A}}, nullptr, false},
      {"41,42\n43-44", {{0x41, 0x41}, {0x42, 0x42}, {0x43, 0x44}}, nullptr, false},
      {"41-41", {{0x41, 0x41}}, nullptr, false},
      {" 10FFFF ", {{0x10FFFF, 0x10FFFF}}, nullptr, false},
      // Refused: the part at fault is named as written.
      {"20-7G", {}, "20-7G", false},
      {"7E-20", {}, "7E-20", true},
      {"41,", {}, "", false},
      {",41", {}, "", false},
      {"41-", {}, "41-", false},
      {"-41", {}, "-41", false},
      {"41--42", {}, "41--42", false},
      {"41-42-43", {}, "41-42-43", false},
      {"110000", {}, "110000", false},
      {"41;42", {}, "41;42", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    std::vector<CodePointRange> ranges;
    const std::optional<CodeRangeError> bad = ParseCodeRanges(c.text, ranges);
    if (c.badPart == nullptr) {
      EXPECT_FALSE(bad) << bad->part;
      EXPECT_EQ(ranges, c.ranges);
    } else {
      ASSERT_TRUE(bad);
      EXPECT_EQ(bad->part, c.badPart);
      EXPECT_EQ(bad->reversed, c.reversed);
    }
  }
}

TEST(CodePoints, MappedLists) {
  struct Case {
    const char* text;
    std::vector<MappedRange> ranges;  // on success
    const char* badPart;              // nullptr on success
    bool reversed = false;
    bool beyond = false;
  };
  const std::vector<Case> cases = {
      {"1F450-1F470=>F005", {{{0x1F450, 0x1F470}, 0xF005}}, nullptr},
      // lv_font_conv's reading: "=>" belongs to the part it ends, not to the whole list.
      {"4E2D,6587=>80", {{{0x4E2D, 0x4E2D}, 0x4E2D}, {{0x6587, 0x6587}, 0x80}}, nullptr},
      {"U+20-U+7E, 0x100 => 0x7F", {{{0x20, 0x7E}, 0x20}, {{0x100, 0x100}, 0x7F}}, nullptr},
      {"41-42=>10FFFE", {{{0x41, 0x42}, 0x10FFFE}}, nullptr},
      // Refused.
      {"41-43=>10FFFE", {}, "41-43=>10FFFE", false, true},
      {"42-41=>80", {}, "42-41=>80", true},
      {"41=>", {}, "41=>"},
      {"=>41", {}, "=>41"},
      {"41=>42=>43", {}, "41=>42=>43"},
      {"41=>110000", {}, "41=>110000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    std::vector<MappedRange> ranges;
    const std::optional<CodeRangeError> bad = ParseMappedRanges(c.text, ranges);
    if (c.badPart == nullptr) {
      EXPECT_FALSE(bad) << bad->part;
      EXPECT_EQ(ranges, c.ranges);
    } else {
      ASSERT_TRUE(bad);
      EXPECT_EQ(bad->part, c.badPart);
      EXPECT_EQ(bad->reversed, c.reversed);
      EXPECT_EQ(bad->beyond, c.beyond);
    }
  }
  // A plain list takes no mapping.
  std::vector<CodePointRange> plain;
  EXPECT_TRUE(ParseCodeRanges("41=>80", plain));
}

TEST(CodePoints, NamesAndPrintableCharacters) {
  EXPECT_EQ(CodePointName(0x41), "U+0041");
  EXPECT_EQ(CodePointName(0x4E00), "U+4E00");
  EXPECT_EQ(CodePointName(0x1F600), "U+1F600");
  EXPECT_EQ(CodePointName(0x10FFFF), "U+10FFFF");
  struct Case {
    char32_t code;
    bool printable;
  };
  for (const Case& c : {Case{0x1F, false}, Case{0x20, true}, Case{0x41, true}, Case{0x7F, false},
                        Case{0x80, false}, Case{0x9F, false}, Case{0xA0, true},
                        Case{0xD800, false}, Case{0xDFFF, false}, Case{0x4E00, true},
                        Case{0x10FFFF, true}, Case{0x110000, false}}) {
    SCOPED_TRACE(CodePointName(c.code));
    EXPECT_EQ(IsPrintable(c.code), c.printable);
  }
}

}  // namespace
// Ranges whose ends are decimal digits alone: one line each, naming the hex reading, its size
// and the decimal numbers' hex; "=>" targets, prefixes and hex letters leave a range alone.
TEST(CodePoints, DecimalLookingRanges) {
  struct Case {
    const char* text;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"32-127",
       {"32-127 reads as hex U+0032\u2013U+0127, 246 characters; decimal 32 to 127 is 20-7F"}},
      {"20-7E, 4E00-9FA5, 41", {}},
      {"U+32-U+127,0x10-0x20", {}},
      {"1-1", {"1-1 reads as hex U+0001\u2013U+0001, 1 character; decimal 1 to 1 is 01-01"}},
      {"10-20=>F000\n100-200",
       {"10-20 reads as hex U+0010\u2013U+0020, 17 characters; decimal 10 to 20 is 0A-14",
        "100-200 reads as hex U+0100\u2013U+0200, 257 characters; decimal 100 to 200 is 64-C8"}},
      // Not a range as hex either: the list's own error says so, no warning.
      {"200-100", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(DecimalRangeWarnings(c.text), c.warnings);
  }
}

}  // namespace tess
