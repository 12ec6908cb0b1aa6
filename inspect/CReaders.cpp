// Reading the C sources the export writes (LVGL's C font, u8g2, Adafruit GFX) from their text:
// the initialisers of the named arrays and the designated fields of the descriptors, as the
// formats' documents lay them out (docs/export-formats.md). Written apart from the writers, so
// that a fault in one shows up here.
#include <algorithm>
#include <charconv>
#include <map>
#include <set>

#include "inspect/ExportReaders.h"

namespace tess::inspect {
namespace {

// Thrown by the helpers and readers below when the text cannot be read on. Each public reader
// catches it, puts the text in its `error` and returns nothing. Damage that still leaves something
// to show does not throw: it becomes a line in the font's findings and the reading goes on.
struct CFail {
  std::string text;
};

// ---------------------------------------------------------------------------------------------
// The C text as tokens: comments and preprocessor lines left out.

struct Tok {
  // A view into the text given to Tokenise, not a copy, so that text must outlive the tokens and
  // every name taken from them. Tokenise pushes no empty token, which is why later code reads
  // text[0] without a check.
  std::string_view text;
  bool Is(std::string_view s) const { return text == s; }
};

// True for digits too, so a caller that wants a name and not a number must rule out a leading
// digit itself. The plain range comparisons leave out bytes above 0x7F, negative where char is
// signed, whatever the locale.
bool IdentChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Walks the text once, each branch moving `i` past what it took. Numbers and names come out whole,
// quoted literals as one token, and any other character as a token of its own. The readers rely on
// that last rule: ".bpp = 4" must arrive as ".", "bpp", "=", "4", and "-3" as "-" and "3".
std::vector<Tok> Tokenise(std::string_view s) {
  std::vector<Tok> out;
  // Stays true over blanks and comments, so an indented '#' still opens a preprocessor line, while
  // a '#' after a token of the same line is an ordinary token.
  bool lineStart = true;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '\n') {
      lineStart = true;
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++i;
    } else if (s.compare(i, 2, "/*") == 0) {
      const std::size_t e = s.find("*/", i + 2);
      // A comment that is never closed takes the rest of the text with it.
      i = e == std::string_view::npos ? s.size() : e + 2;
    } else if (s.compare(i, 2, "//") == 0) {
      while (i < s.size() && s[i] != '\n') ++i;
    } else if (c == '#' && lineStart) {
      // A preprocessor line, continued by a backslash at its end.
      while (i < s.size() && s[i] != '\n') {
        // Steps over the backslash here and the newline below, so the loop does not see the end of
        // the line and the continuation is dropped with it.
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        ++i;
      }
    } else if (c == '"' || c == '\'') {
      // An escape counts as two characters, so the inner quote of "a\"b" does not end the literal.
      // Braces and commas inside a literal stay within its one token and cannot upset the depth
      // count in Elements.
      std::size_t j = i + 1;
      while (j < s.size() && s[j] != c && s[j] != '\n') j += s[j] == '\\' ? 2 : 1;
      // Takes in the closing quote. The clamp is needed because a backslash as the last character
      // moves `j` beyond the end of the text.
      j = std::min(j + 1, s.size());
      out.push_back({s.substr(i, j - i)});
      i = j;
      lineStart = false;
    } else if (IdentChar(c)) {
      std::size_t j = i;
      while (j < s.size() && IdentChar(s[j])) ++j;
      out.push_back({s.substr(i, j - i)});
      i = j;
      lineStart = false;
    } else {
      out.push_back({s.substr(i, 1)});
      ++i;
      lineStart = false;
    }
  }
  return out;
}

// An integer literal (decimal, hex, octal, with an optional u/l suffix), or nothing.
std::optional<long long> Literal(std::string_view t) {
  while (!t.empty() && (t.back() == 'u' || t.back() == 'U' || t.back() == 'l' || t.back() == 'L'))
    t.remove_suffix(1);
  // Every C integer literal starts with a digit, so this turns away names and punctuation before
  // any conversion. ReadU8g2C uses that to tell an array bound from the array's name.
  if (t.empty() || !(t[0] >= '0' && t[0] <= '9')) return std::nullopt;
  int base = 10;
  // The prefix is taken off because from_chars accepts none: "0x1F" is parsed as "1F" in base 16
  // and "017" as "17" in base 8. A lone "0" matches neither test and stays decimal.
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    t.remove_prefix(2);
  } else if (t.size() > 1 && t[0] == '0') {
    base = 8;
    t.remove_prefix(1);
  }
  unsigned long long v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
  // The whole token must have been used, so "12ab" and "08" are refused rather than cut short. The
  // cap of 2^40 lies above every range the readers ask for and keeps the conversion to a signed
  // value, and its negation in Number, from overflowing.
  if (ec != std::errc() || p != t.data() + t.size() || v > (1ull << 40)) return std::nullopt;
  return (long long)v;
}

// A range of tokens [begin, end).
struct Span {
  // Indexes into the token list of the CText that made the span; they mean nothing to another one.
  std::size_t begin = 0, end = 0;
  bool Empty() const { return begin >= end; }
};

// The tokens of one source text with an index of its brace initialisers. A reader goes from a name
// to its opening brace with Initialiser, from the brace to spans with Elements or Fields, and from
// a span to a value with Number, Pointee or Word. It holds views only, so the text must outlive it
// and the names it returns.
class CText {
 public:
  // Indexes every object defined with a brace initialiser by its name, once: a font of
  // thousands of character maps looks one up for each.
  explicit CText(std::string_view text) : t_(Tokenise(text)) {
    // In "static const uint8_t map[] = {" each of the words before the brace is entered with that
    // same brace, the type words included. This does no harm to look-ups by object name. A later
    // definition overwrites an earlier one, which makes the last one win.
    for (std::size_t i = 0; i < t_.size(); ++i)
      if (IdentChar(t_[i].text[0]) && !(t_[i].text[0] >= '0' && t_[i].text[0] <= '9'))
        if (const auto open = OpenAfter(i)) defined_[t_[i].text] = *open;
  }

  // The brace that opens the initialiser of the object `name` (the last one the text defines:
  // a definition under #if and #else is the same object twice), or nothing.
  std::optional<std::size_t> Initialiser(std::string_view name) const {
    const auto it = defined_.find(name);
    if (it == defined_.end()) return std::nullopt;
    return it->second;
  }

