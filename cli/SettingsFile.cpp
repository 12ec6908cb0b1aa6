#include "cli/SettingsFile.h"

#include <algorithm>
#include <type_traits>
#include <variant>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <vector>

#include "cli/Commands.h"
#include "cli/LibraryRun.h"
#include "cli/OptionTable.h"
#include "engine/CText.h"
#include "engine/Error.h"
#include "engine/FontPlan.h"
#include "output/FileIO.h"
#include "output/ReadFile.h"

namespace tess::cli {

namespace {

// `text` with each array that runs over several lines joined onto its key's line, the lines
// it took left empty so that every key keeps its line number. CLI11's reader takes an array
// on one line, or one whose first line holds a value after the '['; TOML writes them either
// way. Comments inside the array and a comma before its ']' are dropped.
std::string JoinArrays(const std::string& text) {
  std::istringstream in(text);
  std::string out, line;
  auto uncommented = [](std::string s) {
    const std::size_t hash = s.find('#');
    if (hash != std::string::npos) s.erase(hash);
    return CLI::detail::trim_copy(s);
  };
  while (std::getline(in, line)) {
    const std::string value = line.find('=') == std::string::npos
                                  ? std::string()
                                  : uncommented(line.substr(line.find('=') + 1));
    if (value.empty() || value.front() != '[' || value.back() == ']') {
      out += line + '\n';
      continue;
    }
    std::string joined = CLI::detail::trim_copy(line.substr(0, line.find('='))) + " = " + value;
    int taken = 0;
    while (joined.back() != ']' && std::getline(in, line)) {
      ++taken;
      joined += uncommented(line);
    }
    std::string body = joined.substr(0, joined.size() - 1);
    CLI::detail::rtrim(body);
    if (!body.empty() && body.back() == ',') body.pop_back();
    out += body + "]\n" + std::string(static_cast<std::size_t>(taken), '\n');
  }
  return out;
}

// The line (from 1) of each key of a settings file whose arrays are joined, in the order
// CLI11's TOML reader returns its items: its line rules copied (lines under three characters,
// comments and section headers hold no key; a key repeated on consecutive lines of one section
// is one item).
std::vector<int> KeyLines(const std::string& text) {
  std::vector<int> lines;
  std::istringstream in(text);
  std::string line, section, lastName, lastSection;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    CLI::detail::trim(line);
    if (line.size() < 3) continue;
    if (line.front() == '[' && line.back() == ']') {
      section = line;
      continue;
    }
    if (line.front() == ';' || line.front() == '#') continue;
    std::string name = CLI::detail::trim_copy(line.substr(0, line.find('=')));
    const std::size_t comment = name.find('#');
    if (comment != std::string::npos) name = CLI::detail::trim_copy(name.substr(0, comment));
    if (!lines.empty() && name == lastName && section == lastSection) continue;
    lines.push_back(number);
    lastName = name;
    lastSection = section;
  }
  return lines;
}

// The option of the table named `name` (or with it as its negation); nullptr when none.
const OptionSpec* TableOption(const std::string& name) {
  for (const OptionSpec& entry : OptionTable())
    if (entry.name == name || entry.negation == name) return &entry;
  return nullptr;
}

bool IsWholeNumber(const std::string& text) {
  int value = 0;
  const char* begin = text.data() + (!text.empty() && text.front() == '+' ? 1 : 0);
  const auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && begin != end;
}

// The problem with the value(s) of key `name` for option `op`; empty when they can be used.
std::string CheckValue(const CLI::Option& op, const std::string& name,
                       const std::vector<std::string>& inputs) {
  const OptionSpec* entry = TableOption("--" + name);
  const bool list =
      entry != nullptr && std::holds_alternative<std::vector<std::string> CommonOptions::*>(entry->field);
  if (!list && inputs.size() != 1) return "takes one value, not an array";
  if (op.get_expected_min() == 0) {
    if (inputs[0] != "true" && inputs[0] != "false")
      return "takes true or false, not '" + MessageText(inputs[0]) + "'";
    return {};
  }
  if (entry == nullptr) return {};
  if (list) {
    for (const std::string& value : inputs) {
      AddedFont font;
      std::string error;
      if (!ParseAddedFont(value, font, error)) return "'" + MessageText(value) + "': " + error;
    }
    return {};
  }
  if (std::holds_alternative<int CommonOptions::*>(entry->field) && !IsWholeNumber(inputs[0]))
    return "takes a whole number, not '" + MessageText(inputs[0]) + "'";
  if (!entry->choices.empty()) {
    auto same = [&](const std::string& choice) {
      return entry->ignoreCase ? CLI::detail::to_lower(choice) == CLI::detail::to_lower(inputs[0])
                              : choice == inputs[0];
    };
    if (std::none_of(entry->choices.begin(), entry->choices.end(), same)) {
      std::string choices;
      for (const std::string& c : entry->choices) choices += (choices.empty() ? "" : ", ") + c;
      return "takes one of " + choices + ", not '" + MessageText(inputs[0]) + "'";
    }
  }
  return {};
}

// CLI11's TOML reader, with every key checked against the command being run before any value
// is taken: an unknown key, a value of the wrong type or an --add-font that does not parse is
// refused with the file's name, the key and its line. Keys at the top level and in a section
// named after the command belong to it; sections of the other commands are skipped.
class SettingsReader : public CLI::ConfigTOML {
 public:
  explicit SettingsReader(const CLI::App& app) : app_(app) {}

