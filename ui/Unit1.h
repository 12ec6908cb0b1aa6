// The main window, TForm1: all of the program's state and every event handler. It is the
// generators' host: a generation reads its settings from the controls, moves the progress bar,
// asks for the file name in the save dialog and keeps the window alive between pixel rows.
//
// Everything runs on the GUI thread. A generation lets pending events run (after every pixel
// row and glyph), so handlers can run in the middle of one; while it runs every control but
// "Close" is disabled, so nothing can resize, redraw or replace the working bitmap or start a
// second generation, and a close request is remembered and carried out once it has returned.
#pragma once

#include <QRect>
#include <QWidget>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/font/FontRenderer.h"
#include "engine/GlyphSettings.h"
#include "engine/TextFacts.h"
#include "engine/WorkBitmap.h"
#include "generators/Generators.h"
#include "output/LibraryFiles.h"
#include "ui/Controls.h"
#include "ui/Dialogs.h"

class QCheckBox;
class QComboBox;
class QFontMetrics;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollBar;

namespace tess {

// Runs the window's generations in place of the default options: the main window's library
// options, the report and the summary after the run. Runs on the GUI thread while the
// controls are locked.
class GenerationHook {
 public:
  virtual ~GenerationHook() = default;
  // Runs one generation of `kind` through `host` (the window) with the options it holds.
  // Throws tess::Error for options that cannot be used, which the window shows.
  virtual void RunGeneration(LayoutKind kind, GeneratorHost& host) = 0;
};

class TForm1 : public QWidget, public GeneratorHost {
  Q_OBJECT

 public:
  // Side of the square preview image, in pixels.
  static constexpr int kPreviewSize = 158;
  // The colour the preview image is cleared to.
  static constexpr ColorValue kPreviewGrey = 0x505050;
  // The bar that marks an edge of the previewed cell beyond which the text loses ink: red,
  // this many pixels thick, in the grey margin right outside that edge.
  static constexpr ColorValue kCutMarkColor = 0x0000FF;
  static constexpr int kCutMarkThickness = 2;
  // Shortest time between two runs of the event loop during a generation.
  static constexpr std::chrono::milliseconds kEventInterval{15};

  // `dialogs` answers the font and save dialogs and shows messages; nullptr uses the real Qt
  // dialogs. The window does not take ownership.
  explicit TForm1(TDialogs* dialogs = nullptr, QWidget* parent = nullptr);
  ~TForm1() override;

  TDialogs& Dialogs() { return *dialogs_; }
  // Installs another dialogs implementation; nullptr goes back to the Qt dialogs.
  void SetDialogs(TDialogs* dialogs);

  // True while a generation runs.
  bool Generating() const { return generating_; }

  // --- Controls (owned by their Qt parents) ---
  QFrame* Panel1;
  QPushButton* BtnMFont2;
  QPushButton* Btn_ASCII_Bin;
  QComboBox* ComboBoxCode;
  QPushButton* Button1;
  QCheckBox* CheckBoxX;
  QCheckBox* CheckBoxY;
  QCheckBox* CheckBoxLeftAlig;
  QCheckBox* CheckBoxHalf;
  TRadioGroup* RadioGroup2;
  QProgressBar* ProgressBar1;

  QFrame* Panel2;
  QGroupBox* GroupBox2;
  QFrame* Panel4;
  TImage* Image2;
  QScrollBar* ScrollBar4;
  QScrollBar* ScrollBar3;
  QPushButton* Button2;
  QLabel* LabelFont2Name;
  QLabel* Label5;
  QLineEdit* EditFont2Size;
  QLabel* Label6;
  QLineEdit* EditFont2FColor;
  QLabel* Label8;
  QLineEdit* EditFont2BColor;
  QLabel* Label11;
  QLineEdit* EditFont2HSIZE;
  QLabel* Label12;
  QLineEdit* EditFont2VSIZE;
  QLabel* Label15;
  QLineEdit* EditFont2SCode;
  QLabel* Label16;
  QLineEdit* EditFont2ECode;
  QLabel* Label4;
  QLineEdit* EditTestChar2;
  QLabel* Label19;
  QLineEdit* Edit2_X;
  QLabel* Label20;
  QLineEdit* Edit2_Y;

  // --- Components ---
  TFontDialog* FontDialog2;
  TSaveDialog* SaveDialog1;

  // --- Fields ---
  WorkBitmap FWorkBitmap;      // the glyph cell every preview and generation draws into
  LibraryBuffer FLibraryData;  // the library of the running generation
  LibraryOutput FLibraryOutput{*this};
  std::string& FLibraryPath = FLibraryOutput.FLibraryPath;  // last library file name
  int& FSaveAccepted = FLibraryOutput.FSaveAccepted;        // 1 once the save dialog confirmed
  int FOffsetX = DefaultSettings().offsetX;  // text offset in pixels; positive moves it right
  int FOffsetY = DefaultSettings().offsetY;  // text offset in pixels; negative moves it up
  int FLastScrollX = 0;
  int FLastScrollY = 0;
  int FStopRequested = 0;
  TextFacts FPreviewFacts;  // what drawing the last preview found, as the cell was drawn
  // What the library options add to every glyph the preview and the generators draw: the
  // rasteriser's settings and the fonts added for ranges. The defaults draw as ever.
  RasterOptions FRaster;
  FontPlanRef FAddedFonts;

