/*
 * Builds the export report as JSON text from a finished collection, in two parts. A head object
 * holds the settings, metrics, faces and left-out characters and is serialised by the JSON
 * library; the "glyphs" array is then spliced in by hand ahead of the head's closing brace. Since
 * ordered_json keeps insertion order, the order of the assignments is the order of the keys in the
 * report.
 */
#include "export/collect/ExportReport.h"

#include <nlohmann/json.hpp>

#include "engine/ReportKeys.h"
#include "engine/TextCodec.h"

namespace tess {

namespace {

// A character that is not printable gives an empty string, so its entry is identified by the code
// name alone.
std::string CharText(char32_t code) {
  std::string text;
  if (IsPrintable(code)) AppendUtf8(text, code);
  return text;
}

}  // namespace

std::string ExportReportJson(const Collection& collection, const ExportOptions& options,
                             const ExportReportContext& context) {
  using nlohmann::ordered_json;
  namespace keys = report_keys;
  const CollectedFont& font = collection.font;
  ordered_json head;
  head[keys::kProgram] = context.program;
  head[keys::kVersion] = context.version;
  head[keys::kFreetype] = context.freetypeVersion;
  head[keys::kCommand] = context.command;
  head["format"] = context.format;
  head["files"] = context.files;
  head["bitsPerPixel"] = options.bpp;
  head["compressed"] = options.compress;
  head["name"] = options.name;
  head["pixelSize"] = font.pixelSize;
  head["ascent"] = font.ascent;
  head["descent"] = font.descent;
  head["lineHeight"] = font.lineHeight;
  if (!context.kerningForm.empty())
    head["kerning"] = {{"pairs", context.kerningPairs},
                       {"form", context.kerningForm},
                       {"scale", context.kerningScale}};
  ordered_json faces = ordered_json::array();
  for (const CollectedFace& face : collection.faces) {
    // A face can be listed with no glyphs drawn; its firstCode is then an empty string, as the
    // field's 0 would read like a real code.
    faces.push_back({{keys::kFamily, face.info.family},
                     {keys::kStyle, face.info.style},
                     {keys::kFile, face.info.file},
                     {keys::kIndex, face.info.index},
                     {keys::kFallback, face.fallback},
                     {keys::kGlyphs, face.glyphs},
                     {"firstCode", face.glyphs > 0 ? CodePointName(face.firstCode) : ""}});
  }
  head[keys::kFaces] = faces;
  ordered_json leftOut = ordered_json::array();
  for (const LeftOutCharacter& c : font.leftOut)
    leftOut.push_back({{"code", CodePointName(c.code)}, {"char", CharText(c.code)},
                       {"reason", c.reason}});
  head["leftOut"] = leftOut;
  head["glyphCount"] = font.glyphs.size();
  // Every glyph on a line of its own, so that a diff of two reports reads glyph by glyph.
  std::string text = head.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  // Indented output of a non-empty object ends in a line break and a brace. Cutting these two
  // characters leaves the object open after glyphCount, ready for one more key.
  text.erase(text.size() - 2);  // "\n}"
  text += ",\n  \"glyphs\": [";
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const CollectedGlyph& g = font.glyphs[i];
    ordered_json line = {{"code", CodePointName(g.code)}, {"char", CharText(g.Character())}};
    // A glyph stored under another code names the character it shows.
    if (g.drawn != 0) line["character"] = CodePointName(g.drawn);
    line.update(ordered_json{{"advance16", g.advance16},
                               {keys::kLeft, g.left},
                               {keys::kTop, g.top},
                               {keys::kWidth, g.width},
                               {keys::kHeight, g.height},
                             {keys::kFace, collection.glyphFace.at(i)}});
    // An indent of -1 keeps the object on one line, and the separator goes before each entry, so
    // none trails the last. The replace handler substitutes invalid UTF-8 where the default one
    // would throw.
    text += (i == 0 ? "\n    " : ",\n    ") +
            line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  // Without glyphs the bracket closes at once, giving "glyphs": [].
  text += font.glyphs.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return text;
}

}  // namespace tess