  std::vector<CLI::ConfigItem> from_config(std::istream& input) const override {
    const std::string text = JoinArrays(
        {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()});
    std::istringstream copy(text);
    const std::vector<CLI::ConfigItem> items = CLI::ConfigTOML::from_config(copy);
    const std::vector<int> lines = KeyLines(text);
    const CLI::App* command = Command();
    const std::string file = FileName();
    std::vector<CLI::ConfigItem> out;
    std::size_t key = 0;
    for (const CLI::ConfigItem& item : items) {
      if (item.name == "++" || item.name == "--") continue;
      const int line = key < lines.size() ? lines[key] : 0;
      ++key;
      auto fail = [&](const std::string& what) {
        throw CLI::ConfigError(file + ", line " + std::to_string(line) + ": " +
                               MessageText(what, std::string::npos));
      };
      if (command == nullptr) fail("settings files are read by a command (gb2312, unicode, ...)");
      const std::string& name = command->get_name();
      if (item.parents.size() > 1) fail("key '" + MessageText(item.fullname()) + "': sections do not nest");
      // The inspector also takes the section of the generator whose library it reads (the one
      // --layout names, gb2312 by default): a generator keeps its rows and name there.
      const bool layoutSection = name == "inspect" && item.parents.size() == 1 &&
                                 item.parents[0] == InspectedLayout(*command);
      if (item.parents.size() == 1 && item.parents[0] != name && !layoutSection) {
        const auto& commands = app_.get_subcommands([](const CLI::App*) { return true; });
        if (std::none_of(commands.begin(), commands.end(), [&](const CLI::App* c) {
              return c->get_name() == item.parents[0];
            }))
          fail("section [" + MessageText(item.parents[0]) + "] is not a command of tessarine-cli");
        continue;  // another command's settings
      }
      const CLI::Option* op = command->get_option_no_throw("--" + item.name);
      // The inspector reads a generator's file for the keys that describe the library (cell,
      // format, bit order, scan, rows) and passes over the ones that draw it (font, height...).
      if (op == nullptr && name == "inspect" && IsAnotherCommandsKey(item.name)) continue;
      if (op == nullptr)
        fail("unknown key '" + MessageText(item.name) + "': " + name + " has no --" +
             MessageText(item.name) + " option");
      if (!op->get_configurable())
        fail("key '" + item.name + "': --" + item.name + " cannot be set in a settings file");
      const std::string problem = CheckValue(*op, item.name, item.inputs);
      if (!problem.empty()) fail("key '" + item.name + "' " + problem);
      CLI::ConfigItem routed = item;
      routed.parents = {name};
      out.push_back(std::move(routed));
    }
    return out;
  }