  // Runs every following generation through `hook` (not owned); nullptr: the default options.
  void SetGenerationHook(GenerationHook* hook) { hook_ = hook; }
  // Starts the renderer afresh: the faces it opens from then on are numbered from the first,
  // as in a new run of the command line.
  void RenewFonts() { fonts_ = FontRenderer(); }

  // Draws `text` at offsets (x, y) into the working bitmap with the current settings,
  // transforms it and draws it centred on the preview image (which is not cleared first).
  // Keeps the drawing's facts in FPreviewFacts and marks each edge of the shown cell beyond
  // which the text lost ink with a red bar in the margin; the bars of the last preview are
  // greyed first.
  // Throws ConversionError for a size field that is not a number, CellAllocationError for a
  // cell that cannot be had and FontError for a font that cannot be opened. Does nothing while
  // a generation runs. Returns 0.
  int RenderPreview(int x, int y, const std::u16string& text);
  // Fills the preview image with grey.
  void ClearPreview();
  // The font's face name in LabelFont2Name, followed by the face that draws it when that is
  // another one (the drawing face and its file as the tool tip), and its size in points in
  // EditFont2Size.
  void ShowFontNames();
  // The offsets in Edit2_X and Edit2_Y.
  void ShowOffsets();
  // RenderPreview with the offsets and the test text, as every handler calls it.
  void RenderTestText();
  // Clears the preview image and redraws it: what the size, option and rotation handlers do.
  // Does nothing while a generation runs.
  void ClearAndRedraw();

  // --- Event handlers. They throw as RenderPreview does; the window's event dispatch shows
  // such an error in a message box, as the application's error report. ---
  void BtnMFont2Click();
  void Btn_ASCII_BinClick();
  void Button1Click();
  void Button2Click();
  void EditFont2HSIZEKeyUp();
  void EditFont2VSIZEKeyUp();
  void CheckBoxXClick();
  void CheckBoxYClick();
  void RadioGroup2Click();
  void ScrollBar3Change();
  void ScrollBar4Change();
  void SaveDialog1CanClose();
  void FormShow();
  // Raises the stop request. During a generation the close is refused (`event` ignored) and
  // carried out once the generation has returned; otherwise waits 500 ms, releases the
  // working bitmap and lets the window close. `event` may be null.
  void FormClose(QCloseEvent* event);

  // --- GeneratorHost ---
  WorkBitmap& WorkingBitmap() override { return FWorkBitmap; }
  LibraryBuffer& LibraryData() override { return FLibraryData; }
  FontRenderer& Fonts() override { return fonts_; }
  LibraryOutput& Output() override { return FLibraryOutput; }
  std::string StartCodeText() override;
  std::string EndCodeText() override;
  std::string FontColorText() override;
  std::string BackColorText() override;
  std::string CellWidthText() override;
  std::string CellHeightText() override;
  GlyphLook GlyphStep() override;
  void SetProgress(int percent) override;
  void ProcessEvents() override;
  bool StopRequested() override { return FStopRequested != 0; }
  bool RunSaveDialog(std::string& fileName, const std::string& filter) override;
  void ShowMessage(const std::string& text) override;

 signals:
  // The preview has drawn the working bitmap anew.
  void PreviewDrawn();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  class GenerationScope;

  void CreateControls();
  void ConnectHandlers();
  void LayoutPanels();
  // Centres the window's outer frame (title bar and borders included) on the screen, once:
  // does nothing until a window manager has framed the window.
  void CentreOuterFrame();
  // The transform options as the controls hold them now.
  TransformOptions CurrentTransform() const;
  // Steps an offset by one pixel towards the scroll bar's new position.
  void StepOffset(QScrollBar* bar, int& lastPosition, int& offset);
  // Greys the cut bars last drawn, then draws one outside each edge of `cell` (where the
  // transformed cell stands on the preview image) beyond which FPreviewFacts lost ink.
  void MarkCutEdges(const QRect& cell, const TransformOptions& transform);
  // Runs one generation of `kind` with the controls locked (through the hook when one is
  // set), then shows `doneMessage` (when set) and carries out a close that was asked for
  // meanwhile.
  void RunGeneration(LayoutKind kind, const char* doneMessage);
  // Runs a handler from an event; an error it throws is shown as the error report would.
  template <typename Handler>
  void Dispatch(Handler handler);

  std::unique_ptr<TQtDialogs> qtDialogs_;
  TDialogs* dialogs_;
  GenerationHook* hook_ = nullptr;
  FontRenderer fonts_;
  bool generating_ = false;
  bool closePending_ = false;
  bool centreFramePending_ = true;  // the outer frame is still to be centred
  QObject* keyDownIn_ = nullptr;    // the field the last key went down in
  std::vector<QRect> cutMarks_;     // the cut bars on the preview image now, clipped to it
  std::chrono::steady_clock::time_point lastEvents_{};
};

// True when two family names are the same as fontconfig compares them: regardless of case and
// of spaces ("dejavu sans" is "DejaVu Sans").
bool SameFamilyName(const QString& a, const QString& b);

// The font name label's text: `asked`, or "asked → drawn" when another face draws the glyphs
// (`drawn` not empty). Longer than `room` pixels in `metrics`, the names are cut in their
// middle ("…"), the arrow kept whole.
QString FontNameLabelText(QString asked, QString drawn, const QFontMetrics& metrics, int room);

// The main window of the running program; set by main.
extern TForm1* Form1;

}  // namespace tess
