#include "export/Writers.h"

namespace tess {

const std::vector<ExportFormat>& ExportFormats() {
  static const std::vector<ExportFormat> formats = {
      {"lvgl", "LVGL text font, C source (LVGL 8.3 and 9.x)", {1, 2, 4, 8}, 4, true, WriteLvglC},
      {"lvgl-bin", "LVGL binary font, loaded at run time", {1, 2, 4, 8}, 4, true, WriteLvglBin},
      {"bdf", "BDF 2.1 bitmap font (X11, FreeType, bdftopcf)", {1}, 1, false, WriteBdf},
      {"u8g2", "u8g2 font, C source (monochrome displays)", {1}, 1, false, WriteU8g2},
      {"gfx", "Adafruit GFX font header", {1}, 1, false, WriteGfx},
  };
  return formats;
}

const ExportFormat* FindExportFormat(std::string_view name) {
  for (const ExportFormat& f : ExportFormats())
    if (name == f.name) return &f;
  return nullptr;
}

}  // namespace tess
