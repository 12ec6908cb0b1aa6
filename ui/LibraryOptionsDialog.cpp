/*
 * Edits a copy of the command line's options, using one table that pairs control names with option
 * names. The constructor builds the controls and walks the table to show each value; Options()
 * walks it again to read them back over base_. On OK, accept() checks that result and closes the
 * dialog only if no problem is found. Object names are the link between table and widgets, so a
 * name has to match in both places.
 */
#include "ui/LibraryOptionsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <type_traits>
#include <variant>

#include "cli/LibraryRun.h"
#include "cli/OptionTable.h"
#include "cli/Options.h"
#include "engine/FontPlan.h"

namespace tess {

namespace {

// The last entry is the number of columns, not a column, so a new column goes before it.
enum FontColumn { kFontColumn, kRangesColumn, kHeightColumn, kShiftColumn, kFontColumns };

// What a combo box shows for an option's empty value: the option's own default.
const char* EmptyChoiceText(const std::string& option) {
  if (option == "--bit-order") return "natural (msb with rows, lsb with columns)";
  if (option == "--hinting") return "the output's (mono for one bit, else normal)";
  return "";
}

// Each choice is stored as item data as well as text. ShowText searches the data and ReadText
// returns it, so the visible text can differ from the option's value.
QComboBox* MakeChoices(const char* name, const std::string& option, bool withEmpty) {
  auto* box = new QComboBox;
  box->setObjectName(name);
  // The data is an empty string, so choosing this entry reads back as an empty option value
  // whatever text is shown.
  if (withEmpty) box->addItem(EmptyChoiceText(option), QString());
  for (const std::string& choice : cli::FindOption(option).choices)
    box->addItem(QString::fromStdString(choice), QString::fromStdString(choice));
  return box;
}

QLineEdit* MakeEdit(const char* name, const QString& placeholder = {}) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setPlaceholderText(placeholder);
  return edit;
}

QCheckBox* MakeCheck(const char* name, const QString& caption) {
  auto* box = new QCheckBox(caption);
  box->setObjectName(name);
  return box;
}

QString Lower(const std::string& text) {
  return QString::fromStdString(text).toLower();
}

// Shows text option `value` in `control`.
void ShowText(QWidget* control, const cli::OptionSpec& entry, const std::string& value) {
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // The data search is case sensitive. For an option that ignores case the value is lowered
    // first, so "ABC" finds a choice stored as "abc".
    int index = combo->findData(entry.ignoreCase ? Lower(value) : QString::fromStdString(value));
    if (index < 0) {  // a value the list has not: shown as it is
      // The value is its own data too, so ReadText returns it unchanged if the user leaves the
      // entry selected.
      combo->addItem(QString::fromStdString(value), QString::fromStdString(value));
      index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    edit->setText(QString::fromStdString(value));
  } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
    // A switch spelled as its choices ("on", "off").
    box->setChecked(Lower(value) == QString::fromStdString(entry.choices.front()));
  }
}

// The inverse of ShowText. A check box maps to the first choice when checked and to the second
// when not, so a text option shown as a check box needs at least two choices, in that order.
std::string ReadText(const QWidget* control, const cli::OptionSpec& entry) {
  if (auto* combo = qobject_cast<const QComboBox*>(control))
    return combo->currentData().toString().toStdString();
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text().toStdString();
  if (auto* box = qobject_cast<const QCheckBox*>(control))
    return entry.choices[box->isChecked() ? 0 : 1];
  return {};
}

}  // namespace

// Adding a row here makes both the constructor and Options() handle the option. The control has to
// fit the type of the option's field: a check box for a bool, a spin box for an int. Those casts
// are used without a null check. A text option may use a combo box, a line edit or a check box.
const std::vector<OptionControl>& LibraryOptionControls() {
  static const std::vector<OptionControl> controls = {
      {"ComboFormat", "--format"},
      {"ComboBitOrder", "--bit-order"},
      {"ComboScan", "--scan"},
      {"SpinThreshold", "--threshold"},
      {"ComboHinting", "--hinting"},
      {"ComboAutohint", "--autohint"},
      {"CheckEmbeddedBitmaps", "--embedded-bitmaps"},
      {"EditGamma", "--gamma"},
      {"TableAddedFonts", "--add-font"},
      {"EditCHeader", "--c-header"},
      {"EditCName", "--c-name"},
      {"CheckCArray", "--c-array"},
      {"EditReport", "--report"},
  };
  return controls;
}

