// The run report as JSON (docs/report-format.md describes every field): a pure function
// returning text, stored by the front end through the output module.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "generators/Fit.h"
#include "generators/Report.h"

namespace tess {

// What the report records beside the glyphs, known to the front end that ran the generation.
struct ReportContext {
  std::string program;                         // "tessarine-cli"
  std::string version;                         // the program's version, "1.32"
  std::string freetypeVersion;                 // "2.12.1"
  std::vector<std::string> command;            // the command line that makes the same library again
  std::map<int, std::string> faceSha256;       // SHA-256 of each face's font file, by face number
  std::string libraryFile;                     // the library file written
  std::map<std::string, std::string> options;  // the settings of the run, by option name
  // The settings file the options were read from (--config) and its SHA-256; empty for none.
  std::string settingsFile;
  std::string settingsSha256;
  // The fonts given, the main font first and then the added fonts in FontPlan numbering; the
  // report names them, and each character the given font that drew it, only when there is
  // more than one.
  struct GivenFont {
    std::string given;  // the main font's family or file, an added font's --add-font text
    ResolvedFace face;  // what it resolved to
  };
  std::vector<GivenFont> fonts;
};

// The report as a JSON document (UTF-8, one glyph a line), its member names those of
// engine/ReportKeys.h.
std::string ReportToJson(const RunReport& report, const FitAdvice& fit,
                         const ReportContext& context);

// `text` as a JSON string literal, quotes included: '"' and '\' escaped, control characters
// as \u00xx, and each byte that does not start a UTF-8 character as U+FFFD.
std::string JsonString(std::string_view text);

}  // namespace tess
