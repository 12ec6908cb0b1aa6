// The commands of tessarine-cli: each registers its subcommand and runs it.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/host/CliHost.h"
#include "cli/Options.h"

namespace tess::cli {

// "preview": draws one text as the window's preview does.
CLI::App* AddPreviewCommand(CLI::App& app, CommonOptions& o);
// Writes the preview's picture and record, or prints the cell. Returns the exit code; throws
// Error for unusable input.
int RunPreview(CliHost& host, const CommonOptions& o);

// "gb2312", "ascii" and "unicode": the three library generators.
void AddGeneratorCommands(CLI::App& app, CommonOptions& o);
// Runs generator `command` and reports what it wrote and what its glyphs lost; with --fit
// first finds the offsets (and updates o.x and o.y). Returns the exit code; throws Error when
// nothing was written.
int RunGenerator(CliHost& host, const std::string& command, CommonOptions& o);

// "inspect": reads a written library back. Its layout options are the generators' (the cell,
// codes, rotation and format the library was written with), bound to the same values.
CLI::App* AddInspectCommand(CLI::App& app, CommonOptions& o);
// Describes, checks and draws the library as `o` asks; `app` is the inspect subcommand (the
// options it was given win over --from). Returns 0 when the library is sound, 1 when a check
// failed, kExitNotWritten when the sheet was not written; throws Error for unusable input.
int RunInspect(const CLI::App& app, CommonOptions& o);

// "export": a proportional font in a device graphics library's format.
CLI::App* AddExportCommand(CLI::App& app, CommonOptions& o);
// Builds the request, collects the characters, writes the font files and stores them with the
// report. Returns 0; throws Error for unusable input or a font beyond the format's limits
// (nothing written), a file that could not be written, or a report that was not.
int RunExport(const CLI::App& command, CommonOptions& o);

// "fonts": lists the installed families, their faces, files, sizes and languages.
CLI::App* AddFontsCommand(CLI::App& app, CommonOptions& o);
// Prints the families `o` asks for (o.pattern, o.lang, o.names). Returns 0; throws Error when
// no installed family matches.
int RunFonts(const CommonOptions& o);

// Adds every command to `app`, bound to `o`.
void AddCommands(CLI::App& app, CommonOptions& o);

}  // namespace tess::cli
