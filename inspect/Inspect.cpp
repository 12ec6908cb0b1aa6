/*
 * Checks a file of equally sized font libraries, each a run of fixed-size records, against the
 * shape it is said to have, and decodes records to grey pixels. GeometryOf turns a LibraryShape
 * into byte sizes, taking the record count from LayoutOf; the checks, DecodeRecord and
 * SummarizeLibrary rest on those sizes. CheckLibraryFile runs the index, size, header and word
 * checks in turn on one shared findings list. SummarizeLibrary decodes one library and sorts its
 * codes into blank ones and ones with ink at an edge. Threads write only to their own part, and
 * the parts are joined in order.
 */
#include "inspect/Inspect.h"

#include <algorithm>
#include <cctype>

#include "engine/FormatTable.h"
#include "engine/Hex.h"
#include "engine/Parallel.h"
#include "engine/Shades.h"
#include "engine/TextCodec.h"

namespace tess::inspect {

namespace {

constexpr std::uint64_t kAsciiHeaderBytes = 97;  // W, H and 95 widths
constexpr std::size_t kFirstOffsetsNamed = 3;    // offsets a finding names before "..."

// "16,748,544 (0xFF9000)": a byte offset as the findings name it.
std::string OffsetName(std::uint64_t offset) {
  return Grouped(offset) + " (0x" + Hex(offset, 1) + ")";
}

std::string Plural(std::uint64_t n, const char* one, const char* many) {
  return Counted(n, one, many);
}

// The numbers of a width list: every run of decimal digits, in order.
std::vector<std::uint64_t> ListNumbers(const std::string& text) {
  std::vector<std::uint64_t> numbers;
  std::uint64_t value = 0;
  bool inNumber = false;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      // Held at 2^31, so a digit run of any length stays in range: the next value * 10 + 9 still
      // fits easily in 64 bits. Signs and points only separate numbers, so "-5" gives 5 and "3.5"
      // gives 3 and 5.
      value = std::min<std::uint64_t>(value * 10 + static_cast<unsigned>(c - '0'), 1u << 31);
      inNumber = true;
    } else if (inNumber) {
      numbers.push_back(value);
      value = 0;
      inNumber = false;
    }
  }
  // A number that runs to the end of the text has no separator after it to store it.
  if (inNumber) numbers.push_back(value);
  return numbers;
}

// Splits the file into whole libraries and a rest, then the rest into header, whole records and
// stray bytes. With 32-byte records, 100 to a library and no header, 6,500 bytes are 2 libraries
// (6,400), 3 records (96) and 4 stray bytes, reported at byte 6,496. The library size must not be
// 0, which is why CheckLibraryFile returns early on empty records.
void CheckSize(const std::vector<std::uint8_t>& file, const LibraryShape& shape, const Geometry& g,
               const CompanionFiles& companions, std::vector<Finding>& findings) {
  const std::uint64_t size = file.size();
  const std::uint64_t library = g.LibraryBytes();
  if (size == 0) {
    findings.push_back({0, "the file is empty: it holds no library"});
    return;
  }
  const std::uint64_t whole = size / library;
  const std::uint64_t rest = size % library;
  if (rest == 0) return;
  const std::uint64_t restStart = whole * library;
  const std::string before = "after " + Plural(whole, "whole library", "whole libraries") + " of " +
                             Grouped(library) + " bytes";
  // A character set's record count comes from its index, so an index that belongs to another file
  // shows up here as a wrong size. The note names the index as the source of the count.
  std::string indexNote;
  if (shape.kind == LayoutKind::kChars)
    indexNote =
        " (libraries of the " + Grouped(g.records) + " records " + companions.indexName + " lists)";
  // GeometryOf gives a header to ASCII libraries alone, so the message can name 97 bytes outright.
  // This test also keeps the unsigned subtraction below from wrapping.
  if (rest < g.headerBytes) {
    findings.push_back({restStart, Plural(rest, "stray byte", "stray bytes") + " " + before +
                                       indexNote + ": fewer than a 97-byte ASCII header"});
    return;
  }
  const std::uint64_t records = (rest - g.headerBytes) / g.recordBytes;
  const std::uint64_t stray = (rest - g.headerBytes) % g.recordBytes;
  if (stray != 0) {
    findings.push_back({restStart + g.headerBytes + records * g.recordBytes,
                        Plural(stray, "stray byte", "stray bytes") + " at the end: the file is " +
                            "not a whole number of " + Grouped(g.recordBytes) + "-byte records (" +
                            before + indexNote + ", " + Plural(records, "record", "records") +
                            ", then the stray bytes)"});
  } else {
    findings.push_back({restStart, "the last library is incomplete: " + Grouped(records) + " of " +
                                       Grouped(g.records) + " records " + before + indexNote});
  }
}

