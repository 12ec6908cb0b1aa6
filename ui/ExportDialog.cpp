#include "ui/ExportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <sstream>

#include "cli/OptionTable.h"
#include "cli/Options.h"
#include "engine/CodePoints.h"
#include "engine/Counts.h"
#include "engine/Hex.h"
#include "export/Writers.h"
#include "output/PngFile.h"

namespace tess {

namespace {

using O = cli::CommonOptions;

// What a control's text, choice or state writes to the options, and how it is shown.
template <std::string O::*F>
void ReadLine(const QWidget& w, O& o) {
  o.*F = static_cast<const QLineEdit&>(w).text().toStdString();
}
template <std::string O::*F>
void ShowLine(QWidget& w, const O& o) {
  static_cast<QLineEdit&>(w).setText(QString::fromStdString(o.*F));
}
// A choice's item data is the option's value ("" for none).
template <std::string O::*F>
void ReadChoice(const QWidget& w, O& o) {
  o.*F = static_cast<const QComboBox&>(w).currentData().toString().toStdString();
}
template <std::string O::*F>
void ShowChoice(QWidget& w, const O& o) {
  auto& box = static_cast<QComboBox&>(w);
  const int at = box.findData(QString::fromStdString(o.*F));
  box.setCurrentIndex(std::max(at, 0));
}
// A check box sets a flag, or (`negated`) clears it.
template <bool O::*F, bool negated>
void ReadCheck(const QWidget& w, O& o) {
  o.*F = static_cast<const QCheckBox&>(w).isChecked() != negated;
}
template <bool O::*F, bool negated>
void ShowCheck(QWidget& w, const O& o) {
  static_cast<QCheckBox&>(w).setChecked(o.*F != negated);
}
void ReadHeight(const QWidget& w, O& o) { o.height = static_cast<const QSpinBox&>(w).value(); }
void ShowHeight(QWidget& w, const O& o) { static_cast<QSpinBox&>(w).setValue(o.height); }
// The bits per pixel list holds the format's; the format's default stands for "not given".
void ReadBpp(const QWidget& w, O& o) { o.bpp = static_cast<const QComboBox&>(w).currentData().toInt(); }
void ShowBpp(QWidget& w, const O& o) {
  auto& box = static_cast<QComboBox&>(w);
  const ExportFormat* format = FindExportFormat(o.to);
  const int bpp = o.bpp != 0 ? o.bpp : format != nullptr ? format->defaultBpp : 1;
  box.setCurrentIndex(std::max(box.findData(bpp), 0));
}

// "20-7E, 4E00-4E05, A0": the runs of consecutive codes, at most `shown` of them.
std::string Runs(const std::vector<char32_t>& codes, std::size_t shown) {
  std::string text;
  std::size_t runs = 0;
  for (std::size_t i = 0; i < codes.size();) {
    std::size_t j = i;
    while (j + 1 < codes.size() && codes[j + 1] == codes[j] + 1) ++j;
    if (runs == shown) return text + ", …";
    text += (runs++ ? ", " : "") + Hex(codes[i], 4) + (j > i ? "-" + Hex(codes[j], 4) : "");
    i = j + 1;
  }
  return text;
}

QImage ImageOf(const inspect::Picture& p) {
  if (p.width == 0 || p.height == 0) return {};
  // 0x00BBGGRR in memory is R, G, B, then a byte left over.
  return QImage(reinterpret_cast<const uchar*>(p.pixels.data()), p.width, p.height,
                p.width * 4, QImage::Format_RGBX8888)
      .copy();
}

std::u32string Ucs4(const QString& text) {
  std::u32string codes;
  for (const char32_t c : text.toUcs4()) codes.push_back(c);
  return codes;
}

}  // namespace

const std::vector<ExportControl>& ExportControls() {
  static const std::vector<ExportControl> controls = {
      {"exportFormat", "--to", ReadChoice<&O::to>, ShowChoice<&O::to>},
      {"exportRanges", "--range", ReadLine<&O::range>, ShowLine<&O::range>},
      {"exportCharsFile", "--chars", ReadLine<&O::chars>, ShowLine<&O::chars>},
      {"exportSymbols", "--symbols", ReadLine<&O::symbols>, ShowLine<&O::symbols>},
      {"exportCodePage", "--code-page", ReadChoice<&O::codePage>, ShowChoice<&O::codePage>},
      {"exportStart", "--start", ReadLine<&O::start>, ShowLine<&O::start>},
      {"exportEnd", "--end", ReadLine<&O::end>, ShowLine<&O::end>},
      {"exportBpp", "--bpp", ReadBpp, ShowBpp},
      {"exportCompress", "--compress", ReadCheck<&O::compress, false>,
       ShowCheck<&O::compress, false>},
      {"exportKerning", "--no-kerning", ReadCheck<&O::noKerning, true>,
       ShowCheck<&O::noKerning, true>},
      {"exportHinting", "--hinting", ReadChoice<&O::hinting>, ShowChoice<&O::hinting>},
      {"exportFont", "--font", ReadLine<&O::font>, ShowLine<&O::font>},
      {"exportFontFile", "--font-file", ReadLine<&O::fontFile>, ShowLine<&O::fontFile>},
      {"exportBold", "--no-bold", ReadCheck<&O::bold, false>, ShowCheck<&O::bold, false>},
      {"exportItalic", "--italic", ReadCheck<&O::italic, false>, ShowCheck<&O::italic, false>},
      {"exportHeight", "--height", ReadHeight, ShowHeight},
      {"exportOut", "--out", ReadLine<&O::out>, ShowLine<&O::out>},
  };
  return controls;
}

inspect::Picture DevicePreviewPicture(const inspect::FontFile& font, const std::u32string& text,
                                      int zoom, bool grid) {
  inspect::Picture p = inspect::DrawText(font, inspect::LayOutText(font, text), zoom);
  if (!grid || zoom < 2) return p;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      if (x % zoom != 0 && y % zoom != 0) continue;
      std::uint32_t& v = p.pixels[std::size_t(y) * std::size_t(p.width) + std::size_t(x)];
      const std::uint32_t r = v & 0xFF;
      if (r != (v >> 8 & 0xFF) || r != (v >> 16)) continue;  // the baseline and origins
      const std::uint32_t g = r == 0 ? 0x38 : r * 3 / 4;
      v = g | g << 8 | g << 16;
    }
  return p;
}

