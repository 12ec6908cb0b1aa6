// The window's modal dialogs behind one small interface: the font dialog, the save dialog and
// the message box. The window talks only to TDialogs, so a test can install an implementation
// that answers at once instead of blocking in a modal loop.
#pragma once

#include <QFont>
#include <functional>
#include <string>

#include "engine/GlyphSettings.h"

class QWidget;

namespace tess {

class TDialogs {
 public:
  virtual ~TDialogs() = default;
  // Runs the font dialog starting from `font`. True when the user chose a font, which is then
  // written to `font`; false (font unchanged) when cancelled.
  virtual bool RunFontDialog(FontDescription& font) = 0;
  // Runs the save dialog in `folder` (the working folder when empty) with `fileName` filled in
  // and the name filter `filter`. True when the user confirmed a name, which is then written
  // to `fileName`. Names and folders are in the file system's encoding.
  virtual bool RunSaveDialog(std::string& fileName, const std::string& filter,
                             const std::string& folder) = 0;
  // Shows `text` in a modal message box.
  virtual void ShowMessage(const std::string& text) = 0;
  // Shows an error that ended an event handler (a size that is not a number, a cell too
  // large, a font that cannot be opened). A plain message box unless overridden.
  virtual void ShowError(const std::string& text) { ShowMessage(text); }
};

// The real dialogs: QFontDialog, QFileDialog and QMessageBox, modal over `parent`.
class TQtDialogs : public TDialogs {
 public:
  // Names the installed family a font description is drawn with.
  using FaceResolver = std::function<std::string(const FontDescription&)>;

  explicit TQtDialogs(QWidget* parent) : parent_(parent) {}

  // The font dialog can only show installed families: a face that is not installed (or a
  // font file) is shown as the family `resolver` names, the one that is really drawn with.
  void SetFaceResolver(FaceResolver resolver) { resolver_ = std::move(resolver); }

  bool RunFontDialog(FontDescription& font) override;
  // A folder that no longer exists opens the working folder instead.
  bool RunSaveDialog(std::string& fileName, const std::string& filter,
                     const std::string& folder) override;
  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;

 private:
  QWidget* parent_;
  FaceResolver resolver_;
};

// Logical dots per inch of the screen `widget` stands on (of the primary screen when it has
// none yet); 96 when no screen is known.
double ScreenDpi(const QWidget* widget);

// The Qt font that shows `font` in the font dialog: same face and style, its pixel height
// expressed in points at `dpi`.
QFont QFontFromDescription(const FontDescription& font, double dpi);

// The font description for a font chosen in the font dialog. The face is matched by name from
// now on (any font file of `base` is dropped); the height is the negative character height in
// pixels: -pixelSize, or -round(points * dpi / 72) for a font sized in points. The character
// set, which Qt fonts do not carry, is kept from `base`.
FontDescription DescriptionFromQFont(const QFont& qfont, double dpi, const FontDescription& base);

// The size in points shown for a pixel height at `dpi`: round(-height * 72 / dpi), so -29 at 96
// dpi shows 22. A positive (cell) height gives a negative size.
int PointsFromHeight(int height, double dpi);

}  // namespace tess
