// The export command's pipeline for other front ends (the window's Export… dialog): the same
// parse, request, collection, writer and store as `tessarine-cli export`, with its summary
// written to streams of the caller's and its steps reported as they end, and the same request
// made for a few characters only, written to memory and read back as the inspector reads it.
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/OptionValues.h"
#include "engine/font/FontRenderer.h"
#include "inspect/ExportReaders.h"

namespace tess::cli {

// Where an export says what it does: `out` takes what the command line prints on stdout (the
// "Font:", "Glyphs:", "Kerning:" and "Report:" lines), `err` what it prints on stderr (the
// characters left out, the fallback faces, the format's warnings); `progress`, when set, is
// called after each of the run's steps with the steps done and their number.
struct ExportSink {
  std::ostream& out = std::cout;
  std::ostream& err = std::cerr;
  std::function<void(int done, int steps)> progress;
};

// A command line parsed as tessarine-cli parses it: the program's options bound to `o`, and
// the command named.
struct ParsedCommandLine {
  CommonOptions o;
  CLI::App app;
  CLI::App* command = nullptr;
};
// Parses `arguments` (the words after "tessarine-cli", the command first); throws Error with
// the parser's message for arguments the command line refuses.
std::unique_ptr<ParsedCommandLine> ParseCommandLine(const std::vector<std::string>& arguments);

// RunExport (cli/Commands.h) saying what it does to `sink`.
int RunExport(const CLI::App& command, CommonOptions& o, const ExportSink& sink);

// The characters the export `command` run with `o` holds: every one asked for by --range,
// --chars, --symbols and --code-page, united, ascending, each once; `moved` counts those that
// ranges store under other codes. Throws Error as the export does for characters it cannot use.
std::vector<char32_t> ExportCharacters(const CLI::App& command, const CommonOptions& o,
                                       std::size_t& moved, std::ostream& err = std::cerr);

// The font the export `command` run with `o` writes, made in memory and read back by the
// inspector's reader of the format: drawn by `renderer` with the same request and written by
// the format's writer, nothing stored. With `sample`, for the characters of it the export holds
// alone (a quick look: the line metrics and an LVGL font's kerning scale are then the
// sample's). Throws Error as the export does (a format's refusal included), and when none of
// the characters asked for is in the export or can be drawn.
inspect::FontFile ExportToMemory(const CLI::App& command, const CommonOptions& o,
                                 const std::u32string* sample, FontRenderer& renderer);

}  // namespace tess::cli
