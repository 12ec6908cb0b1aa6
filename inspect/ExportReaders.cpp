/*
 * Turns two font formats, BDF text and LVGL's binary tables, into one FontFile of metrics, 8-bit
 * grey pixels, code-to-glyph-id map and kerning, so a caller can inspect either alike. Each reader
 * first checks sizes and glyph boxes, then holds the total against a pixel budget, and only then
 * fills in pixels. A fault that stops reading ends in an error text and no font, while lesser
 * faults gather as lines in the font's findings. Both readers leave the glyphs in ascending code
 * order, which the code lookup relies on. Kerning is read last, from the binary format alone, and
 * is looked up through glyph ids rather than codes.
 */
#include "inspect/ExportReaders.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <set>

namespace tess::inspect {

// Binary search, so glyphs must be sorted by code: ReadBdf sorts them explicitly and ReadLvglBin
// appends them in map order. The pointer leads into the glyphs vector and is good only until that
// vector changes; a code without a glyph gives null.
const FontFileGlyph* FontFile::Find(std::uint32_t code) const {
  auto it = std::lower_bound(glyphs.begin(), glyphs.end(), code,
                             [](const FontFileGlyph& g, std::uint32_t c) { return g.code < c; });
  return (it != glyphs.end() && it->code == code) ? &*it : nullptr;
}

// Counts glyph pairs whose kerning is not zero. For class kerning this walks each left and right
// glyph id, so one nonzero class value counts once for each glyph pair it covers: 3 left glyphs
// and 4 right ones sharing it add 12. A font without kerning has empty class maps and gives 0.
std::size_t FontFileKerning::Pairs() const {
  std::size_t n = 0;
  if (form == "pairs")
    for (const auto& [ids, value] : pairs) n += value != 0;
  else
    for (std::size_t l = 0; l < leftClass.size(); ++l)
      for (std::size_t r = 0; r < rightClass.size(); ++r)
        if (leftClass[l] != 0 && rightClass[r] != 0 &&
            classValues[std::size_t(leftClass[l] - 1) * rightClasses + rightClass[r] - 1] != 0)
          ++n;
  return n;
}

// Goes from codes to glyph ids, then to a raw value by pair or by class, then scales it. A code
// without a glyph id, an id past the class maps and a pair not listed all give 0.
int FontFile::Kerning16(std::uint32_t left, std::uint32_t right) const {
  const auto l = glyphIds.find(left), r = glyphIds.find(right);
  if (kerning.form.empty() || l == glyphIds.end() || r == glyphIds.end()) return 0;
  int value = 0;
  if (kerning.form == "pairs") {
    // The pair is ordered: left then right is a different key from right then left.
    const auto it = kerning.pairs.find({l->second, r->second});
    if (it != kerning.pairs.end()) value = it->second;
  } else if (l->second < kerning.leftClass.size() && r->second < kerning.rightClass.size()) {
    const int lc = kerning.leftClass[l->second], rc = kerning.rightClass[r->second];
    // Class 0 means no class, so numbering starts at 1 and both are lowered by one for the
    // row-by-row value table. With 3 right classes, left class 2 and right class 1 read index (2 -
    // 1) * 3 + 1 - 1 = 3. ReadKernTable zeroes classes above the counts, so the index needs no
    // check here.
    if (lc > 0 && rc > 0) value = kerning.classValues[std::size_t(lc - 1) * kerning.rightClasses + rc - 1];
  }
  // LVGL: (value * kern_scale) >> 4, an arithmetic shift.
  const int scaled = value * kerning.scale16;
  // Plain division rounds towards zero, but the shift rounds down, so negatives are rounded by
  // hand: -20 gives -((20 + 15) / 16) = -2, where -20 / 16 would give -1.
  return scaled >= 0 ? scaled / 16 : -((-scaled + 15) / 16);
}

// Carries over just the box size and the grey pixels; code, advance and placement stay behind with
// the glyph.
DecodedRecord GlyphRecord(const FontFileGlyph& glyph) {
  DecodedRecord record;
  record.width = glyph.width;
  record.height = glyph.height;
  record.grey = glyph.grey;
  return record;
}

namespace {

std::string U(std::uint32_t code) {
  std::string hex = CodeName(code);
  return "U+" + hex;
}

// ---------------------------------------------------------------------------------------------
// BDF

std::vector<std::string_view> Tokens(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// The whole token must be a decimal number: "12a", an empty token, a leading plus sign and a value
// too big for long long all fail.
bool Int(std::string_view text, long long& value) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && p == end;
}

// Thrown by the BDF helpers from any depth of the parsing loops and caught at the end of ReadBdf,
// which turns its text into the error result.
struct BdfFail {
  std::string text;
};

// Reads token i as a number, or throws with the line number and the keyword in t[0]. A missing
// token and a malformed one are treated alike.
long long Need(const std::vector<std::string_view>& t, std::size_t i, std::size_t lineNo) {
  long long v = 0;
  if (i >= t.size() || !Int(t[i], v))
    throw BdfFail{"line " + std::to_string(lineNo) + ": " + std::string(t.empty() ? "" : t[0]) +
                  " needs a number"};
  return v;
}

// A number that sizes or places something, within [lo, hi]: the sums and products the glyphs'
// boxes and the sheet make of these stay far inside an int.
int NeedIn(const std::vector<std::string_view>& t, std::size_t i, std::size_t lineNo, long long lo,
           long long hi) {
  const long long v = Need(t, i, lineNo);
  if (v < lo || v > hi)
    throw BdfFail{"line " + std::to_string(lineNo) + ": " + std::string(t[0]) + " " +
                  std::string(t[i]) + " is out of range (" + std::to_string(lo) + " to " +
                  std::to_string(hi) + ")"};
  return int(v);
}

// The symmetric range for sizes and offsets that may be negative, such as a glyph's left edge; box
// widths and heights use NeedIn with a lower limit of 0 instead.
int Metric(const std::vector<std::string_view>& t, std::size_t i, std::size_t lineNo) {
  return NeedIn(t, i, lineNo, -kMaxFontMetric, kMaxFontMetric);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Works in two passes over the same lines. The first checks the syntax, collects metrics and notes
// where each bitmap starts; the second, run once the total box area is known to fit pixelBudget,
// allocates and fills the pixels. On failure error is set and nothing is returned; on success
// error is left as it was.
std::optional<FontFile> ReadBdf(std::string_view text, std::string& error,
                                std::uint64_t pixelBudget) {
  std::vector<std::string_view> lines;
  // The bound includes text.size(), so empty text still yields one empty line and a final newline
  // yields an empty last one. Index n in lines is line n + 1 in messages.
  for (std::size_t i = 0; i <= text.size();) {
    std::size_t j = text.find('\n', i);
    if (j == std::string_view::npos) j = text.size();
    lines.push_back(text.substr(i, j - i));
    i = j + 1;
  }
  FontFile font;
  font.format = "BDF";
  try {
    std::size_t n = 0;
    while (n < lines.size() && Tokens(lines[n]).empty()) ++n;
    if (n >= lines.size() || Tokens(lines[n])[0] != "STARTFONT")
      throw BdfFail{"not a BDF font: it does not start with STARTFONT"};
    // -1 stands for a keyword that was not given, which lets the checks at the end skip it.
    long long chars = -1, defaultChar = -1;
    bool haveBox = false, ended = false;
    int box[4] = {0, 0, 0, 0};
    // Codes already taken; the first glyph with a code is kept and later ones become findings.
    std::set<std::uint32_t> seen;
    // Each glyph's bitmap is checked as it is read and filled in once the boxes of all of them
    // are known to fit the pixel budget: where its rows start (the line after BITMAP), or 0.
    std::vector<std::size_t> rowsAt;
    for (++n; n < lines.size(); ++n) {
      const std::vector<std::string_view> t = Tokens(lines[n]);
      if (t.empty()) continue;
      const std::size_t lineNo = n + 1;
      if (t[0] == "SIZE") {
        // SIZE is a fallback: it counts only while no pixel size is known, whereas PIXEL_SIZE
        // below overwrites, so PIXEL_SIZE wins whichever comes first.
        const int size = Metric(t, 1, lineNo);
        if (font.pixelSize == 0) font.pixelSize = size;
      } else if (t[0] == "PIXEL_SIZE") {
        font.pixelSize = Metric(t, 1, lineNo);
      } else if (t[0] == "FONTBOUNDINGBOX") {
        for (int k = 0; k < 4; ++k) box[k] = Metric(t, std::size_t(k) + 1, lineNo);
        haveBox = true;
      } else if (t[0] == "FONT_ASCENT") {
        font.ascent = Metric(t, 1, lineNo);
      } else if (t[0] == "FONT_DESCENT") {
        font.descent = Metric(t, 1, lineNo);
      } else if (t[0] == "DEFAULT_CHAR") {
        // Read without a range limit, so it stays a long long until the check after sorting has
        // ruled out values beyond 0x10FFFF.
        defaultChar = Need(t, 1, lineNo);
      } else if (t[0] == "CHARS") {
        chars = Need(t, 1, lineNo);
      } else if (t[0] == "ENDFONT") {
        ended = true;
        break;
      } else if (t[0] == "STARTCHAR") {
        const std::size_t startLine = lineNo;
        FontFileGlyph g;
        long long encoding = -1;
        bool haveBbx = false;
        std::size_t bitmapAt = 0;
        // Shares n with the outer loop, so that loop goes on after this glyph's ENDCHAR. Keywords
        // not handled here are passed over.
        for (++n;; ++n) {
          if (n >= lines.size())
            throw BdfFail{"line " + std::to_string(startLine) + ": STARTCHAR without ENDCHAR"};
          const std::vector<std::string_view> c = Tokens(lines[n]);
          if (c.empty()) continue;
          if (c[0] == "ENCODING") {
            encoding = Need(c, 1, n + 1);
          } else if (c[0] == "DWIDTH") {
            // Advances are held in sixteenths of a pixel, as for LVGL fonts: a DWIDTH of 7 becomes
            // 112.
            g.advance16 = Metric(c, 1, n + 1) * 16;
          } else if (c[0] == "BBX") {
            g.width = NeedIn(c, 1, n + 1, 0, kMaxBdfBox);
            g.height = NeedIn(c, 2, n + 1, 0, kMaxBdfBox);
            g.left = Metric(c, 3, n + 1);
            g.bottom = Metric(c, 4, n + 1);
            haveBbx = true;
          } else if (c[0] == "BITMAP") {
            // The number of digits a row needs comes from the BBX width, so the box has to be
            // known before any row is checked.
            if (!haveBbx) throw BdfFail{"line " + std::to_string(n + 1) + ": BITMAP before BBX"};
            // n + 1 is the index of the line after BITMAP. It can't be 0, as STARTFONT and
            // STARTCHAR come earlier, which leaves 0 free to mean no bitmap.
            bitmapAt = n + 1;
            // Rows are padded to whole bytes, two hex digits each: a width of 9 takes (9 + 7) / 8
            // = 2 bytes, so 4 digits.
            const std::size_t digits = std::size_t((g.width + 7) / 8) * 2;
            int row = 0;
            for (++n; n < lines.size(); ++n) {
              const std::vector<std::string_view> r = Tokens(lines[n]);
              if (!r.empty() && r[0] == "ENDCHAR") break;
              if (r.empty()) continue;
              // Rows beyond the box height are counted for the finding below but not checked, and
              // the second pass doesn't read them either.
              if (row < g.height) {
                if (r[0].size() != digits)
                  font.findings.push_back("line " + std::to_string(n + 1) + ": a row of " +
                                          std::to_string(r[0].size()) + " hex digits, BBX needs " +
                                          std::to_string(digits));
                bool padded = false;  // ink in the padding: one finding a row
                for (std::size_t d = 0; d < r[0].size(); ++d) {
                  const int v = HexDigit(r[0][d]);
                  // Rejecting bad digits here is what lets the second pass shift HexDigit's result
                  // without looking for -1.
                  if (v < 0) throw BdfFail{"line " + std::to_string(n + 1) + ": not hex"};
                  for (int b = 0; b < 4 && !padded; ++b) {
                    const std::size_t x = d * 4 + std::size_t(b);
                    // Bit 3 of a digit is its leftmost pixel. For a width of 9 with 4 digits,
                    // pixels 9 to 15 are padding, so a set bit at digit 2 (pixels 8 to 11) is a
                    // fault from its second bit on. Digits past the expected count are left to the
                    // length finding above.
                    if ((v >> (3 - b)) & 1 && x >= std::size_t(g.width) && x < digits * 4) {
                      font.findings.push_back("line " + std::to_string(n + 1) +
                                              ": ink in the row padding");
                      padded = true;
                    }
                  }
                }
              }
              ++row;
            }
            if (n >= lines.size())
              throw BdfFail{"line " + std::to_string(startLine) + ": STARTCHAR without ENDCHAR"};
            if (row != g.height)
              font.findings.push_back("line " + std::to_string(startLine) + ": " +
                                      std::to_string(row) + " bitmap rows, BBX says " +
                                      std::to_string(g.height));
            // The row loop stopped on ENDCHAR, so the glyph is finished and its loop must end as
            // well.
            break;
          } else if (c[0] == "ENDCHAR") {
            break;
          }
        }
        // A box without its BITMAP: a fault; it is drawn blank.
        if (bitmapAt == 0 && g.width && g.height)
          font.findings.push_back("line " + std::to_string(startLine) + ": no BITMAP, BBX says " +
                                  std::to_string(g.width) + " x " + std::to_string(g.height));
        // Findings about the glyph's rows have been recorded by now and stay, even though the
        // glyph itself is dropped.
        if (encoding < 0 || encoding > 0x10FFFF) continue;  // unencoded glyphs are not drawn
        g.code = std::uint32_t(encoding);
        if (!seen.insert(g.code).second) {
          font.findings.push_back("line " + std::to_string(startLine) + ": " + U(g.code) +
                                  " given twice");
          continue;
        }
        // box holds width, height, left and bottom. With 8 16 0 -4 a glyph must lie within 0 to 8
        // across and -4 to 12 up. Boxes of no area, such as a space's, are exempt.
        if (haveBox && g.width && g.height &&
            (g.left < box[2] || g.bottom < box[3] || g.left + g.width > box[2] + box[0] ||
             g.bottom + g.height > box[3] + box[1]))
          font.findings.push_back(U(g.code) + ": its box is outside FONTBOUNDINGBOX");
        font.glyphs.push_back(std::move(g));
        // Pushed together with the glyph so that rowsAt[i] belongs to font.glyphs[i]; sorting the
        // glyphs has to wait until the pixels are filled in.
        rowsAt.push_back(bitmapAt);
      }
    }
    // Summed in 64 bits and compared before any pixel memory is taken, so large boxes in a short
    // file are turned down cheaply.
    std::uint64_t pixels = 0;
    for (const FontFileGlyph& g : font.glyphs) pixels += std::uint64_t(g.width) * g.height;
    if (pixels > pixelBudget)
      throw BdfFail{"its " + std::to_string(font.glyphs.size()) + " glyphs' boxes add up to " +
                    std::to_string(pixels) + " pixels, more than the " +
                    std::to_string(pixelBudget) + " the inspector reads"};
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
      FontFileGlyph& g = font.glyphs[i];
      // Starts blank, so short rows, absent rows and a missing BITMAP leave 0 where no ink was
      // given.
      g.grey.assign(std::size_t(g.width) * g.height, 0);
      if (rowsAt[i] == 0) continue;
      int row = 0;
      // The first pass found an ENDCHAR after these rows, so k stops there at the latest and stays
      // within lines.
      for (std::size_t k = rowsAt[i]; row < g.height; ++k) {
        const std::vector<std::string_view> r = Tokens(lines[k]);
        if (!r.empty() && r[0] == "ENDCHAR") break;
        if (r.empty()) continue;
        // Four pixels to a digit, leftmost in the high bit: the row "A0" is 1010 0000 and inks
        // pixels 0 and 2. A row with too few digits ends early.
        for (std::size_t x = 0; x < std::size_t(g.width) && x / 4 < r[0].size(); ++x)
          if ((HexDigit(r[0][x / 4]) >> (3 - x % 4)) & 1)
            g.grey[std::size_t(row) * g.width + x] = 255;
        ++row;
      }
    }
    if (!ended) font.findings.push_back("no ENDFONT");
    // Compared with the glyphs kept, so unencoded and repeated glyphs in the file make the numbers
    // differ.
    if (chars >= 0 && std::size_t(chars) != font.glyphs.size())
      font.findings.push_back("CHARS says " + std::to_string(chars) + ", the file holds " +
                              std::to_string(font.glyphs.size()) + " encoded glyphs");
    std::sort(font.glyphs.begin(), font.glyphs.end(),
              [](const FontFileGlyph& a, const FontFileGlyph& b) { return a.code < b.code; });
    // Find needs the order set by the sort just above.
    if (defaultChar >= 0 && (defaultChar > 0x10FFFF || !font.Find(std::uint32_t(defaultChar))))
      font.findings.push_back("DEFAULT_CHAR " + std::to_string(defaultChar) +
                              " is not in the font");
  } catch (const BdfFail& fail) {
    error = fail.text;
    return std::nullopt;
  }
  return font;
}

// ---------------------------------------------------------------------------------------------
// LVGL binary

namespace {

// Little-endian access to the file's bytes, held by reference. The readers check no bounds: each
// caller must first have covered the range with Has or with a table size that was checked.
struct Bytes {
  const std::vector<std::uint8_t>& b;
  // Subtracts rather than adding at + n, which could wrap around for huge values. In a file of 10
  // bytes, 2 bytes at 8 fit and 3 do not.
  bool Has(std::uint64_t at, std::uint64_t n) const { return at <= b.size() && n <= b.size() - at; }
  std::uint32_t U8(std::uint64_t at) const { return b[at]; }
  std::uint32_t U16(std::uint64_t at) const { return b[at] | (std::uint32_t(b[at + 1]) << 8); }
  // Passing through int16_t brings back the sign: 0xFFFD reads as -3.
  std::int32_t S16(std::uint64_t at) const { return std::int16_t(U16(at)); }
  std::uint32_t U32(std::uint64_t at) const { return U16(at) | (U16(at + 2) << 16); }
};

// Reads bits from the most significant bit of each byte, within [begin, end) of the file.
struct BitReader {
  const std::vector<std::uint8_t>& b;
  std::uint64_t pos;  // bit position in the file
  std::uint64_t end;  // bit position where the record ends
  bool overrun = false;
  // From the byte 0xA5 (1010 0101), Get(3) gives 101 = 5 and a following Get(2) gives 0. Asking
  // for 0 bits gives 0 and moves nothing.
  std::uint32_t Get(int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      if (pos >= end) {
        overrun = true;
        v <<= 1;
        continue;
      }
      v = (v << 1) | ((b[pos >> 3] >> (7 - (pos & 7))) & 1u);
      ++pos;
    }
    return v;
  }
  // n is at most kMaxLvglFieldBits, so the value fits an int32_t.
  std::int32_t GetSigned(int n) {
    const std::int64_t v = Get(n);
    if (n > 0 && (v >> (n - 1)) & 1) return std::int32_t(v - (std::int64_t(1) << n));
    return std::int32_t(v);
  }
};

// LVGL's run-length code: a value equal to the one before starts a repeat; then a 1 bit per
// repeat, a 0 bit and a new value to end it; after ten 1 bits the eleventh is followed by a
// 6-bit count c (c - 1 more repeats, then a new value; 0: a new value at once).
std::vector<std::uint8_t> Decompress(BitReader& r, std::size_t count, int bpp) {
  std::vector<std::uint8_t> out(count);
  enum { kSingle, kRepeat, kCounter } state = kSingle;
  std::uint32_t prev = 0, n = 0;
  bool first = true;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint32_t v = 0;
    if (state == kSingle) {
      v = r.Get(bpp);
      // Without first, an opening value of 0 would match the initial prev and wrongly start a
      // repeat.
      if (!first && v == prev) {
        n = 0;
        state = kRepeat;
      }
      prev = v;
    } else if (state == kRepeat) {
      ++n;
      if (r.Get(1)) {
        v = prev;
        // n now holds the count c. With c = 3 this pixel repeats prev, the counter state adds two
        // more, and the third turn there reads a new value. With c = 0 the new value takes this
        // pixel's place.
        if (n == 11) {
          n = r.Get(6);
          if (n != 0) {
            state = kCounter;
          } else {
            v = prev = r.Get(bpp);
            state = kSingle;
          }
        }
      } else {
        // Going back to kSingle means a next value equal to this one starts a fresh repeat.
        v = prev = r.Get(bpp);
        state = kSingle;
      }
    } else {
      v = prev;
      if (--n == 0) {
        v = prev = r.Get(bpp);
        state = kSingle;
      }
    }
    first = false;
    out[i] = std::uint8_t(v);
  }
  return out;
}

}  // namespace