TExportDialog::TExportDialog(const cli::CommonOptions& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
  // A first export: LVGL's C font of printable ASCII, named "font" unless named already.
  if (settings_.to.empty()) settings_.to = "lvgl";
  if (settings_.out.empty()) settings_.out = "font";
  if (settings_.range.empty() && settings_.chars.empty() && settings_.symbols.empty() &&
      settings_.codePage.empty())
    settings_.range = "20-7E";
  Build();
  ShowOptions(settings_);
  Refresh();
}

TExportDialog::~TExportDialog() {
  for (QThread* thread : {worker_, wholeJob_}) {
    if (thread == nullptr) continue;
    thread->wait();
    delete thread;
  }
}

void TExportDialog::Build() {
  setWindowTitle(tr("Export"));
  auto* form = new QFormLayout;
  auto line = [this](const char* name, const QString& hint) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    connect(edit, &QLineEdit::textChanged, this, &TExportDialog::Changed);
    return edit;
  };
  auto check = [this](const char* name, const QString& text) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(name);
    connect(box, &QCheckBox::toggled, this, &TExportDialog::Changed);
    return box;
  };
  auto choice = [this](const char* name) {
    auto* box = new QComboBox(this);
    box->setObjectName(name);
    connect(box, &QComboBox::currentIndexChanged, this, &TExportDialog::Changed);
    return box;
  };
  auto withButton = [this](QWidget* field, QPushButton* button) {
    auto* row = new QHBoxLayout;
    row->addWidget(field, 1);
    row->addWidget(button);
    return row;
  };

  format_ = choice("exportFormat");
  for (const ExportFormat& f : ExportFormats())
    format_->addItem(QString::fromLatin1(f.name) + QStringLiteral(" — ") +
                         QString::fromUtf8(f.description),
                     QString::fromLatin1(f.name));
  connect(format_, &QComboBox::currentIndexChanged, this, &TExportDialog::FormatChanged);
  form->addRow(tr("Format:"), format_);

  auto* characters = new QGroupBox(tr("Characters"), this);
  auto* chars = new QFormLayout(characters);
  chars->addRow(tr("Ranges:"), line("exportRanges", tr("hex ranges, e.g. 20-7E,4E00-9FA5")));
  auto* charsFile = line("exportCharsFile", tr("a UTF-8 text file"));
  auto* browseChars = new QPushButton(tr("…"), this);
  browseChars->setObjectName("exportCharsFileBrowse");
  connect(browseChars, &QPushButton::clicked, this, &TExportDialog::ChooseCharsFile);
  chars->addRow(tr("Characters file:"), withButton(charsFile, browseChars));
  chars->addRow(tr("Typed text:"), line("exportSymbols", tr("the characters themselves")));
  codePage_ = choice("exportCodePage");
  codePage_->addItem(tr("none"), QString());
  for (const std::string& name : cli::FindOption("--code-page").choices)
    codePage_->addItem(QString::fromStdString(name), QString::fromStdString(name));
  start_ = line("exportStart", {});
  end_ = line("exportEnd", {});
  connect(codePage_, &QComboBox::currentIndexChanged, this, &TExportDialog::CodePageChanged);
  auto* rows = new QHBoxLayout;
  rows->addWidget(codePage_, 1);
  rows->addWidget(new QLabel(tr("rows"), this));
  rows->addWidget(start_);
  rows->addWidget(new QLabel(tr("to"), this));
  rows->addWidget(end_);
  chars->addRow(tr("Code page:"), rows);
  characters_ = new QLabel(this);
  characters_->setObjectName("exportCharacters");
  characters_->setWordWrap(true);
  chars->addRow(tr("Together:"), characters_);
  form->addRow(characters);

  bpp_ = choice("exportBpp");
  form->addRow(tr("Bits per pixel:"), bpp_);
  compress_ = check("exportCompress", tr("Compress (LVGL's run-length compression)"));
  form->addRow(QString(), compress_);
  kerning_ = check("exportKerning", tr("Kerning (the font's pairs)"));
  form->addRow(QString(), kerning_);
  auto* hinting = choice("exportHinting");
  hinting->addItem(tr("the output's own (mono for one bit)"), QString());
  for (const std::string& name : cli::FindOption("--hinting").choices)
    hinting->addItem(QString::fromStdString(name), QString::fromStdString(name));
  form->addRow(tr("Hinting:"), hinting);
  form->addRow(tr("Font:"), line("exportFont", tr("an installed family")));
  form->addRow(tr("Font file:"), line("exportFontFile", tr("a font file (wins over the family)")));
  auto* style = new QHBoxLayout;
  style->addWidget(check("exportBold", tr("Bold")));
  style->addWidget(check("exportItalic", tr("Italic")));
  style->addStretch(1);
  form->addRow(tr("Style:"), style);
  auto* height = new QSpinBox(this);
  height->setObjectName("exportHeight");
  height->setRange(1, 1000);
  height->setSuffix(tr(" px"));
  connect(height, &QSpinBox::valueChanged, this, &TExportDialog::Changed);
  form->addRow(tr("Height:"), height);
  auto* browseOut = new QPushButton(tr("…"), this);
  browseOut->setObjectName("exportOutBrowse");
  connect(browseOut, &QPushButton::clicked, this, &TExportDialog::ChooseOutput);
  form->addRow(tr("Output name:"),
               withButton(line("exportOut", tr("the format's suffix is added")), browseOut));

  // The device preview.
  auto* device = new QGroupBox(tr("Device preview"), this);
  auto* deviceLayout = new QVBoxLayout(device);
  sample_ = new QLineEdit(this);
  sample_->setObjectName("previewText");
  // The sample follows the set's first characters until it is made something else.
  connect(sample_, &QLineEdit::textChanged, this, &TExportDialog::SampleChanged);
  deviceLayout->addWidget(sample_);
  auto* view = new QHBoxLayout;
  view->addWidget(new QLabel(tr("Zoom:"), this));
  zoom_ = new QSpinBox(this);
  zoom_->setObjectName("previewZoom");
  zoom_->setRange(1, kMaxZoom);
  zoom_->setValue(4);
  zoom_->setSuffix(QStringLiteral("×"));
  connect(zoom_, &QSpinBox::valueChanged, this, &TExportDialog::DrawPreview);
  view->addWidget(zoom_);
  grid_ = new QCheckBox(tr("Pixel grid"), this);
  grid_->setObjectName("previewGrid");
  grid_->setChecked(true);
  connect(grid_, &QCheckBox::toggled, this, &TExportDialog::DrawPreview);
  view->addWidget(grid_);
  view->addStretch(1);
  savePicture_ = new QPushButton(tr("Save picture…"), this);
  savePicture_->setObjectName("previewSave");
  connect(savePicture_, &QPushButton::clicked, this, &TExportDialog::SavePreviewAs);
  view->addWidget(savePicture_);
  deviceLayout->addLayout(view);
  preview_ = new QLabel(this);
  preview_->setObjectName("previewPicture");
  preview_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* scroll = new QScrollArea(this);
  scroll->setWidget(preview_);
  scroll->setWidgetResizable(true);
  scroll->setMinimumHeight(160);
  deviceLayout->addWidget(scroll, 1);
  previewMessage_ = new QLabel(this);
  previewMessage_->setObjectName("previewMessage");
  previewMessage_->setWordWrap(true);
  deviceLayout->addWidget(previewMessage_);
  refusal_ = new QLabel(this);
  refusal_->setObjectName("previewRefusal");
  refusal_->setWordWrap(true);
  refusal_->setStyleSheet(QStringLiteral("color: #b00000"));
  deviceLayout->addWidget(refusal_);

  progress_ = new QProgressBar(this);
  progress_->setObjectName("exportProgress");
  progress_->setRange(0, 1);
  progress_->setValue(0);
  progress_->setFormat(tr("%v of %m steps"));
  summary_ = new QPlainTextEdit(this);
  summary_->setObjectName("exportSummary");
  summary_->setReadOnly(true);
  summary_->setPlaceholderText(tr("What the export wrote is shown here."));
  auto* right = new QVBoxLayout;
  right->addWidget(device, 3);
  right->addWidget(progress_);
  right->addWidget(summary_, 2);

  export_ = new QPushButton(tr("Export"), this);
  export_->setObjectName("exportRun");
  export_->setDefault(true);
  connect(export_, &QPushButton::clicked, this, &TExportDialog::StartExport);
  close_ = new QPushButton(tr("Close"), this);
  close_->setObjectName("exportClose");
  connect(close_, &QPushButton::clicked, this, &TExportDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(export_);
  buttons->addWidget(close_);

  auto* columns = new QHBoxLayout;
  auto* left = new QWidget(this);
  left->setLayout(form);
  left->setMaximumWidth(440);
  columns->addWidget(left);
  columns->addLayout(right, 1);
  auto* whole = new QVBoxLayout(this);
  whole->addLayout(columns, 1);
  whole->addLayout(buttons);
  resize(960, 640);

  refresh_ = new QTimer(this);
  refresh_->setSingleShot(true);
  refresh_->setInterval(120);
  connect(refresh_, &QTimer::timeout, this, &TExportDialog::Refresh);
}

