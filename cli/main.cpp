// tessarine-cli: the headless front end. It fills the same settings the window holds, runs
// the same generators through CliHost, and reports what it wrote. Each command lives in its
// own file; this one parses the command line, installs the signal handlers and turns the
// errors of unusable input into messages.
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "cli/host/CliHost.h"
#include "cli/Commands.h"
#include "cli/Documentation.h"
#include "cli/Options.h"
#include "cli/ParseErrors.h"
#include "cli/SettingsFile.h"
#include "tessarine/Version.h"

namespace {

void OnInterrupt(int) {
  tess::CliHost::RequestStop();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tess::cli;
  CLI::App app{
      "Tessarine turns an installed font into bitmap font libraries for devices that draw text "
      "from pre-rendered glyphs.",
      "tessarine-cli"};
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("tessarine-cli ") + tess::kVersion);
  ConfigureHelp(app);
  CommonOptions o;
  InspectOptions inspectOptions;
  CLI::App* inspect = AddCommands(app, o, inspectOptions);

  // The build writes the manual page and the bash completion from the commands above.
  if (const int printed = PrintDocumentation(app, argc, argv, tess::kVersion); printed >= 0)
    return printed;
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return ReportParseError(app, error, std::vector<std::string>(argv + 1, argv + argc));
  }
  // A write past the file size limit fails (EFBIG) and is undone, for every command that
  // writes, instead of SIGXFSZ ending the program with a temporary file left behind.
  signal(SIGXFSZ, SIG_IGN);
  // The inspector reads files only: no font, no cell, no Ctrl-C handling.
  if (inspect->parsed()) return RunInspect(*inspect, inspectOptions);
  // Export draws glyphs alone: no cell, no generator host.
  if (const CLI::App* exported = app.get_subcommand("export"); exported->parsed())
    return RunExport(*exported, o);

  tess::GlyphSettings settings;
  if (!BuildSettings(o, settings)) return kExitBadInput;
  const CLI::App& parsed = *app.get_subcommands().front();
  const std::string command = parsed.get_name();
  if (!o.saveConfig.empty() && !SaveSettingsFile(parsed, o)) return kExitNotWritten;

  try {
    tess::CliHost host(settings, o.out);
    host.SetReplace(o.replace);
    host.SetShowProgress(isatty(STDERR_FILENO) == 1);
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND;  // a second Ctrl-C ends the program at once
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);

    ReportFont(host);
    if (command == "preview") return RunPreview(host, o);
    return RunGenerator(host, command, o);
  } catch (const tess::ConversionError& error) {
    std::cerr << "tessarine-cli: " << error.what() << '\n';
  } catch (const tess::CellAllocationError& error) {
    std::cerr << "tessarine-cli: " << error.what() << '\n';
  } catch (const tess::FontError& error) {
    std::cerr << "tessarine-cli: " << error.what() << '\n';
  }
  return kExitBadInput;
}
