#include "ui/Unit1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/Error.h"
#include "engine/font/Glyph.h"
#include "tessarine/Version.h"

namespace tess {

TForm1* Form1 = nullptr;

namespace {

constexpr int kClientWidth = 374;
constexpr int kClientHeight = 480;
constexpr int kPanel1Height = 198;
constexpr int kProgressHeight = 20;
constexpr int kBevel = 1;     // a panel's raised edge; aligned children stand inside it
constexpr int kLabelGap = 4;  // the least space between the font name and the "X:" label

constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                                         Qt::CustomizeWindowHint;

std::string TextOf(const QLineEdit* edit) {
  return edit->text().toStdString();
}

std::u16string Utf16Of(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<std::size_t>(text.size()));
}

QFrame* MakePanel(QWidget* parent, const char* name, QFrame::Shadow shadow) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setFrameStyle(QFrame::Panel | shadow);
  panel->setLineWidth(kBevel);
  return panel;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int x, int y, int w,
                        int h) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  button->setGeometry(x, y, w, h);
  return button;
}

// A text field's default, as the settings every front end starts from hold it.
QString Default(std::string GlyphSettings::*text) {
  return QString::fromStdString(DefaultSettings().*text);
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const char* caption, int x, int y,
                        bool checked) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setGeometry(x, y, 97, 17);
  box->setChecked(checked);
  return box;
}

// A label sizes itself to its text from its top-left corner.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int x, int y) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->move(x, y);
  label->adjustSize();
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, int x, int y,
                    bool readOnly) {
  auto* edit = new QLineEdit(text, parent);
  edit->setObjectName(name);
  edit->setGeometry(x, y, 60, 21);
  edit->setReadOnly(readOnly);
  edit->setCursorPosition(0);
  return edit;
}

QScrollBar* MakeScrollBar(QWidget* parent, const char* name, Qt::Orientation orientation, int x,
                          int y, int w, int h) {
  auto* bar = new QScrollBar(orientation, parent);
  bar->setObjectName(name);
  bar->setGeometry(x, y, w, h);
  bar->setRange(0, 100);
  bar->setSingleStep(1);
  // The thumb stays as small as it gets (no page is shown) and a click beside it moves one
  // step, like an arrow.
  bar->setPageStep(1);
  bar->setValue(50);
  return bar;
}

// `text` cut in its middle to at most `room` pixels. Qt's elidedText can come out a pixel or
// two wider than asked with a face stretched by synthesis (the semi-condensed cut the window
// asks for where the machine has none), so it is cut again with less room until it fits.
QString ElideMiddle(const QString& text, const QFontMetrics& metrics, int room) {
  QString cut = metrics.elidedText(text, Qt::ElideMiddle, room);
  for (int less = room - 1; less > 0 && metrics.horizontalAdvance(cut) > room; --less)
    cut = metrics.elidedText(text, Qt::ElideMiddle, less);
  return cut;
}

}  // namespace

bool SameFamilyName(const QString& a, const QString& b) {
  const auto key = [](QString name) { return name.remove(QLatin1Char(' ')).toCaseFolded(); };
  return key(a) == key(b);
}

QString FontNameLabelText(QString asked, QString drawn, const QFontMetrics& metrics, int room) {
  if (drawn.isEmpty()) return ElideMiddle(asked, metrics, room);
  const QString arrow = QStringLiteral(" \u2192 ");
  const int names = room - metrics.horizontalAdvance(arrow);
  const int askedWidth = metrics.horizontalAdvance(asked);
  const int drawnWidth = metrics.horizontalAdvance(drawn);
  if (askedWidth + drawnWidth > names) {
    // Each name keeps at least half the room; a short one leaves the rest to the other. Both
    // keep their beginning and end, so the arrow always stands between two readable names.
    const int half = names / 2;
    if (askedWidth <= half) {
      drawn = ElideMiddle(drawn, metrics, names - askedWidth);
    } else if (drawnWidth <= half) {
      asked = ElideMiddle(asked, metrics, names - drawnWidth);
    } else {
      asked = ElideMiddle(asked, metrics, half);
      drawn = ElideMiddle(drawn, metrics, names - half);
    }
  }
  return asked + arrow + drawn;
}