void CheckAsciiHeaders(const std::vector<std::uint8_t>& file, const LibraryShape& shape,
                       const Geometry& g, const CompanionFiles& companions,
                       std::vector<Finding>& findings) {
  const std::uint64_t library = g.LibraryBytes();
  // The header keeps each side in one byte, so the cell is compared by its low 8 bits: a width of
  // 300 must read 44. The cell is taken as given, before any quarter turn.
  const unsigned w = static_cast<unsigned>(shape.cellWidth) & 0xFF;
  const unsigned h = static_cast<unsigned>(shape.cellHeight) & 0xFF;
  std::uint64_t k = 0;
  // Two bytes are enough for this check, so the header of an incomplete last library is compared
  // as well.
  for (std::uint64_t at = 0; at + 2 <= file.size(); at += library, ++k) {
    if (file[at] != w || file[at + 1] != h) {
      findings.push_back({at, "the ASCII header of library " + std::to_string(k + 1) + " says " +
                                  std::to_string(file[at]) + " x " + std::to_string(file[at + 1]) +
                                  ", the cell given is " + std::to_string(shape.cellWidth) + " x " +
                                  std::to_string(shape.cellHeight) + " (" + std::to_string(w) +
                                  " x " + std::to_string(h) + " modulo 256)"});
    }
  }

  // The width list is rewritten by every run, so it goes with the last whole library.
  if (!companions.widthList || file.size() < library) return;
  const std::vector<std::uint64_t> list = ListNumbers(*companions.widthList);
  if (list.size() != AsciiLayout().Count()) {
    findings.push_back({0,
                        companions.widthListName + " holds " +
                            Plural(list.size(), "number", "numbers") + ", not the 95 of an ASCII width list",
                        Finding::In::kWidthList});
    return;
  }
  // Start of the last whole library; the size test above guarantees there is one. With 1,617-byte
  // libraries (97 + 95 × 16) a file of 4,000 bytes holds two, so this is 1,617.
  const std::uint64_t last = (file.size() / library - 1) * library;
  std::vector<std::size_t> differing;
  // Entry 0 is W (header byte 0); entries 1 .. 94 are the widths at header bytes 3 .. 96. The
  // space's header byte holds the hyphen's width and has no entry of its own.
  auto headerByte = [&](std::size_t entry) { return file[last + (entry == 0 ? 0 : 2 + entry)]; };
  // List values may exceed a byte while the header cannot, so only their low 8 bits are compared.
  // The count test above keeps the entry within the header.
  for (std::size_t e = 0; e < list.size(); ++e)
    if ((list[e] & 0xFF) != headerByte(e)) differing.push_back(e);
  if (differing.empty()) return;
  std::string text = "the ASCII header of library " + std::to_string(last / library + 1) +
                     " differs from " + companions.widthListName + " (modulo 256) at " +
                     Plural(differing.size(), "entry", "entries") + ": ";
  for (std::size_t i = 0; i < differing.size() && i < kFirstOffsetsNamed; ++i) {
    const std::size_t e = differing[i];
    if (i) text += "; ";
    // From entry 1 on, an entry's number is its code's distance from 0x20: entry 33 is code 41,
    // 'A', at header byte 35.
    text += e == 0 ? std::string("W") : "code " + Hex(0x20 + e, 2) + " '" + char(0x20 + e) + "'";
    text += " header " + std::to_string(headerByte(e)) + ", list " + std::to_string(list[e]);
  }
  if (differing.size() > kFirstOffsetsNamed) text += "; ...";
  const std::size_t first = differing.front();
  // One finding covers all the differing entries and points at the header byte of the first, by
  // the same mapping as headerByte.
  findings.push_back({last + (first == 0 ? 0 : 2 + first), text});
}