void TExportDialog::ShowOptions(const cli::CommonOptions& o) {
  for (const ExportControl& c : ExportControls()) {
    QWidget* w = findChild<QWidget*>(QString::fromLatin1(c.control));
    c.show(*w, o);
    // The format decides the bits per pixel the next row offers.
    if (w == format_) FormatChanged();
  }
  start_->setEnabled(!o.codePage.empty());
  end_->setEnabled(!o.codePage.empty());
}

void TExportDialog::FormatChanged() {
  const ExportFormat* format = FindExportFormat(format_->currentData().toString().toStdString());
  if (format == nullptr) return;
  const int was = bpp_->currentData().toInt();
  const QSignalBlocker quiet(bpp_);
  bpp_->clear();
  for (int bpp : format->bpps) bpp_->addItem(QString::number(bpp), bpp);
  const int at = bpp_->findData(was);
  bpp_->setCurrentIndex(at >= 0 ? at : bpp_->findData(format->defaultBpp));
  compress_->setEnabled(format->compresses);
  if (!format->compresses) compress_->setChecked(false);
  kerning_->setEnabled(format->kerning != nullptr);
  Changed();
}

void TExportDialog::CodePageChanged() {
  const std::string page = codePage_->currentData().toString().toStdString();
  start_->setEnabled(!page.empty());
  end_->setEnabled(!page.empty());
  // Each code page's own rows, as the command line takes them without --start and --end.
  const cli::CommandRows* rows = cli::DefaultRows(page);
  start_->setText(QString::fromStdString(rows ? rows->start : DefaultSettings().startCodeText));
  end_->setText(QString::fromStdString(rows ? rows->end : DefaultSettings().endCodeText));
}

