// The renderer: resolves descriptions (the last 32 kept) and draws text glyph by glyph.
//
// What each part does lives in engine/font/: matching a face and its synthetic styles
// (FaceMatch), the open faces and their sizes (FaceCache), metrics from the font tables
// (FaceMetrics), faces for characters the matched one lacks (Fallback), blending coverage into
// the bitmap (Blend), and rasterising glyphs with the count of what the edges cut
// (Rasterise). FreeType and fontconfig are seen only there and here.

#include "engine/font/FontRenderer.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/CodePoints.h"
#include "engine/TextCodec.h"
#include "engine/font/AddedFaces.h"
#include "engine/font/Blend.h"
#include "engine/font/FaceCache.h"
#include "engine/font/FaceMatch.h"
#include "engine/font/FaceMetrics.h"
#include "engine/font/Fallback.h"
#include "engine/font/Kerning.h"
#include "engine/font/Rasterise.h"
#include "engine/font/Strikes.h"

namespace tess {

namespace {

using font::FaceCache;
using font::FaceEntry;
using font::FactsSink;
using font::FallbackFaces;
using font::FallbackHit;
using font::FallbackSearch;
using font::GlyphSource;
using font::LineMetrics;
using font::LineMetricsOf;
using font::LoadGlyph;
using font::MakePaint;
using font::MatchedFace;
using font::MatchFace;
using font::MetricsAt;
using font::Paint;
using font::PixelsPerEm;
using font::Rasteriser;
using font::SizeSource;

// Resolved descriptions kept; the oldest is dropped when a new one would exceed this.
constexpr std::size_t kMaxResolvedFonts = 32;

// Everything a description resolved to.
struct ResolvedFont {
  ResolvedFace info;
  FontMetrics metrics;
  GlyphSource primary;
  LineMetrics underline;
  LineMetrics strikeOut;
  FallbackFaces fallback;
};

}  // namespace

struct FontRenderer::Impl {
  FaceCache faces;
  Rasteriser raster{faces.Library()};
  FallbackSearch fallback;
  font::AddedFaces added;
  std::vector<std::pair<FontDescription, std::unique_ptr<ResolvedFont>>> resolved;
  std::size_t lastResolved = 0;  // index into resolved of the last description asked for
  std::vector<std::pair<std::string, int>> facesUsed;  // see NoteFacesUsed

  ResolvedFont& Get(const FontDescription& font) {
    if (lastResolved < resolved.size() && resolved[lastResolved].first == font)
      return *resolved[lastResolved].second;
    for (std::size_t i = 0; i < resolved.size(); ++i) {
      if (resolved[i].first == font) {
        lastResolved = i;
        return *resolved[i].second;
      }
    }
    auto result = ResolveNew(font);
    if (resolved.size() >= kMaxResolvedFonts) resolved.erase(resolved.begin());
    resolved.emplace_back(font, std::move(result));
    lastResolved = resolved.size() - 1;
    return *resolved.back().second;
  }

  // Which face draws `cp` (a lone surrogate when `lone`), and how.
  struct Pick {
    const GlyphSource* source = nullptr;
    FT_UInt glyph = 0;
    FaceUse use = FaceUse::kPrimary;
    int planned = 0;          // the font `plan` gives `cp` to (0: the main font)
    int drawnBy = 0;          // the given font whose face drew it (0 with fallback or missing)
    std::int64_t shift = 0;   // that font's baseline shift, pixels down
  };
  // An added font draws the characters the plan gives it, on the main baseline plus its
  // shift; one it lacks is the main font's. Then the primary face when it has it, else the
  // first fallback face that has it; with neither, the primary face's glyph 0 and kMissing.
  Pick SourceFor(ResolvedFont& rf, const FontDescription& font, const FontPlan* plan,
                 char32_t cp, bool lone) {
    Pick pick;
    pick.source = &rf.primary;
    pick.planned = plan != nullptr && !lone ? plan->FontFor(cp) : 0;
    if (pick.planned > 0) {
      const font::AddedFace& added = this->added.Get(faces, *plan, font, pick.planned);
      pick.glyph = added.source.face->CharIndex(cp);
      if (pick.glyph != 0) {
        pick.source = &added.source;
        pick.drawnBy = pick.planned;
        pick.shift = added.shift;
        return pick;
      }
    }
    pick.glyph = lone ? 0 : rf.primary.face->CharIndex(cp);
    if (pick.glyph == 0) {
      pick.use = FaceUse::kMissing;
      if (!lone) {
        const FallbackHit& hit = fallback.Find(faces, rf.fallback, cp);
        if (hit.source >= 0) {
          pick.source = &rf.fallback.sources[static_cast<std::size_t>(hit.source)];
          pick.glyph = hit.glyph;
          pick.use = FaceUse::kFallback;
        }
      }
    }
    return pick;
  }

