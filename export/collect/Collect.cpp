#include "export/collect/Collect.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <optional>
#include <utility>

#include "engine/TextCodec.h"
#include "engine/Parallel.h"


namespace tess {

void AddLayoutCharacters(const Layout& layout, std::vector<char32_t>& codes) {
  for (std::uint64_t i = 0; i < layout.Count(); ++i) {
    const std::u16string text = layout.Text(i, false);
    if (text.empty()) continue;
    const Utf16Char c = DecodeUtf16(text, 0);
    if (text.size() != c.units || c.lone) continue;
    codes.push_back(c.code);
  }
}

namespace {

// Characters a drawing thread claims at a time: enough that claiming costs nothing beside
// drawing them, few enough that the threads finish together.
constexpr std::size_t kBlock = 16;
// Characters each drawing thread gets at least: with fewer, opening the faces again for
// another renderer costs more than it saves.
constexpr std::size_t kPerThread = 256;

// One character as a renderer drew it.
struct Drawn {
  GlyphImage image;
  unsigned drawer = 0;  // the thread that drew it: 0 the caller's, then the helpers'
};

// The faces a drawing thread's renderer drew from other than the main font's, by that
// renderer's face numbers (CharSource::face).
using DrawerFaces = std::map<int, ResolvedFace>;

// Draws each of `codes` into `drawn` (same positions) on `threads` threads: the caller's with
// `renderer`, each helper with a renderer of its own that it makes and closes itself. The
// threads claim blocks of kBlock characters in turn. Returns each thread's other faces;
// rethrows the first error a thread met.
std::vector<DrawerFaces> DrawAll(FontRenderer& renderer, unsigned threads,
                                 const FontDescription& font, const std::vector<char32_t>& codes,
                                 const FontPlan* plan, Subpixel subpixel, bool colour,
                                 std::vector<Drawn>& drawn) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::vector<DrawerFaces> faces(threads);
  RunOnThreads(threads, [&](unsigned drawer) {
    try {
      std::optional<FontRenderer> own;
      FontRenderer& r = drawer == 0 ? renderer : own.emplace();
      while (!failed.load(std::memory_order_relaxed)) {
        const std::size_t from = next.fetch_add(kBlock);
        if (from >= codes.size()) break;
        const std::size_t to = std::min(codes.size(), from + kBlock);
        for (std::size_t i = from; i < to; ++i) {
          Drawn& d = drawn[i];
          d.drawer = drawer;
          if (IsSurrogate(codes[i])) continue;
          d.image = r.DrawGlyphImage(font, codes[i], plan, subpixel, colour);
          const CharSource& source = d.image.source;
          if ((source.use == FaceUse::kFallback || source.font > 0) &&
              !faces[drawer].count(source.face))
            faces[drawer].emplace(source.face, r.FaceInfo(source.face));
        }
      }
    } catch (...) {
      failed = true;  // the others stop at their next block
      throw;
    }
  });
  return faces;
}

}  // namespace

Collection CollectFont(FontRenderer& renderer, const FontDescription& font,
                       std::vector<char32_t> codes, const FontPlan* plan, unsigned threads,
                       Subpixel subpixel, bool colour) {
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  Collection result;
  CollectedFont& out = result.font;
  const FontMetrics metrics = renderer.Metrics(font, colour);
  const ResolvedFace resolved = renderer.Resolve(font);
  out.pixelSize = metrics.pixelsPerEm;
  out.ascent = std::max(0, metrics.ascent);
  out.descent = std::max(0, metrics.descent);
  out.lineHeight = out.ascent + out.descent;
  out.family = resolved.family;
  out.style.foundry = resolved.foundry;
  out.style.bold = resolved.boldFace || resolved.syntheticBold;
  out.style.slant = resolved.italicFace ? 'I' : resolved.syntheticItalic ? 'O' : 'R';
  out.style.widthClass = resolved.widthClass;
  result.faces.push_back({resolved, false, 0, 0});

  // Each helper thread draws with a renderer of its own (a renderer serves one thread); every
  // glyph is drawn alone, so which renderer drew it changes none of its values.
  threads = ThreadsForJobs(threads, codes.size(), kPerThread);
  std::vector<Drawn> drawn(codes.size());
  const std::vector<DrawerFaces> drawerFaces =
      DrawAll(renderer, threads, font, codes, plan, subpixel, colour, drawn);

  // Faces other than the main font's (fallback faces and the faces of added fonts) in order of
  // first use; face numbers are each renderer's own, so faces are told apart by file and index
  // when a thread's number is first met, and by the number after that.
  std::map<std::pair<std::string, int>, std::size_t> faceAt;
  std::vector<std::map<int, std::size_t>> drawerFaceAt(threads);  // a thread's number -> index
  out.glyphs.reserve(codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const char32_t cp = codes[i];
    Drawn& d = drawn[i];
    if (IsSurrogate(cp)) {
      out.leftOut.push_back({cp, kSurrogateIsNoCharacter});
      continue;
    }
    GlyphImage& image = d.image;
    if (image.source.use == FaceUse::kMissing) {
      out.leftOut.push_back({cp, kNoFaceHasIt});
      continue;
    }
    std::size_t at = 0;
    if (image.source.use == FaceUse::kFallback || image.source.font > 0) {
      auto [known, firstMet] = drawerFaceAt[d.drawer].try_emplace(image.source.face, 0);
      if (firstMet) {
        const ResolvedFace& info = drawerFaces[d.drawer].at(image.source.face);
        auto [it, added] = faceAt.try_emplace({info.file, info.index}, result.faces.size());
        if (added) {
          CollectedFace face;
          face.info = info;
          face.fallback = image.source.use == FaceUse::kFallback;
          face.font = image.source.font;
          result.faces.push_back(std::move(face));
        }
        known->second = it->second;
      }
      at = known->second;
    }
    CollectedFace& face = result.faces[at];
    if (face.glyphs++ == 0) face.firstCode = cp;
    result.glyphFace.push_back(static_cast<int>(at));
    CollectedGlyph& glyph = out.glyphs.emplace_back();
    glyph.code = cp;
    glyph.advance16 = std::max(0, image.advance16);
    glyph.left = image.left;
    glyph.top = image.top;
    glyph.width = image.width;
    glyph.height = image.height;
    glyph.pixels = std::move(image.pixels);
  }
  for (const CollectedFace& face : result.faces) {
    std::string name = face.info.family;
    if (!face.info.style.empty()) name += " " + face.info.style;
    out.faces.push_back(std::move(name));
  }
  return result;
}

