// tessarine: the window. Creates the main window, shows it and runs the event loop until it
// closes. `tessarine --version` and `--help` print and exit without opening the window (and
// without a display).
//
// Hidden options for checking the layout on a display without a desktop:
//   tessarine --screenshot FILE   shows the window, saves a PNG of the whole screen to FILE
//                                 and quits.
//   --settings FILE.toml          opens this settings file first
//   --menu TEXT                   with --screenshot: chooses the menu item TEXT ("Library
//                                 options") first, so that its dialog is in the picture.
//   --make NAME                   with --screenshot: makes the library NAME.bin with "Make
//                                 Font Bin" first (the save dialog answered with NAME, the
//                                 closing message left out), so that its summary is shown.
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>

#include "tessarine/Version.h"
#include "ui/MainWindow.h"
#include "ui/Dialogs.h"

namespace {

constexpr const char* kHelp =
    "Usage: tessarine [--version] [--help]\n"
    "\n"
    "Opens the Tessarine window: an installed font drawn into bitmap font libraries (GB2312,\n"
    "ASCII, a Unicode range) with a live preview of the cell and an enlarged copy of it.\n"
    "File > Library options sets the pixel format, the rasteriser, fonts added for ranges, a\n"
    "C header and a glyph report; File > Open settings and Save settings read and write the\n"
    "settings files of tessarine-cli --config. File > Export makes a font for LVGL, BDF, u8g2\n"
    "or Adafruit GFX, with a preview of a line of text as the device will draw it.\n"
    "\n"
    "The command line, tessarine-cli, does the same and more (GBK and BIG5 libraries, the\n"
    "inspector): run tessarine-cli --help.\n";

// --version and --help are answered before Qt starts, so that they need no display.
bool AnsweredWithoutWindow(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("tessarine %s\n", tess::kVersion);
      return true;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kHelp, stdout);
      return true;
    }
  }
  return false;
}

// The Qt dialogs, but the save dialog answers `name` and messages are not shown: a run made
// for a screenshot.
class AnsweringDialogs : public tess::TQtDialogs {
 public:
  explicit AnsweringDialogs(QString name) : TQtDialogs(nullptr), name_(std::move(name)) {}
  bool RunSaveDialog(std::string& fileName, const std::string&, const std::string&) override {
    fileName = name_.toStdString();
    return true;
  }
  void ShowMessage(const std::string&) override {}

 private:
  QString name_;
};

void ReportError(const char* text) {
  QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), QString::fromUtf8(text));
}

}  // namespace

int main(int argc, char** argv) {
  if (AnsweredWithoutWindow(argc, argv)) return 0;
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

  const QStringList arguments = QApplication::arguments();
  const auto valueOf = [&arguments](const char* option) {
    const qsizetype at = arguments.indexOf(option);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
  };
  const QString screenshot = valueOf("--screenshot");
  const QString settings = valueOf("--settings");
  const QString menu = valueOf("--menu");
  const QString make = valueOf("--make");

  try {
    AnsweringDialogs answering(make);
    tess::TMainWindow window(make.isEmpty() || screenshot.isEmpty() ? nullptr : &answering);
    tess::Form1 = &window.Form();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->availableGeometry();
      const QSize size = window.sizeHint();
      window.move(area.left() + (area.width() - size.width()) / 2,
                  area.top() + (area.height() - size.height()) / 2);
    }
    window.show();
    if (!settings.isEmpty()) window.OpenSettings(settings);
    if (!screenshot.isEmpty()) {
      const auto grab = [&window, screenshot] {
        if (QScreen* screen = window.screen()) screen->grabWindow(0).save(screenshot);
        QApplication::exit(0);
      };
      if (make.isEmpty()) {
        QTimer::singleShot(2500, &window, grab);
      } else {
        QTimer::singleShot(500, &window, [&window, grab] {
          window.Form().BtnMFont2->click();
          QTimer::singleShot(1000, &window, grab);
        });
      }
      if (!menu.isEmpty()) {
        QTimer::singleShot(500, &window, [&window, menu] {
          for (QAction* action : window.menuBar()->findChildren<QAction*>())
            if (action->text().remove('&').startsWith(menu)) {
              action->trigger();
              break;
            }
        });
      }
    }
    return QApplication::exec();
  } catch (const std::exception& error) {
    ReportError(error.what());
  } catch (...) {
    ReportError("");
  }
  return 1;
}
