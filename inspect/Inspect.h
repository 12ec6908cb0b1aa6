// Reading a written library back: its geometry, the decoding of its records, what it holds and
// the checks that say whether it is sound. Everything here follows the layouts described in
// docs/library-format.md and deliberately links none of the packing code, so that a fault in
// the writer shows up here instead of being repeated.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Counts.h"
#include "engine/layout/Layout.h"

namespace tess::inspect {

// How the pixels of one record are stored.
struct PixelLayout {
  std::string format = "word16";  // word16, gray8, gray4, gray2 or mono
  int bits = 16;                  // bits per pixel
  bool lsbFirst = false;          // the first pixel of a byte in its least significant bits
  bool columns = false;           // mono only: bytes of 8 vertical pixels, pages of 8 rows
};

// Builds the pixel layout of format `name` with an optional bit order ("msb", "lsb") and scan
// ("rows", "columns"), read and checked by the format table the generators use
// (engine/FormatTable.h, with its messages). Without a bit order, rows put the first pixel in
// the most significant bits and columns the top pixel in bit 0. Returns nothing, with one line
// in `error`, for an unknown name or a bit order or scan the format does not take.
std::optional<PixelLayout> MakePixelLayout(std::string_view name, std::string_view bitOrder,
                                           std::string_view scan, std::string& error);

// Everything that says how a library file is laid out: the options of the command that wrote
// it.
struct LibraryShape {
  LayoutKind kind = LayoutKind::kGb2312;
  int cellWidth = 32;  // W of --cell
  int cellHeight = 32;
  std::uint16_t start = 0xA1A0;  // GB2312: only the high byte counts; Unicode: first unit
  std::uint16_t end = 0xF7FF;
  bool quarterTurn = false;  // --rotate r90 or l90: ASCII records hold an H-wide image
  PixelLayout pixels;
  std::vector<std::uint16_t> index;  // kChars: the code units of the records, in order
};

// The sizes that follow from a shape.
struct Geometry {
  int imageWidth = 0;  // pixels of the image one record holds
  int imageHeight = 0;
  std::uint64_t rowBytes = 0;     // rows scan: bytes of one pixel row
  std::uint64_t recordBytes = 0;  // bytes of one record
  std::uint64_t headerBytes = 0;  // 97 for ASCII, else 0
  std::uint64_t records = 0;      // records per library
  std::uint64_t LibraryBytes() const { return headerBytes + records * recordBytes; }
};
Geometry GeometryOf(const LibraryShape& shape);

// The generators' layout of the shape's codes: the rows of the start and end codes' high bytes
// (double-byte kinds), the codes start .. end (Unicode), the 95 printable ASCII characters, or
// the index's code units in the index's order (kChars).
Layout LayoutOf(const LibraryShape& shape);
// The codes of the records, in record order (LayoutOf(shape).Code(i)): double-byte lead byte
// << 8 | trail byte, otherwise the character's code unit.
std::vector<std::uint32_t> LibraryCodes(const LibraryShape& shape);
// The character a code stands for, as UTF-8; empty when it has no visible character (a space,
// a control code, a lone surrogate, a double-byte code its code page leaves empty). Row A3 is
// named by its full-width characters.
std::string CodeCharacter(LayoutKind kind, std::uint32_t code);
// "GB2312", "ASCII", "Unicode", "GBK", "BIG5" or "character set".
const char* KindName(LayoutKind kind);
// The four-digit upper-case hex form of a code ("B0A1").
std::string CodeName(std::uint32_t code);

// One decoded record: imageWidth x imageHeight grey values (0 no ink .. 255 full ink), row by
// row, and the 16 levels a terminal draws (grey >> 4).
struct DecodedRecord {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> grey;
  std::uint8_t Grey(int x, int y) const { return grey[static_cast<std::size_t>(y) * width + x]; }
  bool Blank() const;
};
// Decodes the record at `bytes` (geometry.recordBytes bytes). A word16 word reads as its low
// nibble (the blue level); gray4 and gray2 values are spread over 0..255 (×17, ×85), a mono bit
// reads as 0 or 255.
DecodedRecord DecodeRecord(const std::uint8_t* bytes, const LibraryShape& shape,
                           const Geometry& geometry);

// A fault found in a file: the byte offset it concerns, in the library file or (for the faults
// of an index or a width list) in that file, and one line that says what is wrong.
struct Finding {
  enum class In { kLibrary, kIndex, kWidthList };
  std::uint64_t offset = 0;
  std::string text;
  In in = In::kLibrary;
};

// The files a check reads besides the library.
struct CompanionFiles {
  std::optional<std::string> widthList;  // the -Addr.txt beside the library, when there is one
  std::string widthListName;
  std::optional<std::vector<std::uint8_t>> indexBytes;  // kChars: the index file
  std::string indexName;
};

// Every check over the whole file: a size that is not whole records or whole libraries (the
// stray byte count named), ASCII headers whose W and H differ from the cell, ASCII header
// widths that differ from the width list (modulo 256; the list goes with the last library), in
// word16 words that are no 4-bit level × 0x1111 (the first offsets named), and an index that
// is not ascending or does not match the record count. Empty when the file is sound. The words
// are checked on `jobs` threads (0: one per processor), with the same findings on any count.
std::vector<Finding> CheckLibraryFile(const std::vector<std::uint8_t>& file,
                                      const LibraryShape& shape, const CompanionFiles& companions,
                                      unsigned jobs = 0);

// Reads an index file into its code units; an odd trailing byte is left out.
std::vector<std::uint16_t> IndexCodes(const std::vector<std::uint8_t>& indexBytes);

// What one library of the file holds.
struct LibrarySummary {
  std::vector<std::uint32_t> blank;  // codes of records without ink
  // codes of records with ink on the top row, bottom row, left column, right column
  std::vector<std::uint32_t> edge[4];
};
// Describes library `library` (0-based) of `file`, which holds it whole, decoding its records
// on `jobs` threads (0: one per processor); the summary is the same on any count.
LibrarySummary SummarizeLibrary(const std::vector<std::uint8_t>& file, const LibraryShape& shape,
                                std::uint64_t library, unsigned jobs = 0);

// The record in 16 shades, one text line per pixel row: " .,:;-=+*xoXO#%@" from no ink to
// full ink, as the preview draws a cell.
std::string DrawRecordText(const DecodedRecord& record);

}  // namespace tess::inspect
