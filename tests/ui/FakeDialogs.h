// Dialogs for tests: every dialog answers at once, as the test set it up, and every message is
// recorded instead of shown.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/Dialogs.h"

namespace tess::testing {

class FakeDialogs : public TDialogs {
 public:
  bool RunFontDialog(FontDescription& font) override {
    ++fontDialogs;
    if (!chooseFont) return false;
    font = *chooseFont;
    return true;
  }

  bool RunSaveDialog(std::string& fileName, const std::string& filter,
                     const std::string& folder) override {
    ++saveDialogs;
    offeredName = fileName;
    offeredFilter = filter;
    offeredFolder = folder;
    if (onSave) onSave();
    if (saveName.empty()) return false;
    fileName = saveName;
    return true;
  }

  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  void ShowError(const std::string& text) override { errors.push_back(text); }

  // The font the font dialog answers with; unset: the dialog is cancelled.
  std::optional<FontDescription> chooseFont;
  // The name the save dialog confirms; empty: the dialog is cancelled.
  std::string saveName;
  // Runs while the save dialog is open, that is inside a generation.
  std::function<void()> onSave;

  int fontDialogs = 0;
  int saveDialogs = 0;
  std::string offeredName;
  std::string offeredFilter;
  std::string offeredFolder;
  std::vector<std::string> messages;
  std::vector<std::string> errors;
};

}  // namespace tess::testing