// Locks every control but "Close" (and the progress bar, which only shows) for the time a
// generation runs, and puts each back in the state it had.
class TForm1::GenerationScope {
 public:
  explicit GenerationScope(TForm1& form) : form_(form) {
    form.generating_ = true;
    const std::initializer_list<QWidget*> locked = {
        form.GroupBox2,        form.BtnMFont2,    form.Btn_ASCII_Bin,
        form.ComboBoxCode,     form.CheckBoxX,    form.CheckBoxY,
        form.CheckBoxLeftAlig, form.CheckBoxHalf, form.RadioGroup2};
    for (QWidget* control : locked) {
      saved_.emplace_back(control, !control->testAttribute(Qt::WA_ForceDisabled));
      control->setEnabled(false);
    }
  }
  ~GenerationScope() {
    for (const auto& [control, enabled] : saved_) control->setEnabled(enabled);
    form_.generating_ = false;
  }
  GenerationScope(const GenerationScope&) = delete;
  GenerationScope& operator=(const GenerationScope&) = delete;

 private:
  TForm1& form_;
  std::vector<std::pair<QWidget*, bool>> saved_;
};

TForm1::TForm1(TDialogs* dialogs, QWidget* parent)
    : QWidget(parent, kWindowFlags),
      qtDialogs_(std::make_unique<TQtDialogs>(this)),
      dialogs_(dialogs != nullptr ? dialogs : qtDialogs_.get()) {
  qtDialogs_->SetFaceResolver(
      [this](const FontDescription& font) { return fonts_.Resolve(font).family; });
  setObjectName("Form1");
  setWindowTitle(QStringLiteral("Tessarine V") + QString::fromLatin1(kVersion));
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  // Without Tahoma the nearest face is usually a wider sans; its semi-condensed cut keeps
  // the captions inside controls sized for Tahoma.
  if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) font.setStretch(QFont::SemiCondensed);
  setFont(font);

  CreateControls();
  resize(kClientWidth, kClientHeight);
  LayoutPanels();
  ConnectHandlers();

  FLibraryPath.clear();
  FWorkBitmap = WorkBitmap();
  FStopRequested = 0;
  FOffsetX = DefaultSettings().offsetX;
  FOffsetY = DefaultSettings().offsetY;
  ShowOffsets();
  ClearPreview();
  Dispatch([this] { RenderTestText(); });
  ShowFontNames();
  FLastScrollX = ScrollBar3->value();
  FLastScrollY = ScrollBar4->value();

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
  }
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
}

void TForm1::SetDialogs(TDialogs* dialogs) {
  dialogs_ = dialogs != nullptr ? dialogs : qtDialogs_.get();
}

