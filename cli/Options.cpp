/*
 * Turns the parsed option values into what the commands run with, and turns failures into messages
 * and exit statuses. CommonOptions passes through ApplyTableOptions to become glyph settings and
 * through MakeRecordFormat to become a record format; BuildGenerationOptions adds the characters
 * read from a file, standard input or the command line. The Build and Read functions throw Error
 * with kBadInput for values they cannot use, while DrawingSettings hands the error text back. A
 * command that carries on after a failure collects it in a Failures object, whose Status becomes
 * the exit status.
 */
#include "cli/Options.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>

#include "cli/LibraryRun.h"
#include "cli/OptionTable.h"
#include "engine/Nearest.h"
#include "engine/font/InstalledFonts.h"
#include "engine/TextCodec.h"
#include "generators/CHeader.h"
#include "generators/CharSet.h"
#include "output/ReadFile.h"

namespace tess::cli {

namespace {

// CLI11 shows a negated flag as "--bold,--no-bold{false}", which reads as if bold were off;
// the descriptions say what each flag does, so the names are shown bare.
class PlainFormatter : public CLI::Formatter {
 public:
  std::string make_option_name(const CLI::Option* opt, bool positional) const override {
    std::string name = CLI::Formatter::make_option_name(opt, positional);
    // Each pass cuts out one brace group, so "--bold,--no-bold{false}" becomes "--bold,--no-bold",
    // and a name with several groups loses them all.
    for (std::size_t open; (open = name.find('{')) != std::string::npos;) {
      const std::size_t close = name.find('}', open);
      // Without this stop, an opening brace that is never closed would be found again on every
      // pass and the loop would not end.
      if (close == std::string::npos) break;
      name.erase(open, close - open + 1);
    }
    return name;
  }
};

// The two heights in the text agree because 29 x 1.448 is 41.99, which rounds to 42. The blank
// line at the end separates this note from the one joined after it in the footer.
constexpr const char* kHeightNote =
    R"(--height: a positive value is the character (em) height in pixels; a negative value is
the font's whole cell height, ascent plus descent, instead. Noto Sans CJK's cell is 1.448 em,
so --height -42 draws the same glyphs as --height 29. 0 draws at 12 pixels.

)";

// --config and --save-config belong to the program and are taken before or after any
// command's name; every command's help names them here.
constexpr const char* kSettingsFileHelp =
    R"(Settings files (before or after the command's name):
  --config FILE.toml       read the command's options from this TOML file (key = value, the
                           option's name without dashes; options on the command line win)
  --save-config FILE.toml  write the run's options that differ from their defaults to this
                           file, for --config

)";

// The numbers are plain text, so a change to the kExit constants in Options.h or to ExitStatus has
// to be repeated here by hand. This note comes last in both footers and therefore ends without a
// newline.
constexpr const char* kExitStatusHelp =
    R"(Exit status:
  0        the requested files were written; inspect: the library is sound
  1        inspect: a check failed (each fault is on a line of its own)
  2        a requested file was not written; a generator then wrote nothing (the save
           failed, was stopped by Ctrl-C, or the codes were reversed); preview names each
           file it could not write and still writes the others; inspect: the sheet was
           not written
  3        unusable input: a size that is not a number, a font that cannot be used, a cell
           too large to allocate, format options that do not go together, a --chars file
           that cannot be read or is not UTF-8; inspect: a file it cannot read, a code
           not in the library, a sheet above 16384 pixels a side; fonts: no installed
           family matches
  4        the library was written, a file that goes with it (its width list, index, C
           header or --report file) was not
  100-127  the command line could not be parsed: 103 a --config file that does not
           exist, 104 a value of the wrong type, 105 a value not allowed, 106 a required
           option or the command missing, 107 an option without the option it needs, 108
           options that exclude each other, 109 an unknown option or argument, 110 a
           settings file with an unknown key or a value that cannot be used)";

}  // namespace

void ConfigureHelp(CLI::App& app) {
  app.formatter(std::make_shared<PlainFormatter>());
  app.footer(std::string(kHeightNote) + kSettingsFileHelp + kExitStatusHelp);
}

// CLI11's footer() replaces the text instead of adding to it, so the footer the command inherited
// from the app, with its height note, is dropped; the settings file note has to be given again.
void EndHelpWithExitStatus(CLI::App& command) {
  command.footer(std::string(kSettingsFileHelp) + kExitStatusHelp);
}

int ExitStatus(Failure failure) {
  switch (failure) {
    case Failure::kBadInput:
      return kExitBadInput;
    case Failure::kNotWritten:
      return kExitNotWritten;
    case Failure::kCompanionNotWritten:
      return kExitWidthListNotWritten;
  }
  // Reached only by a value that is none of the cases above; it counts as bad input, so a failure
  // cannot end with status 0.
  return kExitBadInput;
}

