// The one UTF-8 and UTF-16 codec of the program: strict UTF-8 decoding (with where and why a
// text is not UTF-8), encoding, the characters of UTF-16 text, and UTF-8 <-> UTF-16 conversion
// for texts that cross the command line and the window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tess {

// Why bytes are not UTF-8.
enum class Utf8Fault {
  kNone,             // a whole character
  kBadLead,          // the byte cannot start a character (80..C1, F5..FF)
  kTruncated,        // the text ends before the character's last byte
  kBadContinuation,  // a following byte is not 80..BF
  kOverlong,         // a shorter form exists (E0 80..9F, F0 80..8F)
  kSurrogate,        // ED A0..BF: a UTF-16 surrogate
  kBeyondUnicode,    // F4 90..BF: beyond U+10FFFF
};

// One step of decoding: a character, or the fault that stops it.
struct Utf8Char {
  char32_t code = 0;       // the character (U+0000..U+10FFFF, no surrogate) when valid
  std::size_t length = 0;  // bytes the character takes; 0 when not valid
  Utf8Fault fault = Utf8Fault::kNone;
  std::size_t faultAt = 0;  // byte offset in the text of the byte at fault (the lead byte
                            // for kBadLead and kTruncated)
  bool Valid() const { return length > 0; }
};

// Decodes the character that starts at byte `at` (< bytes.size()) of `bytes`, strictly: the
// shortest form only, no surrogates, nothing beyond U+10FFFF. A text that ends inside a
// character is kTruncated before its present bytes are looked at.
Utf8Char DecodeUtf8(std::string_view bytes, std::size_t at);
// Appends `code` (at most U+10FFFF) to `out` in UTF-8.
void AppendUtf8(std::string& out, char32_t code);
// `text` with each byte that does not start a valid character replaced by U+FFFD; valid UTF-8
// comes back unchanged.
std::string ValidUtf8(std::string_view text);
// The byte offset of the first byte of `text` that does not start a valid character, or npos
// when the whole text is UTF-8.
std::size_t FirstInvalidUtf8(std::string_view text);

// One character of UTF-16 text.
struct Utf16Char {
  char32_t code = 0;      // a surrogate pair's code point, or the unit itself
  std::size_t units = 1;  // code units it takes: 2 for a pair, else 1
  bool lone = false;      // a surrogate without its partner (code is the surrogate)
};
// The character that starts at unit `at` (< text.size()) of `text`.
Utf16Char DecodeUtf16(std::u16string_view text, std::size_t at);
// Appends `code` (at most U+10FFFF) to `out` in UTF-16.
void AppendUtf16(std::u16string& out, char32_t code);

// UTF-8 to UTF-16; each byte that does not start a valid character becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// True when `text` holds a character a reader would see: anything but spaces, controls,
// format characters and lone surrogates.
bool HasVisibleCharacter(std::u16string_view text);

}  // namespace tess
