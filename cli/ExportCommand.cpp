// "export": the characters asked for, drawn once each from an installed font, written as a
// font a device graphics library loads (LVGL C or binary, BDF, u8g2, Adafruit GFX). The
// collection (export/collect/Collect.h) draws, the writers (export/Writers.h) make the bytes, and the
// files are stored through the output module only after every limit has been checked.

#include <algorithm>
#include <iterator>
#include <optional>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "cli/Commands.h"
#include "cli/OptionTable.h"
#include "engine/CText.h"
#include "engine/font/FontRenderer.h"
#include "engine/GlyphSettings.h"
#include "export/collect/Collect.h"
#include "export/collect/ExportReport.h"
#include "export/Writers.h"
#include "engine/layout/Layout.h"
#include "output/FileIO.h"
#include "tessarine/Version.h"

namespace tess::cli {

namespace {

// The drawing options a proportional font has no use for, and why.
struct Refusal {
  const char* name;
  const char* why;
};
constexpr Refusal kRefused[] = {
    {"--cell", "each glyph keeps its own ink box, there is no cell"},
    {"--x", "glyphs are placed by their own offsets from the baseline, there is no text offset"},
    {"--y", "glyphs are placed by their own offsets from the baseline, there is no text offset"},
    {"--no-left-align", "each glyph keeps its own ink box, there is no cell to align in"},
    {"--rotate", "the device library draws the glyphs upright; rotate the display instead"},
    {"--mirror-x", "the device library draws the glyphs as the font has them"},
    {"--mirror-y", "the device library draws the glyphs as the font has them"},
    {"--underline", "the device library draws its own decorations"},
    {"--strikeout", "the device library draws its own decorations"},
    {"--color", "the font holds coverage; the device library colours it"},
    {"--background", "the font holds coverage; the device library colours it"},
    {"--charset", "the characters come from --range, --chars and --code-page"},
};

// `out` with `suffix` added unless it ends with it.
std::string WithSuffix(const std::string& out, const std::string& suffix) {
  if (out.size() >= suffix.size() && out.compare(out.size() - suffix.size(), suffix.size(),
                                                 suffix) == 0)
    return out;
  return out + suffix;
}

// The layout of `codePage`'s rows from the start code's high byte to the end code's.
Layout CodePageLayout(const std::string& codePage, const GlyphSettings& settings) {
  const CodeBytes first = ParseCodeText(settings.startCodeText);
  const CodeBytes last = ParseCodeText(settings.endCodeText);
  return RowsLayout(FindLayout(codePage)->kind, first.high, last.high);
}

// "U+4E00, U+4E01, ... and 12 more".
std::string CodeList(const std::vector<LeftOutCharacter>& codes) {
  constexpr std::size_t kShown = 8;
  std::string list;
  for (std::size_t i = 0; i < codes.size() && i < kShown; ++i)
    list += (i > 0 ? ", " : "") + CodePointName(codes[i].code);
  if (codes.size() > kShown) list += ", and " + std::to_string(codes.size() - kShown) + " more";
  return list;
}

}  // namespace

CLI::App* AddExportCommand(CLI::App& app, CommonOptions& o) {
  CLI::App* command = app.add_subcommand(
      "export",
      "A proportional font for a device graphics library: LVGL (C or binary), BDF, u8g2 or "
      "Adafruit GFX");
  AddTableOptions(command, o, kExportCommand,
                  {OptionGroup::kFontAndCell, OptionGroup::kExport, OptionGroup::kCodes,
                   OptionGroup::kChars, OptionGroup::kFormat, OptionGroup::kOut,
                   OptionGroup::kHeader});
  // --range may be given more than once; the values are joined, one a line.
  command->get_option("--range")->multi_option_policy(CLI::MultiOptionPolicy::Join);
  // Here --chars, --code-page and --range are united, and --start/--end narrow the code page.
  CLI::Option* chars = command->get_option("--chars");
  for (const char* rows : {"--start", "--end"}) {
    CLI::Option* option = command->get_option(rows);
    chars->remove_excludes(option);
    option->remove_excludes(chars);
  }
  // A code page's rows default to its own command's (GBK 8140-FEFE, BIG5 A140-F9FE): the
  // options hold the GB2312 command's defaults until now.
  CLI::Option* start = command->get_option("--start");
  CLI::Option* end = command->get_option("--end");
  command->parse_complete_callback([&o, start, end] {
    const CommandRows* rows = DefaultRows(o.codePage);
    if (rows == nullptr) return;
    if (start->count() == 0) o.start = rows->start;
    if (end->count() == 0) o.end = rows->end;
  });
  command->add_option_function<std::string>(
      "--report",
      [&o](const std::string& name) {
        o.report = name;
        o.reportGiven = true;
      },
      "Write the export report as JSON: the line metrics, the faces, every glyph's advance "
      "and box, and the characters left out");
  // The cell's options, taken only to be refused with a reason (hidden from the help).
  for (const Refusal& refused : kRefused) {
    const OptionSpec& entry = FindOption(refused.name);
    if (std::holds_alternative<bool CommonOptions::*>(entry.field)) {
      command->add_flag(refused.name)->group("");
    } else {
      command->add_option(refused.name)->group("");
    }
  }
  return command;
}

int RunExport(const CLI::App& command, CommonOptions& o) {
  for (const Refusal& refused : kRefused) {
    if (command.count(refused.name) == 0) continue;
    std::cerr << "tessarine-cli: export does not take " << refused.name << ": " << refused.why
              << '\n';
    return kExitBadInput;
  }
  GlyphSettings settings;
  if (!BuildSettings(o, settings)) return kExitBadInput;
  const ExportFormat* format = FindExportFormat(o.to);
  if (format == nullptr) return kExitBadInput;  // the option's choices keep this from happening

  ExportOptions options;
  options.bpp = o.bpp == 0 ? format->defaultBpp : o.bpp;
  if (std::find(format->bpps.begin(), format->bpps.end(), options.bpp) == format->bpps.end()) {
    std::cerr << "tessarine-cli: --bpp " << options.bpp << ": " << format->name
              << " holds 1 bit per pixel only\n";
    return kExitBadInput;
  }
  if (o.compress && !format->compresses) {
    std::cerr << "tessarine-cli: --compress: " << format->name
              << " has no compression (lvgl and lvgl-bin have)\n";
    return kExitBadInput;
  }
  options.compress = o.compress;
  options.threshold = o.threshold;
  options.name = o.cName.empty() ? CNameFromPath(o.out) : o.cName;
  const FontDescription& font = settings.font;
  options.source = (font.fontFile.empty() ? font.face : font.fontFile) + ", " +
                   std::to_string(o.height) + " px" + (font.bold ? ", bold" : "") +
                   (font.italic ? ", italic" : "");
  if (o.out.empty()) {
    std::cerr << "tessarine-cli: Error file's name (--out is empty)\n";
    return kExitNotWritten;
  }

  // The characters: ranges, a character set and a code page's rows, united.
  // Characters stored under their own codes, and ranges stored under other codes ("=>").
  std::vector<char32_t> codes;
  std::vector<MappedRange> moved;
  if (!o.range.empty()) {
    std::vector<MappedRange> ranges;
    if (const std::optional<CodeRangeError> bad = ParseMappedRanges(o.range, ranges)) {
      if (bad->reversed)
        std::cerr << "tessarine-cli: --range " << bad->part << " ends before it starts\n";
      else if (bad->beyond)
        std::cerr << "tessarine-cli: --range " << bad->part << " stores characters beyond "
                     "U+10FFFF\n";
      else
        std::cerr << "tessarine-cli: --range takes hex code points up to 10FFFF (U+ or 0x "
                     "allowed) or FIRST-LAST ranges such as 20-7E,4E00-9FA5, each stored under "
                     "other codes with =>CODE, not '"
                  << bad->part << "'\n";
      return kExitBadInput;
    }
    for (const MappedRange& range : ranges) {
      if (range.storedFirst == range.characters.first)
        AppendRangeCodes({range.characters}, codes);
      else
        moved.push_back(range);
    }
  }
  if (!o.chars.empty()) {
    GenerationOptions generation;
    if (!BuildGenerationOptions(o, generation)) return kExitBadInput;
    codes.insert(codes.end(), generation.chars.begin(), generation.chars.end());
  }
  if (!o.codePage.empty()) AddLayoutCharacters(CodePageLayout(o.codePage, settings), codes);
  if (codes.empty() && moved.empty()) {
    std::cerr << "tessarine-cli: export needs characters: --range, --chars or --code-page\n";
    return kExitBadInput;
  }
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  std::vector<char32_t> drawn = codes;
  for (const MappedRange& range : moved) AppendRangeCodes({range.characters}, drawn);

  FontRenderer renderer;
  Collection collection;
  try {
    PrintFontLines(renderer, font, settings.addedFonts.get());
    collection = CollectFont(renderer, font, std::move(drawn), settings.addedFonts.get());
  } catch (const FontError& error) {
    std::cerr << "tessarine-cli: " << error.what() << '\n';
    return kExitBadInput;
  }
  if (const std::string clash = StoreUnderCodes(collection, codes, moved); !clash.empty()) {
    std::cerr << "tessarine-cli: --range: " << clash << "; nothing was written\n";
    return kExitBadInput;
  }
  const CollectedFont& collected = collection.font;

  // Every limit is checked by the writer before any file is written.
  ExportFiles files;
  try {
    files = format->write(collected, options);
  } catch (const ExportLimitError& error) {
    std::cerr << "tessarine-cli: " << format->name << ": " << error.what()
              << "; nothing was written\n";
    return kExitBadInput;
  } catch (const ExportOptionError& error) {
    std::cerr << "tessarine-cli: " << format->name << ": " << error.what()
              << "; nothing was written\n";
    return kExitBadInput;
  }

  // The stderr summary: what was left out and why, which faces stood in.
  std::vector<std::string> reasons;  // in order of first use
  for (const LeftOutCharacter& c : collected.leftOut)
    if (std::find(reasons.begin(), reasons.end(), c.reason) == reasons.end())
      reasons.push_back(c.reason);
  for (const std::string& reason : reasons) {
    std::vector<LeftOutCharacter> codes;
    std::copy_if(collected.leftOut.begin(), collected.leftOut.end(), std::back_inserter(codes),
                 [&](const LeftOutCharacter& c) { return c.reason == reason; });
    std::cerr << (collected.glyphs.empty() ? "tessarine-cli: " : "") << codes.size()
              << (codes.size() == 1 ? " character is" : " characters are") << " left out, "
              << (reason == kNoFaceHasIt
                      ? (codes.size() == 1 ? "no installed face has it"
                                           : "no installed face has them")
                      : reason)
              << ": " << CodeList(codes) << '\n';
  }
  // A font of no glyph would replace a good one with nothing a device can draw.
  if (collected.glyphs.empty()) {
    std::cerr << "tessarine-cli: export: none of the characters asked for can be drawn; nothing "
                 "was written\n";
    return kExitBadInput;
  }
  for (const CollectedFace& face : collection.faces) {
    if (!face.fallback) continue;
    std::cerr << face.glyphs << (face.glyphs == 1 ? " glyph is" : " glyphs are")
              << " drawn from the fallback face " << face.info.family << " " << face.info.style
              << " (" << face.info.file << "), the first " << CodePointName(face.firstCode)
              << '\n';
  }
  if (format->name == std::string("lvgl-bin")) {
    // LVGL's binary loader fills the text font's descriptors, whose fields its build decides.
    const std::string why = LvglLargeDescriptorReason(collected, options);
    if (!why.empty())
      std::cerr << "tessarine-cli: warning: LVGL loads this font only when built with "
                   "LV_FONT_FMT_TXT_LARGE 1 in lv_conf.h: "
                << why << '\n';
  }

  std::vector<std::string> written;
  for (const auto& [suffix, bytes] : files) {
    const std::string path = WithSuffix(o.out, suffix);
    std::string error;
    if (!ReplaceFileContent(path, bytes.data(), bytes.size(), error)) {
      std::cerr << "tessarine-cli: " << error << '\n';
      return kExitNotWritten;
    }
    written.push_back(path);
    std::cout << "Font: " << path << " (" << bytes.size() << " bytes)\n";
  }
  std::cout << "Glyphs: " << collected.glyphs.size() << " at " << options.bpp
            << (options.bpp == 1 ? " bit" : " bits") << " per pixel, line height "
            << collected.lineHeight << " (ascent " << collected.ascent << ", descent "
            << collected.descent << ")\n";

  if (o.reportGiven) {
    if (o.report.empty()) {
      std::cerr << "tessarine-cli: Error file's name (--report is empty)\n";
      return kExitWidthListNotWritten;
    }
    ExportReportContext context;
    context.program = "tessarine-cli";
    context.version = kVersion;
    context.freetypeVersion = renderer.FreeTypeVersion();
    context.command = CommandArguments("export", o);
    context.command.insert(context.command.begin(), "tessarine-cli");
    context.format = format->name;
    context.files = written;
    const std::string json = ExportReportJson(collection, options, context);
    std::string error;
    if (!ReplaceFileContent(o.report, reinterpret_cast<const std::uint8_t*>(json.data()),
                            json.size(), error)) {
      std::cerr << "tessarine-cli: " << error << '\n';
      return kExitWidthListNotWritten;
    }
    std::cout << "Report: " << o.report << '\n';
  }
  return 0;
}

}  // namespace tess::cli
