/*
 * Sets the form in a window with menus and a side panel, and runs its generations with options the
 * form has no controls for. options_ holds what a file or dialog gave; CurrentOptions lays the
 * form's control values over it, and the option dialogs, SaveSettings and RunGeneration start from
 * that merge. The rasteriser and added fonts are also copied into the form's fields, where the
 * preview and GlyphStep read them. A generation starts in the form, arrives here through the hook
 * and ends as text in Summary. settingsText_ is a snapshot that tells a run whether the settings
 * are still the file's.
 */
#include "ui/MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <sstream>

#include "cli/LibraryRun.h"
#include "cli/OptionTable.h"
#include "cli/Options.h"
#include "output/FileIO.h"
#include "tessarine/Version.h"
#include "ui/ExportDialog.h"
#include "ui/LibraryOptionsDialog.h"
#include "ui/WindowOptions.h"
#include "ui/ZoomView.h"

namespace tess {

namespace {

constexpr int kSidePanelWidth = 300;

// Disables the window's own additions while a generation runs (the form locks its controls).
class AdditionsLock {
 public:
  explicit AdditionsLock(std::initializer_list<QWidget*> widgets) {
    for (QWidget* widget : widgets) {
      // The state is read before the widget is disabled, so one that was already off stays off
      // when the lock ends.
      saved_.emplace_back(widget, widget->isEnabled());
      widget->setEnabled(false);
    }
  }
  // Runs on every way out of the generation, an exception included, so the menu and the zoom box
  // cannot stay locked after an error.
  ~AdditionsLock() {
    for (const auto& [widget, enabled] : saved_) widget->setEnabled(enabled);
  }
  // A copy would put the saved states back a second time, at the end of its own life.
  AdditionsLock(const AdditionsLock&) = delete;
  AdditionsLock& operator=(const AdditionsLock&) = delete;

