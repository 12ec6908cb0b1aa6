// Fuzzes the text parsers that read the window's fields and the command line's options: the
// colour, code and size texts, the hex helpers, the character set names and the UTF-8/UTF-16
// conversions. Each result is checked against a small independent model of the format.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/GlyphSettings.h"
#include "engine/TextCodec.h"

namespace {

using tess::ColorValue;

int ModelNibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// RRGGBB: the first six hex digits, right-aligned behind zeros, red first.
ColorValue ModelColor(std::string_view text) {
  std::string digits;
  for (char c : text) {
    if (digits.size() == 6) break;
    if (ModelNibble(c) >= 0) digits += c;
  }
  digits.insert(0, 6 - digits.size(), '0');
  const auto pair = [&](int i) {
    return static_cast<ColorValue>(ModelNibble(digits[i]) * 16 + ModelNibble(digits[i + 1]));
  };
  return pair(0) | pair(2) << 8 | pair(4) << 16;
}

int NibbleOrZero(char c) {
  return ModelNibble(c) < 0 ? 0 : ModelNibble(c);
}

void CheckHex(std::string_view text) {
  for (char c : text.substr(0, 8)) {
    FUZZ_CHECK(tess::HexNibble(c) == NibbleOrZero(c), "char 0x%02X", static_cast<unsigned char>(c));
  }
  if (text.size() >= 2) {
    const int expected = NibbleOrZero(text[0]) * 16 + NibbleOrZero(text[1]);
    FUZZ_CHECK(tess::HexPairToByte(text[0], text[1]) == expected, "pair gives %d, not %d",
               tess::HexPairToByte(text[0], text[1]), expected);
  }
}

void CheckColor(std::string_view text) {
  const ColorValue color = tess::ParseColorText(text);
  FUZZ_CHECK(color < (1u << 24), "colour 0x%08X has bits above 24", color);
  FUZZ_CHECK(color == ModelColor(text), "colour 0x%06X, expected 0x%06X", color, ModelColor(text));
}

void CheckCode(std::string_view text) {
  const tess::CodeBytes code = tess::ParseCodeText(text);
  const auto at = [&](std::size_t i) { return i < text.size() ? NibbleOrZero(text[i]) : 0; };
  FUZZ_CHECK(code.high == at(0) * 16 + at(1), "high byte 0x%02X", code.high);
  FUZZ_CHECK(code.low == at(2) * 16 + at(3), "low byte 0x%02X", code.low);
  FUZZ_CHECK(code.Value() == (code.high << 8 | code.low), "value 0x%04X", code.Value());
  // Characters after the fourth are never read.
  const tess::CodeBytes prefix = tess::ParseCodeText(text.substr(0, 4));
  FUZZ_CHECK(prefix.Value() == code.Value(), "the tail changed the code");
}

// Optional sign, then one or more decimal digits, within the range of int.
bool ModelInt(std::string_view text, long long& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
    if (value > 1LL << 40) return false;  // far outside int; no overflow of the model
  }
  if (negative) value = -value;
  return value >= INT_MIN && value <= INT_MAX;
}

void CheckInt(std::string_view text) {
  long long expected = 0;
  const bool valid = ModelInt(text, expected);
  try {
    const int value = tess::StrToInt(text);
    FUZZ_CHECK(valid, "accepted a text that is not an integer: %d", value);
    FUZZ_CHECK(value == expected, "%d instead of %lld", value, expected);
    // The decimal text of the value reads back as the same value.
    FUZZ_CHECK(tess::StrToInt(std::to_string(value)) == value, "%d does not re-parse", value);
  } catch (const tess::ConversionError& error) {
    FUZZ_CHECK(!valid, "refused the integer %lld", expected);
    // what() is a C string: a NUL inside the text ends the message there.
    std::string message = "'" + std::string(text) + "' is not a valid integer value";
    message.resize(std::min(message.size(), message.find('\0')));
    FUZZ_CHECK(error.what() == message, "message \"%s\"", error.what());
  }
}

void CheckCharset(std::string_view text) {
  tess::Charset charset{};
  if (!tess::CharsetFromName(text, charset)) return;
  // A known name leads to a canonical name that reads back as the same set.
  tess::Charset again{};
  FUZZ_CHECK(tess::CharsetFromName(tess::CharsetName(charset), again) && again == charset,
             "charset %d does not round-trip through its name", static_cast<int>(charset));
}

bool IsSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

void CheckTextCodec(std::string_view bytes) {
  // Any bytes become UTF-16 that survives a round trip through UTF-8 unchanged.
  const std::u16string wide = tess::Utf8ToUtf16(bytes);
  FUZZ_CHECK(wide.size() <= bytes.size(), "more code units than bytes");
  const std::string narrow = tess::Utf16ToUtf8(wide);
  FUZZ_CHECK(tess::Utf8ToUtf16(narrow) == wide, "UTF-16 -> UTF-8 -> UTF-16 changed the text");
  // Valid UTF-8 (nothing replaced) comes back byte for byte.
  if (wide.find(u'\uFFFD') == std::u16string::npos) {
    FUZZ_CHECK(narrow == bytes, "valid UTF-8 did not come back unchanged");
  }

  // The bytes read as UTF-16 code units: only lone surrogates are replaced.
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  std::u16string expected;
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      expected.push_back(u);
      expected.push_back(units[++i]);
    } else {
      expected.push_back(IsSurrogate(u) ? u'\uFFFD' : u);
    }
  }
  FUZZ_CHECK(tess::Utf8ToUtf16(tess::Utf16ToUtf8(units)) == expected,
             "UTF-16 round trip lost more than lone surrogates");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckHex(text);
  CheckColor(text);
  CheckCode(text);
  CheckInt(text);
  CheckCharset(text);
  CheckTextCodec(text);
  return 0;
}