cli::CommonOptions TExportDialog::Options() const {
  cli::CommonOptions o = settings_;
  for (const ExportControl& c : ExportControls())
    c.read(*findChild<QWidget*>(QString::fromLatin1(c.control)), o);
  o.outGiven = true;
  return o;
}

std::vector<std::string> TExportDialog::Arguments() const {
  return cli::CommandArguments("export", Options());
}

void TExportDialog::Changed() {
  if (refresh_ != nullptr) refresh_->start();
}

void TExportDialog::Refresh() {
  if (refresh_ != nullptr) refresh_->stop();
  ++generation_;
  wholeReady_ = false;
  refusal_->clear();
  export_->setEnabled(!Exporting());
  try {
    const std::unique_ptr<cli::ParsedCommandLine> parsed = ParsePreview();
    std::ostringstream warnings;
    std::size_t moved = 0;
    const std::vector<char32_t> codes =
        cli::ExportCharacters(*parsed->command, parsed->o, moved, warnings);
    std::string text = Counted(codes.size() + moved, "character", "characters");
    if (moved > 0) text += " (" + Grouped(moved) + " stored under other codes)";
    if (!codes.empty()) text += ": " + Runs(codes, 6);
    // What the command line warns of the ranges (a decimal-looking one, ...).
    if (std::string said = warnings.str(); !said.empty()) {
      if (said.back() == '\n') said.pop_back();
      text += "\n" + said;
    }
    characters_->setText(QString::fromStdString(text));
    defaultSample_.clear();
    for (std::size_t i = 0; i < codes.size() && defaultSample_.size() < kSampleLength; ++i)
      defaultSample_.push_back(codes[i]);
    if (!sampleEdited_) {
      const QSignalBlocker quiet(sample_);
      sample_->setText(QString::fromUcs4(defaultSample_.data(), qsizetype(defaultSample_.size())));
    }
  } catch (const std::exception& error) {
    characters_->setText(QString::fromUtf8(error.what()));
    previewMessage_->setText(QString::fromUtf8(error.what()));
    export_->setEnabled(false);
    previewReady_ = false;
    DrawPreview();
    return;
  }
  PreviewSample();
  StartWholePreview();
}

