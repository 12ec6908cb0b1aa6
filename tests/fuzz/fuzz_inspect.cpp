// Fuzzes what the inspector reads: library bytes under every layout, pixel format, bit order
// and scan, with an index file and a width list beside them, and report JSON. The first input
// byte chooses the reader; a library input's next bytes give its shape and companions:
//   [1] layout  [2] format, bit order, scan  [3] W  [4] H  [5] quarter turn, width list
//   [6..7] start (high byte first)  [8] end - start (signed; high byte for double-byte rows)
//   [9] index bytes n, then n bytes  [..] width list bytes m, then m bytes  [..] the library
// Decoded pixels are checked against a bit-stream model of the documented layouts, and the
// findings against models of the file's size, its words, its ASCII headers and its index.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "engine/TextCodec.h"
#include "inspect/Inspect.h"
#include "inspect/Json.h"
#include "inspect/Sheet.h"

namespace {

using namespace tess::inspect;

constexpr int kMaxSide = 40;
constexpr std::uint64_t kRecordsDecoded = 64;

bool Has(const std::string& text, const char* part) {
  return text.find(part) != std::string::npos;
}

// --- JSON -------------------------------------------------------------------------------

void CheckJson(std::string_view text) {
  std::string error;
  const auto value = ParseJson(text, error);
  if (!value) {
    // "not JSON at byte N: why", N within the text.
    FUZZ_CHECK(error.rfind("not JSON at byte ", 0) == 0, "error \"%s\"", error.c_str());
    const std::size_t at = std::stoull(error.substr(17));
    FUZZ_CHECK(at <= text.size(), "error at byte %zu of %zu", at, text.size());
    return;
  }
  // Written back and read again, the document is the same; a string member reads as itself.
  const std::string again = value->dump();
  const auto reread = ParseJson(again, error);
  FUZZ_CHECK(reread && *value == *reread, "round trip of %s: %s", again.c_str(), error.c_str());
  if (value->is_object()) {
    for (const auto& [name, member] : value->items()) {
      const std::string* read = JsonStringMember(*value, name);
      FUZZ_CHECK((read != nullptr) == member.is_string(), "member \"%s\"", name.c_str());
      if (read) FUZZ_CHECK(*read == member.get<std::string>(), "member \"%s\"", name.c_str());
    }
  }
}

// --- Libraries --------------------------------------------------------------------------

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::vector<std::uint8_t> Bytes(std::size_t n) {
    n = std::min(n, size - at);
    std::vector<std::uint8_t> out(data + at, data + at + n);
    at += n;
    return out;
  }
};

// The grey of pixel (x, y) of the record at `r`, read as a stream of bits: a row's bits run
// from its first byte on, msb first from bit 7 down or lsb first from bit 0 up, a pixel's
// first bit the most (msb) or least (lsb) significant; columns put 8 rows in each byte.
unsigned ModelGrey(const std::uint8_t* r, const PixelLayout& p, const Geometry& g, int x, int y) {
  const auto bitAt = [&](std::uint64_t byte, int bit) { return r[byte] >> bit & 1u; };
  if (p.columns)
    return bitAt(static_cast<std::uint64_t>(y / 8) * g.imageWidth + x,
                 p.lsbFirst ? y % 8 : 7 - y % 8) *
           255;
  const std::uint64_t row = static_cast<std::uint64_t>(y) * g.rowBytes;
  if (p.bits == 16) return (r[row + 2u * x] & 0xF) * 17u;
  unsigned value = 0;
  for (int j = 0; j < p.bits; ++j) {
    const std::uint64_t k = static_cast<std::uint64_t>(x) * p.bits + j;
    const unsigned b = bitAt(row + k / 8, static_cast<int>(p.lsbFirst ? k % 8 : 7 - k % 8));
    value |= p.lsbFirst ? b << j : b << (p.bits - 1 - j);
  }
  return value * (255u / ((1u << p.bits) - 1));
}

bool IsLevelWord(unsigned word) {
  return ((word >> 12) & 0xF) == (word & 0xF) && ((word >> 8) & 0xF) == (word & 0xF) &&
         ((word >> 4) & 0xF) == (word & 0xF);
}

