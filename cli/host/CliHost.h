// The command line's implementation of the generators' host: settings come from options,
// the save dialog's answer is the --out name, messages go to stderr.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "engine/font/Glyph.h"
#include "generators/Generators.h"

namespace tess {

class CliHost : public GeneratorHost {
 public:
  // `settings` are the options as given; `outName` stands for the name confirmed in the
  // save dialog (an empty one too, which the writer refuses as the window does).
  CliHost(GlyphSettings settings, std::string outName);

  // Sizes the working bitmap from the cell size texts, as the window's preview does before
  // any generation. Throws ConversionError or CellAllocationError.
  void SizeCellFromSettings();
  // Sizes the working bitmap as the window leaves it before a GB2312 or Unicode generation:
  // its preview has transformed the cell, so a quarter turn has exchanged width and height.
  // Throws as SizeCellFromSettings does.
  void SizeCellAsPreviewLeavesIt();

  // Everything a cell is drawn with, from the options: font, colours, offsets, transform.
  CellStyle Style() const { return settings_.Style(); }
  // Draws every following glyph at text offsets (x, y), as --fit decides.
  void SetOffsets(int x, int y);
  // Draws every following glyph at `height` (FontDescription::height), as a cell without a
  // height decides.
  void SetHeight(int height) { settings_.font.height = height; }

  // With replace set, the library replaces the file's content instead of being appended.
  void SetReplace(bool replace) { replace_ = replace; }
  // Shows a progress bar on stderr (only worth it when stderr is a terminal).
  void SetShowProgress(bool show) { showProgress_ = show; }
  // Raised from a signal handler: the running generation stops at its next stop point.
  static void RequestStop() { stopRequested_.store(true); }

  const GlyphSettings& Settings() const { return settings_; }

  // GeneratorHost
  WorkBitmap& WorkingBitmap() override { return workBitmap_; }
  LibraryBuffer& LibraryData() override { return libraryData_; }
  FontRenderer& Fonts() override { return fonts_; }
  LibraryOutput& Output() override { return output_; }
  std::string StartCodeText() override { return settings_.startCodeText; }
  std::string EndCodeText() override { return settings_.endCodeText; }
  std::string FontColorText() override { return settings_.fontColorText; }
  std::string BackColorText() override { return settings_.backColorText; }
  std::string CellWidthText() override { return settings_.cellWidthText; }
  std::string CellHeightText() override { return settings_.cellHeightText; }
  GlyphLook GlyphStep() override { return settings_; }
  void SetProgress(int percent) override;
  void ProcessEvents() override {}
  bool StopRequested() override { return stopRequested_.load(); }

  // OutputHost
  bool RunSaveDialog(std::string& fileName, const std::string& filter) override;
  void ShowMessage(const std::string& text) override;

 private:
  GlyphSettings settings_;
  std::string outName_;
  bool replace_ = false;
  bool showProgress_ = false;
  int lastProgress_ = -1;
  WorkBitmap workBitmap_;
  LibraryBuffer libraryData_;
  FontRenderer fonts_;
  LibraryOutput output_{*this};
  static std::atomic<bool> stopRequested_;
};

}  // namespace tess
