// The commands of tessarine-cli: each registers its subcommand and runs it.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/CliHost.h"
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

}  // namespace tess::cli