 private:
  // The layout `inspect` was given on the command line, or its default.
  static std::string InspectedLayout(const CLI::App& inspect) {
    const CLI::Option* layout = inspect.get_option_no_throw("--layout");
    if (layout != nullptr && layout->count() > 0) return layout->as<std::string>();
    return "gb2312";
  }
  bool IsAnotherCommandsKey(const std::string& key) const {
    const auto& commands = app_.get_subcommands([](const CLI::App*) { return true; });
    return std::any_of(commands.begin(), commands.end(), [&](const CLI::App* c) {
      return c->get_option_no_throw("--" + key) != nullptr;
    });
  }
  const CLI::App* Command() const {
    const std::vector<CLI::App*> parsed = app_.get_subcommands();
    return parsed.empty() ? nullptr : parsed.front();
  }
  std::string FileName() const {
    const CLI::Option* config = app_.get_config_ptr();
    return config != nullptr && config->count() > 0 ? config->as<std::string>()
                                                    : std::string("settings file");
  }
  const CLI::App& app_;
};

// The option of the table behind CLI11 option `op` of a command, or nullptr.
const OptionSpec* SpecOf(const CLI::Option& op) {
  for (const std::string& name : op.get_lnames())
    if (const OptionSpec* entry = TableOption("--" + name)) return entry;
  return nullptr;
}

// `value` as a TOML string the reader gives back unchanged; false when it cannot be written.
bool Quoted(const std::string& value, std::string& out) {
  if (value.find_first_of("#\n\r") != std::string::npos) return false;
  const bool doubleQuote = value.find('"') != std::string::npos;
  if (doubleQuote && value.find('\'') != std::string::npos) return false;
  const char q = doubleQuote ? '\'' : '"';
  out = q + value + q;
  return true;
}

// Whether `entry` is one of the options every drawing command takes with the same meaning:
// those stand at the top of a settings file, where preview and the generators all read them.
bool SharedByEveryDrawingCommand(const OptionSpec& entry) {
  constexpr unsigned kEveryDrawing = kGeneratorCommands | kPreviewCommand;
  if ((entry.commands & kEveryDrawing) != kEveryDrawing) return false;
  return std::none_of(entry.otherHelp.begin(), entry.otherHelp.end(),
                      [](const CommandHelp& other) { return (other.commands & kEveryDrawing) != 0; });
}

// The values `entry` saves for `command` run with `o`. A library's setting saves none when it
// holds its default (a command's own default rows for --start and --end); a command's own file
// (--report, preview's --record) saves its name whenever it was named, an empty one included.
std::vector<std::string> SavedValues(const OptionSpec& entry, const CLI::App& command,
                                     const CommonOptions& o) {
  const CommonOptions defaults;
  const CommandRows* rows = DefaultRows(command.get_name());
  if (entry.record == Record::kNever && entry.given != nullptr && o.*entry.given)
    return {o.*std::get<std::string CommonOptions::*>(entry.field)};
  return std::visit(
      [&](auto member) -> std::vector<std::string> {
        const auto& value = o.*member;
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, std::vector<std::string>>) {
          return value;
        } else if constexpr (std::is_same_v<Value, std::string>) {
          std::string fallback = defaults.*member;
          if (rows != nullptr && entry.name == "--start") fallback = rows->start;
          if (rows != nullptr && entry.name == "--end") fallback = rows->end;
          if (value == fallback) return {};
          return {value};
        } else if constexpr (std::is_same_v<Value, bool>) {
          if (value == defaults.*member) return {};
          return {value ? "true" : "false"};
        } else {
          // A cell without a height makes a generator choose the height: a height drawn
          // with a cell is saved whatever it is, so that the file draws at it again.
          const bool heightChosen = entry.name == "--height" && o.cell != defaults.cell &&
                                    !o.heightFromCell;
          if (value == defaults.*member && !heightChosen) return {};
          return {std::to_string(value)};
        }
      },
      entry.field);
}

// `key = value` for `values` of `entry`: a text quoted, a list as an array. False, with a
// message in `error`, for a value the reader could not read back.
bool SettingLine(const OptionSpec& entry, const std::string& key,
                 const std::vector<std::string>& values, std::string& line, std::string& error) {
  const bool list = std::holds_alternative<std::vector<std::string> CommonOptions::*>(entry.field);
  const bool quoted = list || std::holds_alternative<std::string CommonOptions::*>(entry.field);
  std::string text;
  for (const std::string& value : values) {
    std::string q = value;
    if (quoted && !Quoted(value, q)) {
      error = "--" + key + " '" + value + "' cannot be written to a settings file";
      return false;
    }
    text += (text.empty() ? "" : ", ") + q;
  }
  line = key + " = " + (list ? "[" + text + "]" : text) + "\n";
  return true;
}

}  // namespace

