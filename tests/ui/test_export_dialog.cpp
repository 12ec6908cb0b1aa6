// The Export… dialog: its controls set the command line's options, its export writes the bytes
// `tessarine-cli export` writes with the same options, its device preview is the inspector's
// `--text` drawing of the written font, and a format's refusal writes nothing.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/OptionValues.h"
#include "export/Writers.h"
#include "tests/support/CliRun.h"
#include "tests/support/ReadPng.h"
#include "ui/ExportDialog.h"

using tess::TExportDialog;
using tess::testing::Lines;
using tess::testing::RunIn;
using tess::testing::RunResult;
using tess::testing::Slurp;

namespace {

const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kDroid = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

// The window's settings the tests start from: a font file and a height.
tess::cli::CommonOptions Settings(const std::string& fontFile, int height,
                                  const QStringList& addFonts = {}) {
  tess::cli::CommonOptions o;
  o.fontFile = fontFile;
  o.height = height;
  for (const QString& added : addFonts) o.addFonts.push_back(added.toStdString());
  return o;
}

// Sets the control named `name` from `value`: a line's text, a choice's value (or its text),
// a check box's "on" or "off", a spin box's number. False when there is no such control.
bool SetControl(QWidget& dialog, const QString& name, const QString& value) {
  QWidget* w = dialog.findChild<QWidget*>(name);
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    line->setText(value);
  } else if (auto* box = qobject_cast<QComboBox*>(w)) {
    const int at = box->findData(value);
    if (at < 0 && box->findData(value.toInt()) < 0) return false;
    box->setCurrentIndex(at >= 0 ? at : box->findData(value.toInt()));
  } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
    check->setChecked(value == "on");
  } else if (auto* spin = qobject_cast<QSpinBox*>(w)) {
    spin->setValue(value.toInt());
  } else {
    return false;
  }
  return true;
}

// Sets "control=value;control=value" in order.
bool SetControls(QWidget& dialog, const QString& settings) {
  for (const QString& pair : settings.split(';', Qt::SkipEmptyParts)) {
    const qsizetype at = pair.indexOf('=');
    if (!SetControl(dialog, pair.left(at), pair.mid(at + 1))) return false;
  }
  return true;
}

// Where `option` is in `args`: the value after it, "" for a flag; nothing when absent.
std::optional<std::string> ValueOf(const std::vector<std::string>& args, const std::string& option,
                                   bool flag) {
  const auto at = std::find(args.begin(), args.end(), option);
  if (at == args.end()) return std::nullopt;
  if (flag) return std::string();
  return at + 1 == args.end() ? std::string() : *(at + 1);
}

std::vector<std::string> Strings(const QStringList& list) {
  std::vector<std::string> strings;
  for (const QString& s : list) strings.push_back(s.toStdString());
  return strings;
}

// Runs the dialog's export; true when it wrote its files.
bool Export(TExportDialog& dialog) {
  QSignalSpy finished(&dialog, &TExportDialog::ExportFinished);
  dialog.StartExport();
  if (finished.isEmpty() && !finished.wait(300000)) return false;
  return finished.takeFirst().at(0).toBool();
}

}  // namespace

class TestExportDialog : public QObject {
  Q_OBJECT

