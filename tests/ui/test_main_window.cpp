// The main window: start-up state, the preview and its handlers, the generator buttons, and
// closing during a generation. Every dialog is answered by FakeDialogs.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "FakeDialogs.h"
#include "engine/font/Glyph.h"
#include "engine/pack/Pack.h"
#include "engine/TextCodec.h"
#include "ui/Unit1.h"

using tess::TForm1;
using tess::WorkBitmap;
using tess::testing::FakeDialogs;

namespace {

// The alpha byte is part of the value because the preview's pixels are compared as whole QRgb
// words. A bare 0x505050 would never match an opaque pixel.
constexpr QRgb kGrey = 0xFF505050;

// Reads in binary mode so that carriage returns and pixel bytes arrive unchanged. A file that
// cannot be opened gives an empty vector, so a missing library shows up as a failed size check in
// the caller and not as an exception here.
std::vector<std::uint8_t> ReadFile(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// QString already stores UTF-16, so the code units are copied as they are. The length is passed
// explicitly and counts units, so a character outside the basic plane takes two.
std::u16string Utf16(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<std::size_t>(text.size()));
}

// The transform options the window's controls hold.
tess::TransformOptions OptionsOf(TForm1& form) {
  tess::TransformOptions options;
  // The radio group's index is itself the rotation code: 0 is unturned, 1 is "R 90 Degree" and 2
  // is "L 90 Degree". Reordering the items would change what the numbers in the tests' data rows
  // mean.
  options.rotation = form.RadioGroup2->itemIndex();
  options.reverseX = form.CheckBoxX->isChecked();
  options.reverseY = form.CheckBoxY->isChecked();
  options.leftAlign = form.CheckBoxLeftAlig->isChecked();
  return options;
}

// A cell as the glyph pipeline draws it, with what drawing it found.
struct Drawn {
  WorkBitmap cell;
  tess::TextFacts facts;
};

// `text` drawn through the glyph pipeline, independently of the window, with the window's
// settings in a w x h cell.
Drawn ExpectedDrawing(TForm1& form, const QString& text, int w, int h) {
  // The bitmap has the size typed in the window, before any turn. TransformGlyph below hands back
  // the turned one, so a 32 x 20 cell rotated by 90 degrees leaves this function as 20 x 32.
  WorkBitmap cell(w, h);
  // The facts are taken while the glyph is drawn, before the transform, so their edges are those
  // of the upright cell. CutBars has to map them to the edges seen on screen.
  tess::TextFacts facts =
      tess::RenderGlyph(cell, form.Fonts(), form.FontDialog2->Font,
                        tess::ParseColorText(form.EditFont2FColor->text().toStdString()),
                        tess::ParseColorText(form.EditFont2BColor->text().toStdString()),
                        form.FOffsetX, form.FOffsetY, Utf16(text));
  return {tess::TransformGlyph(std::move(cell), OptionsOf(form)), std::move(facts)};
}

WorkBitmap ExpectedCell(TForm1& form, const QString& text, int w, int h) {
  return ExpectedDrawing(form, text, w, h).cell;
}

// The same through the one draw-a-cell function the generators and the command line use.
Drawn DrawnByDrawCell(TForm1& form, const QString& text, int w, int h) {
  tess::CellStyle style;
  style.font = form.FontDialog2->Font;
  style.fontColor = tess::ParseColorText(form.EditFont2FColor->text().toStdString());
  style.backColor = tess::ParseColorText(form.EditFont2BColor->text().toStdString());
  style.offsetX = form.FOffsetX;
  style.offsetY = form.FOffsetY;
  style.transform = OptionsOf(form);
  // Starts at the untransformed size like ExpectedDrawing, but here DrawCell applies
  // style.transform itself and may leave a cell with its sides swapped. Callers must therefore
  // read the width and height from the returned cell and not from the w and h they passed in.
  WorkBitmap cell(w, h);
  tess::TextFacts facts = tess::DrawCell(cell, form.Fonts(), style, Utf16(text));
  return {std::move(cell), std::move(facts)};
}

constexpr QRgb kRed = 0xFFFF0000;

// The 2-pixel strip right outside edge `edge` of `cell` (image coordinates), as long as the
// edge; it may reach beyond the image.
QRect StripOutside(int edge, const QRect& cell) {
  // The far sides are reckoned as top + height and left + width, because QRect's own bottom() and
  // right() name the last pixel inside. For a 32 x 32 cell at (63, 63) the bottom strip is (63,
  // 95, 32, 2), touching row 94 without covering it. The default case is the right edge.
  switch (edge) {
    case tess::kEdgeTop:
      return {cell.left(), cell.top() - 2, cell.width(), 2};
    case tess::kEdgeBottom:
      return {cell.left(), cell.top() + cell.height(), cell.width(), 2};
    case tess::kEdgeLeft:
      return {cell.left() - 2, cell.top(), 2, cell.height()};
    default:
      return {cell.left() + cell.width(), cell.top(), 2, cell.height()};
  }
}

// The red bars a preview of `drawn` at (left, top) carries: one outside each edge of the
// shown cell beyond which the text lost ink.
std::vector<QRect> CutBars(TForm1& form, const Drawn& drawn, int left, int top) {
  const tess::TransformOptions options = OptionsOf(form);
  const QRect cell(left, top, drawn.cell.Width(), drawn.cell.Height());
  std::vector<QRect> bars;
  // The index runs over the edges of the upright cell, and TransformedEdge says where each one
  // went. Ink lost at the bottom of a cell turned R 90 gives a strip on the left: for a 24 x 32
  // result at (67, 63) that is (65, 63, 2, 32).
  for (int edge = 0; edge < tess::kEdgeCount; ++edge) {
    if (drawn.facts.lost[static_cast<std::size_t>(edge)].pixels == 0) continue;
    bars.push_back(StripOutside(
        tess::TransformedEdge(edge, options.rotation, options.reverseX, options.reverseY), cell));
  }
  // The strips are not clipped to the image. PreviewShows visits image pixels only, so the parts
  // that hang over the border have no effect on the comparison.
  return bars;
}

std::vector<std::uint8_t> RecordOf(const WorkBitmap& cell) {
  // Two bytes are reserved per pixel, which is what the packer fills: a 16 x 16 cell makes a
  // record of 512 bytes. The buffer must have its full size before the call, since only a bare
  // pointer is handed over.
  std::vector<std::uint8_t> record(static_cast<std::size_t>(cell.Width()) * cell.Height() * 2);
  tess::PackGlyphPixels(cell, record.data());
  return record;
}

// True when the preview shows `cell` with its top-left at (left, top), clipped, red in `bars`
// and grey everywhere else.
bool PreviewShows(const QImage& preview, const WorkBitmap& cell, int left, int top,
                  const std::vector<QRect>& bars = {}) {
  // Walks the whole image and not just the cell, so a stray red pixel, a bar on the wrong side or
  // a margin that was not cleared fails too. Cells larger than the image need no special care,
  // because their outer pixels are simply not visited.
  for (int y = 0; y < preview.height(); ++y) {
    for (int x = 0; x < preview.width(); ++x) {
      const int cx = x - left;
      const int cy = y - top;
      const bool inside = cx >= 0 && cy >= 0 && cx < cell.Width() && cy < cell.Height();
      const bool bar =
          std::any_of(bars.begin(), bars.end(), [&](const QRect& r) { return r.contains(x, y); });
      // The cell wins over a bar where both claim a pixel, so a bar can only be expected in the
      // margin. What is neither cell nor bar must be grey.
      const QRgb expected = inside ? tess::ColorToRgb(cell.Pixel(cx, cy)) : bar ? kRed : kGrey;
      if (preview.pixel(x, y) != expected) return false;
    }
  }
  return true;
}

// PreviewShows for `drawn` with the bars its facts call for.
bool PreviewShowsDrawing(TForm1& form, const Drawn& drawn, int left, int top) {
  return PreviewShows(form.Image2->Picture(), drawn.cell, left, top,
                      CutBars(form, drawn, left, top));
}

// This is the state expected after a failed redraw: the preview was cleared, and neither an old
// cell nor a bar remains on it.
bool AllGrey(const QImage& preview) {
  for (int y = 0; y < preview.height(); ++y)
    for (int x = 0; x < preview.width(); ++x)
      if (preview.pixel(x, y) != kGrey) return false;
  return true;
}

// Counts pixels that are not black, which means ink only while the background is the default
// 000000. Tests use it to make sure that two equal cells are not merely two empty ones.
int LitPixels(const WorkBitmap& cell) {
  int lit = 0;
  for (int y = 0; y < cell.Height(); ++y)
    for (int x = 0; x < cell.Width(); ++x)
      if ((cell.Pixel(x, y) & 0xFFFFFF) != 0) ++lit;
  return lit;
}

}  // namespace

// Tests the form through its real widgets, handlers and public fields. Qt Test calls init and
// cleanup around each test and each data row, so every row starts from a new form, a new folder
// and fresh fake dialogs. Most tests set controls, trigger a handler or a button, then compare the
// form's cell, the preview image and the files written with results computed separately by the
// helpers above. Since dialogs are answered by FakeDialogs, what they were asked and what they
// reported can be read back afterwards.
class TestMainWindow : public QObject {
  Q_OBJECT