void TForm1::CreateControls() {
  auto dialogs = [this]() -> TDialogs& { return Dialogs(); };
  FontDialog2 = new TFontDialog(dialogs, this);
  FontDialog2->setObjectName("FontDialog2");
  SaveDialog1 = new TSaveDialog(dialogs, this);
  SaveDialog1->setObjectName("SaveDialog1");
  SaveDialog1->OnCanClose = [this] { SaveDialog1CanClose(); };

  // Bottom panel: the generator buttons and the options that apply to every glyph.
  Panel1 = MakePanel(this, "Panel1", QFrame::Raised);
  BtnMFont2 = MakeButton(Panel1, "BtnMFont2", "Make Font Bin", 43, 14, 110, 28);
  Btn_ASCII_Bin = MakeButton(Panel1, "Btn_ASCII_Bin", "ASCII Bin", 217, 14, 110, 28);
  ComboBoxCode = new QComboBox(Panel1);
  ComboBoxCode->setObjectName("ComboBoxCode");
  ComboBoxCode->setGeometry(43, 52, 71, 21);
  ComboBoxCode->addItems({"GB2312", "BIG5", "GBK", "UniCode"});
  ComboBoxCode->setCurrentIndex(0);
  ComboBoxCode->setEnabled(false);
  Button1 = MakeButton(Panel1, "Button1", "Close", 217, 52, 110, 28);
  CheckBoxX =
      MakeCheckBox(Panel1, "CheckBoxX", "ReverseX", 43, 79, DefaultSettings().transform.reverseX);
  CheckBoxY =
      MakeCheckBox(Panel1, "CheckBoxY", "ReverseY", 43, 98, DefaultSettings().transform.reverseY);
  CheckBoxLeftAlig = MakeCheckBox(Panel1, "CheckBoxLeftAlig", "left alignment", 43, 118,
                                  DefaultSettings().transform.leftAlign);
  CheckBoxHalf = MakeCheckBox(Panel1, "CheckBoxHalf", "Ascii Half-width  ", 43, 138,
                              DefaultSettings().halfWidthAscii);
  RadioGroup2 = new TRadioGroup("Rotation", {"0 Degree", "R 90 Degree", "L 90 Degree"}, Panel1);
  RadioGroup2->setObjectName("RadioGroup2");
  RadioGroup2->setGeometry(217, 82, 110, 80);
  RadioGroup2->setItemIndex(0);
  ProgressBar1 = new QProgressBar(Panel1);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar1->setTextVisible(false);

  // Top panel: the preview and the fields of the glyph settings.
  Panel2 = MakePanel(this, "Panel2", QFrame::Raised);
  GroupBox2 = new QGroupBox("Font2", Panel2);
  GroupBox2->setObjectName("GroupBox2");
  Panel4 = MakePanel(GroupBox2, "Panel4", QFrame::Sunken);
  Panel4->setGeometry(12, 22, 160, 160);
  Image2 = new TImage(kPreviewSize, kPreviewSize, Panel4);
  Image2->setObjectName("Image2");
  Image2->setGeometry(1, 1, kPreviewSize, kPreviewSize);
  ScrollBar4 = MakeScrollBar(GroupBox2, "ScrollBar4", Qt::Vertical, 178, 22, 17, 162);
  ScrollBar3 = MakeScrollBar(GroupBox2, "ScrollBar3", Qt::Horizontal, 12, 188, 159, 17);
  Button2 = MakeButton(GroupBox2, "Button2", "Font Select", 10, 220, 77, 25);
  LabelFont2Name = new QLabel("Font Name:   ", GroupBox2);
  LabelFont2Name->setObjectName("LabelFont2Name");
  LabelFont2Name->setGeometry(100, 225, 65, 13);

  Label5 = MakeLabel(GroupBox2, "Label5", "Font Size:   ", 228, 22);
  Label5->setAutoFillBackground(true);
  QPalette shadow = Label5->palette();
  shadow.setColor(QPalette::Window, shadow.color(QPalette::Dark));
  Label5->setPalette(shadow);
  EditFont2Size = MakeEdit(GroupBox2, "EditFont2Size", "", 291, 22, true);
  Label6 = MakeLabel(GroupBox2, "Label6", "Font Color:  ", 228, 46);
  EditFont2FColor =
      MakeEdit(GroupBox2, "EditFont2FColor", Default(&GlyphSettings::fontColorText), 291, 45, true);
  Label8 = MakeLabel(GroupBox2, "Label8", "Back Color:   ", 228, 71);
  EditFont2BColor =
      MakeEdit(GroupBox2, "EditFont2BColor", Default(&GlyphSettings::backColorText), 291, 69, true);
  Label11 = MakeLabel(GroupBox2, "Label11", "Bmp HSize:  ", 228, 95);
  EditFont2HSIZE =
      MakeEdit(GroupBox2, "EditFont2HSIZE", Default(&GlyphSettings::cellWidthText), 291, 93, false);
  Label12 = MakeLabel(GroupBox2, "Label12", "Bmp VSize:  ", 228, 120);
  EditFont2VSIZE = MakeEdit(GroupBox2, "EditFont2VSIZE", Default(&GlyphSettings::cellHeightText),
                            291, 117, false);
  Label15 = MakeLabel(GroupBox2, "Label15", "Start Code:  ", 228, 144);
  EditFont2SCode = MakeEdit(GroupBox2, "EditFont2SCode", Default(&GlyphSettings::startCodeText),
                            291, 140, false);
  Label16 = MakeLabel(GroupBox2, "Label16", "End Code:   ", 228, 169);
  EditFont2ECode =
      MakeEdit(GroupBox2, "EditFont2ECode", Default(&GlyphSettings::endCodeText), 291, 164, false);
  Label4 = MakeLabel(GroupBox2, "Label4", "Test Char:   ", 228, 193);
  EditTestChar2 = MakeEdit(GroupBox2, "EditTestChar2",
                           QString::fromStdU16String(DefaultSettings().testText), 291, 188, false);
  Label19 = MakeLabel(GroupBox2, "Label19", "X:   ", 266, 215);
  Edit2_X = MakeEdit(GroupBox2, "Edit2_X", "", 291, 212, true);
  Label20 = MakeLabel(GroupBox2, "Label20", "Y:   ", 266, 239);
  Edit2_Y = MakeEdit(GroupBox2, "Edit2_Y", "", 291, 236, true);
}

