// The main window's additions: the menu bar, the library options, settings files shared with
// tessarine-cli, the enlarged cell and the last run's summary. Libraries made through the
// window are compared byte for byte with the command line's from the same settings file.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FakeDialogs.h"
#include "cli/LibraryRun.h"
#include "cli/OptionTable.h"
#include "tests/support/CliRun.h"
#include "ui/LibraryOptionsDialog.h"
#include "ui/MainWindow.h"
#include "ui/WindowOptions.h"
#include "ui/ZoomView.h"

using tess::TMainWindow;
using tess::testing::FakeDialogs;
using tess::testing::RunIn;
using tess::testing::Slurp;

namespace {

void WriteText(const QString& path, const std::string& text) {
  std::ofstream(path.toStdString(), std::ios::binary) << text;
}

bool HasLine(const std::string& text, const std::string& line) {
  for (const std::string& l : tess::testing::Lines(text))
    if (l == line) return true;
  return false;
}

// The report's lines but the one that names the program that wrote it.
std::string ReportBody(const std::string& report) {
  std::string body;
  for (const std::string& line : tess::testing::Lines(report)) {
    if (line.find("\"program\"") != std::string::npos) continue;
    body += line + '\n';
  }
  return body;
}

// Sets `control` as a user would to `value`: a combo box's item with that data, a line edit's
// text, a check box ("true"), a spin box's number, the added fonts' table a row of
// "FONT|RANGES|HEIGHT|SHIFT".
void SetControl(QWidget* control, const QString& value) {
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    combo->setCurrentIndex(combo->findData(value));
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(value);
  } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
    box->setChecked(value == "true");
  } else if (auto* spin = qobject_cast<QSpinBox*>(control)) {
    spin->setValue(value.toInt());
  } else if (auto* table = qobject_cast<QTableWidget*>(control)) {
    table->window()->findChild<QPushButton*>("ButtonAddFont")->click();
    const QStringList cells = value.split('|');
    for (int column = 0; column < cells.size(); ++column)
      table->item(table->rowCount() - 1, column)->setText(cells[column]);
  }
}

}  // namespace