std::unique_ptr<cli::ParsedCommandLine> TExportDialog::ParsePreview() const {
  cli::CommonOptions o = Options();
  // The preview needs no file name; the C name it would give shows in no pixel.
  if (o.out.empty()) o.out = "preview";
  o.report.clear();
  o.reportGiven = false;
  return cli::ParseCommandLine(cli::CommandArguments("export", o));
}

void TExportDialog::SampleChanged() {
  sampleEdited_ = Ucs4(sample_->text()) != defaultSample_;
  // The whole font holds every character the sample can show.
  if (wholeReady_)
    DrawPreview();
  else
    PreviewSample();
}

void TExportDialog::PreviewSample() {
  previewReady_ = false;
  try {
    const std::unique_ptr<cli::ParsedCommandLine> parsed = ParsePreview();
    const std::u32string sample = Ucs4(sample_->text());
    previewFont_ = cli::ExportToMemory(*parsed->command, parsed->o, &sample, renderer_);
    previewReady_ = true;
    previewMessage_->clear();
  } catch (const std::exception& error) {
    previewMessage_->setText(QString::fromUtf8(error.what()));
  }
  DrawPreview();
}

void TExportDialog::StartWholePreview() {
  if (wholeJob_ != nullptr) {
    wholeAgain_ = true;
    return;
  }
  std::shared_ptr<cli::ParsedCommandLine> parsed;
  try {
    parsed = ParsePreview();
  } catch (const std::exception&) {
    return;  // said where the characters are counted
  }
  const int generation = generation_;
  wholeJob_ = QThread::create([this, parsed, generation] {
    FontRenderer renderer;
    inspect::FontFile font;
    QString error;
    bool made = false;
    try {
      font = cli::ExportToMemory(*parsed->command, parsed->o, nullptr, renderer);
      made = true;
    } catch (const std::exception& e) {
      error = QString::fromUtf8(e.what());
    }
    QMetaObject::invokeMethod(
        this,
        [this, generation, made, font = std::move(font), error] {
          WholePreviewDone(generation, made, font, error);
        },
        Qt::QueuedConnection);
  });
  wholeJob_->start();
}