 private:
  // The form works through a raw pointer to this object, so it has to outlive the form. That is
  // why cleanup deletes the form first.
  std::unique_ptr<FakeDialogs> dialogs_;
  std::unique_ptr<QTemporaryDir> folder_;
  // Owned by the fixture although it is a raw pointer: init creates the form without a parent and
  // cleanup deletes it.
  TForm1* form_ = nullptr;

  // The path has no extension. The form adds ".bin" for the library and the tests look for the
  // width list at the same base with "-Addr.txt".
  QString SaveBase() const { return folder_->filePath("lib"); }
  // Sets a size field and releases a key in it, as typing a size does.
  void SetCell(int w, int h) {
    // Setting text in code sends no key event, so the handler is called by hand afterwards. Both
    // fields are filled first because one call redraws with the width and the height together;
    // calling in between would draw a cell of mixed sizes. Errors come straight out of this call
    // instead of going to the dialogs.
    form_->EditFont2HSIZE->setText(QString::number(w));
    form_->EditFont2VSIZE->setText(QString::number(h));
    form_->EditFont2HSIZEKeyUp();
  }
  // A small font and cell keep whole generations quick.
  void UseSmallCell() {
    // The font is changed before the cell so that the redraw inside SetCell already uses it. A
    // negative height is a character height in pixels, here 12 in a cell of 16.
    form_->FontDialog2->Font.height = -12;
    SetCell(16, 16);
  }
  // Lists plain files only, so a subfolder made by a test does not count as output.
  QStringList FilesWritten() const { return QDir(folder_->path()).entryList(QDir::Files); }