// Returns width * height raw values of bpp bits, row by row and not yet scaled to grey.
// Compression 0 is plain packed bits, and other values are run-length coded. bpp must be at most 8
// to fit a byte, and bitEnd must lie within the file; ReadLvglBin checks both. Pixels after the
// end of the bits come from zero bits, and overrun reports it.
std::vector<std::uint8_t> DecodeLvglPixels(const std::vector<std::uint8_t>& bytes,
                                           std::uint64_t bitFrom, std::uint64_t bitEnd, int width,
                                           int height, int bpp, int compression, bool& overrun) {
  BitReader r{bytes, bitFrom, bitEnd};
  const std::size_t pixels = std::size_t(width) * std::size_t(height);
  std::vector<std::uint8_t> values;
  if (compression == 0) {
    values.resize(pixels);
    for (std::uint8_t& v : values) v = std::uint8_t(r.Get(bpp));
  } else {
    values = Decompress(r, pixels, bpp);
    // With compression 1 each row was stored as its XOR with the row above. Going top to bottom
    // matters, since each row needs the one above already restored: 3 above a stored 1 gives 3 ^ 1
    // = 2. Row 0 is stored as it is.
    if (compression == 1)
      for (int y = 1; y < height; ++y)
        for (int x = 0; x < width; ++x)
          values[std::size_t(y) * width + x] ^= values[std::size_t(y - 1) * width + x];
  }
  overrun = r.overrun;
  return values;
}

