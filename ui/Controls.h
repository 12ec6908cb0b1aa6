// The window's own controls and components, where Qt has no widget of the same kind: the
// preview image, the radio group, and the font and save dialog components.
#pragma once

#include <QGroupBox>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "engine/GlyphSettings.h"
#include "engine/WorkBitmap.h"

class QButtonGroup;
class QRadioButton;

namespace tess {

class TDialogs;

// The Qt pixel of a colour value 0x00BBGGRR (red in the low byte), fully opaque.
QRgb ColorToRgb(ColorValue color);

// An image control: a fixed raster that is painted as it is, one image pixel per screen pixel.
class TImage : public QWidget {
  Q_OBJECT

 public:
  TImage(int width, int height, QWidget* parent);

  // The image's surface.
  const QImage& Picture() const { return picture_; }
  // Fills the whole surface with `color`.
  void Fill(ColorValue color);
  // Copies `bitmap` onto the surface with its top-left at (x, y); the parts outside the
  // surface are clipped, negative x or y included.
  void Draw(int x, int y, const WorkBitmap& bitmap);
  // Fills the part of `area` that lies on the surface with `color`.
  void FillRect(const QRect& area, ColorValue color);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage picture_;
};

// A radio group: a captioned box of exclusive items, one of them chosen.
class TRadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent);

  // Index of the chosen item, -1 when none is.
  int itemIndex() const;
  void setItemIndex(int index);
  QRadioButton* item(int index) const { return items_[static_cast<std::size_t>(index)]; }
  int count() const { return static_cast<int>(items_.size()); }

 signals:
  // Another item became the chosen one, by a click or through setItemIndex.
  void clicked();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void PlaceItems();

  QButtonGroup* group_;
  std::vector<QRadioButton*> items_;
};

// The font dialog component: holds the font that previews and generations draw with.
class TFontDialog : public QObject {
  Q_OBJECT

 public:
  TFontDialog(std::function<TDialogs&()> dialogs, QObject* parent)
      : QObject(parent), dialogs_(std::move(dialogs)) {}

  // Runs the dialog starting from Font; true when a font was chosen and put in Font.
  bool Execute();

  FontDescription Font;

 private:
  std::function<TDialogs&()> dialogs_;
};

// The save dialog component: its file name, filter and starting folder are set before each run
// and the file name is read back after. Confirming a name raises OnCanClose.
class TSaveDialog : public QObject {
  Q_OBJECT

 public:
  TSaveDialog(std::function<TDialogs&()> dialogs, QObject* parent)
      : QObject(parent), dialogs_(std::move(dialogs)) {}

  // Runs the dialog; true when the user confirmed a name (then in FileName).
  bool Execute();

  std::string FileName;
  std::string Filter;
  std::string InitialDir;  // the folder the dialog opens in; empty: the working folder
  std::function<void()> OnCanClose;

 private:
  std::function<TDialogs&()> dialogs_;
};

}  // namespace tess