 private slots:
  void init() {
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    dialogs_ = std::make_unique<FakeDialogs>();
    // A save name that is set makes the fake save dialog accept with that path; an empty one
    // stands for a cancelled dialog. Tests that need a cancel must clear it themselves.
    dialogs_->saveName = SaveBase().toStdString();
    form_ = new TForm1(dialogs_.get());
    tess::Form1 = form_;
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_));
  }

  void cleanup() {
    // The form goes before the dialogs it points to. Its destruction is also expected to reset the
    // global Form1, which the check below confirms, so that no later code reaches a deleted
    // window.
    delete form_;
    form_ = nullptr;
    QCOMPARE(tess::Form1, nullptr);
    dialogs_.reset();
    folder_.reset();
  }

  // --- Start-up ---

  void controlsHaveTheirKindTextAndState_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("readOnly");
    // Fills in the usual case of an enabled, writable control. The readOnly value has an effect
    // for line edits only, since the test compares it nowhere else.
    auto row = [](const char* name, const char* kind, const QString& text, bool enabled = true,
                  bool readOnly = false) {
      QTest::newRow(name) << name << kind << text << enabled << readOnly;
    };
    row("BtnMFont2", "QPushButton", "Make Font Bin");
    row("Btn_ASCII_Bin", "QPushButton", "ASCII Bin");
    row("Button1", "QPushButton", "Close");
    row("Button2", "QPushButton", "Font Select");
    row("CheckBoxX", "QCheckBox", "ReverseX");
    row("CheckBoxY", "QCheckBox", "ReverseY");
    row("CheckBoxLeftAlig", "QCheckBox", "left alignment");
    row("CheckBoxHalf", "QCheckBox", "Ascii Half-width  ");
    // The encoding selector is disabled for the user but still works from code, which is how the
    // generator tests choose another encoding.
    row("ComboBoxCode", "QComboBox", "GB2312", false);
    row("Label5", "QLabel", "Font Size:   ");
    row("Label6", "QLabel", "Font Color:  ");
    row("Label8", "QLabel", "Back Color:   ");
    row("Label11", "QLabel", "Bmp HSize:  ");
    row("Label12", "QLabel", "Bmp VSize:  ");
    row("Label15", "QLabel", "Start Code:  ");
    row("Label16", "QLabel", "End Code:   ");
    row("Label4", "QLabel", "Test Char:   ");
    row("Label19", "QLabel", "X:   ");
    row("Label20", "QLabel", "Y:   ");
    row("EditFont2Size", "QLineEdit", "22", true, true);
    row("EditFont2FColor", "QLineEdit", "FFFFFF", true, true);
    row("EditFont2BColor", "QLineEdit", "000000", true, true);
    row("EditFont2HSIZE", "QLineEdit", "32");
    row("EditFont2VSIZE", "QLineEdit", "32");
    row("EditFont2SCode", "QLineEdit", "A1A0");
    row("EditFont2ECode", "QLineEdit", "F7FF");
    row("EditTestChar2", "QLineEdit", QString::fromUtf8("\xE6\xB1\x89"));
    row("Edit2_X", "QLineEdit", "1", true, true);
    row("Edit2_Y", "QLineEdit", "-4", true, true);
    row("GroupBox2", "QGroupBox", "Font2");
    row("RadioGroup2", "QGroupBox", "Rotation");
  }
  void controlsHaveTheirKindTextAndState() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(bool, readOnly);
    auto* control = form_->findChild<QWidget*>(name);
    QVERIFY2(control != nullptr, qPrintable(name));
    // Asks by class name and accepts subclasses, so a control may be a specialised widget as long
    // as it derives from the kind named in the row.
    QVERIFY(control->inherits(qPrintable(kind)));
    QCOMPARE(control->isEnabled(), enabled);
    // The text lives under a different property in each kind of widget, so the cast picks the
    // right one. QAbstractButton covers push buttons and check boxes together. A control that fits
    // none of the branches would have its text left unchecked.
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
      QCOMPARE(edit->text(), text);
      QCOMPARE(edit->isReadOnly(), readOnly);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      QCOMPARE(button->text(), text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
      QCOMPARE(label->text(), text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
      QCOMPARE(combo->currentText(), text);
    } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
      QCOMPARE(box->title(), text);
    }
  }

  void controlsStandWhereTheLayoutPutsThem_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    auto row = [](const char* name, const char* parent, int x, int y, int w, int h) {
      QTest::newRow(name) << name << parent << QRect(x, y, w, h);
    };
    // Coordinates are relative to the parent named in the row. The two panels stack to fill the
    // form: 282 rows for the upper one and 198 for the lower make the form's 480.
    row("Panel1", "Form1", 0, 282, 374, 198);
    row("Panel2", "Form1", 0, 0, 374, 282);
    row("GroupBox2", "Panel2", 1, 1, 372, 280);
    row("BtnMFont2", "Panel1", 43, 14, 110, 28);
    row("Btn_ASCII_Bin", "Panel1", 217, 14, 110, 28);
    row("ComboBoxCode", "Panel1", 43, 52, 71, 21);
    row("Button1", "Panel1", 217, 52, 110, 28);
    row("CheckBoxX", "Panel1", 43, 79, 97, 17);
    row("CheckBoxY", "Panel1", 43, 98, 97, 17);
    row("CheckBoxLeftAlig", "Panel1", 43, 118, 97, 17);
    row("CheckBoxHalf", "Panel1", 43, 138, 97, 17);
    row("RadioGroup2", "Panel1", 217, 82, 110, 80);
    row("ProgressBar1", "Panel1", 1, 177, 372, 20);
    row("Panel4", "GroupBox2", 12, 22, 160, 160);
    // The picture is 158 x 158 inside its panel's one-pixel border. The positions in the preview
    // tests follow from this size: a cell of width w starts at (158 - w) / 2.
    row("Image2", "Panel4", 1, 1, 158, 158);
    row("ScrollBar4", "GroupBox2", 178, 22, 17, 162);
    row("ScrollBar3", "GroupBox2", 12, 188, 159, 17);
    row("Button2", "GroupBox2", 10, 220, 77, 25);
    row("EditFont2Size", "GroupBox2", 291, 22, 60, 21);
    row("EditFont2FColor", "GroupBox2", 291, 45, 60, 21);
    row("EditFont2BColor", "GroupBox2", 291, 69, 60, 21);
    row("EditFont2HSIZE", "GroupBox2", 291, 93, 60, 21);
    row("EditFont2VSIZE", "GroupBox2", 291, 117, 60, 21);
    row("EditFont2SCode", "GroupBox2", 291, 140, 60, 21);
    row("EditFont2ECode", "GroupBox2", 291, 164, 60, 21);
    row("EditTestChar2", "GroupBox2", 291, 188, 60, 21);
    row("Edit2_X", "GroupBox2", 291, 212, 60, 21);
    row("Edit2_Y", "GroupBox2", 291, 236, 60, 21);
    // Labels size themselves to their text: only their corner is fixed.
    row("LabelFont2Name", "GroupBox2", 100, 225, -1, -1);
    row("Label5", "GroupBox2", 228, 22, -1, -1);
    row("Label11", "GroupBox2", 228, 95, -1, -1);
    row("Label20", "GroupBox2", 266, 239, -1, -1);
  }
  void controlsStandWhereTheLayoutPutsThem() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    auto* control = form_->findChild<QWidget*>(name);
    QVERIFY2(control != nullptr, qPrintable(name));
    QCOMPARE(control->parentWidget()->objectName(), parent);
    // A negative width in the row marks a control whose size depends on its text, so only its
    // corner is compared.
    if (geometry.width() < 0) {
      QCOMPARE(control->pos(), geometry.topLeft());
    } else {
      QCOMPARE(control->geometry(), geometry);
    }
  }

  void windowStartsWithItsDefaults() {
    QCOMPARE(form_->windowTitle(), QString("Tessarine V1.32"));
    QCOMPARE(form_->size(), QSize(374, 480));
    const Qt::WindowFlags flags = form_->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QCOMPARE(form_->font().pixelSize(), 11);

    // Centred on the outer size: the frame (title bar, borders) counts.
    const QRect screen = form_->screen()->geometry();
    // The frame's size is known only once the window has been shown, so the check relies on init
    // having waited for the window to be exposed.
    const QRect outer = form_->frameGeometry();
    QCOMPARE(outer.topLeft(), QPoint(screen.left() + (screen.width() - outer.width()) / 2,
                                     screen.top() + (screen.height() - outer.height()) / 2));

    QCOMPARE(form_->FOffsetX, 1);
    QCOMPARE(form_->FOffsetY, -4);
    // The remembered scroll positions start equal to the bars' values of 50 checked below. The
    // scroll handlers compare a new value with these to find the direction, so a mismatch would
    // send the first step the wrong way.
    QCOMPARE(form_->FLastScrollX, 50);
    QCOMPARE(form_->FLastScrollY, 50);
    QCOMPARE(form_->FStopRequested, 0);
    QCOMPARE(form_->FSaveAccepted, 0);
    QVERIFY(form_->FLibraryPath.empty());
    QVERIFY(!form_->FLibraryData.Allocated());

    QVERIFY(!form_->CheckBoxX->isChecked());
    QVERIFY(!form_->CheckBoxY->isChecked());
    QVERIFY(form_->CheckBoxLeftAlig->isChecked());
    QVERIFY(form_->CheckBoxHalf->isChecked());
    QCOMPARE(form_->RadioGroup2->itemIndex(), 0);
    QCOMPARE(form_->RadioGroup2->count(), 3);
    QCOMPARE(form_->RadioGroup2->item(0)->text(), QString("0 Degree"));
    QCOMPARE(form_->RadioGroup2->item(1)->text(), QString("R 90 Degree"));
    QCOMPARE(form_->RadioGroup2->item(2)->text(), QString("L 90 Degree"));
    QCOMPARE(form_->ComboBoxCode->count(), 4);
    QCOMPARE(form_->ComboBoxCode->itemText(3), QString("UniCode"));
    QCOMPARE(form_->ComboBoxCode->currentIndex(), 0);
    for (QScrollBar* bar : {form_->ScrollBar3, form_->ScrollBar4}) {
      QCOMPARE(bar->minimum(), 0);
      QCOMPARE(bar->maximum(), 100);
      QCOMPARE(bar->value(), 50);
    }
    QCOMPARE(form_->ScrollBar3->orientation(), Qt::Horizontal);
    QCOMPARE(form_->ScrollBar4->orientation(), Qt::Vertical);
    QCOMPARE(form_->ProgressBar1->minimum(), 0);
    QCOMPARE(form_->ProgressBar1->maximum(), 100);
    QCOMPARE(form_->ProgressBar1->value(), 0);
    QCOMPARE(form_->Image2->Picture().size(), QSize(158, 158));

    const tess::FontDescription defaults;
    // The dialog's font must equal a default-made description, so the size of 22 points and the
    // start-up label both follow from FontDescription's defaults.
    QCOMPARE(form_->FontDialog2->Font, defaults);
    QCOMPARE(form_->FontDialog2->objectName(), QString("FontDialog2"));
    QCOMPARE(form_->SaveDialog1->objectName(), QString("SaveDialog1"));
    QVERIFY(dialogs_->errors.empty());
    QVERIFY(dialogs_->messages.empty());
  }

  // The label names the face asked for and, when another face draws the glyphs, that one
  // after an arrow; the tool tip keeps the file. The label never runs into the "X:" label.
  void fontLabelNamesTheFaceAndWhatItBecame_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("substituted");
    QTest::newRow("installed face") << "DejaVu Sans" << false;
    // fontconfig matches family names regardless of case and spaces: the same face.
    QTest::newRow("installed face, other spelling") << "dejavu sans" << false;
    QTest::newRow("uninstalled face")
        << QString::fromUtf8("\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91")
        << true;  // 微软雅黑
    QTest::newRow("uninstalled face with a long name")
        << "An Uninstalled Family Whose Name Is Far Too Long For The Label" << true;
  }
  void fontLabelNamesTheFaceAndWhatItBecame() {
    QFETCH(QString, face);
    QFETCH(bool, substituted);
    // Copies the current font and changes the face alone, so that size and style stay as they were
    // and any change in the label comes from the name.
    tess::FontDescription chosen = form_->FontDialog2->Font;
    chosen.face = face.toStdString();
    dialogs_->chooseFont = chosen;
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QVERIFY(dialogs_->errors.empty());

    const tess::ResolvedFace drawn = form_->Fonts().Resolve(chosen);
    const QString family = QString::fromStdString(drawn.family);
    // Checks the row's own premise against the fonts on this machine. If a face listed as
    // uninstalled were present, the test stops here and not at a puzzling label text.
    QCOMPARE(family.compare(face, Qt::CaseInsensitive) != 0, substituted);
    const QLabel* label = form_->LabelFont2Name;
    const QString text = label->text();
    const QString arrow = QString::fromUtf8(" \xE2\x86\x92 ");
    const QString whole = substituted ? face + arrow + family : face;
    // The label may use the space up to the "X:" label less a gap of four pixels. The same figure
    // decides whether the whole text is expected or a shortened one.
    const int room = form_->Label19->x() - 4 - label->x();
    if (label->fontMetrics().horizontalAdvance(whole) <= room) {
      QCOMPARE(text, whole);
    } else {
      // Cut in the middle of each name: both ends stay, and so does the arrow.
      QVERIFY2(text.contains(QChar(0x2026)), qPrintable(text));
      // Two letters at each end are enough to show that the cut was made inside the names and that
      // neither name was dropped.
      QVERIFY2(text.startsWith(face.left(2)) && text.endsWith(family.right(2)), qPrintable(text));
      QCOMPARE(text.count(arrow), 1);
    }
    QVERIFY2(label->geometry().right() < form_->Label19->x(), qPrintable(text));
    QVERIFY(label->fontMetrics().horizontalAdvance(text) <= label->width());

    const QString tip = label->toolTip();
    QVERIFY2(tip.contains(family), qPrintable(tip));
    QVERIFY2(tip.contains(QString::fromStdString(drawn.file)), qPrintable(tip));
  }

  void startUpLabelShowsTheDefaultFaceAndItsSubstitute() {
    // 微软雅黑 is not installed here: the label says which face stands in for it.
    QCOMPARE(tess::ScreenDpi(form_), 96.0);
    const tess::ResolvedFace drawn = form_->Fonts().Resolve(form_->FontDialog2->Font);
    QCOMPARE(form_->LabelFont2Name->text(),
             QString::fromUtf8("\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91 \xE2\x86\x92 ") +
                 QString::fromStdString(drawn.family));
  }

  // --- Preview ---

  void previewShowsTheTestCharCentredOnGrey() {
    const QImage& preview = form_->Image2->Picture();
    for (QPoint corner : {QPoint(0, 0), QPoint(157, 0), QPoint(0, 157), QPoint(157, 157)})
      QCOMPARE(preview.pixel(corner), kGrey);
    const Drawn expected = ExpectedDrawing(*form_, form_->EditTestChar2->text(), 32, 32);
    QVERIFY(form_->FWorkBitmap == expected.cell);
    // Equality alone would also hold if both drawings were blank, so a minimum of ink is demanded
    // as well.
    QVERIFY(LitPixels(expected.cell) > 20);
    // The corner follows from the centring: (158 - 32) / 2 = 63 on both axes, so the cell covers
    // 63 to 94.
    QVERIFY(PreviewShowsDrawing(*form_, expected, 63, 63));
    // Some pixel inside the cell is bright ink.
    bool ink = false;
    for (int y = 63; y < 95 && !ink; ++y)
      for (int x = 63; x < 95 && !ink; ++x) ink = qGray(preview.pixel(x, y)) > 200;
    QVERIFY(ink);
  }

  void previewShowsTheMiddleOfAnyCell_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    // A cell larger than the image gets a negative corner: (158 - 200) / 2 = -21, so columns 21 to
    // 178 of the cell are seen.
    QTest::newRow("200 x 200 shows its middle") << 200 << 200 << -21 << -21;
    // (158 - 201) / 2 truncates toward zero to -21, not down to -22.
    QTest::newRow("odd sizes truncate toward zero") << 201 << 199 << -21 << -20;
    // An odd remainder puts the spare pixel on the right or at the bottom: 127 / 2 gives 63 and
    // 125 / 2 gives 62.
    QTest::newRow("small odd cell") << 31 << 33 << 63 << 62;
    QTest::newRow("one pixel") << 1 << 1 << 78 << 78;
  }
  void previewShowsTheMiddleOfAnyCell() {
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, left);
    QFETCH(int, top);
    form_->EditTestChar2->setText(QString::fromUtf8("\xE6\xB1\x89\xE5\xAD\x97\xE6\xB1\x89"));
    // The jump from 50 to 70 counts as a single step, which takes the offset from 1 to 2. It comes
    // before SetCell, whose redraw then uses the new offset.
    form_->ScrollBar3->setValue(70);  // offset 2: some ink away from the corner
    SetCell(w, h);
    QVERIFY(dialogs_->errors.empty());
    QCOMPARE(form_->FWorkBitmap.Width(), w);
    QCOMPARE(form_->FWorkBitmap.Height(), h);
    const Drawn expected = ExpectedDrawing(*form_, form_->EditTestChar2->text(), w, h);
    QVERIFY(form_->FWorkBitmap == expected.cell);
    QVERIFY(PreviewShowsDrawing(*form_, expected, left, top));
  }

  void rotationDrawsTheTurnedCellCentred() {
    // This check box triggers no redraw by itself. The SetCell call that follows makes the preview
    // take the change up.
    form_->CheckBoxLeftAlig->setChecked(false);
    SetCell(32, 20);
    form_->RadioGroup2->setItemIndex(1);  // R 90 Degree
    QCOMPARE(form_->FWorkBitmap.Width(), 20);
    QCOMPARE(form_->FWorkBitmap.Height(), 32);
    const Drawn expected = ExpectedDrawing(*form_, form_->EditTestChar2->text(), 32, 20);
    QVERIFY(form_->FWorkBitmap == expected.cell);
    // The corner is computed from the turned cell, 20 wide and 32 high: (158 - 20) / 2 = 69 and
    // (158 - 32) / 2 = 63.
    QVERIFY(PreviewShowsDrawing(*form_, expected, 69, 63));
  }

  // With the defaults 汉 loses ink below its cell: a red bar stands right under the cell,
  // as wide as the cell. Stepping the vertical scroll bar up moves the text up a pixel a step;
  // once nothing is lost the bar is gone and the margin is grey again.
  void cutBarMarksTheBottomUntilTheGlyphFits() {
    // This is kept as a reference so that the same name shows the picture after each redraw below.
    // A copy would still hold the bar after the glyph had moved up.
    const QImage& preview = form_->Image2->Picture();
    const QString text = form_->EditTestChar2->text();
    const Drawn start = DrawnByDrawCell(*form_, text, 32, 32);
    QVERIFY(form_->FWorkBitmap == start.cell);
    QCOMPARE(form_->FPreviewFacts.lost, start.facts.lost);
    const tess::EdgeLoss bottom = start.facts.lost[tess::kEdgeBottom];
    // The rest of the test rests on this loss at the bottom, so it is checked first. The span is
    // used below as the number of pixel rows that were cut off.
    QVERIFY2(bottom.pixels > 0 && bottom.span > 0, "汉 is cut at the bottom with the defaults");
    for (int edge : {tess::kEdgeTop, tess::kEdgeLeft, tess::kEdgeRight})
      QCOMPARE(start.facts.lost[static_cast<std::size_t>(edge)].pixels, std::int64_t{0});

    // The cell stands at (63, 63) to (94, 94): rows 95 and 96 are red from x 63 to 94.
    for (int x = 62; x <= 95; ++x) {
      const QRgb expected = x == 62 || x == 95 ? kGrey : kRed;
      QCOMPARE(preview.pixel(x, 95), expected);
      QCOMPARE(preview.pixel(x, 96), expected);
      QCOMPARE(preview.pixel(x, 97), kGrey);
    }
    // The cell's own pixels are the drawn cell's, and nothing else is red.
    QVERIFY(PreviewShows(preview, start.cell, 63, 63, {QRect(63, 95, 32, 2)}));

    // Counts scroll steps so that they can be compared with the span: if three rows are lost,
    // three steps up must bring the ink back inside, no more and no fewer.
    int steps = 0;
    while (form_->FPreviewFacts.Cut()) {
      // Also bounds the loop. If scrolling did not clear the cut, the count would pass the span
      // and the failing check would leave the test instead of looping on.
      QVERIFY2(steps <= bottom.span, "the text fits after as many steps as rows were lost");
      const int offsetY = form_->FOffsetY;
      // Goes through the scroll bar's own single-step action, as its arrow button does, so the
      // whole path from slider to offset to redraw is exercised.
      form_->ScrollBar4->triggerAction(QAbstractSlider::SliderSingleStepSub);
      ++steps;
      QCOMPARE(form_->FOffsetY, offsetY - 1);
      const Drawn now = DrawnByDrawCell(*form_, text, 32, 32);
      QVERIFY(form_->FWorkBitmap == now.cell);
      QCOMPARE(form_->FPreviewFacts.lost, now.facts.lost);
      QVERIFY(PreviewShowsDrawing(*form_, now, 63, 63));
      const bool cut = now.facts.lost[tess::kEdgeBottom].pixels > 0;
      // Column 70 lies within the cell's width and row 96 is the second row of the bar. The probe
      // shows plainly that the bar stays full height until the last lost row is back, then gives
      // way to grey.
      QCOMPARE(preview.pixel(70, 96), cut ? kRed : kGrey);
    }
    QCOMPARE(steps, static_cast<int>(bottom.span));
    // No bars are passed, so a single leftover red pixel fails the comparison.
    QVERIFY(PreviewShows(preview, form_->FWorkBitmap, 63, 63));
  }

  // The facts name the edges of the cell as drawn: a turned or mirrored cell carries the bar
  // beside the edge the bottom became. A 32 x 24 cell cuts 汉 at its bottom.
  void cutBarFollowsTheTransform_data() {
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("mirrorX");
    QTest::addColumn<bool>("mirrorY");
    QTest::addColumn<QRect>("bar");
    // Unturned the cell is 32 x 24 at (63, 67); turned, 24 x 32 at (67, 63).
    QTest::newRow("as drawn") << 0 << false << false << QRect(63, 91, 32, 2);
    // Mirroring left to right leaves the bottom where it was, so the bar does not move: the cell
    // ends at 67 + 24 = 91 either way.
    QTest::newRow("mirrored left to right") << 0 << true << false << QRect(63, 91, 32, 2);
    QTest::newRow("mirrored top to bottom") << 0 << false << true << QRect(63, 65, 32, 2);
    QTest::newRow("R 90: the bottom goes left") << 1 << false << false << QRect(65, 63, 2, 32);
    // The turned cell is 24 wide at x 67, so its right side ends at 67 + 24 = 91 and the bar takes
    // columns 91 and 92.
    QTest::newRow("L 90: the bottom goes right") << 2 << false << false << QRect(91, 63, 2, 32);
    QTest::newRow("R 90 mirrored left to right") << 1 << true << false << QRect(91, 63, 2, 32);
    // The mirrors act on the turned cell. L 90 sends the bottom to the right, mirroring left to
    // right sends it on to the left, and mirroring top to bottom does not affect a side edge. The
    // bar is at 67 - 2 = 65.
    QTest::newRow("L 90 mirrored both ways") << 2 << true << true << QRect(65, 63, 2, 32);
  }
  void cutBarFollowsTheTransform() {
    QFETCH(int, rotation);
    QFETCH(bool, mirrorX);
    QFETCH(bool, mirrorY);
    QFETCH(QRect, bar);
    SetCell(32, 24);
    form_->CheckBoxX->setChecked(mirrorX);
    form_->CheckBoxY->setChecked(mirrorY);
    form_->RadioGroup2->setItemIndex(rotation);
    QVERIFY(dialogs_->errors.empty());
    const Drawn drawn = DrawnByDrawCell(*form_, form_->EditTestChar2->text(), 32, 24);
    QVERIFY(drawn.facts.lost[tess::kEdgeBottom].pixels > 0);
    QVERIFY(form_->FWorkBitmap == drawn.cell);
    const int left = (158 - drawn.cell.Width()) / 2;
    const int top = (158 - drawn.cell.Height()) / 2;
    // The bar comes from the data row and not from CutBars. This way the edge mapping that CutBars
    // borrows from the program is checked against fixed positions.
    QVERIFY(PreviewShows(form_->Image2->Picture(), drawn.cell, left, top, {bar}));
  }

  // A bar stands only in the margin: where the cell reaches the image's border on a side
  // there is none on that side, and a one-pixel margin holds a one-pixel bar.
  void cutBarStaysInTheMargin_data() {
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("offsetX");
    QTest::addColumn<int>("offsetY");
    QTest::addColumn<int>("cutEdge");
    QTest::addColumn<QList<QRect>>("bars");
    // The cell's corner is at -21 and it reaches to 178, so it covers the image on all sides. Ink
    // is lost, yet no pixel is left where a bar could stand.
    QTest::newRow("200 x 200 cut at the bottom: no margin, no bar")
        << 200 << 200 << 1 << 190 << int(tess::kEdgeBottom) << QList<QRect>{};
    // The ink is cut at the left and at the bottom. The left strip would lie at x -23, outside the
    // image, while the bottom one starts at 63 + 32 = 95 and is trimmed from 200 to the image's
    // 158 columns.
    QTest::newRow("200 wide cut at the left: only the bottom bar, across the image")
        << 200 << 32 << -10 << -4 << int(tess::kEdgeLeft) << QList<QRect>{QRect(0, 95, 158, 2)};
    // The corner is (158 - 157) / 2 = 0, so the one spare row and column are at the bottom and the
    // right. Of the two-pixel strip only row 157 fits.
    QTest::newRow("157 x 157 cut at the bottom: a one-pixel bar")
        << 157 << 157 << 1 << 150 << int(tess::kEdgeBottom) << QList<QRect>{QRect(0, 157, 157, 1)};
  }
  void cutBarStaysInTheMargin() {
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(int, offsetX);
    QFETCH(int, offsetY);
    QFETCH(int, cutEdge);
    QFETCH(QList<QRect>, bars);
    form_->CheckBoxLeftAlig->setChecked(false);  // keeps the ink where the offsets put it
    // The offsets are written directly, without the scroll bars, since one scroll change moves
    // them by a single pixel only. SetCell then redraws with them.
    form_->FOffsetX = offsetX;
    form_->FOffsetY = offsetY;
    SetCell(w, h);
    QVERIFY(dialogs_->errors.empty());
    const Drawn drawn = DrawnByDrawCell(*form_, form_->EditTestChar2->text(), w, h);
    // Makes sure the row really cuts ink at the edge it names. Without this the rows that expect
    // no bar there would pass for lack of any loss.
    QVERIFY(drawn.facts.lost[static_cast<std::size_t>(cutEdge)].pixels > 0);
    QVERIFY(form_->FWorkBitmap == drawn.cell);
    QVERIFY(PreviewShows(form_->Image2->Picture(), drawn.cell, (158 - w) / 2, (158 - h) / 2,
                         std::vector<QRect>(bars.begin(), bars.end())));
  }

  void optionHandlersRedrawWithTheNewOption_data() {
    QTest::addColumn<QString>("option");
    QTest::newRow("ReverseX") << "CheckBoxX";
    QTest::newRow("ReverseY") << "CheckBoxY";
  }
  void optionHandlersRedrawWithTheNewOption() {
    QFETCH(QString, option);
    form_->CheckBoxLeftAlig->setChecked(false);
    // A copy is needed here, because the click below replaces the form's cell.
    const WorkBitmap before = form_->FWorkBitmap;
    form_->findChild<QCheckBox*>(option)->click();
    const Drawn expected = ExpectedDrawing(*form_, form_->EditTestChar2->text(), 32, 32);
    QVERIFY(before != expected.cell);
    QVERIFY(form_->FWorkBitmap == expected.cell);
    QVERIFY(PreviewShowsDrawing(*form_, expected, 63, 63));
  }

  void scrollBarsStepTheOffsetByOnePixel_data() {
    QTest::addColumn<QString>("bar");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::newRow("ScrollBar3 moves right") << "ScrollBar3" << 1 << 0;
    QTest::newRow("ScrollBar4 moves down") << "ScrollBar4" << 0 << 1;
  }
  void scrollBarsStepTheOffsetByOnePixel() {
    QFETCH(QString, bar);
    QFETCH(int, dx);
    QFETCH(int, dy);
    auto* scroll = form_->findChild<QScrollBar*>(bar);
    // Left alignment would move the ink back to the left edge. The check box has no handler
    // of its own: the change shows from the next preview on.
    form_->CheckBoxLeftAlig->setChecked(false);
    form_->EditFont2HSIZEKeyUp();
    // Takes a deep copy, because the preview's own image is drawn over by the scroll steps that
    // follow.
    const QImage start = form_->Image2->Picture().copy();
    QVERIFY(LitPixels(form_->FWorkBitmap) > 20);

    scroll->setValue(51);
    QCOMPARE(form_->FOffsetX, 1 + dx);
    QCOMPARE(form_->FOffsetY, -4 + dy);
    QCOMPARE(form_->Edit2_X->text(), QString::number(1 + dx));
    QCOMPARE(form_->Edit2_Y->text(), QString::number(-4 + dy));
    const QImage moved = form_->Image2->Picture().copy();
    // Guards the pixel loop below, which a picture of one flat colour would pass even if nothing
    // had moved.
    QVERIFY(moved != start);
    // Inside the cell the picture is the old one moved one pixel.
    for (int y = 63; y < 95 - dy; ++y)
      for (int x = 63; x < 95 - dx; ++x) QCOMPARE(moved.pixel(x + dx, y + dy), start.pixel(x, y));

    // One step back must restore the first picture exactly, which shows that each redraw starts
    // from the offsets and not from the previous picture.
    scroll->setValue(50);
    QCOMPARE(form_->FOffsetX, 1);
    QCOMPARE(form_->FOffsetY, -4);
    QCOMPARE(form_->Image2->Picture(), start);

    // A jump over many positions is one change: one pixel.
    scroll->setValue(90);
    // Only one of the two offsets moves in a row, so their sum serves for both bars. The jump from
    // 50 to 90 adds one: 1 - 4 + 1 = -2.
    QCOMPARE(form_->FOffsetX + form_->FOffsetY, 1 - 4 + 1);
    scroll->setValue(10);
    QCOMPARE(form_->FOffsetX + form_->FOffsetY, 1 - 4);
    // The remembered position is the bar's real value, not one step from the old one. Otherwise
    // the next move could be taken for the wrong direction.
    QCOMPARE(dx ? form_->FLastScrollX : form_->FLastScrollY, 10);
  }

  void typedTestCharRedrawsThePreview() {
    // Selects the old character so that the typed one replaces it. The key click then sends a
    // press and a release, as a user's typing does, and the release brings the redraw.
    form_->EditTestChar2->selectAll();
    QTest::keyClicks(form_->EditTestChar2, "A");
    QCOMPARE(form_->EditTestChar2->text(), QString("A"));
    const WorkBitmap expected = ExpectedCell(*form_, "A", 32, 32);
    QVERIFY(form_->FWorkBitmap == expected);
    QVERIFY(PreviewShows(form_->Image2->Picture(), expected, 63, 63));
  }

  void emptySizeFieldShowsTheConversionError_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("width") << "EditFont2HSIZE";
    QTest::newRow("height") << "EditFont2VSIZE";
  }
  void emptySizeFieldShowsTheConversionError() {
    QFETCH(QString, field);
    auto* edit = form_->findChild<QLineEdit*>(field);
    // Puts the cursor behind both digits of "32", so that two backspaces empty the field one digit
    // at a time.
    edit->setCursorPosition(2);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QString());
    // The first release left "3", the second the empty field.
    QCOMPARE(dialogs_->errors, std::vector<std::string>{"'' is not a valid integer value"});
    // The old cell must not stay visible after a failed conversion, or the preview would seem to
    // belong to the empty field.
    QVERIFY(AllGrey(form_->Image2->Picture()));

    // The release of a key that went down elsewhere (the one closing the message box) does
    // not raise the message again.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    // Only a release is sent, without a press in this field. Were it handled like a typed key, the
    // empty text would raise the error again each time the message was closed with the keyboard.
    QApplication::sendEvent(edit, &release);
    QCOMPARE(dialogs_->errors.size(), std::size_t{1});
  }

  void sizeFieldsTakeOnlyDigits_data() {
    QTest::addColumn<QString>("field");
    QTest::newRow("width") << "EditFont2HSIZE";
    QTest::newRow("height") << "EditFont2VSIZE";
  }
  void sizeFieldsTakeOnlyDigits() {
    QFETCH(QString, field);
    auto* edit = form_->findChild<QLineEdit*>(field);
    edit->setText("1");
    edit->end(false);
    // The letters are refused one by one and the digit is accepted, so "1" becomes "12". Each
    // refused key still sends its release, and the field holds a valid number at each of them.
    QTest::keyClicks(edit, "ab2x");
    QCOMPARE(edit->text(), QString("12"));
    QVERIFY(dialogs_->errors.empty());
    QCOMPARE(field == "EditFont2HSIZE" ? form_->FWorkBitmap.Width() : form_->FWorkBitmap.Height(),
             12);
  }

  void cellErrorsAreReportedNotFatal_data() {
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("fontFile");
    QTest::addColumn<QString>("named");
    QTest::newRow("cell too large") << "20000"
                                    << ""
                                    << "20000";
    QTest::newRow("font file missing") << "32"
                                       << "/nonexistent/font.ttf"
                                       << "/nonexistent/font.ttf";
  }
  void cellErrorsAreReportedNotFatal() {
    QFETCH(QString, size);
    QFETCH(QString, fontFile);
    QFETCH(QString, named);
    form_->FontDialog2->Font.fontFile = fontFile.toStdString();
    form_->EditFont2HSIZE->setText(size);
    form_->EditFont2VSIZE->setText(size);
    // The End key changes no text, but its release reaches the handler through Qt's event
    // dispatch. On that path an error is shown in a dialog instead of being thrown to the caller.
    QTest::keyClick(form_->EditFont2VSIZE, Qt::Key_End);
    QCOMPARE(dialogs_->errors.size(), std::size_t{1});
    QVERIFY2(QString::fromStdString(dialogs_->errors[0]).contains(named),
             dialogs_->errors[0].c_str());
    QVERIFY(AllGrey(form_->Image2->Picture()));
    // Called directly, the handler lets the error out, as the event dispatch expects.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, form_->EditFont2VSIZEKeyUp());
    // Back to a usable setting, the preview works again.
    form_->FontDialog2->Font.fontFile.clear();
    // This redraw shows that the failure left no lasting state behind: the cell, the preview and
    // the ink are as for a form that had seen no error.
    SetCell(32, 32);
    const Drawn expected = ExpectedDrawing(*form_, form_->EditTestChar2->text(), 32, 32);
    QVERIFY(form_->FWorkBitmap == expected.cell);
    QVERIFY(PreviewShowsDrawing(*form_, expected, 63, 63));
    QVERIFY(LitPixels(form_->FWorkBitmap) > 20);
  }

  void fontSelectRedrawsEvenWhenCancelled_data() {
    QTest::addColumn<bool>("choose");
    QTest::newRow("font chosen") << true;
    QTest::newRow("dialog cancelled") << false;
  }
  void fontSelectRedrawsEvenWhenCancelled() {
    QFETCH(bool, choose);
    tess::FontDescription chosen;
    chosen.face = "DejaVu Sans";
    chosen.height = -12;
    chosen.bold = false;
    // Leaving chooseFont unset is how the fake dialog plays a cancelled choice.
    if (choose) dialogs_->chooseFont = chosen;
    const tess::FontDescription before = form_->FontDialog2->Font;
    // Paints the preview in a colour that no expected picture contains. If the handler skipped its
    // redraw after a cancel, the old picture could not pass for a new one.
    form_->Image2->Fill(0x123456);

    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    QCOMPARE(dialogs_->fontDialogs, 1);
    QCOMPARE(form_->FontDialog2->Font, choose ? chosen : before);
    QVERIFY(form_->LabelFont2Name->text().startsWith(
        QString::fromStdString(form_->FontDialog2->Font.face)));
    // The field shows points: 12 pixels at 96 dpi are 12 * 72 / 96 = 9, and the default 29 pixels
    // are 21.75, rounded to 22.
    QCOMPARE(form_->EditFont2Size->text(), choose ? QString("9") : QString("22"));
    if (choose) QVERIFY(form_->LabelFont2Name->toolTip().contains("DejaVu"));
    // Cleared and drawn again in either case.
    const Drawn expected = ExpectedDrawing(*form_, form_->EditTestChar2->text(), 32, 32);
    QVERIFY(form_->FWorkBitmap == expected.cell);
    QVERIFY(PreviewShowsDrawing(*form_, expected, 63, 63));
  }

  // --- Generators ---

  void makeFontBinDispatchesOnTheEncoding_data() {
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("records");
    // The position of the letter A among the records, used to find its bytes in the library. It is
    // -1 where nothing is written, and the test returns before reading it.
    QTest::addColumn<int>("recordOfA");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("widthList");
    // A row of GB2312 has 94 characters, A1 to FE. The letter A is at A3C1, and C1 - A1 = 32 gives
    // its record number.
    QTest::newRow("GB2312 row A3") << 0 << "A3A1"
                                   << "A3FE" << 94 << 32 << "Make GB2312 Font 2 Lib end" << true;
    QTest::newRow("BIG5 does nothing") << 1 << "A3A1"
                                       << "A3FE" << 0 << -1 << "" << false;
    QTest::newRow("GBK does nothing") << 2 << "A3A1"
                                      << "A3FE" << 0 << -1 << "" << false;
    QTest::newRow("UniCode 0041-0050")
        << 3 << "0041"
        << "0050" << 16 << 0 << "Make UniCode Font 2 Lib end" << false;
  }
  void makeFontBinDispatchesOnTheEncoding() {
    QFETCH(int, encoding);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(int, records);
    QFETCH(int, recordOfA);
    QFETCH(QString, message);
    QFETCH(bool, widthList);
    UseSmallCell();
    form_->ComboBoxCode->setCurrentIndex(encoding);
    form_->EditFont2SCode->setText(start);
    form_->EditFont2ECode->setText(end);

    QTest::mouseClick(form_->BtnMFont2, Qt::LeftButton);

    QVERIFY(dialogs_->errors.empty());
    // These encodings end without a dialog, a message or a file. The test must return here, since
    // the checks below read a library that does not exist.
    if (records == 0) {
      QCOMPARE(dialogs_->saveDialogs, 0);
      QVERIFY(dialogs_->messages.empty());
      QVERIFY(FilesWritten().isEmpty());
      return;
    }
    QCOMPARE(dialogs_->messages, std::vector<std::string>{message.toStdString()});
    QCOMPARE(dialogs_->saveDialogs, 1);
    QCOMPARE(dialogs_->offeredName, std::string("Font_"));
    QCOMPARE(dialogs_->offeredFilter, std::string("*.bin"));
    QCOMPARE(form_->FSaveAccepted, 1);
    QCOMPARE(form_->FLibraryPath, SaveBase().toStdString() + ".bin");
    QCOMPARE(form_->ProgressBar1->value(), 100);
    // The buffer is expected to be released once the library is saved, so a finished run holds no
    // large block until the next one.
    QVERIFY(!form_->FLibraryData.Allocated());

    const std::size_t recordSize = 16 * 16 * 2;
    const auto library = ReadFile(SaveBase() + ".bin");
    QCOMPARE(library.size(), recordSize * records);
    const WorkBitmap a = ExpectedCell(*form_, "A", 16, 16);
    // Records have a fixed size and no header here, so a record's place is its number times 512.
    // For record 32 that is byte 16384.
    const auto begin = library.begin() + static_cast<std::ptrdiff_t>(recordSize * recordOfA);
    QVERIFY(std::vector<std::uint8_t>(begin, begin + recordSize) == RecordOf(a));
    QCOMPARE(QFile::exists(SaveBase() + "-Addr.txt"), widthList);
    if (widthList) {
      const auto text = ReadFile(SaveBase() + "-Addr.txt");
      // Searching backwards from position 0 can match at the very start only, so this is a "starts
      // with" test.
      QVERIFY(std::string(text.begin(), text.end()).rfind("{0,", 0) == 0);
    }
    QVERIFY(form_->BtnMFont2->isEnabled());
  }

  void asciiBinWritesItsLibraryAndWidthList() {
    UseSmallCell();
    QTest::mouseClick(form_->Btn_ASCII_Bin, Qt::LeftButton);
    QVERIFY(dialogs_->errors.empty());
    QVERIFY(dialogs_->messages.empty());  // the ASCII library ends without a message
    const auto library = ReadFile(SaveBase() + ".bin");
    // The 95 printable characters, 20 to 7E, take 512 bytes each. In front stand 97 more: the
    // cell's width and height, then one width for each character.
    QCOMPARE(library.size(), std::size_t{95 * 16 * 16 * 2 + 97});
    QCOMPARE(library[0], std::uint8_t{16});
    QCOMPARE(library[1], std::uint8_t{16});
    // Widths begin at byte 2 with the space, so a character's width is at 2 + (code - 0x20). The
    // hyphen, 2D, is therefore at 2 + 13 = 15.
    QCOMPARE(library[2], library[15]);  // the space takes the hyphen's width
    const auto list = ReadFile(SaveBase() + "-Addr.txt");
    const std::string text(list.begin(), list.end());
    QVERIFY2(text.rfind("{16,", 0) == 0, text.c_str());
    // The length is checked first because substr throws when its start lies past the end, which
    // the unsigned subtraction would cause for a short text.
    QVERIFY(text.size() > 4 && text.substr(text.size() - 4) == "\r\n};");
    QCOMPARE(form_->ProgressBar1->value(), 100);
  }

  // The save dialog opens where the last library of this run went; the name offered stays
  // "Font_". A cancelled dialog settles no library, so the folder stays as it was.
  void saveDialogOpensInTheLastLibrarysFolder() {
    UseSmallCell();
    QVERIFY(QDir(folder_->path()).mkdir("sub"));
    const std::string sub = folder_->filePath("sub").toStdString();
    struct Step {
      std::string saveName;       // what the dialog answers; empty: cancelled
      std::string offeredFolder;  // where it must open
    };
    // Each offered folder is the result of the steps before it. The second run opens in the main
    // folder and saves to the subfolder, the third opens there and is cancelled, and the fourth
    // must still open there. The fifth opens in the main folder again, where the fourth saved.
    const std::vector<Step> steps = {
        {SaveBase().toStdString(), ""},  // first: the working folder
        {sub + "/lib", folder_->path().toStdString()},
        {"", sub},
        {SaveBase().toStdString(), sub},
        {SaveBase().toStdString(), folder_->path().toStdString()},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
      dialogs_->saveName = steps[i].saveName;
      QTest::mouseClick(form_->Btn_ASCII_Bin, Qt::LeftButton);
      QCOMPARE(dialogs_->saveDialogs, static_cast<int>(i) + 1);
      QCOMPARE(dialogs_->offeredFolder, steps[i].offeredFolder);
      QCOMPARE(dialogs_->offeredName, std::string("Font_"));
    }
    QVERIFY(dialogs_->errors.empty());
    QVERIFY(QFile::exists(folder_->filePath("sub/lib.bin")));
  }

  void asciiBinWithAnEmptySizeShowsTheConversionError() {
    // Clearing the field in code sends no key event, so the preview handler stays silent and the
    // one error expected below comes from the button.
    form_->EditFont2VSIZE->clear();
    QTest::mouseClick(form_->Btn_ASCII_Bin, Qt::LeftButton);
    QCOMPARE(dialogs_->errors, std::vector<std::string>{"'' is not a valid integer value"});
    QCOMPARE(dialogs_->saveDialogs, 0);
    QVERIFY(FilesWritten().isEmpty());
    // An error in the middle of the start must still undo the running state. If it did not, the
    // buttons would stay locked and the close would wait for a run that is not there.
    QVERIFY(!form_->Generating());
    QVERIFY(form_->Btn_ASCII_Bin->isEnabled());
  }

  void asciiBinWithACellTooLargeShowsItsError() {
    form_->EditFont2HSIZE->setText("20000");
    form_->EditFont2VSIZE->setText("20000");
    QTest::mouseClick(form_->Btn_ASCII_Bin, Qt::LeftButton);
    QCOMPARE(dialogs_->errors.size(), std::size_t{1});
    QVERIFY2(QString::fromStdString(dialogs_->errors[0]).contains("20000"),
             dialogs_->errors[0].c_str());
    QCOMPARE(dialogs_->saveDialogs, 0);
    QVERIFY(FilesWritten().isEmpty());
    QVERIFY(form_->Btn_ASCII_Bin->isEnabled());
  }

  void controlsAreLockedWhileAGenerationRuns_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Make Font Bin") << "BtnMFont2";
    QTest::newRow("ASCII Bin") << "Btn_ASCII_Bin";
  }
  void controlsAreLockedWhileAGenerationRuns() {
    QFETCH(QString, button);
    UseSmallCell();
    form_->EditFont2SCode->setText("A1A0");
    form_->EditFont2ECode->setText("A1FF");
    const QStringList locked = {
        "BtnMFont2",       "Btn_ASCII_Bin",    "ComboBoxCode",   "CheckBoxX",
        "CheckBoxY",       "CheckBoxLeftAlig", "CheckBoxHalf",   "RadioGroup2",
        "Button2",         "ScrollBar3",       "ScrollBar4",     "EditFont2HSIZE",
        "EditFont2VSIZE",  "EditFont2SCode",   "EditFont2ECode", "EditTestChar2",
        "EditFont2FColor", "EditFont2BColor",  "Image2"};
    QStringList enabledInside;
    bool closeEnabled = false;
    int offsetInside = 0;
    QSize cellInside;
    // The hook runs while the save dialog is being answered, that is inside the generation, when
    // the controls should be locked. It stores what it sees in locals for checking later, because
    // a failed check in here would only leave the hook.
    dialogs_->onSave = [&] {
      for (const QString& name : locked)
        if (form_->findChild<QWidget*>(name)->isEnabled()) enabledInside << name;
      closeEnabled = form_->Button1->isEnabled();
      // Handlers reached anyway do not touch the cell nor start a second generation.
      form_->BtnMFont2Click();
      form_->Btn_ASCII_BinClick();
      // Disabling a scroll bar does not stop setValue from sending its signal. The handler itself
      // has to ignore the change while a generation runs, or the cell being drawn into would be
      // altered.
      form_->ScrollBar3->setValue(80);
      form_->EditFont2HSIZE->setText("40");
      form_->EditFont2HSIZEKeyUp();
      offsetInside = form_->FOffsetX;
      cellInside = QSize(form_->FWorkBitmap.Width(), form_->FWorkBitmap.Height());
    };
    form_->findChild<QPushButton*>(button)->click();
    // One dialog in total shows that the two clicks made inside the hook did not start a nested
    // run.
    QCOMPARE(dialogs_->saveDialogs, 1);
    QCOMPARE(enabledInside, QStringList());
    QVERIFY(closeEnabled);
    QCOMPARE(offsetInside, 1);
    QCOMPARE(cellInside, QSize(16, 16));
    QVERIFY(dialogs_->errors.empty());
    // Afterwards each control is back as it was; the encoding selector stays disabled.
    for (const QString& name : locked)
      QCOMPARE(form_->findChild<QWidget*>(name)->isEnabled(), name != "ComboBoxCode");
    QVERIFY(!form_->Generating());
  }

  void closingDuringARangeGenerationStopsAndWritesNothing_data() {
    QTest::addColumn<bool>("byButton");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("doneMessage");
    // The default range A1A0..F7FF: 87 rows; the CJK block: 20,902 glyphs.
    QTest::newRow("GB2312, Close button") << true << 0 << "A1A0"
                                          << "F7FF"
                                          << "Make GB2312 Font 2 Lib end";
    QTest::newRow("GB2312, window close") << false << 0 << "A1A0"
                                          << "F7FF"
                                          << "Make GB2312 Font 2 Lib end";
    QTest::newRow("UniCode, Close button") << true << 3 << "4E00"
                                           << "9FA5"
                                           << "Make UniCode Font 2 Lib end";
    QTest::newRow("UniCode, window close") << false << 3 << "4E00"
                                           << "9FA5"
                                           << "Make UniCode Font 2 Lib end";
  }
  void closingDuringARangeGenerationStopsAndWritesNothing() {
    QFETCH(bool, byButton);
    QFETCH(int, encoding);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, doneMessage);
    UseSmallCell();
    form_->ComboBoxCode->setCurrentIndex(encoding);
    form_->EditFont2SCode->setText(start);
    form_->EditFont2ECode->setText(end);
    bool closedInside = false;
    // The timer fires as soon as the generation lets Qt process events, so the close request
    // arrives in the middle of the run. The form is the timer's context, which ties the callback
    // to its lifetime.
    QTimer::singleShot(0, form_, [&] {
      QVERIFY(form_->Generating());
      if (byButton) {
        QTest::mouseClick(form_->Button1, Qt::LeftButton);
      } else {
        form_->close();
      }
      // Visibility is recorded right after the request, while the generation is still on the call
      // stack. Its value is checked only after the click has returned.
      closedInside = !form_->isVisible();
    });
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(form_->BtnMFont2, Qt::LeftButton);

    QVERIFY(!closedInside);  // the close waited for the generation to return
    QCOMPARE(form_->FStopRequested, 1);
    QCOMPARE(dialogs_->saveDialogs, 0);
    QVERIFY(FilesWritten().isEmpty());
    QVERIFY(!form_->FLibraryData.Allocated());
    // Progress well short of the end shows that the loop noticed the stop request and did not
    // merely skip saving after doing all the work.
    QVERIFY2(form_->ProgressBar1->value() < 50, "stopped soon after the close");
    // The closing message appears for a stopped run as well, so it does not tell that a library
    // was written. The empty folder does.
    QCOMPARE(dialogs_->messages, std::vector<std::string>{doneMessage.toStdString()});
    QVERIFY(!form_->isVisible());
    QVERIFY(form_->FWorkBitmap.Empty());
    QVERIFY(!form_->Generating());
    // The click does not return in under half a second even though the run is stopped early. A
    // change that shortens the wait on closing will show up here.
    QVERIFY(clock.elapsed() >= 500);
  }

  void closingDuringAsciiLetsItFinish() {
    UseSmallCell();
    // Unlike the range generators, the ASCII one is not broken off by a close. The full file size
    // below proves that all characters were written before the window went away.
    QTimer::singleShot(0, form_, [&] { form_->Button1->click(); });
    QTest::mouseClick(form_->Btn_ASCII_Bin, Qt::LeftButton);
    QCOMPARE(dialogs_->saveDialogs, 1);
    QCOMPARE(ReadFile(SaveBase() + ".bin").size(), std::size_t{95 * 16 * 16 * 2 + 97});
    QVERIFY(QFile::exists(SaveBase() + "-Addr.txt"));
    QVERIFY(!form_->isVisible());
  }

  void closingWhenIdleReleasesTheCell() {
    QVERIFY(!form_->FWorkBitmap.Empty());
    QVERIFY(form_->close());
    // Closing sets the stop flag even with nothing running, and the cell is released at once
    // because no generation still needs it.
    QCOMPARE(form_->FStopRequested, 1);
    QVERIFY(form_->FWorkBitmap.Empty());
    QVERIFY(!form_->isVisible());
  }

  void resizeKeepsTheBottomPanelsHeight() {
    form_->resize(500, 600);
    // The lower panel keeps its 198 rows at the bottom, so it starts at 600 - 198 = 402, and the
    // upper panel takes the rest. Their children keep a margin of one pixel, hence 498 columns in
    // a width of 500.
    QCOMPARE(form_->Panel1->geometry(), QRect(0, 402, 500, 198));
    QCOMPARE(form_->Panel2->geometry(), QRect(0, 0, 500, 402));
    QCOMPARE(form_->GroupBox2->geometry(), QRect(1, 1, 498, 400));
    QCOMPARE(form_->ProgressBar1->geometry(), QRect(1, 177, 498, 20));
  }

  // --- Pieces ---

  void fontNameLabelCutsEachNameInItsMiddle_data() {
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<int>("room");
    // Filled in only where one name is short enough to be spared: the long one must then take the
    // whole cut. Where it is empty, the test does not ask for a name to survive whole.
    QTest::addColumn<QString>("whole");  // the name that must stay whole, if any
    const QString longAsked = "An Uninstalled Family Whose Name Is Far Too Long";
    const QString longDrawn = "A Drawing Family With A Name Long Enough To Cut";
    QTest::newRow("both fit") << "Arial"
                              << "DejaVu Sans" << 400 << QString();
    QTest::newRow("long drawn name") << "Arial" << longDrawn << 160 << "Arial";
    QTest::newRow("long asked name") << longAsked << "DejaVu Sans" << 160 << "DejaVu Sans";
    QTest::newRow("both long") << longAsked << longDrawn << 160 << QString();
    QTest::newRow("no substitute, long") << longAsked << QString() << 160 << QString();
  }
  void fontNameLabelCutsEachNameInItsMiddle() {
    QFETCH(QString, asked);
    QFETCH(QString, drawn);
    QFETCH(int, room);
    QFETCH(QString, whole);
    // Uses the label's real font, so the widths measured here are those that decide how the text
    // is cut in the window.
    const QFontMetrics metrics = form_->LabelFont2Name->fontMetrics();
    const QString text = tess::FontNameLabelText(asked, drawn, metrics, room);
    const QString arrow = QString::fromUtf8(" \xE2\x86\x92 ");
    QVERIFY2(metrics.horizontalAdvance(text) <= room, qPrintable(text));
    QCOMPARE(text.count(arrow), drawn.isEmpty() ? 0 : 1);
    const QString full = drawn.isEmpty() ? asked : asked + arrow + drawn;
    // Whether a pair fits depends on the font's metrics, so the test measures instead of trusting
    // the row. A text that fits must come back unchanged, with no ellipsis.
    if (metrics.horizontalAdvance(full) <= room) {
      QCOMPARE(text, full);
      return;
    }
    // Each name keeps its first and last letters around the ellipsis.
    QVERIFY2(text.startsWith(asked.left(1)), qPrintable(text));
    QVERIFY2(text.endsWith((drawn.isEmpty() ? asked : drawn).right(1)), qPrintable(text));
    QVERIFY2(text.contains(QChar(0x2026)), qPrintable(text));
    if (!whole.isEmpty()) QVERIFY2(text.contains(whole), qPrintable(text));
  }

  void familyNamesCompareAsFontconfigDoes_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal") << "DejaVu Sans"
                           << "DejaVu Sans" << true;
    QTest::newRow("case and spaces") << "dejavusans"
                                     << "DejaVu  Sans" << true;
    // One name begins with the other, so this row would fail if the comparison stopped at the end
    // of the shorter name.
    QTest::newRow("another family") << "DejaVu Sans"
                                    << "DejaVu Sans Mono" << false;
    QTest::newRow("CJK name") << QString::fromUtf8(
                                     "\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91")
                              << "Noto Sans CJK SC" << false;
  }
  void familyNamesCompareAsFontconfigDoes() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    QCOMPARE(tess::SameFamilyName(a, b), same);
  }

  // The real save dialog opens in the folder it is given, with the name filled in; a folder
  // that is gone, or none, opens the working folder.
  void qtSaveDialogOpensInTheFolderGiven_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a folder") << "given"
                              << "given";
    QTest::newRow("none") << "" << QDir::currentPath();
    QTest::newRow("gone") << "gone" << QDir::currentPath();
  }
  void qtSaveDialogOpensInTheFolderGiven() {
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    // The temporary folder does not exist yet when the data rows are built, so the rows carry a
    // word that is replaced here by the real path.
    if (folder == "given") folder = expected = folder_->path();
    if (folder == "gone") folder = folder_->filePath("gone");
    tess::TQtDialogs dialogs(form_);
    QString openedIn;
    QString nameShown;
    // RunSaveDialog blocks until the dialog is closed, so the dialog can only be inspected from
    // its own event loop. The timer keeps looking until a modal file dialog is up.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) return;
      // Stopped before the dialog is rejected, so that the callback does not run a second time on
      // a dialog that is closing.
      poll.stop();
      openedIn = dialog->directory().absolutePath();
      if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) nameShown = edit->text();
      dialog->reject();
    });
    poll.start(10);
    std::string name = "Font_";
    QVERIFY(!dialogs.RunSaveDialog(name, "*.bin", QFile::encodeName(folder).toStdString()));
    QCOMPARE(openedIn, QDir(expected).absolutePath());
    QCOMPARE(nameShown, QString("Font_"));
    // A cancelled dialog must leave the caller's name as it was, since the name is passed by
    // reference and could otherwise come back changed.
    QCOMPARE(name, std::string("Font_"));
  }

  void colourValuesBecomeQtPixels() {
    WorkBitmap cell(3, 1);
    cell.SetPixel(0, 0, 0x0000FF);  // red: red in the low byte
    cell.SetPixel(1, 0, 0x00FF00);
    cell.SetPixel(2, 0, 0xFF0000);
    form_->Image2->Draw(-1, 157, cell);  // clipped on the left and below
    // Drawn from x -1, the red pixel falls off the image, the green one lands in column 0 and the
    // blue one in column 1. Row 157 is the image's last.
    QCOMPARE(form_->Image2->Picture().pixel(0, 157), qRgb(0, 255, 0));
    QCOMPARE(form_->Image2->Picture().pixel(1, 157), qRgb(0, 0, 255));
    QCOMPARE(tess::ColorToRgb(0x0000FF), qRgb(255, 0, 0));
    // Three different bytes show that the order is reversed as a whole: 56, the low byte, becomes
    // red and 12 becomes blue.
    QCOMPARE(tess::ColorToRgb(0x123456), qRgb(0x56, 0x34, 0x12));
  }

  void backColourTextIsReadAsRrGgBb_data() {
    QTest::addColumn<QString>("back");
    QTest::addColumn<int>("grey");
    // The cell shows colours as grey by the usual luma weights: 0.299 * 255 is 76, 0.587 * 255 is
    // 149 and 0.114 * 255 is 29. The three differ, so reading the text with red and blue swapped
    // would exchange 76 and 29 and fail.
    QTest::newRow("red") << "FF0000" << 76;
    QTest::newRow("green") << "00FF00" << 149;
    QTest::newRow("blue") << "0000FF" << 29;
  }
  void backColourTextIsReadAsRrGgBb() {
    QFETCH(QString, back);
    QFETCH(int, grey);
    form_->CheckBoxLeftAlig->setChecked(false);
    form_->EditFont2BColor->setText(back);
    // Setting the colour text in code redraws nothing, so a click on a check box is used to bring
    // the new background into the preview.
    form_->CheckBoxX->click();
    // The pixel at (63, 94) is the cell's bottom left corner, which holds background and no ink
    // here.
    QCOMPARE(form_->Image2->Picture().pixel(63, 94), qRgb(grey, grey, grey));
  }

  void fontDialogAnswersBecomeFontDescriptions_data() {
    QTest::addColumn<QFont>("qfont");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("height");
    QFont pixels("DejaVu Sans");
    pixels.setPixelSize(16);
    QFont points("DejaVu Serif");
    points.setPointSize(22);
    points.setBold(true);
    points.setItalic(true);
    QFont lines("DejaVu Sans");
    lines.setPointSizeF(9);
    lines.setUnderline(true);
    lines.setStrikeOut(true);
    QTest::newRow("pixel size") << pixels << 96.0 << -16;
    // Points become pixels by dpi / 72 and are made negative: 22 * 96 / 72 = 29.33 gives -29, and
    // 9 * 120 / 72 = 15 gives -15. A size given in pixels is taken without the resolution.
    QTest::newRow("22 points at 96 dpi") << points << 96.0 << -29;
    QTest::newRow("9 points at 120 dpi") << lines << 120.0 << -15;
  }
  void fontDialogAnswersBecomeFontDescriptions() {
    QFETCH(QFont, qfont);
    QFETCH(double, dpi);
    QFETCH(int, height);
    tess::FontDescription base;
    // The base carries two things a QFont cannot tell. The charset must survive the conversion,
    // while the font file must be dropped, or the old file would go on drawing the glyphs in place
    // of the chosen face.
    base.fontFile = "/some/file.ttf";
    base.charset = tess::Charset::ShiftJis;
    const tess::FontDescription font = tess::DescriptionFromQFont(qfont, dpi, base);
    QCOMPARE(QString::fromStdString(font.face), qfont.family());
    QCOMPARE(font.height, height);
    QCOMPARE(font.bold, qfont.bold());
    QCOMPARE(font.italic, qfont.italic());
    QCOMPARE(font.underline, qfont.underline());
    QCOMPARE(font.strikeOut, qfont.strikeOut());
    QVERIFY(font.fontFile.empty());
    QVERIFY(font.charset == tess::Charset::ShiftJis);
    // Shown in the dialog and taken back, a description keeps its height.
    QCOMPARE(tess::DescriptionFromQFont(tess::QFontFromDescription(font, dpi), dpi, font), font);
  }

  void sizeInPointsIsRounded_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<double>("dpi");
    QTest::addColumn<int>("points");
    // The size is -height * 72 / dpi, rounded to the nearest point: 29 * 72 / 96 = 21.75 gives 22,
    // and 29 * 72 / 120 = 17.4 gives 17.
    QTest::newRow("default at 96 dpi") << -29 << 96.0 << 22;
    QTest::newRow("12 pixels at 96 dpi") << -12 << 96.0 << 9;
    QTest::newRow("29 pixels at 120 dpi") << -29 << 120.0 << 17;
    // A positive height stands for the cell and not the character, and the sign is carried
    // through: 16 * 72 / 96 = 12 comes out as -12.
    QTest::newRow("cell height gives a negative size") << 16 << 96.0 << -12;
  }
  void sizeInPointsIsRounded() {
    QFETCH(int, height);
    QFETCH(double, dpi);
    QFETCH(int, points);
    QCOMPARE(tess::PointsFromHeight(height, dpi), points);
  }
};

// Supplies main(), which creates the application object and runs the private slots as tests. The
// moc file is included after it because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
