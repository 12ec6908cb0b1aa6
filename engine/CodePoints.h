// Code points as users write them, and as messages and comments name them: the one grammar
// every option that takes code points reads (--range, --add-font's ranges, --start and --end,
// inspect's --code and --first), the one "U+XXXX" name and the one printable test.
//
// Grammar:
//   code point  = ["U+" | "u+" | "0x" | "0X"] hex digits, at most 10FFFF
//   range       = code point | code point "-" code point   (first <= last)
//   list        = range { ("," | newline) range }
//   mapped list = mapped { ("," | newline) mapped },  mapped = range ["=>" code point]
// Spaces around each part are ignored. Examples: "41", "U+4E00-U+9FA5", "20-7E,A0-FF"; in a
// mapped list "1F450-1F470=>F005" stores the characters 1F450..1F470 under F005..F025 (the
// syntax lv_font_conv's --range takes, with hex numbers).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

inline constexpr char32_t kLastCodePoint = 0x10FFFF;

// Code points first .. last, both included.
struct CodePointRange {
  char32_t first = 0;
  char32_t last = 0;
  bool operator==(const CodePointRange&) const = default;
};

// True for U+D800..U+DFFF, the code points UTF-16 uses in pairs: no character of their own.
inline bool IsSurrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

// `text` without a leading "U+", "u+", "0x" or "0X"; any other text as it is.
std::string_view WithoutCodePrefix(std::string_view text);

// One code point (spaces around it ignored); nothing for a text that is not one.
std::optional<char32_t> ParseCodePoint(std::string_view text);

// Why a list of ranges does not parse: the part at fault, as written (trimmed).
struct CodeRangeError {
  std::string part;
  bool reversed = false;  // a range whose last code comes before its first; else not a code
  bool beyond = false;    // a mapped range whose last code would lie beyond U+10FFFF
};

// Appends the ranges of a list to `ranges`, in the order written. Nothing on success; the
// first part that is not a range otherwise (`ranges` then holds the ones before it).
std::optional<CodeRangeError> ParseCodeRanges(std::string_view text,
                                              std::vector<CodePointRange>& ranges);

// Characters and the codes their glyphs are stored under: character c of `characters` under
// storedFirst + (c - characters.first).
struct MappedRange {
  CodePointRange characters;
  char32_t storedFirst = 0;
  bool operator==(const MappedRange&) const = default;
};
// ParseCodeRanges for a mapped list: a range without "=>" is stored under its own codes.
std::optional<CodeRangeError> ParseMappedRanges(std::string_view text,
                                                std::vector<MappedRange>& ranges);

// For each range of a list or mapped list whose two ends are decimal digits alone, which read
// as hex although they look like decimal numbers, one line saying what they read as and what
// the decimal numbers would be: "32-127 reads as hex U+0032–U+0127, 246 characters; decimal 32
// to 127 is 20-7F". Empty when no range looks decimal.
std::vector<std::string> DecimalRangeWarnings(std::string_view text);

// Appends every code point of `ranges` to `codes`.
void AppendRangeCodes(const std::vector<CodePointRange>& ranges, std::vector<char32_t>& codes);

// "U+0041", "U+4E00", "U+1F600": at least four upper-case hex digits.
std::string CodePointName(char32_t code);

// True for a character that can be shown in a message or a comment: not a control (C0, DEL,
// C1), not a surrogate, at most U+10FFFF. The space is printable (though it shows nothing).
bool IsPrintable(char32_t code);

}  // namespace tess
