// The enlarged view of the cell: a copy of the working bitmap as the preview last drew it,
// every pixel a square of `zoom` screen pixels, with a grid between the pixels from 4x on, so
// that a one-bit glyph can be judged pixel by pixel.
#pragma once

#include <QImage>
#include <QWidget>

#include "engine/WorkBitmap.h"

namespace tess {

class TZoomView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinZoom = 1;
  static constexpr int kMaxZoom = 16;
  static constexpr int kGridFrom = 4;  // the grid is drawn from this zoom on
  static constexpr QRgb kGridColor = 0xFF808080;

  explicit TZoomView(QWidget* parent = nullptr);

  // Shows a copy of `cell`.
  void SetCell(const WorkBitmap& cell);
  // Each cell pixel becomes `zoom` x `zoom` screen pixels (kept within kMinZoom..kMaxZoom).
  void SetZoom(int zoom);
  int Zoom() const { return zoom_; }
  // The picture as it is painted: the cell enlarged, with the grid.
  QImage Picture() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage cell_;
  int zoom_ = 7;  // a 32 x 32 cell fits the window's side panel
};

}  // namespace tess