  // The name of the object of `type` that is defined with an initialiser (the last one).
  std::string_view DefinedOfType(std::string_view type) const {
    // The name must follow the type directly, as in "const lv_font_t font = {"; a mere declaration
    // has no brace and is passed over. The result is empty when there is none. Otherwise the
    // constructor has indexed the same name, so a caller may dereference Initialiser's result once
    // it has checked for empty.
    std::string_view name;
    for (std::size_t i = 0; i + 1 < t_.size(); ++i)
      if (t_[i].Is(type) && IdentChar(t_[i + 1].text[0]) && OpenAfter(i + 1))
        name = t_[i + 1].text;
    return name;
  }

  // The elements of the brace list opened at `open`, split at its top-level commas (a trailing
  // comma makes no element).
  std::vector<Span> Elements(std::size_t open) const {
    // The element readers pass a span's first token here unchecked, so this test is what catches
    // an array entry that is a plain value where a nested list is expected.
    if (open >= t_.size() || !t_[open].Is("{")) throw CFail{"a value that should be a brace list is not one"};
    std::vector<Span> out;
    int depth = 0;
    std::size_t start = open + 1;
    // Starts on the opening brace itself, which brings the depth to 1; commas count only there.
    // "{1, {2, 3}, 4,}" gives the spans "1", "{2, 3}" and "4": the inner comma stands at depth 2,
    // and nothing is left after the last one.
    for (std::size_t i = open; i < t_.size(); ++i) {
      const std::string_view x = t_[i].text;
      if (x == "{" || x == "(" || x == "[") {
        ++depth;
      } else if (x == "}" || x == ")" || x == "]") {
        if (--depth == 0) {
          // An empty rest means a trailing comma or an empty list, and adds no element, so "{}"
          // gives an empty result and not one empty span.
          if (i > start) out.push_back({start, i});
          return out;
        }
      } else if (x == "," && depth == 1) {
        out.push_back({start, i});
        start = i + 1;
      }
    }
    throw CFail{"an initialiser is not closed"};
  }

  // The designated fields of a brace list: ".name = value" -> the value's tokens.
  std::map<std::string, Span, std::less<>> Fields(std::size_t open) const {
    // Elements of another form, such as positional values, are passed over without a message, and
    // a field named twice keeps its last value. The keys are copies, while the spans still refer
    // to this object's tokens.
    std::map<std::string, Span, std::less<>> out;
    for (const Span& e : Elements(open))
      if (e.end - e.begin >= 3 && t_[e.begin].Is(".") && t_[e.begin + 2].Is("="))
        out[std::string(t_[e.begin + 1].text)] = {e.begin + 3, e.end};
    return out;
  }

  // The integer a span holds (an optional sign, casts and parentheses around a literal).
  std::optional<long long> Number(Span s) const {
    // Signs and parentheses are taken off the front in any order and the closing parentheses off
    // the back, so "-(5)" comes down to the token "5" with the sign remembered, and "- -3" gives
    // 3.
    bool negative = false;
    while (!s.Empty()) {
      const std::string_view x = t_[s.begin].text;
      if (x == "-") {
        negative = !negative;
        ++s.begin;
      } else if (x == "+" || x == "(") {
        ++s.begin;
      } else if (x == ")") {
        ++s.begin;
      } else {
        break;
      }
    }
    while (!s.Empty() && t_[s.end - 1].Is(")")) --s.end;
    // Exactly one token may be left: an expression such as "1 + 2" still has three here and is
    // refused rather than read as its first number.
    if (s.end != s.begin + 1) return std::nullopt;
    const auto v = Literal(t_[s.begin].text);
    if (!v) return std::nullopt;
    return negative ? -*v : *v;
  }

  // The object a pointer span names: "&name", "name", "(type *)name"; "" for NULL or 0.
  std::string_view Pointee(Span s) const {
    if (s.Empty()) return {};
    // Only the last token is looked at, so the '&' or the cast before the name needs no parsing. A
    // span that ends in punctuation names nothing and gives the same empty result as NULL.
    const std::string_view last = t_[s.end - 1].text;
    if (last == "NULL" || last == "0" || !IdentChar(last[0])) return {};
    return last;
  }

  // The last token as it stands, for fields whose value is an enumerator, such as a character
  // map's type.
  std::string_view Word(Span s) const { return s.Empty() ? std::string_view() : t_[s.end - 1].text; }

  // The numbers of the array `name`, each within [lo, hi].
  std::vector<long long> Numbers(std::string_view name, long long lo, long long hi) const {
    // An empty name, which is what PointerField gives for a missing or null pointer, is not in the
    // index and fails here like an unknown one. The range check on each element is what lets
    // callers narrow the result to bytes without loss.
    const auto open = Initialiser(name);
    if (!open) throw CFail{"no array " + std::string(name)};
    std::vector<long long> out;
    std::vector<Span> elements;
    // Elements does not know which array it walks; its failure is caught and thrown again with the
    // name in it.
    try {
      elements = Elements(*open);
    } catch (const CFail& fail) {
      throw CFail{std::string(name) + "'s initialiser is not closed"};
    }
    for (const Span& e : elements) {
      const auto v = Number(e);
      if (!v) throw CFail{std::string(name) + ": an element that is not a number"};
      if (*v < lo || *v > hi)
        throw CFail{std::string(name) + "[" + std::to_string(out.size()) + "] is " +
                    std::to_string(*v) + ", beyond " + std::to_string(lo) + " to " +
                    std::to_string(hi)};
      out.push_back(*v);
    }
    return out;
  }

 private:
  // The brace of "= {" after the declarator at `i` (its array bounds and attributes such as
  // U8G2_FONT_SECTION("...") or PROGMEM between), or nothing.
  std::optional<std::size_t> OpenAfter(std::size_t i) const {
    // The punctuation that ends a declarator stops the search, so a word inside one definition
    // cannot reach the brace of the next. The limit of 64 tokens bounds the work, as the
    // constructor calls this for every identifier in the text.
    for (std::size_t j = i + 1; j < t_.size() && j < i + 64; ++j) {
      if (t_[j].Is(";") || t_[j].Is("{") || t_[j].Is(",") || t_[j].Is("}")) break;
      if (t_[j].Is("=")) {
        if (j + 1 < t_.size() && t_[j + 1].Is("{")) return j + 1;
        break;
      }
    }
    return std::nullopt;
  }

  // Declared before the index because the constructor fills the index from the tokens. The keys
  // below are views into the source text.
  std::vector<Tok> t_;
  std::map<std::string_view, std::size_t, std::less<>> defined_;
};