void TExportDialog::WholePreviewDone(int generation, bool made, const inspect::FontFile& font,
                                     const QString& error) {
  wholeJob_->wait();
  delete wholeJob_;
  wholeJob_ = nullptr;
  if (wholeAgain_) {
    wholeAgain_ = false;
    StartWholePreview();
  }
  if (generation != generation_) return;
  if (made) {
    wholeFont_ = font;
    wholeReady_ = true;
  } else {
    // The whole set is refused (a limit a character beyond the sample passes): the export
    // would be, and says the same.
    refusal_->setText(tr("The export would fail: %1").arg(error));
  }
  if (made) DrawPreview();
  emit PreviewUpdated();
}

void TExportDialog::DrawPreview() {
  const inspect::FontFile& font = wholeReady_ ? wholeFont_ : previewFont_;
  if (!wholeReady_ && !previewReady_) {
    picture_ = {};
    preview_->setPixmap({});
    savePicture_->setEnabled(false);
    return;
  }
  const std::u32string text = Ucs4(sample_->text());
  const inspect::TextLayout line = inspect::LayOutText(font, text);
  const auto [width, height] = inspect::TextPictureSize(font, line, zoom_->value());
  if (width > inspect::kMaxSheetSide || height > inspect::kMaxSheetSide) {
    picture_ = {};
    preview_->setPixmap({});
    previewMessage_->setText(tr("The picture would be too large: a shorter sample or a smaller zoom."));
    savePicture_->setEnabled(false);
    return;
  }
  picture_ = DevicePreviewPicture(font, text, zoom_->value(), grid_->isChecked());
  preview_->setPixmap(QPixmap::fromImage(ImageOf(picture_)));
  savePicture_->setEnabled(true);
  QString message = tr("%1 px wide, line: ascent %2, descent %3")
                        .arg(line.width)
                        .arg(font.ascent)
                        .arg(font.descent);
  if (line.kernedPairs > 0)
    message += tr(", kerning %1 px over %2 pairs").arg(line.kerning16 / 16.0).arg(line.kernedPairs);
  if (!line.missing.empty()) {
    std::string names;
    for (std::size_t i = 0; i < line.missing.size() && i < 8; ++i)
      names += (i ? ", " : "") + CodePointName(line.missing[i]);
    message += tr("; not in the font, not drawn: %1").arg(QString::fromStdString(names));
  }
  message += wholeReady_ ? tr(" (the font as exported)")
                         : tr(" (from the sample's glyphs; the whole font is being made)");
  previewMessage_->setText(message);
}

