#include "cli/host/CliHost.h"

#include <cstdio>
#include <iostream>

namespace tess {

std::atomic<bool> CliHost::stopRequested_{false};

CliHost::CliHost(GlyphSettings settings, std::string outName)
    : settings_(std::move(settings)), outName_(std::move(outName)) {}

void CliHost::SetOffsets(int x, int y) {
  settings_.offsetX = x;
  settings_.offsetY = y;
}

void CliHost::SizeCellFromSettings() {
  workBitmap_.SetSize(StrToInt(settings_.cellWidthText), workBitmap_.Height());
  workBitmap_.SetSize(workBitmap_.Width(), StrToInt(settings_.cellHeightText));
}

void CliHost::SizeCellAsPreviewLeavesIt() {
  SizeCellFromSettings();
  if (settings_.transform.rotation == 1 || settings_.transform.rotation == 2)
    workBitmap_.SetSize(workBitmap_.Height(), workBitmap_.Width());
}

void CliHost::SetProgress(int percent) {
  if (!showProgress_ || percent == lastProgress_) return;
  lastProgress_ = percent;
  constexpr int kBarWidth = 40;
  const int filled = percent * kBarWidth / 100;
  std::string bar(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(kBarWidth - filled), '.');
  std::fprintf(stderr, "\r[%s] %3d%%", bar.c_str(), percent);
  if (percent >= 100) std::fputc('\n', stderr);
  std::fflush(stderr);
}

bool CliHost::RunSaveDialog(std::string& fileName, const std::string& /*filter*/) {
  // --out stands for a name typed and confirmed, an empty one included: the writer then
  // refuses it with the window's "Error file's name" rather than as a cancelled dialog, which
  // it reports with no message.
  fileName = outName_;
  output_.replaceExisting = replace_;
  output_.settleMilliseconds = 0;  // no dialog to settle
  return true;
}

void CliHost::ShowMessage(const std::string& text) {
  if (showProgress_ && lastProgress_ >= 0 && lastProgress_ < 100) std::fputc('\n', stderr);
  std::string line = text;
  while (!line.empty() && line.back() == '\n') line.pop_back();
  std::cerr << "tessarine-cli: " << line << '\n';
}

}  // namespace tess
