/*
 * Checks the strict UTF-8 decoder and the helpers built around text output: replacement of invalid
 * bytes, hex formatting, shade pictures and companion file names. Decoding is tested at two
 * levels, first one character with its exact fault and then whole strings, where faults turn into
 * U+FFFD. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/CompanionFile.h"
#include "engine/Hex.h"
#include "engine/Shades.h"
#include "engine/TextCodec.h"

namespace tess {
namespace {

struct DecodeCase {
  const char* what;
  std::string bytes;
  char32_t code;  // when valid
  std::size_t length;
  Utf8Fault fault;
  // Index into the whole of bytes, not relative to the lead byte; compared only for invalid rows.
  std::size_t faultAt;
};

// The strict decoder, at byte 1 of each text (byte 0 is a plain 'a').
TEST(Utf8Test, DecodesStrictly) {
  // Too few bytes left is reported at the lead, before the following bytes are judged: "\xE6z" is
  // truncated at 1, while "\xE6\xB1z" has its three bytes and fails at the 'z', index 3.
  const DecodeCase cases[] = {
      {"ASCII", "ab", U'b', 1, Utf8Fault::kNone, 0},
      {"two bytes", "a\xC3\xA9", U'\u00E9', 2, Utf8Fault::kNone, 0},
      {"three bytes", "a\xE6\xB1\x89", U'\u6C49', 3, Utf8Fault::kNone, 0},
      {"four bytes", "a\xF0\x9F\x98\x80", U'\U0001F600', 4, Utf8Fault::kNone, 0},
      {"last character", "a\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, Utf8Fault::kNone, 0},
      {"lone continuation", "a\x80", 0, 0, Utf8Fault::kBadLead, 1},
      {"C0 lead", "a\xC0\xAF", 0, 0, Utf8Fault::kBadLead, 1},
      {"F5 lead", "a\xF5\x80\x80\x80", 0, 0, Utf8Fault::kBadLead, 1},
      {"three-byte overlong", "a\xE0\x80\xAF", 0, 0, Utf8Fault::kOverlong, 2},
      {"four-byte overlong", "a\xF0\x8F\xBF\xBF", 0, 0, Utf8Fault::kOverlong, 2},
      {"surrogate", "a\xED\xA0\x80", 0, 0, Utf8Fault::kSurrogate, 2},
      {"beyond U+10FFFF", "a\xF4\x90\x80\x80", 0, 0, Utf8Fault::kBeyondUnicode, 2},
      {"truncated", "a\xE6\xB1", 0, 0, Utf8Fault::kTruncated, 1},
      {"truncated before a bad byte", "a\xE6z", 0, 0, Utf8Fault::kTruncated, 1},
      {"third byte not a continuation", "a\xE6\xB1z", 0, 0, Utf8Fault::kBadContinuation, 3},
      {"second byte ASCII after E0", "a\xE0z\x80", 0, 0, Utf8Fault::kBadContinuation, 2},
  };
  for (const DecodeCase& c : cases) {
    const Utf8Char d = DecodeUtf8(c.bytes, 1);
    EXPECT_EQ(d.length, c.length) << c.what;
    EXPECT_EQ(d.fault, c.fault) << c.what;
    if (d.Valid()) {
      EXPECT_EQ(d.code, c.code) << c.what;
      std::string encoded;
      AppendUtf8(encoded, d.code);
      // Encoding must restore the input exactly, which works because each valid row holds a single
      // character after the 'a'.
      EXPECT_EQ(encoded, c.bytes.substr(1)) << c.what;
    } else {
      EXPECT_EQ(d.faultAt, c.faultAt) << c.what;
    }
  }
}

TEST(Utf8Test, ReplacesEachByteThatStartsNoCharacter) {
  EXPECT_EQ(ValidUtf8("caf\xC3\xA9"), "caf\xC3\xA9");
  EXPECT_EQ(ValidUtf8("caf\xE9!"), "caf\xEF\xBF\xBD!");
  EXPECT_EQ(ValidUtf8("\xE6\xB1"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  // The result is where the bad sequence starts, 2, although the decoder places an overlong fault
  // on the second byte.
  EXPECT_EQ(FirstInvalidUtf8("ab\xF0\x8F\xBF\xBF"), 2u);
  EXPECT_EQ(FirstInvalidUtf8("ab\xE6\xB1\x89"), std::string::npos);
  EXPECT_EQ(Utf8ToUtf16("a\xE6\xB1"), u"a\uFFFD\uFFFD");
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80"), u"\U0001F600");
}

// The digit count is a minimum: 0xB0A1 keeps its four digits when two are asked for.
TEST(HexTest, PadsToTheLeastDigits) {
  EXPECT_EQ(Hex(0xB0A1, 2), "B0A1");
  EXPECT_EQ(Hex(0x41, 4), "0041");
  EXPECT_EQ(Hex(0, 1), "0");
  EXPECT_EQ(Hex(0x2C1000, 1), "2C1000");
  EXPECT_EQ(Hex(0xFFFFFFFFFFFFFFFFull, 1), "FFFFFFFFFFFFFFFF");
  std::string lower = "x";
  AppendHex(lower, 0xAB, 8, HexCase::kLower);
  EXPECT_EQ(lower, "x000000ab");
}

TEST(ShadesTest, SixteenLevelsOneLineARow) {
  EXPECT_EQ(ShadeOf(0), ' ');
  EXPECT_EQ(ShadeOf(15), ' ');
  EXPECT_EQ(ShadeOf(16), '.');
  EXPECT_EQ(ShadeOf(255), '@');
  // Each level spans 16 values. The first row is 0, 120, 240, so levels 0, 7 and 15; the second is
  // 8, 128, 248, so levels 0, 8 and 15.
  EXPECT_EQ(ShadeText(3, 2, [](int x, int y) { return x * 120 + y * 8; }), " +@\n *@\n");
}

// Everything from the first ".bin" of the file name on is dropped, ".bak" included, while a ".bin"
// in a directory name is left alone. Without one, the suffix is simply appended.
TEST(CompanionFileTest, ReplacesTheFirstBinOfTheFileName) {
  EXPECT_EQ(CompanionFileName("out/Menu.bin", kIndexSuffix), "out/Menu-Index.bin");
  EXPECT_EQ(CompanionFileName("a.bin.d/F.bin.bak", kWidthListSuffix), "a.bin.d/F-Addr.txt");
  EXPECT_EQ(CompanionFileName("a.bin.d/F", kWidthListSuffix), "a.bin.d/F-Addr.txt");
}

}  // namespace
}  // namespace tess