// A designated field's number within [lo, hi]; `fallback` when the field is not given (C's zero).
long long Field(const CText& c, const std::map<std::string, Span, std::less<>>& fields,
                const std::string& what, const char* name, long long lo, long long hi,
                long long fallback = 0) {
  const auto it = fields.find(name);
  // The fallback is returned without the range check. A field whose range leaves out 0 can
  // therefore still come back as 0, and its caller must deal with that, as ReadLvglC does for bpp.
  if (it == fields.end()) return fallback;
  const auto v = c.Number(it->second);
  if (!v) throw CFail{what + "." + name + " is not a number"};
  if (*v < lo || *v > hi)
    throw CFail{what + "." + name + " is " + std::to_string(*v) + ", beyond " +
                std::to_string(lo) + " to " + std::to_string(hi)};
  return *v;
}

std::string_view PointerField(const CText& c, const std::map<std::string, Span, std::less<>>& f,
                              const char* name) {
  // A missing field and a null pointer give the same empty view, since C initialises a pointer
  // that is left out to null.
  const auto it = f.find(name);
  return it == f.end() ? std::string_view() : c.Pointee(it->second);
}

// The font's size in px from the writers' opening comment ("..., 16 px, ..."), or 0.
int CommentPixelSize(std::string_view text) {
  // The search ends at the first comment's close, so a " px" further down is not taken for the
  // size. With no comment close in the text, find gives npos and the whole text is searched.
  const std::size_t end = std::min(text.find("*/"), text.size());
  const std::size_t px = text.substr(0, end).find(" px");
  if (px == std::string_view::npos) return 0;
  std::size_t b = px;
  while (b > 0 && text[b - 1] >= '0' && text[b - 1] <= '9') --b;
  // Stays 0 when no digit stands directly before " px" or when the number is too large for an int,
  // because from_chars leaves it untouched on failure.
  int v = 0;
  std::from_chars(text.data() + b, text.data() + px, v);
  return std::min<int>(v, int(kMaxFontMetric));
}

std::string U(std::uint32_t code) { return "U+" + CodeName(code); }

void SortByCode(FontFile& font) {
  std::sort(font.glyphs.begin(), font.glyphs.end(),
            [](const FontFileGlyph& a, const FontFileGlyph& b) { return a.code < b.code; });
}

// Widens each side before multiplying: a box of 65535 by 65535 has 4294836225 pixels, more than a
// 32-bit int holds. Callers pass sides already checked not to be negative.
std::uint64_t BoxPixels(long long w, long long h) { return std::uint64_t(w) * std::uint64_t(h); }

}  // namespace

// Searches the raw text, comments included, and the first match in this order decides. The LVGL
// descriptor type is tested first, so a text that holds several of these names counts as LVGL. An
// empty result means none of the three formats.
std::string CFontKind(std::string_view text) {
  if (text.find("lv_font_fmt_txt_glyph_dsc_t") != std::string_view::npos) return "lvgl-c";
  if (text.find("GFXglyph") != std::string_view::npos ||
      text.find("GFXfont") != std::string_view::npos)
    return "gfx";
  if (text.find("U8G2_FONT_SECTION") != std::string_view::npos) return "u8g2";
  return "";
}

// ---------------------------------------------------------------------------------------------
// LVGL C