void PrintError(const Error& error) {
  if (*error.what() != '\0') std::cerr << "tessarine-cli: " << error.what() << '\n';
}

// Only the program's name is put in front: a warning's text has to bring its own "warning: ", as
// MissingFamilyWarning's does.
void PrintWarnings(const std::vector<std::string>& warnings, std::ostream& err) {
  for (const std::string& warning : warnings) err << "tessarine-cli: " << warning << '\n';
}

void Failures::Add(const Error& error) {
  PrintError(error);
  // failed_ has to be tested before it is set, or the first failure would never be stored. With
  // kNotWritten added first and kBadInput second, Status gives 2, not 3.
  if (!failed_) first_ = error.failure();
  failed_ = true;
}

int Failures::Status(int otherwise) const {
  // first_ starts as kBadInput, so it means nothing until failed_ is set; without the test a run
  // with no failure would end with 3.
  return failed_ ? ExitStatus(first_) : otherwise;
}

// SettleOutputDefaults works on the caller's own options and has to come first, so that the table
// reads the settled values. Nothing is printed or thrown here for what the table reports: the
// caller gets the warnings and the error text and decides.
DrawingSetup DrawingSettings(CommonOptions& o) {
  SettleOutputDefaults(o);
  TableSettings made = ApplyTableOptions(o);
  return {std::move(made.settings), std::move(made.warnings), std::move(made.error)};
}

GlyphSettings BuildSettings(const CommonOptions& o) {
  TableSettings made = ApplyTableOptions(o);
  // Printed before the error is looked at, so the warnings are still shown when the settings turn
  // out to be unusable.
  PrintWarnings(made.warnings);
  if (!made.error.empty()) throw Error(Failure::kBadInput, made.error);
  return std::move(made.settings);
}

RecordFormat BuildRecordFormat(const CommonOptions& o) {
  // Stays empty for any text but "msb" and "lsb", which leaves the bit order to MakeRecordFormat.
  // The scan is treated likewise: anything other than "columns" means rows.
  std::optional<BitOrder> order;
  if (o.bitOrder == "msb") order = BitOrder::kMsbFirst;
  if (o.bitOrder == "lsb") order = BitOrder::kLsbFirst;
  std::string error;
  const std::optional<RecordFormat> made = MakeRecordFormat(
      o.format, order, o.scan == "columns" ? Scan::kColumns : Scan::kRows, o.threshold, error);
  if (!made) throw Error(Failure::kBadInput, error);
  return *made;
}

namespace {

// The bytes of --chars: the file's, or standard input's for "-".
std::string CharsBytes(const std::string& path) {
  std::string bytes, error;
  if (path == "-") {
    // Reads to the end of the input, so a command should ask for "-" once and keep the result.
    bytes.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) throw Error(Failure::kBadInput, "--chars -: standard input cannot be read");
    return bytes;
  }
  if (!ReadWholeFile(path, bytes, error)) throw Error(Failure::kBadInput, "--chars: " + error);
  return bytes;
}

// What a --chars or --symbols text's error says it is: "--chars FILE", "--chars - (standard
// input)", "--symbols".
std::string CharsSource(const std::string& path) {
  return path == "-" ? "--chars - (standard input)" : "--chars " + path;
}

}  // namespace

std::vector<char16_t> ReadCharsFile(const std::string& path) {
  std::string error;
  std::optional<std::vector<char16_t>> codes = ParseCharSet(CharsBytes(path), error);
  if (!codes) throw Error(Failure::kBadInput, CharsSource(path) + ": " + error);
  // The optional's content is not a local variable of its own, so without std::move the whole
  // vector would be copied on return.
  return std::move(*codes);
}

std::vector<char32_t> ReadCharacters(const std::string& path) {
  std::string error;
  // Differs from ReadCharsFile only in the parser, which yields char32_t and so has room for
  // characters beyond 16 bits.
  std::optional<std::vector<char32_t>> codes = ParseCharacters(CharsBytes(path), error);
  if (!codes) throw Error(Failure::kBadInput, CharsSource(path) + ": " + error);
  return std::move(*codes);
}

std::vector<char32_t> SymbolCharacters(const std::string& symbols) {
  std::string error;
  std::optional<std::vector<char32_t>> codes = ParseCharacters(symbols, error);
  if (!codes) throw Error(Failure::kBadInput, "--symbols: " + error);
  return std::move(*codes);
}

