// Messages for command lines that do not parse, naming what was typed and the nearest name the
// program knows: "unknown command 'gb2321'; did you mean gb2312?".
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace tess::cli {

// Of `names`, the one nearest to `typed` by edit distance (letters compared in any case), when
// it is near enough to be a slip (at most 2 edits, or a third of the longer name); else "".
std::string NearestName(std::string_view typed, const std::vector<std::string>& names);

// Reports parse error `error` of `app` (the program) for the arguments `args` (without the
// program's name) on stderr and returns the exit status. An unknown command, or an option the
// command does not take, is named with its nearest match and exits 109 (CLI11's code for
// arguments it did not expect), even where CLI11 would first complain that a command or a
// required option is missing; every other error is CLI11's own.
int ReportParseError(CLI::App& app, const CLI::ParseError& error,
                     const std::vector<std::string>& args);

}  // namespace tess::cli
