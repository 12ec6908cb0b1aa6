/*
 * Reads added fonts from their option text, writes them back, and settles which font draws a code
 * point. ParseAddedFont splits the text at its colons, and AddedFontText joins the same fields
 * again. The FontPlan constructor flattens the ranges of its fonts into sorted spans that do not
 * overlap, which lets FontFor use a binary search. In a span, font k + 1 means added_[k]; FontFor
 * answers 0 where no added font covers the code.
 */
#include "engine/FontPlan.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cctype>

#include "engine/Hex.h"

namespace tess {

namespace {

// `text` in single quotes, then `after`: built by appending, which GCC's -Wrestrict does not
// mistake for an overlapping copy as it does "'" + text.
std::string Quoted(std::string_view text, const char* after) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted += '\'';
  quoted += after;
  return quoted;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A whole number with an optional sign; false for anything else.
bool ParseInt(std::string_view text, int& out) {
  text = Trim(text);
  // from_chars reads a minus sign but refuses a plus, so the plus is taken off first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The number must fill the whole text, so "12px" fails, as does a value too large for an int.
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Two messages are enough: ParseCodeRanges sets `reversed` but not `beyond`, which belongs to
// mapped lists. On failure `out` may already hold the ranges before the bad one.
bool ParseRanges(std::string_view text, std::vector<CodePointRange>& out, std::string& error) {
  const std::optional<CodeRangeError> bad = ParseCodeRanges(text, out);
  if (!bad) return true;
  error = bad->reversed ? "range '" + bad->part + "' ends before it starts"
                        : "range '" + bad->part +
                              "' is not a hex code point or FIRST-LAST pair (0 to 10FFFF)";
  return false;
}

// Both FontPlan constructors draw from this counter; being atomic, it gives plans built on
// different threads different numbers.
std::atomic<std::uint64_t> nextSerial{1};

}  // namespace

bool NamesFontFile(std::string_view name) {
  if (name.find('/') != std::string_view::npos) return true;
  for (std::string_view suffix : kFontFileSuffixes) {
    // A name must be longer than the suffix: the suffix alone names no file.
    if (name.size() <= suffix.size()) continue;
    const std::string_view end = name.substr(name.size() - suffix.size());
    if (std::equal(end.begin(), end.end(), suffix.begin(), [](char a, char b) {
          // Only the name is lowered, so the entries of kFontFileSuffixes have to be in lower
          // case.
          return std::tolower(static_cast<unsigned char>(a)) == b;
        }))
      return true;
  }
  return false;
}

bool ParseAddedFont(std::string_view text, AddedFont& out, std::string& error) {
  std::vector<std::string_view> fields;
  // Yields at least one field, an empty one for an empty text, so fields[0] exists.
  // "Sans:20-7E:height=12" gives three.
  for (std::size_t from = 0;;) {
    const std::size_t colon = text.find(':', from);
    fields.push_back(text.substr(from, colon == std::string_view::npos ? colon : colon - from));
    if (colon == std::string_view::npos) break;
    from = colon + 1;
  }
  // Filled here and moved to `out` at the very end, so a failure leaves the caller's font as it
  // was.
  AddedFont font;
  const std::string_view name = Trim(fields[0]);
  if (name.empty()) {
    error = Quoted(text, " names no font (FONT:RANGES[:height=N][:shift=N])");
    return false;
  }
  (NamesFontFile(name) ? font.fontFile : font.face) = std::string(name);
  if (fields.size() < 2 || Trim(fields[1]).empty()) {
    error = Quoted(text, " gives no ranges (FONT:RANGES[:height=N][:shift=N])");
    return false;
  }
  if (!ParseRanges(fields[1], font.ranges, error)) return false;
  for (std::size_t i = 2; i < fields.size(); ++i) {
    const std::string_view field = Trim(fields[i]);
    const std::size_t eq = field.find('=');
    const std::string_view key = Trim(field.substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? "" : field.substr(eq + 1);
    int number = 0;
    const bool isNumber = eq != std::string_view::npos && ParseInt(value, number);
    const bool inRange = isNumber && number >= -kMaxPixelSize && number <= kMaxPixelSize;
    // A known key whose value fails its test falls through to the branch that words the error. So
    // height=0 is refused while shift=0 is accepted. When a key is repeated, the last one holds.
    if (key == "height" && inRange && number != 0) {
      font.height = number;
    } else if (key == "shift" && inRange) {
      font.shift = number;
    } else if (key == "index" && isNumber && number >= 0) {
      font.faceIndex = number;
    } else if (key == "height" || key == "shift" || key == "index") {
      // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) of "(" + std::string.
      std::string bounds = "(";
      bounds += std::to_string(-kMaxPixelSize);
      bounds += " to ";
      bounds += std::to_string(kMaxPixelSize);
      error = std::string(key) + " '" + std::string(Trim(value)) + "' is not " +
              (key == "index"    ? std::string("a face number (0 or more)")
               : key == "height" ? "a height in pixels " + bounds + ", not 0)"
                                 : "a shift in pixels " + bounds + ")");
      return false;
    } else {
      error = Quoted(field, " is not height=N, shift=N or index=N");
      return false;
    }
  }
  out = std::move(font);
  return true;
}

// Options at their defaults are left out, and a range of one code is written once: 20-7E at height
// 12 with shift -1 gives "Sans:20-7E:height=12:shift=-1".
std::string AddedFontText(const AddedFont& font) {
  std::string text = font.fontFile.empty() ? font.face : font.fontFile;
  text += ':';
  for (std::size_t i = 0; i < font.ranges.size(); ++i) {
    if (i) text += ',';
    text += Hex(font.ranges[i].first, 2);
    if (font.ranges[i].last != font.ranges[i].first) (text += '-') += Hex(font.ranges[i].last, 2);
  }
  if (font.height) (text += ":height=") += std::to_string(*font.height);
  if (font.shift != 0) (text += ":shift=") += std::to_string(font.shift);
  if (font.faceIndex != 0) (text += ":index=") += std::to_string(font.faceIndex);
  return text;
}

FontPlan::FontPlan() : serial_(nextSerial++) {}

FontPlan::FontPlan(std::vector<AddedFont> added) : added_(std::move(added)), serial_(nextSerial++) {
  // Later fonts are laid over earlier ones: each range cuts what it covers out of the spans
  // made so far, then takes its place.
  for (std::size_t k = 0; k < added_.size(); ++k) {
    // With 20-7E on font 1, a range 30-39 of font 2 leaves 20-2F and 3A-7E to font 1 and puts
    // 30-39 between them.
    for (const CodePointRange& r : added_[k].ranges) {
      std::vector<Span> next;
      // A range adds two spans at most: itself, and one more where it splits a span in two.
      next.reserve(spans_.size() + 2);
      for (const Span& s : spans_) {
        if (s.last < r.first || s.first > r.last) {
          next.push_back(s);
          continue;
        }
        // The tests also guard the arithmetic: r.first is above 0 here, and r.last is below s.last
        // in the next line, so neither bound wraps. A span covered completely passes neither test
        // and disappears.
        if (s.first < r.first) next.push_back({s.first, r.first - 1, s.font});
        if (s.last > r.last) next.push_back({r.last + 1, s.last, s.font});
      }
      next.push_back({r.first, r.last, static_cast<int>(k) + 1});
      // The new span was added at the end; FontFor's search needs them ordered by first code.
      std::sort(next.begin(), next.end(),
                [](const Span& a, const Span& b) { return a.first < b.first; });
      spans_ = std::move(next);
    }
  }
}

int FontPlan::FontFor(char32_t cp) const {
  // The last span starting at or before cp.
  auto it = std::upper_bound(spans_.begin(), spans_.end(), cp,
                             [](char32_t c, const Span& s) { return c < s.first; });
  // No span starts at or before cp, which includes a plan without spans.
  if (it == spans_.begin()) return 0;
  --it;
  // The span found may end before cp, which then lies in a gap.
  return cp <= it->last ? it->font : 0;
}

FontPlanRef::FontPlanRef(FontPlan plan) {
  // Otherwise plan_ stays null, which the comparison below has to allow for.
  if (plan.Count() > 1) plan_ = std::make_shared<const FontPlan>(std::move(plan));
}

bool FontPlanRef::operator==(const FontPlanRef& other) const {
  // Settles two null plans and two refs sharing one plan. The next test catches a single null, so
  // both pointers can be followed after it.
  if (plan_ == other.plan_) return true;
  if (!plan_ || !other.plan_) return false;
  return *plan_ == *other.plan_;
}

}  // namespace tess
