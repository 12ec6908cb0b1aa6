// The option table. Adding an option to the command line (docs/adding-an-option.md says the
// same at more length):
//   1. a field for its value in CommonOptions (cli/OptionValues.h), its default taken from
//      DefaultSettings() where the window has the setting;
//   2. one entry below, in the section where the recorded command and --help should list it;
//   3. its use: the glyph setting its apply fills, or the code that reads the field;
//   4. a sample value in tests/cli/test_option_table.cpp (the table test asks for one).
// The registration, help, manual page, completion, settings-file key, recorded command, report
// key and inspect --from follow from the entry.
#include "cli/OptionTable.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <type_traits>

#include "cli/CodeText.h"
#include "engine/CodePoints.h"
#include "engine/FontPlan.h"
#include "engine/Hex.h"
#include "engine/Nearest.h"
#include "engine/layout/Layout.h"
#include "engine/pack/PixelFormat.h"
#include "engine/RasterOptions.h"
#include "engine/TextCodec.h"
#include "export/Writers.h"

namespace tess::cli {

namespace {

using O = CommonOptions;
using G = GlyphSettings;

// --- apply functions that take a value as it is: the setting is reached through the member
// pointers `Setting` in turn (&G::font, &FontDescription::bold is g.font.bold).

// The setting takes the value.
template <auto Value, auto... Setting>
Applied Copy(const O& o, G& g) {
  (g .* ... .* Setting) = o.*Value;
  // The fold expands from the left, so Copy<&O::bold, &G::font, &FontDescription::bold> comes out
  // as g.font.bold = o.bold. The members are template arguments, so one that does not belong to
  // the type before it fails to compile. The empty Applied carries neither a warning nor an error,
  // and ApplyTableOptions goes on to the next entry.
  return {};
}

// The setting takes the opposite of a flag that switches it off (--no-left-align).
template <auto Value, auto... Setting>
Applied CopyNot(const O& o, G& g) {
  (g .* ... .* Setting) = !(o.*Value);
  // The setting is written on both paths: with noLeftAlign set, transform.leftAlign becomes false,
  // and without it true. The engine's own default for such a setting therefore does not show
  // through once the table has run.
  return {};
}

// The setting takes the value through `convert`, which cannot fail.
template <auto Value, auto convert, auto... Setting>
Applied Convert(const O& o, G& g) {
  (g .* ... .* Setting) = convert(o.*Value);
  // `convert` has no way to report a problem, so a value that can be refused needs an apply
  // function of its own, as ApplyGamma is. --rotate leans on its choices instead, which Configure
  // has the parser check before RotationOf sees the text.
  return {};
}

// --- the checks and warnings of the apply functions that read a value.

// Splits "WxH" into the two size texts; they are converted later, as the window's fields are.
bool SplitCell(const std::string& cell, std::string& w, std::string& h) {
  // The first x or X separates the two. "32x16" gives "32" and "16"; "32x16x8" gives "32" and
  // "16x8", and "x16" an empty width. Those still count as split, since judging the numbers is
  // left to the conversion in ApplyCell. Without a separator the function returns false and leaves
  // `w` and `h` untouched.
  const auto at = cell.find_first_of("xX");
  if (at == std::string::npos) return false;
  w = cell.substr(0, at);
  h = cell.substr(at + 1);
  return true;
}

// True when `text` is six hex digits, with an optional leading '#'.
bool IsSixHexDigits(std::string_view text) {
  // Just one '#' is dropped, and from the local view alone, so the caller's text stays whole.
  // "##12345" is therefore refused: six characters are left, but the first of them is no hex
  // digit.
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return false;
  // The cast matters for text outside ASCII: where char is signed such a byte is negative, and
  // passing a negative value other than EOF to isxdigit is undefined.
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// A colour text keeps its lenient reading (non-hex characters skipped, short texts
// right-aligned), but a text that is not plainly RRGGBB gets a word on what it became:
// "white" reads as 00000E, which draws next to nothing. Empty for a plain colour.
std::string ColorWarning(const char* option, const std::string& text) {
  // An empty result puts nothing in the list of warnings, so the apply functions can hand it on
  // without testing it.
  if (IsSixHexDigits(text)) return {};
  // The round trip through ParseColorText and ColorText is for the message alone. The settings
  // take the text as it was typed, and the user is shown the colour the engine's reading makes of
  // it.
  return "warning: " + std::string(option) + " '" + text +
         "' is not six hex digits (RRGGBB); it reads as " + ColorText(ParseColorText(text));
}

// --font: a family, or a font file as --add-font reads one (engine/FontPlan.h's
// NamesFontFile). A file that is not there is refused here, naming it, rather than left to the
// renderer; a family is matched by the renderer, which says what it became.
Applied ApplyFont(const O& o, G& g) {
  // A family fills `face` and leaves `fontFile` alone; a file does the reverse, so `face` keeps
  // the default the settings started with.
  if (!NamesFontFile(o.font)) {
    g.font.face = o.font;
    return {};
  }
  // With an error_code argument, status() reports failure in its result instead of throwing.
  // `error` itself is not looked at, because a path that is not there comes back as a status for
  // which exists() is false.
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(o.font, error);
  if (!std::filesystem::exists(status))
    return {.error = "--font '" + o.font + "': no such font file"};
  // status() follows symbolic links, so a link to a folder is refused here like the folder itself,
  // while a link to a font file passes.
  if (std::filesystem::is_directory(status))
    return {.error = "--font '" + o.font + "' is a folder, not a font file"};
  g.font.fontFile = o.font;
  return {};
}

// Both ends of the range are allowed, and the sign is kept because it chooses between character
// height and whole cell height. The value is compared with each bound in turn, not by its absolute
// value, so that INT_MIN is refused like other values out of range.
Applied ApplyHeight(const O& o, G& g) {
  // Checked here rather than by the option parser, so that a text that is no number at all
  // still gets the parser's own message. Negating INT_MIN would overflow.
  if (o.height < -kMaxPixelSize || o.height > kMaxPixelSize)
    return {.error = "--height " + std::to_string(o.height) + " is out of range (" +
                     std::to_string(-kMaxPixelSize) + " to " + std::to_string(kMaxPixelSize) +
                     ")"};
  // EngineHeight is reached only with a value from -kMaxPixelSize to kMaxPixelSize. A caller that
  // used it without this check would lose that bound.
  g.font.height = EngineHeight(o.height);
  return {};
}

// Declared early because ApplyCharset lists the names in its message, while the definition stands
// below with the other lists made from the engine's tables.
std::vector<std::string> CharsetNames();

// The --charset entry is marked offerOnly, so Configure shows the names without having the parser
// check them. An unknown name therefore gets as far as this function, which can suggest a near
// one.
Applied ApplyCharset(const O& o, G& g) {
  // CharsetFromName does the test and the assignment in one call. The lists below are made only
  // once it has failed.
  if (CharsetFromName(o.charset, g.font.charset)) return {};
  const std::vector<std::string> names = CharsetNames();
  std::string known;
  for (const std::string& name : names) known += (known.empty() ? "" : ", ") + name;
  // At most one suggestion is asked for. When no name is near enough the list is empty, and
  // front() must not be called on it, hence the test inside the message.
  const std::vector<std::string> nearest = NearestNames(o.charset, names, 1);
  return {.error = "unknown character set '" + o.charset + "'" +
                   (nearest.empty() ? std::string() : "; did you mean " + nearest.front() + "?") +
                   " --charset takes " + known + " (any case)"};
}

// Fills the two size texts and then converts each of them once, only to see whether it can be
// used. The numbers are dropped, so what reaches the settings is text: "32x16" leaves
// cellWidthText "32" and cellHeightText "16".
Applied ApplyCell(const O& o, G& g) {
  if (!SplitCell(o.cell, g.cellWidthText, g.cellHeightText))
    return {.error = "--cell takes WxH, such as 32x32, not '" + o.cell + "'"};
  // The sizes are converted where the window converts them; checked here too, so that the
  // message names the option and a negative size is refused rather than drawn as 0.
  for (const std::string* size : {&g.cellWidthText, &g.cellHeightText}) {
    // StrToInt throws on a text it cannot convert. Caught here, the failure becomes an ordinary
    // error of this option, "--cell 32xabc: " and the reason, and ApplyTableOptions stops in the
    // same way as for the other options.
    try {
      // Zero passes this test; only values below it are refused. "-8x16" splits into "-8" and
      // "16", and the width ends the check before the height is looked at.
      if (StrToInt(*size) < 0)
        return {.error = "--cell " + o.cell + ": a cell size cannot be negative"};
    } catch (const ConversionError& e) {
      return {.error = "--cell " + o.cell + ": " + e.what()};
    }
  }
  return {};
}

// Goes through EffectiveHinting so that an option left empty arrives as a real name. That function
// reads the output format from `o`, not from `g`, so it does not matter that --format and --to
// stand later in the table than --hinting.
Applied ApplyHinting(const O& o, G& g) {
  const std::string hinting = EffectiveHinting(o);
  if (HintingFromName(hinting, g.font.raster.hinting)) return {};
  return {.error = "unknown hinting '" + hinting + "'"};
}

// The parser has checked the name already when the options come from the command line. The test is
// repeated because settings can also be made from a CommonOptions that a front end filled without
// the parser.
Applied ApplyAutohint(const O& o, G& g) {
  if (AutohintFromName(o.autohint, g.font.raster.autohint)) return {};
  return {.error = "unknown autohint setting '" + o.autohint + "'"};
}

// The value is compared in lower case, since the option takes any case, but the message quotes it
// as it was typed. Lowering works on a copy because the options are const here.
Applied ApplyEmbeddedBitmaps(const O& o, G& g) {
  std::string value = o.embeddedBitmaps;
  for (char& c : value) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The setting is written before the value has been judged, so after a refused value it holds
  // false. Settings that come back together with an error are only partly filled and are not meant
  // for drawing.
  g.font.raster.embeddedBitmaps = value == "on";
  if (value == "on" || value == "off") return {};
  return {.error = "--embedded-bitmaps takes on or off, not '" + o.embeddedBitmaps + "'"};
}

// The text is kept as a string in the options and converted here, so that the whole of it can be
// checked and the recorded command can repeat it as given.
Applied ApplyGamma(const O& o, G& g) {
  char* end = nullptr;
  const double gamma = std::strtod(o.gamma.c_str(), &end);
  // strtod leaves `end` at the first character it did not use, so "1.2x" and "abc" fail the test
  // for the terminator. An empty text would pass that one, hence the separate check. The bounds
  // are written as negated comparisons because strtod also reads "nan": a comparison with NaN is
  // false, so its negation refuses it, where a plain gamma < kMinGamma would let it through.
  if (o.gamma.empty() || end == nullptr || *end != '\0' || !(gamma >= kMinGamma) ||
      !(gamma <= kMaxGamma))
    return {.error = "--gamma takes a number from " + GammaText(kMinGamma) + " to " +
                     GammaText(kMaxGamma) + ", not '" + o.gamma + "'"};
  g.font.raster.gamma = gamma;
  return {};
}

// Works in two passes. The first parses the texts and stops at the first bad one; the plan is
// stored only when all of them were read, so a refused --add-font leaves g.addedFonts as it was.
// The second pass goes over the same texts for warnings.
Applied ApplyAddedFonts(const O& o, G& g) {
  // Sized ahead so that entry i belongs to the i-th --add-font. The order has to be kept, because
  // a later font wins where ranges overlap.
  std::vector<AddedFont> added(o.addFonts.size());
  for (std::size_t i = 0; i < added.size(); ++i) {
    std::string error;
    if (!ParseAddedFont(o.addFonts[i], added[i], error))
      return {.error = "--add-font '" + o.addFonts[i] + "': " + error};
  }
  // The parsed fonts are moved into the plan, so `added` must not be used after this line; the
  // warnings below read the option texts instead. Without any --add-font this stores a plan made
  // from an empty list.
  g.addedFonts = FontPlanRef(FontPlan(std::move(added)));
  // Ranges that look decimal, one line each.
  Applied applied;
  for (const std::string& font : o.addFonts) {
    // Cuts out the part between the first and the second colon. For "Sans:20-7E:shift=2" the
    // colons are at 4 and 10, so five characters from position 5 are taken: "20-7E". With no
    // second colon the count comes from npos and is very large, and substr stops at the end of the
    // text.
    const std::size_t colon = font.find(':');
    const std::string ranges = font.substr(colon + 1, font.find(':', colon + 1) - colon - 1);
    for (const std::string& warning : DecimalRangeWarnings(ranges))
      applied.warning += (applied.warning.empty() ? "" : "\n") + std::string("warning: --add-font ") +
                         font + ": " + warning;
  }
  // The warnings of all the fonts travel in one text with a newline between them and none at the
  // end. ApplyTableOptions takes that text apart again, one warning a line.
  return applied;
}

// --- help texts and choices made from the engine's tables.

// "ANSI (en), DEFAULT (any language), ...": each character set and the faces it picks.
std::string CharsetHelp() {
  // Each character set is added with a comma behind it, and the last comma is turned into the full
  // stop at the end. This saves telling the last entry from the others, but relies on the loop
  // ending in a character that may be overwritten.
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

// Used for the choices --charset offers and for the message about an unknown name, so both follow
// KnownCharsets() and its order without a second list to keep.
std::vector<std::string> CharsetNames() {
  std::vector<std::string> names;
  for (Charset charset : KnownCharsets()) names.emplace_back(CharsetName(charset));
  return names;
}

// Made like CharsetHelp, with a semicolon behind each format that the final full stop replaces in
// the last one.
std::string FormatHelp() {
  std::string help = "Pixel format of the records:";
  for (const FormatEntry& f : PixelFormats())
    help += std::string(" ") + f.name + " (" + f.description + ");";
  help.back() = '.';
  return help;
}

// These names are the parser's check on --format, and without ignoreCase they must match exactly.
// The functions below still allow for FindPixelFormat returning null, since options need not come
// from the parser.
std::vector<std::string> FormatNames() {
  std::vector<std::string> names;
  for (const FormatEntry& f : PixelFormats()) names.emplace_back(f.name);
  return names;
}

// A format added to ExportFormats() turns up here and in ExportFormatNames together, so the help
// of --to and the names it accepts cannot drift apart.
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

// The code pages export's --code-page takes: the layouts of rows.
std::vector<std::string> CodePageNames() {
  // A row length of 0 marks a layout that is not made of rows. Those are left out, as --code-page
  // holds the characters that rows decode to.
  std::vector<std::string> names;
  for (const LayoutName& layout : LayoutNames())
    if (layout.rowLength != 0) names.emplace_back(layout.name);
  return names;
}

// What inspect's --layout takes: a library's layout or an exported font's reader.
std::vector<std::string> LayoutChoices() {
  // The library layouts come from the engine's table; the readers of exported fonts are listed by
  // hand behind them. A new reader has to be named here, or the parser refuses it for --layout.
  std::vector<std::string> choices;
  for (const LayoutName& name : LayoutNames()) choices.emplace_back(name.name);
  choices.insert(choices.end(), {"bdf", "lvgl-bin", "lvgl-c", "u8g2", "gfx"});
  return choices;
}

// The commands whose default rows are their code page's own, as the layouts define them.
const std::vector<CommandRows>& Rows() {
  // Built on the first call and kept for the rest of the program. DefaultRows hands out pointers
  // to its elements, so the vector must not change after it has been made.
  static const std::vector<CommandRows> rows = [] {
    std::vector<CommandRows> made;
    for (const LayoutName& layout : LayoutNames()) {
      const CodeSpan span = layout.defaultCodes;
      // A span of 0 to 0 means that the layout defines no default rows, and its command gets no
      // entry. The others are stored as four hex digits, the form --start and --end are written
      // in, so a start of 0x8140 becomes "8140".
      if (span.start != 0 || span.end != 0)
        made.push_back({layout.name, Hex(span.start, 4), Hex(span.end, 4)});
    }
    return made;
  }();
  return rows;
}

// "(gbk: 8140, big5: A140 unless given)" for --start.
std::string RowsNote(bool start) {
  // The text starts with the bracket, so a size above 1 means that a command is already in it and
  // a comma is due.
  std::string note = "(";
  for (const CommandRows& rows : Rows())
    note += std::string(note.size() > 1 ? ", " : "") + rows.command + ": " +
            (start ? rows.start : rows.end);
  return note + " unless given)";
}

// --- when an option is recorded.

bool ByFile(const O& o) {
  return !o.fontFile.empty();
}

// The exact opposite of ByFile, so a recorded command names the font once, by --font or by
// --font-file. A --font that holds a file name is still recorded as --font.
bool ByFamily(const O& o) {
  return o.fontFile.empty();
}

// A rasteriser's setting is recorded only when not the default, as runs before them were.
template <auto Value>
bool NotDefault(const O& o) {
  // Compared with a freshly made CommonOptions, so the default is not repeated here. Changing such
  // a default changes what a recorded command means when it leaves the option out.
  return o.*Value != CommonOptions{}.*Value;
}

// A generator records its rows unless it holds a character set; export, with a code page.
bool RecordsRows(const O& o) {
  // A filled `to` tells an export from a generator, since --to is required by export and belongs
  // to it alone. So "unicode --symbols ABC" records no rows and a plain gb2312 run does, while an
  // export records them only beside --code-page.
  return o.to.empty() ? o.chars.empty() && o.symbols.empty() : !o.codePage.empty();
}

// --hinting is recorded for one-bit output, whose default it is not the window's, and
// otherwise when it is not the window's default; either way as it was drawn.
bool RecordsHinting(const O& o) {
  // kHintingNames is indexed by the enum's value here and in EffectiveHinting, so the names must
  // stay in the order of Hinting. The one-bit test comes first because even a hinting equal to the
  // window's default has to be recorded there: left out, it would be read as mono.
  return OneBitOutput(o) ||
         EffectiveHinting(o) !=
             kHintingNames[static_cast<int>(DefaultSettings().font.raster.hinting)];
}

// Stands in for the field's own text, which is empty when --hinting was not given. A mono run
// without the option is recorded as --hinting mono, and repeating the command draws the same way.
std::string HintingDrawn(const O& o) {
  return EffectiveHinting(o);
}

// Whether --threshold is recorded: a generator's mono records in columns, or an export at
// 1 bit per pixel (a format's default for the 1-bit formats).
bool RecordsThreshold(const O& o) {
  // A bpp of 0 means it was not given, and a name that does not begin with "lvgl" is then a format
  // of 1 bit. So --to bdf records the threshold, --to lvgl does not as its default is 4, and --to
  // lvgl --bpp 1 does.
  if (!o.to.empty()) return o.bpp == 1 || (o.bpp == 0 && o.to.rfind("lvgl", 0) != 0);
  const FormatEntry* format = FindPixelFormat(o.format);
  return format != nullptr && format->columnsScan;
}

// Asks about the format and not about whether --bit-order was given. An order left to its default
// is recorded too, with the value BitOrderWritten works out. An unknown format counts as one the
// option does not apply to.
bool BitOrderApplies(const O& o) {
  const FormatEntry* format = FindPixelFormat(o.format);
  return format != nullptr && format->bitOrderApplies;
}

// True for a format that can be scanned in columns, whichever scan was chosen, so --scan rows is
// written out as well for such a format.
bool ColumnsScan(const O& o) {
  const FormatEntry* format = FindPixelFormat(o.format);
  return format != nullptr && format->columnsScan;
}

// The order the records were written in, the scan's natural one when none was given.
std::string BitOrderWritten(const O& o) {
  // An order that was given wins. Otherwise the scan decides: columns give lsb and anything else
  // msb. Recording the outcome means that a reader of the report need not know this rule.
  if (!o.bitOrder.empty()) return o.bitOrder;
  return BitOrderName(o.scan == ScanName(Scan::kColumns) ? BitOrder::kLsbFirst
                                                         : BitOrder::kMsbFirst);
}

// The ranges of every --range, one list.
std::string RangesJoined(const O& o) {
  // Repeated options reach the field joined by newlines, which is how the parser's Join policy
  // puts them together. "20-7E" and "4E00-9FA5" given separately are recorded as one --range
  // 20-7E,4E00-9FA5, a form the option reads as well.
  std::string value = o.range;
  std::replace(value.begin(), value.end(), '\n', ',');
  return value;
}

std::string BppGiven(const O& o) {
  // The empty text is what keeps the option out of the record: RecordedOptions drops an empty
  // value for a kWhenSet entry. ValueText would give "0", which is not empty and not one of the
  // choices of --bpp.
  return o.bpp == 0 ? std::string() : std::to_string(o.bpp);
}

// Command masks with one bit for each command, numbered as CommandBitOf does. A command takes an
// option when its bit is in the entry's mask.
constexpr unsigned kFontCommands = kGeneratorCommands | kPreviewCommand;
// The font options export takes besides the commands that draw cells.
constexpr unsigned kFaceCommands = kFontCommands | kExportCommand;
// The ASCII generator is taken out because it has no --start and --end.
constexpr unsigned kCodeCommands = kGeneratorCommands & ~kAsciiCommand;
constexpr unsigned kFormatCommands = kGeneratorCommands | kPreviewCommand | kInspectCommand;

// Why export takes no cell options.
constexpr Refusal kNoCell{kExportCommand, "each glyph keeps its own ink box, there is no cell"};
// A command that refuses an option must not be in the same entry's `commands`. AddTableOptions and
// AddRefusedOptions both register the entry's name, and CLI11 throws when a name is added twice to
// one app.
constexpr Refusal kNoOffset{
    kExportCommand,
    "glyphs are placed by their own offsets from the baseline, there is no text offset"};
constexpr Refusal kAsTheFontHasThem{kExportCommand,
                                    "the device library draws the glyphs as the font has them"};
constexpr Refusal kNoDecorations{kExportCommand, "the device library draws its own decorations"};
constexpr Refusal kCoverageOnly{kExportCommand,
                                "the font holds coverage; the device library colours it"};

// --- the table, section by section, in the order of the recorded command.

// The font and its style.
std::vector<OptionSpec> FontSection() {
  // The order of these entries is also the order in which they are applied, and --font has to come
  // before --font-file. Within an entry the designated initialisers must follow the order in which
  // OptionSpec declares its members, and a member left out keeps the default it has there.
  return {
      {.name = "--font",
       .commands = kFaceCommands,
       .help = "Font family to draw with (tessarine-cli fonts lists them), or a font file (a "
               "name holding a '/' or ending in .ttf, .otf, .ttc, .otc, .pcf, .pcf.gz, .bdf, "
               ".woff or .woff2); a family that is not installed resolves to the nearest "
               "installed face, and the program says which",
       .field = &O::font,
       .valueName = "FAMILY",
       .showDefault = true,
       .recordIf = ByFamily,
       .apply = ApplyFont},
      {.name = "--font-file",
       .commands = kFaceCommands,
       .help = "Draw with this font file instead of a family",
       .field = &O::fontFile,
       .recordIf = ByFile,
       // Given, it wins over a --font that names a file too.
       .apply = [](const O& o, G& g) {
         // Runs after ApplyFont and overwrites the file it may have set; an empty --font-file
         // leaves that file in place. If the two entries changed places, a --font naming a file
         // would win.
         if (!o.fontFile.empty()) g.font.fontFile = o.fontFile;
         return Applied{};
       }},
      {.name = "--face-index",
       .commands = kFaceCommands,
       .help = "Face inside a font collection file (with --font, inside the file the family "
               "matched)",
       .field = &O::faceIndex,
       .showDefault = true,
       .recordIf = [](const O& o) { return !o.fontFile.empty() || o.faceIndex != 0; },
       .apply = Copy<&O::faceIndex, &G::font, &FontDescription::faceIndex>},
      {.name = "--height",
       .commands = kFaceCommands,
       .help = "Character height in pixels; a negative value is the whole cell height, ascent "
               "plus descent (see below)",
       .field = &O::height,
       .showDefault = true,
       .apply = ApplyHeight},
      {.name = "--bold",
       .negation = "--no-bold",
       .commands = kFaceCommands,
       .help = "Bold is on unless --no-bold is given",
       .field = &O::bold,
       .apply = Copy<&O::bold, &G::font, &FontDescription::bold>},
      {.name = "--italic",
       .commands = kFaceCommands,
       .help = "Italic",
       .field = &O::italic,
       .record = Record::kWhenSet,
       .apply = Copy<&O::italic, &G::font, &FontDescription::italic>},
      {.name = "--underline",
       .commands = kFontCommands,
       .help = "Underline",
       .field = &O::underline,
       .refused = kNoDecorations,
       .record = Record::kWhenSet,
       .apply = Copy<&O::underline, &G::font, &FontDescription::underline>},
      {.name = "--strikeout",
       .commands = kFontCommands,
       .help = "Strike-out",
       .field = &O::strikeout,
       .refused = kNoDecorations,
       .record = Record::kWhenSet,
       .apply = Copy<&O::strikeout, &G::font, &FontDescription::strikeOut>},
      {.name = "--charset",
       .commands = kFontCommands,
       .help = CharsetHelp(),
       .field = &O::charset,
       .choices = CharsetNames(),
       .offerOnly = true,  // an unknown name is refused with its own message (exit 3)
       .showDefault = true,
       .refused = {kExportCommand, "the characters come from --range, --chars and --code-page"},
       .apply = ApplyCharset},
      {.name = "--color",
       .commands = kFontCommands,
       .help = "Font colour as RRGGBB",
       .field = &O::color,
       .showDefault = true,
       .refused = kCoverageOnly,
       .apply = [](const O& o, G& g) {
         // A colour can bring a warning but no error, so an odd text does not stop the run. The
         // same holds for --background.
         g.fontColorText = o.color;
         return Applied{.warning = ColorWarning("--color", o.color)};
       }},
      {.name = "--background",
       .commands = kFontCommands,
       .help = "Background colour as RRGGBB",
       .field = &O::background,
       .showDefault = true,
       .refused = kCoverageOnly,
       .apply = [](const O& o, G& g) {
         g.backColorText = o.background;
         return Applied{.warning = ColorWarning("--background", o.background)};
       }},
  };
}

// The cell, the text's place in it and the transform.
std::vector<OptionSpec> CellSection() {
  // Options shared with inspect have a second help text, as there they describe a library already
  // written instead of one to draw. HelpFor picks the text by the command's bit.
  return {
      {.name = "--cell",
       .commands = kFontCommands | kInspectCommand,
       .help = "Cell size WxH in pixels",
       .otherHelp = {{kInspectCommand, "Cell size WxH the library was written with"}},
       .field = &O::cell,
       .showDefault = true,
       .refused = kNoCell,
       .apply = ApplyCell},
      {.name = "--x",
       .commands = kFontCommands,
       .help = "Horizontal text offset in pixels (positive moves right)",
       .field = &O::x,
       .showDefault = true,
       .refused = kNoOffset,
       .apply = Copy<&O::x, &G::offsetX>},
      {.name = "--y",
       .commands = kFontCommands,
       .help = "Vertical text offset in pixels (negative moves up)",
       .field = &O::y,
       .showDefault = true,
       .refused = kNoOffset,
       .apply = Copy<&O::y, &G::offsetY>},
      {.name = "--rotate",
       .commands = kFontCommands | kInspectCommand,
       .help = "Quarter turn: 0, r90 (clockwise) or l90",
       .otherHelp = {{kInspectCommand,
                      "Quarter turn the library was written with (ASCII records turn shape)"}},
       .field = &O::rotate,
       .choices = std::vector<std::string>(std::begin(kRotationNames), std::end(kRotationNames)),
       .ignoreCase = true,
       .showDefault = true,
       .refused = {kExportCommand,
                   "the device library draws the glyphs upright; rotate the display instead"},
       .apply = Convert<&O::rotate, RotationOf, &G::transform, &TransformOptions::rotation>},
      {.name = "--mirror-x",
       .commands = kFontCommands,
       .help = "Mirror left to right",
       .field = &O::mirrorX,
       .refused = kAsTheFontHasThem,
       .record = Record::kWhenSet,
       .apply = Copy<&O::mirrorX, &G::transform, &TransformOptions::reverseX>},
      {.name = "--mirror-y",
       .commands = kFontCommands,
       .help = "Mirror top to bottom",
       .field = &O::mirrorY,
       .refused = kAsTheFontHasThem,
       .record = Record::kWhenSet,
       .apply = Copy<&O::mirrorY, &G::transform, &TransformOptions::reverseY>},
      {.name = "--no-left-align",
       .commands = kFontCommands,
       .help = "Keep the ink where it was drawn",
       .field = &O::noLeftAlign,
       .refused = {kExportCommand,
                   "each glyph keeps its own ink box, there is no cell to align in"},
       .record = Record::kWhenSet,
       .apply = CopyNot<&O::noLeftAlign, &G::transform, &TransformOptions::leftAlign>},
  };
}

// The rasteriser's settings and the fonts added for ranges.
std::vector<OptionSpec> RasterSection() {
  // The four rasteriser options each have a recordIf that keeps a value equal to the default out
  // of the record; for --hinting that holds only outside one-bit output. --add-font needs no such
  // condition, since an empty list gives RecordedOptions nothing to write.
  return {
      {.name = "--hinting",
       .commands = kFaceCommands,
       .help = "Outline hinting: none, light (vertical only), normal (full, grey) or mono "
               "(one-bit: FreeType's monochrome rasteriser, every pixel fully on or off); "
               "default mono for one-bit output, normal for the rest",
       .field = &O::hinting,
       .choices = std::vector<std::string>(std::begin(kHintingNames), std::end(kHintingNames)),
       .ignoreCase = true,
       .recordIf = RecordsHinting,
       .recordValue = HintingDrawn,
       .apply = ApplyHinting},
      {.name = "--autohint",
       .commands = kFaceCommands,
       .help = "FreeType's autohinter: default (FreeType's choice), force or off",
       .field = &O::autohint,
       .choices = std::vector<std::string>(std::begin(kAutohintNames), std::end(kAutohintNames)),
       .ignoreCase = true,
       .showDefault = true,
       .recordIf = NotDefault<&O::autohint>,
       .apply = ApplyAutohint},
      {.name = "--embedded-bitmaps",
       .commands = kFaceCommands,
       .help = "Draw an outline font's embedded bitmap strikes at their sizes (on) or always "
               "its outlines (off); bitmap-only fonts draw their strikes either way",
       .field = &O::embeddedBitmaps,
       .choices = {"on", "off"},
       .ignoreCase = true,
       .showDefault = true,
       .recordIf = NotDefault<&O::embeddedBitmaps>,
       .apply = ApplyEmbeddedBitmaps},
      {.name = "--gamma",
       .commands = kFaceCommands,
       .help = "Gamma of the coverage curve: above 1 darkens and thickens grey edges, below 1 "
               "thins them, 1 leaves them as drawn",
       .field = &O::gamma,
       .showDefault = true,
       .recordIf = NotDefault<&O::gamma>,
       .apply = ApplyGamma},
      {.name = "--add-font",
       .commands = kFaceCommands,
       .help = "Draw characters from another font: FONT:RANGES[:height=N][:shift=N][:index=N], "
               "FONT a family or a file (as --font), RANGES hex code points or FIRST-LAST "
               "pairs separated by commas; height as --height (default the main font's), shift "
               "in pixels below the main baseline (negative raises); repeatable, a later font "
               "wins where ranges overlap",
       .field = &O::addFonts,
       .record = Record::kWhenSet,
       .apply = ApplyAddedFonts},
  };
}

// The text and the characters or codes drawn.
std::vector<OptionSpec> CodeSection() {
  // --chars and --symbols exclude --start and --end for the unicode command. Configure looks those
  // two up on the app at once, so a caller of AddTableOptions has to list the group kCodes before
  // kChars, although the table has the entries the other way round.
  return {
      {.name = "--text",
       .group = OptionGroup::kText,
       .commands = kPreviewCommand | kInspectCommand,
       .help = "Text to draw",
       .otherHelp = {{kInspectCommand,
                      "An exported font: lay this text out as the device library does (advances, "
                      "offsets, kerning) and say its width; with --sheet, draw it instead of the "
                      "contact sheet"}},
       .field = &O::text,
       .given = &O::textGiven,
       .showDefault = true,
       .record = Record::kNever,
       .apply = Convert<&O::text, Utf8ToUtf16, &G::testText>},
      {.name = "--chars",
       .group = OptionGroup::kChars,
       .commands = kUnicodeCommand | kExportCommand,
       .help = "Hold the characters of this UTF-8 text file (- reads standard input) instead "
               "of a range, in code order, with NAME-Index.bin listing their codes",
       .otherHelp = {{kExportCommand,
                      "Also hold the characters of this UTF-8 text file (- reads standard "
                      "input), any character up to U+10FFFF"}},
       .field = &O::chars,
       // Export unites --chars with a code page's rows, which --start/--end narrow.
       .excludes = {"--start", "--end"},
       .excludesIn = kUnicodeCommand,
       .record = Record::kWhenSet},
      {.name = "--symbols",
       .group = OptionGroup::kChars,
       .commands = kUnicodeCommand | kExportCommand,
       .help = "Hold these characters, given inline (with --chars, the characters of both), "
               "instead of a range",
       .otherHelp = {{kExportCommand,
                      "Also hold these characters, given inline, such as --symbols "
                      "'0123456789:.' (any character up to U+10FFFF)"}},
       .field = &O::symbols,
       .excludes = {"--start", "--end"},
       .excludesIn = kUnicodeCommand,
       .record = Record::kWhenSet},
      {.name = "--start",
       .group = OptionGroup::kCodes,
       .commands = kCodeCommands | kInspectCommand | kExportCommand,
       .help = "Start code, four hex digits (U+ or 0x before them is allowed)",
       .otherHelp = {{kInspectCommand | kExportCommand,
                      "Start code, four hex digits " + RowsNote(true)}},
       .field = &O::start,
       .showDefault = true,
       .recordIf = RecordsRows,
       .apply = [](const O& o, G& g) {
         // The setting takes the text that CodeTextAsMeant makes of the option, while the warning
         // is made from what was typed, so that it can quote the user's own text. Neither of the
         // two refuses a code here.
         g.startCodeText = CodeTextAsMeant(o.start);
         return Applied{.warning = CodeTextWarning("--start", o.start)};
       }},
      {.name = "--end",
       .group = OptionGroup::kCodes,
       .commands = kCodeCommands | kInspectCommand | kExportCommand,
       .help = "End code, four hex digits (U+ or 0x before them is allowed)",
       .otherHelp = {{kInspectCommand | kExportCommand,
                      "End code, four hex digits " + RowsNote(false)}},
       .field = &O::end,
       .showDefault = true,
       .recordIf = RecordsRows,
       .apply = [](const O& o, G& g) {
         // Kept in step with --start: both ends of the range must be read by the same rules.
         g.endCodeText = CodeTextAsMeant(o.end);
         return Applied{.warning = CodeTextWarning("--end", o.end)};
       }},
      {.name = "--no-half-width",
       .group = OptionGroup::kHalfWidth,
       .commands = kGb2312Command | kGbkCommand,
       .help = "Draw row A3 from its full-width characters, not from plain ASCII",
       .otherHelp = {{kGbkCommand,
                      "Draw row A3 (A3A1 to A3FE) from its full-width characters, not from "
                      "plain ASCII"}},
       .field = &O::noHalfWidth,
       .record = Record::kWhenSet,
       .apply = CopyNot<&O::noHalfWidth, &G::halfWidthAscii>},
  };
}

// The records' pixel format (MakeRecordFormat and the inspector read these).
std::vector<OptionSpec> FormatSection() {
  // None of these has an apply function, so they put nothing into GlyphSettings. Three of them
  // have a recordIf: bit order, scan and threshold are recorded only where they bear on the
  // records written. --threshold gets its limits of 1 to 15 from min and max, which Configure
  // turns into a check.
  return {
      {.name = "--format",
       .group = OptionGroup::kFormat,
       .commands = kFormatCommands,
       .help = FormatHelp(),
       .otherHelp = {{kInspectCommand, "Pixel format: word16, gray8, gray4, gray2 or mono"}},
       .field = &O::format,
       .choices = FormatNames(),
       .showDefault = true},
      {.name = "--bit-order",
       .group = OptionGroup::kFormat,
       .commands = kFormatCommands,
       .help = "Where a byte's first pixel goes, with several pixels to a byte: msb (the "
               "default with rows) or lsb (the default with columns)",
       .otherHelp = {{kInspectCommand,
                      "msb or lsb: where a byte's first pixel is (default msb; with --scan "
                      "columns the top pixel is bit 0)"}},
       .field = &O::bitOrder,
       .choices = {BitOrderName(BitOrder::kMsbFirst), BitOrderName(BitOrder::kLsbFirst)},
       .recordIf = BitOrderApplies,
       .recordValue = BitOrderWritten},
      {.name = "--scan",
       .group = OptionGroup::kFormat,
       .commands = kFormatCommands,
       .help = "rows, or columns (mono only: each byte 8 vertical pixels, bit 0 at the top, "
               "pages of 8 rows)",
       .otherHelp = {{kInspectCommand, "rows or columns (mono only)"}},
       .field = &O::scan,
       .choices = {ScanName(Scan::kRows), ScanName(Scan::kColumns)},
       .showDefault = true,
       .recordIf = ColumnsScan},
      {.name = "--threshold",
       .group = OptionGroup::kFormat,
       .commands = kGeneratorCommands | kPreviewCommand | kExportCommand,
       .help = "mono with a grey rasteriser (--hinting none, light or normal): a pixel is set "
               "from this 4-bit level on (1 to 15)",
       .otherHelp = {{kExportCommand,
                      "1 bit per pixel with a grey rasteriser (--hinting none, light or "
                      "normal): a pixel is set from this 4-bit level on (1 to 15)"}},
       .field = &O::threshold,
       .min = 1,
       .max = 15,
       .showDefault = true,
       .recordIf = RecordsThreshold},
  };
}

// The files written and the C header.
std::vector<OptionSpec> FileSection() {
  // --c-header has to stay ahead of --c-name and --c-array. Configure links an option to the one
  // it needs while registering it, and a needed option that is not yet on the app is passed over
  // without a message. --out is required by the generators and by export, but not by preview,
  // which can do without a file.
  return {
      {.name = "--out",
       .group = OptionGroup::kOut,
       .commands = kGeneratorCommands | kExportCommand | kPreviewCommand,
       .help = "Library file name (\".bin\" is added unless the name holds it); an existing "
               "file gets the library appended",
       .otherHelp = {{kExportCommand,
                      "Font file name; the format's suffix (.c, .bin, .bdf or .h) is added "
                      "unless the name ends with it; an existing file is replaced"},
                     {kPreviewCommand, "Write the transformed cell as a PNG picture"}},
       .field = &O::out,
       // An empty name is an error, not "no file".
       .given = &O::outGiven,
       .requiredBy = kGeneratorCommands | kExportCommand},
      {.name = "--c-header",
       .group = OptionGroup::kHeader,
       .commands = kGeneratorCommands,
       .help = "Also write a C header describing the library (cell, format, layout, codes, an "
               "offset function)",
       .field = &O::cHeader,
       .record = Record::kWhenSet},
      {.name = "--c-name",
       .group = OptionGroup::kHeader,
       .commands = kGeneratorCommands | kExportCommand,
       .help = "Name prefix of the header's macros and functions (default: from the header's "
               "file name)",
       .otherHelp = {{kExportCommand, "C identifier of the font (default: from --out's file name)"}},
       .field = &O::cName,
       .needs = "--c-header",
       .record = Record::kWhenSet},
      {.name = "--c-array",
       .group = OptionGroup::kHeader,
       .commands = kGeneratorCommands,
       .help = "Embed the library's bytes in the C header (libraries up to 16 MiB)",
       .field = &O::cArray,
       .needs = "--c-header",
       .record = Record::kWhenSet},
  };
}

// Export's format and characters.
std::vector<OptionSpec> ExportSection() {
  // --range is the one option whose repeats are joined into a single string. The choices of --bpp
  // are texts although the field is a number, so the parser compares the argument as typed, and
  // "04" is not accepted for "4".
  return {
      {.name = "--to",
       .group = OptionGroup::kExport,
       .commands = kExportCommand,
       .help = ExportFormatHelp(),
       .field = &O::to,
       .choices = ExportFormatNames(),
       .requiredBy = kExportCommand},
      {.name = "--range",
       .group = OptionGroup::kExport,
       .commands = kExportCommand,
       .help = "Hold the Unicode code points of these hex ranges, such as 20-7E,4E00-9FA5 (may "
               "be given more than once)",
       .field = &O::range,
       .joinRepeats = true,
       .record = Record::kWhenSet,
       .recordValue = RangesJoined},
      {.name = "--code-page",
       .group = OptionGroup::kExport,
       .commands = kExportCommand,
       .help = "Hold every character the code page's rows decode to (its default rows, or "
               "--start to --end)",
       .field = &O::codePage,
       .choices = CodePageNames(),
       .record = Record::kWhenSet},
      {.name = "--bpp",
       .group = OptionGroup::kExport,
       .commands = kExportCommand,
       .help = "Bits per pixel: 1, 2, 4 or 8 for lvgl and lvgl-bin (default 4); bdf, u8g2 and "
               "gfx hold 1",
       .field = &O::bpp,
       .choices = {"1", "2", "4", "8"},
       .record = Record::kWhenSet,
       .recordValue = BppGiven},
      {.name = "--compress",
       .group = OptionGroup::kExport,
       .commands = kExportCommand,
       .help = "lvgl, lvgl-bin: LVGL's run-length compression (2 or 4 bits per pixel; LVGL must "
               "be built with its decompressor)",
       .field = &O::compress,
       .record = Record::kWhenSet},
  };
}

// What LVGL fonts hold besides their glyphs.
std::vector<OptionSpec> LvglSection() {
  // These entries fill no glyph setting; the code that writes the font reads their fields. Where a
  // help text rules out a combination, such as --lcd-v with --lcd, the table holds no link for it,
  // so the parser does not judge it.
  return {
      {.name = "--no-kerning",
       .group = OptionGroup::kExport,
       .commands = kExportCommand,
       .help = "lvgl, lvgl-bin: leave the font's pair kerning out (it is kept by default: the "
               "pairs of its GPOS kern feature, or of its kern table)",
       .field = &O::noKerning,
       .record = Record::kWhenSet},
      {.name = "--fast-kerning",
       .group = OptionGroup::kExport,
       .commands = kExportCommand,
       .help = "lvgl, lvgl-bin: kerning by classes of glyphs whenever they fit LVGL's 254 a side, "
               "though pairs would be smaller (a look-up without a search)",
       .field = &O::fastKerning,
       .record = Record::kWhenSet},
      {.name = "--line-metrics",
       .group = OptionGroup::kExport,
       .commands = kExportCommand,
       .help = "The line's ascent, descent and height: ink (default) from the exported glyphs' "
               "ink, so that a line holds them all and no more, as lv_font_conv makes them; face "
               "from the font's own metrics",
       .field = &O::lineMetrics,
       .choices = {"ink", "face"},
       .record = Record::kWhenSet},
      {.name = "--no-prefilter",
       .group = OptionGroup::kExport,
       .commands = kExportCommand,
       .help = "lvgl, lvgl-bin with --compress: run-length code the pixels as they are, without "
               "first XOR-ing each line with the one above",
       .field = &O::noPrefilter,
       .record = Record::kWhenSet},
      {.name = "--lcd",
       .group = OptionGroup::kExport,
       .commands = kExportCommand,
       .help = "lvgl, lvgl-bin: subpixel glyphs for LCD panels with side-by-side colour stripes: "
               "FreeType's LCD rendering, three samples a pixel across (2, 4 or 8 bits per pixel)",
       .field = &O::lcd,
       .record = Record::kWhenSet},
      {.name = "--lcd-v",
       .group = OptionGroup::kExport,
       .commands = kExportCommand,
       .help = "lvgl, lvgl-bin: subpixel glyphs for LCD panels with stacked colour stripes: three "
               "samples a pixel down (not with --lcd)",
       .field = &O::lcdV,
       .record = Record::kWhenSet},
      {.name = "--use-color-info",
       .group = OptionGroup::kExport,
       .commands = kExportCommand,
       .help = "lvgl, lvgl-bin: draw colour glyphs (colour emoji strikes, scaled to the size; "
               "COLR layers) in grey levels from their colours and alpha, dark opaque colours "
               "strongest, so that icons keep their shading (2, 4 or 8 bits per pixel; not with "
               "--lcd or --lcd-v)",
       .field = &O::useColorInfo,
       .record = Record::kWhenSet},
      {.name = "--lv-fallback",
       .group = OptionGroup::kExport,
       .commands = kExportCommand,
       .help = "lvgl: the lv_font_t (a C identifier) that LVGL draws the characters this font "
               "lacks from",
       .field = &O::lvFallback,
       .record = Record::kWhenSet},
      {.name = "--lv-include",
       .group = OptionGroup::kExport,
       .commands = kExportCommand,
       .help = "lvgl: the header to include for LVGL instead of \"lvgl/lvgl.h\" (\"lvgl.h\" still "
               "when LV_LVGL_H_INCLUDE_SIMPLE is defined)",
       .field = &O::lvInclude,
       .record = Record::kWhenSet},
  };
}

// How a run writes: not a library's settings, never recorded.
std::vector<OptionSpec> RunSection() {
  // --report and --record have a `given` field beside their text. It tells an option that was
  // named with an empty value from one that was left out, which the text alone cannot do.
  return {
      {.name = "--replace",
       .group = OptionGroup::kRun,
       .commands = kGeneratorCommands,
       .help = "Replace the file's content instead of appending",
       .field = &O::replace,
       .record = Record::kNever,
       .saved = false},
      {.name = "--report",
       .group = OptionGroup::kRun,
       .commands = kGeneratorCommands | kExportCommand,
       .help = "Write the run report as JSON: every glyph's ink box, losses and faces, the fit, "
               "and the command line that makes the same library",
       .otherHelp = {{kExportCommand,
                      "Write the export report as JSON: the line metrics, the faces, every "
                      "glyph's advance and box, and the characters left out"}},
       .field = &O::report,
       .given = &O::reportGiven,
       .record = Record::kNever},
      {.name = "--fit",
       .group = OptionGroup::kRun,
       .commands = kGeneratorCommands,
       .help = "Find the offsets nearest to --x/--y that keep every glyph whole, then generate "
               "with them",
       .field = &O::fit,
       .record = Record::kNever},
      {.name = "--jobs",
       .group = OptionGroup::kRun,
       .commands = kGeneratorCommands | kExportCommand | kInspectCommand,
       .help = "Draw the glyphs on N threads at once (default: one per processor, at most 8; 1: "
               "one); every file written is the same whatever N",
       .otherHelp = {{kInspectCommand,
                      "Decode and check the records, and draw the sheet's tiles, on N threads at "
                      "once (default: one per processor, at most 8; 1: one); the output is the "
                      "same whatever N"}},
       .field = &O::jobs,
       .valueName = "N",
       .min = 1,
       .max = 64,
       .record = Record::kNever},
      {.name = "--record",
       .group = OptionGroup::kOut,
       .commands = kPreviewCommand,
       .help = "Write the cell's packed glyph record, in --format",
       .field = &O::record,
       .given = &O::recordGiven,
       .record = Record::kNever},
  };
}

// What preview and inspect show, and where inspect's options come from.
std::vector<OptionSpec> ShowSection() {
  // Each entry here is marked kNever, so what a run shows leaves no trace in a recorded command or
  // in the report's options. --library and --count use `positive` because they have a lower limit
  // only; --zoom has both ends, 1 to 64.
  return {
      {.name = "--ascii",
       .group = OptionGroup::kShow,
       .commands = kPreviewCommand,
       .help = "Print the cell in 16 shades",
       .field = &O::ascii,
       .record = Record::kNever},
      {.name = "--from",
       .group = OptionGroup::kSource,
       .commands = kInspectCommand,
       .help = "Take the layout options (and the file) from the --report JSON of the run that "
               "wrote it; options given here win",
       .field = &O::from,
       .record = Record::kNever},
      {.name = "--layout",
       .group = OptionGroup::kSource,
       .commands = kInspectCommand,
       .help = "Library layout: " + LayoutList() +
               "; or an exported font: bdf (the default for a .bdf file), lvgl-bin, lvgl-c, u8g2 or "
               "gfx (a .c or .h file is known by the types it uses)",
       .field = &O::layout,
       .choices = LayoutChoices(),
       .showDefault = true,
       .record = Record::kNever},
      {.name = "--index",
       .group = OptionGroup::kShow,
       .commands = kInspectCommand,
       .help = "Index file of a chars library (default: the library's name with -Index.bin for "
               ".bin)",
       .field = &O::index,
       .record = Record::kNever},
      {.name = "--library",
       .group = OptionGroup::kShow,
       .commands = kInspectCommand,
       .help = "Which of the file's appended libraries to describe and draw, from 1",
       .field = &O::library,
       .positive = true,
       .record = Record::kNever},
      {.name = "--code",
       .group = OptionGroup::kShow,
       .commands = kInspectCommand,
       .help = "Draw this code's record in 16 shades and name its offset",
       .field = &O::code,
       .record = Record::kNever},
      {.name = "--hex",
       .group = OptionGroup::kShow,
       .commands = kInspectCommand,
       .help = "With --code, print the record's bytes as well",
       .field = &O::hex,
       .record = Record::kNever},
      {.name = "--sheet",
       .group = OptionGroup::kShow,
       .commands = kInspectCommand,
       .help = "Write a contact sheet of the records as a PNG picture",
       .field = &O::sheet,
       .given = &O::sheetGiven,
       .record = Record::kNever},
      {.name = "--zoom",
       .group = OptionGroup::kShow,
       .commands = kInspectCommand,
       .help = "Sheet pixels per record pixel",
       .field = &O::zoom,
       .min = 1,
       .max = 64,
       .showDefault = true,
       .record = Record::kNever},
      {.name = "--first",
       .group = OptionGroup::kShow,
       .commands = kInspectCommand,
       .help = "First code on the sheet (default: the library's first)",
       .field = &O::first,
       .record = Record::kNever},
      {.name = "--count",
       .group = OptionGroup::kShow,
       .commands = kInspectCommand,
       .help = "Records on the sheet (default: to the library's end)",
       .field = &O::count,
       .positive = true,
       .record = Record::kNever},
  };
}

// What the font list shows.
std::vector<OptionSpec> FontsSection() {
  // These serve the fonts command alone, which draws and writes no library, so neither is
  // recorded.
  return {
      {.name = "--lang",
       .group = OptionGroup::kShow,
       .commands = kFontsCommand,
       .help = "List only the families that cover this language, as fontconfig names it (en, "
               "zh-cn, zh-tw, ja, ko, ru, ...)",
       .field = &O::lang,
       .record = Record::kNever,
       .saved = false},
      {.name = "--names",
       .group = OptionGroup::kShow,
       .commands = kFontsCommand,
       .help = "Print the family names alone, one a line (the shell completion of --font reads "
               "them)",
       .field = &O::names,
       .record = Record::kNever,
       .saved = false},
  };
}

// Puts the sections together in the one order the rest of the file relies on: ApplyTableOptions
// applies in it, RecordedOptions writes in it, and options of a group are registered in it. A new
// section must be added to this list to have any effect.
std::vector<OptionSpec> MakeTable() {
  std::vector<OptionSpec> table;
  for (auto section : {FontSection, CellSection, RasterSection, CodeSection, FormatSection,
                       FileSection, ExportSection, LvglSection, RunSection, ShowSection,
                       FontsSection}) {
    std::vector<OptionSpec> entries = section();
    // The entries are moved because they carry long help texts and lists of choices; the local
    // vector is discarded right after.
    std::move(entries.begin(), entries.end(), std::back_inserter(table));
  }
  return table;
}

// The value of `field` in `o` as the command line writes it.
std::string ValueText(const CommonOptions& o, const OptionField& field) {
  // `field` holds one of several kinds of member pointer, and the visitor is compiled once for
  // each. The branches have to be `if constexpr`, because a statement such as to_string(value)
  // would not compile for a string.
  return std::visit(
      [&o](auto member) -> std::string {
        const auto& value = o.*member;
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, std::string>) {
          return value;
        } else if constexpr (std::is_same_v<Value, bool>) {
          return value ? "true" : "false";
        } else if constexpr (std::is_same_v<Value, std::vector<std::string>>) {
          std::string joined;
          // Joins a list with "; ", so two values read "A; B". RecordedOptions does not come this
          // way for lists or flags: it deals with both before it asks for a text.
          for (const std::string& each : value) joined += (joined.empty() ? "" : "; ") + each;
          return joined;
        } else {
          return std::to_string(value);
        }
      },
      field);
}

// Registers `entry` on `app` bound to its field in `o`, as the kind of its field asks.
CLI::Option* Register(CLI::App* app, CommonOptions& o, const OptionSpec& entry,
                      const std::string& help) {
  // An option with a `given` field goes through a callback that sets two members, since binding a
  // variable would fill just one. std::get throws if the field is not a string, so `given` may be
  // used only with string fields.
  if (entry.given != nullptr) {
    // Named at all: the callback notes it, an empty value included.
    auto text = std::get<std::string CommonOptions::*>(entry.field);
    // Copied into a local so that the callback can hold it by value. The parser runs the callback
    // long after this function has returned, and `o`, held by reference, must still exist then.
    auto given = entry.given;
    return app->add_option_function<std::string>(
        entry.name,
        [&o, text, given](const std::string& value) {
          o.*text = value;
          o.*given = true;
        },
        help);
  }
  return std::visit(
      [&](auto member) -> CLI::Option* {
        // The parser keeps this reference and writes through it while parsing, so `o` must outlive
        // `app` and must not move in between.
        auto& value = o.*member;
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, bool>) {
          // For --bold this makes "--bold,!--no-bold". The exclamation mark is CLI11's way of
          // writing a name that sets the flag to false, so both spellings end up in one variable.
          const std::string names =
              entry.negation.empty() ? entry.name : entry.name + ",!" + entry.negation;
          return app->add_flag(names, value, help);
        } else if constexpr (std::is_same_v<Value, std::vector<std::string>>) {
          // One value each time it is given: "--add-font A --add-font B".
          return app->add_option(entry.name, value, help)
              ->allow_extra_args(false)
              ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        } else {
          return app->add_option(entry.name, value, help);
        }
      },
      entry.field);
}

// The checks, default and links of `entry` on its registered `option` in `command`'s `app`.
void Configure(CLI::App* app, CLI::Option* option, const OptionSpec& entry, unsigned command) {
  // Set first, so that the type text of an offerOnly entry, if it has one, replaces it.
  if (!entry.valueName.empty()) option->type_name(entry.valueName);
  if (!entry.choices.empty() && entry.offerOnly) {
    // Gives "TEXT:{A,B}", the look of a checked list, without adding a check. The names can be
    // seen in the help while other values still get past the parser to the entry's apply function.
    std::string names;
    for (const std::string& choice : entry.choices) names += (names.empty() ? "" : ",") + choice;
    option->type_name("TEXT:{" + names + "}");
  } else if (!entry.choices.empty()) {
    // IsMember both checks the value and shows the choices in the help. ignoreCase decides whether
    // "MONO" is taken for "mono".
    option->check(entry.ignoreCase ? CLI::IsMember(entry.choices, CLI::ignore_case)
                                   : CLI::IsMember(entry.choices));
  }
  // Equal bounds mean that the entry has no range, so a range must hold at least two values to be
  // checked at all.
  if (entry.min < entry.max) option->check(CLI::Range(entry.min, entry.max));
  if (entry.positive) option->check(CLI::PositiveNumber);
  // The default shown is what the bound variable holds at this moment. The options must therefore
  // have their defaults before they are registered, not after.
  if (entry.showDefault) option->capture_default_str();
  // Keeps every repeat, joined by newlines into the one string. RangesJoined relies on that
  // separator.
  if (entry.joinRepeats) option->multi_option_policy(CLI::MultiOptionPolicy::Join);
  if ((entry.requiredBy & command) != 0) option->required();
  // The lookup does not throw: a command without the needed option gets null, and its option then
  // stands alone.
  if (!entry.needs.empty()) {
    // Needed only where the command has it (export's --c-name stands alone).
    if (CLI::Option* needed = app->get_option_no_throw(entry.needs)) option->needs(needed);
  }
  // Here get_option throws for a name that is not registered, unlike the lookup above. An entry's
  // excluded options must be on the app before it, and excludesIn must name only commands that
  // have them.
  if ((entry.excludesIn & command) != 0)
    for (const std::string& other : entry.excludes) option->excludes(app->get_option(other));
}

}  // namespace

// For an export the bits per pixel decide, 0 standing for the format's own default; for everything
// else the pixel format does. "--to lvgl --bpp 1" and "--format mono" are one-bit, gray4 is not. A
// name that neither table knows counts as not one-bit.
bool OneBitOutput(const CommonOptions& o) {
  if (!o.to.empty()) {
    const ExportFormat* format = FindExportFormat(o.to);
    return o.bpp == 1 || (o.bpp == 0 && format != nullptr && format->defaultBpp == 1);
  }
  const FormatEntry* format = FindPixelFormat(o.format);
  return format != nullptr && format->bits == 1;
}

// Settles the hinting in three steps: the user's choice, then mono for one-bit output, then the
// window's default. Drawing and recording both ask this function, which keeps the recorded hinting
// equal to the one drawn.
std::string EffectiveHinting(const CommonOptions& o) {
  if (!o.hinting.empty()) return o.hinting;
  if (OneBitOutput(o)) return kHintingNames[static_cast<int>(Hinting::kMono)];
  return kHintingNames[static_cast<int>(DefaultSettings().font.raster.hinting)];
}

// Writes only in the one-bit case; otherwise an empty hinting stays empty and goes on meaning the
// window's default. Calling it twice changes nothing more. It should be called once the format is
// final, since a mono put in here looks like the user's choice if the format changes afterwards.
void SettleOutputDefaults(CommonOptions& o) {
  if (o.hinting.empty() && OneBitOutput(o)) o.hinting = EffectiveHinting(o);
}

// The bit is the name's place in CommandNames(): "ascii" is at index 3, so its bit is 8. An
// unknown name gives 0, which matches no mask, and RecordedOptions then returns an empty list.
unsigned CommandBitOf(std::string_view name) {
  const std::vector<std::string>& names = CommandNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return 1u << i;
  return 0;
}

const std::vector<std::string>& CommandNames() {
  // The order fixes each command's bit and must agree with the command constants used in the
  // table's masks. Moving a name or inserting one in the middle would hand its options to another
  // command.
  static const std::vector<std::string> names = {"gb2312",  "gbk",     "big5",   "ascii",
                                                 "unicode", "preview", "inspect", "export",
                                                 "fonts"};
  return names;
}

const std::vector<OptionSpec>& OptionTable() {
  // Made on first use and unchanged afterwards. References and pointers to its entries are handed
  // out by FindOption, RefusedOption and RecordedOptions, and they stay good because the vector
  // does not grow again.
  static const std::vector<OptionSpec> table = MakeTable();
  return table;
}

// Takes the full name with its dashes, "--cell" and not "cell". Asking for a name that is not in
// the table is an error in the program, not in the user's input, so it throws instead of returning
// null.
const OptionSpec& FindOption(std::string_view name) {
  for (const OptionSpec& entry : OptionTable())
    if (entry.name == name) return entry;
  throw std::out_of_range("no option " + std::string(name));
}

std::string ReportKey(const OptionSpec& entry) {
  // Drops the two leading dashes, so "--face-index" becomes "face-index". It depends on table
  // names being long options.
  return entry.name.substr(2);
}

// The first text whose mask holds the command wins, so masks within one entry's otherHelp should
// not overlap. The result refers into the entry and lives as long as it does.
const std::string& HelpFor(const OptionSpec& entry, unsigned command) {
  for (const CommandHelp& other : entry.otherHelp)
    if ((other.commands & command) != 0) return other.help;
  return entry.help;
}

void AddTableOptions(CLI::App* app, CommonOptions& o, unsigned command,
                     std::initializer_list<OptionGroup> groups) {
  // The groups form the outer loop, so the caller chooses their order in the help, while options
  // within a group keep the order of the table. The caller's order also has to satisfy the links
  // made in Configure.
  for (OptionGroup group : groups) {
    for (const OptionSpec& entry : OptionTable()) {
      if (entry.group != group || (entry.commands & command) == 0) continue;
      // Register runs first, as an argument of Configure, so the option is already on the app when
      // its checks and links are added.
      Configure(app, Register(app, o, entry, HelpFor(entry, command)), entry, command);
    }
  }
}

// Registers the options a command refuses so that the parser accepts them and RefusedOption can
// give the reason, where an unregistered name would just be unknown. The empty group keeps them
// out of the help, and no variable is bound, so a value given is not stored.
void AddRefusedOptions(CLI::App* app, unsigned command) {
  for (const OptionSpec& entry : OptionTable()) {
    if ((entry.refused.commands & command) == 0) continue;
    // The kind has to match the real option. "--cell 32x32" must take its value along, or the
    // 32x32 would be left over as an argument of its own; a flag must not swallow the word that
    // follows it.
    if (std::holds_alternative<bool CommonOptions::*>(entry.field)) {
      app->add_flag(entry.name)->group("");
    } else {
      app->add_option(entry.name)->group("");
    }
  }
}

// Returns the first refused option in the table's order, which need not be the first on the
// command line. count() throws for a name that is not registered, so AddRefusedOptions must have
// run on this app with the same command; the mask is tested first to keep other names away from
// it.
const OptionSpec* RefusedOption(const CLI::App& app, unsigned command) {
  for (const OptionSpec& entry : OptionTable())
    if ((entry.refused.commands & command) != 0 && app.count(entry.name) > 0) return &entry;
  return nullptr;
}

// Starts from default settings and lets the entries change them one after another. Where two write
// the same setting, as --font and --font-file can, the later one wins.
TableSettings ApplyTableOptions(const CommonOptions& o) {
  TableSettings made;
  for (const OptionSpec& entry : OptionTable()) {
    if (entry.apply == nullptr) continue;
    Applied applied = entry.apply(o, made.settings);
    // A warning of several lines is one warning a line.
    for (std::size_t from = 0; from < applied.warning.size();) {
      // When no further newline is found, min() turns npos into the end of the text. For "a\nb"
      // the first round takes "a" and goes on at 2; the second finds no newline, takes "b" up to 3
      // and moves to 4, which ends the loop.
      const std::size_t end = std::min(applied.warning.find('\n', from), applied.warning.size());
      made.warnings.push_back(applied.warning.substr(from, end - from));
      from = end + 1;
    }
    // Looked at after the warnings have been stored, so the ones collected up to the failing
    // option are still handed back with the error. The entries after it are not applied.
    if (!applied.error.empty()) {
      made.error = std::move(applied.error);
      break;
    }
  }
  return made;
}

// Lists what the command line must say to get the same library again, in table order. An entry
// passes three gates: its command and record kind, its recordIf, and for kWhenSet a value that is
// set.
std::vector<RecordedOption> RecordedOptions(const std::string& command, const CommonOptions& o) {
  std::vector<RecordedOption> recorded;
  const unsigned bit = CommandBitOf(command);
  for (const OptionSpec& entry : OptionTable()) {
    if ((entry.commands & bit) == 0 || entry.record == Record::kNever) continue;
    if (entry.recordIf != nullptr && !entry.recordIf(o)) continue;
    // get_if gives a pointer to the member pointer, which is why the value is read as o.**flag:
    // one star follows the pointer and the .* reaches the member.
    if (const auto* flag = std::get_if<bool CommonOptions::*>(&entry.field)) {
      const bool on = o.**flag;
      if (on) {
        // A flag is recorded by its name alone, with no value. One that is off is left out, unless
        // its entry is kAlways and has a negation: the negation is then written, because leaving
        // it out would bring the default back.
        recorded.push_back({&entry, entry.name, std::nullopt});
      } else if (entry.record == Record::kAlways && !entry.negation.empty()) {
        recorded.push_back({&entry, entry.negation, std::nullopt});
      }
      continue;
    }
    if (const auto* list = std::get_if<std::vector<std::string> CommonOptions::*>(&entry.field)) {
      // Each value becomes an option of its own, "--add-font A --add-font B", in the order given.
      // An empty list adds nothing.
      for (const std::string& value : o.**list) recorded.push_back({&entry, entry.name, value});
      continue;
    }
    // recordValue is used where the field's own text would not do: a default worked out elsewhere,
    // joined ranges, or a number whose 0 means that it was not given.
    std::string value = entry.recordValue ? entry.recordValue(o) : ValueText(o, entry.field);
    // Only kWhenSet drops an empty value. An entry of another kind that has passed its recordIf is
    // written even when its text is empty.
    if (entry.record == Record::kWhenSet && value.empty()) continue;
    recorded.push_back({&entry, entry.name, std::move(value)});
  }
  return recorded;
}

std::map<std::string, std::string> ReportOptions(const std::string& command,
                                                 const CommonOptions& o) {
  std::map<std::string, std::string> options;
  for (const RecordedOption& r : RecordedOptions(command, o)) {
    // Keyed by the name as recorded, so a flag recorded by its negation gets that name's key:
    // "no-bold" and not "bold". The lookup creates an empty text for a name met for the first
    // time.
    std::string& value = options[r.name.substr(2)];
    // A name met again is an option with several values, and these are joined: two added fonts end
    // up as "A:20-7E; B:4E00". A flag has no value and is reported as "true".
    value += (value.empty() ? "" : "; ") + r.value.value_or("true");
  }
  return options;
}

// Returns null for a command whose layout defines no default rows, and for a name that is not a
// layout at all. The pointer leads into the list kept by Rows() and stays valid while the program
// runs.
const CommandRows* DefaultRows(std::string_view command) {
  for (const CommandRows& rows : Rows())
    if (command == rows.command) return &rows;
  return nullptr;
}

}  // namespace tess::cli
