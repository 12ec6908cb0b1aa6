/*
 * Holds the text conversions behind the glyph settings and the rules for deriving one drawing
 * description from another. Style() takes the settings' look as it is and runs the two colour
 * texts through ParseColorText, which shares its hex helpers with ParseCodeText. Colours and codes
 * are read leniently, with bad characters skipped or counted as 0, while StrToInt throws on
 * anything but a whole number in range. The character set lookups all read one constant table.
 */
#include "engine/GlyphSettings.h"

#include <array>
#include <cctype>
#include <climits>
#include <cstdio>

namespace tess {

namespace {

struct CharsetEntry {
  Charset charset;
  const char* name;
  const char* language;
};

// Character set names, language tags and the order of KnownCharsets all come from this table, so a
// new set needs its row here.
constexpr std::array kCharsets = {
    CharsetEntry{Charset::Ansi, "ANSI", "en"},
    CharsetEntry{Charset::Default, "DEFAULT", ""},
    CharsetEntry{Charset::Symbol, "SYMBOL", ""},
    CharsetEntry{Charset::ShiftJis, "SHIFTJIS", "ja"},
    CharsetEntry{Charset::Hangul, "HANGUL", "ko"},
    CharsetEntry{Charset::Gb2312, "GB2312", "zh-cn"},
    CharsetEntry{Charset::ChineseBig5, "BIG5", "zh-tw"},
    CharsetEntry{Charset::Greek, "GREEK", "el"},
    CharsetEntry{Charset::Turkish, "TURKISH", "tr"},
    CharsetEntry{Charset::Hebrew, "HEBREW", "he"},
    CharsetEntry{Charset::Arabic, "ARABIC", "ar"},
    CharsetEntry{Charset::Baltic, "BALTIC", "lt"},
    CharsetEntry{Charset::Russian, "RUSSIAN", "ru"},
    CharsetEntry{Charset::Thai, "THAI", "th"},
    CharsetEntry{Charset::EastEurope, "EASTEUROPE", "pl"},
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // toupper is undefined for negative values other than EOF, which a plain char can hold for
    // bytes above 127; hence the casts.
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

const CharsetEntry* FindCharset(Charset charset) {
  for (const auto& entry : kCharsets)
    if (entry.charset == charset) return &entry;
  return nullptr;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

}  // namespace

bool CharsetFromName(std::string_view name, Charset& out) {
  for (const auto& entry : kCharsets) {
    if (EqualsIgnoreCase(name, entry.name)) {
      out = entry.charset;
      return true;
    }
  }
  // Accept the spellings fonts and dialogs commonly use as well.
  if (EqualsIgnoreCase(name, "CHINESEBIG5")) return out = Charset::ChineseBig5, true;
  // Aliases are accepted on input only; CharsetName gives back "HANGUL" for this one. `out` is
  // left untouched when nothing matches.
  if (EqualsIgnoreCase(name, "HANGEUL")) return out = Charset::Hangul, true;
  return false;
}

const char* CharsetName(Charset charset) {
  const CharsetEntry* entry = FindCharset(charset);
  // A value without a row is named "DEFAULT", which CharsetFromName reads back as
  // Charset::Default, not as the original value.
  return entry ? entry->name : "DEFAULT";
}

std::vector<Charset> KnownCharsets() {
  std::vector<Charset> known;
  for (const auto& entry : kCharsets) known.push_back(entry.charset);
  return known;
}

const char* CharsetLanguage(Charset charset) {
  const CharsetEntry* entry = FindCharset(charset);
  return entry ? entry->language : "";
}

std::uint8_t HexNibble(char c) {
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<std::uint8_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<std::uint8_t>(c - 'a' + 10);
  return 0;
}

std::uint8_t HexPairToByte(char hi, char lo) {
  // The largest result is 15 * 16 + 15 = 255, so the cast loses nothing.
  return static_cast<std::uint8_t>(HexNibble(hi) * 16 + HexNibble(lo));
}

ColorValue ParseColorText(std::string_view text) {
  // Collect up to six hex digits, then right-align them in six slots: "12" is 0000 12, the
  // blue byte, just as a short RRGGBB text reads when its leading digits are left out.
  std::array<char, 6> digits{};
  std::size_t count = 0;
  for (char c : text) {
    // Digits after the sixth are ignored, which also keeps the write below inside the array.
    if (count == digits.size()) break;
    if (IsHexDigit(c)) digits[count++] = c;
  }
  std::array<char, 6> slots{};  // NUL counts as nibble 0
  // For "12" count is 2, so the digits land in slots 4 and 5 and the result is 0x120000. A full
  // "FF8000" fills every slot and gives 0x0080FF, red in the low byte.
  for (std::size_t i = 0; i < count; ++i) slots[6 - count + i] = digits[i];
  return static_cast<ColorValue>(HexPairToByte(slots[0], slots[1])) |
         static_cast<ColorValue>(HexPairToByte(slots[2], slots[3])) << 8 |
         static_cast<ColorValue>(HexPairToByte(slots[4], slots[5])) << 16;
}

CodeBytes ParseCodeText(std::string_view text) {
  // Positions past the end read as NUL, which HexNibble turns into 0, so "A1" gives high 0xA1 and
  // low 0. Unlike ParseColorText, a bad character keeps its place: "xA1" gives 0x0A and 0x10.
  auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
  return CodeBytes{HexPairToByte(at(0), at(1)), HexPairToByte(at(2), at(3))};
}

int StrToInt(std::string_view text) {
  // Never returns; the int return type only lets callers write `return fail()`.
  auto fail = [&]() -> int {
    throw ConversionError("'" + std::string(text) + "' is not a valid integer value");
  };
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Catches the empty text and a lone sign.
  if (i == text.size()) return fail();
  long long value = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return fail();
    value = value * 10 + (c - '0');
    // Checking after each digit keeps `value` from overflowing however long the text is. The limit
    // is one above INT_MAX because the sign is applied later: with a 32-bit int, 2147483648 must
    // get through here for "-2147483648" to be accepted, and without the minus it fails the range
    // check below.
    if (value > static_cast<long long>(INT_MAX) + 1) return fail();
  }
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return fail();
  return static_cast<int>(value);
}

std::string ColorText(ColorValue color) {
  // Six digits and the terminating NUL need 7 bytes. Each channel is masked to 8 bits, so bits
  // above the low 24 cannot lengthen the text.
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", static_cast<unsigned>(color & 0xFF),
                static_cast<unsigned>(color >> 8 & 0xFF),
                static_cast<unsigned>(color >> 16 & 0xFF));
  return text;
}

CellStyle GlyphSettings::Style() const {
  CellStyle style;
  // Assigns the whole GlyphLook base at once, so a field added to GlyphLook is carried over
  // without a change here.
  static_cast<GlyphLook&>(style) = *this;
  style.fontColor = ParseColorText(fontColorText);
  style.backColor = ParseColorText(backColorText);
  return style;
}

const GlyphSettings& DefaultSettings() {
  static const GlyphSettings defaults;
  return defaults;
}

FontDescription AddedDescription(const FontDescription& main, const AddedFont& added) {
  // Starting from a full copy makes bold, italic, character set and raster options follow `main`;
  // only what differs is overwritten below.
  FontDescription font = main;
  // With a font file given, the added font's own face name is not used and main's stays in the
  // field.
  font.face = added.fontFile.empty() ? added.face : main.face;
  font.fontFile = added.fontFile;
  font.faceIndex = added.faceIndex;
  // An unset height keeps main's, already copied above.
  if (added.height) font.height = EngineHeight(*added.height);
  font.underline = false;
  font.strikeOut = false;
  return font;
}

}  // namespace tess
