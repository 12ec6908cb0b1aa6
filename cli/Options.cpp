#include "cli/Options.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string_view>

#include "engine/TextCodec.h"
#include "generators/CHeader.h"
#include "generators/CharSet.h"

namespace tess::cli {

namespace {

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

// CLI11 shows a negated flag as "--bold,--no-bold{false}", which reads as if bold were off;
// the descriptions say what each flag does, so the names are shown bare.
class PlainFormatter : public CLI::Formatter {
 public:
  std::string make_option_name(const CLI::Option* opt, bool positional) const override {
    std::string name = CLI::Formatter::make_option_name(opt, positional);
    for (std::size_t open; (open = name.find('{')) != std::string::npos;) {
      const std::size_t close = name.find('}', open);
      if (close == std::string::npos) break;
      name.erase(open, close - open + 1);
    }
    return name;
  }
};

constexpr const char* kHelpFooter =
    R"(--height: a positive value is the character (em) height in pixels; a negative value is
the font's whole cell height, ascent plus descent, instead. Noto Sans CJK's cell is 1.448 em,
so --height -42 draws the same glyphs as --height 29. 0 draws at 12 pixels.

Exit status:
  0        the requested files were written; inspect: the library is sound
  1        inspect: a check failed (each fault is on a line of its own)
  2        a requested file was not written; a generator then wrote nothing (the save
           failed, was stopped by Ctrl-C, or the codes were reversed); preview names each
           file it could not write and still writes the others; inspect: the sheet was
           not written
  3        unusable input: a size that is not a number, a font that cannot be used, a cell
           too large to allocate, format options that do not go together, a --chars file
           that cannot be read or is not UTF-8; inspect: a file it cannot read, a code
           not in the library, a sheet above 16384 pixels a side
  4        the library was written, a file that goes with it (its width list, index, C
           header or --report file) was not
  100-127  the command line could not be parsed: 104 a value of the wrong type, 105 a value
           not allowed, 106 a required option or the command missing, 107 an option without
           the option it needs, 108 options that exclude each other, 109 an unknown option
           or argument)";

// True when `text` is six hex digits, with an optional leading '#'.
bool IsSixHexDigits(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The colour as RRGGBB.
std::string ColorName(ColorValue color) {
  char name[8];
  std::snprintf(name, sizeof name, "%02X%02X%02X", static_cast<unsigned>(color & 0xFF),
                static_cast<unsigned>(color >> 8 & 0xFF),
                static_cast<unsigned>(color >> 16 & 0xFF));
  return name;
}

// A colour text keeps its lenient reading (non-hex characters skipped, short texts
// right-aligned), but a text that is not plainly RRGGBB gets a word on what it became:
// "white" reads as 00000E, which draws next to nothing.
void WarnAboutColor(const char* option, const std::string& text) {
  if (IsSixHexDigits(text)) return;
  std::cerr << "tessarine-cli: warning: " << option << " '" << text
            << "' is not six hex digits (RRGGBB); it reads as " << ColorName(ParseColorText(text))
            << '\n';
}

}  // namespace

void ConfigureHelp(CLI::App& app) {
  app.formatter(std::make_shared<PlainFormatter>());
  app.footer(kHelpFooter);
}

void AddCommonOptions(CLI::App* app, CommonOptions& o) {
  app->add_option("--font", o.font,
                  "Font family to draw with; a missing one resolves to the nearest installed face")
      ->capture_default_str();
  app->add_option("--font-file", o.fontFile, "Draw with this font file instead of a family");
  app->add_option("--face-index", o.faceIndex, "Face inside a font collection file")
      ->capture_default_str();
  app->add_option("--height", o.height,
                  "Character height in pixels; a negative value is the whole cell height, "
                  "ascent plus descent (see below)")
      ->capture_default_str();
  app->add_flag("--bold,!--no-bold", o.bold, "Bold is on unless --no-bold is given");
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
  app->add_option_function<std::string>(
      "--report",
      [&o](const std::string& name) {
        o.report = name;
        o.reportGiven = true;
      },
      "Write the run report as JSON: every glyph's ink box, losses and faces, the "
      "fit, and the command line that makes the same library");
  app->add_flag("--fit", o.fit,
                "Find the offsets nearest to --x/--y that keep every glyph whole, then generate "
                "with them");
  AddFormatOptions(app, o);
  CLI::Option* header = app->add_option(
      "--c-header", o.cHeader,
      "Also write a C header describing the library (cell, format, layout, codes, an offset "
      "function)");
  app->add_option("--c-name", o.cName,
                  "Name prefix of the header's macros and functions (default: from the header's "
                  "file name)")
      ->needs(header);
  app->add_flag("--c-array", o.cArray,
                "Embed the library's bytes in the C header (libraries up to 16 MiB)")
      ->needs(header);
}

void AddFormatOptions(CLI::App* app, CommonOptions& o) {
  std::vector<std::string> names;
  for (const FormatEntry& f : PixelFormats()) names.emplace_back(f.name);
  std::string help = "Pixel format of the records:";
  for (const FormatEntry& f : PixelFormats())
    help += std::string(" ") + f.name + " (" + f.description + ");";
  help.back() = '.';
  app->add_option("--format", o.format, help)->check(CLI::IsMember(names))->capture_default_str();
  app->add_option("--bit-order", o.bitOrder,
                  "Where a byte's first pixel goes, with several pixels to a byte: msb (the "
                  "default with rows) or lsb (the default with columns)")
      ->check(CLI::IsMember({"msb", "lsb"}));
  app->add_option("--scan", o.scan,
                  "rows, or columns (mono only: each byte 8 vertical pixels, bit 0 at the top, "
                  "pages of 8 rows)")
      ->check(CLI::IsMember({"rows", "columns"}))
      ->capture_default_str();
  app->add_option("--threshold", o.threshold,
                  "mono: a pixel is set from this 4-bit level on (1 to 15)")
      ->check(CLI::Range(1, 15))
      ->capture_default_str();
}

bool BuildRecordFormat(const CommonOptions& o, RecordFormat& format) {
  std::optional<BitOrder> order;
  if (o.bitOrder == "msb") order = BitOrder::kMsbFirst;
  if (o.bitOrder == "lsb") order = BitOrder::kLsbFirst;
  std::string error;
  const std::optional<RecordFormat> made = MakeRecordFormat(
      o.format, order, o.scan == "columns" ? Scan::kColumns : Scan::kRows, o.threshold, error);
  if (!made) {
    std::cerr << "tessarine-cli: " << error << '\n';
    return false;
  }
  format = *made;
  return true;
}

bool BuildGenerationOptions(const CommonOptions& o, GenerationOptions& options) {
  if (!BuildRecordFormat(o, options.format)) return false;
  if (!o.chars.empty()) {
    std::ifstream in(o.chars, std::ios::binary);
    if (!in) {
      std::cerr << "tessarine-cli: --chars " << o.chars
                << ": cannot be read: " << std::strerror(errno) << '\n';
      return false;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
      std::cerr << "tessarine-cli: --chars " << o.chars << ": cannot be read\n";
      return false;
    }
    std::string error;
    std::optional<std::vector<char16_t>> codes = ParseCharSet(bytes, error);
    if (!codes) {
      std::cerr << "tessarine-cli: --chars " << o.chars << ": " << error << '\n';
      return false;
    }
    options.chars = std::move(*codes);
  }
  if (!o.cName.empty() && !IsCIdentifier(o.cName)) {
    std::cerr << "tessarine-cli: --c-name '" << o.cName
              << "' is not a C identifier (letters, digits and _, not starting with a digit)\n";
    return false;
  }
  options.cHeaderPath = o.cHeader;
  options.cName = o.cName;
  options.cArray = o.cArray;
  return true;
}

std::vector<std::string> CommandArguments(const std::string& command, const CommonOptions& o) {
  std::vector<std::string> args = {command};
  auto add = [&args](const char* name, const std::string& value) {
    args.push_back(name);
    args.push_back(value);
  };
  if (o.fontFile.empty()) {
    add("--font", o.font);
  } else {
    add("--font-file", o.fontFile);
    add("--face-index", std::to_string(o.faceIndex));
  }
  add("--height", std::to_string(o.height));
  args.push_back(o.bold ? "--bold" : "--no-bold");
  if (o.italic) args.push_back("--italic");
  if (o.underline) args.push_back("--underline");
  if (o.strikeout) args.push_back("--strikeout");
  add("--charset", o.charset);
  add("--color", o.color);
  add("--background", o.background);
  add("--cell", o.cell);
  add("--x", std::to_string(o.x));
  add("--y", std::to_string(o.y));
  add("--rotate", o.rotate);
  if (o.mirrorX) args.push_back("--mirror-x");
  if (o.mirrorY) args.push_back("--mirror-y");
  if (o.noLeftAlign) args.push_back("--no-left-align");
  if (command == "unicode" && !o.chars.empty()) {
    add("--chars", o.chars);
  } else if (command != "ascii") {
    add("--start", o.start);
    add("--end", o.end);
  }
  if ((command == "gb2312" || command == "gbk") && o.noHalfWidth) args.push_back("--no-half-width");
  add("--format", o.format);
  const FormatEntry* format = FindPixelFormat(o.format);
  if (format != nullptr && format->bitOrderApplies) {
    add("--bit-order", !o.bitOrder.empty() ? o.bitOrder : o.scan == "columns" ? "lsb" : "msb");
  }
  if (format != nullptr && format->columnsScan) {
    add("--scan", o.scan);
    add("--threshold", std::to_string(o.threshold));
  }
  add("--out", o.out);
  if (!o.cHeader.empty()) add("--c-header", o.cHeader);
  if (!o.cName.empty()) add("--c-name", o.cName);
  if (o.cArray) args.push_back("--c-array");
  return args;
}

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
  if (!CharsetFromName(o.charset, s.font.charset)) {
    std::cerr << "tessarine-cli: unknown character set '" << o.charset << "'\n";
    return false;
  }
  WarnAboutColor("--color", o.color);
  WarnAboutColor("--background", o.background);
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
  s.testText = Utf8ToUtf16(o.text);
  return true;
}

void ReportFont(CliHost& host) {
  const FontDescription& font = host.Settings().font;
  const ResolvedFace face = host.Fonts().Resolve(font);
  std::cout << "Font: " << (font.fontFile.empty() ? font.face : font.fontFile) << " -> "
            << face.family << " " << face.style << " (" << face.file << ", face " << face.index
            << (face.syntheticBold ? ", synthetic bold" : "")
            << (face.syntheticItalic ? ", synthetic italic" : "") << ")\n";
}

}  // namespace tess::cli