// Records or words a checking thread takes at least: fewer are checked at once on one.
constexpr std::size_t kRecordsPerThread = 512;
constexpr std::size_t kWordsPerThread = std::size_t{1} << 16;

// Looks at the words of whole records only, library by library, stepping over headers. A record
// cut off by the file's end is left to CheckSize.
void CheckWords(const std::vector<std::uint8_t>& file, const Geometry& g, unsigned jobs,
                std::vector<Finding>& findings) {
  const std::uint64_t library = g.LibraryBytes();
  // Words that are no level: how many, and the first of them (at byte, word).
  struct Found {
    std::uint64_t count = 0;
    std::vector<std::pair<std::uint64_t, unsigned>> first;
  };
  Found all;
  for (std::uint64_t lib = 0; lib < file.size(); lib += library) {
    const std::uint64_t from = lib + g.headerBytes;
    const std::uint64_t records =
        from >= file.size()
            ? 0
            : std::min<std::uint64_t>(g.records, (file.size() - from) / g.recordBytes);
    const std::uint64_t to = from + records * g.recordBytes;
    const std::size_t words = static_cast<std::size_t>(to > from ? (to - from) / 2 : 0);
    const unsigned threads = ThreadsForJobs(jobs, words, kWordsPerThread);
    // One part per thread, so counting needs no lock.
    std::vector<Found> parts(threads);
    RunOnParts(threads, words, [&](unsigned t, std::size_t firstWord, std::size_t endWord) {
      Found& part = parts[t];
      for (std::uint64_t at = from + 2 * std::uint64_t{firstWord}; at < from + 2 * endWord;
           at += 2) {
        const unsigned word = file[at] | file[at + 1] << 8;
        // A level repeats one nibble four times, so the low nibble alone rebuilds the word: 0x7777
        // passes, while 0x7778 would have to be 0x8888.
        if (word == (word & 0xF) * 0x1111u) continue;
        // Each part keeps up to three offsets of its own, since it cannot know how many the parts
        // before it will find; the join then takes the first three overall.
        if (part.first.size() < kFirstOffsetsNamed) part.first.emplace_back(at, word);
        ++part.count;
      }
    });
    // The parts in order: the first offsets of the library, then of the next.
    for (const Found& part : parts) {
      all.count += part.count;
      for (const auto& f : part.first)
        if (all.first.size() < kFirstOffsetsNamed) all.first.push_back(f);
    }
  }
  if (all.count == 0) return;
  std::string text = Plural(all.count, "word is", "words are") +
                     " no 4-bit level × 0x1111 (0x0000, 0x1111 .. 0xFFFF): at byte ";
  for (std::size_t i = 0; i < all.first.size(); ++i) {
    if (i) text += ", ";
    text += OffsetName(all.first[i].first) + " 0x" + Hex(all.first[i].second, 4);
  }
  if (all.count > all.first.size()) text += ", ...";
  findings.push_back({all.first.front().first, text});
}