namespace {

// Checks that a table starts at byte at: a 4-byte size, then a 4-letter label. The size includes
// these 8 bytes, so the next table is at at + size. Success means the whole table lies in the
// file, which callers build on when reading its fields.
std::optional<std::uint64_t> Table(const Bytes& f, std::uint64_t at, const char* label,
                                   std::uint32_t& size, std::string& error) {
  if (!f.Has(at, 8)) {
    error = std::string("the file ends before the ") + label + " table";
    return std::nullopt;
  }
  size = f.U32(at);
  if (std::string(reinterpret_cast<const char*>(&f.b[at + 4]), 4) != label) {
    error = std::string("no ") + label + " table at byte " + std::to_string(at);
    return std::nullopt;
  }
  if (size < 8 || !f.Has(at, size)) {
    error = std::string("the ") + label + " table's size " + std::to_string(size) +
            " does not fit the file";
    return std::nullopt;
  }
  return at;
}

// Reads the kern table that follows glyf when the head counts one (4 tables after it), into
// font.kerning; `ids` is the loca table's glyph count. Faults are findings: LVGL binary-searches
// the pairs, so they must ascend; every id and class must lie within its table.
void ReadKernTable(const Bytes& f, std::uint64_t at, std::uint32_t ids, FontFile& font) {
  // The head table must have been checked to hold at least 42 bytes, as this function reads fields
  // from it directly.
  const std::uint32_t tables = f.U16(12);
  const bool labelled = f.Has(at, 8) && std::memcmp(&f.b[at + 4], "kern", 4) == 0;
  if (tables < 4) {
    if (labelled) font.findings.push_back("a kern table the head does not count (it counts " +
                                          std::to_string(tables) + " tables after it)");
    return;
  }
  std::uint32_t size = 0;
  // A local text, so that a broken kern table becomes a finding and the font is still returned.
  std::string error;
  if (!Table(f, at, "kern", size, error)) {
    font.findings.push_back("the head counts a kern table: " + error);
    return;
  }
  FontFileKerning& k = font.kerning;
  k.scale16 = int(f.U16(32));
  const std::uint64_t end = at + size;
  // Like Has, but against the end of this table rather than of the file.
  auto fits = [&](std::uint64_t from, std::uint64_t n) { return from <= end && n <= end - from; };
  if (!fits(at, 12)) {
    font.findings.push_back("the kern table is shorter than its header");
    return;
  }
  const std::uint32_t format = f.U8(at + 8);
  const bool wide = f.U8(35) != 0;  // the head's glyph id format
  if (format == 0) {
    if (!fits(at + 12, 4)) {
      font.findings.push_back("the kern table is shorter than its pair count");
      return;
    }
    const std::uint64_t count = f.U32(at + 12);
    const std::uint64_t idBytes = wide ? 4 : 2;
    // Ids and values together take idBytes + 1 bytes a pair. A 24-byte table with one-byte ids has
    // 8 bytes left after the headers, room for 8 / 3 = 2 pairs.
    if (count > (end - at - 16) / (idBytes + 1)) {
      font.findings.push_back("the kern table is shorter than its " + std::to_string(count) +
                              " pairs");
      return;
    }
    // Set only after the sizes check out; until then form stays empty and Kerning16 gives 0.
    k.form = "pairs";
    // The id pairs come first as one block, then one signed byte a pair in the same order.
    const std::uint64_t valuesAt = at + 16 + count * idBytes;
    std::pair<std::uint32_t, std::uint32_t> last{0, 0};
    bool reported = false;
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t p = at + 16 + i * idBytes;
      const std::pair<std::uint32_t, std::uint32_t> ids2 =
          wide ? std::pair{f.U16(p), f.U16(p + 2)} : std::pair{f.U8(p), f.U8(p + 1)};
      // Pairs compare by left id, then right id, so a repeated pair also counts as out of order.
      // Just the first faulty pair is reported, but each pair is stored, and a later duplicate
      // replaces the earlier value.
      if (!reported && (ids2.first >= ids || ids2.second >= ids || (i > 0 && ids2 <= last))) {
        font.findings.push_back("kern pair " + std::to_string(i) + " (glyph ids " +
                                std::to_string(ids2.first) + ", " + std::to_string(ids2.second) +
                                ") is " + (ids2.first >= ids || ids2.second >= ids
                                               ? "beyond the loca table"
                                               : "out of order (LVGL searches them sorted)"));
        reported = true;
      }
      last = ids2;
      k.pairs[ids2] = std::int8_t(f.U8(valuesAt + i));
    }
  } else if (format == 3) {
    if (!fits(at + 12, 4)) {
      font.findings.push_back("the kern table is shorter than its class header");
      return;
    }
    const std::uint64_t mapLength = f.U16(at + 12);
    k.leftClasses = int(f.U8(at + 14));
    k.rightClasses = int(f.U8(at + 15));
    const std::uint64_t values = std::uint64_t(k.leftClasses) * std::uint64_t(k.rightClasses);
    // Two maps of one byte a glyph id, left then right, followed by one value for each combination
    // of classes.
    if (!fits(at + 16, 2 * mapLength + values)) {
      font.findings.push_back("the kern table is shorter than its class maps and values");
      return;
    }
    if (mapLength != ids)
      font.findings.push_back("the kern table's class maps cover " + std::to_string(mapLength) +
                              " glyph ids, the loca table " + std::to_string(ids));
    k.form = "classes";
    k.leftClass.assign(f.b.begin() + std::ptrdiff_t(at + 16),
                       f.b.begin() + std::ptrdiff_t(at + 16 + mapLength));
    k.rightClass.assign(f.b.begin() + std::ptrdiff_t(at + 16 + mapLength),
                        f.b.begin() + std::ptrdiff_t(at + 16 + 2 * mapLength));
    for (std::uint64_t i = 0; i < values; ++i)
      k.classValues.push_back(std::int8_t(f.U8(at + 16 + 2 * mapLength + i)));
    // A class beyond the counts would index past the values: read as none.
    bool beyond = false;
    // Classes run from 1 to the count, so a class equal to the count is still valid.
    for (std::uint8_t& c : k.leftClass)
      if (c > k.leftClasses) c = 0, beyond = true;
    for (std::uint8_t& c : k.rightClass)
      if (c > k.rightClasses) c = 0, beyond = true;
    if (beyond) font.findings.push_back("the kern table's class maps name classes beyond its counts");
  } else {
    font.findings.push_back("the kern table's format " + std::to_string(format) +
                            " is neither 0 (pairs) nor 3 (classes)");
  }
}

}  // namespace

