// "gb2312", "ascii" and "unicode": the library generators, run through CliHost, and the
// report of what they wrote.
#include <cstdint>
#include <iostream>
#include <string>

#include "cli/Commands.h"

namespace tess::cli {

void AddGeneratorCommands(CLI::App& app, CommonOptions& o) {
  CLI::App* gb2312 = app.add_subcommand("gb2312", "GB2312 library: rows of 94 double-byte codes");
  AddCommonOptions(gb2312, o);
  AddGeneratorOptions(gb2312, o, true);
  gb2312->add_flag("--no-half-width", o.noHalfWidth,
                   "Draw row A3 from its full-width characters, not from plain ASCII");

  CLI::App* ascii =
      app.add_subcommand("ascii", "ASCII library: header of sizes and widths, 95 glyphs");
  AddCommonOptions(ascii, o);
  AddGeneratorOptions(ascii, o, false);

  CLI::App* unicode = app.add_subcommand("unicode", "UTF-16 code-unit range library");
  AddCommonOptions(unicode, o);
  AddGeneratorOptions(unicode, o, true);
}

int RunGenerator(CliHost& host, const std::string& command) {
  // The ASCII generator sizes the cell from the size fields itself; the others start from the
  // working bitmap as the window's last preview left it.
  if (command == "ascii") {
    host.SizeCellFromSettings();
  } else {
    host.SizeCellAsPreviewLeavesIt();
  }
  const int w = host.WorkingBitmap().Width();
  const int h = host.WorkingBitmap().Height();
  int result = 0;
  if (command == "gb2312") {
    result = MakeGb2312Library(host);
  } else if (command == "ascii") {
    result = MakeAsciiLibrary(host);
  } else {
    result = MakeUnicodeLibrary(host);
  }
  const LibraryOutput& output = host.Output();
  if (result == kGeneratorStopped) {
    std::cerr << "tessarine-cli: stopped; nothing was written\n";
    return kExitNotWritten;
  }
  if (result != kGeneratorDone) return kExitNotWritten;
  if (output.LastLibraryResult() != kLibraryWritten) return kExitNotWritten;

  // The file may have held something before; report what this run appended.
  const std::uint64_t record = static_cast<std::uint64_t>(w) * h * 2;
  std::cout << "Library: " << output.FLibraryPath << '\n';
  if (command == "ascii") {
    std::cout << "Records: 95 of " << record << " bytes behind a 97-byte header ("
              << 95 * record + 97 << " bytes)\n";
  } else {
    const auto bytes = output.LastLibraryBytes();
    std::cout << "Records: " << (record ? bytes / record : 0) << " of " << record << " bytes ("
              << bytes << " bytes)\n";
  }

  // A width list goes with every ASCII library and with GB2312 libraries that hold row A3.
  const GlyphSettings& s = host.Settings();
  const bool listDue =
      command == "ascii" || (command == "gb2312" && ParseCodeText(s.startCodeText).high <= 0xA3 &&
                             ParseCodeText(s.endCodeText).high >= 0xA3);
  if (!listDue) return 0;
  if (output.LastWidthListResult() != kWidthListWritten) {
    // The library is in the file: a caller that retried on "nothing written" would append it
    // a second time, so this case has its own status.
    std::cerr << "tessarine-cli: the library was written, its width list was not: "
              << output.FLibraryPath << " holds the new library, "
              << WidthListFileName(output.FLibraryPath) << " was not written\n";
    return kExitWidthListNotWritten;
  }
  std::cout << "Width list: " << output.LastWidthListPath() << '\n';
  return 0;
}

}  // namespace tess::cli