void CheckShape(const LibraryShape& shape, const Geometry& g,
                const std::vector<std::uint32_t>& codes) {
  const bool turned = shape.kind == tess::LayoutKind::kAscii && shape.quarterTurn;
  FUZZ_CHECK(g.imageWidth == (turned ? shape.cellHeight : shape.cellWidth), "image width %d",
             g.imageWidth);
  FUZZ_CHECK(g.imageHeight == (turned ? shape.cellWidth : shape.cellHeight), "image height %d",
             g.imageHeight);
  const std::uint64_t w = g.imageWidth, h = g.imageHeight;
  const std::uint64_t expected =
      shape.pixels.columns ? w * ((h + 7) / 8) : (w * shape.pixels.bits + 7) / 8 * h;
  FUZZ_CHECK(g.recordBytes == expected, "record bytes %llu, not %llu",
             static_cast<unsigned long long>(g.recordBytes),
             static_cast<unsigned long long>(expected));
  FUZZ_CHECK(g.headerBytes == (shape.kind == tess::LayoutKind::kAscii ? 97u : 0u), "header %llu",
             static_cast<unsigned long long>(g.headerBytes));
  FUZZ_CHECK(codes.size() == g.records, "%zu codes for %llu records", codes.size(),
             static_cast<unsigned long long>(g.records));
  if (shape.kind != tess::LayoutKind::kChars)
    for (std::size_t i = 1; i < codes.size(); ++i)
      FUZZ_CHECK(codes[i] > codes[i - 1], "codes not ascending at record %zu", i);
  for (std::size_t i = 0; i < codes.size() && i < kRecordsDecoded; ++i) {
    FUZZ_CHECK(CodeName(codes[i]).size() == 4, "code name of %X", codes[i]);
    // The text the code page gives (two characters where a lead byte below 0x80 is one),
    // as valid UTF-8.
    const std::string text = CodeCharacter(shape.kind, codes[i]);
    FUZZ_CHECK(tess::Utf16ToUtf8(tess::Utf8ToUtf16(text)) == text, "character of %X", codes[i]);
  }
}

void CheckFindings(const std::vector<std::uint8_t>& file, const LibraryShape& shape,
                   const Geometry& g, const CompanionFiles& companions,
                   const std::vector<Finding>& findings) {
  const std::size_t indexSize = companions.indexBytes ? companions.indexBytes->size() : 0;
  int sizeFaults = 0, wordFaults = 0, headerFaults = 0, orderFaults = 0;
  for (const Finding& f : findings) {
    FUZZ_CHECK(!f.text.empty(), "a finding without text");
    if (f.in == Finding::In::kLibrary) {
      FUZZ_CHECK(f.offset < std::max<std::size_t>(file.size(), 1), "offset %llu of %zu bytes",
                 static_cast<unsigned long long>(f.offset), file.size());
    } else if (f.in == Finding::In::kIndex) {
      FUZZ_CHECK(f.offset < std::max<std::size_t>(indexSize, 1), "index offset %llu of %zu",
                 static_cast<unsigned long long>(f.offset), indexSize);
    } else {
      FUZZ_CHECK(f.offset == 0, "width list offset %llu",
                 static_cast<unsigned long long>(f.offset));
    }
    sizeFaults +=
        Has(f.text, "stray byte") || Has(f.text, "is incomplete") || Has(f.text, "is empty");
    wordFaults += Has(f.text, "no 4-bit level");
    headerFaults += Has(f.text, " says ");
    orderFaults += Has(f.text, "not in ascending order");
  }

  // The index is ascending, or the first entry that is not is named.
  std::uint64_t unordered = 0;
  const std::vector<std::uint16_t> index =
      IndexCodes(companions.indexBytes.value_or(std::vector<std::uint8_t>{}));
  FUZZ_CHECK(index.size() == indexSize / 2, "%zu codes from %zu bytes", index.size(), indexSize);
  for (std::size_t i = 1; i < index.size() && unordered == 0; ++i)
    if (index[i] <= index[i - 1]) unordered = 2 * i;
  FUZZ_CHECK(orderFaults == (unordered != 0), "%d order findings, first at %llu", orderFaults,
             static_cast<unsigned long long>(unordered));

  if (g.records == 0 || g.recordBytes == 0) {
    FUZZ_CHECK(sizeFaults + wordFaults + headerFaults == 0, "findings of a library of no bytes");
    return;
  }
  const std::uint64_t library = g.LibraryBytes();
  const bool whole = !file.empty() && file.size() % library == 0;
  FUZZ_CHECK(sizeFaults == (whole ? 0 : 1), "%d size findings for %zu bytes, libraries of %llu",
             sizeFaults, file.size(), static_cast<unsigned long long>(library));

  // Each library (a partial one too) whose first two bytes are not W and H modulo 256.
  int badHeaders = 0;
  if (shape.kind == tess::LayoutKind::kAscii)
    for (std::uint64_t at = 0; at + 2 <= file.size(); at += library)
      badHeaders +=
          file[at] != (shape.cellWidth & 0xFF) || file[at + 1] != (shape.cellHeight & 0xFF);
  FUZZ_CHECK(headerFaults == badHeaders, "%d header findings, %d bad headers", headerFaults,
             badHeaders);

  // word16: one finding, at the first word of a whole record that is no level.
  std::uint64_t firstBad = UINT64_MAX;
  if (shape.pixels.bits == 16) {
    for (std::uint64_t lib = 0; lib < file.size() && firstBad == UINT64_MAX; lib += library)
      for (std::uint64_t r = 0; r < g.records && firstBad == UINT64_MAX; ++r) {
        const std::uint64_t from = lib + g.headerBytes + r * g.recordBytes;
        if (from + g.recordBytes > file.size()) break;
        for (std::uint64_t at = from; at < from + g.recordBytes; at += 2)
          if (!IsLevelWord(file[at] | file[at + 1] << 8)) {
            firstBad = at;
            break;
          }
      }
  }
  FUZZ_CHECK(wordFaults == (firstBad != UINT64_MAX), "%d word findings, first bad word at %llu",
             wordFaults, static_cast<unsigned long long>(firstBad));
  for (const Finding& f : findings)
    if (Has(f.text, "no 4-bit level"))
      FUZZ_CHECK(f.offset == firstBad, "word finding at %llu, not %llu",
                 static_cast<unsigned long long>(f.offset),
                 static_cast<unsigned long long>(firstBad));
}

