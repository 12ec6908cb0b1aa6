// The Export… dialog: a font for a device graphics library (LVGL C or binary, BDF, u8g2,
// Adafruit GFX) made by the command line's own export (cli/ExportPipeline.h) from the options its
// controls set, and the device preview: a line of sample text drawn from the glyphs that export
// writes, read back and laid out as the inspector's `inspect FILE --text` does.
//
// The preview follows every change in two steps: at once from the sample's characters alone
// (drawn, written and read back on the window's thread), then, once a worker thread has made the
// whole font in memory, from the font the export writes, line metrics and kerning included.
//
// The controls edit a copy of the window's settings (tess::cli::CommonOptions); the dialog turns
// it into the argument list `tessarine-cli export` would take (cli::CommandArguments) and parses
// that with the command line's own parser, so the same options make the same bytes.
#pragma once

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "cli/ExportPipeline.h"
#include "cli/OptionValues.h"
#include "engine/font/FontRenderer.h"
#include "inspect/FontSheet.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QThread;
class QTimer;

namespace tess {

// Opens the Export… dialog over `parent` (modal) with the window's `settings` as its defaults;
// when it is closed, `settings` holds what the user chose in it.
void OpenExportDialog(QWidget* parent, cli::CommonOptions& settings);

// One of the dialog's controls and the option it sets: the control is found by its object name;
// `read` writes its value to the options, `show` sets it from them.
struct ExportControl {
  const char* control;  // the control's object name
  const char* option;   // the command line's option it sets
  void (*read)(const QWidget& control, cli::CommonOptions& o);
  void (*show)(QWidget& control, const cli::CommonOptions& o);
};
// Every control that sets an option, in the dialog's order.
const std::vector<ExportControl>& ExportControls();

// The device preview's picture: `font`'s line of `text` as inspect/FontSheet draws it at
// `zoom`, with, when `grid` is set and the zoom is 2 or more, a line between the font's pixels
// (darker over ink, grey over the background; the baseline and the origins stay as drawn).
inspect::Picture DevicePreviewPicture(const inspect::FontFile& font, const std::u32string& text,
                                      int zoom, bool grid);

class TExportDialog : public QDialog {
  Q_OBJECT

 public:
  // Zoom of the device preview: 1× to 8×.
  static constexpr int kMaxZoom = 8;
  // Characters the default sample takes from the start of the set.
  static constexpr int kSampleLength = 16;

  explicit TExportDialog(const cli::CommonOptions& settings, QWidget* parent = nullptr);
  ~TExportDialog() override;

  // The options the controls make, the window's settings under them.
  cli::CommonOptions Options() const;
  // The arguments `tessarine-cli` takes for the same export ("export", "--to", ...).
  std::vector<std::string> Arguments() const;

  // Recounts the characters, redraws the preview from the sample's characters and starts the
  // whole font's (the controls do it shortly after each change).
  void Refresh();
  // True when the preview is drawn from the whole font the export writes; PreviewUpdated tells
  // when it has become so.
  bool PreviewWhole() const { return wholeReady_; }
  // Starts the export on a worker thread; ExportFinished tells when it has ended.
  void StartExport();
  bool Exporting() const { return worker_ != nullptr; }
  // What the last export printed (its summary, or its error), as the command line prints it.
  QString Summary() const;
  // The count and the ranges of the characters shown, or why they cannot be used.
  QString CharactersText() const;
  // The preview's picture as drawn (empty when the preview could not be made), the message
  // shown instead of it or beside it, and why the export would fail when it would.
  const inspect::Picture& PreviewPicture() const { return picture_; }
  QString PreviewMessage() const;
  // Writes the preview's picture as a PNG; false with `error` when it was not written.
  bool SavePreview(const std::string& path, std::string& error) const;
  // Closes the dialog, unless an export is running: its files are then whole or not written.
  void reject() override;

 signals:
  void ExportFinished(bool written);
  void PreviewUpdated();

 private:
  void Build();
  void ShowOptions(const cli::CommonOptions& o);
  void FormatChanged();
  void CodePageChanged();
  void Changed();
  // The export's command line for the preview: no report, a name when the output has none.
  std::unique_ptr<cli::ParsedCommandLine> ParsePreview() const;
  void SampleChanged();
  void PreviewSample();
  void StartWholePreview();
  void WholePreviewDone(int generation, bool made, const inspect::FontFile& font,
                        const QString& error);
  void DrawPreview();
  void ChooseOutput();
  void ChooseCharsFile();
  void SavePreviewAs();
  void Finished(bool written, const QString& summary);

  cli::CommonOptions settings_;
  FontRenderer renderer_;  // draws the preview's glyphs
  QTimer* refresh_ = nullptr;
  bool sampleEdited_ = false;
  std::u32string defaultSample_;
  inspect::FontFile previewFont_;  // the sample's characters alone
  bool previewReady_ = false;
  inspect::FontFile wholeFont_;  // every character, as the export writes them
  bool wholeReady_ = false;
  int generation_ = 0;            // the options' changes so far: a whole font of older ones is
                                  // dropped
  QThread* wholeJob_ = nullptr;   // makes the whole font
  bool wholeAgain_ = false;       // the options changed while it ran
  inspect::Picture picture_;
  QThread* worker_ = nullptr;

  QComboBox* format_ = nullptr;
  QComboBox* bpp_ = nullptr;
  QCheckBox* compress_ = nullptr;
  QCheckBox* kerning_ = nullptr;
  QComboBox* codePage_ = nullptr;
  QLineEdit* start_ = nullptr;
  QLineEdit* end_ = nullptr;
  QLabel* characters_ = nullptr;
  QLineEdit* sample_ = nullptr;
  QSpinBox* zoom_ = nullptr;
  QCheckBox* grid_ = nullptr;
  QLabel* preview_ = nullptr;
  QLabel* previewMessage_ = nullptr;
  QLabel* refusal_ = nullptr;  // why the whole set would not be written
  QPushButton* savePicture_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPlainTextEdit* summary_ = nullptr;
  QPushButton* export_ = nullptr;
  QPushButton* close_ = nullptr;
};

}  // namespace tess
