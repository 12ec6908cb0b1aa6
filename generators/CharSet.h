// A character set read from a UTF-8 text file, and the index file that goes with its library.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

// The characters of the UTF-8 text `bytes`, as UTF-16 code units in ascending order, each
// once. A byte-order mark at the start and control characters (line ends, tabs: U+0000 to
// U+001F and U+007F) are dropped; spaces and every other character are kept. Returns nothing,
// with one line in `error`, for bytes that are not UTF-8 (naming the byte offset, from 0),
// a character beyond U+FFFF (naming it and its line, from 1), or a text with no characters.
std::optional<std::vector<char16_t>> ParseCharSet(std::string_view bytes, std::string& error);

// ParseCharSet for a font that holds every code point: the characters of `bytes` up to
// U+10FFFF, ascending, each once; the same errors but for characters beyond U+FFFF.
std::optional<std::vector<char32_t>> ParseCharacters(std::string_view bytes, std::string& error);

// The index file of a character-set library: each record's code unit, in record order, as a
// little-endian 16-bit number.
std::vector<std::uint8_t> IndexFileBytes(const std::vector<char16_t>& codes);

}  // namespace tess
