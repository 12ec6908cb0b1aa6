/*
 * Keeps its own copy of a cell and paints it enlarged. SetCell and SetZoom change the state and
 * then resize the widget, while sizeHint gives both the widget and the painted picture their size,
 * so the two agree.
 */
#include "ui/ZoomView.h"

#include <QPainter>
#include <algorithm>

#include "ui/Controls.h"

namespace tess {

TZoomView::TZoomView(QWidget* parent) : QWidget(parent) {
  setObjectName("ZoomView");
}

void TZoomView::SetCell(const WorkBitmap& cell) {
  QImage image(std::max(cell.Width(), 0), std::max(cell.Height(), 0), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, ColorToRgb(cell.Pixel(x, y)));
  cell_ = std::move(image);
  updateGeometry();
  resize(sizeHint());
  // Needed because a resize to the same size does not repaint, though the pixels may have changed.
  update();
}

void TZoomView::SetZoom(int zoom) {
  zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom);
  updateGeometry();
  resize(sizeHint());
  update();
}

QSize TZoomView::sizeHint() const {
  // The grid's last line closes the right and bottom edges.
  const int line = zoom_ >= kGridFrom ? 1 : 0;
  // A cell 32 pixels wide gives 32 * 7 + 1 = 225 at zoom 7, but 96 at zoom 3, without a grid.
  return {cell_.width() * zoom_ + line, cell_.height() * zoom_ + line};
}

QImage TZoomView::Picture() const {
  const QSize size = sizeHint();
  // An empty cell below the grid zoom has size 0 x 0, and QPainter cannot paint on a null image.
  QImage picture(size.isEmpty() ? QSize(1, 1) : size, QImage::Format_RGB32);
  // The grid is whatever the squares leave uncovered: at zoom 7 each is 6 x 6, starting one pixel
  // in.
  picture.fill(kGridColor);
  QPainter painter(&picture);
  const int gap = zoom_ >= kGridFrom ? 1 : 0;
  for (int y = 0; y < cell_.height(); ++y)
    for (int x = 0; x < cell_.width(); ++x)
      painter.fillRect(x * zoom_ + gap, y * zoom_ + gap, zoom_ - gap, zoom_ - gap,
                       QColor::fromRgb(cell_.pixel(x, y)));
  return picture;
}

void TZoomView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, Picture());
}

}  // namespace tess
