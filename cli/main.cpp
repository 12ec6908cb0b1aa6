// tessarine-cli: the headless front end. It fills the same settings the window holds, runs
// the same generators through CliHost, and reports what it wrote. Each command lives in its
// own file; this one parses the command line, installs the signal handlers, runs the command
// and turns every failure that ends it into its message and exit status.
#include <signal.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "cli/host/CliHost.h"
#include "cli/Commands.h"
#include "cli/Documentation.h"
#include "cli/LibraryRun.h"
#include "cli/OptionTable.h"
#include "cli/Options.h"
#include "cli/ParseErrors.h"
#include "cli/SettingsFile.h"
#include "tessarine/Version.h"

namespace {

void OnInterrupt(int) {
  tess::CliHost::RequestStop();
}

// Runs preview or a generator (`parsed`) through the generators' host.
int RunDrawingCommand(const CLI::App& parsed, tess::cli::CommonOptions& o) {
  using namespace tess::cli;
  // A generator given a cell but no height picks the height (a settings file's keys count as
  // given); preview draws its text at the height as ever.
  o.heightFromCell = parsed.get_name() != "preview" && parsed.count("--cell") > 0 &&
                     parsed.count("--height") == 0;
  DrawingSetup setup = DrawingSettings(o);
  PrintWarnings(setup.warnings);
  if (!setup.error.empty()) throw tess::Error(tess::Failure::kBadInput, setup.error);
  const tess::GlyphSettings settings = std::move(setup.settings);
  if (!o.saveConfig.empty()) SaveSettingsFile(parsed, o);
  tess::CliHost host(settings, o.out);
  host.SetReplace(o.replace);
  host.SetShowProgress(isatty(STDERR_FILENO) == 1);
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESETHAND;  // a second Ctrl-C ends the program at once
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  PrintFontLines(host.Fonts(), settings.font, settings.addedFonts.get());
  if (parsed.get_name() == "preview") return RunPreview(host, o);
  return RunGenerator(host, parsed.get_name(), o);
}

// Runs the command the command line named; returns its exit status.
int RunCommand(const CLI::App& app, tess::cli::CommonOptions& o) {
  const CLI::App& parsed = *app.get_subcommands().front();
  // The inspector reads files only: no font, no cell, no Ctrl-C handling.
  if (parsed.get_name() == "inspect") {
    if (!o.saveConfig.empty()) tess::cli::SaveSettingsFile(parsed, o);
    return tess::cli::RunInspect(parsed, o);
  }
  // The font list reads fontconfig's list only.
  if (parsed.get_name() == "fonts") {
    if (!o.saveConfig.empty())
      throw tess::Error(tess::Failure::kBadInput,
                        "fonts has no settings for --save-config to write");
    return tess::cli::RunFonts(o);
  }
  // Export draws glyphs alone: no cell, no generator host.
  if (parsed.get_name() == "export") return tess::cli::RunExport(parsed, o);
  return RunDrawingCommand(parsed, o);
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
  AddCommands(app, o);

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
  // Every failure that ends a command is shown here, and its exit status picked here.
  try {
    return RunCommand(app, o);
  } catch (const tess::Error& error) {
    PrintError(error);
    return ExitStatus(error.failure());
  }
}