// Follows the tables in file order, each starting where the one before ends: head, cmap, loca,
// glyf and perhaps kern. Broken head, loca or cmap structure and a spent pixel budget give an
// error and no font; a bad character map, glyph offset or kern table only adds findings.
std::optional<FontFile> ReadLvglBin(const std::vector<std::uint8_t>& bytes, std::string& error,
                                    std::uint64_t pixelBudget) {
  const Bytes f{bytes};
  FontFile font;
  font.format = "LVGL binary";
  std::uint32_t headSize = 0, cmapSize = 0, locaSize = 0, glyfSize = 0;
  if (!Table(f, 0, "head", headSize, error)) return std::nullopt;
  // The fixed fields read below reach up to byte 41, hence 42 bytes.
  if (headSize < 42) {
    error = "the head table is " + std::to_string(headSize) + " bytes, shorter than its fields";
    return std::nullopt;
  }
  font.pixelSize = int(f.U16(14));
  font.ascent = int(f.U16(16));
  // The file stores the descent as a negative number; the font keeps it positive, so -3 becomes 3.
  font.descent = -f.S16(18);
  const std::uint32_t defaultAdvance = f.U16(30);
  const std::uint32_t locaFormat = f.U8(34), advanceFormat = f.U8(36);
  font.bitsPerPixel = int(f.U8(37));
  const int xyBits = int(f.U8(38)), whBits = int(f.U8(39)), advBits = int(f.U8(40));
  const std::uint32_t compression = f.U8(41);
  font.compressed = compression != 0;
  font.subpixels = headSize > 42 ? int(f.U8(42)) : 0;
  if (font.bitsPerPixel < 1 || font.bitsPerPixel > 8 || compression > 2) {
    error = "the head table holds " + std::to_string(font.bitsPerPixel) +
            " bits per pixel and compression " + std::to_string(compression) +
            ", which no LVGL font has";
    return std::nullopt;
  }
  // LVGL's glyph descriptor keeps these in 16 bits at most (the writer refuses more).
  if (xyBits > kMaxLvglFieldBits || whBits > kMaxLvglFieldBits || advBits > kMaxLvglFieldBits) {
    error = "the head table's glyph fields are " + std::to_string(xyBits) + " (x, y), " +
            std::to_string(whBits) + " (width, height) and " + std::to_string(advBits) +
            " (advance) bits; LVGL's are at most " + std::to_string(kMaxLvglFieldBits);
    return std::nullopt;
  }
  const std::uint64_t cmapAt = headSize;
  if (!Table(f, cmapAt, "cmap", cmapSize, error)) return std::nullopt;
  const std::uint64_t locaAt = cmapAt + cmapSize;
  if (!Table(f, locaAt, "loca", locaSize, error)) return std::nullopt;
  const std::uint64_t glyfAt = locaAt + locaSize;
  if (!Table(f, glyfAt, "glyf", glyfSize, error)) return std::nullopt;

  // loca
  const std::uint32_t count = locaSize >= 12 ? f.U32(locaAt + 8) : 0;
  const std::uint64_t entry = locaFormat ? 4 : 2;
  if (locaSize < 12 || std::uint64_t(count) * entry > locaSize - 12) {
    error = "the loca table is shorter than its " + std::to_string(count) + " offsets";
    return std::nullopt;
  }
  std::vector<std::uint64_t> offsets(count);
  for (std::uint32_t i = 0; i < count; ++i)
    offsets[i] = locaFormat ? f.U32(locaAt + 12 + 4 * std::uint64_t(i))
                            : f.U16(locaAt + 12 + 2 * std::uint64_t(i));
  for (std::uint32_t i = 0; i < count; ++i) {
    // Offsets count from the start of the glyf table, so one below 8 would point into its header.
    // An offset equal to glyfSize passes as an empty record.
    if (offsets[i] < 8 || offsets[i] > glyfSize)
      font.findings.push_back("glyph id " + std::to_string(i) + ": offset " +
                              std::to_string(offsets[i]) + " outside the glyf table");
    else if (i > 0 && offsets[i] < offsets[i - 1])
      font.findings.push_back("glyph id " + std::to_string(i) + ": offsets not ascending");
  }

  // cmap: code -> glyph id
  std::map<std::uint32_t, std::uint32_t> codeToId;
  const std::uint32_t maps = cmapSize >= 12 ? f.U32(cmapAt + 8) : 0;
  if (cmapSize < 12 || std::uint64_t(maps) * 16 > cmapSize - 12) {
    error = "the cmap table is shorter than its " + std::to_string(maps) + " headers";
    return std::nullopt;
  }
  // Maps of Unicode name no more codes than it has, so reading them is bounded however many
  // headers the table holds.
  std::uint64_t codesNamed = 0;
  for (std::uint32_t m = 0; m < maps; ++m) {
    const std::uint64_t h = cmapAt + 12 + 16 * std::uint64_t(m);
    const std::uint32_t type = f.U8(h + 14);
    // Kinds 1 and 3 list their codes one by one, so their entry count is what costs time; the
    // other kinds walk the whole range.
    codesNamed += type == 1 || type == 3 ? f.U16(h + 12) : f.U16(h + 8);
  }
  if (codesNamed > kUnicodeCodes) {
    error = "the cmap table's " + std::to_string(maps) + " character maps name " +
            std::to_string(codesNamed) + " codes, more than Unicode has";
    return std::nullopt;
  }
  std::uint64_t previousEnd = 0;
  for (std::uint32_t m = 0; m < maps; ++m) {
    const std::uint64_t h = cmapAt + 12 + 16 * std::uint64_t(m);
    const std::uint32_t dataOffset = f.U32(h), start = f.U32(h + 4), length = f.U16(h + 8);
    const std::uint32_t idStart = f.U16(h + 10), entries = f.U16(h + 12), type = f.U8(h + 14);
    const std::string name = "character map " + std::to_string(m);
    if (m > 0 && start < previousEnd)
      font.findings.push_back(name + " overlaps or precedes the one before");
    // One past the last code, so a map may start exactly where the one before ended. The 64-bit
    // sum can't wrap, and passing this check also keeps start + k from overflowing below.
    previousEnd = std::uint64_t(start) + length;
    if (length > 0 && previousEnd > kUnicodeCodes) {
      font.findings.push_back(name + ": codes beyond U+10FFFF");
      continue;
    }
    // Checks that the map's data lies in the cmap table, counting its offset from the table's
    // start; offset 0 is taken as no data.
    auto data = [&](std::uint64_t bytesNeeded) {
      if (dataOffset == 0 || dataOffset > cmapSize || bytesNeeded > cmapSize - dataOffset) {
        font.findings.push_back(name + ": its data is outside the cmap table");
        return false;
      }
      return true;
    };
    // Each kind of fault once a map, at its first code: a map of 65,535 codes is one line.
    bool beyondLoca = false, notAscending = false, beyondRange = false;
    // Glyph id 0 means no glyph and is left out. Ids beyond loca are never stored, which is why
    // the glyph loops may index offsets by id without a check. emplace keeps the first id when two
    // maps name the same code.
    auto add = [&](std::uint32_t code, std::uint32_t id) {
      if (id == 0) return;
      if (id >= count) {
        if (!beyondLoca)
          font.findings.push_back(U(code) + ": glyph id " + std::to_string(id) +
                                  " beyond the loca table's " + std::to_string(count));
        beyondLoca = true;
        return;
      }
      codeToId.emplace(code, id);
    };
    if (type == 2) {
      // Kind 2 has no data: ids run along with the codes. With start 32 and idStart 1, code 65
      // gets id 1 + 33 = 34.
      for (std::uint32_t k = 0; k < length; ++k) add(start + k, idStart + k);
    } else if (type == 0) {
      if (!data(length)) continue;
      // Kind 0 has one byte for each code in the range, added to idStart.
      for (std::uint32_t k = 0; k < length; ++k)
        add(start + k, idStart + f.U8(cmapAt + dataOffset + k));
    } else if (type == 1 || type == 3) {
      // Both kinds list 2-byte codes relative to start. Kind 1 adds a second list of 2-byte id
      // offsets behind it, so 4 bytes an entry; for kind 3 the id follows from the entry's
      // position.
      if (!data(std::uint64_t(entries) * (type == 1 ? 4 : 2))) continue;
      std::uint32_t last = 0;
      for (std::uint32_t k = 0; k < entries; ++k) {
        const std::uint32_t rel = f.U16(cmapAt + dataOffset + 2 * std::uint64_t(k));
        if (k > 0 && rel <= last && !notAscending) {
          font.findings.push_back(name + ": codes not ascending");
          notAscending = true;
        }
        last = rel;
        if (rel >= length) {
          if (!beyondRange) font.findings.push_back(name + ": a code beyond its range");
          beyondRange = true;
          continue;
        }
        const std::uint32_t id =
            type == 3 ? idStart + k
                      : idStart + f.U16(cmapAt + dataOffset + 2 * std::uint64_t(entries) +
                                        2 * std::uint64_t(k));
        add(start + rel, id);
      }
    } else {
      font.findings.push_back(name + ": unknown kind " + std::to_string(type));
    }
  }

  // glyf. A record runs from its offset to the next one, within the table. Each glyph id's box
  // is read first: codes that share a glyph id each hold a copy of it, and all of them together
  // must fit the pixel budget before any is decoded. Then each glyph id is decoded once.
  const auto recordOf = [&](std::uint32_t id) {
    const std::uint64_t end =
        std::min<std::uint64_t>(id + 1 < count ? offsets[id + 1] : glyfSize, glyfSize);
    return BitReader{bytes, (glyfAt + offsets[id]) * 8,
                     (glyfAt + std::max(end, offsets[id])) * 8};
  };
  struct Box {
    FontFileGlyph glyph;    // its metrics; code and pixels still to come
    std::uint64_t bitsAt;   // where its pixels start
    bool overrun = false;   // the record ends inside these fields
    bool tooLarge = false;  // beyond kMaxGlyphPixels: not decoded
  };
  std::map<std::uint32_t, Box> boxes;  // by glyph id
  std::uint64_t pixelsHeld = 0, glyphsHeld = 0;
  for (const auto& [code, id] : codeToId) {
    // A bad offset gets no box, so the decoding loop skips this code too; its entry in glyphIds
    // remains.
    if (offsets[id] < 8 || offsets[id] > glyfSize) continue;
    auto it = boxes.find(id);
    if (it == boxes.end()) {
      BitReader r = recordOf(id);
      Box box;
      FontFileGlyph& g = box.glyph;
      // The fields follow each other without padding: advance, x, y, width, height, then pixels.
      // The reads must keep this order, as r.pos afterwards marks the first pixel. Without advance
      // bits the head's default applies.
      const std::uint32_t advance = advBits ? r.Get(advBits) : defaultAdvance;
      // Format 0 holds whole pixels, so 7 becomes 112 sixteenths; otherwise the value is in
      // sixteenths already.
      g.advance16 = int(advanceFormat == 0 ? advance * 16 : advance);
      g.left = r.GetSigned(xyBits);
      g.bottom = r.GetSigned(xyBits);
      g.width = int(r.Get(whBits));
      g.height = int(r.Get(whBits));
      box.bitsAt = r.pos;
      box.overrun = r.overrun;
      box.tooLarge = std::uint64_t(g.width) * std::uint64_t(g.height) > kMaxGlyphPixels;
      if (box.tooLarge)
        font.findings.push_back(U(code) + ": a box of " + std::to_string(g.width) + " x " +
                                std::to_string(g.height) + " beyond any font");
      it = boxes.emplace(id, std::move(box)).first;
    }
    if (it->second.tooLarge) continue;
    // Added for each code, not each glyph id, because the loop below gives each code its own copy:
    // three codes sharing a 10 x 10 glyph count 300 pixels.
    pixelsHeld += std::uint64_t(it->second.glyph.width) * std::uint64_t(it->second.glyph.height);
    ++glyphsHeld;
  }
  if (pixelsHeld > pixelBudget) {
    error = "its " + std::to_string(glyphsHeld) + " glyphs' boxes add up to " +
            std::to_string(pixelsHeld) + " pixels, more than the " + std::to_string(pixelBudget) +
            " the inspector reads";
    return std::nullopt;
  }
  const int bpp = font.bitsPerPixel;
  const std::uint32_t maxValue = (1u << bpp) - 1;
  // Holds indices rather than pointers, since font.glyphs may move its elements as it grows.
  std::map<std::uint32_t, std::size_t> decoded;  // glyph id -> its first glyph in font.glyphs
  for (const auto& [code, id] : codeToId) {
    const auto box = boxes.find(id);
    if (box == boxes.end() || box->second.tooLarge) continue;
    if (const auto it = decoded.find(id); it != decoded.end()) {
      FontFileGlyph g = font.glyphs[it->second];
      g.code = code;
      font.glyphs.push_back(std::move(g));
      continue;
    }
    FontFileGlyph g = box->second.glyph;
    g.code = code;
    const std::size_t pixels = std::size_t(g.width) * std::size_t(g.height);
    bool overrun = false;
    const std::vector<std::uint8_t> values =
        DecodeLvglPixels(bytes, box->second.bitsAt, recordOf(id).end, g.width, g.height, bpp,
                         int(compression), overrun);
    if (overrun || box->second.overrun)
      font.findings.push_back(U(code) + ": its record is shorter than its " +
                              std::to_string(g.width) + " x " + std::to_string(g.height) + " box");
    g.grey.resize(pixels);
    for (std::size_t i = 0; i < pixels; ++i)
      g.grey[i] = std::uint8_t(std::min<std::uint32_t>(values[i], maxValue) * 255 / maxValue);
    decoded.emplace(id, font.glyphs.size());
    font.glyphs.push_back(std::move(g));
  }
  // Moved only now, after the last loop over it; from here Kerning16 finds glyph ids in the font
  // itself.
  font.glyphIds = std::move(codeToId);
  ReadKernTable(f, glyfAt + glyfSize, count, font);
  return font;
}

}  // namespace tess::inspect
