// "inspect": reads a written library back, says what it holds, checks that it is sound, and
// draws a record on the terminal or every record on a contact sheet. The decoding lives in
// inspect/, which does not link the packers.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "cli/CodeText.h"
#include "cli/Commands.h"
#include "cli/OptionTable.h"
#include "engine/CompanionFile.h"
#include "engine/CodePoints.h"
#include "engine/GlyphSettings.h"
#include "engine/Hex.h"
#include "engine/ReportKeys.h"
#include "engine/TextCodec.h"
#include "inspect/ExportReaders.h"
#include "inspect/FontSheet.h"
#include "inspect/Inspect.h"
#include "inspect/Json.h"
#include "output/ReadFile.h"
#include "inspect/Sheet.h"
#include "output/PngFile.h"

namespace tess::cli {

using namespace tess::inspect;

namespace {

constexpr std::size_t kCodesListed = 8;  // codes named per line of the description

// A library's code (B0A1, 0041, U+0041): a code point of the one grammar of four hex digits
// at most, the width of a library's codes.
bool ParseLibraryCode(const std::string& text, std::uint32_t& code) {
  const std::optional<char32_t> parsed = ParseCodePoint(text);
  if (!parsed || *parsed > 0xFFFF) return false;
  code = *parsed;
  return true;
}

// "B0A1 啊" or "A1A1".
std::string CodeWithCharacter(LayoutKind kind, std::uint32_t code) {
  const std::string ch = CodeCharacter(kind, code);
  return CodeName(code) + (ch.empty() ? "" : " " + ch);
}

std::string CodeList(LayoutKind kind, const std::vector<std::uint32_t>& codes) {
  std::string text;
  for (std::size_t i = 0; i < codes.size() && i < kCodesListed; ++i)
    text += (i ? ", " : ": ") + CodeWithCharacter(kind, codes[i]);
  if (codes.size() > kCodesListed) text += ", ...";
  return text;
}

std::string Records(std::uint64_t n) {
  return Grouped(n) + (n == 1 ? " record" : " records");
}

// An error of input that cannot be used.
Error Unusable(const std::string& message) {
  return Error(Failure::kBadInput, message);
}

bool EndsWith(const std::string& s, std::string_view end) {
  return s.size() > end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// "bdf", "lvgl-bin", "lvgl-c", "u8g2" or "gfx" when `file` is an exported font of that kind by
// its name, its first bytes or (a C source or header) the types its text uses; "c" for a C file
// that holds none of them; else "" (a library, or a file that cannot be read: reading it says
// why later).
std::string ExportedFontKind(const std::string& file) {
  if (EndsWith(file, ".bdf")) return "bdf";
  if (EndsWith(file, ".c") || EndsWith(file, ".h")) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(file, bytes, error)) return "";
    const std::string kind = CFontKind(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return kind.empty() ? "c" : kind;
  }
  std::ifstream in(file, std::ios::binary);
  char start[9] = {};
  if (!in.read(start, 9)) return "";
  if (std::string_view(start, 9) == "STARTFONT") return "bdf";
  // An LVGL binary font's head: its size (48 or more, little-endian) and the label "head".
  const std::uint32_t size = std::uint8_t(start[0]) | std::uint8_t(start[1]) << 8 |
                             std::uint32_t(std::uint8_t(start[2])) << 16 |
                             std::uint32_t(std::uint8_t(start[3])) << 24;
  if (size >= 42 && size < 1024 && std::string_view(start + 4, 4) == "head") return "lvgl-bin";
  return "";
}

// A file a report names as it was given to the run, relative to the folder the run was in:
// where no such file is here, the one beside the report (by that path, or by its name alone).
std::string FileBesideReport(const std::string& named, const std::string& report) {
  namespace fs = std::filesystem;
  std::error_code ignored;
  const fs::path stored(named);
  if (!named.empty() && stored.is_relative() && !fs::exists(stored, ignored)) {
    const fs::path folder = fs::path(report).parent_path();
    for (const fs::path& beside : {folder / stored, folder / stored.filename()})
      if (fs::exists(beside, ignored)) return beside.string();
  }
  return named;
}

// Fills the layout options that the command line left out from the report's "command" (the
// library's command) and "options"; returns the options it took. Throws Error when the report
// is unusable.
std::vector<std::string> TakeReport(const CLI::App& app, CommonOptions& o) {
  std::vector<std::string> taken;
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(o.from, bytes, error)) throw Unusable(error);
  const std::string text(bytes.begin(), bytes.end());
  const auto json = ParseJson(text, error);
  if (!json) throw Unusable("'" + o.from + "' is " + error);
  // An export report names the font it wrote and its format: the font is read as a file of
  // that format, beside the report when it is not where the run was.
  if (json->is_object() && json->contains("format") && json->contains("files")) {
    const auto& files = (*json)["files"];
    const auto& format = (*json)["format"];
    if (!format.is_string() || !files.is_array() || files.empty() || !files[0].is_string())
      throw Unusable("'" + o.from + "' is an export report without the font file it wrote");
    if (o.file.empty()) o.file = FileBesideReport(files[0].get<std::string>(), o.from);
    if (app.count("--layout") == 0) {
      o.layout = ExportedFontKind(o.file);
      if (o.layout == "c") o.layout.clear();
      std::error_code ignored;
      if (!std::filesystem::exists(o.file, ignored))
        throw Unusable("'" + o.from + "' names the font " + o.file +
                       ", which is neither here nor beside the report");
      if (o.layout.empty())
        throw Unusable("'" + o.from + "' reports a font of " + format.get<std::string>() +
                       ", which inspect does not read (" + o.file + ")");
      taken.push_back("--layout");
    }
    return taken;
  }
  const auto command = json->find(report_keys::kCommand);
  const auto options = json->find(report_keys::kOptions);
  if (!json->is_object() || command == json->end() || !command->is_array() || command->size() < 2 ||
      !(*command)[1].is_string() || options == json->end() || !options->is_object())
    throw Unusable("'" + o.from + "' is not a run report: it has no \"command\" and \"options\"");
  if (app.count("--layout") == 0) {
    o.layout = (*command)[1].get<std::string>();
    if (options->contains(ReportKey(FindOption("--chars")))) o.layout = "chars";
    taken.push_back("--layout");
  }
  // Every option inspect shares with the generators, by the key the report records it under.
  for (const OptionSpec& entry : OptionTable()) {
    if ((entry.commands & kInspectCommand) == 0 || entry.record == Record::kNever ||
        app.count(entry.name) > 0)
      continue;
    const auto* field = std::get_if<std::string CommonOptions::*>(&entry.field);
    const std::string* value = JsonStringMember(*options, ReportKey(entry));
    if (field != nullptr && value != nullptr) {
      o.*(*field) = *value;
      taken.push_back(entry.name);
    }
  }
  if (o.file.empty()) {
    const auto library = json->find(report_keys::kLibrary);
    if (library != json->end()) {
      if (const std::string* file = JsonStringMember(*library, report_keys::kFile))
        o.file = FileBesideReport(*file, o.from);
    }
  }
  return taken;
}

// The cell "WxH" of a library's records: each side a number; false for anything else.
bool ReadCell(const std::string& cell, int& width, int& height) {
  const auto x = cell.find_first_of("xX");
  if (x == std::string::npos) return false;
  try {
    width = StrToInt(cell.substr(0, x));
    height = StrToInt(cell.substr(x + 1));
  } catch (const ConversionError&) {
    return false;
  }
  return true;
}

// The library shape the options describe, after the warnings on codes that are not four hex
// digits; throws Error for options that cannot be used.
LibraryShape BuildShape(const CommonOptions& o) {
  LibraryShape shape;
  const LayoutName* layout = FindLayout(o.layout);
  if (layout == nullptr) throw Unusable("unknown layout '" + o.layout + "' (" + LayoutList() + ")");
  shape.kind = layout->kind;
  if (!ReadCell(o.cell, shape.cellWidth, shape.cellHeight))
    throw Unusable("--cell takes WxH, such as 32x32, not '" + o.cell + "'");
  if (shape.cellWidth < 1 || shape.cellHeight < 1 || shape.cellWidth > kMaxPixelSize ||
      shape.cellHeight > kMaxPixelSize)
    throw Unusable("--cell " + o.cell + " holds no records a library can have (1 to " +
                   std::to_string(kMaxPixelSize) + " a side)");
  std::vector<std::string> warnings;
  for (const auto& [option, text] : {std::pair{"--start", &o.start}, std::pair{"--end", &o.end}})
    if (std::string warning = CodeTextWarning(option, *text); !warning.empty())
      warnings.push_back(std::move(warning));
  PrintWarnings(warnings);
  shape.start = ParseCodeText(CodeTextAsMeant(o.start)).Value();
  shape.end = ParseCodeText(CodeTextAsMeant(o.end)).Value();
  shape.quarterTurn = RotationOf(o.rotate) != 0;
  std::string error;
  const auto pixels = MakePixelLayout(o.format, o.bitOrder, o.scan, error);
  if (!pixels) throw Unusable(error);
  shape.pixels = *pixels;
  return shape;
}

void PrintDescription(const CommonOptions& o, const LibraryShape& shape, const Geometry& g,
                      std::uint64_t fileBytes) {
  std::cout << "Layout: " << KindName(shape.kind);
  const std::vector<std::uint32_t> codes = LibraryCodes(shape);
  if (shape.kind == LayoutKind::kGb2312 || shape.kind == LayoutKind::kGbk ||
      shape.kind == LayoutKind::kBig5) {
    std::cout << ", rows " << CodeName(shape.start).substr(0, 2) << " to "
              << CodeName(shape.end).substr(0, 2);
  } else if (shape.kind == LayoutKind::kChars) {
    std::cout << " of " << o.index;
  }
  if (!codes.empty())
    std::cout << " (" << CodeName(codes.front()) << " to " << CodeName(codes.back()) << ")";
  std::cout << ", " << shape.cellWidth << " x " << shape.cellHeight << " cells, "
            << shape.pixels.format;
  if (shape.pixels.bits < 8)
    std::cout << ", " << (shape.pixels.lsbFirst ? "lsb" : "msb") << " first";
  if (shape.pixels.columns) std::cout << ", columns";
  std::cout << '\n';
  std::cout << "Records: " << Grouped(g.records) << " per library, " << Grouped(g.recordBytes)
            << " bytes each (" << g.imageWidth << " x " << g.imageHeight << " pixels)";
  if (g.headerBytes) std::cout << ", behind a " << g.headerBytes << "-byte header";
  std::cout << '\n';
  const std::uint64_t whole = fileBytes / g.LibraryBytes();
  std::cout << "File: " << o.file << ": " << Grouped(whole)
            << (whole == 1 ? " library of " : " libraries of ") << Grouped(g.LibraryBytes())
            << " bytes";
  if (fileBytes % g.LibraryBytes() != 0)
    std::cout << " and " << Grouped(fileBytes % g.LibraryBytes())
              << (fileBytes % g.LibraryBytes() == 1 ? " byte more" : " bytes more");
  std::cout << '\n';
}

void PrintSummary(const LibraryShape& shape, const LibrarySummary& summary) {
  std::cout << "Blank: " << Records(summary.blank.size()) << CodeList(shape.kind, summary.blank)
            << '\n';
  static const char* const kEdges[4] = {"top row", "bottom row", "left column", "right column"};
  for (int e = 0; e < 4; ++e)
    std::cout << "Ink on the " << kEdges[e] << ": " << Records(summary.edge[e].size())
              << CodeList(shape.kind, summary.edge[e]) << '\n';
}

// Prints the record of --code; throws Error when the code is not in the library.
void PrintCode(const CommonOptions& o, const LibraryShape& shape, const Geometry& g,
               const std::vector<std::uint8_t>& file, std::uint64_t library) {
  std::uint32_t code = 0;
  if (!ParseLibraryCode(o.code, code))
    throw Unusable("--code takes a code of up to four hex digits, such as B0A1, not '" + o.code +
                   "'");
  const std::vector<std::uint32_t> codes = LibraryCodes(shape);
  std::uint64_t record = 0;
  while (record < codes.size() && codes[record] != code) ++record;
  if (record == codes.size())
    throw Unusable("code " + CodeName(code) + " is not in this " + KindName(shape.kind) +
                   " library");
  const std::uint64_t at = library * g.LibraryBytes() + g.headerBytes + record * g.recordBytes;
  std::cout << "Code " << CodeWithCharacter(shape.kind, code) << ": record " << Grouped(record)
            << " of library " << library + 1 << ", byte " << Grouped(at) << " (0x" << Hex(at, 1)
            << "), " << Grouped(g.recordBytes) << " bytes\n";
  std::cout << DrawRecordText(DecodeRecord(file.data() + at, shape, g));
  if (o.hex) {
    // One line per pixel row (per page of 8 rows with columns scan).
    const std::uint64_t line = shape.pixels.columns ? g.imageWidth : g.rowBytes;
    for (std::uint64_t i = 0; i < g.recordBytes; ++i) {
      std::cout << Hex(file[at + i], 2)
                << ((i + 1) % line == 0 || i + 1 == g.recordBytes ? '\n' : ' ');
    }
  }
}

// The options the reading rests on and where each came from: given on the command line,
// taken from --from's report, or the default. The file itself records none of them (the
// ASCII header only its cell, which a check compares).
struct ReadingOptions {
  std::vector<std::string> given, defaults, reported;
};

ReadingOptions ReadingOf(const CLI::App& app, const CommonOptions& o, const LibraryShape& shape,
                         const std::vector<std::string>& taken) {
  ReadingOptions reading;
  auto add = [&](const std::string& name, const std::string& value) {
    if (value.empty()) return;
    const std::string text = name + " " + value;
    if (app.count(name) > 0) {
      reading.given.push_back(text);
    } else if (std::find(taken.begin(), taken.end(), name) != taken.end()) {
      reading.reported.push_back(text);
    } else {
      reading.defaults.push_back(text);
    }
  };
  add("--layout", o.layout);
  const bool codes = shape.kind != LayoutKind::kAscii && shape.kind != LayoutKind::kChars;
  for (const char* name : {"--cell", "--start", "--end", "--rotate", "--format", "--bit-order",
                           "--scan"}) {
    const std::string_view n = name;
    if (!codes && (n == "--start" || n == "--end")) continue;
    if ((n == "--bit-order" || n == "--scan") && shape.pixels.bits >= 8 && app.count(name) == 0)
      continue;
    const auto* field = std::get_if<std::string CommonOptions::*>(&FindOption(name).field);
    if (field != nullptr) add(name, o.*(*field));
  }
  return reading;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : " ") + part;
  return text;
}