  std::unique_ptr<ResolvedFont> ResolveNew(const FontDescription& font) {
    auto rf = std::make_unique<ResolvedFont>();
    MatchedFace matched = MatchFace(faces, font);
    rf->info = std::move(matched.info);
    GlyphSource& primary = rf->primary;
    primary = matched.source;
    FT_Face face = primary.face->face;
    const int ppem = PixelsPerEm(face, font.height);
    SizeSource(faces, primary, ppem, font.raster);
    rf->metrics = MetricsAt(face, primary.size, ppem);
    LineMetricsOf(face, rf->metrics.pixelsPerEm, rf->underline, rf->strikeOut);
    FallbackFaces& fallback = rf->fallback;
    fallback.request = std::move(matched.fallbackRequest);
    if (!fallback.request) fallback.requestFor = font;
    fallback.primary = primary.face;
    fallback.pixelsPerEm = ppem;  // the size asked for, though a bitmap face draws another
    fallback.wantBold = font.bold;
    fallback.wantItalic = font.italic;
    fallback.raster = font.raster;
    return rf;
  }
};

FontRenderer::FontRenderer() : impl_(std::make_unique<Impl>()) {}
FontRenderer::~FontRenderer() = default;
FontRenderer& FontRenderer::operator=(FontRenderer&& other) noexcept = default;

ResolvedFace FontRenderer::Resolve(const FontDescription& font) {
  return impl_->Get(font).info;
}

FontMetrics FontRenderer::Metrics(const FontDescription& font, bool colour) {
  const ResolvedFont& rf = impl_->Get(font);
  FontMetrics metrics = rf.metrics;
  const GlyphSource& primary = rf.primary;
  if (colour && primary.otherSize > 0 && FT_HAS_COLOR(primary.face->face)) {
    const double scale = double(primary.ppem) / primary.otherSize;
    metrics.pixelsPerEm = primary.ppem;
    metrics.ascent = static_cast<int>(std::lround(metrics.ascent * scale));
    metrics.descent = static_cast<int>(std::lround(metrics.descent * scale));
  }
  return metrics;
}

std::vector<CharacterKern> FontRenderer::Kerning(const std::string& file, int index,
                                                 int pixelsPerEm,
                                                 const std::vector<char32_t>& codes) {
  return font::KerningAmong(impl_->faces.Open(file, index), pixelsPerEm, codes);
}

void FontRenderer::NoteFacesUsed(bool on) {
  impl_->facesUsed.clear();
  impl_->faces.openLog = on ? &impl_->facesUsed : nullptr;
}

std::vector<std::pair<std::string, int>> FontRenderer::TakeFacesUsed() {
  std::vector<std::pair<std::string, int>> used;
  used.swap(impl_->facesUsed);
  return used;
}

int FontRenderer::FaceNumber(const std::string& file, int index) {
  return impl_->faces.Open(file, index).id;
}

ResolvedFace FontRenderer::FaceInfo(int id) const {
  ResolvedFace info;
  const FaceEntry* entry = impl_->faces.ById(id);
  if (entry == nullptr) return info;
  info.family = entry->face->family_name ? entry->face->family_name : "";
  info.style = entry->face->style_name ? entry->face->style_name : "";
  info.file = entry->file;
  info.index = entry->index;
  font::DescribeFace(entry->face, info);
  return info;
}

std::string FontRenderer::FreeTypeVersion() const {
  FT_Int major = 0, minor = 0, patch = 0;
  FT_Library_Version(impl_->faces.Library(), &major, &minor, &patch);
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

TextFacts FontRenderer::DrawText(WorkBitmap& bitmap, const FontDescription& font, ColorValue color,
                                 int x, int y, std::u16string_view text, const FontPlan* plan) {
  ResolvedFont& rf = impl_->Get(font);
  TextFacts facts;
  if (text.empty()) return facts;
  facts.chars.reserve(text.size());
  const Paint paint = MakePaint(bitmap, color);
  FactsSink sink{&facts, bitmap.Width(), bitmap.Height()};
  const std::int64_t baseline = std::int64_t{y} + rf.metrics.ascent;
  std::int64_t pen = x;
  impl_->raster.Configure(font.raster);
  for (std::size_t i = 0; i < text.size();) {
    const Utf16Char c = DecodeUtf16(text, i);
    i += c.units;
    const char32_t cp = c.code;
    const bool lone = c.lone;
    const Impl::Pick pick = impl_->SourceFor(rf, font, plan, cp, lone);
    const GlyphSource* source = pick.source;
    const FT_UInt glyph = pick.glyph;
    const std::int64_t glyphBaseline = baseline + pick.shift;
    facts.chars.push_back({cp, pick.use, source->face->id, source->otherSize, pick.drawnBy,
                           pick.planned});
    if (FT_GlyphSlot slot = LoadGlyph(*source, glyph))
      pen += impl_->raster.DrawGlyph(paint, sink, slot, pen, glyphBaseline);
  }
  if (font.underline)
    impl_->raster.DrawLine(paint, sink, x, pen, baseline + rf.underline.top,
                           rf.underline.thickness);
  if (font.strikeOut)
    impl_->raster.DrawLine(paint, sink, x, pen, baseline + rf.strikeOut.top,
                           rf.strikeOut.thickness);
  facts.SetSpans(bitmap.Width(), bitmap.Height());
  return facts;
}

GlyphImage FontRenderer::DrawGlyphImage(const FontDescription& font, char32_t cp,
                                        const FontPlan* plan, Subpixel subpixel,
                                        bool colour) {
  ResolvedFont& rf = impl_->Get(font);
  GlyphImage image;
  const bool lone = IsSurrogate(cp);
  const Impl::Pick pick = impl_->SourceFor(rf, font, plan, cp, lone);
  const GlyphSource* source = pick.source;
  const FT_UInt glyph = pick.glyph;
  image.source.use = pick.use;
  image.source.font = pick.drawnBy;
  image.source.planned = pick.planned;
  image.source.cp = cp;
  image.source.face = source->face->id;
  image.source.otherSize = source->otherSize;
  if (image.source.use == FaceUse::kMissing) return image;
  impl_->raster.Configure(font.raster);
  bool drawn = false;
  if (colour && FT_HAS_COLOR(source->face->face)) {
    // A colour glyph is loaded with its colours; any other glyph of the face is drawn below as
    // it is without them.
    GlyphSource coloured = *source;
    coloured.loadFlags |= FT_LOAD_COLOR;
    const double scale = source->otherSize > 0 ? double(source->ppem) / source->otherSize : 1.0;
    FT_GlyphSlot slot = LoadGlyph(coloured, glyph);
    drawn = slot != nullptr && impl_->raster.Colour(slot, scale, image);
    if (drawn) image.source.otherSize = 0;  // scaled to the size asked
  }
  if (FT_GlyphSlot slot = drawn ? nullptr : LoadGlyph(*source, glyph)) {
    if (subpixel == Subpixel::kNone)
      impl_->raster.Crop(slot, image);
    else
      impl_->raster.Subpixels(slot, subpixel, image);
  }
  // An added font's shift moves its glyphs down from the main baseline; the box counts up.
  if (image.width > 0) image.top -= static_cast<int>(pick.shift);
  return image;
}

}  // namespace tess
