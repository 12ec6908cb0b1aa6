// Times the default GB2312 generation (rows A1 to F7, 32 x 32 cells, the default font) run
// from the window against the same generation run through the command line's host, and
// prints both times and their ratio. The window runs on Qt's offscreen platform unless
// QT_QPA_PLATFORM names another, with its save dialog answered by a temporary file name.
//
//   bench_window_vs_cli [rounds]     (default 3 rounds after one warm-up round each)
#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/host/CliHost.h"
#include "ui/Unit1.h"

namespace {

// Answers the save dialog with a fixed name and keeps the messages.
class AnsweringDialogs : public tess::TDialogs {
 public:
  explicit AnsweringDialogs(std::string name) : name_(std::move(name)) {}
  bool RunFontDialog(tess::FontDescription&) override { return false; }
  bool RunSaveDialog(std::string& fileName, const std::string&, const std::string&) override {
    fileName = name_;
    return true;
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;

 private:
  std::string name_;
};

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;

  QTemporaryDir folder;
  const std::string windowName = folder.filePath("window").toStdString();
  const std::string cliName = folder.filePath("cli").toStdString();

  AnsweringDialogs dialogs(windowName);
  tess::TForm1 form(&dialogs);
  form.show();
  QApplication::processEvents();

  const tess::GlyphSettings defaults;
  tess::CliHost cli(defaults, cliName);
  cli.SizeCellFromSettings();

  auto runWindow = [&] {
    std::filesystem::remove(windowName + ".bin");
    const auto start = Clock::now();
    form.BtnMFont2Click();
    return Seconds(start);
  };
  auto runCli = [&] {
    std::filesystem::remove(cliName + ".bin");
    const auto start = Clock::now();
    tess::MakeGb2312Library(cli);
    return Seconds(start);
  };

  // One round each to open and cache the faces, then alternate so that both see the same
  // machine load.
  runWindow();
  runCli();
  std::vector<double> window;
  std::vector<double> command;
  for (int i = 0; i < rounds; ++i) {
    window.push_back(runWindow());
    command.push_back(runCli());
  }

  const auto windowBytes = std::filesystem::file_size(windowName + ".bin");
  const auto cliBytes = std::filesystem::file_size(cliName + ".bin");
  const bool same = ReadAll(windowName + ".bin") == ReadAll(cliName + ".bin");
  const double w = Median(window);
  const double c = Median(command);
  std::printf("GB2312 default generation, %d rounds (median)\n", rounds);
  std::printf("  window:       %.3f s  (%ju bytes)\n", w, static_cast<std::uintmax_t>(windowBytes));
  std::printf("  command line: %.3f s  (%ju bytes)\n", c, static_cast<std::uintmax_t>(cliBytes));
  std::printf("  libraries %s\n", same ? "identical" : "DIFFER");
  std::printf("  ratio window / command line: %.3f (limit 1.3)\n", w / c);
  return same && w <= 1.3 * c ? 0 : 1;
}
