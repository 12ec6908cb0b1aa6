// "fonts": the installed families as fontconfig lists them, each with its faces (style, file,
// scalable or its strikes' pixel sizes) and the languages it covers: the names --font and
// --add-font take.
#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/OptionTable.h"
#include "engine/Counts.h"
#include "engine/font/InstalledFonts.h"

namespace tess::cli {

namespace {

// "scalable", or "strikes 10, 14 px" for a face of bitmap strikes only.
std::string SizesText(const InstalledFace& face) {
  if (face.scalable) return "scalable";
  if (face.pixelSizes.empty()) return "bitmap";
  std::string sizes;
  for (int size : face.pixelSizes) sizes += (sizes.empty() ? "" : ", ") + std::to_string(size);
  return (face.pixelSizes.size() == 1 ? "strike " : "strikes ") + sizes + " px";
}

// The languages, wrapped after `width` columns, each line after the first indented as the
// first line's list starts.
void PrintLanguages(const std::vector<std::string>& languages) {
  constexpr std::size_t kWidth = 100;
  const std::string lead = "  Languages: ";
  if (languages.empty()) {
    std::cout << lead << "none that fontconfig names\n";
    return;
  }
  std::string line = lead;
  for (std::size_t i = 0; i < languages.size(); ++i) {
    const std::string word = languages[i] + (i + 1 < languages.size() ? "," : "");
    if (line.size() > lead.size() && line.size() + 1 + word.size() > kWidth) {
      std::cout << line << '\n';
      line = std::string(lead.size(), ' ');
    } else if (line.size() > lead.size()) {
      line += ' ';
    }
    line += word;
  }
  std::cout << line << '\n';
}

}  // namespace

CLI::App* AddFontsCommand(CLI::App& app, CommonOptions& o) {
  CLI::App* fonts = app.add_subcommand(
      "fonts",
      "List the installed font families (the names --font takes): their styles, files, sizes "
      "and languages");
  fonts->add_option("pattern", o.pattern,
                    "Only the families whose name holds this text (any case)");
  AddTableOptions(fonts, o, kFontsCommand, {OptionGroup::kShow});
  EndHelpWithExitStatus(*fonts);
  return fonts;
}

int RunFonts(const CommonOptions& o) {
  const std::vector<InstalledFamily> families = InstalledFamilies(o.pattern, o.lang);
  if (families.empty()) {
    if (o.names) return 0;  // the completion offers nothing
    std::string what = "no installed family";
    if (!o.pattern.empty()) what += " holds '" + o.pattern + "'";
    if (!o.lang.empty()) what += (o.pattern.empty() ? " covers " : " and covers ") + o.lang;
    if (!o.pattern.empty()) {
      const std::vector<std::string> nearest = NearestInstalledFamilies(o.pattern, 3);
      std::string names;
      for (const std::string& name : nearest) names += (names.empty() ? "" : ", ") + name;
      if (!names.empty()) what += "; nearest: " + names;
    }
    throw Error(Failure::kBadInput, what);
  }
  if (o.names) {
    for (const InstalledFamily& family : families) std::cout << family.name << '\n';
    return 0;
  }
  std::size_t faces = 0;
  for (const InstalledFamily& family : families) {
    std::cout << family.name << '\n';
    for (const InstalledFace& face : family.faces) {
      std::cout << "  " << face.style << ": " << face.file;
      if (face.index != 0) std::cout << ", face " << face.index;
      std::cout << " (" << SizesText(face) << ")\n";
    }
    PrintLanguages(family.languages);
    faces += family.faces.size();
  }
  std::cout << Counted(families.size(), "family", "families") << ", "
            << Counted(faces, "face", "faces") << '\n';
  return 0;
}

}  // namespace tess::cli