// "Read with --format mono as given, --layout gb2312 --cell 32x32 by default; the file does
// not record them": said whenever a reading rests on options no report confirmed.
void PrintReading(const CommonOptions& o, const ReadingOptions& reading) {
  if (reading.given.empty() && reading.defaults.empty()) return;
  std::cout << "Read with ";
  if (!reading.given.empty()) std::cout << Joined(reading.given) << " as given";
  if (!reading.given.empty() && !reading.defaults.empty()) std::cout << ", ";
  if (!reading.defaults.empty()) std::cout << Joined(reading.defaults) << " by default";
  if (!reading.reported.empty()) std::cout << ", the rest from " << o.from;
  std::cout << "; the file does not record these (a --report does: inspect --from REPORT.json)\n";
}

// True when every 16-bit word of `file` is a 4-bit level times 0x1111, as word16 writes
// them, and some are grey (neither 0 nor 0xFFFF, which packed bits can make too): a file read
// in another format that is most likely a word16 one.
bool LooksLikeWord16(const std::vector<std::uint8_t>& file) {
  if (file.size() < 2 || file.size() % 2 != 0) return false;
  bool grey = false;
  for (std::size_t i = 0; i + 1 < file.size(); i += 2) {
    const unsigned word = file[i] | file[i + 1] << 8;
    if (word % 0x1111 != 0) return false;
    grey = grey || (word != 0 && word != 0xFFFF);
  }
  return grey;
}

