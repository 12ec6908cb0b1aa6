// The manual page and the bash completion of tessarine-cli, written from the same CLI11
// definitions that parse the command line and print --help, so that both list every command
// and option the program has, with the same descriptions, defaults and fixed choices.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace tess::cli {

// The hidden arguments that print the documents; neither shows in --help. The build runs
// them to write the installed manual page and completion script.
inline constexpr const char* kPrintManArgument = "--print-man";
inline constexpr const char* kPrintCompletionArgument = "--print-bash-completion";

// tessarine-cli(1) in man format: synopsis, description, the options every command shares,
// each command with its own options, notes, exit status (from the help's footer) and files.
std::string ManPage(const CLI::App& app, const std::string& version);

// A bash completion script for `app`: its commands, each command's options, and the fixed
// choices of options checked against a set of values.
std::string BashCompletion(const CLI::App& app);

// When the only argument is one of the hidden arguments above, prints that document for
// `app` (which has all its commands) to stdout and returns 0; otherwise returns -1 and the
// command line is parsed as usual.
int PrintDocumentation(const CLI::App& app, int argc, const char* const* argv,
                       const std::string& version);

}  // namespace tess::cli
