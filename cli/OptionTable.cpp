// The option table. Adding a setting to the command line:
//   1. a field for its value, with its default taken from DefaultSettings() where the window
//      has the setting, in CommonOptions (cli/Options.h);
//   2. one entry below: name, group, the commands that take it, help, the field, its choices or
//      range, when the report's command records it, and (for a glyph setting) its apply;
//   3. its use: a field in GlyphSettings that the apply fills, or the code that reads it;
//   4. a sample value in tests/cli/test_option_table.cpp (the table test asks for one).
// The help, manual page, completion, recorded command, report keys and inspect --from follow
// from the entry. docs/adding-an-option.md says the same at more length.
#include "cli/OptionTable.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

#include "cli/CodeText.h"
#include "engine/Hex.h"
#include "engine/pack/PixelFormat.h"
#include "engine/RasterOptions.h"
#include "engine/TextCodec.h"
#include "export/Writers.h"
#include "engine/layout/Layout.h"

namespace tess::cli {

namespace {

// The largest character height a font is drawn at.

// Splits "WxH" into the two size texts; they are converted later, as the window's fields are.
bool SplitCell(const std::string& cell, std::string& w, std::string& h) {
  const auto at = cell.find_first_of("xX");
  if (at == std::string::npos) return false;
  w = cell.substr(0, at);
  h = cell.substr(at + 1);
  return true;
}

// True when `text` is six hex digits, with an optional leading '#'.
bool IsSixHexDigits(std::string_view text) {
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A colour text keeps its lenient reading (non-hex characters skipped, short texts
// right-aligned), but a text that is not plainly RRGGBB gets a word on what it became:
// "white" reads as 00000E, which draws next to nothing.
void WarnAboutColor(const char* option, const std::string& text) {
  if (IsSixHexDigits(text)) return;
  std::cerr << "tessarine-cli: warning: " << option << " '" << text
            << "' is not six hex digits (RRGGBB); it reads as " << ColorText(ParseColorText(text))
            << '\n';
}

// A code text keeps the window's positional reading; one that is not four hex digits (after
// an optional U+ or 0x) gets a word on the code it became: "14E2D" reads as 14E2.
void WarnAboutCode(const char* option, const std::string& text) {
  const std::string warning = CodeTextWarning(option, text);
  if (!warning.empty()) std::cerr << "tessarine-cli: " << warning << '\n';
}

// "ANSI (en), DEFAULT (any language), ...": each character set and the faces it picks.
std::string CharsetHelp() {
  std::string help =
      "Character set of the font (any case); it picks installed faces for its language:";
  for (Charset charset : KnownCharsets()) {
    const std::string language = CharsetLanguage(charset);
    help += std::string(" ") + CharsetName(charset) + " (" +
            (language.empty() ? std::string("any language") : language) + "),";
  }
  help.back() = '.';
  return help;
}

std::vector<std::string> CharsetNames() {
  std::vector<std::string> names;
  for (Charset charset : KnownCharsets()) names.emplace_back(CharsetName(charset));
  return names;
}

// The format named by --format, or nullptr.
const FormatEntry* FormatOf(const CommonOptions& o) {
  return FindPixelFormat(o.format);
}

std::string FormatHelp() {
  std::string help = "Pixel format of the records:";
  for (const FormatEntry& f : PixelFormats())
    help += std::string(" ") + f.name + " (" + f.description + ");";
  help.back() = '.';
  return help;
}

std::vector<std::string> FormatNames() {
  std::vector<std::string> names;
  for (const FormatEntry& f : PixelFormats()) names.emplace_back(f.name);
  return names;
}

std::string ExportFormatHelp() {
  std::string help = "Font format to write:";
  for (const ExportFormat& f : ExportFormats())
    help += std::string(" ") + f.name + " (" + f.description + ");";
  help.back() = '.';
  return help;
}

std::vector<std::string> ExportFormatNames() {
  std::vector<std::string> names;
  for (const ExportFormat& f : ExportFormats()) names.emplace_back(f.name);
  return names;
}

// The commands whose default rows are their code page's own, as the layouts define them.
const std::vector<CommandRows>& Rows() {
  static const std::vector<CommandRows> rows = [] {
    std::vector<CommandRows> made;
    for (const LayoutName& layout : LayoutNames()) {
      const CodeSpan span = layout.defaultCodes;
      if (span.start != 0 || span.end != 0)
        made.push_back({layout.name, Hex(span.start, 4), Hex(span.end, 4)});
    }
    return made;
  }();
  return rows;
}

// "(gbk: 8140, big5: A140 unless given)" for --start.
std::string RowsNote(bool start) {
  std::string note = "(";
  for (const CommandRows& rows : Rows())
    note += std::string(note.size() > 1 ? ", " : "") + rows.command + ": " +
            (start ? rows.start : rows.end);
  return note + " unless given)";
}

constexpr unsigned kFontCommands = kGeneratorCommands | kPreviewCommand;
// The font options export takes besides the commands that draw cells.
constexpr unsigned kFaceCommands = kFontCommands | kExportCommand;

// Whether --threshold is recorded: a generator's mono records in columns, or an export at
// 1 bit per pixel (a format's default for the 1-bit formats).
bool RecordsThreshold(const CommonOptions& o) {
  if (!o.to.empty()) return o.bpp == 1 || (o.bpp == 0 && o.to.rfind("lvgl", 0) != 0);
  const FormatEntry* format = FindPixelFormat(o.format);
  return format != nullptr && format->columnsScan;
}

std::vector<OptionSpec> MakeTable() {
  using O = CommonOptions;
  std::vector<OptionSpec> t;
  auto byFile = [](const O& o) { return !o.fontFile.empty(); };

  OptionSpec* s = &t.emplace_back();
  s->name = "--font";
  s->commands = kFaceCommands;
  s->help =
      "Font family to draw with; a missing one resolves to the nearest "
      "installed face";
  s->field = &O::font;
  s->showDefault = true;
  s->recordIf = [](const O& o) { return o.fontFile.empty(); };
  s->apply = [](const O& o, GlyphSettings& g, std::string&) {
    g.font.face = o.font;
    return true;
  };
  s = &t.emplace_back();
  s->name = "--font-file";
  s->commands = kFaceCommands;
  s->help = "Draw with this font file instead of a family";
  s->field = &O::fontFile;
  s->recordIf = byFile;
  s->apply = [](const O& o, GlyphSettings& g, std::string&) {
    g.font.fontFile = o.fontFile;
    return true;
  };
  s = &t.emplace_back();
  s->name = "--face-index";
  s->commands = kFaceCommands;
  s->help = "Face inside a font collection file (with --font, inside the file the family "
            "matched)";
  s->field = &O::faceIndex;
  s->showDefault = true;
  s->recordIf = [](const O& o) { return !o.fontFile.empty() || o.faceIndex != 0; };
  s->apply = [](const O& o, GlyphSettings& g, std::string&) {
    g.font.faceIndex = o.faceIndex;
    return true;
  };
  s = &t.emplace_back();
  s->name = "--height";
  s->commands = kFaceCommands;
  s->help =
      "Character height in pixels; a negative value is the whole cell height, "
      "ascent plus descent (see below)";
  s->field = &O::height;
  s->showDefault = true;
  s->apply = [](const O& o, GlyphSettings& g, std::string& error) {
    // Checked here rather than by the option parser, so that a text that is no number at all
    // still gets the parser's own message. Negating INT_MIN would overflow.
    if (o.height < -kMaxPixelSize || o.height > kMaxPixelSize) {
      error = "--height " + std::to_string(o.height) + " is out of range (" +
              std::to_string(-kMaxPixelSize) + " to " + std::to_string(kMaxPixelSize) + ")";
      return false;
    }
    g.font.height = EngineHeight(o.height);
    return true;
  };
  s = &t.emplace_back();
  s->name = "--bold";
  s->negation = "--no-bold";
  s->commands = kFaceCommands;
  s->help = "Bold is on unless --no-bold is given";
  s->field = &O::bold;
  s->apply = [](const O& o, GlyphSettings& g, std::string&) {
    g.font.bold = o.bold;
    return true;
  };
  s = &t.emplace_back();
  s->name = "--italic";
  s->commands = kFaceCommands;
  s->help = "Italic";
  s->field = &O::italic;
  s->record = Record::kWhenSet;
  s->apply = [](const O& o, GlyphSettings& g, std::string&) {
    g.font.italic = o.italic;
    return true;
  };
  s = &t.emplace_back();
  s->name = "--underline";
  s->commands = kFontCommands;
  s->help = "Underline";
  s->field = &O::underline;
  s->record = Record::kWhenSet;
  s->apply = [](const O& o, GlyphSettings& g, std::string&) {
    g.font.underline = o.underline;
    return true;
  };
  s = &t.emplace_back();
  s->name = "--strikeout";
  s->commands = kFontCommands;
  s->help = "Strike-out";
  s->field = &O::strikeout;
  s->record = Record::kWhenSet;
  s->apply = [](const O& o, GlyphSettings& g, std::string&) {
    g.font.strikeOut = o.strikeout;
    return true;
  };
  s = &t.emplace_back();
  s->name = "--charset";
  s->commands = kFontCommands;
  s->help = CharsetHelp();
  s->field = &O::charset;
  s->choices = CharsetNames();
  s->offerOnly = true;  // an unknown name is refused with its own message (exit 3)
  s->showDefault = true;
  s->apply = [](const O& o, GlyphSettings& g, std::string& error) {
    if (CharsetFromName(o.charset, g.font.charset)) return true;
    error = "unknown character set '" + o.charset + "'";
    return false;
  };
  s = &t.emplace_back();
  s->name = "--color";
  s->commands = kFontCommands;
  s->help = "Font colour as RRGGBB";
  s->field = &O::color;
  s->showDefault = true;
  s->apply = [](const O& o, GlyphSettings& g, std::string&) {
    WarnAboutColor("--color", o.color);
    g.fontColorText = o.color;
    return true;
  };
  s = &t.emplace_back();
  s->name = "--background";
  s->commands = kFontCommands;
  s->help = "Background colour as RRGGBB";
  s->field = &O::background;
  s->showDefault = true;
  s->apply = [](const O& o, GlyphSettings& g, std::string&) {
    WarnAboutColor("--background", o.background);
    g.backColorText = o.background;
    return true;
  };
  s = &t.emplace_back();
  s->name = "--cell";
  s->commands = kFontCommands | kInspectCommand;
  s->help = "Cell size WxH in pixels";
  s->otherHelpCommands = kInspectCommand;
  s->otherHelp = "Cell size WxH the library was written with";
  s->field = &O::cell;
  s->showDefault = true;
  s->apply = [](const O& o, GlyphSettings& g, std::string& error) {
    if (!SplitCell(o.cell, g.cellWidthText, g.cellHeightText)) {
      error = "--cell takes WxH, such as 32x32, not '" + o.cell + "'";
      return false;
    }
    // The sizes are converted where the window converts them; checked here too, so that the
    // message names the option and a negative size is refused rather than drawn as 0.
    for (const std::string* size : {&g.cellWidthText, &g.cellHeightText}) {
      try {
        if (StrToInt(*size) < 0) {
          error = "--cell " + o.cell + ": a cell size cannot be negative";
          return false;
        }
      } catch (const ConversionError& e) {
        error = "--cell " + o.cell + ": " + e.what();
        return false;
      }
    }
    return true;
  };
  s = &t.emplace_back();
  s->name = "--x";
  s->commands = kFontCommands;
  s->help = "Horizontal text offset in pixels (positive moves right)";
  s->field = &O::x;
  s->showDefault = true;
  s->apply = [](const O& o, GlyphSettings& g, std::string&) {
    g.offsetX = o.x;
    return true;
  };
  s = &t.emplace_back();
  s->name = "--y";
  s->commands = kFontCommands;
  s->help = "Vertical text offset in pixels (negative moves up)";
  s->field = &O::y;
  s->showDefault = true;
  s->apply = [](const O& o, GlyphSettings& g, std::string&) {
    g.offsetY = o.y;
    return true;
  };
  s = &t.emplace_back();
  s->name = "--rotate";
  s->commands = kFontCommands | kInspectCommand;
  s->help = "Quarter turn: 0, r90 (clockwise) or l90";
  s->otherHelpCommands = kInspectCommand;
  s->otherHelp = "Quarter turn the library was written with (ASCII records turn shape)";
  s->field = &O::rotate;
  s->choices = std::vector<std::string>(std::begin(kRotationNames), std::end(kRotationNames));
  s->ignoreCase = true;
  s->showDefault = true;
  s->apply = [](const O& o, GlyphSettings& g, std::string&) {
    g.transform.rotation = RotationOf(o.rotate);
    return true;
  };
  s = &t.emplace_back();
  s->name = "--mirror-x";
  s->commands = kFontCommands;
  s->help = "Mirror left to right";
  s->field = &O::mirrorX;
  s->record = Record::kWhenSet;
  s->apply = [](const O& o, GlyphSettings& g, std::string&) {
    g.transform.reverseX = o.mirrorX;
    return true;
  };
  s = &t.emplace_back();
  s->name = "--mirror-y";
  s->commands = kFontCommands;
  s->help = "Mirror top to bottom";
  s->field = &O::mirrorY;
  s->record = Record::kWhenSet;
  s->apply = [](const O& o, GlyphSettings& g, std::string&) {
    g.transform.reverseY = o.mirrorY;
    return true;
  };
  s = &t.emplace_back();
  s->name = "--no-left-align";
  s->commands = kFontCommands;
  s->help = "Keep the ink where it was drawn";
  s->field = &O::noLeftAlign;
  s->record = Record::kWhenSet;
  s->apply = [](const O& o, GlyphSettings& g, std::string&) {
    g.transform.leftAlign = !o.noLeftAlign;
    return true;
  };
  // The rasteriser's settings: recorded only when not the default, as runs before them were.
  s = &t.emplace_back();
  s->name = "--hinting";
  s->commands = kFaceCommands;
  s->help =
      "Outline hinting: none, light (vertical only), normal (full, grey) or mono (one-bit: "
      "every pixel fully on or off)";
  s->field = &O::hinting;
  s->choices = std::vector<std::string>(std::begin(kHintingNames), std::end(kHintingNames));
  s->ignoreCase = true;
  s->showDefault = true;
  s->recordIf = [](const O& o) { return o.hinting != CommonOptions{}.hinting; };
  s->apply = [](const O& o, GlyphSettings& g, std::string& error) {
    if (HintingFromName(o.hinting, g.font.raster.hinting)) return true;
    error = "unknown hinting '" + o.hinting + "'";
    return false;
  };
  s = &t.emplace_back();
  s->name = "--autohint";
  s->commands = kFaceCommands;
  s->help = "FreeType's autohinter: default (FreeType's choice), force or off";
  s->field = &O::autohint;
  s->choices = std::vector<std::string>(std::begin(kAutohintNames), std::end(kAutohintNames));
  s->ignoreCase = true;
  s->showDefault = true;
  s->recordIf = [](const O& o) { return o.autohint != CommonOptions{}.autohint; };
  s->apply = [](const O& o, GlyphSettings& g, std::string& error) {
    if (AutohintFromName(o.autohint, g.font.raster.autohint)) return true;
    error = "unknown autohint setting '" + o.autohint + "'";
    return false;
  };
  s = &t.emplace_back();
  s->name = "--embedded-bitmaps";
  s->commands = kFaceCommands;
  s->help =
      "Draw an outline font's embedded bitmap strikes at their sizes (on) or always its "
      "outlines (off); bitmap-only fonts draw their strikes either way";
  s->field = &O::embeddedBitmaps;
  s->choices = {"on", "off"};
  s->ignoreCase = true;
  s->showDefault = true;
  s->recordIf = [](const O& o) { return o.embeddedBitmaps != CommonOptions{}.embeddedBitmaps; };
  s->apply = [](const O& o, GlyphSettings& g, std::string&) {
    std::string value = o.embeddedBitmaps;
    for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    g.font.raster.embeddedBitmaps = value == "on";
    return value == "on" || value == "off";
  };
  s = &t.emplace_back();
  s->name = "--gamma";
  s->commands = kFaceCommands;
  s->help =
      "Gamma of the coverage curve: above 1 darkens and thickens grey edges, below 1 thins "
      "them, 1 leaves them as drawn";
  s->field = &O::gamma;
  s->showDefault = true;
  s->recordIf = [](const O& o) { return o.gamma != CommonOptions{}.gamma; };
  s->apply = [](const O& o, GlyphSettings& g, std::string& error) {
    char* end = nullptr;
    const double gamma = std::strtod(o.gamma.c_str(), &end);
    if (o.gamma.empty() || end == nullptr || *end != '\0' || !(gamma >= kMinGamma) ||
        !(gamma <= kMaxGamma)) {
      error = "--gamma takes a number from " + GammaText(kMinGamma) + " to " +
              GammaText(kMaxGamma) + ", not '" + o.gamma + "'";
      return false;
    }
    g.font.raster.gamma = gamma;
    return true;
  };
  s = &t.emplace_back();
  s->name = "--add-font";
  s->commands = kFaceCommands;
  s->help =
      "Draw characters from another font: FONT:RANGES[:height=N][:shift=N][:index=N], FONT a "
      "family or a file (with a '/'), RANGES hex code points or FIRST-LAST pairs separated by "
      "commas; height as --height (default the main font's), shift in pixels below the main "
      "baseline (negative raises); repeatable, a later font wins where ranges overlap";
  s->field = &O::addFonts;
  s->record = Record::kWhenSet;
  s->apply = [](const O& o, GlyphSettings& g, std::string& error) {
    std::vector<AddedFont> added(o.addFonts.size());
    for (std::size_t i = 0; i < added.size(); ++i) {
      if (!ParseAddedFont(o.addFonts[i], added[i], error)) {
        error = "--add-font '" + o.addFonts[i] + "': " + error;
        return false;
      }
    }
    g.addedFonts = FontPlanRef(FontPlan(std::move(added)));
    return true;
  };
  s = &t.emplace_back();
  s->name = "--text";
  s->group = OptionGroup::kText;
  s->commands = kPreviewCommand;
  s->help = "Text to draw";
  s->field = &O::text;
  s->showDefault = true;
  s->record = Record::kNever;
  s->apply = [](const O& o, GlyphSettings& g, std::string&) {
    g.testText = Utf8ToUtf16(o.text);
    return true;
  };
  {
    OptionSpec* entry = &t.emplace_back();
    entry->name = "--chars";
    entry->group = OptionGroup::kChars;
    entry->commands = kUnicodeCommand | kExportCommand;
    entry->help =
        "Hold the characters of this UTF-8 text file instead of a range, in code order, "
        "with NAME-Index.bin listing their codes";
    entry->otherHelpCommands = kExportCommand;
    entry->otherHelp = "Also hold the characters of this UTF-8 text file (as unicode --chars reads it)";
    entry->field = &O::chars;
    entry->excludes = {"--start", "--end"};
    entry->record = Record::kWhenSet;
  }
  const unsigned codeCommands = kGeneratorCommands & ~kAsciiCommand;
  // A generator records its rows unless it holds a character set; export, with a code page.
  auto noChars = [](const O& o) { return o.to.empty() ? o.chars.empty() : !o.codePage.empty(); };
  s = &t.emplace_back();
  s->name = "--start";
  s->group = OptionGroup::kCodes;
  s->commands = codeCommands | kInspectCommand | kExportCommand;
  s->help = "Start code, four hex digits (U+ or 0x before them is allowed)";
  s->otherHelpCommands = kInspectCommand | kExportCommand;
  s->otherHelp = "Start code, four hex digits " + RowsNote(true);
  s->field = &O::start;
  s->showDefault = true;
  s->recordIf = noChars;
  s->apply = [](const O& o, GlyphSettings& g, std::string&) {
    WarnAboutCode("--start", o.start);
    g.startCodeText = CodeTextAsMeant(o.start);
    return true;
  };
  s = &t.emplace_back();
  s->name = "--end";
  s->group = OptionGroup::kCodes;
  s->commands = codeCommands | kInspectCommand | kExportCommand;
  s->help = "End code, four hex digits (U+ or 0x before them is allowed)";
  s->otherHelpCommands = kInspectCommand | kExportCommand;
  s->otherHelp = "End code, four hex digits " + RowsNote(false);
  s->field = &O::end;
  s->showDefault = true;
  s->recordIf = noChars;
  s->apply = [](const O& o, GlyphSettings& g, std::string&) {
    WarnAboutCode("--end", o.end);
    g.endCodeText = CodeTextAsMeant(o.end);
    return true;
  };
  s = &t.emplace_back();
  s->name = "--no-half-width";
  s->group = OptionGroup::kHalfWidth;
  s->commands = kGb2312Command | kGbkCommand;
  s->help = "Draw row A3 from its full-width characters, not from plain ASCII";
  s->otherHelpCommands = kGbkCommand;
  s->otherHelp =
      "Draw row A3 (A3A1 to A3FE) from its full-width characters, not from "
      "plain ASCII";
  s->field = &O::noHalfWidth;
  s->record = Record::kWhenSet;
  s->apply = [](const O& o, GlyphSettings& g, std::string&) {
    g.halfWidthAscii = !o.noHalfWidth;
    return true;
  };
  const unsigned formatCommands = kGeneratorCommands | kPreviewCommand | kInspectCommand;
  {
    OptionSpec* entry = &t.emplace_back();
    entry->name = "--format";
    entry->group = OptionGroup::kFormat;
    entry->commands = formatCommands;
    entry->help = FormatHelp();
    entry->otherHelpCommands = kInspectCommand;
    entry->otherHelp = "Pixel format: word16, gray8, gray4, gray2 or mono";
    entry->field = &O::format;
    entry->choices = FormatNames();
    entry->showDefault = true;
  }
  s = &t.emplace_back();
  s->name = "--bit-order";
  s->group = OptionGroup::kFormat;
  s->commands = formatCommands;
  s->help =
      "Where a byte's first pixel goes, with several pixels to a byte: msb (the "
      "default with rows) or lsb (the default with columns)";
  s->otherHelpCommands = kInspectCommand;
  s->otherHelp =
      "msb or lsb: where a byte's first pixel is (default msb; with --scan "
      "columns the top pixel is bit 0)";
  s->field = &O::bitOrder;
  s->choices = {BitOrderName(BitOrder::kMsbFirst), BitOrderName(BitOrder::kLsbFirst)};
  s->recordIf = [](const O& o) {
    const FormatEntry* format = FormatOf(o);
    return format != nullptr && format->bitOrderApplies;
  };
  // The order the records were written in, the scan's natural one when none was given.
  s->recordValue = [](const O& o) -> std::string {
    if (!o.bitOrder.empty()) return o.bitOrder;
    return BitOrderName(o.scan == ScanName(Scan::kColumns) ? BitOrder::kLsbFirst
                                                           : BitOrder::kMsbFirst);
  };
  auto columnsScan = [](const O& o) {
    const FormatEntry* format = FormatOf(o);
    return format != nullptr && format->columnsScan;
  };
  s = &t.emplace_back();
  s->name = "--scan";
  s->group = OptionGroup::kFormat;
  s->commands = formatCommands;
  s->help =
      "rows, or columns (mono only: each byte 8 vertical pixels, bit 0 at the top, "
      "pages of 8 rows)";
  s->otherHelpCommands = kInspectCommand;
  s->otherHelp = "rows or columns (mono only)";
  s->field = &O::scan;
  s->choices = {ScanName(Scan::kRows), ScanName(Scan::kColumns)};
  s->showDefault = true;
  s->recordIf = columnsScan;
  s = &t.emplace_back();
  s->name = "--threshold";
  s->group = OptionGroup::kFormat;
  s->commands = kGeneratorCommands | kPreviewCommand | kExportCommand;
  s->help = "mono: a pixel is set from this 4-bit level on (1 to 15)";
  s->otherHelpCommands = kExportCommand;
  s->otherHelp = "1 bit per pixel: a pixel is set from this 4-bit level on (1 to 15)";
  s->field = &O::threshold;
  s->min = 1;
  s->max = 15;
  s->showDefault = true;
  s->recordIf = RecordsThreshold;
  {
    OptionSpec* entry = &t.emplace_back();
    entry->name = "--out";
    entry->group = OptionGroup::kOut;
    entry->commands = kGeneratorCommands | kExportCommand;
    entry->help =
        "Library file name (\".bin\" is added unless the name holds it); an existing "
        "file gets the library appended";
    entry->otherHelpCommands = kExportCommand;
    entry->otherHelp =
        "Font file name; the format's suffix (.c, .bin, .bdf or .h) is added unless the name "
        "ends with it; an existing file is replaced";
    entry->field = &O::out;
    entry->required = true;
  }
  {
    OptionSpec* entry = &t.emplace_back();
    entry->name = "--c-header";
    entry->group = OptionGroup::kHeader;
    entry->commands = kGeneratorCommands;
    entry->help =
        "Also write a C header describing the library (cell, format, layout, codes, an "
        "offset function)";
    entry->field = &O::cHeader;
    entry->record = Record::kWhenSet;
  }
  {
    OptionSpec* entry = &t.emplace_back();
    entry->name = "--c-name";
    entry->group = OptionGroup::kHeader;
    entry->commands = kGeneratorCommands | kExportCommand;
    entry->help =
        "Name prefix of the header's macros and functions (default: from the header's "
        "file name)";
    entry->otherHelpCommands = kExportCommand;
    entry->otherHelp = "C identifier of the font (default: from --out's file name)";
    entry->field = &O::cName;
    entry->needs = "--c-header";
    entry->record = Record::kWhenSet;
  }
  {
    OptionSpec* entry = &t.emplace_back();
    entry->name = "--to";
    entry->group = OptionGroup::kExport;
    entry->commands = kExportCommand;
    entry->help = ExportFormatHelp();
    entry->field = &O::to;
    entry->choices = ExportFormatNames();
    entry->required = true;
  }
  {
    OptionSpec* entry = &t.emplace_back();
    entry->name = "--range";
    entry->group = OptionGroup::kExport;
    entry->commands = kExportCommand;
    entry->help =
        "Hold the Unicode code points of these hex ranges, such as 20-7E,4E00-9FA5 (may be "
        "given more than once)";
    entry->field = &O::range;
    entry->record = Record::kWhenSet;
    entry->recordValue = [](const O& o) {
      std::string value = o.range;
      std::replace(value.begin(), value.end(), '\n', ',');
      return value;
    };
  }
  {
    OptionSpec* entry = &t.emplace_back();
    entry->name = "--code-page";
    entry->group = OptionGroup::kExport;
    entry->commands = kExportCommand;
    entry->help =
        "Hold every character the code page's rows decode to (its default rows, or "
        "--start to --end)";
    entry->field = &O::codePage;
    for (const LayoutName& layout : LayoutNames())
      if (layout.rowLength != 0) entry->choices.emplace_back(layout.name);
    entry->record = Record::kWhenSet;
  }
  {
    OptionSpec* entry = &t.emplace_back();
    entry->name = "--bpp";
    entry->group = OptionGroup::kExport;
    entry->commands = kExportCommand;
    entry->help =
        "Bits per pixel: 1, 2, 4 or 8 for lvgl and lvgl-bin (default 4); bdf, u8g2 and gfx "
        "hold 1";
    entry->field = &O::bpp;
    entry->choices = {"1", "2", "4", "8"};
    entry->record = Record::kWhenSet;
    entry->recordValue = [](const O& o) { return o.bpp == 0 ? std::string() : std::to_string(o.bpp); };
  }
  {
    OptionSpec* entry = &t.emplace_back();
    entry->name = "--compress";
    entry->group = OptionGroup::kExport;
    entry->commands = kExportCommand;
    entry->help =
        "lvgl, lvgl-bin: LVGL's run-length compression (2 or 4 bits per pixel; LVGL must be "
        "built with its decompressor)";
    entry->field = &O::compress;
    entry->record = Record::kWhenSet;
  }
  {
    OptionSpec* entry = &t.emplace_back();
    entry->name = "--c-array";
    entry->group = OptionGroup::kHeader;
    entry->commands = kGeneratorCommands;
    entry->help = "Embed the library's bytes in the C header (libraries up to 16 MiB)";
    entry->field = &O::cArray;
    entry->needs = "--c-header";
    entry->record = Record::kWhenSet;
  }
  return t;
}

// The value of `field` in `o` as the command line writes it.
std::string ValueText(const CommonOptions& o, const OptionField& field) {
  if (const auto* text = std::get_if<std::string CommonOptions::*>(&field)) return o.**text;
  if (const auto* number = std::get_if<int CommonOptions::*>(&field))
    return std::to_string(o.**number);
  if (const auto* flag = std::get_if<bool CommonOptions::*>(&field))
    return o.**flag ? "true" : "false";
  std::string joined;
  for (const std::string& value : o.*std::get<std::vector<std::string> CommonOptions::*>(field))
    joined += (joined.empty() ? "" : "; ") + value;
  return joined;
}

}  // namespace

unsigned CommandBitOf(std::string_view name) {
  const std::vector<std::string>& names = CommandNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return 1u << i;
  return 0;
}

const std::vector<std::string>& CommandNames() {
  static const std::vector<std::string> names = {"gb2312",  "gbk",     "big5",   "ascii",
                                                 "unicode", "preview", "inspect", "export"};
  return names;
}

const std::vector<OptionSpec>& OptionTable() {
  static const std::vector<OptionSpec> table = MakeTable();
  return table;
}

const OptionSpec& FindOption(std::string_view name) {
  for (const OptionSpec& entry : OptionTable())
    if (entry.name == name) return entry;
  throw std::out_of_range("no option " + std::string(name));
}

std::string ReportKey(const OptionSpec& entry) {
  return entry.name.substr(2);
}

const std::string& HelpFor(const OptionSpec& entry, unsigned command) {
  return (entry.otherHelpCommands & command) != 0 ? entry.otherHelp : entry.help;
}

void AddTableOptions(CLI::App* app, CommonOptions& o, unsigned command,
                     std::initializer_list<OptionGroup> groups) {
  for (OptionGroup group : groups) {
    for (const OptionSpec& entry : OptionTable()) {
      if (entry.group != group || (entry.commands & command) == 0) continue;
      const std::string& help = HelpFor(entry, command);
      CLI::Option* option = nullptr;
      if (const auto* text = std::get_if<std::string CommonOptions::*>(&entry.field)) {
        option = app->add_option(entry.name, o.**text, help);
      } else if (const auto* number = std::get_if<int CommonOptions::*>(&entry.field)) {
        option = app->add_option(entry.name, o.**number, help);
      } else if (const auto* list =
                     std::get_if<std::vector<std::string> CommonOptions::*>(&entry.field)) {
        // One value each time it is given: "--add-font A --add-font B".
        option = app->add_option(entry.name, o.**list, help)
                     ->allow_extra_args(false)
                     ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
      } else {
        const std::string names =
            entry.negation.empty() ? entry.name : entry.name + ",!" + entry.negation;
        option = app->add_flag(names, o.*std::get<bool CommonOptions::*>(entry.field), help);
      }
      if (!entry.choices.empty() && entry.offerOnly) {
        std::string names;
        for (const std::string& choice : entry.choices) names += (names.empty() ? "" : ",") + choice;
        option->type_name("TEXT:{" + names + "}");
      } else if (!entry.choices.empty()) {
        option->check(entry.ignoreCase ? CLI::IsMember(entry.choices, CLI::ignore_case)
                                      : CLI::IsMember(entry.choices));
      }
      if (entry.min < entry.max) option->check(CLI::Range(entry.min, entry.max));
      if (entry.showDefault) option->capture_default_str();
      if (entry.required) option->required();
      if (!entry.needs.empty()) {
        // Needed only where the command has it (export's --c-name stands alone).
        if (CLI::Option* needed = app->get_option_no_throw(entry.needs)) option->needs(needed);
      }
      for (const std::string& other : entry.excludes) option->excludes(app->get_option(other));
    }
  }
}

bool ApplyTableOptions(const CommonOptions& o, GlyphSettings& s, std::string& error) {
  for (const OptionSpec& entry : OptionTable())
    if (entry.apply != nullptr && !entry.apply(o, s, error)) return false;
  return true;
}

std::vector<RecordedOption> RecordedOptions(const std::string& command, const CommonOptions& o) {
  std::vector<RecordedOption> recorded;
  const unsigned bit = CommandBitOf(command);
  for (const OptionSpec& entry : OptionTable()) {
    if ((entry.commands & bit) == 0 || entry.record == Record::kNever) continue;
    if (entry.recordIf != nullptr && !entry.recordIf(o)) continue;
    if (const auto* flag = std::get_if<bool CommonOptions::*>(&entry.field)) {
      const bool on = o.**flag;
      if (on) {
        recorded.push_back({&entry, entry.name, std::nullopt});
      } else if (entry.record == Record::kAlways && !entry.negation.empty()) {
        recorded.push_back({&entry, entry.negation, std::nullopt});
      }
      continue;
    }
    if (const auto* list = std::get_if<std::vector<std::string> CommonOptions::*>(&entry.field)) {
      for (const std::string& value : o.**list) recorded.push_back({&entry, entry.name, value});
      continue;
    }
    std::string value = entry.recordValue ? entry.recordValue(o) : ValueText(o, entry.field);
    if (entry.record == Record::kWhenSet && value.empty()) continue;
    recorded.push_back({&entry, entry.name, std::move(value)});
  }
  return recorded;
}

std::map<std::string, std::string> ReportOptions(const std::string& command,
                                                 const CommonOptions& o) {
  std::map<std::string, std::string> options;
  for (const RecordedOption& r : RecordedOptions(command, o)) {
    std::string& value = options[r.name.substr(2)];
    value += (value.empty() ? "" : "; ") + r.value.value_or("true");
  }
  return options;
}

const CommandRows* DefaultRows(std::string_view command) {
  for (const CommandRows& rows : Rows())
    if (command == rows.command) return &rows;
  return nullptr;
}

}  // namespace tess::cli
