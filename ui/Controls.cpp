/*
 * Keeps an in-memory raster that the drawing methods change and paintEvent copies to the screen,
 * and a set of radio buttons whose ids equal their positions in items_. The two dialog components
 * own the values of a run: Execute fetches the dialogs object from a stored function and passes it
 * the component's fields by reference, so a result is written straight into them.
 */
#include "ui/Controls.h"

#include <QButtonGroup>
#include <QPainter>
#include <QRadioButton>
#include <algorithm>

#include "ui/Dialogs.h"

namespace tess {

// For example, 0x00FF8000 has red 0x00, green 0x80 and blue 0xFF, and comes out as 0xFF0080FF.
QRgb ColorToRgb(ColorValue color) {
  return qRgb(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
              static_cast<int>((color >> 16) & 0xFF));
}

TImage::TImage(int width, int height, QWidget* parent)
    : QWidget(parent), picture_(width, height, QImage::Format_RGB32) {
  picture_.fill(Qt::black);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TImage::Fill(ColorValue color) {
  picture_.fill(ColorToRgb(color));
  update();
}

void TImage::Draw(int x, int y, const WorkBitmap& bitmap) {
  // Clipping is done once on surface coordinates. With x = -3, left is 0 and the first pixel read
  // is source[3]. A bitmap wholly outside leaves an empty range, so the loops do nothing.
  const int left = std::max(0, x);
  const int top = std::max(0, y);
  const int right = std::min(picture_.width(), x + bitmap.Width());
  const int bottom = std::min(picture_.height(), y + bitmap.Height());
  for (int py = top; py < bottom; ++py) {
    const ColorValue* source = bitmap.Row(py - y);
    auto* target = reinterpret_cast<QRgb*>(picture_.scanLine(py));
    for (int px = left; px < right; ++px) target[px] = ColorToRgb(source[px - x]);
  }
  update();
}

void TImage::FillRect(const QRect& area, ColorValue color) {
  const QRect clipped = area.intersected(picture_.rect());
  if (clipped.isEmpty()) return;
  const QRgb pixel = ColorToRgb(color);
  for (int py = clipped.top(); py <= clipped.bottom(); ++py) {
    auto* target = reinterpret_cast<QRgb*>(picture_.scanLine(py));
    // QRect::right() is inclusive, so the end pointer needs the + 1: left 2 and width 3 give
    // right() 4 and fill pixels 2 to 4.
    std::fill(target + clipped.left(), target + clipped.right() + 1, pixel);
  }
  update();
}

void TImage::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    group_->addButton(button, i);
    items_.push_back(button);
  }
  // Only the item that becomes chosen reports, so one change gives one click.
  connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    if (checked) emit clicked();
  });
  PlaceItems();
}

int TRadioGroup::itemIndex() const {
  return group_->checkedId();
}

void TRadioGroup::setItemIndex(int index) {
  if (index >= 0 && index < count()) {
    items_[static_cast<std::size_t>(index)]->setChecked(true);
  } else if (QAbstractButton* checked = group_->checkedButton()) {
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for that one step. The toggle reports false, so clicked() is not emitted.
    group_->setExclusive(false);
    checked->setChecked(false);
    group_->setExclusive(true);
  }
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  PlaceItems();
}

// The items share the box's height below its caption in equal rows, as a radio group
// arranges them.
void TRadioGroup::PlaceItems() {
  if (items_.empty()) return;
  constexpr int kCaption = 16;
  constexpr int kMargin = 8;
  // With height 100 and four items, each row is (100 - 16 - 4) / 4 = 20 pixels, at y 16, 36, 56
  // and 76.
  const int rowHeight = std::max(1, (height() - kCaption - 4) / count());
  for (int i = 0; i < count(); ++i) {
    items_[static_cast<std::size_t>(i)]->setGeometry(kMargin, kCaption + i * rowHeight,
                                                     width() - 2 * kMargin, rowHeight);
  }
}

bool TFontDialog::Execute() {
  return dialogs_().RunFontDialog(Font);
}

bool TSaveDialog::Execute() {
  const bool confirmed = dialogs_().RunSaveDialog(FileName, Filter, InitialDir);
  // Runs after FileName has been written, so the handler can already read the confirmed name.
  if (confirmed && OnCanClose) OnCanClose();
  return confirmed;
}

}  // namespace tess
