// tessarine-cli: the headless front end. It fills the same settings the window holds, runs
// the same generators through CliHost, and reports what it wrote.
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <string>

#include "cli/CliHost.h"
#include "engine/Glyph.h"
#include "engine/TextCodec.h"
#include "output/PreviewFiles.h"

namespace {

using tess::GlyphSettings;

// Exit codes: 0 the requested files were written; 2 nothing (or not everything) was written
// because a save failed, was stopped or the codes were reversed; 3 the input was unusable (a
// size, font or cell that cannot be used); CLI11 reports usage errors with its own codes.
constexpr int kExitNotWritten = 2;
constexpr int kExitBadInput = 3;

// Options every command shares, with the window's defaults.
struct CommonOptions {
  std::string font = GlyphSettings{}.font.face;
  std::string fontFile;
  int faceIndex = 0;
  int height = 29;
  bool bold = true;
  bool italic = false;
  bool underline = false;
  bool strikeout = false;
  std::string charset = "GB2312";
  std::string color = "FFFFFF";
  std::string background = "000000";
  std::string cell = "32x32";
  int x = 1;
  int y = -4;
  std::string rotate = "0";
  bool mirrorX = false;
  bool mirrorY = false;
  bool noLeftAlign = false;
  // Generators
  std::string start = "A1A0";
  std::string end = "F7FF";
  bool noHalfWidth = false;
  std::string out;
  bool replace = false;
  // Preview
  std::string text = "\xE6\xB1\x89";  // 汉
  std::string record;
  bool ascii = false;
};

void AddCommonOptions(CLI::App* app, CommonOptions& o) {
  app->add_option("--font", o.font,
                  "Font family to draw with; a missing one resolves to the nearest installed face")
      ->capture_default_str();
  app->add_option("--font-file", o.fontFile, "Draw with this font file instead of a family");
  app->add_option("--face-index", o.faceIndex, "Face inside a font collection file")
      ->capture_default_str();
  app->add_option("--height", o.height, "Character height in pixels")->capture_default_str();
  app->add_flag("--bold,!--no-bold", o.bold, "Bold (default on)");
  app->add_flag("--italic", o.italic, "Italic");
  app->add_flag("--underline", o.underline, "Underline");
  app->add_flag("--strikeout", o.strikeout, "Strike-out");
  app->add_option("--charset", o.charset,
                  "Character set of the font (GB2312, BIG5, ANSI, SHIFTJIS, ...)")
      ->capture_default_str();
  app->add_option("--color", o.color, "Font colour as RRGGBB")->capture_default_str();
  app->add_option("--background", o.background, "Background colour as RRGGBB")
      ->capture_default_str();
  app->add_option("--cell", o.cell, "Cell size WxH in pixels")->capture_default_str();
  app->add_option("--x", o.x, "Horizontal text offset in pixels (positive moves right)")
      ->capture_default_str();
  app->add_option("--y", o.y, "Vertical text offset in pixels (negative moves up)")
      ->capture_default_str();
  app->add_option("--rotate", o.rotate, "Quarter turn: 0, r90 (clockwise) or l90")
      ->check(CLI::IsMember({"0", "r90", "l90"}, CLI::ignore_case))
      ->capture_default_str();
  app->add_flag("--mirror-x", o.mirrorX, "Mirror left to right");
  app->add_flag("--mirror-y", o.mirrorY, "Mirror top to bottom");
  app->add_flag("--no-left-align", o.noLeftAlign, "Keep the ink where it was drawn");
}

void AddGeneratorOptions(CLI::App* app, CommonOptions& o, bool codes) {
  if (codes) {
    app->add_option("--start", o.start, "Start code, four hex digits")->capture_default_str();
    app->add_option("--end", o.end, "End code, four hex digits")->capture_default_str();
  }
  app->add_option("--out", o.out,
                  "Library file name (\".bin\" is added unless the name holds it); an existing "
                  "file gets the library appended")
      ->required();
  app->add_flag("--replace", o.replace, "Replace the file's content instead of appending");
}

// Splits "WxH" into the two size texts; they are converted later, as the window's fields are.
bool SplitCell(const std::string& cell, std::string& w, std::string& h) {
  const auto at = cell.find_first_of("xX");
  if (at == std::string::npos) return false;
  w = cell.substr(0, at);
  h = cell.substr(at + 1);
  return true;
}

// The largest character height a font is drawn at.
constexpr int kMaxHeight = 16384;

bool BuildSettings(const CommonOptions& o, GlyphSettings& s) {
  // Checked here rather than by the option parser, so that a text that is no number at all
  // still gets the parser's own message. Negating INT_MIN would overflow.
  if (o.height < -kMaxHeight || o.height > kMaxHeight) {
    std::cerr << "tessarine-cli: --height " << o.height << " is out of range (" << -kMaxHeight
              << " to " << kMaxHeight << ")\n";
    return false;
  }
  s.font.face = o.font;
  s.font.fontFile = o.fontFile;
  s.font.faceIndex = o.faceIndex;
  s.font.height = -o.height;
  s.font.bold = o.bold;
  s.font.italic = o.italic;
  s.font.underline = o.underline;
  s.font.strikeOut = o.strikeout;
  if (!tess::CharsetFromName(o.charset, s.font.charset)) {
    std::cerr << "tessarine-cli: unknown character set '" << o.charset << "'\n";
    return false;
  }
  s.fontColorText = o.color;
  s.backColorText = o.background;
  if (!SplitCell(o.cell, s.cellWidthText, s.cellHeightText)) {
    std::cerr << "tessarine-cli: --cell takes WxH, such as 32x32, not '" << o.cell << "'\n";
    return false;
  }
  s.startCodeText = o.start;
  s.endCodeText = o.end;
  s.offsetX = o.x;
  s.offsetY = o.y;
  s.transform.rotation = o.rotate == "r90" || o.rotate == "R90" ? 1 : o.rotate == "0" ? 0 : 2;
  s.transform.reverseX = o.mirrorX;
  s.transform.reverseY = o.mirrorY;
  s.transform.leftAlign = !o.noLeftAlign;
  s.halfWidthAscii = !o.noHalfWidth;
  s.testText = tess::Utf8ToUtf16(o.text);
  return true;
}

// Resolves the font and says what it became; false (after a message) for an unusable font.
bool ReportFont(tess::CliHost& host) {
  const tess::FontDescription& font = host.Settings().font;
  const tess::ResolvedFace face = host.Fonts().Resolve(font);
  std::cout << "Font: " << (font.fontFile.empty() ? font.face : font.fontFile) << " -> "
            << face.family << " " << face.style << " (" << face.file << ", face " << face.index
            << (face.syntheticBold ? ", synthetic bold" : "")
            << (face.syntheticItalic ? ", synthetic italic" : "") << ")\n";
  return true;
}

// Sixteen shades from blank to full ink, one per pixel-word level.
void PrintCell(const tess::WorkBitmap& cell) {
  static const char kShades[] = " .,:;-=+*xoXO#%@";
  for (int y = 0; y < cell.Height(); ++y) {
    std::string line;
    for (int x = 0; x < cell.Width(); ++x) line += kShades[(cell.Pixel(x, y) & 0xFF) >> 4];
    std::cout << line << '\n';
  }
}

int RunPreview(tess::CliHost& host, const CommonOptions& o) {
  const GlyphSettings& s = host.Settings();
  host.SizeCellFromSettings();
  tess::WorkBitmap& cell = host.WorkingBitmap();
  const tess::GlyphStepSettings step = host.GlyphStep();
  tess::RenderGlyph(cell, host.Fonts(), step.font, tess::ParseColorText(s.fontColorText),
                    tess::ParseColorText(s.backColorText), step.offsetX, step.offsetY, s.testText);
  cell = tess::TransformGlyph(std::move(cell), step.transform);

  std::string error;
  if (!o.out.empty()) {
    if (!tess::WritePngFile(o.out, cell.Width(), cell.Height(),
                            cell.Empty() ? nullptr : cell.Row(0), error)) {
      std::cerr << "tessarine-cli: " << error << '\n';
      return kExitNotWritten;
    }
    std::cout << "Preview: " << o.out << " (" << cell.Width() << " x " << cell.Height()
              << " pixels)\n";
  }
  if (!o.record.empty()) {
    std::vector<std::uint8_t> record(static_cast<std::size_t>(cell.Width()) * cell.Height() * 2);
    tess::PackGlyphPixels(cell, record.data());
    if (!tess::ReplaceFileContent(o.record, record.data(), record.size(), error)) {
      std::cerr << "tessarine-cli: " << error << '\n';
      return kExitNotWritten;
    }
    std::cout << "Record: " << o.record << " (" << record.size() << " bytes)\n";
  }
  if (o.ascii || (o.out.empty() && o.record.empty())) PrintCell(cell);
  return 0;
}

int RunGenerator(tess::CliHost& host, const std::string& command) {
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
    result = tess::MakeGb2312Library(host);
  } else if (command == "ascii") {
    result = tess::MakeAsciiLibrary(host);
  } else {
    result = tess::MakeUnicodeLibrary(host);
  }
  const tess::LibraryOutput& output = host.Output();
  if (result == tess::kGeneratorStopped) {
    std::cerr << "tessarine-cli: stopped; nothing was written\n";
    return kExitNotWritten;
  }
  if (result != tess::kGeneratorDone) return kExitNotWritten;
  if (output.LastLibraryResult() != tess::kLibraryWritten) return kExitNotWritten;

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
  const tess::GlyphSettings& s = host.Settings();
  const bool listDue = command == "ascii" ||
                       (command == "gb2312" && tess::ParseCodeText(s.startCodeText).high <= 0xA3 &&
                        tess::ParseCodeText(s.endCodeText).high >= 0xA3);
  if (!listDue) return 0;
  if (output.LastWidthListResult() != tess::kWidthListWritten) {
    std::cerr << "tessarine-cli: the width list was not written\n";
    return kExitNotWritten;
  }
  std::cout << "Width list: " << output.LastWidthListPath() << '\n';
  return 0;
}

