// "gb2312", "ascii" and "unicode": the library generators, run through CliHost, and the
// report of what they wrote.
#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>

#include "cli/Commands.h"
#include "cli/LibraryRun.h"
#include "cli/OptionTable.h"
#include "cli/host/ReportSummary.h"
#include "cli/SettingsFile.h"
#include "engine/Counts.h"
#include "engine/font/Glyph.h"
#include "engine/Sha256.h"
#include "engine/PixelSize.h"
#include "engine/layout/Layout.h"
#include "generators/Fit.h"
#include "generators/ReportJson.h"
#include "output/FileIO.h"
#include "output/PngFile.h"
#include "output/ReadFile.h"
#include "tessarine/Version.h"

namespace tess::cli {

void AddGeneratorCommands(CLI::App& app, CommonOptions& o) {
  struct Generator {
    const char* name;
    const char* description;
  };
  for (const Generator& g : {
           Generator{"gb2312", "GB2312 library: rows of 94 double-byte codes"},
           Generator{"gbk", "GBK library: rows of 190 double-byte codes (lead bytes 81 to FE)"},
           Generator{"big5", "BIG5 library: rows of 157 double-byte codes (lead bytes A1 to F9)"},
           Generator{"ascii", "ASCII library: header of sizes and widths, 95 glyphs"},
           Generator{"unicode", "UTF-16 code-unit range library, or the characters of a text file"},
       }) {
    CLI::App* command = app.add_subcommand(g.name, g.description);
    AddTableOptions(command, o, CommandBitOf(g.name),
                    {OptionGroup::kFontAndCell, OptionGroup::kCodes, OptionGroup::kOut,
                     OptionGroup::kRun, OptionGroup::kFormat, OptionGroup::kHeader,
                     OptionGroup::kHalfWidth, OptionGroup::kChars});
    // GBK and BIG5 take the GB2312 command's options; only their default rows differ.
    const CommandRows* rows = DefaultRows(g.name);
    if (rows == nullptr) continue;
    CLI::Option* start = command->get_option("--start")->default_str(rows->start);
    CLI::Option* end = command->get_option("--end")->default_str(rows->end);
    // The options are shared with the other commands, whose defaults they hold until now. Set
    // once every value is in, the settings file's too (a callback at the end of the command's
    // own arguments would run before the file is read, and check required options too early).
    command->final_callback([&o, start, end, rows] {
      if (start->count() == 0) o.start = rows->start;
      if (end->count() == 0) o.end = rows->end;
    });
  }
}

namespace {

// The library a command makes.
// The layout command `command` writes: every generator is named after its layout.
LayoutKind KindOf(const std::string& command) {
  return FindLayout(command)->kind;
}

// Finds the offsets for --fit over the range and makes the host draw with them.
void ApplyFit(CliHost& host, const std::string& command, CommonOptions& o,
              const GenerationOptions& options) {
  const GlyphSettings& s = host.Settings();
  const FitAdvice fit =
      FitLayout(LibraryLayout(KindOf(command), host, options), host.Fonts(), host.Style(),
                host.WorkingBitmap().Width(), host.WorkingBitmap().Height(), s.halfWidthAscii,
                options.jobs);
  if (fit.possible) {
    std::cout << "Fit: --x " << fit.x << " --y " << fit.y << " keeps every glyph whole\n";
  } else {
    std::cout << "Fit: no offsets keep every glyph whole in this cell; --x " << fit.x << " --y "
              << fit.y << " cut the fewest (" << fit.cut << ")\n";
  }
  host.SetOffsets(fit.x, fit.y);
  o.x = fit.x;
  o.y = fit.y;
}

// A cell without a height: draws at the largest height at which some offsets keep every glyph
// of the range whole in the cell (the fit's own measure), with the offsets nearest to --x/--y
// that do it there, says so, and puts both in the options the report records.
void ApplyCellHeight(CliHost& host, const std::string& command, CommonOptions& o,
                     const GenerationOptions& options) {
  const int w = host.WorkingBitmap().Width();
  const int h = host.WorkingBitmap().Height();
  const Layout layout = LibraryLayout(KindOf(command), host, options);
  // Each height tried draws the whole range into the cell: beyond this many pixels in all
  // (GB2312 in a 180 x 180 cell) the search would take minutes, for a cell far larger than
  // any display's glyphs.
  constexpr double kMaxSearchPixels = double(std::int64_t{1} << 28);
  if (double(layout.Count()) * w * h > kMaxSearchPixels) {
    std::cout << "Height: the " << w << "x" << h << " cell is too large to choose a height for "
              << layout.Count() << " glyphs; drawing at --height " << o.height
              << " (give --height to choose)\n";
    return;
  }
  const HeightFit chosen = LargestFittingHeight(layout, host.Fonts(), host.Style(), w, h,
                                                host.Settings().halfWidthAscii, kMaxPixelSize,
                                                options.jobs);
  if (chosen.height == 0) {
    std::cout << "Height: no height keeps every glyph whole in the " << w << "x" << h
              << " cell; drawing at --height " << o.height << " (give --height to choose)\n";
    return;
  }
  std::cout << "Height: --height " << chosen.height << " --x " << chosen.fit.x << " --y "
            << chosen.fit.y << ", the largest at which every glyph fits the " << w << "x" << h
            << " cell (no --height given)\n";
  host.SetHeight(EngineHeight(chosen.height));
  host.SetOffsets(chosen.fit.x, chosen.fit.y);
  o.height = chosen.height;
  o.x = chosen.fit.x;
  o.y = chosen.fit.y;
}

// Where no offsets keep every glyph whole, the largest smaller --height at which some do in
// the same cell: scaled down from the box that holds every glyph's ink, then confirmed (and
// stepped down a few pixels where needed) by drawing the whole range again.
HeightAdvice SmallerHeight(GeneratorHost& host, const GlyphSettings& s, const std::string& command,
                           const CommonOptions& o, const GenerationOptions& options,
                           const FitAdvice& fit) {
  HeightAdvice advice;
  const int w = host.WorkingBitmap().Width();
  const int h = host.WorkingBitmap().Height();
  if (fit.possible || fit.cellWidth <= 0 || fit.cellHeight <= 0 || o.height == 0) return advice;
  const double scale = std::min(static_cast<double>(w) / static_cast<double>(fit.cellWidth),
                                static_cast<double>(h) / static_cast<double>(fit.cellHeight));
  const int size = o.height < 0 ? -o.height : o.height;
  const int first = static_cast<int>(size * scale);
  const Layout layout = LibraryLayout(KindOf(command), host, options);
  constexpr int kTries = 4;
  for (int tried = 0, candidate = first; tried < kTries && candidate >= 1; ++tried, --candidate) {
    CellStyle style = s.Style();
    const int given = o.height < 0 ? -candidate : candidate;
    style.font.height = EngineHeight(given);
    const FitAdvice smaller =
        FitLayout(layout, host.Fonts(), style, w, h, s.halfWidthAscii, options.jobs);
    if (smaller.possible) return {given, smaller.x, smaller.y};
  }
  return advice;
}

// "Created NAME.bin", "Appended to NAME.bin: now K libraries" or what replaced its content:
// a second run with the same --out appends, as the window's save does, and says so.
void ReportFileGrowth(GeneratorHost& host, const CommonOptions& o,
                      const GenerationOutcome& outcome, std::ostream& out) {
  const LibraryOutput& output = host.Output();
  const std::uint64_t start = output.LastLibraryStart();
  const std::uint64_t bytes = outcome.libraryBytes;
  if (o.replace) {
    out << "Replaced the content of " << outcome.libraryPath << ": now 1 library\n";
  } else if (output.LastLibraryCreated()) {
    out << "Created " << outcome.libraryPath << '\n';
  } else if (bytes != 0 && start % bytes == 0) {
    const std::uint64_t libraries = start / bytes + 1;
    out << "Appended to " << outcome.libraryPath << ": now "
              << Counted(libraries, "library", "libraries") << " (--replace replaces the "
              << "content instead)\n";
  } else {
    out << "Appended to " << outcome.libraryPath << " after its "
              << Counted(start, "byte", "bytes")
              << ", which are not whole libraries of this size: now "
              << Counted(start + bytes, "byte", "bytes")
              << " (--replace replaces the content instead)\n";
  }
}

// The SHA-256 of a file's content; empty when it cannot be read.
std::string FileSha256(const std::string& path) {
  Sha256 hash;
  std::string error;
  if (!ReadFileInPieces(
          path, [&](const char* bytes, std::size_t size) { hash.Update(bytes, size); }, error))
    return {};
  return hash.HexDigest();
}

// Writes the run report; a report that cannot be written is added to `failures`.
void WriteReport(const GenerationRun& run, const FitAdvice& fit, std::ostream& out,
                 std::vector<Error>& failures) {
  GeneratorHost& host = run.host;
  const std::string& command = run.command;
  const CommonOptions& o = run.o;
  ReportContext context;
  context.program = run.program;
  context.version = kVersion;
  context.freetypeVersion = host.Fonts().FreeTypeVersion();
  context.command = CommandArguments(command, o);
  context.command.insert(context.command.begin(), "tessarine-cli");
  context.options = ReportOptions(command, o);
  if (!o.config.empty()) {
    context.settingsFile = o.config;
    context.settingsSha256 = FileSha256(o.config);
  }
  if (const FontPlan* plan = run.settings.addedFonts.get()) {
    const FontDescription& main = run.settings.font;
    context.fonts.push_back({main.fontFile.empty() ? main.face : main.fontFile,
                             host.Fonts().Resolve(main)});
    for (int k = 1; k < plan->Count(); ++k) {
      context.fonts.push_back({AddedFontText(plan->Added(k)),
                               host.Fonts().Resolve(AddedDescription(main, plan->Added(k)))});
    }
  }
  for (const auto& [id, face] : run.report.faces) context.faceSha256[id] = FileSha256(face.file);
  context.libraryFile = host.Output().FLibraryPath;
  const std::string json = ReportToJson(run.report, fit, context);
  std::string error;
  if (o.report.empty()) {
    failures.emplace_back(Failure::kCompanionNotWritten, "Error file's name (--report is empty)");
  } else if (!ReplaceFileContent(o.report, reinterpret_cast<const std::uint8_t*>(json.data()),
                                 json.size(), error)) {
    failures.emplace_back(Failure::kCompanionNotWritten, error);
  } else {
    out << "Report: " << o.report << '\n';
  }
}

// Turns a generation that wrote no library into its failure; the generator has shown the
// message of every result but these two through the host.
void CheckLibraryWritten(const GenerationOutcome& outcome, const LibraryOutput& output) {
  if (outcome.result == kGeneratorDone && outcome.libraryWritten) return;
  if (outcome.result == kGeneratorStopped)
    throw Error(Failure::kNotWritten, "stopped; nothing was written");
  // The writer said the window's words ("open Creat file error!"); the path and the
  // system's reason go beneath them. The glyph report would be about nothing written.
  if (outcome.result == kGeneratorDone && output.LastLibraryResult() == kLibraryOpenFailed)
    throw Error(Failure::kNotWritten, OpenFailureText(output.FLibraryPath, output.LastOpenError()) +
                                          " Nothing was written.");
  throw Error(Failure::kNotWritten);
}

// "Library:" and "Records:": what this run appended (the file may have held something before).
void PrintLibrary(const GenerationOutcome& outcome, const RecordFormat& format, std::ostream& out) {
  out << "Library: " << outcome.libraryPath << '\n';
  out << "Records: " << Grouped(outcome.records) << " of "
            << Counted(outcome.recordBytes, "byte", "bytes");
  if (outcome.headerBytes != 0) out << " behind a " << outcome.headerBytes << "-byte header";
  out << " (" << Counted(outcome.libraryBytes, "byte", "bytes");
  if (format.Entry().bits != 16)
    out << ", " << format.Name() << " " << outcome.imageWidth << " x " << outcome.imageHeight;
  out << ")\n";
}

// Lists the files written beside the library; those that were not are added to `failures`.
// The library is in the file: a caller that retried on "nothing written" would append it a
// second time, so a missing width list, index or header has its own status.
void ReportCompanions(const GenerationOutcome& outcome, std::ostream& out,
                      std::vector<Error>& failures) {
  for (const WrittenFile& file : outcome.companions)
    out << file.what << ": " << file.path << '\n';
  for (const std::string& path : outcome.notWritten) {
    const bool list = path == WidthListFileName(outcome.libraryPath);
    failures.emplace_back(Failure::kCompanionNotWritten,
                          "the library was written, " +
                              std::string(list ? "its width list" : "a file that goes with it") +
                              " was not: " + outcome.libraryPath + " holds the new library, " +
                              path + " was not written");
  }
}

}  // namespace

int RunGenerator(CliHost& host, const std::string& command, CommonOptions& o) {
  // Everything the generation needs beyond the host, settled before anything is drawn.
  GenerationOptions options = BuildGenerationOptions(o);

  // The ASCII generator sizes the cell from the size fields itself; the others start from the
  // working bitmap as the window's last preview left it.
  if (command == "ascii") {
    host.SizeCellFromSettings();
  } else {
    host.SizeCellAsPreviewLeavesIt();
  }
  if (o.heightFromCell) ApplyCellHeight(host, command, o, options);
  if (o.fit) ApplyFit(host, command, o, options);
  RunReport report;
  report.wantDigest = o.reportGiven;
  report.cellOptionTurned = command != "ascii" && (host.Settings().transform.rotation == 1 ||
                                                   host.Settings().transform.rotation == 2);
  options.report = &report;
  const GenerationOutcome outcome = Generate(KindOf(command), host, options);
  CheckLibraryWritten(outcome, host.Output());
  Failures failures;
  for (const Error& failure :
       DescribeGeneration({host, host.Settings(), command, o, options, outcome, report,
                           "tessarine-cli"},
                          std::cout, std::cerr))
    failures.Add(failure);
  return failures.Status();
}

std::vector<Error> DescribeGeneration(const GenerationRun& run, std::ostream& out,
                                      std::ostream& err) {
  const FitAdvice fit = FitOfReport(run.report);
  err << FormatReportSummary(
      run.report, fit, SmallerHeight(run.host, run.settings, run.command, run.o, run.options, fit));
  PrintLibrary(run.outcome, run.options.format, out);
  ReportFileGrowth(run.host, run.o, run.outcome, out);

  // The report describes the library just written, so it is written after it.
  std::vector<Error> failures;
  if (run.o.reportGiven) WriteReport(run, fit, out, failures);
  ReportCompanions(run.outcome, out, failures);
  return failures;
}

void AddCommands(CLI::App& app, CommonOptions& o) {
  AddSettingsFileOptions(app, o);
  AddPreviewCommand(app, o);
  AddGeneratorCommands(app, o);
  AddExportCommand(app, o);
  AddInspectCommand(app, o);
  AddFontsCommand(app, o);
}

}  // namespace tess::cli
