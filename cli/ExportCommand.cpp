// "export": the characters asked for, drawn once each from an installed font, written as a
// font a device graphics library loads (LVGL C or binary, BDF, u8g2, Adafruit GFX). A pipeline:
// the request is built from the options, the collection (export/collect/Collect.h) draws, the
// format's writer (export/Writers.h) makes the bytes and checks every limit, and the files are
// stored through the output module only then.

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/ExportPipeline.h"
#include "cli/OptionTable.h"
#include "cli/SettingsFile.h"
#include "engine/CText.h"
#include "engine/Counts.h"
#include "engine/font/FontRenderer.h"
#include "engine/GlyphSettings.h"
#include "export/collect/Collect.h"
#include "export/collect/ExportReport.h"
#include "inspect/ExportReaders.h"
#include "export/Writers.h"
#include "engine/layout/Layout.h"
#include "output/FileIO.h"
#include "tessarine/Version.h"

namespace tess::cli {

namespace {

// What an export is asked for, settled before anything is drawn.
struct ExportRequest {
  GlyphSettings settings;
  const ExportFormat* format = nullptr;
  ExportOptions options;
  std::vector<char32_t> codes;     // stored under their own codes, ascending, each once
  std::vector<MappedRange> moved;  // ranges stored under other codes
  bool kerning = false;            // the font's pair kerning is read (a format that holds it)
  bool inkMetrics = true;          // the line metrics come from the glyphs' ink, not the face
  unsigned jobs = 0;               // drawing threads (--jobs); 0: one per processor
};

// The steps of an export its sink is told of: the fonts resolved, the glyphs drawn, the files
// made, the files stored.
constexpr int kExportSteps = 4;
void Progress(const ExportSink& sink, int done) {
  if (sink.progress) sink.progress(done, kExportSteps);
}

// An error of input that cannot be used.
Error Unusable(const std::string& message) {
  return Error(Failure::kBadInput, message);
}

// `out` with `suffix` added unless it ends with it.
std::string WithSuffix(const std::string& out, const std::string& suffix) {
  if (out.size() >= suffix.size() && out.compare(out.size() - suffix.size(), suffix.size(),
                                                 suffix) == 0)
    return out;
  return out + suffix;
}

// The layout of `codePage`'s rows from the start code's high byte to the end code's.
Layout CodePageLayout(const std::string& codePage, const GlyphSettings& settings) {
  const CodeBytes first = ParseCodeText(settings.startCodeText);
  const CodeBytes last = ParseCodeText(settings.endCodeText);
  return RowsLayout(FindLayout(codePage)->kind, first.high, last.high);
}

// "U+4E00, U+4E01, ... and 12 more".
std::string CodeList(const std::vector<LeftOutCharacter>& codes) {
  constexpr std::size_t kShown = 8;
  std::string list;
  for (std::size_t i = 0; i < codes.size() && i < kShown; ++i)
    list += (i > 0 ? ", " : "") + CodePointName(codes[i].code);
  if (codes.size() > kShown) list += ", and " + Grouped(codes.size() - kShown) + " more";
  return list;
}

// The writer's options: the format's default bits per pixel unless --bpp, the font's C name
// from --out's file name unless --c-name, and what it was made from.
ExportOptions OptionsOf(const CommonOptions& o, const ExportFormat& format,
                        const FontDescription& font) {
  ExportOptions options;
  options.bpp = o.bpp == 0 ? format.defaultBpp : o.bpp;
  options.compress = o.compress;
  options.threshold = o.threshold;
  options.fastKerning = o.fastKerning;
  options.prefilter = !o.noPrefilter;
  options.fallback = o.lvFallback;
  options.include = o.lvInclude;
  options.subpixels = o.lcd ? kSubpixelsHorizontal : o.lcdV ? kSubpixelsVertical : kSubpixelsNone;
  options.colour = o.useColorInfo;
  options.name = o.cName.empty() ? CNameFromPath(o.out) : o.cName;
  options.source = (font.fontFile.empty() ? font.face : font.fontFile) + ", " +
                   std::to_string(o.height) + " px" + (font.bold ? ", bold" : "") +
                   (font.italic ? ", italic" : "");
  return options;
}

// The characters asked for: those stored under their own codes (--range, --chars and
// --code-page, united) and the ranges stored under other codes (--range's "=>"); throws Error
// for a range that cannot be read, a --chars file that cannot be used, or no characters at all.
// Warnings go to `err`.
void CodesOf(const CommonOptions& o, const GlyphSettings& settings, ExportRequest& request,
             std::ostream& err) {
  std::vector<char32_t>& codes = request.codes;
  if (!o.range.empty()) {
    std::vector<MappedRange> ranges;
    if (const std::optional<CodeRangeError> bad = ParseMappedRanges(o.range, ranges)) {
      if (bad->reversed) throw Unusable("--range " + bad->part + " ends before it starts");
      if (bad->beyond)
        throw Unusable("--range " + bad->part + " stores characters beyond U+10FFFF");
      throw Unusable(
          "--range takes hex code points up to 10FFFF (U+ or 0x allowed) or FIRST-LAST ranges "
          "such as 20-7E,4E00-9FA5, each stored under other codes with =>CODE, not '" +
          bad->part + "'");
    }
    for (const std::string& warning : DecimalRangeWarnings(o.range))
      PrintWarnings({"warning: --range " + warning}, err);
    for (const MappedRange& range : ranges) {
      if (range.storedFirst == range.characters.first)
        AppendRangeCodes({range.characters}, codes);
      else
        request.moved.push_back(range);
    }
  }
  if (!o.chars.empty()) {
    const std::vector<char32_t> chars = ReadCharacters(o.chars);
    codes.insert(codes.end(), chars.begin(), chars.end());
  }
  if (!o.symbols.empty()) {
    const std::vector<char32_t> symbols = SymbolCharacters(o.symbols);
    codes.insert(codes.end(), symbols.begin(), symbols.end());
  }
  if (!o.codePage.empty()) AddLayoutCharacters(CodePageLayout(o.codePage, settings), codes);
  if (codes.empty() && request.moved.empty())
    throw Unusable("export needs characters: --range, --chars, --symbols or --code-page");
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
}

// The request the options make; throws Error for options export refuses or cannot use.
// Warnings go to `err`.
ExportRequest BuildRequest(const CLI::App& command, const CommonOptions& o, std::ostream& err) {
  if (const OptionSpec* refused = RefusedOption(command, kExportCommand))
    throw Unusable("export does not take " + refused->name + ": " + refused->refused.why);
  ExportRequest request;
  request.settings = BuildSettings(o);
  // The option's choices keep an unknown format out.
  request.format = FindExportFormat(o.to);
  if (o.lcd && o.lcdV)
    throw Unusable("--lcd and --lcd-v: a font's subpixels lie across or down, not both");
  request.options = OptionsOf(o, *request.format, request.settings.font);
  CheckFormatOptions(*request.format, request.options);
  if (o.out.empty()) throw Error(Failure::kNotWritten, "Error file's name (--out is empty)");
  CodesOf(o, request.settings, request, err);
  request.kerning = request.format->kerning != nullptr && !o.noKerning;
  request.inkMetrics = o.lineMetrics != "face";
  request.jobs = static_cast<unsigned>(o.jobs);
  return request;
}

// Says which fonts draw, then draws every character asked for once and stores each glyph
// under the codes asked for; throws FontError, or Error for two characters asked under one code.
// The font lines go to `sink`, which is told when the fonts are resolved and the glyphs drawn.
Collection Collect(FontRenderer& renderer, const ExportRequest& request, const ExportSink& sink) {
  const FontDescription& font = request.settings.font;
  const FontPlan* plan = request.settings.addedFonts.get();
  PrintFontLines(renderer, font, plan, sink.out, sink.err);
  Progress(sink, 1);
  std::vector<char32_t> drawn = request.codes;
  for (const MappedRange& range : request.moved) AppendRangeCodes({range.characters}, drawn);
  const int subpixels = request.options.subpixels;
  Collection collection =
      CollectFont(renderer, font, std::move(drawn), plan, request.jobs,
                  subpixels == kSubpixelsHorizontal ? Subpixel::kHorizontal
                  : subpixels == kSubpixelsVertical ? Subpixel::kVertical
                                                    : Subpixel::kNone,
                  request.options.colour);
  Progress(sink, 2);
  if (request.kerning) AddKerning(renderer, font, plan, collection);
  if (request.inkMetrics) FitLineToInk(collection.font);
  if (const std::string clash = StoreUnderCodes(collection, request.codes, request.moved);
      !clash.empty())
    throw Unusable("--range: " + clash + "; nothing was written");
  return collection;
}

// The format's files. Every limit is checked by the writer before any file is written; a font
// beyond them is refused naming the format.
ExportFiles Write(const ExportRequest& request, const CollectedFont& font) {
  try {
    return request.format->write(font, request.options);
  } catch (const Error& error) {
    throw Error(error.failure(),
                std::string(request.format->name) + ": " + error.what() + "; nothing was written");
  }
}

// The stderr summary, to `err`: what was left out and why, which faces stood in, and what the
// format adds; throws Error when none of the characters could be drawn.
void Summarize(const ExportRequest& request, const Collection& collection, std::ostream& err) {
  const CollectedFont& collected = collection.font;
  std::vector<std::string> reasons;  // in order of first use
  for (const LeftOutCharacter& c : collected.leftOut)
    if (std::find(reasons.begin(), reasons.end(), c.reason) == reasons.end())
      reasons.push_back(c.reason);
  for (const std::string& reason : reasons) {
    std::vector<LeftOutCharacter> codes;
    std::copy_if(collected.leftOut.begin(), collected.leftOut.end(), std::back_inserter(codes),
                 [&](const LeftOutCharacter& c) { return c.reason == reason; });
    err << (collected.glyphs.empty() ? "tessarine-cli: " : "")
              << Counted(codes.size(), "character is", "characters are") << " left out, "
              << (reason == kNoFaceHasIt
                      ? (codes.size() == 1 ? "no installed face has it"
                                           : "no installed face has them")
                      : reason)
              << ": " << CodeList(codes) << '\n';
  }
  // A font of no glyph would replace a good one with nothing a device can draw.
  if (collected.glyphs.empty())
    throw Unusable("export: none of the characters asked for can be drawn; nothing was written");
  for (const CollectedFace& face : collection.faces) {
    if (!face.fallback) continue;
    err << Counted(face.glyphs, "glyph is", "glyphs are") << " drawn from the fallback face " << face.info.family << " " << face.info.style
              << " (" << face.info.file << "), the first " << CodePointName(face.firstCode)
              << '\n';
  }
  if (request.format->notes != nullptr)
    PrintWarnings(request.format->notes(collected, request.options), err);
}

// A kerning scale as the summary shows it: "1.5625".
std::string FormatScale(double scale) {
  std::ostringstream text;
  text << scale;
  return text.str();
}

// Stores the files under --out with their suffixes, and says what they hold on `out`; returns
// their names. Throws Error when one cannot be written.
std::vector<std::string> Store(const CommonOptions& o, const ExportRequest& request,
                               const ExportFiles& files, const CollectedFont& collected,
                               const ExportKerning& k, std::ostream& out) {
  std::vector<std::string> written;
  for (const auto& [suffix, bytes] : files) {
    const std::string path = WithSuffix(o.out, suffix);
    std::string error;
    if (!ReplaceFileContent(path, bytes.data(), bytes.size(), error))
      throw Error(Failure::kNotWritten, error);
    written.push_back(path);
    out << "Font: " << path << " (" << Counted(bytes.size(), "byte", "bytes") << ")\n";
  }
  const int bpp = request.options.bpp;
  out << "Glyphs: " << Grouped(collected.glyphs.size()) << " at " << bpp
            << (bpp == 1 ? " bit" : " bits") << " per pixel, line height "
            << collected.lineHeight << " (ascent " << collected.ascent << ", descent "
            << collected.descent << ")\n";
  if (request.kerning) {
    if (k.pairs == 0)
      out << "Kerning: none (the faces drawn kern none of these characters)\n";
    else
      out << "Kerning: " << k.pairs << (k.pairs == 1 ? " pair" : " pairs") << ", as "
                << k.form << " (" << k.bytes << " bytes)"
                << (k.scale != 1 ? ", values scaled by " + FormatScale(k.scale) : "") << '\n';
  }
  return written;
}

// Writes the export report beside the font and says so on `out`; throws Error when it cannot
// be written.
void StoreReport(const CommonOptions& o, const ExportRequest& request, const FontRenderer& renderer,
                 const Collection& collection, const std::vector<std::string>& written,
                 const ExportKerning& k, std::ostream& out) {
  if (o.report.empty())
    throw Error(Failure::kCompanionNotWritten, "Error file's name (--report is empty)");
  ExportReportContext context;
  context.program = "tessarine-cli";
  context.version = kVersion;
  context.freetypeVersion = renderer.FreeTypeVersion();
  context.command = CommandArguments("export", o);
  context.command.insert(context.command.begin(), "tessarine-cli");
  context.format = request.format->name;
  context.files = written;
  if (request.kerning) {
    context.kerningPairs = k.pairs;
    context.kerningForm = k.form;
    context.kerningScale = k.scale;
  }
  const std::string json = ExportReportJson(collection, request.options, context);
  std::string error;
  if (!ReplaceFileContent(o.report, reinterpret_cast<const std::uint8_t*>(json.data()),
                          json.size(), error))
    throw Error(Failure::kCompanionNotWritten, error);
  out << "Report: " << o.report << '\n';
}

}  // namespace

CLI::App* AddExportCommand(CLI::App& app, CommonOptions& o) {
  CLI::App* command = app.add_subcommand(
      "export",
      "A proportional font for a device graphics library: LVGL (C or binary), BDF, u8g2 or "
      "Adafruit GFX");
  AddTableOptions(command, o, kExportCommand,
                  {OptionGroup::kFontAndCell, OptionGroup::kExport, OptionGroup::kCodes,
                   OptionGroup::kChars, OptionGroup::kFormat, OptionGroup::kOut,
                   OptionGroup::kHeader, OptionGroup::kRun});
  // A code page's rows default to its own command's (GBK 8140-FEFE, BIG5 A140-F9FE): the
  // options hold the GB2312 command's defaults until now; set once every value is in, the
  // settings file's too.
  CLI::Option* start = command->get_option("--start");
  CLI::Option* end = command->get_option("--end");
  command->final_callback([&o, start, end] {
    const CommandRows* rows = DefaultRows(o.codePage);
    if (rows == nullptr) return;
    if (start->count() == 0) o.start = rows->start;
    if (end->count() == 0) o.end = rows->end;
  });
  // The cell's options, taken only to be refused with a reason.
  AddRefusedOptions(command, kExportCommand);
  return command;
}

int RunExport(const CLI::App& command, CommonOptions& o) {
  return RunExport(command, o, ExportSink{});
}

int RunExport(const CLI::App& command, CommonOptions& o, const ExportSink& sink) {
  ExportRequest request = BuildRequest(command, o, sink.err);
  if (!o.saveConfig.empty()) SaveSettingsFile(command, o);
  FontRenderer renderer;
  const Collection collection = Collect(renderer, request, sink);
  const ExportFiles files = Write(request, collection.font);
  Progress(sink, 3);
  Summarize(request, collection, sink.err);
  // What the writer stored of the kerning, for the summary and the report.
  const ExportKerning kerning =
      request.kerning ? request.format->kerning(collection.font, request.options) : ExportKerning{};
  const std::vector<std::string> written =
      Store(o, request, files, collection.font, kerning, sink.out);
  if (o.reportGiven) StoreReport(o, request, renderer, collection, written, kerning, sink.out);
  Progress(sink, 4);
  return 0;
}

std::unique_ptr<ParsedCommandLine> ParseCommandLine(const std::vector<std::string>& arguments) {
  auto parsed = std::make_unique<ParsedCommandLine>();
  parsed->app.require_subcommand(1);
  AddCommands(parsed->app, parsed->o);
  std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
  try {
    parsed->app.parse(reversed);
  } catch (const CLI::ParseError& error) {
    throw Unusable(error.what());
  }
  parsed->command = parsed->app.get_subcommands().front();
  return parsed;
}

std::vector<char32_t> ExportCharacters(const CLI::App& command, const CommonOptions& o,
                                       std::size_t& moved, std::ostream& err) {
  const ExportRequest request = BuildRequest(command, o, err);
  moved = 0;
  for (const MappedRange& range : request.moved)
    moved += std::size_t(range.characters.last - range.characters.first) + 1;
  return request.codes;
}

namespace {

// Narrows `request` to the characters of `sample`: those it holds under their own codes, and
// those a range stores under codes of the sample, each as a range of one.
void KeepSample(ExportRequest& request, const std::u32string& sample) {
  std::vector<char32_t> codes;
  for (char32_t c : sample)
    if (std::binary_search(request.codes.begin(), request.codes.end(), c)) codes.push_back(c);
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  std::vector<MappedRange> moved;
  for (const MappedRange& range : request.moved) {
    const char32_t last = range.storedFirst + (range.characters.last - range.characters.first);
    for (char32_t c : sample) {
      if (c < range.storedFirst || c > last) continue;
      const char32_t drawn = range.characters.first + (c - range.storedFirst);
      const MappedRange one{{drawn, drawn}, c};
      if (std::find(moved.begin(), moved.end(), one) == moved.end()) moved.push_back(one);
    }
  }
  request.codes = std::move(codes);
  request.moved = std::move(moved);
  if (request.codes.empty() && request.moved.empty())
    throw Unusable("none of the sample's characters is among the characters exported");
}

}  // namespace

inspect::FontFile ExportToMemory(const CLI::App& command, const CommonOptions& o,
                                 const std::u32string* sample, FontRenderer& renderer) {
  std::ostringstream discarded;
  ExportRequest request = BuildRequest(command, o, discarded);
  if (sample != nullptr) KeepSample(request, *sample);
  const Collection collection = Collect(renderer, request, ExportSink{discarded, discarded, nullptr});
  if (collection.font.glyphs.empty())
    throw Unusable(std::string("none of the ") + (sample ? "sample's " : "") +
                   "characters can be drawn");
  const ExportFiles files = Write(request, collection.font);
  const std::vector<std::uint8_t>& bytes = files.begin()->second;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const std::string format = request.format->name;
  std::string error;
  std::optional<inspect::FontFile> read = format == "lvgl"       ? inspect::ReadLvglC(text, error)
                                          : format == "lvgl-bin" ? inspect::ReadLvglBin(bytes, error)
                                          : format == "bdf"      ? inspect::ReadBdf(text, error)
                                          : format == "u8g2"     ? inspect::ReadU8g2C(text, error)
                                                                 : inspect::ReadGfxC(text, error);
  if (!read) throw Error(Failure::kBadInput, format + " read back: " + error);
  return std::move(*read);
}

}  // namespace tess::cli
