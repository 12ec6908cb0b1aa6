// The program's window: the main form (TForm1, its layout untouched) with a menu bar above it
// and, beside it, the enlarged view of the cell and the summary of the last run. It holds the
// settings beyond the form's controls as the command line's options (library options, the
// keys of a settings file no control shows) and runs the form's generations with them, through
// the command line's own pipeline, so that a library made here is tessarine-cli's.
#pragma once

#include <QMainWindow>
#include <string>
#include <vector>

#include "cli/OptionValues.h"
#include "ui/Unit1.h"

class QAction;
class QPlainTextEdit;
class QSpinBox;

namespace tess {

class TZoomView;

class TMainWindow : public QMainWindow, public GenerationHook {
  Q_OBJECT

 public:
  // `dialogs` as for TForm1: nullptr uses the real Qt dialogs.
  explicit TMainWindow(TDialogs* dialogs = nullptr, QWidget* parent = nullptr);
  ~TMainWindow() override;

  TForm1& Form() { return *form_; }

  // The settings the window holds as options: the library options and the kept keys, with
  // every control's value in.
  cli::CommonOptions CurrentOptions() const;
  // The command "Make Font Bin" runs, which settings files are read and written for.
  std::string Command() const;

  // Takes the library options of `o` (the options no control of the form holds); the preview
  // draws with their rasteriser and added fonts. Throws Error for options that cannot be used.
  void SetLibraryOptions(const cli::CommonOptions& o);
  // Opens the library options dialog; its options are taken when it is closed with OK.
  void ShowLibraryOptions();

  // Reads a settings file as tessarine-cli reads it for Command(): every control it names is
  // set, the others go back to their defaults; keys no control shows are kept (and said).
  // False, with the error shown, when it cannot be read; nothing changes then.
  bool OpenSettings(const QString& path);
  // Writes the window's settings as a settings file tessarine-cli reads (the kept keys and the
  // other commands' sections included). False, with the error shown, when it cannot be.
  bool SaveSettings(const QString& path);
  // The keys of the last settings file opened that no control shows ("--fit"), kept.
  const std::vector<std::string>& KeptKeys() const { return kept_; }

  // --- Added controls ---
  TZoomView* ZoomView;
  QSpinBox* ZoomBox;
  QPlainTextEdit* Summary;  // what the command line prints after a run
  QAction* ActionOpenSettings;
  QAction* ActionSaveSettings;
  QAction* ActionExport;
  QAction* ActionLibraryOptions;
  QAction* ActionAbout;

  // GenerationHook: the generation with the window's options, then its summary.
  void RunGeneration(LayoutKind kind, GeneratorHost& host) override;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateMenus();
  QWidget* CreateSidePanel();
  void ShowAbout();
  // Runs `action` as an event handler: an error is shown in the form's error report.
  template <typename Action>
  void Dispatch(Action action);

  TForm1* form_;
  cli::CommonOptions options_;   // the library options and kept keys; the rest is the form's
  std::string otherSections_;    // the last settings file's sections of other commands
  std::string settingsText_;     // the settings as the last file opened or saved held them
  std::string settingsFile_;     // that file
  std::vector<std::string> kept_;
};

}  // namespace tess