 private:
  std::vector<std::pair<QWidget*, bool>> saved_;
};

// True when `option` is one a control of the form or of the library options dialog shows.
bool ShownByAControl(const std::string& option) {
  for (const ControlOptions& control : MainWindowControls())
    for (const char* name : control.options)
      if (option == name) return true;
  for (const OptionControl& control : LibraryOptionControls())
    if (option == control.option) return true;
  return false;
}

}  // namespace

TMainWindow::TMainWindow(TDialogs* dialogs, QWidget* parent) : QMainWindow(parent) {
  setObjectName("MainWindow");
  setWindowTitle(QStringLiteral("Tessarine V") + QString::fromLatin1(kVersion));
  auto* central = new QWidget(this);
  central->setObjectName("Central");
  // The form stands in the window as it stood on its own, its layout as ever.
  form_ = new TForm1(dialogs);
  // The form makes itself a top-level window in its constructor; Qt::Widget replaces those flags,
  // so it is embedded in `central` rather than floating with its own title bar.
  form_->setParent(central, Qt::Widget);
  form_->setFixedSize(form_->size());
  form_->SetGenerationHook(this);
  auto* layout = new QHBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(form_, 0, Qt::AlignTop);
  // CreateSidePanel creates ZoomView, so it has to run before the preview is connected to it
  // below.
  layout->addWidget(CreateSidePanel());
  setCentralWidget(central);
  CreateMenus();

  connect(form_, &TForm1::PreviewDrawn, this, [this] { ZoomView->SetCell(form_->FWorkBitmap); });
  // The form drew its first preview in its constructor, before anything was connected to
  // PreviewDrawn, so that cell is handed over once by hand.
  ZoomView->SetCell(form_->FWorkBitmap);
}

// The form is a child widget and is deleted only by the base class destructor, after this class's
// part of the object is gone. Clearing the hook first keeps the form from holding a pointer to it
// in between.
TMainWindow::~TMainWindow() {
  form_->SetGenerationHook(nullptr);
}

// Builds the panel without a parent; the layout it is added to gives it one, and with it an owner.
// ZoomBox, ZoomView and Summary are set here and must not be used earlier.
QWidget* TMainWindow::CreateSidePanel() {
  auto* panel = new QWidget;
  panel->setObjectName("SidePanel");
  panel->setFixedWidth(kSidePanelWidth);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(6, 4, 6, 6);

  auto* cell = new QGroupBox(tr("Enlarged cell"));
  cell->setObjectName("GroupEnlarged");
  auto* cellLayout = new QVBoxLayout(cell);
  auto* zoomRow = new QHBoxLayout;
  auto* zoomLabel = new QLabel(tr("Zoom:"));
  ZoomBox = new QSpinBox;
  ZoomBox->setObjectName("ZoomBox");
  ZoomBox->setRange(TZoomView::kMinZoom, TZoomView::kMaxZoom);
  ZoomBox->setSuffix(QStringLiteral("\u00D7"));
  zoomLabel->setBuddy(ZoomBox);
  zoomRow->addWidget(zoomLabel);
  zoomRow->addWidget(ZoomBox);
  zoomRow->addStretch();
  cellLayout->addLayout(zoomRow);
  ZoomView = new TZoomView;
  auto* scroll = new QScrollArea;
  scroll->setObjectName("ZoomScroll");
  scroll->setWidget(ZoomView);
  scroll->setAlignment(Qt::AlignCenter);
  scroll->setBackgroundRole(QPalette::Dark);
  cellLayout->addWidget(scroll, 1);
  // The box takes the view's own starting zoom before the signal is connected, so this first value
  // does not come back as a SetZoom call.
  ZoomBox->setValue(ZoomView->Zoom());
  connect(ZoomBox, &QSpinBox::valueChanged, this, [this](int zoom) { ZoomView->SetZoom(zoom); });
  layout->addWidget(cell, 1);

  auto* run = new QGroupBox(tr("Last run"));
  run->setObjectName("GroupSummary");
  auto* runLayout = new QVBoxLayout(run);
  Summary = new QPlainTextEdit;
  Summary->setObjectName("Summary");
  Summary->setReadOnly(true);
  Summary->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Summary->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  Summary->setPlaceholderText(tr("What a library run wrote and lost shows here."));
  runLayout->addWidget(Summary);
  layout->addWidget(run, 1);
  return panel;
}

void TMainWindow::CreateMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  ActionOpenSettings = file->addAction(tr("&Open settings\u2026"));
  ActionOpenSettings->setObjectName("ActionOpenSettings");
  ActionOpenSettings->setShortcut(QKeySequence::Open);
  ActionSaveSettings = file->addAction(tr("&Save settings\u2026"));
  ActionSaveSettings->setObjectName("ActionSaveSettings");
  ActionSaveSettings->setShortcut(QKeySequence::Save);
  file->addSeparator();
  ActionExport = file->addAction(tr("&Export\u2026"));
  ActionExport->setObjectName("ActionExport");
  ActionLibraryOptions = file->addAction(tr("&Library options\u2026"));
  ActionLibraryOptions->setObjectName("ActionLibraryOptions");
  QMenu* help = menuBar()->addMenu(tr("&Help"));
  ActionAbout = help->addAction(tr("&About"));
  ActionAbout->setObjectName("ActionAbout");

  // The handlers below capture the filter by value, since they run long after this function has
  // returned.
  const QString filter = tr("Settings files (*.toml);;All files (*)");
  connect(ActionOpenSettings, &QAction::triggered, this, [this, filter] {
    const QString path = QFileDialog::getOpenFileName(this, tr("Open settings"), {}, filter);
    // A cancelled file dialog gives an empty path, and then nothing is read or changed.
    if (!path.isEmpty()) OpenSettings(path);
  });
  connect(ActionSaveSettings, &QAction::triggered, this, [this, filter] {
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Save settings"), QString::fromStdString(settingsFile_), filter);
    if (!path.isEmpty()) SaveSettings(path);
  });
  connect(ActionExport, &QAction::triggered, this, [this] {
    cli::CommonOptions o = CurrentOptions();
    OpenExportDialog(this, o);
    // The export keeps its own options; the library's stay the window's.
    options_ = o;
  });
  connect(ActionLibraryOptions, &QAction::triggered, this, [this] { ShowLibraryOptions(); });
  connect(ActionAbout, &QAction::triggered, this, [this] { ShowAbout(); });
}

template <typename Action>
void TMainWindow::Dispatch(Action action) {
  try {
    action();
  } catch (const std::exception& error) {
    form_->Dialogs().ShowError(error.what());
  }
}

void TMainWindow::ShowAbout() {
  QMessageBox::about(
      this, tr("About Tessarine"),
      tr("<p><b>Tessarine %1</b></p><p>Turns installed fonts into bitmap font libraries and "
         "fonts for device graphics libraries.</p><p>FreeType %2<br>Qt %3</p>")
          .arg(QString::fromLatin1(kVersion),
               QString::fromStdString(form_->Fonts().FreeTypeVersion()),
               QString::fromLatin1(qVersion())));
}