TLibraryOptionsDialog::TLibraryOptionsDialog(const cli::CommonOptions& o, QWidget* parent)
    : QDialog(parent), base_(o) {
  setObjectName("LibraryOptions");
  setWindowTitle(tr("Library options"));

  auto* records = new QGroupBox(tr("Records"));
  auto* recordForm = new QFormLayout(records);
  recordForm->addRow(tr("Pixel format:"), MakeChoices("ComboFormat", "--format", false));
  recordForm->addRow(tr("Bit order:"), MakeChoices("ComboBitOrder", "--bit-order", true));
  recordForm->addRow(tr("Scan:"), MakeChoices("ComboScan", "--scan", false));
  auto* threshold = new QSpinBox;
  threshold->setObjectName("SpinThreshold");
  // The range comes before the value is shown, since a spin box clamps what it is given and its
  // default maximum is 99.
  threshold->setRange(cli::FindOption("--threshold").min, cli::FindOption("--threshold").max);
  threshold->setToolTip(QString::fromStdString(cli::FindOption("--threshold").help));
  recordForm->addRow(tr("Mono threshold:"), threshold);

  auto* raster = new QGroupBox(tr("Rasteriser"));
  auto* rasterForm = new QFormLayout(raster);
  rasterForm->addRow(tr("Hinting:"), MakeChoices("ComboHinting", "--hinting", true));
  rasterForm->addRow(tr("Autohinter:"), MakeChoices("ComboAutohint", "--autohint", false));
  rasterForm->addRow(QString(), MakeCheck("CheckEmbeddedBitmaps", tr("Embedded bitmap strikes")));
  rasterForm->addRow(tr("Gamma:"), MakeEdit("EditGamma"));

  auto* added = new QGroupBox(tr("Fonts added for ranges"));
  auto* addedLayout = new QVBoxLayout(added);
  fonts_ = new QTableWidget(0, kFontColumns);
  fonts_->setObjectName("TableAddedFonts");
  fonts_->setHorizontalHeaderLabels(
      {tr("Font"), tr("Ranges (hex)"), tr("Height"), tr("Shift")});
  fonts_->horizontalHeader()->setSectionResizeMode(kFontColumn, QHeaderView::Stretch);
  fonts_->horizontalHeader()->setSectionResizeMode(kRangesColumn, QHeaderView::Stretch);
  fonts_->horizontalHeader()->setSectionResizeMode(kHeightColumn, QHeaderView::ResizeToContents);
  fonts_->horizontalHeader()->setSectionResizeMode(kShiftColumn, QHeaderView::ResizeToContents);
  fonts_->verticalHeader()->setVisible(false);
  fonts_->setMinimumHeight(110);
  fonts_->setToolTip(QString::fromStdString(cli::FindOption("--add-font").help));
  addedLayout->addWidget(fonts_);
  auto* fontButtons = new QHBoxLayout;
  auto* addFont = new QPushButton(tr("Add font"));
  addFont->setObjectName("ButtonAddFont");
  auto* removeFont = new QPushButton(tr("Remove font"));
  removeFont->setObjectName("ButtonRemoveFont");
  fontButtons->addWidget(addFont);
  fontButtons->addWidget(removeFont);
  fontButtons->addStretch();
  addedLayout->addLayout(fontButtons);
  // The new row becomes the current one, so Remove font pressed straight afterwards takes away
  // that row.
  connect(addFont, &QPushButton::clicked, this, [this] {
    AddFontRow({}, {}, {}, {}, 0);
    fonts_->setCurrentCell(fonts_->rowCount() - 1, kFontColumn);
  });
  connect(removeFont, &QPushButton::clicked, this, [this] {
    // currentRow() is -1 when no cell is current, and then nothing is removed.
    if (fonts_->currentRow() >= 0) fonts_->removeRow(fonts_->currentRow());
  });

  auto* files = new QGroupBox(tr("Files beside the library"));
  auto* fileForm = new QFormLayout(files);
  // Puts an edit and its browse button in one row. The click handler keeps the name as a bare
  // pointer, so it has to outlive the dialog, as the string literals passed below do. The name
  // must equal the edit's object name, because BrowseFor looks the edit up by it.
  const auto withBrowse = [this](QLineEdit* edit, const char* name, const QString& filter) {
    auto* row = new QHBoxLayout;
    row->addWidget(edit);
    auto* browse = new QPushButton(tr("..."));
    browse->setObjectName(QString::fromLatin1(name) + "Browse");
    browse->setFixedWidth(30);
    connect(browse, &QPushButton::clicked, this, [this, name, filter] { BrowseFor(name, filter); });
    row->addWidget(browse);
    return row;
  };
  fileForm->addRow(tr("C header:"), withBrowse(MakeEdit("EditCHeader", tr("none")), "EditCHeader",
                                               tr("C headers (*.h)")));
  fileForm->addRow(tr("C name:"), MakeEdit("EditCName", tr("from the header's file name")));
  fileForm->addRow(QString(), MakeCheck("CheckCArray", tr("Embed the library in the header")));
  fileForm->addRow(tr("Glyph report:"), withBrowse(MakeEdit("EditReport", tr("none")),
                                                   "EditReport", tr("JSON reports (*.json)")));

  problem_ = new QLabel;
  problem_->setObjectName("LabelProblem");
  problem_->setWordWrap(true);
  problem_->setStyleSheet("color: #b00000");

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &TLibraryOptionsDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &TLibraryOptionsDialog::reject);

  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(records);
  left->addWidget(raster);
  left->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(added);
  right->addWidget(files);
  columns->addLayout(left);
  columns->addLayout(right, 1);
  // The group boxes and the label were created without a parent. Installing this layout on the
  // dialog and adding the nested layouts makes the dialog their ancestor. The findChild calls
  // below depend on that, so the loop must stay after it, and Qt deletes the widgets together with
  // the dialog.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addWidget(problem_);
  layout->addWidget(buttons);

  // Each control shows its option's value.
  for (const OptionControl& row : LibraryOptionControls()) {
    QWidget* control = findChild<QWidget*>(row.control);
    const cli::OptionSpec& entry = cli::FindOption(row.option);
    // entry.field is a variant of member pointers. The visit picks the one this option uses, and
    // the type of the member decides at compile time how its control is filled. A member type
    // without a branch here would be passed over silently, so a new type needs a branch both here
    // and in Options().
    std::visit(
        [&](auto member) {
          const auto& value = o.*member;
          using Value = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<Value, std::string>) {
            ShowText(control, entry, value);
          } else if constexpr (std::is_same_v<Value, bool>) {
            qobject_cast<QCheckBox*>(control)->setChecked(value);
          } else if constexpr (std::is_same_v<Value, int>) {
            qobject_cast<QSpinBox*>(control)->setValue(value);
          } else if constexpr (std::is_same_v<Value, std::vector<std::string>>) {
            for (const std::string& text : value) {
              AddedFont font;
              std::string error;
              if (!ParseAddedFont(text, font, error)) {
                // Text that does not parse is kept whole in the font column, where the user can
                // see and edit it.
                AddFontRow(QString::fromStdString(text), {}, {}, {}, 0);
                continue;
              }
              const std::string name = font.fontFile.empty() ? font.face : font.fontFile;
              // The ranges are taken from AddedFontText instead of being formatted here. With
              // height, shift and face index reset, what should remain is the name, one separator
              // and the ranges, and substr drops the first two. For the name "a.ttf" it skips 6
              // characters, so "a.ttf:0400-04FF" leaves "0400-04FF".
              AddedFont rangesOnly = font;
              rangesOnly.height.reset();
              rangesOnly.shift = 0;
              rangesOnly.faceIndex = 0;
              const std::string ranges = AddedFontText(rangesOnly).substr(name.size() + 1);
              // An unset height and a zero shift are shown as empty cells, which Options() leaves
              // out of the text again.
              AddFontRow(QString::fromStdString(name), QString::fromStdString(ranges),
                         font.height ? QString::number(*font.height) : QString(),
                         font.shift != 0 ? QString::number(font.shift) : QString(),
                         font.faceIndex);
            }
          }
        },
        entry.field);
  }
}

