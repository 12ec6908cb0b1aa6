// The export writers: each a pure function from a collected font and its options to the bytes
// of its files. Nothing here touches the disk; the command line writes what they return.
//
// Each writer checks the collection and its format's limits before it produces a byte, and
// refuses with ExportLimitError naming the limit and the first glyph beyond it. Options a
// format cannot take (a --bpp it cannot hold, --compress where it does not apply, a name that
// is not a C identifier) are refused with ExportOptionError.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Error.h"
#include "export/Collected.h"

namespace tess {

// A font beyond its format's limits; what() names the limit and the first glyph beyond it.
class ExportLimitError : public Error {
 public:
  explicit ExportLimitError(const std::string& what) : Error(Failure::kBadInput, what) {}
};

// Options a format cannot take; what() names the option.
class ExportOptionError : public Error {
 public:
  explicit ExportOptionError(const std::string& what) : Error(Failure::kBadInput, what) {}
};

// Default 1-bit threshold: a pixel is set when its grey value >> 4 (0..15) is at least this.
inline constexpr int kExportDefaultThreshold = 8;

// Subpixel layouts of LVGL fonts, by the values LVGL's lv_font_subpx_t and its binary font's
// head give them: none; three samples a pixel across (box widths count samples); three samples
// a pixel down (box heights count samples).
inline constexpr int kSubpixelsNone = 0;
inline constexpr int kSubpixelsHorizontal = 1;
inline constexpr int kSubpixelsVertical = 2;

// What a writer is asked for besides the font.
struct ExportOptions {
  int bpp = 4;              // bits per pixel: 1, 2, 4 or 8 (LVGL); 1-bit formats take only 1
  bool compress = false;    // LVGL's run-length compression with line prefilter (bpp 2 or 4)
  int threshold = kExportDefaultThreshold;  // 1..15: 1-bit pixel set when grey >> 4 >= it
  std::string name = "font";  // the C identifier of the font (also the BDF glyph-name prefix)
  std::string source;         // what the font was made from (any text, shown in comments)
  bool fastKerning = false;   // LVGL: kerning by classes whenever they fit, even when larger
  bool prefilter = true;      // LVGL, compressed: each line XOR-ed with the line above first
  std::string fallback;       // LVGL C: the lv_font_t drawn for characters this one lacks
  std::string include;        // LVGL C: the header included for LVGL instead of lvgl/lvgl.h
  int subpixels = kSubpixelsNone;  // LVGL: the glyphs' subpixel layout (kSubpixels*); the
                                   // collection must be drawn with the same
  bool colour = false;  // colour glyphs drawn as grey levels of their colours (2 bits per pixel
                        // and up, no subpixels); the collection must be drawn so
};

// The bytes of each file, keyed by the suffix added to the output name (".c", ".bin", ...).
using ExportFiles = std::map<std::string, std::vector<std::uint8_t>>;

using ExportWriter = ExportFiles (*)(const CollectedFont& font, const ExportOptions& options);

// What a format adds to an export's summary for the font it wrote: warnings ("warning: ...")
// and notes, one a line.
using ExportNotes = std::vector<std::string> (*)(const CollectedFont& font,
                                                 const ExportOptions& options);

// How a font's kerning is written: the pairs it holds and the form chosen.
struct ExportKerning {
  std::size_t pairs = 0;       // kerning pairs among the exported glyphs
  std::string form = "none";   // "pairs", "classes" or "none"
  double scale = 1;            // what the stored values are multiplied by (LVGL's kern_scale)
  std::size_t bytes = 0;       // the bytes of the kerning data in the binary form
};
using ExportKerningOf = ExportKerning (*)(const CollectedFont& font, const ExportOptions& options);

// One format in the --to choices.
struct ExportFormat {
  const char* name = nullptr;         // "lvgl", "lvgl-bin", "bdf", "u8g2", "gfx"
  const char* description = nullptr;  // one line for the help
  std::vector<int> bpps{};            // the bits per pixel it holds
  int defaultBpp = 1;                 // the bits per pixel without --bpp
  bool compresses = false;            // takes --compress
  bool linksFonts = false;            // takes --lv-fallback and --lv-include (a C source)
  bool subpixels = false;             // takes --lcd and --lcd-v (glyphs of subpixel samples)
  ExportWriter write = nullptr;
  ExportNotes notes = nullptr;  // null: the format adds nothing to the summary
  ExportKerningOf kerning = nullptr;  // null: the format holds no kerning
};

// Every format, in the order of the help.
const std::vector<ExportFormat>& ExportFormats();
// The format named `name`, or nullptr.
const ExportFormat* FindExportFormat(std::string_view name);
// Throws ExportOptionError, in the command line's words, when `format` cannot hold
// options.bpp or take options.compress, options.subpixels or options.colour (the writer
// refuses them too, in its own).
void CheckFormatOptions(const ExportFormat& format, const ExportOptions& options);

// LVGL's text-font C source (LVGL 8.3 and 9.x): {".c": source}.
ExportFiles WriteLvglC(const CollectedFont& font, const ExportOptions& options);
// LVGL's binary font (head, cmap, loca, glyf), as lv_binfont_loader reads it: {".bin": bytes}.
ExportFiles WriteLvglBin(const CollectedFont& font, const ExportOptions& options);
// The kerning both LVGL formats write for `font`.
ExportKerning LvglKerningSummary(const CollectedFont& font, const ExportOptions& options);
// BDF 2.1, 1 bit per pixel: {".bdf": text}.
ExportFiles WriteBdf(const CollectedFont& font, const ExportOptions& options);
// A u8g2 font as a C array, 1 bit per pixel: {".c": source}.
ExportFiles WriteU8g2(const CollectedFont& font, const ExportOptions& options);
// An Adafruit GFX font header, 1 bit per pixel: {".h": source}.
ExportFiles WriteGfx(const CollectedFont& font, const ExportOptions& options);

// lvgl-bin's notes: a warning when LVGL loads `font` only when built with its large glyph
// descriptor (LVGL's binary loader fills the text font's descriptors, whose fields its build
// decides).
std::vector<std::string> LvglBinNotes(const CollectedFont& font, const ExportOptions& options);
// The LVGL C font's: the same warning, for the C file, whose guard stops the build.
std::vector<std::string> LvglCNotes(const CollectedFont& font, const ExportOptions& options);

// Why `font` needs LVGL's large glyph descriptor (LV_FONT_FMT_TXT_LARGE: a bitmap offset,
// advance, size or offset beyond the normal descriptor's fields, naming the first glyph), or
// "" when the normal one holds it. Throws as the LVGL writers do for a font beyond the large one.
std::string LvglLargeDescriptorReason(const CollectedFont& font, const ExportOptions& options);

// The value of a grey pixel (0..255) at `bpp` bits: grey >> (8 - bpp) for 2, 4 and 8 bits;
// for 1 bit, 1 when grey >> 4 is at least `threshold`.
inline unsigned QuantizePixel(std::uint8_t grey, int bpp, int threshold) {
  if (bpp == 1) return (grey >> 4) >= threshold ? 1u : 0u;
  return unsigned(grey) >> (8 - bpp);
}

}  // namespace tess
