/*
 * Reads UTF-8 text into an ascending list of distinct characters, and turns such a list into the
 * bytes of an index file. Both public parsers share one template and differ only in the width of
 * the stored code and the highest code accepted. Failure returns nullopt with the reason in
 * `error`.
 */
#include "generators/CharSet.h"

#include <algorithm>

#include "engine/Hex.h"
#include "engine/TextCodec.h"

namespace tess {

namespace {

// Why the bytes at `at` are not a character, in the words of a character-set file's error.
std::string FaultText(std::string_view bytes, std::size_t at, const Utf8Char& c) {
  // The cast keeps bytes from 0x80 up from turning negative before they are printed as hex.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  switch (c.fault) {
    case Utf8Fault::kBadLead:
      return "byte 0x" + Hex(byte(at), 2) + " cannot start a character";
    case Utf8Fault::kTruncated:
      return "the text ends inside a character";
    case Utf8Fault::kSurrogate:
      // ED can be spelled out because UTF-8 style encodings of D800..DFFF all start with it.
      return "bytes ED " + Hex(byte(c.faultAt), 2) + " encode a surrogate, which UTF-8 cannot hold";
    default:
      return "byte 0x" + Hex(byte(c.faultAt), 2) +
             " does not continue the character that starts with 0x" + Hex(byte(at), 2);
  }
}

// The characters of `bytes`, as ParseCharSet reads them, refusing those above `last`.
template <typename Code>
std::optional<std::vector<Code>> Parse(std::string_view bytes, char32_t last, std::string& error) {
  std::vector<Code> codes;
  std::size_t at = 0;
  // Starting at 3 rather than trimming the text keeps reported offsets counted from the start of
  // the input.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") at = 3;  // byte-order mark
  std::size_t line = 1;
  while (at < bytes.size()) {
    const Utf8Char c = DecodeUtf8(bytes, at);
    if (!c.Valid()) {
      error = "not UTF-8 at byte offset " + std::to_string(at) + " (line " + std::to_string(line) +
              "): " + FaultText(bytes, at, c);
      return std::nullopt;
    }
    const std::uint32_t code = c.code;
    const std::size_t length = c.length;
    // Refusing codes above `last` first is what lets the cast to Code below keep the whole value.
    if (code > last) {
      error = "U+" + Hex(code, 4) + " (" + std::string(bytes.substr(at, length)) + ") on line " +
              std::to_string(line) + " is beyond U+FFFF; a library holds 16-bit code units only";
      return std::nullopt;
    }
    // Counted after the checks, so an error names the line its character is on. The line end
    // itself is then dropped as a control character.
    if (code == '\n') ++line;
    if (code >= 0x20 && code != 0x7F) codes.push_back(static_cast<Code>(code));
    at += length;
  }
  // unique removes only neighbouring repeats, so the sort has to come first: "BAAB" becomes A, B.
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  if (codes.empty()) {
    error = "holds no characters (line ends and other control characters do not count)";
    return std::nullopt;
  }
  return codes;
}

}  // namespace

std::optional<std::vector<char16_t>> ParseCharSet(std::string_view bytes, std::string& error) {
  return Parse<char16_t>(bytes, 0xFFFF, error);
}

std::optional<std::vector<char32_t>> ParseCharacters(std::string_view bytes, std::string& error) {
  return Parse<char32_t>(bytes, 0x10FFFF, error);
}

std::vector<std::uint8_t> IndexFileBytes(const std::vector<char16_t>& codes) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(codes.size() * 2);
  for (char16_t c : codes) {
    // Low byte first: U+4E2D is stored as 2D 4E.
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return bytes;
}

}  // namespace tess