void OnInterrupt(int) {
  tess::CliHost::RequestStop();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Tessarine turns an installed font into bitmap font libraries for devices that draw text "
      "from pre-rendered glyphs.",
      "tessarine-cli"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "tessarine-cli 1.32");
  CommonOptions o;

  CLI::App* preview = app.add_subcommand("preview", "Draw one text as the window's preview does");
  AddCommonOptions(preview, o);
  preview->add_option("--text", o.text, "Text to draw")->capture_default_str();
  preview->add_option("--out", o.out, "Write the transformed cell as a PNG picture");
  preview->add_option("--record", o.record, "Write the cell's packed glyph record");
  preview->add_flag("--ascii", o.ascii, "Print the cell in 16 shades");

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

  CLI11_PARSE(app, argc, argv);

  GlyphSettings settings;
  if (!BuildSettings(o, settings)) return kExitBadInput;
  const std::string command = app.get_subcommands().front()->get_name();

  try {
    tess::CliHost host(settings, o.out);
    host.SetReplace(o.replace);
    host.SetShowProgress(isatty(STDERR_FILENO) == 1);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND;  // a second Ctrl-C ends the program at once
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    signal(SIGXFSZ, SIG_IGN);  // a write past the file size limit fails (EFBIG) and is undone

    ReportFont(host);
    if (command == "preview") return RunPreview(host, o);
    return RunGenerator(host, command);
  } catch (const tess::ConversionError& error) {
    std::cerr << "tessarine-cli: " << error.what() << '\n';
  } catch (const tess::CellAllocationError& error) {
    std::cerr << "tessarine-cli: " << error.what() << '\n';
  } catch (const tess::FontError& error) {
    std::cerr << "tessarine-cli: " << error.what() << '\n';
  }
  return kExitBadInput;
}