// "U+4E00 一" or "U+0020".
std::string GlyphName(std::uint32_t code) {
  std::string name = CodePointName(code);
  if (IsPrintable(code) && code != ' ') {
    name += ' ';
    AppendUtf8(name, code);
  }
  return name;
}

// Prints the findings and the verdict; returns the status they make.
int PrintFontChecks(const FontFile& font) {
  for (const std::string& finding : font.findings) std::cout << "Fault: " << finding << '\n';
  if (font.findings.empty()) {
    std::cout << "Checks: sound\n";
    return 0;
  }
  std::cout << "Checks: " << font.findings.size()
            << (font.findings.size() == 1 ? " fault" : " faults") << '\n';
  return kExitCheckFailed;
}

// The exported font in o.file, read as o.layout says; throws Error when it cannot be read.
FontFile ReadFontFile(const CommonOptions& o) {
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(o.file, bytes, error)) throw Unusable(error);
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (o.layout == "c")
    throw Unusable(o.file + ": a C source file that holds no font this program writes");
  std::optional<FontFile> read = o.layout == "bdf"      ? ReadBdf(text, error)
                                 : o.layout == "lvgl-c" ? ReadLvglC(text, error)
                                 : o.layout == "u8g2"   ? ReadU8g2C(text, error)
                                 : o.layout == "gfx"    ? ReadGfxC(text, error)
                                                        : ReadLvglBin(bytes, error);
  if (!read) throw Unusable(o.file + ": " + error);
  return std::move(*read);
}

