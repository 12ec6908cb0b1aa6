// What the commands share beyond their options: the settings the options become, the exit
// statuses and the one way a failure is shown, the help's notes, the "Font:" lines.
#pragma once

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "cli/host/CliHost.h"
#include "cli/OptionValues.h"
#include "engine/Error.h"
#include "engine/GlyphSettings.h"
#include "engine/pack/PixelFormat.h"
#include "generators/Generators.h"

namespace tess::cli {

// Exit codes: 0 the requested files were written; 1 inspect: a check failed; 2 a requested
// file was not written (a generator then wrote nothing: a save failed, was stopped or the codes
// were reversed); 3 the input was unusable (a size, font or cell that cannot be used); 4 the
// library was written but a file that goes with it (its width list, the run report) was not.
// CLI11 reports usage errors with its own codes (100 and above). The help's footer and the
// README list them for the user.
constexpr int kExitCheckFailed = 1;
constexpr int kExitNotWritten = 2;
constexpr int kExitBadInput = 3;
constexpr int kExitWidthListNotWritten = 4;  // or the run report

// The exit status of a run that ends in `failure`.
int ExitStatus(Failure failure);
// Prints `error` on stderr as "tessarine-cli: WHAT"; nothing for an error already shown.
void PrintError(const Error& error);
// Prints each warning on stderr (or `err`) as "tessarine-cli: warning: ...".
void PrintWarnings(const std::vector<std::string>& warnings, std::ostream& err = std::cerr);

// The failures a command meets and goes on from (a file not written while the others are):
// each is printed when it is met; the first decides the exit status.
class Failures {
 public:
  // Prints `error` and notes its failure.
  void Add(const Error& error);
  // The exit status of the first failure added; `otherwise` when none was.
  int Status(int otherwise = 0) const;

 private:
  bool failed_ = false;
  Failure first_ = Failure::kBadInput;
};

// Makes `app`'s help plain (flags without CLI11's "{false}" marks) and ends it with the notes
// on --height and the exit statuses. Call before adding subcommands: they inherit both.
void ConfigureHelp(CLI::App& app);
// Ends `command`'s help with the exit statuses alone, for a command without --height.
void EndHelpWithExitStatus(CLI::App& command);

// The glyph settings the options make. Prints the warnings on values read leniently (a colour
// that is not RRGGBB, a code that is not four hex digits) first; throws Error for a value that
// cannot be used.
GlyphSettings BuildSettings(const CommonOptions& o);
// The record format the options name; throws Error for options that cannot be used together
// (--scan columns with a format other than mono, ...).
RecordFormat BuildRecordFormat(const CommonOptions& o);
// The characters of the --chars file `path` ("-": standard input), read and checked, as a
// library holds them (up to U+FFFF); throws Error when it cannot be read, is not UTF-8 or holds
// a character beyond U+FFFF.
std::vector<char16_t> ReadCharsFile(const std::string& path);
// ReadCharsFile for an exported font: every character up to U+10FFFF.
std::vector<char32_t> ReadCharacters(const std::string& path);
// The characters of --symbols' text, up to U+10FFFF; throws Error for a text of none.
std::vector<char32_t> SymbolCharacters(const std::string& symbols);
// The options of a generation: its format, the characters of --chars and --symbols and the C
// header; throws
// Error when they cannot be used.
GenerationOptions BuildGenerationOptions(const CommonOptions& o);

// The arguments after "tessarine-cli" that make the same library as `command` run with `o`:
// every setting spelled out, --out as given, never --replace (it would drop the file's
// earlier content).
std::vector<std::string> CommandArguments(const std::string& command, const CommonOptions& o);

// Resolves the font and each font added for ranges and says on stdout what each became: a
// "Font: NAME -> FAMILY STYLE (FILE, face N[, synthetic bold][, synthetic italic])" line, then
// an "Added font: ..." line per added font (on `out`; a family's substitute is warned of on
// `err`). Throws FontError as the renderer does.
void PrintFontLines(FontRenderer& renderer, const FontDescription& font, const FontPlan* plan,
                    std::ostream& out = std::cout, std::ostream& err = std::cerr);

}  // namespace tess::cli