void CheckRecords(const std::vector<std::uint8_t>& file, const LibraryShape& shape,
                  const Geometry& g, const std::vector<std::uint32_t>& codes) {
  if (g.recordBytes == 0 || file.size() < g.headerBytes) return;
  const std::uint64_t held =
      std::min<std::uint64_t>(g.records, (file.size() - g.headerBytes) / g.recordBytes);
  std::vector<std::uint32_t> blank;
  for (std::uint64_t i = 0; i < held; ++i) {
    const std::uint8_t* bytes = file.data() + g.headerBytes + i * g.recordBytes;
    const DecodedRecord r = DecodeRecord(bytes, shape, g);
    FUZZ_CHECK(r.width == g.imageWidth && r.height == g.imageHeight &&
                   r.grey.size() == static_cast<std::size_t>(r.width) * r.height,
               "record %llu decoded as %d x %d", static_cast<unsigned long long>(i), r.width,
               r.height);
    bool none = true;
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x) {
        const unsigned want = ModelGrey(bytes, shape.pixels, g, x, y);
        FUZZ_CHECK(r.Grey(x, y) == want, "record %llu pixel (%d, %d): %u, not %u",
                   static_cast<unsigned long long>(i), x, y, r.Grey(x, y), want);
        none = none && want == 0;
      }
    FUZZ_CHECK(r.Blank() == none, "record %llu: Blank() is %d", static_cast<unsigned long long>(i),
               r.Blank());
    if (none) blank.push_back(codes[i]);
    if (i < 4) {
      const std::string text = DrawRecordText(r);
      FUZZ_CHECK(text.size() == static_cast<std::size_t>(r.width + 1) * r.height,
                 "%zu characters drawn", text.size());
    }
  }
  // The summary of library 0 names the blank records; every record on an edge has ink.
  if (g.LibraryBytes() <= file.size()) {
    const LibrarySummary s = SummarizeLibrary(file, shape, 0);
    FUZZ_CHECK(s.blank == blank, "%zu blank codes summarised, %zu found", s.blank.size(),
               blank.size());
    for (const auto& edge : s.edge)
      for (std::uint32_t code : edge)
        FUZZ_CHECK(!std::binary_search(blank.begin(), blank.end(), code) ||
                       shape.kind == tess::LayoutKind::kChars,
                   "blank code %X on an edge", code);
  }

  // A sheet of the first records: its size is the plan's and each tile's top-left pixel is
  // the record's grey.
  if (held == 0 || g.imageWidth == 0 || g.imageHeight == 0) return;
  const std::uint64_t count = std::min<std::uint64_t>(held, 20);
  const SheetPlan plan = PlanSheet(shape, g, count, 1);
  if (plan.width > 4096 || plan.height > 4096) return;
  const Picture p = DrawSheet(file, shape, g.headerBytes, 0, count, 1);
  FUZZ_CHECK(p.width == plan.width && p.height == plan.height, "sheet %d x %d", p.width, p.height);
  for (std::uint64_t k = 0; k < count; ++k) {
    const int left =
        plan.labelWidth + 1 + static_cast<int>(k % plan.columns) * (plan.tileWidth + 1);
    const int top = 1 + static_cast<int>(k / plan.columns) * (plan.rowPitch + 1);
    const std::uint32_t v =
        ModelGrey(file.data() + g.headerBytes + k * g.recordBytes, shape.pixels, g, 0, 0);
    FUZZ_CHECK(p.pixels[static_cast<std::size_t>(top) * p.width + left] == (v * 0x010101u),
               "tile %llu", static_cast<unsigned long long>(k));
  }
}