GenerationOptions BuildGenerationOptions(const CommonOptions& o) {
  GenerationOptions options;
  // Comes first so that format options that do not go together are refused before a --chars file
  // or standard input is read.
  options.format = BuildRecordFormat(o);
  if (!o.chars.empty()) options.chars = ReadCharsFile(o.chars);
  if (!o.symbols.empty()) {
    // The library's index holds 16-bit code units, as for --chars.
    std::string error;
    std::optional<std::vector<char16_t>> symbols = ParseCharSet(o.symbols, error);
    if (!symbols) throw Error(Failure::kBadInput, "--symbols: " + error);
    // Both sources are merged into one sorted list without repeats. The sort has to come before
    // std::unique, which drops only neighbouring equals: "AC" from --chars and "BA" from --symbols
    // join as A C B A, sort to A A B C and end as A B C.
    options.chars.insert(options.chars.end(), symbols->begin(), symbols->end());
    std::sort(options.chars.begin(), options.chars.end());
    options.chars.erase(std::unique(options.chars.begin(), options.chars.end()),
                        options.chars.end());
  }
  if (!o.cName.empty() && !IsCIdentifier(o.cName))
    throw Error(Failure::kBadInput,
                "--c-name '" + o.cName +
                    "' is not a C identifier (letters, digits and _, not starting with a digit)");
  options.cHeaderPath = o.cHeader;
  options.cName = o.cName;
  options.cArray = o.cArray;
  options.jobs = static_cast<unsigned>(o.jobs);
  return options;
}

std::vector<std::string> CommandArguments(const std::string& command, const CommonOptions& o) {
  std::vector<std::string> args = {command};
  for (RecordedOption& option : RecordedOptions(command, o)) {
    args.push_back(std::move(option.name));
    // A value is an element of its own after the option's name, so one with spaces stays whole
    // without quoting; an option without a value adds its name alone.
    if (option.value) args.push_back(std::move(*option.value));
  }
  return args;
}

namespace {

// The families that stand for others without a warning: the window's default (微软雅黑, and
// that family's English name), which is on few machines and for which fontconfig stands its
// language's face in, as the window does; and fontconfig's generic families (sans-serif,
// monospace, ...), which name no face of their own. The "Font:" line says what each became.
bool IsKnownSubstitute(const std::string& family) {
  static const char* const kNames[] = {"Microsoft YaHei", "sans-serif", "serif", "monospace",
                                       "sans",            "mono",       "system-ui", "cursive",
                                       "fantasy",         "emoji",      "math"};
  // The default face has to match exactly, while the names in the list match when their
  // EditDistance is 0.
  if (family == DefaultSettings().font.face) return true;
  for (const char* name : kNames)
    if (EditDistance(family, name) == 0) return true;  // any case
  return false;
}

// "no installed family 'DejaVu Sanz'; nearest: DejaVu Sans, DejaVu Serif; drawing with
// Noto Sans CJK SC Bold": a family no installed face has, and what drew it instead; empty
// for an installed family, the window's default or a font file.
std::string MissingFamilyWarning(const FontDescription& asked, const ResolvedFace& face) {
  // The tests run from cheap to costly: the installed families are consulted only for a family
  // name that is neither empty nor a known substitute, and not at all when a font file is given.
  if (!asked.fontFile.empty() || asked.face.empty() || IsKnownSubstitute(asked.face) ||
      FamilyInstalled(asked.face))
    return {};
  constexpr std::size_t kNearest = 3;
  const std::vector<std::string> nearest = NearestInstalledFamilies(asked.face, kNearest);
  std::string names;
  // The separator goes in front of every name but the first, so names stays empty when nothing is
  // near and the message below can test for that.
  for (const std::string& name : nearest) names += (names.empty() ? "" : ", ") + name;
  return "warning: no installed family '" + asked.face + "'; " +
         (names.empty() ? std::string("no installed family name is near it")
                        : "nearest: " + names) +
         "; drawing with " + face.family + " " + face.style +
         " (tessarine-cli fonts lists the installed families)";
}

}  // namespace

void PrintFontLines(FontRenderer& renderer, const FontDescription& font, const FontPlan* plan,
                    std::ostream& out, std::ostream& err) {
  const auto line = [&](const char* label, const FontDescription& asked) {
    // Resolve comes before any output, so a font that makes it throw leaves no half-written line.
    const ResolvedFace face = renderer.Resolve(asked);
    const std::string warning = MissingFamilyWarning(asked, face);
    if (!warning.empty()) {
      // The two streams may share a terminal: flushing the earlier lines first keeps the warning
      // below them and directly above the line of the font it is about.
      out.flush();
      PrintWarnings({warning}, err);
    }
    out << label << (asked.fontFile.empty() ? asked.face : asked.fontFile) << " -> "
              << face.family << " " << face.style << " (" << face.file << ", face " << face.index
              << (face.syntheticBold ? ", synthetic bold" : "")
              << (face.syntheticItalic ? ", synthetic italic" : "") << ")\n";
  };
  line("Font: ", font);
  if (plan == nullptr) return;
  // Counting starts at 1 because the main font already has its line: a Count() of 1 adds nothing,
  // a Count() of 3 prints Added(1) and Added(2).
  for (int k = 1; k < plan->Count(); ++k)
    line("Added font: ", AddedDescription(font, plan->Added(k)));
}

}  // namespace tess::cli
