/*
 * Reads code points and ranges written in hex, and names them back for messages. ParseList cuts a
 * text into trimmed parts and hands each to a callback; plain ranges, mapped ranges and the
 * decimal warnings each bring their own, so all three split a list alike. ParseRange and
 * ParseCodePoint judge the single part. The first fault a callback returns ends the list, and
 * ranges appended before it stay in the caller's vector.
 */
#include "engine/CodePoints.h"

#include <cctype>
#include <charconv>
#include <cstdint>

#include "engine/Counts.h"
#include "engine/Hex.h"

namespace tess {

namespace {

// The result is a view into the caller's characters. The casts matter because isspace is undefined
// for negative values, which a plain char beyond ASCII can have.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

// Takes off one prefix at most. "U+" alone becomes empty, which ParseCodePoint refuses.
std::string_view WithoutCodePrefix(std::string_view text) {
  if (text.size() >= 2 && ((text[0] == 'U' || text[0] == 'u') && text[1] == '+'))
    text.remove_prefix(2);
  else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    text.remove_prefix(2);
  return text;
}

std::optional<char32_t> ParseCodePoint(std::string_view text) {
  // Trimming comes first, so spaces around the code are fine, but "U+ 41" is refused: what follows
  // the prefix must be a hex digit.
  const std::string_view digits = WithoutCodePrefix(Trim(text));
  // from_chars takes a sign; a code point has none.
  if (digits.empty() || !std::isxdigit(static_cast<unsigned char>(digits.front()))) return {};
  std::uint32_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  // Refuses a number too large for 32 bits (ec), text left over after the digits (end), and a
  // value past the last code point. Surrogates pass.
  if (ec != std::errc() || end != digits.data() + digits.size() || value > kLastCodePoint)
    return {};
  return static_cast<char32_t>(value);
}

namespace {

// Parses a list, each part by `parse` (which returns its fault, if any).
template <typename Parse>
std::optional<CodeRangeError> ParseList(std::string_view text, Parse parse) {
  std::size_t from = 0;
  // With <=, an empty text or one ending in a separator still yields a last, empty part: "41,"
  // gives "41" and "". ParseRange refuses the empty one, so a trailing comma is a fault. After the
  // last part `from` is size + 1, which ends the loop.
  while (from <= text.size()) {
    std::size_t to = text.find_first_of(",\n", from);
    if (to == std::string_view::npos) to = text.size();
    const std::string_view part = Trim(text.substr(from, to - from));
    from = to + 1;
    if (std::optional<CodeRangeError> bad = parse(part)) return bad;
  }
  return {};
}

// One range "FIRST-LAST" or "CODE" into `range`; its fault otherwise.
std::optional<CodeRangeError> ParseRange(std::string_view part, CodePointRange& range) {
  // The dash after the first character: a first code is never empty.
  const std::size_t dash = part.find('-', 1);
  // Without a dash the length is npos, so the whole part is the first code and serves as the last
  // one too.
  const std::optional<char32_t> first = ParseCodePoint(part.substr(0, dash));
  const std::optional<char32_t> last =
      dash == std::string_view::npos ? first : ParseCodePoint(part.substr(dash + 1));
  if (!first || !last) return CodeRangeError{std::string(part)};
  if (*last < *first) return CodeRangeError{std::string(part), true};
  range = {*first, *last};
  return {};
}

}  // namespace

std::optional<CodeRangeError> ParseCodeRanges(std::string_view text,
                                              std::vector<CodePointRange>& ranges) {
  return ParseList(text, [&](std::string_view part) -> std::optional<CodeRangeError> {
    CodePointRange range;
    if (std::optional<CodeRangeError> bad = ParseRange(part, range)) return bad;
    ranges.push_back(range);
    return {};
  });
}

std::optional<CodeRangeError> ParseMappedRanges(std::string_view text,
                                                std::vector<MappedRange>& ranges) {
  return ParseList(text, [&](std::string_view part) -> std::optional<CodeRangeError> {
    const std::size_t arrow = part.find("=>");
    MappedRange mapped;
    // Without an arrow the whole part is the range. A fault is reported again with the full part,
    // because ParseRange saw only the text left of the arrow.
    std::optional<CodeRangeError> bad = ParseRange(Trim(part.substr(0, arrow)), mapped.characters);
    if (bad) return CodeRangeError{std::string(part), bad->reversed};
    mapped.storedFirst = mapped.characters.first;
    if (arrow != std::string_view::npos) {
      const std::optional<char32_t> to = ParseCodePoint(part.substr(arrow + 2));
      if (!to) return CodeRangeError{std::string(part)};
      // The last stored code must exist too: "20-7E=>10FFF0" spans 5E, and 10FFF0 + 5E is 11004E,
      // beyond 10FFFF.
      if (std::uint64_t{*to} + (mapped.characters.last - mapped.characters.first) > kLastCodePoint)
        return CodeRangeError{std::string(part), false, true};
      mapped.storedFirst = *to;
    }
    ranges.push_back(mapped);
    return {};
  });
}

// Neither sorts nor removes duplicates: a code in two overlapping ranges is appended twice.
void AppendRangeCodes(const std::vector<CodePointRange>& ranges, std::vector<char32_t>& codes) {
  for (const CodePointRange& range : ranges)
    for (char32_t c = range.first; c <= range.last; ++c) codes.push_back(c);
}

std::string CodePointName(char32_t code) {
  return "U+" + Hex(code, 4);
}

bool IsPrintable(char32_t code) {
  const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
  return !control && !IsSurrogate(code) && code <= kLastCodePoint;
}

}  // namespace tess

namespace tess {

namespace {

// A prefix or a hex letter makes this false, since such a text already shows that it is hex.
bool DecimalDigitsOnly(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

std::vector<std::string> DecimalRangeWarnings(std::string_view text) {
  std::vector<std::string> warnings;
  // This callback returns no fault, so the list is read to its end and a bad part is merely passed
  // over.
  ParseList(text, [&](std::string_view part) -> std::optional<CodeRangeError> {
    const std::string_view range = Trim(part.substr(0, part.find("=>")));
    const std::size_t dash = range.find('-', 1);
    // A single code gets no warning, even one of decimal digits alone.
    if (dash == std::string_view::npos) return {};
    const std::string_view firstText = Trim(range.substr(0, dash));
    const std::string_view lastText = Trim(range.substr(dash + 1));
    if (!DecimalDigitsOnly(firstText) || !DecimalDigitsOnly(lastText)) return {};
    // The count includes both ends: for "32-127", 127 less 32 in hex is F5, or 245, and one more
    // makes 246.
    CodePointRange hex;
    if (ParseRange(range, hex)) return {};  // not a range as hex either: its own error says so
    std::string warning = std::string(firstText) + "-" + std::string(lastText) +
                          " reads as hex " + CodePointName(hex.first) + "\u2013" +
                          CodePointName(hex.last) + ", " +
                          Counted(std::uint64_t{hex.last - hex.first} + 1, "character",
                                  "characters");
    // Both ends as decimal numbers, where they are code points.
    std::uint64_t first = 0, last = 0;
    // Base ten here, against sixteen in ParseRange: the same "32" and "127" are now 20 and 7F in
    // hex.
    const auto a = std::from_chars(firstText.data(), firstText.data() + firstText.size(), first);
    const auto b = std::from_chars(lastText.data(), lastText.data() + lastText.size(), last);
    if (a.ec == std::errc() && b.ec == std::errc() && last <= kLastCodePoint && first <= last)
      warning += "; decimal " + std::string(firstText) + " to " + std::string(lastText) + " is " +
                 Hex(static_cast<std::uint32_t>(first), 2) + "-" +
                 Hex(static_cast<std::uint32_t>(last), 2);
    warnings.push_back(std::move(warning));
    return {};
  });
  return warnings;
}

}  // namespace tess
