/*
 * Builds the JSON report of a run as an ordered document and writes it as text with its own
 * layout. ReportToJson() fills the document from the report, its summary, the fit advice and the
 * context, using the small builders above it. WriteReport() then prints it, through
 * WriteExpanded() for the long members and WriteInline() for the rest. Strings and keys all pass
 * through JsonString(), so they are escaped alike.
 */
#include "generators/ReportJson.h"

#include <nlohmann/json.hpp>

#include "engine/Hex.h"
#include "engine/ReportKeys.h"
#include "engine/TextCodec.h"

namespace tess {

namespace keys = report_keys;
using Json = nlohmann::ordered_json;  // members in the order the report writes them

std::string JsonString(std::string_view text) {
  // Invalid UTF-8 (a path or a family name need not be UTF-8) becomes U+FFFD, so that the
  // report is always JSON.
  const std::string quoted = Json(ValidUtf8(text)).dump(-1, ' ', false);
  // nlohmann writes \b \t \n \f \r for five control characters; the report writes every
  // control character as \u00xx, as it always has.
  std::string out;
  out.reserve(quoted.size());
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    if (quoted[i] != '\\' || i + 1 == quoted.size()) {
      out += quoted[i];
      continue;
    }
    const char e = quoted[++i];
    const int control = e == 'b'   ? 0x08
                        : e == 't' ? 0x09
                        : e == 'n' ? 0x0A
                        : e == 'f' ? 0x0C
                        : e == 'r' ? 0x0D
                                   : -1;
    if (control < 0) {
      out += '\\';
      out += e;
    } else {
      out += "\\u";
      AppendHex(out, static_cast<std::uint64_t>(control), 4, HexCase::kLower);
    }
  }
  return out;
}