std::optional<FontFile> ReadLvglC(std::string_view text, std::string& error,
                                  std::uint64_t pixelBudget) {
  // Follows the pointers from the lv_font_t to its descriptor and from there to the bitmap, glyph
  // descriptors, character maps and kerning. The maps are resolved into one code-to-id table
  // first. The total of the boxes is then checked against the budget, and only after that are
  // pixels decoded.
  FontFile font;
  font.format = "LVGL C";
  try {
    const CText c(text);
    const std::string_view fontName = c.DefinedOfType("lv_font_t");
    if (fontName.empty()) throw CFail{"no lv_font_t is defined"};
    const auto fontFields = c.Fields(*c.Initialiser(fontName));
    const std::string fn(fontName);
    const long long lineHeight = Field(c, fontFields, fn, "line_height", 0, 32767);
    // LVGL measures base_line up from the bottom of the line, so it is the descent and the rest of
    // the line height is the ascent: a height of 20 with a base line of 4 gives 16 above and 4
    // below.
    const long long baseLine = Field(c, fontFields, fn, "base_line", -32768, 32767);
    font.descent = int(baseLine);
    font.ascent = int(lineHeight - baseLine);
    font.pixelSize = CommentPixelSize(text);
    const std::string_view dscName = PointerField(c, fontFields, "dsc");
    if (dscName.empty()) throw CFail{fn + ".dsc names no descriptor"};
    const auto dscOpen = c.Initialiser(dscName);
    if (!dscOpen) throw CFail{"no descriptor " + std::string(dscName)};
    const auto dsc = c.Fields(*dscOpen);
    const std::string dn(dscName);
    font.bitsPerPixel = int(Field(c, dsc, dn, "bpp", 1, 8));
    // Also stops a missing bpp, which arrives as the fallback 0. Past this point a depth of 0
    // would make maxValue 0 and the scaling to grey would divide by it.
    if (font.bitsPerPixel != 1 && font.bitsPerPixel != 2 && font.bitsPerPixel != 4 &&
        font.bitsPerPixel != 8)
      throw CFail{dn + ".bpp is " + std::to_string(font.bitsPerPixel) + ", not 1, 2, 4 or 8"};
    const int format = int(Field(c, dsc, dn, "bitmap_format", 0, 2));
    font.compressed = format != 0;
    const long long cmapNum = Field(c, dsc, dn, "cmap_num", 0, 65535);
    const long long kernScale = Field(c, dsc, dn, "kern_scale", 0, 65535);
    const bool kernClasses = Field(c, dsc, dn, "kern_classes", 0, 1) != 0;

    const std::string_view bitmapName = PointerField(c, dsc, "glyph_bitmap");
    const std::string_view glyphName = PointerField(c, dsc, "glyph_dsc");
    const std::string_view cmapsName = PointerField(c, dsc, "cmaps");
    if (bitmapName.empty() || glyphName.empty())
      throw CFail{dn + " names no glyph bitmap or glyph descriptors"};
    const std::vector<long long> bitmapValues = c.Numbers(bitmapName, 0, 255);
    // Numbers has held each value to 0 to 255, so the conversion to bytes loses nothing.
    const std::vector<std::uint8_t> bitmap(bitmapValues.begin(), bitmapValues.end());

    // Glyph descriptors; id 0 is reserved.
    struct Dsc {
      long long index, adv, w, h, x, y;
    };
    // The position in this list is the glyph id, so every element must be added in order, the
    // reserved first one included; skipping one would shift all ids after it.
    std::vector<Dsc> dscs;
    const auto glyphOpen = c.Initialiser(glyphName);
    if (!glyphOpen) throw CFail{"no array " + std::string(glyphName)};
    const std::string gn(glyphName);
    for (const Span& e : c.Elements(*glyphOpen)) {
      const std::string what = gn + "[" + std::to_string(dscs.size()) + "]";
      const auto f = c.Fields(e.begin);
      Dsc d;
      d.index = Field(c, f, what, "bitmap_index", 0, (1ll << 32) - 1);
      d.adv = Field(c, f, what, "adv_w", 0, (1ll << 20) - 1);
      d.w = Field(c, f, what, "box_w", 0, 65535);
      d.h = Field(c, f, what, "box_h", 0, 65535);
      d.x = Field(c, f, what, "ofs_x", -32768, 32767);
      d.y = Field(c, f, what, "ofs_y", -32768, 32767);
      dscs.push_back(d);
    }
    const std::uint32_t ids = std::uint32_t(dscs.size());

    // Character maps: code -> glyph id.
    std::map<std::uint32_t, std::uint32_t> codeToId;
    // Counts every element, also those skipped as empty or out of range, because it is compared
    // with cmap_num afterwards and gives each map its number in the messages.
    std::size_t maps = 0;
    if (!cmapsName.empty()) {
      const auto cmapOpen = c.Initialiser(cmapsName);
      if (!cmapOpen) throw CFail{"no array " + std::string(cmapsName)};
      for (const Span& e : c.Elements(*cmapOpen)) {
        const std::string what = std::string(cmapsName) + "[" + std::to_string(maps++) + "]";
        const auto f = c.Fields(e.begin);
        const long long start = Field(c, f, what, "range_start", 0, 0x10FFFF);
        const long long length = Field(c, f, what, "range_length", 0, 65535);
        const long long idStart = Field(c, f, what, "glyph_id_start", 0, 65535);
        const long long listLength = Field(c, f, what, "list_length", 0, 65535);
        const auto typeIt = f.find("type");
        const std::string_view type = typeIt == f.end() ? "" : c.Word(typeIt->second);
        const std::string_view listName = PointerField(c, f, "unicode_list");
        const std::string_view ofsName = PointerField(c, f, "glyph_id_ofs_list");
        // Both lengths must be zero for a map to count as empty. The contiguous formats are driven
        // by range_length, the sparse ones by list_length.
        if (length == 0 && listLength == 0) continue;
        // The sum is one past the last code, so a range that ends exactly on U+10FFFF gives
        // 0x110000 and is accepted.
        if (start + length > 0x110000) {
          font.findings.push_back(what + ": codes beyond U+10FFFF");
          continue;
        }
        bool beyond = false;
        // The one way into codeToId, which keeps every stored id within 1 to ids - 1; the decoding
        // below indexes `dscs` with it unchecked. Only the first bad id of each map is reported. A
        // code mapped twice is reported and keeps its first glyph.
        auto add = [&](long long code, long long id) {
          if (id <= 0 || id >= ids) {
            if (!beyond)
              font.findings.push_back(U(std::uint32_t(code)) + ": glyph id " + std::to_string(id) +
                                      " beyond the " + std::to_string(ids) + " descriptors");
            beyond = true;
            return;
          }
          if (!codeToId.emplace(std::uint32_t(code), std::uint32_t(id)).second)
            font.findings.push_back(what + ": " + U(std::uint32_t(code)) + " mapped twice");
        };
        if (type == "LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY") {
          // Ids run in step with the codes. With range_start 0x20 and glyph_id_start 1, the code
          // 0x41 is at k = 33 and gets id 34.
          for (long long k = 0; k < length; ++k) add(start + k, idStart + k);
        } else if (type == "LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL") {
          const auto ofs = c.Numbers(ofsName, 0, 255);
          // Checked before the loop, which indexes the offsets up to range_length without looking
          // again. A list longer than needed is accepted.
          if (std::size_t(length) > ofs.size())
            throw CFail{std::string(ofsName) + " is shorter than " + what + ".range_length"};
          for (long long k = 0; k < length; ++k) add(start + k, idStart + ofs[std::size_t(k)]);
        } else if (type == "LV_FONT_FMT_TXT_CMAP_SPARSE_TINY" ||
                   type == "LV_FONT_FMT_TXT_CMAP_SPARSE_FULL") {
          // The entries are distances from range_start, not codes. With range_start 0x2000,
          // glyph_id_start 96 and a list of 0 and 5, U+2005 is the second entry and gets id 97 in
          // the tiny form; the full form adds its listed offset in place of the position.
          const auto list = c.Numbers(listName, 0, 65535);
          if (std::size_t(listLength) > list.size())
            throw CFail{std::string(listName) + " is shorter than " + what + ".list_length"};
          std::vector<long long> ofs;
          if (type == "LV_FONT_FMT_TXT_CMAP_SPARSE_FULL") {
            ofs = c.Numbers(ofsName, 0, 65535);
            if (std::size_t(listLength) > ofs.size())
              throw CFail{std::string(ofsName) + " is shorter than " + what + ".list_length"};
          }
          bool outside = false, unordered = false;
          for (long long k = 0; k < listLength; ++k) {
            const long long rel = list[std::size_t(k)];
            // An equal neighbour counts as out of order too. LVGL finds a code in this list by
            // binary search, which needs ascending entries, while this reader walks the whole list
            // and can still map them. One finding a map is enough.
            if (k > 0 && rel <= list[std::size_t(k - 1)] && !unordered) {
              font.findings.push_back(what + ": codes not ascending");
              unordered = true;
            }
            // Skipping the entry also keeps the code below start + range_length, which was checked
            // above to stay within Unicode.
            if (rel >= length) {
              if (!outside) font.findings.push_back(what + ": a code beyond its range");
              outside = true;
              continue;
            }
            add(start + rel, idStart + (ofs.empty() ? k : ofs[std::size_t(k)]));
          }
        } else {
          font.findings.push_back(what + ": unknown type " + std::string(type));
        }
      }
    }
    if (std::size_t(cmapNum) != maps)
      font.findings.push_back(dn + ".cmap_num is " + std::to_string(cmapNum) + ", " +
                              std::string(cmapsName) + " holds " + std::to_string(maps));

    // Every code's glyph box together must fit the budget before any is decoded.
    std::uint64_t pixels = 0;
    for (const auto& [code, id] : codeToId) pixels += BoxPixels(dscs[id].w, dscs[id].h);
    if (pixels > pixelBudget)
      throw CFail{"its " + std::to_string(codeToId.size()) + " glyphs' boxes add up to " +
                  std::to_string(pixels) + " pixels, more than the " +
                  std::to_string(pixelBudget) + " the inspector reads"};
    const std::uint32_t maxValue = (1u << font.bitsPerPixel) - 1;
    // Glyph id to position in font.glyphs, so that a glyph reached by several codes is decoded,
    // and any damage in it reported, only once. The positions hold only while the list is appended
    // to, so sorting must wait until the loop is done.
    std::map<std::uint32_t, std::size_t> decoded;
    for (const auto& [code, id] : codeToId) {
      if (const auto it = decoded.find(id); it != decoded.end()) {
        // Copied out before the push: the list may reallocate while growing, and a reference into
        // it would dangle.
        FontFileGlyph g = font.glyphs[it->second];
        g.code = code;
        font.glyphs.push_back(std::move(g));
        continue;
      }
      const Dsc& d = dscs[id];
      FontFileGlyph g;
      g.code = code;
      g.advance16 = int(d.adv);
      g.left = int(d.x);
      g.bottom = int(d.y);
      g.width = int(d.w);
      g.height = int(d.h);
      const std::size_t n = std::size_t(d.w) * std::size_t(d.h);
      if (n > 0) {
        // With no first byte to start from, the glyph is kept as an empty box of its full size, so
        // that its metrics and code still show.
        if (std::uint64_t(d.index) >= bitmap.size()) {
          font.findings.push_back(U(code) + ": bitmap_index " + std::to_string(d.index) +
                                  " beyond the " + std::to_string(bitmap.size()) +
                                  " bitmap bytes");
          g.grey.assign(n, 0);
        } else {
          bool overrun = false;
          // Positions are counted in bits while bitmap_index counts bytes, hence the factor of 8
          // on both the start and the end.
          const std::vector<std::uint8_t> values =
              DecodeLvglPixels(bitmap, std::uint64_t(d.index) * 8, bitmap.size() * 8ull, g.width,
                               g.height, font.bitsPerPixel, format, overrun);
          if (overrun)
            font.findings.push_back(U(code) + ": the bitmap array ends inside its " +
                                    std::to_string(g.width) + " x " + std::to_string(g.height) +
                                    " box");
          g.grey.resize(n);
          // Stretches the font's grey levels to 0 to 255: at 4 bits, level 8 becomes 8 * 255 / 15
          // = 136, and at 2 bits, level 1 becomes 85. The clamp keeps the result within a byte.
          for (std::size_t i = 0; i < n; ++i)
            g.grey[i] = std::uint8_t(std::min<std::uint32_t>(values[i], maxValue) * 255 / maxValue);
        }
      }
      decoded.emplace(id, font.glyphs.size());
      font.glyphs.push_back(std::move(g));
    }
    SortByCode(font);
    font.glyphIds = codeToId;

    // Kerning.
    const std::string_view kernName = PointerField(c, dsc, "kern_dsc");
    if (!kernName.empty()) {
      const auto kernOpen = c.Initialiser(kernName);
      if (!kernOpen) throw CFail{"no kerning " + std::string(kernName)};
      const auto kf = c.Fields(*kernOpen);
      const std::string kn(kernName);
      FontFileKerning& k = font.kerning;
      k.scale16 = int(kernScale);
      if (kernClasses) {
        k.leftClasses = int(Field(c, kf, kn, "left_class_cnt", 0, 255));
        k.rightClasses = int(Field(c, kf, kn, "right_class_cnt", 0, 255));
        const auto left = c.Numbers(PointerField(c, kf, "left_class_mapping"), 0, 255);
        const auto right = c.Numbers(PointerField(c, kf, "right_class_mapping"), 0, 255);
        const auto values = c.Numbers(PointerField(c, kf, "class_pair_values"), -128, 127);
        // Short class maps are only reported, since the loops below walk the maps by their own
        // length. Too few pair values is a failure, since the value loop reads up to the product
        // of the two class counts.
        if (left.size() < ids || right.size() < ids)
          font.findings.push_back(kn + ": class maps shorter than the " + std::to_string(ids) +
                                  " glyph ids");
        if (values.size() < std::size_t(k.leftClasses) * std::size_t(k.rightClasses))
          throw CFail{kn + ": fewer class pair values than " + std::to_string(k.leftClasses) +
                      " x " + std::to_string(k.rightClasses)};
        k.form = "classes";
        bool beyond = false;
        for (long long v : left) {
          // A class beyond the count would point outside the value table, so it becomes 0, which
          // in LVGL means no kerning, and the finding below tells of it.
          k.leftClass.push_back(v > k.leftClasses ? 0 : std::uint8_t(v));
          beyond |= v > k.leftClasses;
        }
        for (long long v : right) {
          k.rightClass.push_back(v > k.rightClasses ? 0 : std::uint8_t(v));
          beyond |= v > k.rightClasses;
        }
        if (beyond) font.findings.push_back(kn + ": class maps name classes beyond its counts");
        for (std::size_t i = 0; i < std::size_t(k.leftClasses) * std::size_t(k.rightClasses); ++i)
          k.classValues.push_back(std::int8_t(values[i]));
      } else {
        const long long count = Field(c, kf, kn, "pair_cnt", 0, (1ll << 30));
        const auto idsList = c.Numbers(PointerField(c, kf, "glyph_ids"), 0, 65535);
        const auto values = c.Numbers(PointerField(c, kf, "values"), -128, 127);
        // Each pair takes two glyph ids and one value, so 100 pairs need 200 ids and 100 values.
        // The loop below indexes both arrays on the strength of this check.
        if (idsList.size() < std::size_t(count) * 2 || values.size() < std::size_t(count))
          throw CFail{kn + ": its arrays are shorter than its " + std::to_string(count) + " pairs"};
        k.form = "pairs";
        bool reported = false;
        std::pair<std::uint32_t, std::uint32_t> last{0, 0};
        for (long long i = 0; i < count; ++i) {
          const std::pair<std::uint32_t, std::uint32_t> p{
              std::uint32_t(idsList[std::size_t(2 * i)]),
              std::uint32_t(idsList[std::size_t(2 * i + 1)])};
          // The first pair has no predecessor, hence the test on `i`. After that a pair equal to
          // the last is out of order as well, which catches neighbouring duplicates. Only the
          // first such pair is reported, as one misplaced pair tends to upset those after it.
          if (!reported && (p.first >= ids || p.second >= ids || (i > 0 && p <= last))) {
            font.findings.push_back("kern pair " + std::to_string(i) + " (glyph ids " +
                                    std::to_string(p.first) + ", " + std::to_string(p.second) +
                                    ") is " +
                                    (p.first >= ids || p.second >= ids
                                         ? "beyond the glyph descriptors"
                                         : "out of order (LVGL searches them sorted)"));
            reported = true;
          }
          last = p;
          k.pairs[p] = int(values[std::size_t(i)]);
        }
      }
    }
  } catch (const CFail& fail) {
    error = fail.text;
    return std::nullopt;
  }
  return font;
}

