/*
 * Runs modal Qt dialogs and converts between the program's font descriptions and file names and
 * Qt's own types. A font goes from pixel height to points for the dialog and back to a negative
 * pixel height afterwards, with the same dpi both ways. In the font and save dialogs the caller's
 * arguments are written only after acceptance, so cancelling leaves them as they were.
 */
#include "ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <exception>

namespace tess {

namespace {

constexpr double kDefaultDpi = 96.0;
constexpr double kPointsPerInch = 72.0;

QString MessageCaption() {
  return QGuiApplication::applicationDisplayName();
}

}  // namespace

double ScreenDpi(const QWidget* widget) {
  // A missing widget, a missing screen and a dpi that is not positive each fall through to the
  // next choice, so callers can divide by the result.
  const QScreen* screen = widget != nullptr ? widget->screen() : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return kDefaultDpi;
  const double dpi = screen->logicalDotsPerInchY();
  return dpi > 0 ? dpi : kDefaultDpi;
}

QFont QFontFromDescription(const FontDescription& font, double dpi) {
  QFont qfont(QString::fromStdString(font.face));
  // A positive height is the whole cell; it stands in for the character height here, which is
  // as close as a point size can say it. 0 is the face's default of 12 pixels.
  const int pixels = font.height < 0 ? -font.height : font.height > 0 ? font.height : 12;
  // The size stays fractional so that the height survives the round trip: -29 at 96 dpi is 21.75
  // points, which converts back to 29 pixels.
  qfont.setPointSizeF(pixels * kPointsPerInch / dpi);
  qfont.setBold(font.bold);
  qfont.setItalic(font.italic);
  qfont.setUnderline(font.underline);
  qfont.setStrikeOut(font.strikeOut);
  return qfont;
}

FontDescription DescriptionFromQFont(const QFont& qfont, double dpi, const FontDescription& base) {
  FontDescription font = base;
  font.face = qfont.family().toStdString();
  font.fontFile.clear();
  font.faceIndex = 0;
  // Qt gives a pixel size of -1 for a font that was sized in points, so the points are converted
  // instead.
  if (qfont.pixelSize() > 0) {
    font.height = -qfont.pixelSize();
  } else {
    font.height = -static_cast<int>(std::lround(qfont.pointSizeF() * dpi / kPointsPerInch));
  }
  font.bold = qfont.bold();
  font.italic = qfont.italic();
  font.underline = qfont.underline();
  font.strikeOut = qfont.strikeOut();
  return font;
}

int PointsFromHeight(int height, double dpi) {
  return static_cast<int>(std::lround(-height * kPointsPerInch / dpi));
}

bool TQtDialogs::RunFontDialog(FontDescription& font) {
  const double dpi = ScreenDpi(parent_);
  // The resolved family goes into a copy, so it never reaches the caller's font when the dialog is
  // cancelled.
  FontDescription shown = font;
  if (resolver_ &&
      (!font.fontFile.empty() || !QFontDatabase::hasFamily(QString::fromStdString(font.face)))) {
    try {
      shown.face = resolver_(font);
    } catch (const std::exception&) {
      // Unusable font file: the dialog starts from the face name as it stands.
    }
  }
  QFontDialog dialog(QFontFromDescription(shown, dpi), parent_);
  if (dialog.exec() != QDialog::Accepted) return false;
  // The base is the caller's font, not the copy shown, so fields that Qt does not carry come from
  // the original.
  font = DescriptionFromQFont(dialog.selectedFont(), dpi, font);
  return true;
}

bool TQtDialogs::RunSaveDialog(std::string& fileName, const std::string& filter,
                               const std::string& folder) {
  const QString name = QFile::decodeName(QByteArray::fromStdString(fileName));
  QString directory = QFile::decodeName(QByteArray::fromStdString(folder));
  // QDir::exists() is asked as well, because a remembered folder may have been removed since.
  if (directory.isEmpty() || !QDir(directory).exists()) directory = QDir::currentPath();
  QFileDialog dialog(parent_);
  dialog.setDirectory(directory);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // The library is appended to an existing file, not written over it: asking whether to
  // replace the file would tell the user the wrong thing.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setNameFilter(QString::fromStdString(filter));
  // Selected after the directory is set, so that a name without a path belongs to that folder.
  dialog.selectFile(name);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList files = dialog.selectedFiles();
  // Encoding reverses the decodeName above, so the caller gets back the encoding it passed in.
  fileName = files.isEmpty() ? std::string() : QFile::encodeName(files.first()).toStdString();
  return true;
}

void TQtDialogs::ShowMessage(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, MessageCaption(), QString::fromStdString(text),
                  QMessageBox::Ok, parent_);
  box.exec();
}

void TQtDialogs::ShowError(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, MessageCaption(), QString::fromStdString(text),
                  QMessageBox::Ok, parent_);
  box.exec();
}

}  // namespace tess
