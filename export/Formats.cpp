/*
 * Keeps the table of output formats and answers from it which formats exist, which one has a given
 * name and whether a set of options fits one. A chosen entry carries its own writer function, so a
 * caller goes from name to entry, checks the options against that entry and then calls through it.
 * The refusal messages take bit depths and the list of compressing formats from the table, but
 * some name lvgl and lvgl-bin in fixed text.
 */
#include <algorithm>
#include <string>

#include "export/Writers.h"

namespace tess {

const std::vector<ExportFormat>& ExportFormats() {
  // Built on the first call and kept until the program ends, so references and pointers into it
  // stay valid. Designated initialisers must follow the order in which ExportFormat declares its
  // members.
  static const std::vector<ExportFormat> formats = {
      {.name = "lvgl",
       .description = "LVGL text font, C source (LVGL 8.3 and 9.x)",
       .bpps = {1, 2, 4, 8},
       .defaultBpp = 4,
       .compresses = true,
       .linksFonts = true,
       .subpixels = true,
       .write = WriteLvglC,
       .notes = LvglCNotes,
       .kerning = LvglKerningSummary},
      {.name = "lvgl-bin",
       .description = "LVGL binary font, loaded at run time",
       .bpps = {1, 2, 4, 8},
       .defaultBpp = 4,
       .compresses = true,
       .subpixels = true,
       .write = WriteLvglBin,
       .notes = LvglBinNotes,
       .kerning = LvglKerningSummary},
      {.name = "bdf",
       .description = "BDF 2.1 bitmap font (X11, FreeType, bdftopcf)",
       .bpps = {1},
       .write = WriteBdf},
      {.name = "u8g2",
       .description = "u8g2 font, C source (monochrome displays)",
       .bpps = {1},
       .write = WriteU8g2},
      {.name = "gfx", .description = "Adafruit GFX font header", .bpps = {1}, .write = WriteGfx},
  };
  return formats;
}

// The match is exact, case included; an unknown name gives nullptr, and a match points into the
// shared table.
const ExportFormat* FindExportFormat(std::string_view name) {
  for (const ExportFormat& f : ExportFormats())
    if (name == f.name) return &f;
  return nullptr;
}

namespace {

// "1 bit" or "1, 2, 4 or 8 bits".
std::string BppList(const std::vector<int>& bpps) {
  std::string list;
  // The first item is tested first, so a single value gets no "or": {1, 2, 4, 8} becomes "1, 2, 4
  // or 8".
  for (std::size_t i = 0; i < bpps.size(); ++i)
    list += (i == 0 ? "" : i + 1 == bpps.size() ? " or " : ", ") + std::to_string(bpps[i]);
  return list + (bpps.size() == 1 && bpps.front() == 1 ? " bit" : " bits");
}

// "lvgl and lvgl-bin": the formats that compress.
std::string CompressingFormats() {
  std::string list;
  for (const ExportFormat& f : ExportFormats())
    if (f.compresses) list += (list.empty() ? "" : " and ") + std::string(f.name);
  return list;
}

}  // namespace

// Throws at the first conflict, so one message appears even when several options clash. Depth
// comes first: later checks can rely on options.bpp being one the format holds.
void CheckFormatOptions(const ExportFormat& format, const ExportOptions& options) {
  if (std::find(format.bpps.begin(), format.bpps.end(), options.bpp) == format.bpps.end())
    throw ExportOptionError("--bpp " + std::to_string(options.bpp) + ": " + format.name +
                            " holds " + BppList(format.bpps) + " per pixel only");
  if (options.compress && !format.compresses)
    throw ExportOptionError("--compress: " + std::string(format.name) + " has no compression (" +
                            CompressingFormats() + " have)");
  if (options.subpixels != kSubpixelsNone) {
    const std::string given = options.subpixels == kSubpixelsVertical ? "--lcd-v" : "--lcd";
    if (!format.subpixels)
      throw ExportOptionError(given + ": " + format.name +
                              " holds 1 bit per pixel, no subpixels (lvgl and lvgl-bin do)");
    if (options.bpp == 1)
      throw ExportOptionError(given + ": subpixel glyphs need grey samples, 2, 4 or 8 bits per "
                              "pixel, not --bpp 1");
  }
  if (options.colour) {
    // Reads the last depth as the greatest, so each bpps list must be non-empty and ascending.
    if (format.bpps.back() == 1)
      throw ExportOptionError(std::string("--use-color-info: ") + format.name +
                              " holds 1 bit per pixel, no grey levels (lvgl and lvgl-bin do)");
    if (options.bpp == 1)
      throw ExportOptionError("--use-color-info: colour glyphs become grey levels, 2, 4 or 8 "
                              "bits per pixel, not --bpp 1");
    if (options.subpixels != kSubpixelsNone)
      throw ExportOptionError(std::string("--use-color-info and ") +
                              (options.subpixels == kSubpixelsVertical ? "--lcd-v" : "--lcd") +
                              ": colour glyphs are drawn in whole pixels, not subpixels");
  }
  // Since --compress was refused above for formats without compression, this refuses
  // --no-prefilter for them too.
  if (!options.prefilter && !options.compress)
    throw ExportOptionError("--no-prefilter: only a --compress'ed font has a line prefilter");
  if (!format.linksFonts) {
    // When both options are given, only --lv-fallback is named.
    const char* given = !options.fallback.empty() ? "--lv-fallback"
                        : !options.include.empty() ? "--lv-include"
                                                   : nullptr;
    if (given != nullptr)
      throw ExportOptionError(std::string(given) + ": only the LVGL C source (--to lvgl) names "
                              "other fonts and headers; " + format.name + " does not");
  }
}

}  // namespace tess