// ---------------------------------------------------------------------------------------------
// Adafruit GFX

std::optional<FontFile> ReadGfxC(std::string_view text, std::string& error,
                                 std::uint64_t pixelBudget) {
  // The structures here are positional, not designated, so fields are taken by their place:
  // bitmap, glyph array, first code, last code and y advance. All entries are read and their boxes
  // added up before the first pixel is decoded.
  FontFile font;
  font.format = "Adafruit GFX";
  try {
    const CText c(text);
    const std::string_view fontName = c.DefinedOfType("GFXfont");
    if (fontName.empty()) throw CFail{"no GFXfont is defined"};
    const std::vector<Span> f = c.Elements(*c.Initialiser(fontName));
    const std::string fn(fontName);
    if (f.size() != 5) throw CFail{fn + " holds " + std::to_string(f.size()) + " fields, not 5"};
    auto number = [&](const Span& s, const char* what, long long lo, long long hi) {
      const auto v = c.Number(s);
      if (!v || *v < lo || *v > hi)
        throw CFail{fn + "'s " + what + " is not a number from " + std::to_string(lo) + " to " +
                    std::to_string(hi)};
      return *v;
    };
    const long long first = number(f[2], "first code", 0, 65535);
    const long long last = number(f[3], "last code", 0, 65535);
    const long long yAdvance = number(f[4], "y advance", 0, 255);
    if (last < first) throw CFail{fn + "'s last code is below its first"};
    const std::vector<long long> bytes = c.Numbers(c.Pointee(f[0]), 0, 255);
    const std::string_view glyphsName = c.Pointee(f[1]);
    const auto glyphsOpen = c.Initialiser(glyphsName);
    if (!glyphsOpen) throw CFail{"no array " + std::string(glyphsName)};
    const std::vector<Span> entries = c.Elements(*glyphsOpen);
    // Both ends are included: codes 32 to 126 need 95 entries. A different number is only a
    // finding, and the loop below then reads as many entries as both sides allow.
    const std::size_t expected = std::size_t(last - first + 1);
    if (entries.size() != expected)
      font.findings.push_back(std::string(glyphsName) + " holds " +
                              std::to_string(entries.size()) + " glyphs, codes " +
                              std::to_string(first) + " to " + std::to_string(last) + " need " +
                              std::to_string(expected));
    struct Entry {
      long long offset, w, h, adv, x, y;
    };
    std::vector<Entry> read;
    std::uint64_t pixels = 0;
    for (std::size_t i = 0; i < std::min(entries.size(), expected); ++i) {
      const std::vector<Span> v = c.Elements(entries[i].begin);
      const std::string what = std::string(glyphsName) + "[" + std::to_string(i) + "]";
      if (v.size() != 6) throw CFail{what + " holds " + std::to_string(v.size()) + " fields, not 6"};
      // Field `k` counts from 0 for the code and from 1 in the message. The ranges are those of
      // the structure's own C types: 16 bits for the offset, unsigned bytes for the sizes and the
      // advance, signed bytes for the two offsets.
      auto at = [&](int k, long long lo, long long hi) {
        const auto n = c.Number(v[std::size_t(k)]);
        if (!n || *n < lo || *n > hi)
          throw CFail{what + ": field " + std::to_string(k + 1) + " is not a number from " +
                      std::to_string(lo) + " to " + std::to_string(hi)};
        return *n;
      };
      Entry e{at(0, 0, 65535), at(1, 0, 255), at(2, 0, 255), at(3, 0, 255), at(4, -128, 127),
              at(5, -128, 127)};
      pixels += BoxPixels(e.w, e.h);
      read.push_back(e);
    }
    if (pixels > pixelBudget)
      throw CFail{"its glyphs' boxes add up to " + std::to_string(pixels) +
                  " pixels, more than the " + std::to_string(pixelBudget) +
                  " the inspector reads"};
    // Starting from 0 keeps the ascent from going negative when every glyph lies below the
    // baseline; glyphs without pixels do not count.
    int top = 0;
    for (std::size_t i = 0; i < read.size(); ++i) {
      const Entry& e = read[i];
      // An entry of nothing but zeros is a code the font lacks.
      if (e.w == 0 && e.h == 0 && e.adv == 0 && e.x == 0 && e.y == 0) continue;
      FontFileGlyph g;
      g.code = std::uint32_t(first + static_cast<long long>(i));
      // GFX advances in whole pixels, while advance16 counts sixteenths: 7 px becomes 112.
      g.advance16 = int(e.adv * 16);
      g.width = int(e.w);
      g.height = int(e.h);
      g.left = int(e.x);
      // GFX gives the box's top edge, counted downward from the baseline, while `bottom` counts
      // upward to its lower edge. An offset of -9 with a height of 12 gives 9 - 12 = -3, three
      // pixels below the baseline.
      g.bottom = int(-e.y - e.h);
      const std::size_t n = std::size_t(e.w) * std::size_t(e.h);
      g.grey.assign(n, 0);
      if (n > 0) {
        top = std::max(top, g.Top());
        // The bits run on from row to row and only the glyph as a whole fills up its last byte: a
        // 5 x 7 box has 35 bits and takes 5 bytes.
        if (std::size_t(e.offset) + (n + 7) / 8 > bytes.size())
          font.findings.push_back(U(g.code) + ": its bitmap runs past the " +
                                  std::to_string(bytes.size()) + " bitmap bytes");
        for (std::size_t p = 0; p < n; ++p) {
          const std::size_t byte = std::size_t(e.offset) + p / 8;
          // The most significant bit comes first: pixel 10 is in the glyph's second byte, shifted
          // down by 5. The bounds test leaves pixels beyond the array at 0, so a cut-off glyph
          // still shows the part that is there.
          if (byte < bytes.size() && (bytes[byte] >> (7 - p % 8)) & 1) g.grey[p] = 255;
        }
      }
      font.glyphs.push_back(std::move(g));
    }
    // GFX keeps the line height alone: the ascent is the highest glyph's top.
    font.ascent = top;
    // What the line height leaves under the ascent, so the two always add up to the y advance: 16
    // with a top of 12 leaves 4.
    font.descent = int(yAdvance) - top;
    font.pixelSize = CommentPixelSize(text);
    font.bitsPerPixel = 1;
  } catch (const CFail& fail) {
    error = fail.text;
    return std::nullopt;
  }
  return font;
}

