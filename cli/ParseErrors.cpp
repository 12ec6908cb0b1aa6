#include "cli/ParseErrors.h"

#include <algorithm>
#include <cctype>
#include <iostream>

#include "engine/Nearest.h"
#include "output/ReadFile.h"

namespace tess::cli {

namespace {

std::string DidYouMean(std::string_view typed, const std::vector<std::string>& names) {
  const std::string nearest = NearestName(typed, names);
  return nearest.empty() ? std::string() : "; did you mean " + nearest + "?";
}

// Every long name of `command`'s options and the program's own ("--out", "--config").
std::vector<std::string> OptionNames(const CLI::App& command, const CLI::App& program) {
  std::vector<std::string> names;
  for (const CLI::App* app : {&command, &program})
    for (const CLI::Option* option : app->get_options())
      for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
  return names;
}

}  // namespace

std::string NearestName(std::string_view typed, const std::vector<std::string>& names) {
  const std::vector<std::string> nearest = NearestNames(typed, names, 1);
  return nearest.empty() ? std::string() : nearest.front();
}

int ReportParseError(CLI::App& app, const CLI::ParseError& error,
                     const std::vector<std::string>& args) {
  constexpr int kUnexpected = static_cast<int>(CLI::ExitCodes::ExtrasError);  // 109
  if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
  // A settings file that cannot be read: the checked reader names the file and the reason
  // (a folder, a missing file, no permission) where CLI11 only says "not readable".
  if (error.get_exit_code() == static_cast<int>(CLI::ExitCodes::FileError)) {
    const CLI::Option* config = app.get_config_ptr();
    if (config != nullptr && config->count() > 0) {
      std::string bytes, why;
      if (!ReadWholeFile(config->as<std::string>(), bytes, why)) {
        std::cerr << "tessarine-cli: --config: " << why << '\n';
        return error.get_exit_code();
      }
    }
  }
  std::vector<std::string> commands;
  for (const CLI::App* sub : app.get_subcommands([](const CLI::App*) { return true; }))
    commands.push_back(sub->get_name());

  // The command is the first word; a word that is no command is named as such.
  if (args.empty() || args.front().empty() || args.front().front() == '-') return app.exit(error);
  const auto known = std::find(commands.begin(), commands.end(), args.front());
  if (known == commands.end()) {
    std::cerr << "tessarine-cli: unknown command '" << args.front() << "'"
              << DidYouMean(args.front(), commands) << "\nRun with --help for the commands.\n";
    return kUnexpected;
  }

  // An option the command does not take, even where CLI11 first finds a required one missing:
  // "--Out X" is a slip for --out, not a missing --out.
  const CLI::App* command = app.get_subcommand(args.front());
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--") break;
    if (word.size() < 3 || word.compare(0, 2, "--") != 0) continue;
    const std::string name = word.substr(0, word.find('='));
    // Options of the program itself (--config, --save-config) reach every command.
    const CLI::Option* option = command->get_option_no_throw(name);
    if (option == nullptr) option = app.get_option_no_throw(name);
    if (option == nullptr) {
      std::cerr << "tessarine-cli: " << args.front() << " takes no option " << name
                << DidYouMean(name, OptionNames(*command, app)) << "\nRun with " << args.front()
                << " --help for its options.\n";
      return kUnexpected;
    }
    // The option's value is not an option name, whatever it looks like.
    if (option->get_type_size() != 0 && name.size() == word.size()) ++i;
  }
  return app.exit(error);
}

}  // namespace tess::cli