std::string StoreUnderCodes(Collection& collection, const std::vector<char32_t>& ownCodes,
                            const std::vector<MappedRange>& moved) {
  if (moved.empty()) return {};  // every character stays under its own code
  struct Stored {
    char32_t code;
    std::size_t glyph;  // index into the collection's glyphs
  };
  const std::vector<CollectedGlyph>& glyphs = collection.font.glyphs;
  std::vector<Stored> stored;
  stored.reserve(glyphs.size());
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const char32_t c = glyphs[i].code;
    if (std::binary_search(ownCodes.begin(), ownCodes.end(), c)) stored.push_back({c, i});
    for (const MappedRange& range : moved)
      if (c >= range.characters.first && c <= range.characters.last)
        stored.push_back({range.storedFirst + (c - range.characters.first), i});
  }
  std::sort(stored.begin(), stored.end(), [](const Stored& a, const Stored& b) {
    return a.code != b.code ? a.code < b.code : a.glyph < b.glyph;
  });
  stored.erase(std::unique(stored.begin(), stored.end(),
                           [](const Stored& a, const Stored& b) {
                             return a.code == b.code && a.glyph == b.glyph;
                           }),
               stored.end());
  for (std::size_t k = 1; k < stored.size(); ++k)
    if (stored[k].code == stored[k - 1].code)
      return CodePointName(stored[k].code) + " is asked for two characters, " +
             CodePointName(glyphs[stored[k - 1].glyph].code) + " and " +
             CodePointName(glyphs[stored[k].glyph].code);

  // Kerning between characters becomes kerning between every code each is stored under.
  std::multimap<char32_t, char32_t> codesOf;  // character -> codes
  for (const Stored& s : stored) codesOf.emplace(glyphs[s.glyph].code, s.code);
  std::vector<CollectedKern> kerning;
  for (const CollectedKern& k : collection.font.kerning) {
    const auto lefts = codesOf.equal_range(k.left);
    const auto rights = codesOf.equal_range(k.right);
    for (auto l = lefts.first; l != lefts.second; ++l)
      for (auto r = rights.first; r != rights.second; ++r)
        kerning.push_back({l->second, r->second, k.pixels});
  }
  std::sort(kerning.begin(), kerning.end(), [](const CollectedKern& a, const CollectedKern& b) {
    return a.left != b.left ? a.left < b.left : a.right < b.right;
  });

  std::vector<CollectedGlyph> out;
  std::vector<int> faces;
  out.reserve(stored.size());
  faces.reserve(stored.size());
  for (const Stored& s : stored) {
    CollectedGlyph& g = out.emplace_back(glyphs[s.glyph]);
    if (s.code != g.code) g.drawn = g.code;
    g.code = s.code;
    faces.push_back(collection.glyphFace[s.glyph]);
  }
  collection.font.glyphs = std::move(out);
  collection.font.kerning = std::move(kerning);
  collection.glyphFace = std::move(faces);
  return {};
}

void AddKerning(FontRenderer& renderer, const FontDescription& font, const FontPlan* plan,
                Collection& collection) {
  CollectedFont& out = collection.font;
  out.kerning.clear();
  for (std::size_t f = 0; f < collection.faces.size(); ++f) {
    const CollectedFace& face = collection.faces[f];
    std::vector<char32_t> codes;
    for (std::size_t i = 0; i < out.glyphs.size(); ++i)
      if (collection.glyphFace[i] == static_cast<int>(f)) codes.push_back(out.glyphs[i].code);
    if (codes.size() < 2) continue;
    const FontDescription drawnWith =
        face.font > 0 && plan != nullptr ? AddedDescription(font, plan->Added(face.font)) : font;
    const int ppem = renderer.Metrics(drawnWith).pixelsPerEm;
    for (const CharacterKern& k : renderer.Kerning(face.info.file, face.info.index, ppem, codes))
      out.kerning.push_back({k.left, k.right, k.pixels});
  }
  std::sort(out.kerning.begin(), out.kerning.end(),
            [](const CollectedKern& a, const CollectedKern& b) {
              return a.left != b.left ? a.left < b.left : a.right < b.right;
            });
}

}  // namespace tess
