/*
 * Generates the C header by appending text piece by piece. The layout and pixel format are
 * examined here, at generation time, so the emitted functions hold only the branch their library
 * needs. The order of the pieces matters to the C compiler: the macros and, for a character set,
 * the index table come first because the offset and pixel functions use them, and the embedded
 * data comes last because its glyph function calls the offset function.
 */
#include "generators/CHeader.h"

#include <cctype>

#include "engine/Hex.h"
#include "engine/CText.h"

namespace tess {

namespace {

// A hex constant as the header writes it: "0x" and at least `digits` digits.
std::string CHex(std::uint64_t value, int digits) {
  return "0x" + Hex(value, digits);
}

// An unsigned constant: "u" while it fits 16 bits (an int on every C target), "ul" up to 32
// bits, "ull" beyond.
std::string Unsigned(std::uint64_t value) {
  // 65535 becomes 65535u and 65536 becomes 65536ul.
  const char* suffix = value <= 0xFFFF ? "u" : value <= 0xFFFFFFFFu ? "ul" : "ull";
  return std::to_string(value) + suffix;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  // toupper is undefined for negative values, which a plain char may hold, hence the step through
  // unsigned char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The first and last codes a layout holds: GB2312 codes span whole rows of cells A1..FE.
void CodeRange(const Layout& layout, std::uint32_t& first, std::uint32_t& last) {
  // An empty layout has no record 0, and count - 1 would wrap around, so both codes are then 0.
  const std::uint64_t count = layout.Count();
  first = count ? layout.Code(0) : 0;
  last = count ? layout.Code(count - 1) : 0;
}

// Emits the lookup from code to byte offset. Each branch for a computed layout rejects codes
// outside its range before it subtracts the first code, because the C arithmetic is unsigned and a
// smaller code would wrap to a huge index.
void AppendOffsetFunction(std::string& h, const CHeaderInput& in) {
  const std::string& p = in.prefix;
  const Layout& layout = *in.layout;
  h += "/* The offset of `code`'s record from the library's start, in bytes; -1 when the library\n"
       "   does not hold the code. */\n";
  h += "static inline long " + p + "_offset(unsigned long code) {\n";
  switch (layout.kind) {
    case LayoutKind::kGb2312:
    case LayoutKind::kGbk:
    case LayoutKind::kBig5: {
      // Rows of RowLength() records, one row per lead byte.
      const std::string first = CHex(layout.first, 2) + "u";
      h += "  unsigned long row = code >> 8;\n";
      h += "  unsigned long trail = code & 0xFFu;\n";
      h += "  unsigned long k;\n";
      h += "  if (code > 0xFFFFu || ";
      // With a first row of 0 the lower test is left out: an unsigned value is never below 0, and
      // compilers can warn about such a comparison. The Unicode range below does the same.
      if (layout.first > 0) h += "row < " + first + " || ";
      h += "row > " + CHex(layout.last, 2) + "u) return -1;\n";
      if (layout.kind == LayoutKind::kGb2312) {
        // The trail bytes A1..FE map to k = 0..93.
        h += "  if (trail < 0xA1u || trail > 0xFEu) return -1;\n";
        h += "  k = trail - 0xA1u;\n";
      } else {
        h += "  if (trail >= 0x40u && trail <= 0x7Eu) {\n";
        h += "    k = trail - 0x40u;\n";
        // Both remaining layouts start with trails 40..7E as k = 0..62, then continue after a gap.
        // GBK skips only 7F, so 80 gives 0x80 - 0x41 = 63 and FE gives 189. Big5 resumes at A1,
        // which gives 63, and ends at FE with 156. The numbering has to stay gapless, since k
        // counts records within a row.
        if (layout.kind == LayoutKind::kGbk) {
          h += "  } else if (trail >= 0x80u && trail <= 0xFEu) {\n";
          h += "    k = trail - 0x41u;\n";
        } else {
          h += "  } else if (trail >= 0xA1u && trail <= 0xFEu) {\n";
          h += "    k = trail - 0xA1u + 63u;\n";
        }
        h += "  } else {\n";
        h += "    return -1;\n";
        h += "  }\n";
      }
      // Whole rows are counted first, then the place in the row. With a first row of A1 and 94
      // records a row, code B0A1 gives 15 * 94 + 0 = 1410 records. The sum is signed because the
      // function returns -1 for codes not held.
      h += "  return ((long)(row - " + first + ") * " + std::to_string(layout.RowLength()) +
           "L + (long)k) * (long)" + p + "_RECORD_BYTES;\n";
      break;
    }
    case LayoutKind::kAscii:
      h += "  if (code < 0x20u || code > 0x7Eu) return -1;\n";
      // This is the only branch that adds HEADER_BYTES; the others place record 0 at offset 0.
      // With 97 header bytes and records of 16 bytes, 'A' (0x41) lies at 97 + 33 * 16 = 625.
      h += "  return (long)" + p + "_HEADER_BYTES + (long)(code - 0x20u) * (long)" + p +
           "_RECORD_BYTES;\n";
      break;
    case LayoutKind::kUnicode: {
      const std::string first = CHex(layout.first, 4) + "u";
      h += "  if (";
      if (layout.first > 0) h += "code < " + first + " || ";
      h += "code > " + CHex(layout.last, 4) + "u) return -1;\n";
      h += "  return (long)(code - " + first + ") * (long)" + p + "_RECORD_BYTES;\n";
      break;
    }
    case LayoutKind::kChars:
      // The search narrows to the first index entry not below the code, which requires an
      // ascending table. For entries 0041, 4E00, 4E8C and code 4E00, hi drops to 1, lo rises to 1,
      // and entry 1 matches. A code above the last entry ends with lo equal to GLYPH_COUNT, so
      // that bound is tested before the entry is read.
      h += "  unsigned long lo = 0u;\n";
      h += "  unsigned long hi = " + p + "_GLYPH_COUNT;\n";
      h += "  while (lo < hi) {\n";
      h += "    unsigned long mid = lo + (hi - lo) / 2u;\n";
      h += "    if ((unsigned long)" + p + "_index[mid] < code) {\n";
      h += "      lo = mid + 1u;\n";
      h += "    } else {\n";
      h += "      hi = mid;\n";
      h += "    }\n";
      h += "  }\n";
      h += "  if (lo < " + p + "_GLYPH_COUNT && (unsigned long)" + p + "_index[lo] == code)\n";
      h += "    return (long)lo * (long)" + p + "_RECORD_BYTES;\n";
      h += "  return -1;\n";
      break;
  }
  h += "}\n\n";
}

// Emits the pixel reader for the one way this format stores pixels. The C function does not check
// x and y; callers keep them below CELL_WIDTH and CELL_HEIGHT.
void AppendPixelFunction(std::string& h, const CHeaderInput& in) {
  const std::string& p = in.prefix;
  const RecordGeometry& g = in.format.geometry;
  h += "/* The value pixel (x, y) of a record stores: 0 .. 2^" + p +
       "_BITS_PER_PIXEL - 1 (word16: the whole\n   16-bit word). */\n";
  h += "static inline unsigned int " + p +
       "_pixel(const unsigned char *record, unsigned int x, unsigned int y) {\n";
  // A page is one byte per column, so y / 8 picks the page and x the byte in it. In a cell 16
  // wide, pixel (3, 10) is in byte 1 * 16 + 3 = 19, shifted by 2 when the least significant bit
  // comes first and by 5 otherwise.
  if (g.scan == Scan::kColumns) {
    h += "  unsigned int byte = record[(unsigned long)(y / 8u) * " + p + "_CELL_WIDTH + x];\n";
    h += std::string("  return (byte >> ") +
         (g.bitOrder == BitOrder::kMsbFirst ? "(7u - y % 8u)" : "(y % 8u)") + ") & 1u;\n";
  } else if (g.bits == 16) {
    // The word is put together from single bytes, low byte first, so the result depends on neither
    // the byte order nor the alignment rules of the target.
    h += "  unsigned long at = 2u * ((unsigned long)y * " + p + "_CELL_WIDTH + x);\n";
    h += "  return (unsigned int)record[at] | (unsigned int)record[at + 1u] << 8;\n";
  } else if (g.bits == 8) {
    h += "  return record[(unsigned long)y * " + p + "_ROW_BYTES + x];\n";
  } else {
    // Several pixels can share a byte here, and one byte is read per pixel, so a pixel must not
    // straddle two. At 2 bits, x = 5 starts at bit 10: byte 1, bit 2 of it. The shift is 8 - 2 - 2
    // = 4 with the most significant bits first, otherwise 2, and the mask is 3.
    const std::string bits = p + "_BITS_PER_PIXEL";
    h += "  unsigned long bit = (unsigned long)x * " + bits + ";\n";
    h += "  unsigned int byte = record[(unsigned long)y * " + p + "_ROW_BYTES + bit / 8u];\n";
    if (g.bitOrder == BitOrder::kMsbFirst) {
      h += "  unsigned int shift = 8u - " + bits + " - (unsigned int)(bit % 8u);\n";
    } else {
      h += "  unsigned int shift = (unsigned int)(bit % 8u);\n";
    }
    h += "  return (byte >> shift) & ((1u << " + bits + ") - 1u);\n";
  }
  h += "}\n\n";
}

void AppendData(std::string& h, const CHeaderInput& in) {
  const std::string& p = in.prefix;
  const std::uint64_t n = in.libraryBytes;
  h += "/* The library's bytes, as in the library file from " + p + "_FILE_OFFSET on. */\n";
  // C has no arrays of length zero, so an empty library is declared with one element, filled with
  // 0 below.
  h += "static const unsigned char " + p + "_data[" + std::to_string(n ? n : 1) + "] = {";
  // A byte takes six characters, such as " 0x1F,", so this one reservation covers nearly all of
  // the array's text.
  h.reserve(h.size() + n * 6 + 256);
  for (std::uint64_t i = 0; i < n; ++i) {
    if (i % 16 == 0) h += "\n ";
    h += " 0x";
    AppendHex(h, in.data[i], 2);
    h += ',';
  }
  if (n == 0) h += "0";
  h += "\n};\n\n";
  h += "/* The record of `code` inside " + p +
       "_data, or a null pointer when the library does\n"
       "   not hold the code. */\n";
  h += "static inline const unsigned char *" + p + "_glyph(unsigned long code) {\n";
  // The offset and the array both count from the library's start, so they add directly; -1 is
  // caught before any pointer is formed.
  h += "  long at = " + p + "_offset(code);\n";
  h += "  return at < 0 ? (const unsigned char *)0 : " + p + "_data + at;\n";
  h += "}\n\n";
}

}  // namespace

// The layout pointer must be set, as it is dereferenced at once. The prefix goes unescaped into
// every generated name and, in upper case, into the include guard.
std::string MakeCHeader(const CHeaderInput& in) {
  const std::string& p = in.prefix;
  const Layout& layout = *in.layout;
  const RecordGeometry& g = in.format.geometry;
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  CodeRange(layout, first, last);
  const std::uint64_t count = layout.Count();
  const std::string guard = Upper(p) + "_TESSARINE_H";

  std::string h;
  h += "/* " + p + ": the bitmap font library " + CCommentText(in.libraryFile) +
       ", described for C.\n";
  h += " *\n";
  h += " * Layout " + std::string(layout.Name()) + ": " + std::to_string(count) +
       " glyphs, codes " + CHex(first, 4) + " to " + CHex(last, 4) + ".\n";
  h += " * Records of " + std::to_string(in.imageWidth) + " x " + std::to_string(in.imageHeight) +
       " pixels, format " + CCommentText(in.format.Name()) + " (" + std::to_string(g.bits) +
       " bits per pixel, " + BitOrderName(g.bitOrder) + " first, " + ScanName(g.scan) + "), " +
       std::to_string(in.recordBytes) + " bytes each.\n";
  h += " * " + p + "_offset(code) counts from the library's start; the library starts at byte\n";
  h += " * " + p + "_FILE_OFFSET of its file. Written by tessarine-cli; docs/library-format.md\n";
  h += " * describes every layout and format. */\n";
  h += "#ifndef " + guard + "\n#define " + guard + "\n\n";

  auto macro = [&h, &p](const std::string& name, const std::string& value,
                        const std::string& comment) {
    h += "#define " + p + "_" + name + " " + value;
    if (!comment.empty()) h += " /* " + CCommentText(comment) + " */";
    h += "\n";
  };
  macro("CELL_WIDTH", Unsigned(static_cast<std::uint64_t>(in.imageWidth)),
        "pixels in a row of a record's image");
  macro("CELL_HEIGHT", Unsigned(static_cast<std::uint64_t>(in.imageHeight)),
        "rows of a record's image");
  macro("BITS_PER_PIXEL", Unsigned(static_cast<std::uint64_t>(g.bits)), in.format.Name());
  macro("BIT_ORDER_LSB_FIRST", g.bitOrder == BitOrder::kLsbFirst ? "1" : "0",
        "1: a byte's first pixel in its least significant bits");
  macro("SCAN_COLUMNS", g.scan == Scan::kColumns ? "1" : "0",
        "1: each byte holds 8 vertical pixels, pages of 8 rows");
  // ROW_BYTES exists only for row scan; the column reader steps by CELL_WIDTH instead.
  if (g.scan == Scan::kRows)
    macro("ROW_BYTES", Unsigned(g.RowBytes(in.imageWidth)), "bytes of one row of a record");
  macro("RECORD_BYTES", Unsigned(in.recordBytes), "bytes of one record");
  macro("HEADER_BYTES", Unsigned(in.headerBytes), "bytes before the first record");
  macro("LAYOUT", CStringLiteral(layout.Name()), "");
  // Just one of the kind macros is defined, so C code can select with #ifdef. The Unicode range is
  // what remains when none of the tests matches.
  const char* kindFlag = "LAYOUT_UNICODE_RANGE";
  if (layout.kind == LayoutKind::kGb2312) kindFlag = "LAYOUT_GB2312";
  if (layout.kind == LayoutKind::kGbk) kindFlag = "LAYOUT_GBK";
  if (layout.kind == LayoutKind::kBig5) kindFlag = "LAYOUT_BIG5";
  if (layout.kind == LayoutKind::kAscii) kindFlag = "LAYOUT_ASCII";
  if (layout.kind == LayoutKind::kChars) kindFlag = "LAYOUT_CHAR_SET";
  macro(kindFlag, "1", "");
  macro("FIRST_CODE", CHex(first, 4) + "u", "");
  macro("LAST_CODE", CHex(last, 4) + "u", "");
  macro("GLYPH_COUNT", Unsigned(count), "");
  macro("LIBRARY_BYTES", Unsigned(in.libraryBytes), "");
  macro("FILE_OFFSET", Unsigned(in.libraryStart), "where the library starts in its file");
  h += "\n";

  if (layout.kind == LayoutKind::kChars) {
    h += "/* The code unit of each record, ascending: record i holds " + p + "_index[i]. */\n";
    h += "static const unsigned short " + p + "_index[" + std::to_string(count) + "] = {";
    // The array's length was written from Count() while the entries come from codes, so the two
    // have to agree.
    for (std::size_t i = 0; i < layout.codes.size(); ++i) {
      if (i % 12 == 0) h += "\n ";
      h += ' ';
      h += CHex(layout.codes[i], 4);
      h += "u,";
    }
    h += "\n};\n\n";
  }
  AppendOffsetFunction(h, in);
  AppendPixelFunction(h, in);
  // Without data the header only describes the library, and neither the array nor the glyph
  // function is emitted.
  if (in.data != nullptr) AppendData(h, in);
  h += "#endif /* " + guard + " */\n";
  return h;
}

}  // namespace tess