void TExportDialog::StartExport() {
  if (Exporting()) return;
  std::shared_ptr<cli::ParsedCommandLine> parsed;
  try {
    parsed = cli::ParseCommandLine(Arguments());
  } catch (const std::exception& error) {
    Finished(false, QStringLiteral("tessarine-cli: ") + QString::fromUtf8(error.what()));
    return;
  }
  export_->setEnabled(false);
  close_->setEnabled(false);
  summary_->clear();
  progress_->setRange(0, 1);
  progress_->setValue(0);
  worker_ = QThread::create([this, parsed] {
    std::ostringstream text;
    const auto progress = [this](int done, int steps) {
      QMetaObject::invokeMethod(
          this,
          [this, done, steps] {
            progress_->setRange(0, steps);
            progress_->setValue(done);
          },
          Qt::QueuedConnection);
    };
    bool written = false;
    try {
      cli::RunExport(*parsed->command, parsed->o, cli::ExportSink{text, text, progress});
      written = true;
    } catch (const std::exception& error) {
      // As the command line shows the failure that ends it.
      text << "tessarine-cli: " << error.what() << '\n';
    }
    const QString summary = QString::fromStdString(text.str());
    QMetaObject::invokeMethod(
        this, [this, written, summary] { Finished(written, summary); }, Qt::QueuedConnection);
  });
  worker_->start();
}

void TExportDialog::Finished(bool written, const QString& summary) {
  if (worker_ != nullptr) {
    worker_->wait();
    delete worker_;
    worker_ = nullptr;
  }
  summary_->setPlainText(summary);
  if (!written) progress_->setValue(0);
  export_->setEnabled(true);
  close_->setEnabled(true);
  emit ExportFinished(written);
}

QString TExportDialog::Summary() const { return summary_->toPlainText(); }

QString TExportDialog::CharactersText() const { return characters_->text(); }

QString TExportDialog::PreviewMessage() const {
  return refusal_->text().isEmpty() ? previewMessage_->text()
                                    : previewMessage_->text() + '\n' + refusal_->text();
}

bool TExportDialog::SavePreview(const std::string& path, std::string& error) const {
  if (picture_.pixels.empty()) {
    error = "there is no preview to save";
    return false;
  }
  return WritePngFile(path, picture_.width, picture_.height, picture_.pixels.data(), error);
}

void TExportDialog::SavePreviewAs() {
  const QString path = QFileDialog::getSaveFileName(this, tr("Save the preview"),
                                                    QStringLiteral("preview.png"),
                                                    tr("PNG pictures (*.png)"));
  if (path.isEmpty()) return;
  std::string error;
  if (!SavePreview(path.toStdString(), error))
    previewMessage_->setText(QString::fromStdString(error));
  else
    previewMessage_->setText(tr("Saved %1").arg(path));
}

void TExportDialog::ChooseOutput() {
  auto* out = findChild<QLineEdit*>(QStringLiteral("exportOut"));
  const QString path = QFileDialog::getSaveFileName(this, tr("Export to"), out->text());
  if (!path.isEmpty()) out->setText(path);
}

void TExportDialog::ChooseCharsFile() {
  auto* file = findChild<QLineEdit*>(QStringLiteral("exportCharsFile"));
  const QString path = QFileDialog::getOpenFileName(this, tr("Characters file"), file->text());
  if (!path.isEmpty()) file->setText(path);
}

void TExportDialog::reject() {
  // The export in progress finishes first; its files are whole or not written.
  if (!Exporting()) QDialog::reject();
}

void OpenExportDialog(QWidget* parent, cli::CommonOptions& settings) {
  TExportDialog dialog(settings, parent);
  dialog.exec();
  settings = dialog.Options();
}

}  // namespace tess
