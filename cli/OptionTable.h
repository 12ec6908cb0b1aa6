// The command line's options as data: one entry per option of every command, which registers
// it with CLI11 for every command that takes it (and so its --help, manual page and
// completion), turns its value into the glyph settings, prints it back into the command a run
// report records, names its key in the report's "options" (which inspect --from reads back)
// and in a settings file. docs/adding-an-option.md says what adding an option takes.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli/OptionValues.h"
#include "engine/GlyphSettings.h"

namespace tess::cli {

// The commands an option can belong to, as bits.
enum CommandBit : unsigned {
  kGb2312Command = 1u << 0,
  kGbkCommand = 1u << 1,
  kBig5Command = 1u << 2,
  kAsciiCommand = 1u << 3,
  kUnicodeCommand = 1u << 4,
  kPreviewCommand = 1u << 5,
  kInspectCommand = 1u << 6,
  kExportCommand = 1u << 7,
  kFontsCommand = 1u << 8,
};
inline constexpr unsigned kGeneratorCommands =
    kGb2312Command | kGbkCommand | kBig5Command | kAsciiCommand | kUnicodeCommand;

// The bit of the command named `name` ("gb2312", ..., "inspect"); 0 for any other name.
unsigned CommandBitOf(std::string_view name);
// Every command's name, in the order of the bits above.
const std::vector<std::string>& CommandNames();

// Where in a command's option list (and --help) an option stands: each command registers its
// groups in its own order, and the options of a group in table order.
enum class OptionGroup {
  kSource,       // inspect: where the library's options come from (--from, --layout)
  kFontAndCell,  // font, colours, cell, offsets, transform
  kText,         // preview's text
  kCodes,        // --start, --end
  kOut,          // the files written (--out, preview's --record)
  kRun,          // how a run writes: --replace, --report, --fit
  kFormat,       // the records' pixel format
  kHeader,       // the C header
  kHalfWidth,    // --no-half-width
  kChars,        // --chars
  kExport,       // export: the format and the characters
  kShow,         // what is shown: preview's --ascii, the inspector's records and sheet
};

// When an option goes into the command a run report records.
enum class Record {
  kAlways,   // always; a flag with a negation as its name or its negation
  kWhenSet,  // a flag that is on, a text that is not empty
  kNever,    // not a library's setting
};

// The value an option fills in CommonOptions.
// A list is a repeatable option (each value given once on the command line, an array in a
// settings file).
using OptionField = std::variant<std::string CommonOptions::*, int CommonOptions::*,
                                 std::uint64_t CommonOptions::*, bool CommonOptions::*,
                                 std::vector<std::string> CommonOptions::*>;

// Another wording of an option's help, for the commands named.
struct CommandHelp {
  unsigned commands = 0;
  std::string help{};
};

// A command's refusal of an option it has no use for: the option is taken there, hidden from
// the help, only to be refused with the reason.
struct Refusal {
  unsigned commands = 0;
  const char* why = nullptr;
};

// What putting an option's value into the glyph settings said: a warning on a value read
// leniently ("warning: ..."), or the error of a value that cannot be used.
struct Applied {
  std::string warning{};
  std::string error{};
};

// One option of the command line.
struct OptionSpec {
  std::string name{};    // "--rotate"; the report key is the name without its dashes
  std::string negation{};  // a flag's off switch ("--no-bold"); empty for none
  OptionGroup group = OptionGroup::kFontAndCell;
  unsigned commands = 0;  // the CommandBits of the commands that take it
  std::string help{};
  std::vector<CommandHelp> otherHelp{};  // the commands that show another help than `help`
  OptionField field{};
  bool CommonOptions::*given = nullptr;  // set when the option is named, an empty value included
  std::string valueName{};  // the value's name in --help ("FAMILY"); empty: its type's
  std::vector<std::string> choices{};    // the values allowed; empty: any
  bool ignoreCase = false;               // choices match in any case
  bool offerOnly = false;  // choices are offered (help, manual page, completion), not checked
  int min = 0, max = 0;    // an int's range when min < max
  bool positive = false;   // a number above 0
  bool showDefault = false;        // --help shows the default
  bool joinRepeats = false;        // given more than once, the values are joined one a line
  unsigned requiredBy = 0;         // the commands that cannot run without it
  std::string needs{};             // an option that must be given with this one (where it is)
  std::vector<std::string> excludes{};  // options that cannot be given with this one...
  unsigned excludesIn = 0;            // ...in these commands
  Refusal refused{};                  // the commands that refuse it, and why
  Record record = Record::kAlways;
  // With record kAlways or kWhenSet: a further condition on the other options; null: none.
  bool (*recordIf)(const CommonOptions& o) = nullptr;
  // The value recorded; null: the value as given.
  std::string (*recordValue)(const CommonOptions& o) = nullptr;
  bool saved = true;  // --save-config writes it (--replace would drop a file's content)
  // Puts the value into the glyph settings. Null for options that are not glyph settings
  // (they are read where used).
  Applied (*apply)(const CommonOptions& o, GlyphSettings& s) = nullptr;
};

// Every option, in the order of the command a report records.
const std::vector<OptionSpec>& OptionTable();
// The option named `name` ("--cell"); throws std::out_of_range for an unknown name.
const OptionSpec& FindOption(std::string_view name);
// The key of the option in a report's "options": its name without the dashes ("cell").
std::string ReportKey(const OptionSpec& entry);
// The help `command` (a CommandBit) shows for the option.
const std::string& HelpFor(const OptionSpec& entry, unsigned command);

// Registers the options of `groups` that `command` (a CommandBit) takes on `app`, bound to `o`,
// groups in the order given and options in table order.
void AddTableOptions(CLI::App* app, CommonOptions& o, unsigned command,
                     std::initializer_list<OptionGroup> groups);
// Registers the options `command` refuses on `app`, hidden from its help, in table order.
void AddRefusedOptions(CLI::App* app, unsigned command);
// The first option, in table order, that `app` (the parsed `command`) was given and refuses.
const OptionSpec* RefusedOption(const CLI::App& app, unsigned command);

// The glyph settings the table's entries make of the options, and what they said.
struct TableSettings {
  GlyphSettings settings;
  std::vector<std::string> warnings;  // in table order
  std::string error;  // the first value that cannot be used (the settings stop there); or ""
};
// Fills the settings from the options' apply functions, in table order.
TableSettings ApplyTableOptions(const CommonOptions& o);

// One option as a report records it: its name (or negation) and its value, none for a flag;
// a repeatable option once per value.
struct RecordedOption {
  const OptionSpec* entry;
  std::string name;
  std::optional<std::string> value;
};
// The options the command `command` run with `o` records, in table order.
std::vector<RecordedOption> RecordedOptions(const std::string& command, const CommonOptions& o);
// The report's "options": each recorded option's key with its value, "true" for a flag, the
// values of a repeatable option joined by "; ".
std::map<std::string, std::string> ReportOptions(const std::string& command,
                                                 const CommonOptions& o);

// True when the command run with `o` writes one bit per pixel: a generator's or preview's
// --format mono, an export at --bpp 1 or to a format that holds only 1 (bdf, u8g2, gfx).
bool OneBitOutput(const CommonOptions& o);
// The hinting name the glyphs are drawn with: --hinting as given; without it mono for
// one-bit output (FreeType's monochrome rasteriser, whose strokes stay whole where a
// thresholded grey image loses thin ones) and the window's default for the rest.
std::string EffectiveHinting(const CommonOptions& o);
// Writes into `o` the defaults that depend on the output, so that a settings file saved from
// it says what was drawn: --hinting mono for one-bit output when --hinting was not given.
void SettleOutputDefaults(CommonOptions& o);

// The default rows of a command whose code page is not GB2312's: four hex digits each.
struct CommandRows {
  std::string command;
  std::string start;  // four hex digits, from the layout's default codes
  std::string end;
};
// The rows of `command` ("gbk", "big5"); nullptr for a command that starts from --start/--end's
// own defaults.
const CommandRows* DefaultRows(std::string_view command);

}  // namespace tess::cli