namespace {

// A value on one line: "{"a": 1, "b": [2, 3]}".
void WriteInline(std::string& out, const Json& value) {
  // Recurses into members and elements, so nesting of any depth stays on the line. Empty
  // containers come out as {} and [].
  if (value.is_object()) {
    out += '{';
    bool first = true;
    for (const auto& [key, member] : value.items()) {
      out += first ? "" : ", ";
      out += JsonString(key) + ": ";
      WriteInline(out, member);
      first = false;
    }
    out += '}';
  } else if (value.is_array()) {
    out += '[';
    for (std::size_t i = 0; i < value.size(); ++i) {
      out += i ? ", " : "";
      WriteInline(out, value[i]);
    }
    out += ']';
  } else if (value.is_string()) {
    // Not dump(), which would bring back the short control escapes that JsonString() replaces.
    out += JsonString(value.get_ref<const std::string&>());
  } else {
    out += value.dump();  // numbers, true, false, null
  }
}

// A member of the document whose items stand one a line (faces, the summary, glyphs).
void WriteExpanded(std::string& out, const Json& value) {
  out += value.is_object() ? '{' : '[';
  bool first = true;
  // Writes the separator before each item rather than after it, so no comma trails the last one.
  // key is null for array elements.
  auto item = [&](const std::string* key, const Json& v) {
    out += first ? "\n    " : ",\n    ";
    if (key) out += JsonString(*key) + ": ";
    WriteInline(out, v);
    first = false;
  };
  if (value.is_object()) {
    for (const auto& [key, member] : value.items()) item(&key, member);
  } else {
    for (const Json& v : value) item(nullptr, v);
  }
  // Also written when there are no items, which leaves the closing bracket on a line of its own.
  out += "\n  ";
  out += value.is_object() ? '}' : ']';
}

// The report's text: one member of the document a line, and one item a line for the members
// that hold one entry per face or glyph.
std::string WriteReport(const Json& document) {
  std::string out = "{\n";
  bool first = true;
  for (const auto& [key, member] : document.items()) {
    out += first ? "  " : ",\n  ";
    out += JsonString(key) + ": ";
    // Chosen by key, so another member with an entry per glyph or face would run along one line
    // unless its key is added here. Members named here must be objects or arrays, because
    // WriteExpanded() treats whatever is not an object as a list.
    if (key == keys::kFaces || key == keys::kFonts || key == keys::kSummary ||
        key == keys::kGlyphs) {
      WriteExpanded(out, member);
    } else {
      WriteInline(out, member);
    }
    first = false;
  }
  return out + "\n}\n";
}

Json Box(const InkBox& box) {
  // A glyph without ink gets null, which a reader can tell from a real box at the origin.
  if (box.Empty()) return nullptr;
  Json j;
  j[keys::kLeft] = box.left;
  j[keys::kTop] = box.top;
  j[keys::kRight] = box.right;
  j[keys::kBottom] = box.bottom;
  return j;
}

const char* UseName(FaceUse use) {
  switch (use) {
    case FaceUse::kPrimary:
      return "primary";
    case FaceUse::kFallback:
      return "fallback";
    default:
      return "missing";
  }
}

// Resolves indexes into report.glyphs, so the list must come from a summary of this same report,
// with its glyphs unchanged since.
Json Codes(const RunReport& report, const std::vector<std::size_t>& glyphs) {
  Json list = Json::array();
  for (std::size_t k : glyphs) list.push_back(Hex(report.glyphs[k].code, 4));
  return list;
}

Json CategoryJson(const RunReport& report, const Category& c, bool cut) {
  Json j;
  j[keys::kCount] = c.glyphs.size();
  // The worst values are filled for the cut categories alone, so the others leave these keys out.
  if (cut) {
    j[keys::kWorstSpan] = c.worstSpan;
    j[keys::kWorstPixels] = c.worstPixels;
  }
  j[keys::kCodes] = Codes(report, c.glyphs);
  return j;
}

Json CellSize(int width, int height) {
  Json j;
  j[keys::kWidth] = width;
  j[keys::kHeight] = height;
  return j;
}

// severalFonts adds the font numbers to the characters; with a single font they would tell
// nothing.
Json Glyph(const GlyphEntry& g, bool severalFonts) {
  Json j;
  j[keys::kCode] = Hex(g.code, 4);
  j[keys::kText] = Utf16ToUtf8(g.text);
  j[keys::kInk] = Box(g.facts.ink);
  // Starts as an empty object, so a glyph that lost nothing shows {} and not null. Edges without
  // lost pixels are left out.
  Json lost = Json::object();
  for (int e = 0; e < kEdgeCount; ++e) {
    const EdgeLoss& loss = g.facts.lost[e];
    if (loss.pixels == 0) continue;
    Json edge;
    edge[keys::kPixels] = loss.pixels;
    edge[keys::kSpan] = loss.span;
    lost[EdgeName(e)] = std::move(edge);
  }
  j[keys::kLost] = std::move(lost);
  Json chars = Json::array();
  for (const CharSource& c : g.facts.chars) {
    Json source;
    source[keys::kCp] = static_cast<std::uint32_t>(c.cp);
    source[keys::kUse] = UseName(c.use);
    source[keys::kFace] = c.face;
    if (c.otherSize != 0) source[keys::kOtherSize] = c.otherSize;
    if (severalFonts) {
      if (c.use == FaceUse::kPrimary) source[keys::kFont] = c.font;
      // The same test as in Summarise(), so the characters marked here belong to the glyphs listed
      // under the summary's lacked fonts.
      if (c.planned != 0 && c.font != c.planned) source[keys::kLacks] = c.planned;
    }
    chars.push_back(std::move(source));
  }
  j[keys::kChars] = std::move(chars);
  j[keys::kBlank] = g.blank;
  return j;
}

}  // namespace