void TForm1::ConnectHandlers() {
  connect(BtnMFont2, &QPushButton::clicked, this,
          [this] { Dispatch([this] { BtnMFont2Click(); }); });
  connect(Btn_ASCII_Bin, &QPushButton::clicked, this,
          [this] { Dispatch([this] { Btn_ASCII_BinClick(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { Dispatch([this] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { Dispatch([this] { Button2Click(); }); });
  // A check box's click handler runs whenever its state changes, by the user or the program.
  connect(CheckBoxX, &QCheckBox::toggled, this, [this] { Dispatch([this] { CheckBoxXClick(); }); });
  connect(CheckBoxY, &QCheckBox::toggled, this, [this] { Dispatch([this] { CheckBoxYClick(); }); });
  connect(RadioGroup2, &TRadioGroup::clicked, this,
          [this] { Dispatch([this] { RadioGroup2Click(); }); });
  connect(ScrollBar3, &QScrollBar::valueChanged, this,
          [this] { Dispatch([this] { ScrollBar3Change(); }); });
  connect(ScrollBar4, &QScrollBar::valueChanged, this,
          [this] { Dispatch([this] { ScrollBar4Change(); }); });
  EditFont2HSIZE->installEventFilter(this);
  EditFont2VSIZE->installEventFilter(this);
  EditTestChar2->installEventFilter(this);
}

template <typename Handler>
void TForm1::Dispatch(Handler handler) {
  // Qt must not see an exception leave an event handler; this is where the error report
  // shows it instead: the window's one place for a tess::Error (a size field that is no number,
  // a cell too large, a font that cannot be used), and for anything else thrown. Whatever the
  // handler did before the error stays done.
  try {
    handler();
  } catch (const Error& error) {
    Dialogs().ShowError(error.what());
  } catch (const std::exception& error) {
    Dialogs().ShowError(error.what());
  } catch (...) {
    Dialogs().ShowError("");
  }
}

void TForm1::LayoutPanels() {
  const int w = width();
  const int h = height();
  Panel1->setGeometry(0, h - kPanel1Height, w, kPanel1Height);
  ProgressBar1->setGeometry(kBevel, kPanel1Height - kBevel - kProgressHeight, w - 2 * kBevel,
                            kProgressHeight);
  const int top = std::max(0, h - kPanel1Height);
  Panel2->setGeometry(0, 0, w, top);
  GroupBox2->setGeometry(kBevel, kBevel, std::max(0, w - 2 * kBevel),
                         std::max(0, top - 2 * kBevel));
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutPanels();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  const bool sizeOrText =
      watched == EditFont2HSIZE || watched == EditFont2VSIZE || watched == EditTestChar2;
  if (sizeOrText && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress) {
      keyDownIn_ = watched;
    } else if (!key->isAutoRepeat() && keyDownIn_ == watched) {
      // Only a key that went down in this field counts: the release of the key that closed a
      // message box over it must not raise the same message again.
      keyDownIn_ = nullptr;
      if (watched == EditFont2VSIZE) {
        Dispatch([this] { EditFont2VSIZEKeyUp(); });
      } else {
        Dispatch([this] { EditFont2HSIZEKeyUp(); });
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (centreFramePending_) CentreOuterFrame();
  if (!event->spontaneous()) Dispatch([this] { FormShow(); });
}

void TForm1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // A window manager frames the window after it is shown, moving it as it does: the first
  // move that brings a known frame centres the window again, this time on its outer size.
  if (centreFramePending_) CentreOuterFrame();
}

void TForm1::CentreOuterFrame() {
  const QSize outer = frameGeometry().size();
  if (outer == size()) return;  // no frame (yet): the window stays centred on its own size
  centreFramePending_ = false;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.left() + (area.width() - outer.width()) / 2,
         area.top() + (area.height() - outer.height()) / 2);
  }
}

void TForm1::closeEvent(QCloseEvent* event) {
  FormClose(event);
}

TransformOptions TForm1::CurrentTransform() const {
  TransformOptions options;
  options.rotation = RadioGroup2->itemIndex();
  options.reverseX = CheckBoxX->isChecked();
  options.reverseY = CheckBoxY->isChecked();
  options.leftAlign = CheckBoxLeftAlig->isChecked();
  return options;
}

void TForm1::ShowOffsets() {
  Edit2_X->setText(QString::number(FOffsetX));
  Edit2_Y->setText(QString::number(FOffsetY));
}

void TForm1::ShowFontNames() {
  const FontDescription& font = FontDialog2->Font;
  const QString asked = QString::fromStdString(font.face);
  // The face asked for need not be installed: the label names the face that draws the glyphs
  // beside it, and the tool tip says which file that is.
  QString drawn;
  QString resolved;
  try {
    const ResolvedFace face = fonts_.Resolve(font);
    const QString family = QString::fromStdString(face.family);
    if (!SameFamilyName(asked, family)) drawn = family;
    resolved = QStringLiteral("%1 is drawn with %2 %3%4%5\n%6")
                   .arg(asked, family, QString::fromStdString(face.style),
                        face.syntheticBold ? QStringLiteral(", emboldened") : QString(),
                        face.syntheticItalic ? QStringLiteral(", slanted") : QString(),
                        QString::fromStdString(face.file));
  } catch (const FontError& error) {
    resolved = QString::fromStdString(error.what());
  }
  // The label grows to the right up to the offset labels; longer names are cut in the middle.
  const int room = Label19->x() - kLabelGap - LabelFont2Name->x();
  LabelFont2Name->setText(FontNameLabelText(asked, drawn, LabelFont2Name->fontMetrics(), room));
  LabelFont2Name->adjustSize();
  if (LabelFont2Name->width() > room) LabelFont2Name->resize(room, LabelFont2Name->height());
  LabelFont2Name->setToolTip(resolved);
  EditFont2Size->setText(QString::number(PointsFromHeight(font.height, ScreenDpi(this))));
}

void TForm1::ClearPreview() {
  Image2->Fill(kPreviewGrey);
  cutMarks_.clear();
}

int TForm1::RenderPreview(int x, int y, const std::u16string& text) {
  // A running generation alone uses the working bitmap.
  if (generating_) return 0;
  CellStyle style;
  style.font = FontDialog2->Font;
  style.fontColor = ParseColorText(TextOf(EditFont2FColor));
  style.backColor = ParseColorText(TextOf(EditFont2BColor));
  style.offsetX = x;
  style.offsetY = y;
  style.transform = CurrentTransform();
  style.font.raster = FRaster;
  style.addedFonts = FAddedFonts;
  const int w = StrToInt(TextOf(EditFont2HSIZE));
  FWorkBitmap.SetSize(w, FWorkBitmap.Height());
  const int h = StrToInt(TextOf(EditFont2VSIZE));
  FWorkBitmap.SetSize(FWorkBitmap.Width(), h);
  FPreviewFacts = DrawCell(FWorkBitmap, fonts_, style, text);
  // Centred with division truncating toward zero; a cell larger than the image shows its middle.
  const QRect cell((kPreviewSize - FWorkBitmap.Width()) / 2,
                   (kPreviewSize - FWorkBitmap.Height()) / 2, FWorkBitmap.Width(),
                   FWorkBitmap.Height());
  MarkCutEdges(cell, style.transform);
  Image2->Draw(cell.x(), cell.y(), FWorkBitmap);
  emit PreviewDrawn();
  return 0;
}

void TForm1::MarkCutEdges(const QRect& cell, const TransformOptions& transform) {
  // The preview is not cleared between scroll steps: bars that no longer apply go back to
  // the margin's grey. The cell is drawn after this, so it keeps every pixel of its own.
  for (const QRect& mark : cutMarks_) Image2->FillRect(mark, kPreviewGrey);
  cutMarks_.clear();
  const int t = kCutMarkThickness;
  for (int edge = 0; edge < kEdgeCount; ++edge) {
    if (FPreviewFacts.lost[static_cast<std::size_t>(edge)].pixels <= 0) continue;
    // The facts name the edges of the cell as drawn; the image shows it turned and mirrored.
    QRect mark;
    switch (TransformedEdge(edge, transform.rotation, transform.reverseX, transform.reverseY)) {
      case kEdgeTop:
        mark = QRect(cell.left(), cell.top() - t, cell.width(), t);
        break;
      case kEdgeBottom:
        mark = QRect(cell.left(), cell.top() + cell.height(), cell.width(), t);
        break;
      case kEdgeLeft:
        mark = QRect(cell.left() - t, cell.top(), t, cell.height());
        break;
      default:
        mark = QRect(cell.left() + cell.width(), cell.top(), t, cell.height());
        break;
    }
    // Where the cell reaches the image's border on that side there is no margin to mark.
    mark = mark.intersected(Image2->Picture().rect());
    if (mark.isEmpty()) continue;
    Image2->FillRect(mark, kCutMarkColor);
    cutMarks_.push_back(mark);
  }
}

void TForm1::RenderTestText() {
  RenderPreview(FOffsetX, FOffsetY, Utf16Of(EditTestChar2->text()));
}

void TForm1::RunGeneration(LayoutKind kind, const char* doneMessage) {
  // The window the form stands in closes (the form itself when it is the window).
  QWidget* const frame = window();
  try {
    GenerationScope scope(*this);
    lastEvents_ = {};
    if (hook_ != nullptr) {
      hook_->RunGeneration(kind, *this);
    } else {
      Generate(kind, *this, GenerationOptions{});
    }
  } catch (...) {
    // The error is shown by the dispatch; a close asked for meanwhile follows it.
    if (closePending_) QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
    throw;
  }
  if (doneMessage != nullptr) Dialogs().ShowMessage(doneMessage);
  if (closePending_) frame->close();
}

void TForm1::BtnMFont2Click() {
  if (generating_) return;
  switch (ComboBoxCode->currentIndex()) {
    case 0:
      RunGeneration(LayoutKind::kGb2312, "Make GB2312 Font 2 Lib end");
      break;
    case 1:  // BIG5
    case 2:  // GBK
      break;
    default:
      RunGeneration(LayoutKind::kUnicode, "Make UniCode Font 2 Lib end");
      break;
  }
}

void TForm1::Btn_ASCII_BinClick() {
  if (generating_) return;
  RunGeneration(LayoutKind::kAscii, nullptr);
}

void TForm1::Button1Click() {
  window()->close();
}

void TForm1::Button2Click() {
  if (generating_) return;
  // A cancelled dialog leaves the font as it was; the rest runs all the same.
  FontDialog2->Execute();
  ShowFontNames();
  ClearPreview();
  RenderTestText();
}

void TForm1::ClearAndRedraw() {
  if (generating_) return;
  ClearPreview();
  RenderTestText();
}

void TForm1::EditFont2HSIZEKeyUp() {
  ClearAndRedraw();
}

void TForm1::EditFont2VSIZEKeyUp() {
  ClearAndRedraw();
}

void TForm1::CheckBoxXClick() {
  ClearAndRedraw();
}

void TForm1::CheckBoxYClick() {
  ClearAndRedraw();
}

void TForm1::RadioGroup2Click() {
  ClearAndRedraw();
}

// Each change moves the offset by one pixel, however far the position moved.
void TForm1::StepOffset(QScrollBar* bar, int& lastPosition, int& offset) {
  const int position = bar->value();
  if (lastPosition < position) {
    ++offset;
  } else {
    --offset;
  }
  lastPosition = position;
  ShowOffsets();
}

void TForm1::ScrollBar3Change() {
  if (generating_) return;
  StepOffset(ScrollBar3, FLastScrollX, FOffsetX);
  RenderTestText();
}

void TForm1::ScrollBar4Change() {
  if (generating_) return;
  StepOffset(ScrollBar4, FLastScrollY, FOffsetY);
  RenderTestText();
}

void TForm1::SaveDialog1CanClose() {
  FLibraryOutput.SaveDialog1CanClose();
}

void TForm1::FormShow() {
  // Only digits can be typed into the size fields; they may still be emptied.
  for (QLineEdit* edit : {EditFont2HSIZE, EditFont2VSIZE}) {
    if (edit->validator() == nullptr) {
      edit->setValidator(
          new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    }
  }
}

void TForm1::FormClose(QCloseEvent* event) {
  FStopRequested = 1;
  if (generating_) {
    // The generation still uses the working bitmap and the library buffer: it stops at its
    // next stop point, and the window closes when it has returned.
    closePending_ = true;
    if (event != nullptr) event->ignore();
    return;
  }
  closePending_ = false;
  QThread::msleep(500);
  FWorkBitmap = WorkBitmap();
  if (event != nullptr) event->accept();
}

std::string TForm1::StartCodeText() {
  return TextOf(EditFont2SCode);
}
std::string TForm1::EndCodeText() {
  return TextOf(EditFont2ECode);
}
std::string TForm1::FontColorText() {
  return TextOf(EditFont2FColor);
}
std::string TForm1::BackColorText() {
  return TextOf(EditFont2BColor);
}
std::string TForm1::CellWidthText() {
  return TextOf(EditFont2HSIZE);
}
std::string TForm1::CellHeightText() {
  return TextOf(EditFont2VSIZE);
}

GlyphLook TForm1::GlyphStep() {
  GlyphLook step;
  step.font = FontDialog2->Font;
  step.offsetX = FOffsetX;
  step.offsetY = FOffsetY;
  step.transform = CurrentTransform();
  step.halfWidthAscii = CheckBoxHalf->isChecked();
  step.font.raster = FRaster;
  step.addedFonts = FAddedFonts;
  return step;
}

void TForm1::SetProgress(int percent) {
  ProgressBar1->setValue(percent);
}

void TForm1::ProcessEvents() {
  // Called after every pixel row: the event loop runs only when it has not run for a while,
  // which keeps the window responsive without slowing the generation down.
  const auto now = std::chrono::steady_clock::now();
  if (now - lastEvents_ < kEventInterval) return;
  QCoreApplication::processEvents();
  lastEvents_ = std::chrono::steady_clock::now();
}

bool TForm1::RunSaveDialog(std::string& fileName, const std::string& filter) {
  SaveDialog1->FileName = fileName;
  SaveDialog1->Filter = filter;
  // The dialog opens where the last library of this run went, as a platform's own save dialog
  // remembers its folder; before the first, in the working folder.
  SaveDialog1->InitialDir = std::filesystem::path(FLibraryPath).parent_path().string();
  const bool confirmed = SaveDialog1->Execute();
  if (confirmed) fileName = SaveDialog1->FileName;
  return confirmed;
}

void TForm1::ShowMessage(const std::string& text) {
  Dialogs().ShowMessage(text);
}

}  // namespace tess