void PrintFontDescription(const CommonOptions& o, const FontFile& font) {
  std::cout << o.file << ": " << font.format << " font, " << Grouped(font.glyphs.size())
            << (font.glyphs.size() == 1 ? " glyph" : " glyphs") << ", " << font.pixelSize
            << " px, " << font.bitsPerPixel << (font.bitsPerPixel == 1 ? " bit" : " bits")
            << " per pixel" << (font.compressed ? ", compressed" : "") << '\n';
  std::cout << "Line: ascent " << font.ascent << ", descent " << font.descent << ", height "
            << font.ascent + font.descent << " px\n";
  if (!font.glyphs.empty())
    std::cout << "Codes: " << GlyphName(font.glyphs.front().code) << " to "
              << GlyphName(font.glyphs.back().code) << '\n';
  if (!font.kerning.form.empty())
    std::cout << "Kerning: " << font.kerning.Pairs()
              << (font.kerning.Pairs() == 1 ? " pair" : " pairs") << ", as "
              << font.kerning.form << ", scale " << font.kerning.scale16 / 16.0 << '\n';
}

// Prints the glyph of --code; throws Error when it is not in the font.
void PrintFontGlyph(const CommonOptions& o, const FontFile& font) {
  const std::optional<char32_t> parsed = ParseCodePoint(o.code);
  if (!parsed)
    throw Unusable("--code takes a code point in hex (4E00 or U+4E00), not '" + o.code + "'");
  const std::uint32_t code = *parsed;
  const FontFileGlyph* g = font.Find(code);
  if (g == nullptr) throw Unusable(GlyphName(code) + " is not in this font");
  std::cout << GlyphName(code) << ": advance " << g->advance16 / 16.0 << " px, box " << g->width
            << " x " << g->height << " at (" << g->left << ", " << g->bottom
            << ") from the origin (y up)\n";
  if (g->width > 0 && g->height > 0) std::cout << DrawRecordText(GlyphRecord(*g));
}