std::string TMainWindow::Command() const {
  return MakeFontBinCommand(*form_);
}

// The controls are read last, so where options_ and a control both hold a value, the control's
// wins.
cli::CommonOptions TMainWindow::CurrentOptions() const {
  cli::CommonOptions o = options_;
  ReadControls(*form_, o);
  return o;
}

// The options are checked together with the form's current values, on a copy, before anything is
// stored: when this throws, the window and the preview keep what they had.
void TMainWindow::SetLibraryOptions(const cli::CommonOptions& o) {
  cli::CommonOptions drawn = o;
  ReadControls(*form_, drawn);
  const cli::DrawingSetup setup = cli::DrawingSettings(drawn);
  if (!setup.error.empty()) throw Error(Failure::kBadInput, setup.error);
  options_ = o;
  form_->FRaster = setup.settings.font.raster;
  form_->FAddedFonts = setup.settings.addedFonts;
  // Setting the two fields draws nothing by itself. A drawing error thrown here comes after the
  // options have been taken.
  form_->ClearAndRedraw();
}

void TMainWindow::ShowLibraryOptions() {
  TLibraryOptionsDialog dialog(CurrentOptions(), this);
  if (dialog.exec() == QDialog::Accepted) Dispatch([&] { SetLibraryOptions(dialog.Options()); });
}

// Everything that can fail in reading or checking goes into locals inside the try block; the
// members are first touched after it, so a bad file leaves the window as it was.
bool TMainWindow::OpenSettings(const QString& path) {
  cli::SettingsRead read;
  cli::DrawingSetup setup;
  try {
    read = cli::ReadSettingsFile(Command(), path.toStdString());
    cli::CommonOptions drawn = read.options;
    setup = cli::DrawingSettings(drawn);
    if (!setup.error.empty()) throw Error(Failure::kBadInput, setup.error);
  } catch (const std::exception& error) {
    form_->Dialogs().ShowError(error.what());
    return false;
  }
  options_ = read.options;
  otherSections_ = read.otherSections;
  settingsFile_ = path.toStdString();
  // Both fields are set before ShowSettings because a check box or rotation that changes redraws
  // the preview at once, and that drawing reads them.
  form_->FRaster = setup.settings.font.raster;
  form_->FAddedFonts = setup.settings.addedFonts;
  Dispatch([&] { ShowSettings(*form_, setup.settings); });
  // The snapshot is made from the window after the controls are set, not from the file's own text,
  // so comments or key order in the file cannot make the settings look changed.
  settingsText_ = cli::SettingsText(Command(), CurrentOptions());

  // Keys kept from a file opened earlier must not be reported as belonging to this one.
  kept_.clear();
  for (const std::string& option : read.given)
    if (!ShownByAControl(option)) kept_.push_back(option);
  std::string said;
  // substr(2) drops the leading dashes, so "--fit" is listed as "fit", as a settings file's key;
  // it needs names of at least two characters.
  for (const std::string& option : kept_) said += (said.empty() ? "" : ", ") + option.substr(2);
  std::string message;
  if (!said.empty())
    message += "No control of the window shows these settings of " + settingsFile_ + ": " +
               said + ". They are kept and written back when the settings are saved.";
  if (!otherSections_.empty())
    message += std::string(message.empty() ? "" : "\n") +
               "The sections of other commands are kept as they are.";
  const bool cellWithoutHeight =
      std::find(read.given.begin(), read.given.end(), "--cell") != read.given.end() &&
      std::find(read.given.begin(), read.given.end(), "--height") == read.given.end();
  if (cellWithoutHeight)
    message += std::string(message.empty() ? "" : "\n") +
               "The file gives a cell without a height: tessarine-cli picks the largest height "
               "whose glyphs fit the cell, the window draws at the font's height (" +
               std::to_string(read.options.height) + ").";
  if (std::find(kept_.begin(), kept_.end(), "--fit") != kept_.end())
    message += std::string(message.empty() ? "" : "\n") +
               "--fit moves the offsets in tessarine-cli only; the window draws at the "
               "offsets shown.";
  if (!message.empty()) form_->Dialogs().ShowMessage(message);
  return true;
}

