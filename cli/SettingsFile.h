// Settings files: --config FILE.toml reads any option of the command from a TOML file (the
// command line wins over it), --save-config FILE.toml writes the options of a run that differ
// from their defaults, so that --config of it makes the same library.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

#include "cli/OptionValues.h"

namespace tess::cli {

// Registers --config and --save-config on `app` (the program; every command takes them after
// its name too) with a reader that checks each key against the command being run. Call before
// adding the commands: they inherit the fall-through to these options.
void AddSettingsFileOptions(CLI::App& app, CommonOptions& o);

// The settings file `command` (the parsed subcommand) run with `o` writes: a comment line, then
// one `key = value` line per option that differs from its default (a repeatable option as an
// array), in the order of its --help; the options every drawing command takes at the top, the
// command's own under a [command] section. False, with a message in `error`, for a value the reader
// could not read back (one holding both quote marks, a '#' or a line break).
bool SettingsFileText(const CLI::App& command, const CommonOptions& o, std::string& text,
                      std::string& error);

// Writes the settings file o.saveConfig for `command` and says so; throws Error when it cannot
// be written.
void SaveSettingsFile(const CLI::App& command, const CommonOptions& o);

}  // namespace tess::cli