 private slots:
  // Each control, set to a value, gives the command line's option that value.
  void controlsSetTheirOptions_data() {
    QTest::addColumn<QString>("before");   // controls set first
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");  // the option's value; "(flag)" or "(absent)"
    QTest::newRow("format") << "" << "exportFormat" << "bdf" << "--to" << "bdf";
    QTest::newRow("ranges") << "" << "exportRanges" << "41-5A,4E00" << "--range" << "41-5A,4E00";
    QTest::newRow("characters file") << "" << "exportCharsFile" << "chars.txt" << "--chars"
                                     << "chars.txt";
    QTest::newRow("typed text") << "" << "exportSymbols" << "汉字" << "--symbols" << "汉字";
    QTest::newRow("code page") << "" << "exportCodePage" << "gbk" << "--code-page" << "gbk";
    QTest::newRow("code page's own first row") << "" << "exportCodePage" << "big5" << "--start"
                                               << "A140";
    QTest::newRow("first row") << "exportCodePage=gb2312" << "exportStart" << "B0A1"
                               << "--start" << "B0A1";
    QTest::newRow("last row") << "exportCodePage=gb2312" << "exportEnd" << "B1FE" << "--end"
                              << "B1FE";
    QTest::newRow("rows without a code page") << "" << "exportStart" << "B0A1" << "--start"
                                              << "(absent)";
    QTest::newRow("bits per pixel") << "exportFormat=lvgl-bin" << "exportBpp" << "2" << "--bpp"
                                    << "2";
    QTest::newRow("compression") << "exportFormat=lvgl" << "exportCompress" << "on"
                                 << "--compress" << "(flag)";
    QTest::newRow("kerning off") << "" << "exportKerning" << "off" << "--no-kerning" << "(flag)";
    QTest::newRow("kerning on") << "" << "exportKerning" << "on" << "--no-kerning" << "(absent)";
    QTest::newRow("hinting") << "" << "exportHinting" << "light" << "--hinting" << "light";
    QTest::newRow("font") << "exportFontFile=" << "exportFont" << "DejaVu Serif" << "--font"
                          << "DejaVu Serif";
    QTest::newRow("font file") << "" << "exportFontFile" << QString::fromStdString(kDroid)
                               << "--font-file" << QString::fromStdString(kDroid);
    QTest::newRow("not bold") << "" << "exportBold" << "off" << "--no-bold" << "(flag)";
    QTest::newRow("bold") << "" << "exportBold" << "on" << "--bold" << "(flag)";
    QTest::newRow("italic") << "" << "exportItalic" << "on" << "--italic" << "(flag)";
    QTest::newRow("height") << "" << "exportHeight" << "20" << "--height" << "20";
    QTest::newRow("output") << "" << "exportOut" << "out/clock" << "--out" << "out/clock";
  }
  void controlsSetTheirOptions() {
    QFETCH(QString, before);
    QFETCH(QString, control);
    QFETCH(QString, value);
    QFETCH(QString, option);
    QFETCH(QString, expected);
    TExportDialog dialog(Settings(kDejaVu, 16));
    QVERIFY(SetControls(dialog, before));
    QVERIFY(SetControl(dialog, control, value));
    const bool flag = expected == "(flag)";
    const std::optional<std::string> given =
        ValueOf(dialog.Arguments(), option.toStdString(), flag);
    if (expected == "(absent)") {
      QVERIFY2(!given, given.value_or("").c_str());
    } else {
      QVERIFY(given);
      if (!flag) QCOMPARE(QString::fromStdString(*given), expected);
    }
  }

  // Every control of the table is in the dialog, and shows the value the settings hold.
  void settingsShowInTheControls() {
    tess::cli::CommonOptions settings = Settings(kDroid, 13);
    settings.to = "bdf";
    settings.symbols = "汉字";
    settings.codePage = "gb2312";
    settings.start = "B0A1";
    settings.end = "B0FE";
    settings.noKerning = true;
    settings.out = "shown";
    TExportDialog dialog(settings);
    for (const tess::ExportControl& c : tess::ExportControls())
      QVERIFY2(dialog.findChild<QWidget*>(c.control) != nullptr, c.control);
    const std::vector<std::string> args = dialog.Arguments();
    for (const auto& [option, value] :
         std::vector<std::pair<std::string, std::string>>{{"--to", "bdf"},
                                                          {"--symbols", "汉字"},
                                                          {"--code-page", "gb2312"},
                                                          {"--start", "B0A1"},
                                                          {"--end", "B0FE"},
                                                          {"--height", "13"},
                                                          {"--font-file", kDroid},
                                                          {"--out", "shown"}})
      QCOMPARE(ValueOf(args, option, false).value_or("(absent)"), value);
    QVERIFY(ValueOf(args, "--no-kerning", true));
    // The characters are shown united and counted: 94 of row B0 and the typed two, one of
    // which (字, D7D6) is not in the row.
    QVERIFY2(dialog.CharactersText().startsWith("96 characters"),
             qPrintable(dialog.CharactersText()));
  }