class TestLibraryWindow : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<FakeDialogs> dialogs_;
  std::unique_ptr<QTemporaryDir> folder_;
  std::unique_ptr<TMainWindow> window_;

  QString Path(const QString& name) const { return folder_->filePath(name); }
  std::string Dir() const { return folder_->path().toStdString(); }
  tess::TForm1& Form() { return window_->Form(); }

  // Makes the GB2312 library through "Make Font Bin" into NAME.bin.
  void MakeFontBin(const QString& name) {
    dialogs_->saveName = Path(name).toStdString();
    QTest::mouseClick(Form().BtnMFont2, Qt::LeftButton);
    QVERIFY2(dialogs_->errors.empty(), dialogs_->errors.empty() ? "" : dialogs_->errors[0].c_str());
  }
  // Runs tessarine-cli gb2312 in the folder with `args`; fails the test on an error.
  tess::testing::RunResult RunCli(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"gb2312"};
    all.insert(all.end(), args.begin(), args.end());
    return RunIn(Dir(), TESSARINE_CLI, all);
  }

 private slots:
  void init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    dialogs_ = std::make_unique<FakeDialogs>();
    window_ = std::make_unique<TMainWindow>(dialogs_.get());
    tess::Form1 = &window_->Form();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

  void cleanup() {
    window_.reset();
    dialogs_.reset();
    folder_.reset();
  }

  // --- The window around the form ---

  void menuBarHoldsTheAdditions_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::newRow("open") << "ActionOpenSettings" << "&Open settings\u2026";
    QTest::newRow("save") << "ActionSaveSettings" << "&Save settings\u2026";
    QTest::newRow("export") << "ActionExport" << "&Export\u2026";
    QTest::newRow("library") << "ActionLibraryOptions" << "&Library options\u2026";
    QTest::newRow("about") << "ActionAbout" << "&About";
  }
  void menuBarHoldsTheAdditions() {
    QFETCH(QString, action);
    QFETCH(QString, text);
    auto* found = window_->menuBar()->findChild<QAction*>(action);
    QVERIFY2(found != nullptr, qPrintable(action));
    QCOMPARE(found->text(), text);
  }

  // The form keeps its size and layout; the window grows beside it and fits a 1024 x 768
  // screen, frame included, as the library options dialog does.
  void formKeepsItsLayoutAndTheWindowFitsTheScreen() {
    QCOMPARE(Form().size(), QSize(374, 480));
    QCOMPARE(Form().Panel1->geometry(), QRect(0, 282, 374, 198));
    QVERIFY(Form().mapTo(window_.get(), QPoint(0, 0)).y() >= window_->menuBar()->height());
    const QSize frame = window_->frameGeometry().size();
    QVERIFY2(frame.width() <= 1024 && frame.height() <= 768,
             qPrintable(QString("%1 x %2").arg(frame.width()).arg(frame.height())));
    tess::TLibraryOptionsDialog dialog(window_->CurrentOptions(), window_.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QSize dialogFrame = dialog.frameGeometry().size();
    QVERIFY2(dialogFrame.width() <= 1024 && dialogFrame.height() <= 768,
             qPrintable(QString("%1 x %2").arg(dialogFrame.width()).arg(dialogFrame.height())));
  }

  // "Close" closes the whole window; while a generation runs it waits for it, as ever.
  void closeButtonClosesTheWindow() {
    Form().Button1->click();
    QVERIFY(!window_->isVisible());
    QVERIFY(Form().FWorkBitmap.Empty());
  }

  void closingDuringAGenerationStopsItAndWritesNothing() {
    Form().EditFont2HSIZE->setText("16");
    Form().EditFont2VSIZE->setText("16");
    Form().EditFont2HSIZEKeyUp();
    QTimer::singleShot(0, window_.get(), [&] { window_->close(); });
    MakeFontBin("lib");
    QVERIFY(!window_->isVisible());
    QCOMPARE(dialogs_->saveDialogs, 0);
    QVERIFY(QDir(folder_->path()).entryList(QDir::Files).isEmpty());
  }

  // --- Controls and options ---

  // Each control of the main form sets its option of the command line, as the settings file
  // the window writes shows it.
  void formControlsSetTheirOptions_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("line");
    QTest::newRow("font") << "FontDialog2" << "DejaVu Sans" << "font = \"DejaVu Sans\"";
    QTest::newRow("height") << "FontDialog2.height" << "-14" << "height = 14";
    QTest::newRow("bold") << "FontDialog2.bold" << "false" << "bold = false";
    QTest::newRow("colour") << "EditFont2FColor" << "FF8000" << "color = \"FF8000\"";
    QTest::newRow("background") << "EditFont2BColor" << "102030" << "background = \"102030\"";
    QTest::newRow("cell width") << "EditFont2HSIZE" << "16" << "cell = \"16x32\"";
    QTest::newRow("cell height") << "EditFont2VSIZE" << "24" << "cell = \"32x24\"";
    QTest::newRow("x") << "Edit2_X" << "3" << "x = 3";
    QTest::newRow("y") << "Edit2_Y" << "-2" << "y = -2";
    QTest::newRow("rotation") << "RadioGroup2" << "1" << "rotate = \"r90\"";
    QTest::newRow("mirror x") << "CheckBoxX" << "true" << "mirror-x = true";
    QTest::newRow("mirror y") << "CheckBoxY" << "true" << "mirror-y = true";
    QTest::newRow("left alignment") << "CheckBoxLeftAlig" << "false" << "no-left-align = true";
    QTest::newRow("half width") << "CheckBoxHalf" << "false" << "no-half-width = true";
    QTest::newRow("start") << "EditFont2SCode" << "B0A1" << "start = \"B0A1\"";
    QTest::newRow("end") << "EditFont2ECode" << "B0FE" << "end = \"B0FE\"";
  }
  void formControlsSetTheirOptions() {
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QString, line);
    tess::TForm1& form = Form();
    if (control == "FontDialog2") {
      form.FontDialog2->Font.face = value.toStdString();
    } else if (control == "FontDialog2.height") {
      form.FontDialog2->Font.height = value.toInt();
    } else if (control == "FontDialog2.bold") {
      form.FontDialog2->Font.bold = value == "true";
    } else if (control == "Edit2_X") {
      form.FOffsetX = value.toInt();
    } else if (control == "Edit2_Y") {
      form.FOffsetY = value.toInt();
    } else if (control == "RadioGroup2") {
      form.RadioGroup2->setItemIndex(value.toInt());
    } else {
      SetControl(form.findChild<QWidget*>(control), value);
    }
    const std::string text = tess::cli::SettingsText("gb2312", window_->CurrentOptions());
    QVERIFY2(HasLine(text, line.toStdString()), text.c_str());
    // The control's option is in the table, which decides what a settings file may set.
    const QString table = control.section('.', 0, 0);
    QVERIFY(std::any_of(tess::MainWindowControls().begin(), tess::MainWindowControls().end(),
                        [&](const tess::ControlOptions& c) { return table == c.control; }));
  }

  // Each control of the library options dialog sets its option.
  void libraryOptionControlsSetTheirOptions_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("line");
    QTest::newRow("format") << "ComboFormat" << "gray4" << "format = \"gray4\"";
    QTest::newRow("bit order") << "ComboBitOrder" << "lsb" << "bit-order = \"lsb\"";
    QTest::newRow("scan") << "ComboScan" << "columns" << "scan = \"columns\"";
    QTest::newRow("threshold") << "SpinThreshold" << "5" << "threshold = 5";
    QTest::newRow("hinting") << "ComboHinting" << "light" << "hinting = \"light\"";
    QTest::newRow("autohint") << "ComboAutohint" << "force" << "autohint = \"force\"";
    QTest::newRow("embedded bitmaps") << "CheckEmbeddedBitmaps" << "false"
                                      << "embedded-bitmaps = \"off\"";
    QTest::newRow("gamma") << "EditGamma" << "1.8" << "gamma = \"1.8\"";
    QTest::newRow("added font") << "TableAddedFonts" << "DejaVu Sans|20-7E|12|1"
                                << "add-font = [\"DejaVu Sans:20-7E:height=12:shift=1\"]";
    QTest::newRow("added font, main height") << "TableAddedFonts" << "DejaVu Sans|41,61-7A||"
                                             << "add-font = [\"DejaVu Sans:41,61-7A\"]";
    QTest::newRow("C header") << "EditCHeader" << "Font.h" << "c-header = \"Font.h\"";
    QTest::newRow("report") << "EditReport" << "run.json" << "report = \"run.json\"";
  }
  void libraryOptionControlsSetTheirOptions() {
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QString, line);
    tess::TLibraryOptionsDialog dialog(window_->CurrentOptions());
    auto* widget = dialog.findChild<QWidget*>(control);
    QVERIFY2(widget != nullptr, qPrintable(control));
    SetControl(widget, value);
    const tess::cli::CommonOptions o = dialog.Options();
    const std::string text = tess::cli::SettingsText("gb2312", o);
    QVERIFY2(HasLine(text, line.toStdString()), text.c_str());
    // Shown again, the options come back the same.
    tess::TLibraryOptionsDialog again(o);
    QCOMPARE(tess::cli::SettingsText("gb2312", again.Options()), text);
  }

  void libraryOptionsDialogRefusesWhatCannotBeUsed_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("problem");
    QTest::newRow("gamma 0") << "EditGamma" << "0" << "gamma";
    QTest::newRow("added font's ranges") << "TableAddedFonts" << "DejaVu Sans|zz||"
                                         << "--add-font";
    QTest::newRow("columns beside grey") << "ComboScan" << "columns" << "columns";
  }
  void libraryOptionsDialogRefusesWhatCannotBeUsed() {
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QString, problem);
    const tess::cli::CommonOptions before = window_->CurrentOptions();
    tess::TLibraryOptionsDialog dialog(before);
    SetControl(dialog.findChild<QWidget*>(control), value);
    dialog.accept();
    QVERIFY(dialog.result() != QDialog::Accepted);
    QVERIFY2(dialog.Problem().contains(problem), qPrintable(dialog.Problem()));
    // The window's options are not touched by a dialog that was not accepted.
    QCOMPARE(tess::cli::SettingsText("gb2312", window_->CurrentOptions()),
             tess::cli::SettingsText("gb2312", before));
  }

  // --- Libraries: the window's bytes are the command line's ---

  void libraryIsTheCommandLines_data() {
    QTest::addColumn<QString>("settings");
    // A one-bit 16 x 16 GB2312 library for a page-addressed display, ASCII from DejaVu Sans.
    QTest::newRow("mono, columns, added font")
        << "font = \"Noto Sans CJK SC\"\nbold = false\nheight = 14\ncell = \"16x16\"\n"
           "y = -3\nadd-font = [\"DejaVu Sans:20-7E:height=13\"]\nformat = \"mono\"\n"
           "scan = \"columns\"\n\n[gb2312]\nstart = \"A3A1\"\nend = \"B0FE\"\n";
    QTest::newRow("grey, light hinting, turned")
        << "font = \"Noto Sans CJK SC\"\nheight = 18\ncell = \"20x24\"\nrotate = \"r90\"\n"
           "hinting = \"light\"\ngamma = \"1.4\"\nformat = \"gray4\"\nbit-order = \"lsb\"\n\n"
           "[gb2312]\nstart = \"B0A1\"\nend = \"B1FE\"\n";
    QTest::newRow("defaults but the rows") << "[gb2312]\nstart = \"A3A1\"\nend = \"A3FE\"\n";
  }
  void libraryIsTheCommandLines() {
    QFETCH(QString, settings);
    const QString file = Path("settings.toml");
    WriteText(file, settings.toStdString() + "report = \"" + Path("win.json").toStdString() +
                        "\"\n");
    QVERIFY(window_->OpenSettings(file));
    QVERIFY(dialogs_->errors.empty());
    MakeFontBin("win");

    // The command line writes the same names, after the window's files are moved aside.
    for (const char* name : {"win.bin", "win-Addr.txt", "win.json"})
      if (QFile::exists(Path(name))) QVERIFY(QFile::rename(Path(name), Path(QString("window-") + name)));
    const auto cli = RunCli({"--config", file.toStdString(), "--out", Path("win.bin").toStdString()});
    QVERIFY2(cli.exitCode == 0, cli.err.c_str());
    const std::string library = Slurp(Path("window-win.bin").toStdString());
    QVERIFY(!library.empty());
    QVERIFY(library == Slurp(Path("win.bin").toStdString()));
    QCOMPARE(QFile::exists(Path("window-win-Addr.txt")), QFile::exists(Path("win-Addr.txt")));
    QVERIFY(Slurp(Path("window-win-Addr.txt").toStdString()) ==
            Slurp(Path("win-Addr.txt").toStdString()));
    // The report is the command line's but for the program that wrote it.
    const std::string report = Slurp(Path("window-win.json").toStdString());
    QVERIFY(report.find("\"program\": \"tessarine\"") != std::string::npos);
    const auto windowLines = tess::testing::Lines(ReportBody(report));
    const auto cliLines = tess::testing::Lines(ReportBody(Slurp(Path("win.json").toStdString())));
    QCOMPARE(windowLines.size(), cliLines.size());
    for (std::size_t i = 0; i < cliLines.size(); ++i)
      QCOMPARE(QString::fromStdString(windowLines[i]), QString::fromStdString(cliLines[i]));

    // The summary says what the command line says: its report summary and its records.
    const std::string summary = window_->Summary->toPlainText().toStdString();
    QVERIFY2(summary.find(cli.err) != std::string::npos, (summary + "\n---\n" + cli.err).c_str());
    for (const std::string& line : tess::testing::Lines(cli.out))
      if (line.rfind("Records:", 0) == 0) QVERIFY2(HasLine(summary, line), summary.c_str());
  }

  // With the options at their defaults the window writes the library the form alone writes.
  void defaultOptionsWriteTheFormsBytes() {
    for (tess::TForm1* form : {&Form(), new tess::TForm1(dialogs_.get())}) {
      form->EditFont2SCode->setText("A3A1");
      form->EditFont2ECode->setText("A3FE");
      dialogs_->saveName = Path(form == &Form() ? "window" : "form").toStdString();
      QTest::mouseClick(form->BtnMFont2, Qt::LeftButton);
      if (form != &Form()) delete form;
    }
    QVERIFY(dialogs_->errors.empty());
    const std::string library = Slurp(Path("window.bin").toStdString());
    QCOMPARE(library.size(), std::size_t{94 * 32 * 32 * 2});
    QVERIFY(library == Slurp(Path("form.bin").toStdString()));
  }

  // --- Settings files ---

  // Window -> command line -> window: the command line reads the window's file and makes the
  // same library; the file it saves opens in the window with every control as it was.
  void settingsRoundTrip() {
    tess::TForm1& form = Form();
    form.FontDialog2->Font.face = "DejaVu Sans";
    form.FontDialog2->Font.height = -13;
    form.EditFont2HSIZE->setText("16");
    form.EditFont2VSIZE->setText("16");
    form.FOffsetX = 2;
    form.CheckBoxX->setChecked(true);
    form.EditFont2SCode->setText("A3A1");
    form.EditFont2ECode->setText("A3FE");
    tess::cli::CommonOptions library = window_->CurrentOptions();
    library.format = "gray2";
    library.hinting = "light";
    library.addFonts = {"Noto Sans CJK SC:3000-303F"};
    window_->SetLibraryOptions(library);
    QVERIFY(window_->SaveSettings(Path("window.toml")));
    MakeFontBin("win");

    const auto cli = RunCli({"--config", Path("window.toml").toStdString(), "--out", "cli",
                             "--save-config", "cli.toml"});
    QVERIFY2(cli.exitCode == 0, cli.err.c_str());
    QVERIFY(Slurp(Path("win.bin").toStdString()) == Slurp(Path("cli.bin").toStdString()));

    window_ = std::make_unique<TMainWindow>(dialogs_.get());
    dialogs_->messages.clear();
    QVERIFY(window_->OpenSettings(Path("cli.toml")));
    QVERIFY(dialogs_->errors.empty());
    QCOMPARE(Form().EditFont2HSIZE->text(), QString("16"));
    QCOMPARE(Form().FOffsetX, 2);
    QVERIFY(Form().CheckBoxX->isChecked());
    QCOMPARE(Form().FontDialog2->Font.face, std::string("DejaVu Sans"));
    QCOMPARE(Form().FontDialog2->Font.height, -13);
    QCOMPARE(Form().EditFont2SCode->text(), QString("A3A1"));
    // The command line's file names its --out, which no control shows: kept and said.
    QCOMPARE(window_->KeptKeys(), std::vector<std::string>{"--out"});
    QCOMPARE(dialogs_->messages.size(), std::size_t{1});
    QVERIFY2(dialogs_->messages[0].find("out") != std::string::npos, dialogs_->messages[0].c_str());
    tess::cli::CommonOptions back = window_->CurrentOptions();
    back.out.clear();
    back.outGiven = false;
    tess::cli::CommonOptions settled = back;
    tess::cli::SettleOutputDefaults(settled);
    tess::cli::CommonOptions first = tess::cli::ReadSettingsFile("gb2312",
                                                                 Path("window.toml").toStdString())
                                         .options;
    QCOMPARE(tess::cli::SettingsText("gb2312", settled), tess::cli::SettingsText("gb2312", first));
  }

  // Keys no control shows, and the sections of other commands, are written back as read.
  void keysTheWindowCannotShowAreKept() {
    WriteText(Path("in.toml"),
              "cell = \"16x16\"\nheight = 12\n\n[gb2312]\nfit = true\nout = \"Mine\"\n"
              "c-name = \"mine\"\nc-header = \"mine.h\"\n\n[export]\nto = \"lvgl\"\nbpp = 4\n");
    QVERIFY(window_->OpenSettings(Path("in.toml")));
    QCOMPARE(dialogs_->messages.size(), std::size_t{1});
    const std::string& said = dialogs_->messages[0];
    for (const char* key : {"fit", "out", "other commands", "--fit"})
      QVERIFY2(said.find(key) != std::string::npos, said.c_str());
    QVERIFY(window_->SaveSettings(Path("out.toml")));
    const std::string text = Slurp(Path("out.toml").toStdString());
    for (const char* line : {"fit = true", "out = \"Mine\"", "c-name = \"mine\"",
                             "c-header = \"mine.h\"", "[export]", "to = \"lvgl\"", "bpp = 4",
                             "cell = \"16x16\"", "height = 12"})
      QVERIFY2(HasLine(text, line), text.c_str());
  }

  // A file the command line would refuse is refused with its message; nothing changes.
  void unreadableSettingsChangeNothing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown key") << "cell = \"16x16\"\ncolour = \"FF0000\"\n"
                                 << "unknown key 'colour'";
    QTest::newRow("wrong type") << "x = \"left\"\n" << "whole number";
    QTest::newRow("bad cell") << "cell = \"16by16\"\n" << "--cell";
  }
  void unreadableSettingsChangeNothing() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    const std::string before = tess::cli::SettingsText("gb2312", window_->CurrentOptions());
    WriteText(Path("bad.toml"), text.toStdString());
    QVERIFY(!window_->OpenSettings(Path("bad.toml")));
    QCOMPARE(dialogs_->errors.size(), std::size_t{1});
    QVERIFY2(QString::fromStdString(dialogs_->errors[0]).contains(message),
             dialogs_->errors[0].c_str());
    QCOMPARE(tess::cli::SettingsText("gb2312", window_->CurrentOptions()), before);
    QVERIFY(!window_->OpenSettings(Path("missing.toml")));
  }

  // --- The enlarged cell ---

  void enlargedCellShowsThePreviewsCellWithAGrid() {
    Form().EditFont2HSIZE->setText("16");
    Form().EditFont2VSIZE->setText("12");
    Form().EditFont2HSIZEKeyUp();
    window_->ZoomBox->setValue(5);
    const QImage picture = window_->ZoomView->Picture();
    QCOMPARE(picture.size(), QSize(16 * 5 + 1, 12 * 5 + 1));
    const tess::WorkBitmap& cell = Form().FWorkBitmap;
    int lit = 0;
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 16; ++x) {
        const QRgb pixel = tess::ColorToRgb(cell.Pixel(x, y));
        lit += (pixel & 0xFFFFFF) != 0;
        // The pixel's square, inside the grid lines, has its colour throughout.
        for (int dy = 1; dy < 5; ++dy)
          for (int dx = 1; dx < 5; ++dx) QCOMPARE(picture.pixel(x * 5 + dx, y * 5 + dy), pixel);
        QCOMPARE(picture.pixel(x * 5, y * 5), tess::TZoomView::kGridColor);
      }
    }
    QVERIFY(lit > 0);
    // Below 4x there is no grid: every screen pixel is a cell pixel's.
    window_->ZoomBox->setValue(2);
    QCOMPARE(window_->ZoomView->Picture().size(), QSize(32, 24));
  }
};

QTEST_MAIN(TestLibraryWindow)
#include "test_library_window.moc"
