// The main window's controls as the command line's options: which option each control sets,
// read from the controls into the options a settings file and a generation use, and the
// glyph settings of those options shown in the controls again.
#pragma once

#include <string>
#include <vector>

#include "cli/OptionValues.h"
#include "engine/GlyphSettings.h"
#include "engine/layout/Layout.h"

namespace tess {

class TForm1;

// One control of the main window and the options it sets.
struct ControlOptions {
  const char* control;               // the control's object name
  std::vector<const char*> options;  // the options it sets ("--cell")
  // Puts the control's value into `o`.
  void (*read)(const TForm1& form, cli::CommonOptions& o);
};

// Every control of the main window that holds a setting, with its options.
const std::vector<ControlOptions>& MainWindowControls();

// `o` with every control's value put in; the options no control holds stay as they were.
void ReadControls(const TForm1& form, cli::CommonOptions& o);

// Shows `s` (the settings a command's options make) in the controls: the font, colours,
// cell, codes, offsets, transform and half-width; the preview is drawn again.
void ShowSettings(TForm1& form, const GlyphSettings& s);

// The command a generation of `kind` is in tessarine-cli: "gb2312", "ascii", "unicode".
std::string CommandOf(LayoutKind kind);
// The command "Make Font Bin" runs with the encoding chosen: "gb2312" or "unicode" (BIG5 and
// GBK make nothing in the window; their settings are GB2312's).
std::string MakeFontBinCommand(const TForm1& form);

}  // namespace tess