  // The bits per pixel offered are the format's; compression only where the format has it.
  void bitsPerPixelFollowTheFormat() {
    TExportDialog dialog(Settings(kDejaVu, 16));
    auto* bpp = dialog.findChild<QComboBox*>("exportBpp");
    auto* compress = dialog.findChild<QCheckBox*>("exportCompress");
    for (const tess::ExportFormat& format : tess::ExportFormats()) {
      QVERIFY(SetControl(dialog, "exportFormat", format.name));
      std::vector<int> offered;
      for (int i = 0; i < bpp->count(); ++i) offered.push_back(bpp->itemData(i).toInt());
      QCOMPARE(offered, format.bpps);
      QCOMPARE(compress->isEnabled(), format.compresses);
    }
    // Four bits chosen for LVGL stay four; a one-bit format then offers one, and the export
    // asks for it.
    QVERIFY(SetControls(dialog, "exportFormat=lvgl;exportBpp=2;exportCompress=on;exportFormat=gfx"));
    QCOMPARE(dialog.Options().bpp, 1);
    QVERIFY(!dialog.Options().compress);
  }

  // An export through the dialog writes the bytes the command line writes, and shows its
  // summary.
  void exportIsTheCommandLines_data() {
    QTest::addColumn<QString>("fontFile");
    QTest::addColumn<QStringList>("addFonts");
    QTest::addColumn<QString>("controls");
    QTest::addColumn<QStringList>("cli");  // tessarine-cli's words, without --out
    QTest::addColumn<QString>("suffix");
    const QString dejavu = QString::fromStdString(kDejaVu);
    const QString droid = QString::fromStdString(kDroid);
    const QString hanzi = droid + ":4E00-9FFF";
    QTest::newRow("lvgl, grey, kerned, hanzi from an added font")
        << dejavu << QStringList{hanzi} << "exportFormat=lvgl;exportSymbols=汉字"
        << QStringList{"export", "--to", "lvgl", "--font-file", dejavu, "--height", "16",
                       "--range", "20-7E", "--symbols", "汉字", "--add-font", hanzi}
        << ".c";
    QTest::newRow("lvgl-bin, two bits, compressed")
        << dejavu << QStringList{} << "exportFormat=lvgl-bin;exportBpp=2;exportCompress=on"
        << QStringList{"export", "--to", "lvgl-bin", "--font-file", dejavu, "--height", "16",
                       "--range", "20-7E", "--bpp", "2", "--compress"}
        << ".bin";
    QTest::newRow("lvgl-bin, one bit, no kerning, light hinting, italic not bold")
        << dejavu << QStringList{}
        << "exportFormat=lvgl-bin;exportBpp=1;exportKerning=off;exportHinting=light;"
           "exportBold=off;exportItalic=on"
        << QStringList{"export", "--to", "lvgl-bin", "--font-file", dejavu, "--height", "16",
                       "--range", "20-7E", "--bpp", "1", "--no-kerning", "--hinting", "light",
                       "--no-bold", "--italic"}
        << ".bin";
    QTest::newRow("bdf, hanzi from an added font")
        << dejavu << QStringList{hanzi} << "exportFormat=bdf;exportRanges=41-5A;exportSymbols=汉字"
        << QStringList{"export", "--to", "bdf", "--font-file", dejavu, "--height", "16",
                       "--range", "41-5A", "--symbols", "汉字", "--add-font", hanzi}
        << ".bdf";
    QTest::newRow("bdf, a code page's row")
        << droid << QStringList{}
        << "exportFormat=bdf;exportRanges=;exportCodePage=gb2312;exportStart=B0A1;exportEnd=B0FE"
        << QStringList{"export", "--to", "bdf", "--font-file", droid, "--height", "16",
                       "--code-page", "gb2312", "--start", "B0A1", "--end", "B0FE"}
        << ".bdf";
    QTest::newRow("u8g2") << dejavu << QStringList{} << "exportFormat=u8g2;exportHeight=12"
                          << QStringList{"export", "--to", "u8g2", "--font-file", dejavu,
                                         "--height", "12", "--range", "20-7E"}
                          << ".c";
    QTest::newRow("gfx") << dejavu << QStringList{} << "exportFormat=gfx"
                         << QStringList{"export", "--to", "gfx", "--font-file", dejavu,
                                        "--height", "16", "--range", "20-7E"}
                         << ".h";
  }
  void exportIsTheCommandLines() {
    QFETCH(QString, fontFile);
    QFETCH(QStringList, addFonts);
    QFETCH(QString, controls);
    QFETCH(QStringList, cli);
    QFETCH(QString, suffix);
    for (const QString& file : {fontFile, addFonts.value(0).section(':', 0, 0)})
      if (!file.isEmpty() && !std::filesystem::exists(file.toStdString()))
        QSKIP(qPrintable(file + " is not installed"));
    QTemporaryDir window, command;
    TExportDialog dialog(Settings(fontFile.toStdString(), 16, addFonts));
    QVERIFY(SetControls(dialog, controls + ";exportOut=" + window.filePath("font")));
    QVERIFY2(Export(dialog), qPrintable(dialog.Summary()));

    std::vector<std::string> args = Strings(cli);
    args.insert(args.end(), {"--out", "font"});
    const RunResult r = RunIn(command.path().toStdString(), TESSARINE_CLI, args);
    QVERIFY2(r.exitCode == 0, r.err.c_str());
    const std::string made = Slurp(window.filePath("font" + suffix).toStdString());
    QVERIFY(!made.empty());
    QVERIFY(made == Slurp(command.filePath("font" + suffix).toStdString()));
    // The summary holds every line the command line printed, on either stream.
    const std::string summary =
        dialog.Summary().replace(window.path() + "/", QString()).toStdString();
    const std::vector<std::string> shown = Lines(summary);
    for (const std::string& line : Lines(r.out + r.err))
      QVERIFY2(std::find(shown.begin(), shown.end(), line) != shown.end(),
               (line + "\nnot in:\n" + summary).c_str());
  }

