/*
 * Carries settings between the main window's controls and the command line's options. Reading goes
 * through one table: ReadControls walks it, and each entry's function writes its control's value
 * into the same options object. ShowSettings goes the other way without the table, control by
 * control and from glyph settings, so a setting added to one side needs its own line in the other.
 * Two small lookups turn a layout kind or the chosen encoding into a command name.
 */
#include "ui/WindowOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "engine/TextCodec.h"
#include "ui/Unit1.h"

namespace tess {

namespace {

std::string TextOf(const QLineEdit* edit) {
  return edit->text().toStdString();
}

}  // namespace

const std::vector<ControlOptions>& MainWindowControls() {
  using O = cli::CommonOptions;
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid. The lambdas capture nothing, which lets them convert to the plain function pointer in
  // ControlOptions.
  static const std::vector<ControlOptions> controls = {
      {"FontDialog2",
       {"--font", "--font-file", "--face-index", "--height", "--bold", "--italic", "--underline",
        "--strikeout", "--charset"},
       [](const TForm1& form, O& o) {
         const FontDescription& font = form.FontDialog2->Font;
         o.font = font.face;
         o.fontFile = font.fontFile;
         o.faceIndex = font.faceIndex;
         o.height = PixelHeight(font.height);
         o.bold = font.bold;
         o.italic = font.italic;
         o.underline = font.underline;
         o.strikeout = font.strikeOut;
         o.charset = CharsetName(font.charset);
       }},
      {"EditFont2FColor", {"--color"},
       [](const TForm1& form, O& o) { o.color = TextOf(form.EditFont2FColor); }},
      {"EditFont2BColor", {"--background"},
       [](const TForm1& form, O& o) { o.background = TextOf(form.EditFont2BColor); }},
      {"EditFont2HSIZE", {"--cell"},
       [](const TForm1& form, O& o) {
         // The width and height entries both write the whole text, because the option takes the
         // two numbers together: 16 and 32 give "16x32" from either entry, whichever runs last.
         o.cell = TextOf(form.EditFont2HSIZE) + "x" + TextOf(form.EditFont2VSIZE);
       }},
      {"EditFont2VSIZE", {"--cell"},
       [](const TForm1& form, O& o) {
         o.cell = TextOf(form.EditFont2HSIZE) + "x" + TextOf(form.EditFont2VSIZE);
       }},
      {"Edit2_X", {"--x"}, [](const TForm1& form, O& o) { o.x = form.FOffsetX; }},
      {"Edit2_Y", {"--y"}, [](const TForm1& form, O& o) { o.y = form.FOffsetY; }},
      {"RadioGroup2", {"--rotate"},
       [](const TForm1& form, O& o) {
         const int index = form.RadioGroup2->itemIndex();
         // An index outside 0 to 2, such as -1, takes entry 0, so the array is not read out of
         // range.
         o.rotate = cli::kRotationNames[index >= 0 && index <= 2 ? index : 0];
       }},
      {"CheckBoxX", {"--mirror-x"},
       [](const TForm1& form, O& o) { o.mirrorX = form.CheckBoxX->isChecked(); }},
      {"CheckBoxY", {"--mirror-y"},
       [](const TForm1& form, O& o) { o.mirrorY = form.CheckBoxY->isChecked(); }},
      {"CheckBoxLeftAlig", {"--no-left-align"},
       [](const TForm1& form, O& o) { o.noLeftAlign = !form.CheckBoxLeftAlig->isChecked(); }},
      {"CheckBoxHalf", {"--no-half-width"},
       [](const TForm1& form, O& o) { o.noHalfWidth = !form.CheckBoxHalf->isChecked(); }},
      {"EditFont2SCode", {"--start"},
       [](const TForm1& form, O& o) { o.start = TextOf(form.EditFont2SCode); }},
      {"EditFont2ECode", {"--end"},
       [](const TForm1& form, O& o) { o.end = TextOf(form.EditFont2ECode); }},
  };
  return controls;
}

void ReadControls(const TForm1& form, cli::CommonOptions& o) {
  for (const ControlOptions& control : MainWindowControls()) control.read(form, o);
}

void ShowSettings(TForm1& form, const GlyphSettings& s) {
  FontDescription font = s.font;
  font.raster = FontDescription().raster;  // the rasteriser's settings are the form's FRaster
  form.FontDialog2->Font = font;
  form.EditFont2FColor->setText(QString::fromStdString(s.fontColorText));
  form.EditFont2BColor->setText(QString::fromStdString(s.backColorText));
  form.EditFont2HSIZE->setText(QString::fromStdString(s.cellWidthText));
  form.EditFont2VSIZE->setText(QString::fromStdString(s.cellHeightText));
  form.EditFont2SCode->setText(QString::fromStdString(s.startCodeText));
  form.EditFont2ECode->setText(QString::fromStdString(s.endCodeText));
  form.FOffsetX = s.offsetX;
  form.FOffsetY = s.offsetY;
  form.ShowOffsets();
  // Each check box redraws the preview as it changes; the redraw below shows the whole.
  form.RadioGroup2->setItemIndex(s.transform.rotation);
  // setChecked signals only when the state really changes, so boxes that already match cause no
  // redraw; the call to ClearAndRedraw at the end does not depend on them.
  form.CheckBoxX->setChecked(s.transform.reverseX);
  form.CheckBoxY->setChecked(s.transform.reverseY);
  form.CheckBoxLeftAlig->setChecked(s.transform.leftAlign);
  form.CheckBoxHalf->setChecked(s.halfWidthAscii);
  form.ShowFontNames();
  form.ClearAndRedraw();
}

std::string CommandOf(LayoutKind kind) {
  // The first entry with this kind wins; a kind that has no entry gives an empty string, which the
  // caller must expect.
  for (const LayoutName& layout : LayoutNames())
    if (layout.kind == kind) return layout.name;
  return {};
}

std::string MakeFontBinCommand(const TForm1& form) {
  // Only index 3 gives "unicode"; every other index, including -1 for no selection, gives
  // "gb2312".
  return form.ComboBoxCode->currentIndex() == 3 ? "unicode" : "gb2312";
}

}  // namespace tess
