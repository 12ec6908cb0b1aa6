// The option table drives the command line: every entry shows in the help of each command that
// takes it, in the manual page and in the completion (with its fixed values), and a run with a
// value other than the default records it in the report's command and options, whose reparse
// gives the same settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "cli/Commands.h"
#include "cli/Documentation.h"
#include "cli/OptionTable.h"
#include "cli/Options.h"
#include "cli/SettingsFile.h"

namespace tess::cli {
namespace {

// The program's command line, as main() builds it.
struct Program {
  CLI::App app{"tessarine-cli", "tessarine-cli"};
  CommonOptions o;
  Program() {
    app.require_subcommand(1);
    ConfigureHelp(app);
    AddCommands(app, o);
  }
  // Parses `args` (after the program's name); false when CLI11 refuses them.
  bool Parse(const std::vector<std::string>& args) {
    std::vector<std::string> words = {"tessarine-cli"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    try {
      app.parse(static_cast<int>(argv.size()), argv.data());
    } catch (const CLI::ParseError& error) {
      ADD_FAILURE() << "cannot parse: " << error.what();
      return false;
    }
    return true;
  }
};

// A value other than the default for each option, with what it needs to be recorded. A new
// option needs a row here.
const std::map<std::string, std::vector<std::string>>& Samples() {
  static const std::map<std::string, std::vector<std::string>> samples = {
      {"--font", {"--font", "Noto Sans"}},
      {"--font-file", {"--font-file", "face.otf"}},
      {"--face-index", {"--font-file", "face.ttc", "--face-index", "2"}},
      {"--height", {"--height", "20"}},
      {"--bold", {"--no-bold"}},
      {"--italic", {"--italic"}},
      {"--underline", {"--underline"}},
      {"--strikeout", {"--strikeout"}},
      {"--charset", {"--charset", "BIG5"}},
      {"--color", {"--color", "FF0000"}},
      {"--background", {"--background", "102030"}},
      {"--cell", {"--cell", "16x24"}},
      {"--x", {"--x", "3"}},
      {"--y", {"--y", "-7"}},
      {"--rotate", {"--rotate", "r90"}},
      {"--mirror-x", {"--mirror-x"}},
      {"--mirror-y", {"--mirror-y"}},
      {"--no-left-align", {"--no-left-align"}},
      {"--hinting", {"--hinting", "mono"}},
      {"--autohint", {"--autohint", "force"}},
      {"--embedded-bitmaps", {"--embedded-bitmaps", "off"}},
      {"--gamma", {"--gamma", "1.8"}},
      {"--add-font", {"--add-font", "DejaVu Sans:20-7E,A0-FF:height=20:shift=-1"}},
      {"--text", {"--text", "A"}},
      {"--chars", {"--chars", "chars.txt"}},
      {"--symbols", {"--symbols", "0123456789:"}},
      {"--start", {"--start", "B0A1"}},
      {"--end", {"--end", "D7FE"}},
      {"--no-half-width", {"--no-half-width"}},
      {"--format", {"--format", "gray2"}},
      {"--bit-order", {"--format", "gray4", "--bit-order", "lsb"}},
      {"--scan", {"--format", "mono", "--scan", "columns"}},
      {"--threshold", {"--format", "mono", "--threshold", "5"}},
      {"--out", {"--out", "other"}},
      {"--c-header", {"--c-header", "lib.h"}},
      {"--c-name", {"--c-header", "lib.h", "--c-name", "lib"}},
      {"--c-array", {"--c-header", "lib.h", "--c-array"}},
      {"--to", {"--to", "bdf"}},
      {"--range", {"--range", "20-7E"}},
      {"--code-page", {"--code-page", "gbk"}},
      {"--bpp", {"--bpp", "2"}},
      {"--compress", {"--compress"}},
      {"--no-kerning", {"--no-kerning"}},
      {"--fast-kerning", {"--fast-kerning"}},
      {"--no-prefilter", {"--no-prefilter"}},
      {"--lcd", {"--lcd"}},
      {"--lcd-v", {"--lcd-v"}},
      {"--use-color-info", {"--use-color-info"}},
      {"--line-metrics", {"--line-metrics", "face"}},
      {"--lv-fallback", {"--lv-fallback", "lv_font_montserrat_14"}},
      {"--lv-include", {"--lv-include", "lvgl.h"}},
      {"--replace", {"--replace"}},
      {"--report", {"--report", "r.json"}},
      {"--fit", {"--fit"}},
      {"--jobs", {"--jobs", "3"}},
      {"--record", {"--record", "p.rec"}},
      {"--ascii", {"--ascii"}},
      {"--from", {"--from", "r.json"}},
      {"--layout", {"--layout", "ascii"}},
      {"--index", {"--index", "i.bin"}},
      {"--library", {"--library", "2"}},
      {"--code", {"--code", "B0A1"}},
      {"--hex", {"--hex"}},
      {"--sheet", {"--sheet", "s.png"}},
      {"--zoom", {"--zoom", "3"}},
      {"--first", {"--first", "B0A1"}},
      {"--count", {"--count", "10"}},
      {"--lang", {"--lang", "zh-cn"}},
      {"--names", {"--names"}},
  };
  return samples;
}

// "--bit-order" as roff writes it: "\-\-bit\-order".
std::string Roff(const std::string& name) {
  std::string out;
  for (char c : name) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

std::string Joined(const std::vector<std::string>& words, const std::string& separator) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : separator) + word;
  return text;
}

// The settings a parsed generator command builds, the record format included.
struct Built {
  GlyphSettings settings;
  std::string format;
  RecordGeometry geometry;
  int threshold = 0;
};
Built Build(const CommonOptions& o) {
  Built built;
  EXPECT_NO_THROW(built.settings = BuildSettings(o));
  RecordFormat format;
  EXPECT_NO_THROW(format = BuildRecordFormat(o));
  built.format = format.Name();
  built.geometry = format.geometry;
  built.threshold = format.threshold;
  return built;
}

TEST(OptionTable, EveryOptionShowsInTheHelpTheManualPageAndTheCompletion) {
  Program program;
  const std::string man = ManPage(program.app, "1.0");
  const std::string completion = BashCompletion(program.app);
  for (const OptionSpec& entry : OptionTable()) {
    SCOPED_TRACE(entry.name);
    EXPECT_NE(entry.commands, 0u);
    EXPECT_NE(man.find("\\fB" + Roff(entry.name) + "\\fR"), std::string::npos);
    EXPECT_TRUE(completion.find(" " + entry.name + " ") != std::string::npos ||
                completion.find(" " + entry.name + "'") != std::string::npos);
    if (!entry.choices.empty()) {
      EXPECT_NE(completion.find("compgen -W '" + Joined(entry.choices, " ") + "'"),
                std::string::npos);
    }
    for (const std::string& command : CommandNames()) {
      const unsigned bit = CommandBitOf(command);
      const std::string help = program.app.get_subcommand(command)->help();
      SCOPED_TRACE(command);
      if ((entry.commands & bit) == 0) {
        // A command may have an option of the same name of its own (preview's --out).
        EXPECT_EQ(help.find(entry.help), std::string::npos);
        continue;
      }
      EXPECT_NE(help.find("  " + entry.name), std::string::npos);
      if (!entry.negation.empty()) {
        EXPECT_NE(help.find("," + entry.negation), std::string::npos);
      }
      EXPECT_NE(help.find(HelpFor(entry, bit).substr(0, 20)), std::string::npos);
      if (!entry.choices.empty()) {
        EXPECT_NE(help.find("{" + Joined(entry.choices, ",") + "}"), std::string::npos);
      }
    }
  }
}

TEST(OptionTable, ARunRecordsEveryOptionGivenAndItsReparseBuildsTheSameSettings) {
  for (const OptionSpec& entry : OptionTable()) {
    SCOPED_TRACE(entry.name);
    const auto sample = Samples().find(entry.name);
    ASSERT_NE(sample, Samples().end()) << "the table test has no sample value for " << entry.name;
    const std::vector<std::string>& given = sample->second;
    for (const std::string& command : CommandNames()) {
      if ((entry.commands & CommandBitOf(command) & kGeneratorCommands) == 0) continue;
      SCOPED_TRACE(command);
      std::vector<std::string> args = {command};
      if (entry.name != "--out") args.insert(args.end(), {"--out", "lib"});
      args.insert(args.end(), given.begin(), given.end());
      Program run;
      ASSERT_TRUE(run.Parse(args));
      const std::vector<std::string> recorded = CommandArguments(command, run.o);
      const std::map<std::string, std::string> options = ReportOptions(command, run.o);

      if (entry.record == Record::kNever) {
        // Not a library's setting (--replace, --report, --fit): the recorded command leaves it
        // out and still makes the same settings.
        EXPECT_EQ(std::find(recorded.begin(), recorded.end(), entry.name), recorded.end())
            << Joined(recorded, " ");
        EXPECT_EQ(options.count(ReportKey(entry)), 0u);
        Program again;
        ASSERT_TRUE(again.Parse(recorded));
        EXPECT_EQ(CommandArguments(command, again.o), recorded);
        EXPECT_TRUE(Build(run.o).settings == Build(again.o).settings);
        continue;
      }

      // The option (or its negation) is recorded with the value given, under its report key.
      const bool negated = std::find(given.begin(), given.end(), entry.negation) != given.end() &&
                           !entry.negation.empty();
      const std::string name = negated ? entry.negation : entry.name;
      const auto at = std::find(recorded.begin(), recorded.end(), name);
      ASSERT_NE(at, recorded.end()) << Joined(recorded, " ");
      const auto value = std::find(given.begin(), given.end(), name) + 1;
      const bool valued = value != given.end() && value->rfind("--", 0) != 0;
      if (valued) {
        ASSERT_NE(at + 1, recorded.end());
        EXPECT_EQ(*(at + 1), *value);
      }
      const auto key = options.find(negated ? name.substr(2) : ReportKey(entry));
      ASSERT_NE(key, options.end());
      EXPECT_EQ(key->second, valued ? *value : "true");

      // The recorded command parses back into the same settings and records itself.
      Program again;
      ASSERT_TRUE(again.Parse(recorded));
      EXPECT_EQ(CommandArguments(command, again.o), recorded);
      EXPECT_EQ(ReportOptions(command, again.o), options);
      const Built first = Build(run.o);
      const Built second = Build(again.o);
      EXPECT_TRUE(first.settings == second.settings);
      EXPECT_EQ(first.format, second.format);
      EXPECT_EQ(first.geometry.bitOrder, second.geometry.bitOrder);
      EXPECT_EQ(first.geometry.scan, second.geometry.scan);
      EXPECT_EQ(first.threshold, second.threshold);
    }
  }
}

// The inspector takes the table's choice checks, and reads each layout option back from a
// report under the key a generator records it with.
TEST(OptionTable, InspectChecksTheGeneratorsChoicesAndReadsTheirReportKeys) {
  for (const OptionSpec& entry : OptionTable()) {
    if ((entry.commands & kInspectCommand) == 0 || entry.choices.empty()) continue;
    SCOPED_TRACE(entry.name);
    Program program;
    std::vector<std::string> words = {"tessarine-cli", "inspect", "lib.bin", entry.name, "bogus"};
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    EXPECT_THROW(program.app.parse(static_cast<int>(argv.size()), argv.data()),
                 CLI::ValidationError);
  }
  CommonOptions o;
  o.format = "mono";
  const std::map<std::string, std::string> options = ReportOptions("gb2312", o);
  for (const OptionSpec& entry : OptionTable()) {
    // The inspector's own options (--from, --sheet, ...) are no layout option of a library.
    if ((entry.commands & kInspectCommand) == 0 || entry.record == Record::kNever) continue;
    EXPECT_TRUE(options.count(ReportKey(entry))) << entry.name;
  }
}

// --save-config writes what differs from the defaults, each under its place, and never
// --replace: a settings file run again would drop the content of the library it appends to.
TEST(OptionTable, SavedSettingsHoldWhatWasGivenButNeverReplace) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> lines;  // each a whole line of the file
  };
  const Case cases[] = {
      {{"gb2312", "--out", "lib", "--replace", "--height", "20"},
       {"height = 20", "[gb2312]", "out = \"lib\""}},
      {{"unicode", "--replace", "--fit", "--start", "4E00", "--end", "4E10", "--out", "u"},
       {"[unicode]", "start = \"4E00\"", "end = \"4E10\"", "fit = true", "out = \"u\""}},
      {{"ascii", "--replace", "--out", "a", "--format", "mono"}, {"format = \"mono\"", "out = \"a\""}},
      {{"big5", "--out", "b", "--replace", "--no-bold"}, {"bold = false", "out = \"b\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args, " "));
    Program program;
    ASSERT_TRUE(program.Parse(c.args));
    ASSERT_TRUE(program.o.replace);
    std::string text, error;
    ASSERT_TRUE(SettingsFileText(*program.app.get_subcommand(c.args.front()), program.o, text,
                                 error))
        << error;
    for (const std::string& line : c.lines)
      EXPECT_NE(("\n" + text).find("\n" + line + "\n"), std::string::npos) << line << "\n" << text;
    EXPECT_EQ(text.find("replace"), std::string::npos) << text;
  }
}

// A cell without a height makes a generator choose the height: a file saved from a run that
// was given a cell and drew at a height it was given (the default one included) names that
// height, and one whose height was chosen from the cell does not, so that both run again
// the same.
TEST(OptionTable, ACellIsSavedWithTheHeightItWasDrawnAt) {
  struct Case {
    std::vector<std::string> args;
    bool heightFromCell;
    bool heightSaved;
  };
  const Case cases[] = {
      {{"gb2312", "--out", "lib", "--cell", "16x16", "--height", "29"}, false, true},
      {{"gb2312", "--out", "lib", "--cell", "16x16"}, true, false},
      {{"gb2312", "--out", "lib", "--height", "29"}, false, false},  // the default cell and height
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Joined(c.args, " "));
    Program program;
    ASSERT_TRUE(program.Parse(c.args));
    program.o.heightFromCell = c.heightFromCell;
    std::string text, error;
    ASSERT_TRUE(SettingsFileText(*program.app.get_subcommand("gb2312"), program.o, text, error))
        << error;
    EXPECT_EQ(("\n" + text).find("\nheight = 29\n") != std::string::npos, c.heightSaved) << text;
  }
}

// A command's own options (its files, what it shows) are entries too: each command that takes
// one binds it to its field, so the sample moves the value off its default or marks it given.
TEST(OptionTable, EachCommandBindsItsOwnOptionsToTheirValues) {
  const CommonOptions defaults;
  for (const OptionSpec& entry : OptionTable()) {
    if (entry.record != Record::kNever) continue;
    SCOPED_TRACE(entry.name);
    const std::vector<std::string>& given = Samples().at(entry.name);
    for (const std::string& command : CommandNames()) {
      const unsigned bit = CommandBitOf(command);
      if ((entry.commands & bit) == 0) continue;
      SCOPED_TRACE(command);
      std::vector<std::string> args = {command};
      if (bit == kInspectCommand) args.push_back("lib.bin");
      if (bit == kExportCommand) args.insert(args.end(), {"--to", "bdf"});
      if ((bit & (kGeneratorCommands | kExportCommand)) != 0) args.insert(args.end(), {"--out", "f"});
      args.insert(args.end(), given.begin(), given.end());
      Program run;
      ASSERT_TRUE(run.Parse(args));
      const bool moved = std::visit(
          [&](auto field) { return !(run.o.*field == defaults.*field); }, entry.field);
      EXPECT_TRUE(moved || (entry.given != nullptr && run.o.*entry.given));
    }
  }
}

TEST(OptionTable, CommandsWithRowsOfTheirOwnStartFromThem) {
  for (const char* command : {"gbk", "big5"}) {
    SCOPED_TRACE(command);
    const CommandRows* rows = DefaultRows(command);
    ASSERT_NE(rows, nullptr);
    Program program;
    ASSERT_TRUE(program.Parse({command, "--out", "lib"}));
    EXPECT_EQ(program.o.start, rows->start);
    EXPECT_EQ(program.o.end, rows->end);
  }
  EXPECT_EQ(DefaultRows("gb2312"), nullptr);
}

}  // namespace
}  // namespace tess::cli