// The file name and the snapshot are updated only after the file has been replaced, so a failed
// save leaves the window tied to the file it had before.
bool TMainWindow::SaveSettings(const QString& path) {
  try {
    cli::CommonOptions o = CurrentOptions();
    o.heightFromCell = false;  // the window draws at the font's height
    cli::SettleOutputDefaults(o);
    std::string text = cli::SettingsText(Command(), o);
    if (!otherSections_.empty()) text += "\n" + otherSections_;
    std::string error;
    if (!ReplaceFileContent(path.toStdString(), reinterpret_cast<const std::uint8_t*>(text.data()),
                            text.size(), error))
      throw Error(Failure::kNotWritten, error);
  } catch (const std::exception& error) {
    form_->Dialogs().ShowError(error.what());
    return false;
  }
  settingsFile_ = path.toStdString();
  // Taken from CurrentOptions() again rather than from `o`, which was adjusted for writing:
  // RunGeneration compares against CurrentOptions(), and a snapshot of the adjusted copy could
  // differ with nothing changed.
  settingsText_ = cli::SettingsText(Command(), CurrentOptions());
  return true;
}

// The form calls this with its own controls already locked, and shows whatever is thrown here
// through its error report. Options that cannot be used throw before the summary is cleared.
void TMainWindow::RunGeneration(LayoutKind kind, GeneratorHost& host) {
  const std::string command = CommandOf(kind);
  cli::CommonOptions o = CurrentOptions();
  // The report names the settings file only while the settings are still the file's.
  if (!settingsFile_.empty() && cli::SettingsText(Command(), o) == settingsText_)
    o.config = settingsFile_;
  else
    o.config.clear();
  const cli::DrawingSetup setup = cli::DrawingSettings(o);
  if (!setup.error.empty()) throw Error(Failure::kBadInput, setup.error);
  GenerationOptions options = cli::BuildGenerationOptions(o);
  // The generator gets the look of its glyphs from the form, and GlyphStep copies these two fields
  // into it, so they must match the options checked above.
  form_->FRaster = setup.settings.font.raster;
  form_->FAddedFonts = setup.settings.addedFonts;

  // The form handles events while it generates, so without this lock a menu could open another
  // settings file in the middle of a run. The form's own lock does not reach these widgets.
  AdditionsLock lock({menuBar(), ZoomBox});
  Summary->clear();
  // The faces are numbered in the report as a run of the command line numbers them: the
  // font, then each added font, then the faces that stand in for missing characters.
  form_->RenewFonts();
  std::ostringstream fontLines;
  cli::PrintFontLines(host.Fonts(), setup.settings.font, setup.settings.addedFonts.get(),
                      fontLines, fontLines);
  RunReport report;
  report.wantDigest = o.reportGiven;
  // Rotations 1 and 2 are the right and left quarter turns, which swap a cell's sides: a cell 16
  // wide and 24 high comes out 24 wide and 16 high. An ASCII run leaves this false whatever the
  // rotation.
  report.cellOptionTurned =
      kind != LayoutKind::kAscii &&
      (setup.settings.transform.rotation == 1 || setup.settings.transform.rotation == 2);
  // The options only point to the report, so it has to live in this function until the generation
  // and its description are done.
  options.report = &report;
  const GenerationOutcome outcome = Generate(kind, host, options);
  // Both conditions count: a run that did not finish, or one that finished without a library,
  // leaves nothing to describe.
  if (outcome.result != kGeneratorDone || !outcome.libraryWritten) {
    Summary->setPlainText(tr("Nothing was written."));
    return;
  }
  // The report's command line makes this library again: its --out is the name saved to.
  o.out = outcome.libraryPath;
  o.outGiven = true;
  std::ostringstream out, err;
  for (const std::string& warning : setup.warnings) err << warning << '\n';
  const std::vector<Error> failures = cli::DescribeGeneration(
      {host, setup.settings, command, o, options, outcome, report, "tessarine"}, out, err);
  for (const Error& failure : failures) out << "error: " << failure.what() << '\n';
  // The order is fixed here, not by when the lines were written: fonts first, then warnings, then
  // the description with its errors at the end.
  Summary->setPlainText(QString::fromStdString(fontLines.str() + err.str() + out.str()).trimmed());
}

// The embedded form gets no close event of its own, so its FormClose decides. During a generation
// it refuses the event and asks for a stop, then closes this window once the run has returned,
// which leads here again.
void TMainWindow::closeEvent(QCloseEvent* event) {
  form_->FormClose(event);
}

}  // namespace tess