void AddSettingsFileOptions(CLI::App& app, CommonOptions& o) {
  app.fallthrough();
  app.config_formatter(std::make_shared<SettingsReader>(app));
  app.set_config("--config", "",
                 "Read the command's options from this TOML settings file (key = value, the "
                 "option's name without dashes; options on the command line win)")
      ->type_name("FILE.toml")
      ->each([&o](const std::string& file) { o.config = file; });
  app.add_option("--save-config", o.saveConfig,
                 "Write the run's options that differ from their defaults to this TOML settings "
                 "file, for --config")
      ->type_name("FILE.toml")
      ->configurable(false);
}

bool SettingsFileText(const CLI::App& command, const CommonOptions& o, std::string& text,
                      std::string& error) {
  std::string own;  // the command's own options, under its section
  text = "# tessarine-cli " + command.get_name() + " settings: tessarine-cli " +
         command.get_name() + " --config FILE\n";
  for (const CLI::Option* op : command.get_options()) {
    if (op->get_lnames().empty() || !op->get_configurable()) continue;
    const OptionSpec* entry = SpecOf(*op);
    if (entry == nullptr || !entry->saved) continue;
    const std::vector<std::string> values = SavedValues(*entry, command, o);
    if (values.empty()) continue;
    std::string line;
    if (!SettingLine(*entry, op->get_lnames().front(), values, line, error)) return false;
    (SharedByEveryDrawingCommand(*entry) ? text : own) += line;
  }
  if (!own.empty()) text += "\n[" + command.get_name() + "]\n" + own;
  return true;
}

void SaveSettingsFile(const CLI::App& command, const CommonOptions& o) {
  std::string text, error;
  if (!SettingsFileText(command, o, text, error) ||
      !ReplaceFileContent(o.saveConfig, reinterpret_cast<const std::uint8_t*>(text.data()),
                          text.size(), error))
    throw Error(Failure::kNotWritten, "--save-config: " + error);
  std::cout << "Settings: " << o.saveConfig << '\n';
}

}  // namespace tess::cli

namespace tess::cli {

namespace {

// The sections of `text` that belong to commands other than `command`: each header line of
// one and every line up to the next header, as written.
std::string OtherSections(const std::string& text, const std::string& command) {
  std::istringstream in(text);
  std::string kept, line;
  bool other = false;
  while (std::getline(in, line)) {
    const std::string trimmed = CLI::detail::trim_copy(line);
    if (trimmed.size() > 2 && trimmed.front() == '[' && trimmed.back() == ']' &&
        trimmed[1] != '[')
      other = trimmed != "[" + command + "]";
    if (other) kept += line + '\n';
  }
  return kept;
}

// The subcommand of `app` named `command`; throws Error for a name it has not.
CLI::App* CommandOf(CLI::App& app, const std::string& command) {
  for (CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    if (sub->get_name() == command) return sub;
  throw Error(Failure::kBadInput, "no command '" + command + "'");
}

}  // namespace

SettingsRead ReadSettingsFile(const std::string& command, const std::string& path) {
  CommonOptions o;
  CLI::App app;
  AddCommands(app, o);
  CLI::App* parsed = CommandOf(app, command);
  // The front end asks for the library's name itself.
  if (CLI::Option* out = parsed->get_option_no_throw("--out")) out->required(false);
  std::vector<std::string> args = {path, "--config", command};  // CLI11 takes them reversed
  try {
    app.parse(args);
  } catch (const CLI::ParseError& error) {
    throw Error(Failure::kBadInput, error.what());
  }
  SettingsRead read;
  for (const CLI::Option* op : parsed->get_options())
    if (op->count() > 0 && !op->get_lnames().empty())
      read.given.push_back("--" + op->get_lnames().front());
  std::string text, error;
  if (ReadWholeFile(path, text, error)) read.otherSections = OtherSections(text, command);
  read.options = std::move(o);
  return read;
}

std::string SettingsText(const std::string& command, const CommonOptions& o) {
  CommonOptions bound;
  CLI::App app;
  AddCommands(app, bound);
  const CLI::App* parsed = CommandOf(app, command);
  std::string text, error;
  if (!SettingsFileText(*parsed, o, text, error)) throw Error(Failure::kBadInput, error);
  return text;
}

}  // namespace tess::cli
