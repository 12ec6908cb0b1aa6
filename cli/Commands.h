// The commands of tessarine-cli: each registers its subcommand and runs it.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

#include "cli/host/CliHost.h"
#include "cli/Options.h"

namespace tess::cli {

// "preview": draws one text as the window's preview does.
CLI::App* AddPreviewCommand(CLI::App& app, CommonOptions& o);
// Writes the preview's picture and record, or prints the cell. Returns the exit code.
int RunPreview(CliHost& host, const CommonOptions& o);

// "gb2312", "ascii" and "unicode": the three library generators.
void AddGeneratorCommands(CLI::App& app, CommonOptions& o);
// Runs generator `command` and reports what it wrote and what its glyphs lost; with --fit
// first finds the offsets (and updates o.x and o.y). Returns the exit code.
int RunGenerator(CliHost& host, const std::string& command, CommonOptions& o);

// Options of "inspect": the layout options of the command that wrote the library, and what
// to show of it.
struct InspectOptions {
  std::string file;
  std::string from;  // --from REPORT.json
  std::string layout = "gb2312";
  // The options the library was written with that decide its shape (cell, codes, rotation,
  // format): the table's entries that inspect takes fill them.
  CommonOptions written;
  std::string index;  // chars: the index file; empty: named after the library
  int library = 0;    // 1-based; 0: the first
  std::string code;
  bool hex = false;
  std::string sheet;
  bool sheetGiven = false;
  int zoom = 2;
  std::string first;
  std::uint64_t count = 0;  // 0: to the library's end
};

// "inspect": reads a written library back.
CLI::App* AddInspectCommand(CLI::App& app, InspectOptions& o);
// Describes, checks and draws the library as `o` asks; `app` is the inspect subcommand (the
// options it was given win over --from). Returns 0 when the library is sound, 1 when a check
// failed, kExitNotWritten when the sheet was not written, kExitBadInput for unusable input.
int RunInspect(const CLI::App& app, InspectOptions& o);

// "export": a proportional font in a device graphics library's format.
CLI::App* AddExportCommand(CLI::App& app, CommonOptions& o);
// Collects the characters, checks the format's limits, writes the font files and the report.
// Returns 0, kExitBadInput for unusable input or a font beyond the format's limits (nothing
// written), kExitNotWritten when a file could not be written, kExitWidthListNotWritten when
// the report was not.
int RunExport(const CLI::App& command, CommonOptions& o);

// Adds every command to `app`, bound to `o` and, for inspect, `inspectOptions`; returns the
// inspect subcommand.
CLI::App* AddCommands(CLI::App& app, CommonOptions& o, InspectOptions& inspectOptions);

}  // namespace tess::cli