// Writes the font's contact sheet; throws Error for a --first or size that cannot be used, and
// adds a sheet that was not written to `failures`.
void WriteFontSheet(const CommonOptions& o, const FontFile& font, Failures& failures) {
  std::size_t first = 0;
  if (!o.first.empty()) {
    const std::optional<char32_t> code = ParseCodePoint(o.first);
    if (!code) throw Unusable("--first takes a code point in hex, not '" + o.first + "'");
    while (first < font.glyphs.size() && font.glyphs[first].code != *code) ++first;
    if (first == font.glyphs.size())
      throw Unusable("--first " + GlyphName(*code) + " is not in this font");
  }
  const std::size_t left = font.glyphs.size() - first;
  const std::size_t count = o.count > 0 ? std::min<std::size_t>(o.count, left) : left;
  const FontSheetPlan plan = PlanFontSheet(font, first, count, o.zoom);
  if (plan.width > kMaxSheetSide || plan.height > kMaxSheetSide)
    throw Unusable("the sheet would be " + Grouped(plan.width) + " x " + Grouped(plan.height) +
                   " pixels, more than " + std::to_string(kMaxSheetSide) +
                   " on a side: draw part of the font with --first CODE --count N, or a "
                   "smaller --zoom");
  std::string error;
  if (o.sheet.empty()) {
    failures.Add(Error(Failure::kNotWritten, "Error file's name (--sheet is empty)"));
  } else if (count == 0) {
    failures.Add(Error(Failure::kNotWritten, "the font holds no glyph to draw"));
  } else {
    const Picture sheet =
        DrawFontSheet(font, first, count, o.zoom, static_cast<unsigned>(o.jobs));
    if (!WritePngFile(o.sheet, sheet.width, sheet.height, sheet.pixels.data(), error,
                      PngEffort::kFast, static_cast<unsigned>(o.jobs))) {
      failures.Add(Error(Failure::kNotWritten, error));
    } else {
      std::cout << "Sheet: " << o.sheet << " (" << sheet.width << " x " << sheet.height
                << " pixels, " << Counted(count, "glyph", "glyphs") << " from "
                << GlyphName(font.glyphs[first].code) << ", zoom " << o.zoom << ")\n";
    }
  }
}