void CheckIndex(const CompanionFiles& companions, std::vector<Finding>& findings) {
  if (!companions.indexBytes) return;
  const std::vector<std::uint8_t>& bytes = *companions.indexBytes;
  if (bytes.size() % 2 != 0)
    findings.push_back({bytes.size() - 1,
                        companions.indexName + " has an odd size (" + Grouped(bytes.size()) +
                            " bytes): not whole 16-bit codes",
                        Finding::In::kIndex});
  const std::vector<std::uint16_t> codes = IndexCodes(bytes);
  if (codes.empty())
    findings.push_back({0, companions.indexName + " lists no codes", Finding::In::kIndex});
  for (std::size_t i = 1; i < codes.size(); ++i) {
    // Strictly ascending, so a code given twice is reported too. Only the first break is named,
    // because one misplaced entry can upset many that follow.
    if (codes[i] > codes[i - 1]) continue;
    findings.push_back({2 * i,
                        companions.indexName + " is not in ascending order: entry " +
                            std::to_string(i) + " (" + CodeName(codes[i]) + ") follows " +
                            CodeName(codes[i - 1]),
                        Finding::In::kIndex});
    break;
  }
}

}  // namespace

std::optional<PixelLayout> MakePixelLayout(std::string_view name, std::string_view bitOrder,
                                           std::string_view scan, std::string& error) {
  std::optional<BitOrder> order;
  Scan scanning = Scan::kRows;
  // Stops at the first name that does not parse, so `error` speaks of that one.
  if (!ParseBitOrder(bitOrder, order, error) || !ParseScan(scan, scanning, error))
    return std::nullopt;
  const std::optional<FormatChoice> choice = ChooseFormat(name, order, scanning, error);
  if (!choice) return std::nullopt;
  PixelLayout layout;
  layout.format = choice->facts->name;
  layout.bits = choice->facts->bits;
  layout.lsbFirst = choice->geometry.bitOrder == BitOrder::kLsbFirst;
  layout.columns = choice->geometry.scan == Scan::kColumns;
  return layout;
}

Geometry GeometryOf(const LibraryShape& shape) {
  Geometry g;
  // Only ASCII libraries are stored turned; for other kinds the quarterTurn flag has no effect. A
  // turned 8 × 16 cell gives an image 16 wide and 8 high.
  const bool turned = shape.kind == LayoutKind::kAscii && shape.quarterTurn;
  // A negative side becomes 0 before the cast to unsigned, where it would turn into a huge size.
  // The record is then empty, which callers test for.
  g.imageWidth = std::max(0, turned ? shape.cellHeight : shape.cellWidth);
  g.imageHeight = std::max(0, turned ? shape.cellWidth : shape.cellHeight);
  const auto w = static_cast<std::uint64_t>(g.imageWidth);
  const auto h = static_cast<std::uint64_t>(g.imageHeight);
  if (shape.pixels.columns) {
    // Pages of 8 rows with one byte a column, at one bit a pixel whatever `bits` says: 12 × 12
    // takes 12 × 2 = 24 bytes.
    g.recordBytes = w * ((h + 7) / 8);
  } else {
    // Each row is filled up to a whole byte: 5 pixels of 4 bits are 20 bits, so 3 bytes.
    g.rowBytes = (w * static_cast<std::uint64_t>(shape.pixels.bits) + 7) / 8;
    g.recordBytes = g.rowBytes * h;
  }
  if (shape.kind == LayoutKind::kAscii) g.headerBytes = kAsciiHeaderBytes;
  g.records = LayoutOf(shape).Count();
  return g;
}

Layout LayoutOf(const LibraryShape& shape) {
  // The high byte of a double-byte code is its row, so 0xB0A1 gives row 0xB0. GB2312, GBK and Big5
  // libraries therefore cover whole rows, and the low bytes of start and end do not count; Unicode
  // uses both codes in full.
  const int firstRow = shape.start >> 8;
  const int lastRow = shape.end >> 8;
  switch (shape.kind) {
    case LayoutKind::kGb2312:
      return Gb2312Layout(firstRow, lastRow);
    case LayoutKind::kGbk:
      return GbkLayout(firstRow, lastRow);
    case LayoutKind::kBig5:
      return Big5Layout(firstRow, lastRow);
    case LayoutKind::kAscii:
      return AsciiLayout();
    case LayoutKind::kChars:
      // The index as it stands, even out of order: the checks name an index that is not
      // ascending, and its records still go with its entries one by one.
      return CharSetLayout(std::vector<char16_t>(shape.index.begin(), shape.index.end()));
    default:
      return UnicodeLayout(shape.start, shape.end);
  }
}