// The order of the assignments to doc is the order of the members in the text, so moving a block
// changes the report's layout.
std::string ReportToJson(const RunReport& report, const FitAdvice& fit,
                         const ReportContext& context) {
  Json doc;
  doc[keys::kProgram] = context.program;
  doc[keys::kVersion] = context.version;
  doc[keys::kFreetype] = context.freetypeVersion;
  doc[keys::kCommand] = context.command;
  // An explicit object, because a default Json is null and would be written so when there are no
  // options.
  Json options = Json::object();
  for (const auto& [name, value] : context.options) options[name] = value;
  doc[keys::kOptions] = std::move(options);
  if (!context.settingsFile.empty()) {
    Json settings;
    settings[keys::kFile] = context.settingsFile;
    settings[keys::kSha256] = context.settingsSha256;
    doc[keys::kSettings] = std::move(settings);
  }
  // Decides on the list of fonts, the lacked list in the summary and the font keys of each
  // character together, so they appear or stay away as one.
  const bool severalFonts = context.fonts.size() > 1;
  doc[keys::kLayout] = report.layout;
  doc[keys::kCell] = CellSize(report.cellWidth, report.cellHeight);
  Json offsets;
  offsets[keys::kX] = report.offsetX;
  offsets[keys::kY] = report.offsetY;
  doc[keys::kOffsets] = std::move(offsets);
  Json library;
  library[keys::kFile] = context.libraryFile;
  library[keys::kBytes] = report.libraryBytes;
  library[keys::kSha256] = report.librarySha256;
  doc[keys::kLibrary] = std::move(library);
  Json faces = Json::array();
  // The map is walked by ascending face number, which keeps the order the same whatever order the
  // glyphs met the faces in.
  for (const auto& [id, face] : report.faces) {
    const auto sha = context.faceSha256.find(id);
    Json f;
    f[keys::kId] = id;
    f[keys::kFamily] = face.family;
    f[keys::kStyle] = face.style;
    f[keys::kFile] = face.file;
    f[keys::kIndex] = face.index;
    // A face without a known digest gets an empty string, so the key is present for each face.
    f[keys::kSha256] = sha == context.faceSha256.end() ? std::string() : sha->second;
    faces.push_back(std::move(f));
  }
  doc[keys::kFaces] = std::move(faces);
  if (severalFonts) {
    Json fonts = Json::array();
    for (std::size_t k = 0; k < context.fonts.size(); ++k) {
      const ReportContext::GivenFont& font = context.fonts[k];
      Json f;
      // The position in context.fonts serves as the font's number.
      f[keys::kFont] = k;
      f[keys::kGiven] = font.given;
      f[keys::kFamily] = font.face.family;
      f[keys::kStyle] = font.face.style;
      f[keys::kFile] = font.face.file;
      f[keys::kIndex] = font.face.index;
      fonts.push_back(std::move(f));
    }
    doc[keys::kFonts] = std::move(fonts);
  }
  doc[keys::kInk] = Box(report.unionInk);

  // The summary holds indexes, not glyphs; the codes below are looked up in report through them.
  const ReportSummary summary = Summarise(report);
  Json cut;
  for (int e = 0; e < kEdgeCount; ++e)
    cut[EdgeName(e)] = CategoryJson(report, summary.cut[e], true);
  Json fallback = Json::array();
  for (const auto& [face, c] : summary.fallback) {
    Json f;
    f[keys::kFace] = face;
    f[keys::kCount] = c.glyphs.size();
    f[keys::kCodes] = Codes(report, c.glyphs);
    fallback.push_back(std::move(f));
  }
  Json summaryJson;
  summaryJson[keys::kCut] = std::move(cut);
  summaryJson[keys::kFallback] = std::move(fallback);
  summaryJson[keys::kMissing] = CategoryJson(report, summary.missing, false);
  summaryJson[keys::kBlank] = CategoryJson(report, summary.blank, false);
  // Present only when some glyph used another size, so readers must treat the key as optional. The
  // fallback list, by contrast, is written even when empty.
  if (!summary.otherSize.empty()) {
    Json otherSize = Json::array();
    // One entry for each pair of face and size, so a face that supplied two strike sizes appears
    // twice.
    for (const auto& [faceAndSize, c] : summary.otherSize) {
      Json f;
      f[keys::kFace] = faceAndSize.first;
      f[keys::kSize] = faceAndSize.second;
      f[keys::kCount] = c.glyphs.size();
      f[keys::kCodes] = Codes(report, c.glyphs);
      otherSize.push_back(std::move(f));
    }
    summaryJson[keys::kOtherSize] = std::move(otherSize);
  }
  // With several fonts the list is written even when empty, which shows that no planned character
  // was lacking.
  if (severalFonts) {
    Json lacked = Json::array();
    for (const auto& [font, c] : summary.lacked) {
      Json f;
      f[keys::kFont] = font;
      f[keys::kCount] = c.glyphs.size();
      f[keys::kCodes] = Codes(report, c.glyphs);
      lacked.push_back(std::move(f));
    }
    summaryJson[keys::kLacked] = std::move(lacked);
  }
  doc[keys::kSummary] = std::move(summaryJson);

  Json fitJson;
  // The offsets and the smallest cell are written whether or not possible is true, so a reader has
  // to look at this flag first.
  fitJson[keys::kPossible] = fit.possible;
  fitJson[keys::kX] = fit.x;
  fitJson[keys::kY] = fit.y;
  fitJson[keys::kCut] = fit.cut;
  // Reuses the width and height object and appends the offsets that go with that cell.
  Json smallest = CellSize(fit.cellWidth, fit.cellHeight);
  smallest[keys::kX] = fit.cellX;
  smallest[keys::kY] = fit.cellY;
  fitJson[keys::kSmallestCell] = std::move(smallest);
  doc[keys::kFit] = std::move(fitJson);

  Json glyphs = Json::array();
  // Keeps the order of report.glyphs, which is also the order of the codes within each category.
  for (const GlyphEntry& g : report.glyphs) glyphs.push_back(Glyph(g, severalFonts));
  doc[keys::kGlyphs] = std::move(glyphs);
  return WriteReport(doc);
}

}  // namespace tess
