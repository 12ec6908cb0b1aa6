// Library options: what a library holds beyond the main window's controls, as the command
// line's options name it: the record format, the rasteriser, fonts added for ranges, a C
// header and a glyph report. Each control edits one option of the command line (the table
// below), so "Make Font Bin" and "ASCII Bin" write what tessarine-cli writes with them.
#pragma once

#include <QDialog>
#include <vector>

#include "cli/OptionValues.h"

class QLabel;
class QTableWidget;

namespace tess {

// A control of the dialog and the option it edits.
struct OptionControl {
  const char* control;  // the control's object name
  const char* option;   // "--format"
};
// Every control of the dialog, in the dialog's order.
const std::vector<OptionControl>& LibraryOptionControls();

class TLibraryOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  // Shows the options of `o`; the others are kept as they are.
  explicit TLibraryOptionsDialog(const cli::CommonOptions& o, QWidget* parent = nullptr);

  // `o` with the dialog's values in.
  cli::CommonOptions Options() const;
  // What keeps the dialog open: the first option that cannot be used; empty when none.
  QString Problem() const;

  // Closes the dialog when its options can be used together; otherwise shows the problem and
  // stays open.
  void accept() override;

 private:
  // Adds a row to the added fonts' table: font, ranges, height, shift (index kept aside).
  void AddFontRow(const QString& font, const QString& ranges, const QString& height,
                  const QString& shift, int faceIndex);
  // Offers a file name for the line edit named `edit` in a save dialog.
  void BrowseFor(const char* edit, const QString& filter);

  cli::CommonOptions base_;
  QTableWidget* fonts_ = nullptr;
  QLabel* problem_ = nullptr;
};

}  // namespace tess