// Entry i is the code of record i, the order SummarizeLibrary relies on to name its records.
std::vector<std::uint32_t> LibraryCodes(const LibraryShape& shape) {
  const Layout layout = LayoutOf(shape);
  std::vector<std::uint32_t> codes(static_cast<std::size_t>(layout.Count()));
  for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = layout.Code(i);
  return codes;
}

std::string CodeCharacter(LayoutKind kind, std::uint32_t code) {
  const std::u16string text = CodeText(kind, code, false);
  return HasVisibleCharacter(text) ? Utf16ToUtf8(text) : std::string();
}

const char* KindName(LayoutKind kind) {
  // Inside a sentence ("this character set library"), so in lower case.
  if (kind == LayoutKind::kChars) return "character set";
  return Layout{kind, 0, 0, {}}.Name();
}

std::string CodeName(std::uint32_t code) {
  return Hex(code, 4);
}

bool DecodedRecord::Blank() const {
  // True for a record without pixels too, so SummarizeLibrary never looks for the edges of an
  // empty image.
  return std::all_of(grey.begin(), grey.end(), [](std::uint8_t v) { return v == 0; });
}

// `bytes` must point at g.recordBytes readable bytes, and `g` must come from the same shape;
// neither is checked here. All formats end on one scale, 0 for no ink to 255 for full.
DecodedRecord DecodeRecord(const std::uint8_t* bytes, const LibraryShape& shape,
                           const Geometry& g) {
  DecodedRecord r;
  r.width = g.imageWidth;
  r.height = g.imageHeight;
  r.grey.assign(static_cast<std::size_t>(r.width) * r.height, 0);
  const PixelLayout& p = shape.pixels;
  const unsigned mask = (1u << p.bits) - 1;
  for (int y = 0; y < r.height; ++y) {
    for (int x = 0; x < r.width; ++x) {
      unsigned grey = 0;
      if (p.columns) {
        // Page y / 8, one byte per column; bit 0 is the page's top row unless msb first.
        const std::uint8_t b = bytes[static_cast<std::uint64_t>(y / 8) * r.width + x];
        // Row 10 lies in page 1 as its third row: bit 2 with lsb first, bit 5 otherwise.
        const int bit = p.lsbFirst ? y % 8 : 7 - y % 8;
        grey = (b >> bit & 1) ? 255 : 0;
      } else if (p.bits == 16) {
        const std::uint8_t* word = bytes + 2 * (static_cast<std::uint64_t>(y) * r.width + x);
        // The word's other three nibbles are ignored here; CheckWords reports words where they
        // differ.
        grey = (word[0] & 0xF) * 17u;  // v × 0x1111: the low nibble is the level
      } else {
        const std::uint64_t bit = static_cast<std::uint64_t>(x) * p.bits;
        const std::uint8_t b = bytes[y * g.rowBytes + bit / 8];
        // At 2 bits a pixel, pixel 1 starts at bit 2 of its row: shift 2 with lsb first, 8 - 2 - 2
        // = 4 with msb first. Pixels of 1, 2, 4 or 8 bits never cross a byte.
        const int shift =
            p.lsbFirst ? static_cast<int>(bit % 8) : 8 - p.bits - static_cast<int>(bit % 8);
        const unsigned value = b >> shift & mask;
        // Stretches the level to 0 .. 255: the factor is 255, 85, 17 or 1 for 1, 2, 4 or 8 bits,
        // so level 2 of 2 bits becomes 170.
        grey = value * (255 / mask);
      }
      r.grey[static_cast<std::size_t>(y) * r.width + x] = static_cast<std::uint8_t>(grey);
    }
  }
  return r;
}

std::vector<std::uint16_t> IndexCodes(const std::vector<std::uint8_t>& indexBytes) {
  std::vector<std::uint16_t> codes;
  // Low byte first: 00 4E is 0x4E00. An odd last byte is dropped, and an empty input gives no
  // codes; comparing i + 1 avoids subtracting from a size of 0.
  for (std::size_t i = 0; i + 1 < indexBytes.size(); i += 2)
    codes.push_back(static_cast<std::uint16_t>(indexBytes[i] | indexBytes[i + 1] << 8));
  return codes;
}