// Lays --text out with the font, says its width and kerning, and with --sheet draws it;
// throws Error when none of its characters is in the font or the picture would be too large.
void ShowFontText(const CommonOptions& o, const FontFile& font, Failures& failures) {
  const std::u16string units = Utf8ToUtf16(o.text);
  std::u32string text;
  for (std::size_t at = 0; at < units.size();) {
    const Utf16Char c = DecodeUtf16(units, at);
    text.push_back(c.code);
    at += c.units;
  }
  const TextLayout line = LayOutText(font, text);
  if (!line.missing.empty()) {
    std::string names;
    for (std::size_t i = 0; i < line.missing.size() && i < 8; ++i)
      names += (i ? ", " : "") + GlyphName(line.missing[i]);
    std::cerr << "tessarine-cli: --text: " << line.missing.size()
              << (line.missing.size() == 1 ? " character is" : " characters are")
              << " not in this font and not drawn: " << names
              << (line.missing.size() > 8 ? ", ..." : "") << '\n';
  }
  if (line.glyphs.empty()) throw Unusable("--text: none of its characters is in this font");
  std::cout << "Text: " << line.glyphs.size() << (line.glyphs.size() == 1 ? " glyph, " : " glyphs, ")
            << line.width << " px wide";
  if (!font.kerning.form.empty())
    std::cout << ", kerning " << line.kerning16 / 16.0 << " px over " << line.kernedPairs
              << (line.kernedPairs == 1 ? " pair" : " pairs");
  std::cout << '\n';
  if (!o.sheetGiven) return;
  const auto [width, height] = TextPictureSize(font, line, o.zoom);
  if (width > kMaxSheetSide || height > kMaxSheetSide)
    throw Unusable("the picture of --text would be " + Grouped(width) + " x " + Grouped(height) +
                   " pixels, more than " + std::to_string(kMaxSheetSide) +
                   " on a side: a shorter text or a smaller --zoom");
  if (o.sheet.empty()) {
    failures.Add(Error(Failure::kNotWritten, "Error file's name (--sheet is empty)"));
    return;
  }
  const Picture picture = DrawText(font, line, o.zoom);
  std::string error;
  if (!WritePngFile(o.sheet, picture.width, picture.height, picture.pixels.data(), error))
    failures.Add(Error(Failure::kNotWritten, error));
  else
    std::cout << "Sheet: " << o.sheet << " (" << picture.width << " x " << picture.height
              << " pixels, the text at zoom " << o.zoom << ")\n";
}

// Describes, checks and draws an exported font (BDF, LVGL binary or C, u8g2, GFX).
int InspectFontFile(const CommonOptions& o) {
  const FontFile font = ReadFontFile(o);
  PrintFontDescription(o, font);
  if (!o.code.empty()) PrintFontGlyph(o, font);
  Failures failures;
  if (o.textGiven)
    ShowFontText(o, font, failures);
  else if (o.sheetGiven)
    WriteFontSheet(o, font, failures);
  return failures.Status(PrintFontChecks(font));
}

// A library's file and the files that go with it, as read.
struct LibraryFiles {
  std::vector<std::uint8_t> file;
  CompanionFiles companions;
};

// Reads the library and its companions (a chars library's index, an ASCII library's width
// list, when there is one); throws Error for a file that cannot be read.
LibraryFiles ReadLibraryFiles(CommonOptions& o, LibraryShape& shape) {
  LibraryFiles read;
  std::string error;
  if (!ReadWholeFile(o.file, read.file, error)) throw Unusable(error);
  if (shape.kind == LayoutKind::kChars) {
    if (o.index.empty()) o.index = CompanionFileName(o.file, kIndexSuffix);
    std::vector<std::uint8_t> index;
    if (!ReadWholeFile(o.index, index, error))
      throw Unusable("a chars library is read with its index file: " + error);
    shape.index = IndexCodes(index);
    read.companions.indexBytes = std::move(index);
    read.companions.indexName = o.index;
  }
  if (shape.kind == LayoutKind::kAscii) {
    read.companions.widthListName = CompanionFileName(o.file, kWidthListSuffix);
    std::vector<std::uint8_t> list;
    if (ReadWholeFile(read.companions.widthListName, list, error))
      read.companions.widthList = std::string(list.begin(), list.end());
  }
  return read;
}