  // The device preview is the inspector's `--text` drawing of the font the dialog writes.
  void previewIsTheInspectorsDrawing_data() {
    QTest::addColumn<QString>("fontFile");
    QTest::addColumn<QStringList>("addFonts");
    QTest::addColumn<QString>("controls");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("kerned");
    const QString dejavu = QString::fromStdString(kDejaVu);
    const QString droid = QString::fromStdString(kDroid);
    QTest::newRow("kerned Latin, lvgl-bin") << dejavu << QStringList{}
                                            << "exportFormat=lvgl-bin;exportHeight=24"
                                            << "AVATAR Wa To yo" << ".bin" << true;
    QTest::newRow("hanzi, one bit, u8g2")
        << droid << QStringList{} << "exportFormat=u8g2;exportRanges=;exportSymbols=汉字文字"
        << "汉字文字" << ".c" << false;
    QTest::newRow("AVATAR 汉字, lvgl C, an added font")
        << dejavu << QStringList{droid + ":4E00-9FFF"}
        << "exportFormat=lvgl;exportRanges=;exportSymbols=AVATR 汉字" << "AVATAR 汉字" << ".c"
        << true;
  }
  void previewIsTheInspectorsDrawing() {
    QFETCH(QString, fontFile);
    QFETCH(QStringList, addFonts);
    QFETCH(QString, controls);
    QFETCH(QString, sample);
    QFETCH(QString, suffix);
    QFETCH(bool, kerned);
    if (!std::filesystem::exists(kDroid)) QSKIP("DroidSansFallbackFull is not installed");
    QTemporaryDir dir;
    TExportDialog dialog(Settings(fontFile.toStdString(), 16, addFonts));
    QVERIFY(SetControls(dialog, controls + ";exportOut=" + dir.filePath("font") +
                                    ";previewText=" + sample + ";previewGrid=off"));
    QVERIFY2(Export(dialog), qPrintable(dialog.Summary()));
    // The whole font is made on a thread of its own; the line metrics and kerning are its.
    dialog.Refresh();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.PreviewWhole(), 120000);
    for (int zoom : {1, 4}) {
      QVERIFY(SetControl(dialog, "previewZoom", QString::number(zoom)));
      const tess::inspect::Picture& preview = dialog.PreviewPicture();
      QVERIFY2(!preview.pixels.empty(), qPrintable(dialog.PreviewMessage()));
      QCOMPARE(dialog.PreviewMessage().contains("kerning"), kerned);
      const RunResult r = RunIn(dir.path().toStdString(), TESSARINE_CLI,
                                {"inspect", ("font" + suffix).toStdString(), "--text",
                                 sample.toStdString(), "--sheet", "text.png", "--zoom",
                                 std::to_string(zoom)});
      QVERIFY2(r.exitCode == 0, r.err.c_str());
      int w = 0, h = 0;
      std::vector<std::uint32_t> drawn;
      QVERIFY(tess::testing::ReadPng(dir.filePath("text.png").toStdString(), w, h, drawn));
      QCOMPARE(preview.width, w);
      QCOMPARE(preview.height, h);
      QVERIFY(preview.pixels == drawn);
      // The grid lies on the font pixels' edges alone: every pixel off it stays as drawn, and
      // at 4x it shows.
      if (zoom == 4) {
        QVERIFY(SetControl(dialog, "previewGrid", "on"));
        const tess::inspect::Picture& gridded = dialog.PreviewPicture();
        QCOMPARE(gridded.width, w);
        std::size_t changed = 0;
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) {
            const std::size_t at = std::size_t(y) * w + x;
            if (x % zoom != 0 && y % zoom != 0) QCOMPARE(gridded.pixels[at], drawn[at]);
            changed += gridded.pixels[at] != drawn[at];
          }
        QVERIFY(changed > 0);
        QVERIFY(SetControl(dialog, "previewGrid", "off"));
      }
    }
  }

  // The preview's picture is saved as a PNG of the same pixels; a file that cannot be written
  // is said so.
  void previewSavesAsPng() {
    QTemporaryDir dir;
    TExportDialog dialog(Settings(kDejaVu, 16));
    QVERIFY(SetControls(dialog, "previewText=Hg;previewZoom=3"));
    dialog.Refresh();
    std::string error;
    const std::string path = dir.filePath("preview.png").toStdString();
    QVERIFY2(dialog.SavePreview(path, error), error.c_str());
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    QVERIFY(tess::testing::ReadPng(path, w, h, pixels));
    QCOMPARE(w, dialog.PreviewPicture().width);
    QVERIFY(pixels == dialog.PreviewPicture().pixels);
    QVERIFY(!dialog.SavePreview(dir.filePath("no/such/folder/p.png").toStdString(), error));
    QVERIFY(!error.empty());
  }

  // A format's refusal is shown with its message, in the preview and by the export, and no
  // file is written.
  void refusedLimitWritesNothing() {
    if (!std::filesystem::exists(kDroid)) QSKIP("DroidSansFallbackFull is not installed");
    QTemporaryDir dir;
    TExportDialog dialog(Settings(kDroid, 16));
    // A sample the format holds is drawn, and the whole set's refusal is said once it is made.
    QVERIFY(SetControls(dialog, "exportFormat=gfx;exportRanges=41-5A;exportSymbols=文;"
                                "previewText=AB;exportOut=" + dir.filePath("g")));
    dialog.Refresh();
    QVERIFY(!dialog.PreviewPicture().pixels.empty());
    QTRY_VERIFY_WITH_TIMEOUT(dialog.PreviewMessage().contains("The export would fail"), 120000);
    QVERIFY2(dialog.PreviewMessage().contains("Adafruit GFX holds codes up to U+00FF"),
             qPrintable(dialog.PreviewMessage()));
    // A sample beyond the format's limit is refused at once.
    QVERIFY(SetControl(dialog, "previewText", "A文"));
    QVERIFY2(dialog.PreviewMessage().contains("Adafruit GFX holds codes up to U+00FF"),
             qPrintable(dialog.PreviewMessage()));
    QVERIFY(dialog.PreviewPicture().pixels.empty());
    QVERIFY(!Export(dialog));
    QVERIFY2(dialog.Summary().contains("Adafruit GFX holds codes up to U+00FF"),
             qPrintable(dialog.Summary()));
    QVERIFY(dialog.Summary().contains("nothing was written"));
    QVERIFY(QDir(dir.path()).isEmpty());
  }

  // Characters that cannot be used are said where the count stands, and nothing is exported.
  void unusableCharactersAreSaid() {
    QTemporaryDir dir;
    TExportDialog dialog(Settings(kDejaVu, 16));
    QVERIFY(SetControls(dialog, "exportRanges=7E-20;exportOut=" + dir.filePath("f")));
    dialog.Refresh();
    QVERIFY2(dialog.CharactersText().contains("--range 7E-20 ends before it starts"),
             qPrintable(dialog.CharactersText()));
    QVERIFY(!Export(dialog));
    QVERIFY(dialog.Summary().contains("ends before it starts"));
    QVERIFY(QDir(dir.path()).isEmpty());
  }

  // A range that reads as decimal is counted as hex, as the command line counts it, united with
  // the typed text, and its warning shown with the count.
  void rangesAreCountedAsTheCommandLineCountsThem() {
    TExportDialog dialog(Settings(kDejaVu, 16));
    QVERIFY(SetControls(dialog, "exportRanges=32-126;exportSymbols=1"));
    dialog.Refresh();
    const QString text = dialog.CharactersText();
    QVERIFY2(text.startsWith("246 characters: 0031-0126\n"), qPrintable(text));
    QVERIFY2(text.contains("decimal 32 to 126 is 20-7E"), qPrintable(text));
  }

  // The dialog fits a 1024 x 768 screen.
  void fitsTheScreen() {
    TExportDialog dialog(Settings(kDejaVu, 16));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.minimumSizeHint().width() <= 1024 && dialog.minimumSizeHint().height() <= 768);
    QVERIFY2(dialog.frameGeometry().width() <= 1024 && dialog.frameGeometry().height() <= 768,
             qPrintable(QString("%1 x %2").arg(dialog.frameGeometry().width())
                            .arg(dialog.frameGeometry().height())));
  }

  // The window's settings give the dialog its defaults and take back what was chosen.
  void settingsTakeWhatWasChosen() {
    tess::cli::CommonOptions settings = Settings(kDejaVu, 16);
    QTimer::singleShot(0, [] {
      auto* dialog = qobject_cast<TExportDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      SetControls(*dialog, "exportFormat=bdf;exportHeight=20;exportOut=clock");
      dialog->reject();
    });
    tess::OpenExportDialog(nullptr, settings);
    QCOMPARE(settings.to, std::string("bdf"));
    QCOMPARE(settings.height, 20);
    QCOMPARE(settings.out, std::string("clock"));
    QCOMPARE(settings.fontFile, kDejaVu);
  }
};

QTEST_MAIN(TestExportDialog)
#include "test_export_dialog.moc"
