#include "generators/ReportJson.h"

#include <cstdio>
#include <sstream>

#include "engine/TextCodec.h"

namespace tess {

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", u);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

namespace {

std::string Hex(std::uint32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", code);
  return text;
}

std::string Box(const InkBox& box) {
  if (box.Empty()) return "null";
  return "{\"left\": " + std::to_string(box.left) + ", \"top\": " + std::to_string(box.top) +
         ", \"right\": " + std::to_string(box.right) +
         ", \"bottom\": " + std::to_string(box.bottom) + "}";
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

std::string Codes(const RunReport& report, const std::vector<std::size_t>& glyphs) {
  std::string list = "[";
  for (std::size_t k = 0; k < glyphs.size(); ++k)
    list += (k ? ", \"" : "\"") + Hex(report.glyphs[glyphs[k]].code) + "\"";
  return list + "]";
}

std::string CategoryJson(const RunReport& report, const Category& c, bool cut) {
  std::string out = "{\"count\": " + std::to_string(c.glyphs.size());
  if (cut) {
    out += ", \"worstSpan\": " + std::to_string(c.worstSpan) +
           ", \"worstPixels\": " + std::to_string(c.worstPixels);
  }
  return out + ", \"codes\": " + Codes(report, c.glyphs) + "}";
}

}  // namespace

std::string ReportToJson(const RunReport& report, const FitAdvice& fit,
                         const ReportContext& context) {
  std::ostringstream out;
  out << "{\n";
  out << "  \"program\": " << JsonString(context.program) << ",\n";
  out << "  \"version\": " << JsonString(context.version) << ",\n";
  out << "  \"freetype\": " << JsonString(context.freetypeVersion) << ",\n";
  out << "  \"command\": [";
  for (std::size_t i = 0; i < context.command.size(); ++i)
    out << (i ? ", " : "") << JsonString(context.command[i]);
  out << "],\n";
  out << "  \"options\": {";
  bool first = true;
  for (const auto& [name, value] : context.options) {
    out << (first ? "" : ", ") << JsonString(name) << ": " << JsonString(value);
    first = false;
  }
  out << "},\n";
  out << "  \"layout\": " << JsonString(report.layout) << ",\n";
  out << "  \"cell\": {\"width\": " << report.cellWidth << ", \"height\": " << report.cellHeight
      << "},\n";
  out << "  \"offsets\": {\"x\": " << report.offsetX << ", \"y\": " << report.offsetY << "},\n";
  out << "  \"library\": {\"file\": " << JsonString(context.libraryFile)
      << ", \"bytes\": " << report.libraryBytes
      << ", \"sha256\": " << JsonString(report.librarySha256) << "},\n";
  out << "  \"faces\": [";
  first = true;
  for (const auto& [id, face] : report.faces) {
    const auto sha = context.faceSha256.find(id);
    out << (first ? "\n" : ",\n") << "    {\"id\": " << id
        << ", \"family\": " << JsonString(face.family) << ", \"style\": " << JsonString(face.style)
        << ", \"file\": " << JsonString(face.file) << ", \"index\": " << face.index
        << ", \"sha256\": "
        << JsonString(sha == context.faceSha256.end() ? std::string() : sha->second) << "}";
    first = false;
  }
  out << "\n  ],\n";
  out << "  \"ink\": " << Box(report.unionInk) << ",\n";

  const ReportSummary summary = Summarise(report);
  out << "  \"summary\": {\n    \"cut\": {";
  for (int e = 0; e < kEdgeCount; ++e) {
    out << (e ? ", " : "") << JsonString(EdgeName(e)) << ": "
        << CategoryJson(report, summary.cut[e], true);
  }
  out << "},\n    \"fallback\": [";
  first = true;
  for (const auto& [face, c] : summary.fallback) {
    out << (first ? "" : ", ") << "{\"face\": " << face << ", \"count\": " << c.glyphs.size()
        << ", \"codes\": " << Codes(report, c.glyphs) << "}";
    first = false;
  }
  out << "],\n    \"missing\": " << CategoryJson(report, summary.missing, false) << ",\n";
  out << "    \"blank\": " << CategoryJson(report, summary.blank, false) << "\n  },\n";

  out << "  \"fit\": {\"possible\": " << (fit.possible ? "true" : "false") << ", \"x\": " << fit.x
      << ", \"y\": " << fit.y << ", \"cut\": " << fit.cut
      << ", \"smallestCell\": {\"width\": " << fit.cellWidth << ", \"height\": " << fit.cellHeight
      << ", \"x\": " << fit.cellX << ", \"y\": " << fit.cellY << "}},\n";

  out << "  \"glyphs\": [";
  for (std::size_t i = 0; i < report.glyphs.size(); ++i) {
    const GlyphEntry& g = report.glyphs[i];
    out << (i ? ",\n" : "\n") << "    {\"code\": \"" << Hex(g.code)
        << "\", \"text\": " << JsonString(Utf16ToUtf8(g.text)) << ", \"ink\": " << Box(g.facts.ink)
        << ", \"lost\": {";
    bool any = false;
    for (int e = 0; e < kEdgeCount; ++e) {
      const EdgeLoss& loss = g.facts.lost[e];
      if (loss.pixels == 0) continue;
      out << (any ? ", " : "") << JsonString(EdgeName(e)) << ": {\"pixels\": " << loss.pixels
          << ", \"span\": " << loss.span << "}";
      any = true;
    }
    out << "}, \"chars\": [";
    for (std::size_t k = 0; k < g.facts.chars.size(); ++k) {
      const CharSource& c = g.facts.chars[k];
      out << (k ? ", " : "") << "{\"cp\": " << static_cast<std::uint32_t>(c.cp) << ", \"use\": \""
          << UseName(c.use) << "\", \"face\": " << c.face << "}";
    }
    out << "], \"blank\": " << (g.blank ? "true" : "false") << "}";
  }
  out << "\n  ]\n}\n";
  return out.str();
}

}  // namespace tess
