/*
 * Checks how short setting texts become colours, bytes, integers and charsets, and how UTF-8 and
 * UTF-16 convert into each other. The table-driven tests share one pattern: a case struct holds an
 * input with its expected result, an empty fixture passes it on as the parameter, and the TEST_P
 * body runs once per row. The hex parsers are lenient and still give a value for malformed text,
 * whereas StrToInt throws ConversionError.
 */
#include <gtest/gtest.h>

#include "engine/GlyphSettings.h"
#include "engine/TextCodec.h"

namespace tess {
namespace {

struct ColorCase {
  const char* text;
  ColorValue expected;
};

class ParseColorTextTest : public ::testing::TestWithParam<ColorCase> {};

// The digits form one number whose red and blue bytes then trade places: "1 2 3" reads as
// 0x000123, so red 00, green 01 and blue 23 give 0x230100.
TEST_P(ParseColorTextTest, ReadsRrggbbIntoBgrValue) {
  EXPECT_EQ(ParseColorText(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseColorTextTest,
    ::testing::Values(ColorCase{"FFFFFF", 0xFFFFFF},   // default font colour
                      ColorCase{"000000", 0x000000},   // default background
                      ColorCase{"ff8000", 0x0080FF},   // red in the low byte
                      ColorCase{"FF0000", 0x0000FF},   // red
                      ColorCase{"0000FF", 0xFF0000},   // blue
                      ColorCase{"#1a2B3c", 0x3C2B1A},  // '#' skipped, both cases count
                      ColorCase{"12", 0x120000},       // right-aligned: the blue byte
                      ColorCase{"1234567", 0x563412},  // the seventh digit is not read
                      ColorCase{"xyz", 0},             // no digits: black
                      ColorCase{"", 0},
                      ColorCase{"1 2 3", 0x230100}));  // other bytes skipped anywhere

struct PairCase {
  char hi;
  char lo;
  std::uint8_t expected;
};

class HexPairToByteTest : public ::testing::TestWithParam<PairCase> {};

// A character that is not a hex digit counts as a zero nibble and leaves the other one intact, so
// 'G','1' gives 0x01 and '9','g' gives 0x90.
TEST_P(HexPairToByteTest, CombinesNibbles) {
  EXPECT_EQ(HexPairToByte(GetParam().hi, GetParam().lo), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, HexPairToByteTest,
                         ::testing::Values(PairCase{'G', '1', 0x01}, PairCase{'f', 'F', 0xFF},
                                           PairCase{'A', '1', 0xA1}, PairCase{'\0', '9', 0x09},
                                           PairCase{'9', 'g', 0x90}, PairCase{'0', '0', 0x00},
                                           PairCase{'@', '`', 0x00}));  // just below 'A' and 'a'

struct CodeCase {
  const char* text;
  std::uint8_t high;
  std::uint8_t low;
};

class ParseCodeTextTest : public ::testing::TestWithParam<CodeCase> {};

// Characters 0 and 1 make the high byte, 2 and 3 the low one, and absent ones count as zero.
// Unlike in colour text, a '#' keeps its place: "#A1B" splits into "#A" and "1B", hence 0x0A and
// 0x1B.
TEST_P(ParseCodeTextTest, TakesCharactersByPosition) {
  const CodeBytes code = ParseCodeText(GetParam().text);
  EXPECT_EQ(code.high, GetParam().high) << GetParam().text;
  EXPECT_EQ(code.low, GetParam().low) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Table, ParseCodeTextTest,
                         ::testing::Values(CodeCase{"A1A0", 0xA1, 0xA0},
                                           CodeCase{"F7FF", 0xF7, 0xFF},
                                           CodeCase{"a1a0", 0xA1, 0xA0}, CodeCase{"A3", 0xA3, 0x00},
                                           CodeCase{"", 0x00, 0x00},
                                           CodeCase{"4E00FF", 0x4E, 0x00},  // 5th on ignored
                                           CodeCase{"#A1B", 0x0A, 0x1B}));  // no skipping

TEST(CodeBytesTest, ValueIsHighByteFirst) {
  EXPECT_EQ(ParseCodeText("9FA5").Value(), 0x9FA5);
}

struct IntCase {
  const char* text;
  bool valid;
  // Compared only when valid is true; the rejected rows just carry 0.
  int value;
};

class StrToIntTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(StrToIntTest, AcceptsOnlySignAndDigits) {
  const IntCase& c = GetParam();
  if (c.valid) {
    EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
  } else {
    // Caught by hand because the message is checked too: it must quote the rejected text
    // unchanged, even when that is empty.
    try {
      StrToInt(c.text);
      FAIL() << "accepted '" << c.text << "'";
    } catch (const ConversionError& error) {
      EXPECT_EQ(std::string(error.what()),
                "'" + std::string(c.text) + "' is not a valid integer value");
    }
  }
}

// Both ends of the 32-bit range are accepted and one past the top is rejected. The minimum is
// written as a subtraction because 2147483648 itself does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Table, StrToIntTest,
    ::testing::Values(IntCase{"32", true, 32}, IntCase{"-4", true, -4}, IntCase{"+7", true, 7},
                      IntCase{"007", true, 7}, IntCase{"2147483647", true, 2147483647},
                      IntCase{"-2147483648", true, -2147483647 - 1}, IntCase{"", false, 0},
                      IntCase{"-", false, 0}, IntCase{"3a", false, 0}, IntCase{" 3", false, 0},
                      IntCase{"2147483648", false, 0}, IntCase{"99999999999999999999", false, 0},
                      IntCase{"0x10", false, 0}, IntCase{"1.5", false, 0}));

TEST(CharsetTest, NamesRoundTripAndPickLanguages) {
  // Starts from a value other than the expected one, so a lookup that succeeds without writing its
  // result would be noticed.
  Charset charset = Charset::Ansi;
  ASSERT_TRUE(CharsetFromName("gb2312", charset));
  EXPECT_EQ(charset, Charset::Gb2312);
  EXPECT_STREQ(CharsetName(charset), "GB2312");
  EXPECT_STREQ(CharsetLanguage(charset), "zh-cn");
  EXPECT_FALSE(CharsetFromName("KLINGON", charset));
  EXPECT_EQ(charset, Charset::Gb2312);  // unchanged on failure
}

TEST(TextCodecTest, RoundTripsAndReplacesInvalidInput) {
  EXPECT_EQ(Utf8ToUtf16("A\xE6\xB1\x89"), u"A\u6C49");
  EXPECT_EQ(Utf8ToUtf16("\xF0\x9F\x98\x80"), u"\U0001F600");
  EXPECT_EQ(Utf16ToUtf8(u"\U0001F600\u6C49"), "\xF0\x9F\x98\x80\xE6\xB1\x89");
  // The literal is split because a hex escape takes every hex digit that follows, and 'a' would
  // become part of it.
  EXPECT_EQ(Utf8ToUtf16("\xFF"
                        "a"),
            u"\uFFFDa");
  EXPECT_EQ(Utf8ToUtf16("\xE6\xB1"), u"\uFFFD\uFFFD");  // truncated sequence
  EXPECT_EQ(Utf8ToUtf16("\xC0\x80"), u"\uFFFD\uFFFD");  // overlong NUL
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t{0xD800})), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace tess