// ---------------------------------------------------------------------------------------------
// u8g2

namespace {

// Reads bits from the least significant bit of each byte, within [pos, end) bits.
struct LsbBits {
  // A reference, not a copy: the byte vector must outlive the reader. Copies of a reader share the
  // bytes but each keeps its own position.
  const std::vector<std::uint8_t>& b;
  std::uint64_t pos, end;
  bool overrun = false;
  // The first bit read becomes the lowest of the result: from a byte 0x0D, Get(3) gives 5 and the
  // next Get(1) gives 1. Bits past the end read as 0 and set `overrun`, which stays set, so a
  // caller may read several fields and test once.
  std::uint32_t Get(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      if (pos >= end) {
        overrun = true;
        continue;
      }
      v |= std::uint32_t((b[pos >> 3] >> (pos & 7)) & 1u) << i;
      ++pos;
    }
    return v;
  }
  // Signed fields are stored with half their range added: in 4 bits, a stored 8 means 0 and a
  // stored 5 means -3. A width of 0 is answered first, as the shift by n - 1 would be undefined.
  int GetBiased(int n) { return n == 0 ? 0 : int(Get(n)) - (1 << (n - 1)); }
};

}  // namespace

std::optional<FontFile> ReadU8g2C(std::string_view text, std::string& error,
                                  std::uint64_t pixelBudget) {
  // Turns the array into bytes, checks the header, and collects the glyph records of both sections
  // before any bit field is read. Boxes come next, then the budget check, then the run lengths. A
  // broken record chain ends only its own section, and the records found before it are kept.
  FontFile font;
  font.format = "u8g2";
  try {
    const CText c(text);
    // The array declared with U8G2_FONT_SECTION("name").
    const std::vector<Tok> tokens = Tokenise(text);
    std::string_view name;
    for (std::size_t i = 1; i < tokens.size(); ++i)
      if (tokens[i].Is("U8G2_FONT_SECTION")) {
        // The declarator before it: name [ N ]
        for (std::size_t k = i; k-- > 0;)
          if (IdentChar(tokens[k].text[0]) && !Literal(tokens[k].text)) {
            name = tokens[k].text;
            break;
          }
        // A use of the macro without a brace initialiser, such as an extern declaration, does not
        // count. The name is cleared so that the test after the loop fails when no use fits.
        if (c.Initialiser(name)) break;
        name = {};
      }
    if (name.empty()) throw CFail{"no array declared with U8G2_FONT_SECTION"};
    const std::vector<long long> values = c.Numbers(name, 0, 255);
    const std::vector<std::uint8_t> b(values.begin(), values.end());
    const std::string n(name);
    // Everything below reads header bytes up to b[22] by fixed index and depends on this check.
    if (b.size() < 23) throw CFail{n + " is shorter than u8g2's 23-byte header"};
    const int bits0 = b[2], bits1 = b[3], bw = b[4], bh = b[5], bx = b[6], by = b[7], bdx = b[8];
    // The two run widths must be at least 1, but the box fields may have 0 bits, in which case
    // every glyph reads that field as 0.
    if (bits0 < 1 || bits0 > 8 || bits1 < 1 || bits1 > 8 || bw > 8 || bh > 8 || bx > 8 ||
        by > 8 || bdx > 8)
      throw CFail{n + "'s header gives fields of " + std::to_string(bits0) + ", " +
                  std::to_string(bits1) + ", " + std::to_string(bw) + ", " + std::to_string(bh) +
                  ", " + std::to_string(bx) + ", " + std::to_string(by) + " and " +
                  std::to_string(bdx) + " bits; u8g2's are 1 to 8"};
    // The second value is a signed byte, the lower edge of the font's box against the baseline. A
    // height of 15 with -3 gives an ascent of 12 and a descent of 3.
    const int boxH = b[10], boxB = std::int8_t(b[12]);
    font.ascent = boxH + boxB;
    font.descent = -boxB;
    font.bitsPerPixel = 1;
    font.pixelSize = CommentPixelSize(text);

    struct Record {
      std::uint32_t code;
      std::size_t data, end;  // the glyph data's bytes
    };
    std::vector<Record> records;
    // Byte positions, to be compared with the block starts of the look-up table.
    std::set<std::size_t> starts;  // where each Unicode record starts
    bool unended = false;
    // Glyphs below U+0100: code, size; ended by a zero size.
    std::size_t at = 23;
    for (;;) {
      // Both head bytes must be there before the size is read. Running out here means the zero
      // that ends the section was never found.
      if (at + 2 > b.size()) {
        unended = true;
        break;
      }
      if (b[at + 1] == 0) break;
      // The size counts its own two head bytes, so anything below 2 is damaged and could not be
      // stepped over reliably. Together with the zero test above, this makes sure the walk moves
      // forward.
      if (b[at + 1] < 2 || at + b[at + 1] > b.size()) {
        font.findings.push_back(U(b[at]) + ": a record of " + std::to_string(b[at + 1]) +
                                " bytes beyond the array or shorter than its head");
        unended = true;
        break;
      }
      records.push_back({b[at], at + 2, at + b[at + 1]});
      at += b[at + 1];
    }
    // The Unicode section follows the two zero bytes that end the glyphs below U+0100.
    const std::size_t unicodeAt = 23 + (std::size_t(b[21]) << 8 | b[22]);
    // Now where the Unicode section should start. After a broken chain `at` is not at the end of
    // the section, so the comparison below is left out and the header's offset alone leads on.
    at += 2;
    if (!unended && unicodeAt != at)
      font.findings.push_back("the header's Unicode offset " + std::to_string(unicodeAt - 23) +
                              " is not where the glyphs below U+0100 end (" +
                              std::to_string(at - 23) + ")");
    // The Unicode section: a look-up table of blocks, then the glyphs, ended by a zero code.
    std::vector<std::pair<std::size_t, std::uint32_t>> blocks;  // start, last code
    if (unicodeAt < b.size()) {
      std::size_t entry = unicodeAt, blockStart = unicodeAt;
      for (;;) {
        if (entry + 4 > b.size()) {
          font.findings.push_back("the Unicode look-up table runs past the array");
          break;
        }
        // Each offset counts from the start of the block before, the first from the start of the
        // table. With a table at 500 and offsets 8 and 120, the blocks start at 508 and 628. Both
        // numbers are stored high byte first.
        blockStart += std::size_t(b[entry]) << 8 | b[entry + 1];
        const std::uint32_t lastCode = std::uint32_t(b[entry + 2]) << 8 | b[entry + 3];
        blocks.emplace_back(blockStart, lastCode);
        entry += 4;
        // The entry whose last code is 0xFFFF closes the table; it takes every code above the
        // earlier entries.
        if (lastCode == 0xFFFF) break;
      }
      if (!blocks.empty()) {
        // The glyphs are walked in one run from the first block to the zero code, without regard
        // to the other block starts; these are checked against the record starts afterwards.
        at = blocks.front().first;
        for (;;) {
          if (at + 2 > b.size()) {
            font.findings.push_back("the Unicode glyphs are not ended by a zero code");
            break;
          }
          const std::uint32_t code = std::uint32_t(b[at]) << 8 | b[at + 1];
          if (code == 0) break;
          if (at + 3 > b.size()) {
            font.findings.push_back(U(code) + ": the array ends inside its record's head");
            break;
          }
          const std::size_t size = b[at + 2];
          // The size includes the three head bytes, two of code and one of size, so a smaller one
          // is damaged. Stepping by at least 3 also guarantees that the loop ends.
          if (size < 3 || at + size > b.size()) {
            font.findings.push_back(U(code) + ": a record of " + std::to_string(size) +
                                    " bytes beyond the array or shorter than its head");
            break;
          }
          starts.insert(at);
          records.push_back({code, at + 3, at + size});
          at += size;
        }
        starts.insert(at);  // the end: a block may start there, empty
        for (std::size_t k = 0; k < blocks.size(); ++k)
          if (!starts.count(blocks[k].first))
            font.findings.push_back("the Unicode look-up table's block " + std::to_string(k) +
                                    " does not start on a glyph");
        // Each glyph lies in the first block whose last code is at or above it.
        for (const Record& r : records) {
          if (r.code < 0x100) continue;
          std::size_t k = 0;
          while (k < blocks.size() && blocks[k].second < r.code) ++k;
          // `data` points past the three head bytes, so data - 3 is where the record starts. It
          // must lie between its block's start and the next one's, with no upper bound for the
          // last block. With last codes 0x04FF and 0xFFFF, U+0500 belongs in the second block.
          const bool inBlock = k < blocks.size() && r.data - 3 >= blocks[k].first &&
                               (k + 1 == blocks.size() || r.data - 3 < blocks[k + 1].first);
          if (!inBlock) {
            font.findings.push_back(U(r.code) + ": the look-up table leads u8g2 past it");
            break;
          }
        }
      }
    } else {
      font.findings.push_back("the header's Unicode offset is beyond the array");
    }
    // The header has one byte for the count, so a font of 300 glyphs is expected to say 255.
    if (b[0] != std::min<std::size_t>(records.size(), 255))
      font.findings.push_back("the header counts " + std::to_string(b[0]) + " glyphs, " + n +
                              " holds " + std::to_string(records.size()));

    // Boxes first: all of them together must fit the budget before any is decoded.
    struct Box {
      FontFileGlyph g;
      LsbBits bits;
    };
    std::vector<Box> boxes;
    std::uint64_t pixels = 0;
    // Codes already taken. The first record of a code is kept; a repeat is reported and left out
    // of both the list and the budget.
    std::set<std::uint32_t> seen;
    for (const Record& r : records) {
      LsbBits bits{b, r.data * 8, r.end * 8};
      FontFileGlyph g;
      g.code = r.code;
      // The fields are packed without gaps, so the order of these reads is the format itself and
      // must not change. The reader ends up on the first bit of the pixel runs, and its copy in
      // Box lets the decoding resume there after the budget check.
      g.width = int(bits.Get(bw));
      g.height = int(bits.Get(bh));
      g.left = bits.GetBiased(bx);
      g.bottom = bits.GetBiased(by);
      // Stored in whole pixels and kept in sixteenths, so that all formats share one unit.
      g.advance16 = bits.GetBiased(bdx) * 16;
      if (bits.overrun) font.findings.push_back(U(r.code) + ": its record ends inside its fields");
      if (!seen.insert(r.code).second) {
        font.findings.push_back(U(r.code) + " given twice");
        continue;
      }
      pixels += BoxPixels(g.width, g.height);
      boxes.push_back({std::move(g), bits});
    }
    if (pixels > pixelBudget)
      throw CFail{"its glyphs' boxes add up to " + std::to_string(pixels) +
                  " pixels, more than the " + std::to_string(pixelBudget) +
                  " the inspector reads"};
    for (Box& box : boxes) {
      FontFileGlyph& g = box.g;
      const std::size_t total = std::size_t(g.width) * std::size_t(g.height);
      g.grey.assign(total, 0);
      if (total > 0) {
        // Pairs (zeros, ones), each repeated once for every 1 bit after it.
        LsbBits& r = box.bits;
        std::size_t p = 0;
        // Each round takes at least two bits, so even runs of zero length come to an end through
        // `overrun` when the record is used up.
        while (p < total && !r.overrun) {
          const std::uint32_t zeros = r.Get(bits0), ones = r.Get(bits1);
          do {
            // Pixels start at 0, so a run of zeros only moves the position, held within the box.
            // With zeros 2 and ones 3, a following 1 bit repeats the five pixels and a 0 bit ends
            // the pair, so "1, 0" covers ten. Runs cross row ends freely, and no repeat bit is
            // read once the box is full.
            p = std::min(total, p + zeros);
            for (std::uint32_t k = 0; k < ones && p < total; ++k) g.grey[p++] = 255;
          } while (p < total && r.Get(1) && !r.overrun);
        }
        if (p < total)
          font.findings.push_back(U(g.code) + ": its record ends before its " +
                                  std::to_string(g.width) + " x " + std::to_string(g.height) +
                                  " box is filled");
      }
      font.glyphs.push_back(std::move(g));
    }
    // Records come in the order of the array, the section below U+0100 first, and nothing above
    // requires ascending codes.
    SortByCode(font);
  } catch (const CFail& fail) {
    error = fail.text;
    return std::nullopt;
  }
  return font;
}

}  // namespace tess::inspect