void CheckLibrary(Reader in) {
  static const tess::LayoutKind kLayouts[] = {tess::LayoutKind::kGb2312,  tess::LayoutKind::kGbk,
                                             tess::LayoutKind::kBig5,    tess::LayoutKind::kAscii,
                                             tess::LayoutKind::kUnicode, tess::LayoutKind::kChars};
  static const char* const kFormats[] = {"word16", "gray8", "gray4", "gray2", "mono"};
  static const int kBits[] = {16, 8, 4, 2, 1};
  static const char* const kOrders[] = {"", "msb", "lsb"};
  static const char* const kScans[] = {"", "rows", "columns"};
  LibraryShape shape;
  shape.kind = kLayouts[in.Byte() % 6];
  const unsigned pixels = in.Byte();
  const unsigned format = pixels % 5, order = pixels / 5 % 3, scan = pixels / 15 % 3;
  std::string error;
  const auto layout = MakePixelLayout(kFormats[format], kOrders[order], kScans[scan], error);
  if (scan == 2 && format != 4) {
    FUZZ_CHECK(!layout && !error.empty(), "columns accepted for %s", kFormats[format]);
    return;
  }
  if (order == 2 && kBits[format] >= 8) {
    // Whole-byte pixels have no other bit order than msb, as the generators say too.
    FUZZ_CHECK(!layout && !error.empty(), "bit order accepted for %s", kFormats[format]);
    return;
  }
  FUZZ_CHECK(layout, "refused %s %s %s: %s", kFormats[format], kOrders[order], kScans[scan],
             error.c_str());
  FUZZ_CHECK(layout->bits == kBits[format] && layout->format == kFormats[format] &&
                 layout->columns == (scan == 2),
             "layout of %s", kFormats[format]);
  FUZZ_CHECK(layout->lsbFirst == (order == 0 ? scan == 2 : order == 2 && kBits[format] < 8),
             "bit order of %s %s %s", kFormats[format], kOrders[order], kScans[scan]);
  shape.pixels = *layout;
  shape.cellWidth = in.Byte() % (kMaxSide + 1);
  shape.cellHeight = in.Byte() % (kMaxSide + 1);
  const unsigned flags = in.Byte();
  shape.quarterTurn = flags & 1;
  const bool withList = flags & 2;
  shape.start = static_cast<std::uint16_t>(in.Byte() << 8 | in.Byte());
  const int span = static_cast<std::int8_t>(in.Byte());
  const bool doubleByte = shape.kind == tess::LayoutKind::kGb2312 ||
                          shape.kind == tess::LayoutKind::kGbk ||
                          shape.kind == tess::LayoutKind::kBig5;
  const int end = shape.start + (doubleByte ? (span % 4) * 256 + 0xFF : span);
  shape.end = static_cast<std::uint16_t>(std::clamp(end, 0, 0xFFFF));

  CompanionFiles companions;
  companions.indexName = "F-Index.bin";
  companions.widthListName = "F-Addr.txt";
  const std::vector<std::uint8_t> indexBytes = in.Bytes(in.Byte());
  if (shape.kind == tess::LayoutKind::kChars) {
    companions.indexBytes = indexBytes;
    shape.index = IndexCodes(indexBytes);
  }
  const std::vector<std::uint8_t> list = in.Bytes(in.Byte());
  if (withList) companions.widthList = std::string(list.begin(), list.end());
  const std::vector<std::uint8_t> file = in.Bytes(in.size);

  const Geometry g = GeometryOf(shape);
  const std::vector<std::uint32_t> codes = LibraryCodes(shape);
  CheckShape(shape, g, codes);
  CheckFindings(file, shape, g, companions, CheckLibraryFile(file, shape, companions));
  CheckRecords(file, shape, g, codes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    CheckJson(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  } else {
    CheckLibrary(Reader{data, size, 1});
  }
  return 0;
}
