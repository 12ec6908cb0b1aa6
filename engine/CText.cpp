/*
 * Turns arbitrary text into parts of C source and into one-line messages, in one pass from left to
 * right. The comment and literal writers look at the last character already written rather than
 * the last one read, so a character that was itself escaped no longer counts as half of a pair.
 * CCommentText repairs the UTF-8 first and MessageText decodes it as it goes, while CStringLiteral
 * works on single bytes so that it can keep them exactly.
 */
#include "engine/CText.h"

#include "engine/Hex.h"
#include "engine/TextCodec.h"

namespace tess {

namespace {

void AppendEscapedByte(std::string& out, unsigned char byte) {
  out += "\\x";
  AppendHex(out, byte, 2);
}

// Fixed ranges instead of isdigit and isalnum: the locale has no say, and bytes beyond ASCII fail
// both tests.
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlnum(char c) {
  return IsAsciiDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string CCommentText(std::string_view text) {
  const std::string valid = ValidUtf8(text);
  std::string out;
  out.reserve(valid.size());
  for (std::size_t i = 0; i < valid.size(); ++i) {
    const auto c = static_cast<unsigned char>(valid[i]);
    const char last = out.empty() ? '\0' : out.back();
    const bool control = c < 0x20 || c == 0x7F;
    const bool closes = c == '/' && last == '*';    // "*/" ends the comment
    const bool opens = c == '*' && last == '/';     // "/*" inside a comment draws a warning
    const bool trigraph = c == '?' && last == '?';  // "??x" may be a trigraph
    // Only the end needs this: a line end inside the text is a control character and is escaped,
    // so no backslash can come right before one.
    const bool splice = c == '\\' && i + 1 == valid.size();
    if (control || closes || opens || trigraph || splice) {
      AppendEscapedByte(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string CNameFromPath(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The first dot counts, so "a.b.h" gives "a". A dot in front is no extension: ".menu" stays
  // whole and becomes "_menu".
  const std::size_t dot = name.find('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  if (name.empty()) return "font";
  std::string id;
  id.reserve(name.size() + 1);
  if (IsAsciiDigit(name.front())) id.push_back('_');
  // Works per byte, so a character of three UTF-8 bytes becomes three underscores.
  for (char c : name) id += IsAsciiAlnum(c) || c == '_' ? c : '_';
  return id;
}

bool IsCIdentifier(std::string_view name) {
  if (name.empty() || IsAsciiDigit(name.front())) return false;
  for (char c : name)
    if (!IsAsciiAlnum(c) && c != '_') return false;
  return true;
}

std::string MessageText(std::string_view text, std::size_t limit) {
  std::string out;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < text.size(); ++shown) {
    // Tested before the next character is read, so a text of exactly `limit` characters gets no
    // dots. An invalid byte counts as one character.
    if (shown == limit) return out + "...";
    const Utf8Char c = DecodeUtf8(text, i);
    if (!c.Valid()) {
      AppendEscapedByte(out, static_cast<unsigned char>(text[i]));
      ++i;
      continue;
    }
    if (c.code < 0x20 || (c.code >= 0x7F && c.code < 0xA0)) {
      for (std::size_t k = 0; k < c.length; ++k)
        AppendEscapedByte(out, static_cast<unsigned char>(text[i + k]));
    } else {
      out.append(text.substr(i, c.length));
    }
    i += c.length;
  }
  return out;
}

std::string CStringLiteral(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      // `out` starts with the opening quote, so back() has something to read. The escape ends in
      // '?' too, so each further '?' of a run is escaped.
      out += ch;
    } else if (c == '?' && out.back() == '?') {
      out += "\\?";
    } else if (c < 0x20 || c >= 0x7F) {
      // Octal, not hex: an octal escape ends after three digits, whatever follows it.
      out += '\\';
      // Two bits, then three and three: a newline, 10, gives 0, 1 and 2, written "\012".
      out += static_cast<char>('0' + (c >> 6));
      out += static_cast<char>('0' + (c >> 3 & 7));
      out += static_cast<char>('0' + (c & 7));
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

}  // namespace tess