std::vector<Finding> CheckLibraryFile(const std::vector<std::uint8_t>& file,
                                      const LibraryShape& shape, const CompanionFiles& companions,
                                      unsigned jobs) {
  std::vector<Finding> findings;
  // The index comes first, since an empty one leaves the shape without records and the return
  // below would hide its finding.
  CheckIndex(companions, findings);
  const Geometry g = GeometryOf(shape);
  // Without records there is no size to divide by or to step through the file with.
  if (g.recordBytes == 0 || g.records == 0) return findings;
  CheckSize(file, shape, g, companions, findings);
  if (shape.kind == LayoutKind::kAscii)
    CheckAsciiHeaders(file, shape, g, companions, findings);
  if (shape.pixels.bits == 16) CheckWords(file, g, jobs, findings);
  return findings;
}

// `library` counts from 0. A library that is cut short gives the codes of its whole records, and
// one beyond the file's end gives empty lists.
LibrarySummary SummarizeLibrary(const std::vector<std::uint8_t>& file, const LibraryShape& shape,
                                std::uint64_t library, unsigned jobs) {
  const Geometry g = GeometryOf(shape);
  const std::vector<std::uint32_t> codes = LibraryCodes(shape);
  const std::uint64_t base = library * g.LibraryBytes() + g.headerBytes;
  // The records wholly in the file.
  std::uint64_t n = std::min<std::uint64_t>(g.records, codes.size());
  // Tested before the subtraction, which would wrap for a library beyond the file's end.
  if (base > file.size())
    n = 0;
  else if (g.recordBytes > 0)
    n = std::min(n, (file.size() - base) / g.recordBytes);
  // Each thread sums a run of consecutive records; the runs are joined in order.
  const unsigned threads = ThreadsForJobs(jobs, static_cast<std::size_t>(n), kRecordsPerThread);
  std::vector<LibrarySummary> parts(threads);
  RunOnParts(threads, static_cast<std::size_t>(n), [&](unsigned t, std::size_t from,
                                                       std::size_t end) {
    LibrarySummary& summary = parts[t];
    for (std::size_t i = from; i < end; ++i) {
      const DecodedRecord r = DecodeRecord(file.data() + base + i * g.recordBytes, shape, g);
      if (r.Blank()) {
        summary.blank.push_back(codes[i]);
        continue;
      }
      // Top, bottom, left, right. Ink in a corner counts for both edges it touches, so one code
      // can stand in several lists.
      bool edge[4] = {false, false, false, false};
      for (int x = 0; x < r.width; ++x) {
        edge[0] = edge[0] || r.Grey(x, 0) != 0;
        edge[1] = edge[1] || r.Grey(x, r.height - 1) != 0;
      }
      for (int y = 0; y < r.height; ++y) {
        edge[2] = edge[2] || r.Grey(0, y) != 0;
        edge[3] = edge[3] || r.Grey(r.width - 1, y) != 0;
      }
      for (int e = 0; e < 4; ++e)
        if (edge[e]) summary.edge[e].push_back(codes[i]);
    }
  });
  // Starts from the first part, so there must be at least one even when n is 0. Appending the
  // others by thread number keeps each list in record order.
  LibrarySummary summary = std::move(parts[0]);
  for (unsigned t = 1; t < threads; ++t) {
    summary.blank.insert(summary.blank.end(), parts[t].blank.begin(), parts[t].blank.end());
    for (int e = 0; e < 4; ++e)
      summary.edge[e].insert(summary.edge[e].end(), parts[t].edge[e].begin(),
                             parts[t].edge[e].end());
  }
  return summary;
}

std::string DrawRecordText(const DecodedRecord& record) {
  return ShadeText(record.width, record.height, [&](int x, int y) { return record.Grey(x, y); });
}

}  // namespace tess::inspect
