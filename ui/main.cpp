// tessarine: the window. Creates the main window, shows it and runs the event loop until it
// closes.
//
// Hidden option for checking the layout on a display without a desktop:
//   tessarine --screenshot FILE   shows the window, saves a PNG of the whole screen to FILE
//                                 and quits.
#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <csignal>
#include <exception>

#include "tessarine/Version.h"
#include "ui/Unit1.h"

namespace {

void ReportError(const char* text) {
  QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), QString::fromUtf8(text));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::signal(SIGXFSZ, SIG_IGN);  // a write past the file size limit fails (EFBIG) and is undone
  QApplication::setApplicationName("Tessarine");
  QApplication::setApplicationVersion(QString::fromLatin1(tess::kVersion));
  // The installed desktop entry and icon are both named "tessarine"; the icon is also built in,
  // so the window shows it when run from the build folder.
  QGuiApplication::setDesktopFileName(QStringLiteral("tessarine"));
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QStringLiteral(":/icons/icons/tessarine-%1.png").arg(size), QSize(size, size));
  QApplication::setWindowIcon(icon);

  QString screenshot;
  const QStringList arguments = QApplication::arguments();
  const qsizetype at = arguments.indexOf("--screenshot");
  if (at >= 0 && at + 1 < arguments.size()) screenshot = arguments[at + 1];

  try {
    tess::TForm1 form;
    tess::Form1 = &form;
    form.show();
    if (!screenshot.isEmpty()) {
      QTimer::singleShot(1000, &form, [&form, screenshot] {
        if (QScreen* screen = form.screen()) screen->grabWindow(0).save(screenshot);
        QApplication::quit();
      });
    }
    return QApplication::exec();
  } catch (const std::exception& error) {
    ReportError(error.what());
  } catch (...) {
    ReportError("");
  }
  return 1;
}