// What would explain a file that is not whole libraries of the options' size.
void ExplainSize(const LibraryShape& shape, const Geometry& g, std::uint64_t fileBytes) {
  std::cout << "Hint: the options above make libraries of " << Grouped(g.LibraryBytes())
            << " bytes; the file has " << Grouped(fileBytes);
  if (g.headerBytes == 0 && fileBytes % g.recordBytes == 0 && shape.kind == LayoutKind::kUnicode) {
    std::cout << ", " << Records(fileBytes / g.recordBytes) << " of this cell and format, "
              << "where --start " << CodeName(shape.start) << " --end " << CodeName(shape.end)
              << " span " << Grouped(g.records) << " codes";
  }
  std::cout << ". Give the options the library was written with (--layout, --cell, "
               "--start/--end, --format, --rotate), or --from the --report of its run\n";
}

// Writes the library's contact sheet; throws Error for a --first or size that cannot be used,
// and adds a sheet that was not written to `failures`.
void WriteLibrarySheet(const CommonOptions& o, const LibraryShape& shape, const Geometry& g,
                       const std::vector<std::uint8_t>& file, std::uint64_t library,
                       Failures& failures) {
  const std::vector<std::uint32_t> codes = LibraryCodes(shape);
  std::uint64_t first = 0;
  if (!o.first.empty()) {
    std::uint32_t code = 0;
    if (!ParseLibraryCode(o.first, code))
      throw Unusable("--first takes a code of up to four hex digits, not '" + o.first + "'");
    while (first < codes.size() && codes[first] != code) ++first;
    if (first == codes.size())
      throw Unusable("--first " + CodeName(code) + " is not in this " + KindName(shape.kind) +
                     " library");
  }
  const std::uint64_t left = g.records - first;
  const std::uint64_t count = o.count > 0 ? std::min<std::uint64_t>(o.count, left) : left;
  const SheetPlan plan = PlanSheet(shape, g, count, o.zoom);
  if (plan.width > kMaxSheetSide || plan.height > kMaxSheetSide)
    throw Unusable("the sheet would be " + Grouped(plan.width) + " x " + Grouped(plan.height) +
                   " pixels, more than " + std::to_string(kMaxSheetSide) +
                   " on a side: draw part of the library with --first CODE --count N "
                   "(the codes --start/--end would cover), or a smaller --zoom");
  std::string error;
  if (o.sheet.empty()) {
    failures.Add(Error(Failure::kNotWritten, "Error file's name (--sheet is empty)"));
    return;
  }
  const Picture sheet =
      DrawSheet(file, shape, library * g.LibraryBytes() + g.headerBytes, first, count, o.zoom,
                static_cast<unsigned>(o.jobs));
  if (!WritePngFile(o.sheet, sheet.width, sheet.height, sheet.pixels.data(), error,
                    PngEffort::kFast, static_cast<unsigned>(o.jobs))) {
    failures.Add(Error(Failure::kNotWritten, error));
  } else {
    std::cout << "Sheet: " << o.sheet << " (" << sheet.width << " x " << sheet.height
              << " pixels, " << Records(count) << " from " << CodeName(codes[first]) << ", zoom "
              << o.zoom << ")\n";
  }
}

// The faults of the library; a word16 library read in another format decodes into records of
// some sort without a fault, but its words give it away.
std::vector<Finding> LibraryFindings(const LibraryFiles& read, const LibraryShape& shape,
                                     const std::vector<std::string>& taken, unsigned jobs) {
  std::vector<Finding> findings = CheckLibraryFile(read.file, shape, read.companions, jobs);
  if (shape.pixels.bits != 16 &&
      std::find(taken.begin(), taken.end(), "--format") == taken.end() &&
      LooksLikeWord16(read.file)) {
    Finding f;
    f.text = "every 16-bit word of the file is a 4-bit level x 0x1111, as --format word16 "
             "writes them, but the file is read as " + shape.pixels.format;
    findings.push_back(f);
  }
  return findings;
}

// Prints the findings and the verdict, with a hint where the options may be the cause;
// returns the status they make.
int PrintLibraryChecks(const CommonOptions& o, const LibraryFiles& read,
                       const std::vector<Finding>& findings, bool partial, bool assumed,
                       const std::function<void()>& explainSize) {
  for (const Finding& f : findings) {
    const std::string& where = f.in == Finding::In::kIndex       ? read.companions.indexName
                               : f.in == Finding::In::kWidthList ? read.companions.widthListName
                                                                 : o.file;
    std::cout << "Fault at byte " << Grouped(f.offset) << " of " << where << ": " << f.text << '\n';
  }
  if (findings.empty()) {
    std::cout << "Checks: sound\n";
    return 0;
  }
  std::cout << "Checks: " << findings.size() << (findings.size() == 1 ? " fault" : " faults")
            << '\n';
  if (partial) {
    explainSize();
  } else if (assumed) {
    std::cout << "Hint: a library read with options other than those it was written with "
                 "fails checks: give its options (above), or --from the --report of its run\n";
  }
  return kExitCheckFailed;
}

