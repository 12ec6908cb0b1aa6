#include "generators/CharSet.h"

#include <algorithm>
#include <cstdio>

namespace tess {

namespace {

std::string Hex(std::uint32_t value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
  return text;
}

// Decodes one UTF-8 character at bytes[at]; returns its length, or 0 when the bytes there are
// not UTF-8, with the reason in `why`.
std::size_t DecodeOne(std::string_view bytes, std::size_t at, std::uint32_t& code,
                      std::string& why) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
  const unsigned lead = b(0);
  std::size_t length = 0;
  unsigned low = 0x80;  // allowed range of the second byte
  unsigned high = 0xBF;
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // shorter forms are overlong
    if (lead == 0xED) high = 0x9F;  // ED A0..BF would be a surrogate
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    why = "byte 0x" + Hex(lead, 2) + " cannot start a character";
    return 0;
  }
  if (at + length > bytes.size()) {
    why = "the text ends inside a character";
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned c = b(i);
    const unsigned lo = i == 1 ? low : 0x80;
    const unsigned hi = i == 1 ? high : 0xBF;
    if (c < lo || c > hi) {
      if (i == 1 && lead == 0xED && c >= 0xA0 && c <= 0xBF) {
        why = "bytes ED " + Hex(c, 2) + " encode a surrogate, which UTF-8 cannot hold";
      } else {
        why = "byte 0x" + Hex(c, 2) + " does not continue the character that starts with 0x" +
              Hex(lead, 2);
      }
      return 0;
    }
    code = code << 6 | (c & 0x3F);
  }
  return length;
}

}  // namespace

std::optional<std::vector<char16_t>> ParseCharSet(std::string_view bytes, std::string& error) {
  std::vector<char16_t> codes;
  std::size_t at = 0;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") at = 3;  // byte-order mark
  std::size_t line = 1;
  while (at < bytes.size()) {
    std::uint32_t code = 0;
    std::string why;
    const std::size_t length = DecodeOne(bytes, at, code, why);
    if (length == 0) {
      error = "not UTF-8 at byte offset " + std::to_string(at) + " (line " + std::to_string(line) +
              "): " + why;
      return std::nullopt;
    }
    if (code > 0xFFFF) {
      error = "U+" + Hex(code, 4) + " (" + std::string(bytes.substr(at, length)) + ") on line " +
              std::to_string(line) + " is beyond U+FFFF; a library holds 16-bit code units only";
      return std::nullopt;
    }
    if (code == '\n') ++line;
    if (code >= 0x20 && code != 0x7F) codes.push_back(static_cast<char16_t>(code));
    at += length;
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  if (codes.empty()) {
    error = "holds no characters (line ends and other control characters do not count)";
    return std::nullopt;
  }
  return codes;
}

std::vector<std::uint8_t> IndexFileBytes(const std::vector<char16_t>& codes) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(codes.size() * 2);
  for (char16_t c : codes) {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return bytes;
}

}  // namespace tess