void TLibraryOptionsDialog::AddFontRow(const QString& font, const QString& ranges,
                                       const QString& height, const QString& shift,
                                       int faceIndex) {
  const int row = fonts_->rowCount();
  fonts_->insertRow(row);
  auto* fontItem = new QTableWidgetItem(font);
  // The face index has no column of its own. It travels as hidden data on the font cell, and
  // editing the cell's text does not change it.
  fontItem->setData(Qt::UserRole, faceIndex);
  fonts_->setItem(row, kFontColumn, fontItem);
  fonts_->setItem(row, kRangesColumn, new QTableWidgetItem(ranges));
  fonts_->setItem(row, kHeightColumn, new QTableWidgetItem(height));
  fonts_->setItem(row, kShiftColumn, new QTableWidgetItem(shift));
}

void TLibraryOptionsDialog::BrowseFor(const char* edit, const QString& filter) {
  auto* field = findChild<QLineEdit*>(edit);
  const QString name = QFileDialog::getSaveFileName(this, windowTitle(), field->text(), filter);
  // A cancelled file dialog returns an empty name, and the edit then keeps its text.
  if (!name.isEmpty()) field->setText(name);
}

cli::CommonOptions TLibraryOptionsDialog::Options() const {
  // Starting from the options passed to the constructor keeps the values of those that have no
  // control here.
  cli::CommonOptions o = base_;
  for (const OptionControl& row : LibraryOptionControls()) {
    const QWidget* control = findChild<QWidget*>(row.control);
    const cli::OptionSpec& entry = cli::FindOption(row.option);
    std::visit(
        [&](auto member) {
          auto& value = o.*member;
          using Value = std::decay_t<decltype(value)>;
          if constexpr (std::is_same_v<Value, std::string>) {
            value = ReadText(control, entry);
            // A file named is a file asked for; an empty name asks for none.
            if (entry.given != nullptr) o.*entry.given = !value.empty();
          } else if constexpr (std::is_same_v<Value, bool>) {
            value = qobject_cast<const QCheckBox*>(control)->isChecked();
          } else if constexpr (std::is_same_v<Value, int>) {
            value = qobject_cast<const QSpinBox*>(control)->value();
          } else if constexpr (std::is_same_v<Value, std::vector<std::string>>) {
            // The copy still holds the fonts from base_. Without clearing, the table's rows would
            // be added after them and appear twice.
            value.clear();
            for (int row = 0; row < fonts_->rowCount(); ++row) {
              const auto cell = [&](int column) {
                const QTableWidgetItem* item = fonts_->item(row, column);
                return item != nullptr ? item->text().trimmed() : QString();
              };
              // A row with neither font nor ranges is dropped, even if it has a height or shift.
              // With just one of the two filled in, it is kept.
              if (cell(kFontColumn).isEmpty() && cell(kRangesColumn).isEmpty()) continue;
              // Builds the text form that the constructor parses. Font "a.ttf", ranges
              // "0400-04FF", height 20, shift 0 and face index 2 give
              // "a.ttf:0400-04FF:height=20:index=2". Cells are not validated here.
              QString text = cell(kFontColumn) + ":" + cell(kRangesColumn);
              if (!cell(kHeightColumn).isEmpty()) text += ":height=" + cell(kHeightColumn);
              if (!cell(kShiftColumn).isEmpty() && cell(kShiftColumn) != "0")
                text += ":shift=" + cell(kShiftColumn);
              // The font item is used without a null check because rows are inserted by AddFontRow
              // alone, which always sets it.
              const int index = fonts_->item(row, kFontColumn)->data(Qt::UserRole).toInt();
              if (index != 0) text += ":index=" + QString::number(index);
              value.push_back(text.toStdString());
            }
          }
        },
        entry.field);
  }
  return o;
}

QString TLibraryOptionsDialog::Problem() const {
  // Empty until an OK has been refused, and empty again once the checks pass.
  return problem_->text();
}

// Replaces QDialog's own accept, so the OK button closes the dialog only through these checks.
void TLibraryOptionsDialog::accept() {
  // The checks the command line makes before it draws anything.
  cli::CommonOptions o = Options();
  const cli::DrawingSetup setup = cli::DrawingSettings(o);
  QString problem = QString::fromStdString(setup.error);
  // The second check runs only when the first reported nothing, so one problem is shown at a time.
  if (problem.isEmpty()) {
    try {
      // The result is discarded; the call is made for the Error it throws when the options do not
      // fit together. Exceptions of other types are not caught here.
      cli::BuildGenerationOptions(o);
    } catch (const Error& error) {
      problem = QString::fromUtf8(error.what());
    }
  }
  // Set even when empty, which removes the message of an earlier attempt. With a problem the
  // dialog stays open and the user's entries remain as typed.
  problem_->setText(problem);
  if (problem.isEmpty()) QDialog::accept();
}

}  // namespace tess
