// A generator host for tests: settings held in a GlyphSettings, the save dialog answered with
// a name in a fresh temporary folder, messages and progress recorded.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/font/Glyph.h"
#include "engine/pack/PixelFormat.h"
#include "generators/Generators.h"

namespace tess::testing {

class FakeHost : public GeneratorHost {
 public:
  FakeHost() {
    char pattern[] = "/tmp/tessarine-gen-XXXXXX";
    folder = mkdtemp(pattern);
    saveName = folder + "/lib";
    // Small cells and a small font keep whole-range runs quick.
    settings.font.height = -8;
    settings.offsetX = 0;
    settings.offsetY = 0;
    // Whole strings moved in: GCC 12's -Wrestrict (at -O2) mistakes assigning a literal to a
    // string that holds one for an overlapping copy.
    settings.cellWidthText = std::string("8");
    settings.cellHeightText = std::string("8");
    bitmap.SetSize(8, 8);
  }
  ~FakeHost() override { std::filesystem::remove_all(folder); }

  // Renderer shared by all tests, so faces are opened once per test program.
  static FontRenderer& SharedFonts() {
    static FontRenderer renderer;
    return renderer;
  }

  WorkBitmap& WorkingBitmap() override { return bitmap; }
  LibraryBuffer& LibraryData() override { return library; }
  FontRenderer& Fonts() override { return SharedFonts(); }
  LibraryOutput& Output() override { return output; }
  std::string StartCodeText() override { return settings.startCodeText; }
  std::string EndCodeText() override { return settings.endCodeText; }
  std::string FontColorText() override { return settings.fontColorText; }
  std::string BackColorText() override { return settings.backColorText; }
  std::string CellWidthText() override { return settings.cellWidthText; }
  std::string CellHeightText() override { return settings.cellHeightText; }
  GlyphLook GlyphStep() override {
    ++glyphSteps;
    if (onGlyphStep) onGlyphStep(glyphSteps);
    return settings;
  }
  void SetProgress(int percent) override { progress.push_back(percent); }
  void ProcessEvents() override { ++events; }
  bool StopRequested() override { return stop; }
  bool RunSaveDialog(std::string& fileName, const std::string& filter) override {
    dialogFilter = filter;
    ++dialogs;
    if (cancelDialog) return false;
    fileName = saveName;
    return true;
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }

  // The bytes of a file, empty when it does not exist.
  static std::vector<std::uint8_t> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::vector<std::uint8_t> Library() const { return Read(saveName + ".bin"); }
  std::string WidthList() const {
    const auto bytes = Read(saveName + "-Addr.txt");
    return {bytes.begin(), bytes.end()};
  }
  bool Exists(const std::string& suffix) const {
    return std::filesystem::exists(saveName + suffix);
  }

  // The record of `text` drawn alone through the same pipeline in a w x h cell, packed in
  // `format`.
  std::vector<std::uint8_t> ExpectedRecord(std::u16string_view text, int w, int h,
                                           const RecordFormat& format = {}) {
    WorkBitmap cell(w, h);
    RenderGlyph(cell, Fonts(), settings.font, ParseColorText(settings.fontColorText),
                ParseColorText(settings.backColorText), settings.offsetX, settings.offsetY, text);
    cell = TransformGlyph(std::move(cell), settings.transform);
    return format.PackToVector(cell);
  }

  GlyphSettings settings;
  WorkBitmap bitmap;
  LibraryBuffer library;
  LibraryOutput output{*this};
  std::string folder;
  std::string saveName;
  bool cancelDialog = false;
  bool stop = false;
  int dialogs = 0;
  int events = 0;
  int glyphSteps = 0;
  std::function<void(int)> onGlyphStep;
  std::string dialogFilter;
  std::vector<int> progress;
  std::vector<std::string> messages;
};

// Record `index` of a library whose records are `size` bytes, after `offset` header bytes.
inline std::vector<std::uint8_t> RecordAt(const std::vector<std::uint8_t>& library,
                                          std::size_t index, std::size_t size,
                                          std::size_t offset = 0) {
  const auto begin = library.begin() + static_cast<std::ptrdiff_t>(offset + index * size);
  return {begin, begin + static_cast<std::ptrdiff_t>(size)};
}

}  // namespace tess::testing
