// Export…: a font for a device graphics library (LVGL, BDF, u8g2, Adafruit GFX) made from the
// window's settings.
#pragma once

#include "cli/OptionValues.h"

class QWidget;

namespace tess {

// Opens the export dialog over `parent`, starting from `settings` (the window's options); the
// export options it is closed with are kept in `settings`.
void OpenExportDialog(QWidget* parent, tess::cli::CommonOptions& settings);

}  // namespace tess