// Takes --from's report and the defaults that follow from the layout; returns the options the
// report gave. Throws Error when there is nothing to read.
std::vector<std::string> SettleOptions(const CLI::App& app, CommonOptions& o) {
  std::vector<std::string> taken;
  if (!o.from.empty()) taken = TakeReport(app, o);
  if (o.file.empty()) throw Unusable("inspect needs a library file (or --from REPORT.json)");
  // Exported fonts: named by --layout, or recognised without one: a .bdf file, a file that
  // starts as BDF does, or one that starts with an LVGL binary font's head table.
  if (app.count("--layout") == 0 && o.from.empty()) {
    if (const std::string kind = ExportedFontKind(o.file); !kind.empty()) o.layout = kind;
  }
  // GBK and BIG5 libraries start from their own commands' default rows unless told otherwise.
  if (const CommandRows* rows = DefaultRows(o.layout); o.from.empty() && rows != nullptr) {
    if (app.count("--start") == 0) o.start = rows->start;
    if (app.count("--end") == 0) o.end = rows->end;
  }
  return taken;
}

}  // namespace

CLI::App* AddInspectCommand(CLI::App& app, CommonOptions& o) {
  CLI::App* inspect = app.add_subcommand(
      "inspect", "Read a written library back: what it holds, whether it is sound, its pictures");
  EndHelpWithExitStatus(*inspect);
  inspect->add_option("file", o.file, "The library file");
  AddTableOptions(inspect, o, kInspectCommand,
                  {OptionGroup::kSource, OptionGroup::kFontAndCell, OptionGroup::kCodes,
                   OptionGroup::kFormat, OptionGroup::kShow, OptionGroup::kText,
                   OptionGroup::kRun});
  return inspect;
}

int RunInspect(const CLI::App& app, CommonOptions& o) {
  const std::vector<std::string> taken = SettleOptions(app, o);
  if (o.layout == "bdf" || o.layout == "lvgl-bin" || o.layout == "lvgl-c" || o.layout == "u8g2" ||
      o.layout == "gfx" || o.layout == "c")
    return InspectFontFile(o);
  LibraryShape shape = BuildShape(o);
  const LibraryFiles read = ReadLibraryFiles(o, shape);
  const std::vector<std::uint8_t>& file = read.file;
  const Geometry g = GeometryOf(shape);
  if (g.records == 0)
    throw Unusable(shape.kind == LayoutKind::kChars ? o.index + " lists no codes"
                                                    : "the end code lies below the start code");

  PrintDescription(o, shape, g, file.size());
  const ReadingOptions reading = ReadingOf(app, o, shape, taken);
  PrintReading(o, reading);
  const bool assumed = !reading.given.empty() || !reading.defaults.empty();
  const std::uint64_t whole = file.size() / g.LibraryBytes();
  const bool partial = whole == 0 || file.size() % g.LibraryBytes() != 0;
  auto explainSize = [&] {
    if (partial && assumed) ExplainSize(shape, g, file.size());
  };
  const std::uint64_t library = o.library > 0 ? static_cast<std::uint64_t>(o.library) - 1 : 0;
  if (library >= whole && (o.library > 0 || !o.code.empty() || o.sheetGiven)) {
    explainSize();
    throw Unusable("the file holds " + Grouped(whole) +
                   (whole == 1 ? " whole library" : " whole libraries") +
                   (o.library > 0 ? "; --library " + std::to_string(o.library) + " is not one"
                                  : ": nothing to draw"));
  }
  if (library < whole) {
    if (whole > 1)
      std::cout << "Library " << library + 1 << " of " << whole << " (from byte "
                << Grouped(library * g.LibraryBytes()) << "):\n";
    PrintSummary(shape, SummarizeLibrary(file, shape, library, static_cast<unsigned>(o.jobs)));
  }
  if (!o.code.empty()) PrintCode(o, shape, g, file, library);
  Failures failures;
  if (o.sheetGiven) WriteLibrarySheet(o, shape, g, file, library, failures);
  const std::vector<Finding> findings =
      LibraryFindings(read, shape, taken, static_cast<unsigned>(o.jobs));
  return failures.Status(PrintLibraryChecks(o, read, findings, partial, assumed, explainSize));
}

}  // namespace tess::cli
