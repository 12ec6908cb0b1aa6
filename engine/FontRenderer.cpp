// Text drawing with FreeType. Faces are matched through fontconfig (or opened from a named
// file), sized once per pixel height and kept open, so that a generation of thousands of
// glyphs pays only for loading and rasterising each glyph.
//
// A glyph outline is rasterised into a reused coverage buffer that covers only the part of
// the bitmap the glyph can touch, and blended from there into the bitmap. Nothing outside the
// bitmap is computed, read or written, however far off the text is placed.

#include "engine/FontRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_RENDER_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tess {

namespace {

// The em height used when a description asks for height 0.
constexpr int kDefaultPixelsPerEm = 12;
// The largest em height drawn. Far above any useful cell, and it keeps every glyph coordinate
// well inside the rasteriser's ranges.
constexpr std::int64_t kMaxPixelsPerEm = 16384;
// Largest coverage buffer, in pixels, that one glyph is rasterised into at a time.
constexpr std::int64_t kBandPixels = std::int64_t{1} << 20;
// Largest glyph, in pixels of its control box, that is rasterised whole (a 4096 x 4096
// glyph); a larger one is rasterised only where it meets the bitmap.
constexpr std::int64_t kWholeGlyphPixels = std::int64_t{1} << 24;
// Horizontal shear of a slanted upright face, 0.2 in 16.16 fixed point.
constexpr FT_Fixed kObliqueShear = 0x3333;
constexpr FT_Fixed kOne = 0x10000;
// Resolved descriptions kept; the oldest is dropped when a new one would exceed this.
constexpr std::size_t kMaxResolvedFonts = 32;

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct FontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;

void InitFontconfigOnce() {
  static std::once_flag once;
  std::call_once(once, [] { FcInit(); });
}

// num / den rounded to the nearest integer, halves away from zero; den > 0.
std::int64_t RoundDiv(std::int64_t num, std::int64_t den) {
  return num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
}

// Floor and ceiling of a 26.6 fixed-point value, in whole pixels.
std::int64_t FloorPixels(FT_Pos v) {
  const std::int64_t x = v;
  return x >= 0 ? x / 64 : -((-x + 63) / 64);
}
std::int64_t CeilPixels(FT_Pos v) {
  return -FloorPixels(-v);
}

std::string DescribeFreeTypeError(FT_Error error) {
  switch (error) {
    case FT_Err_Cannot_Open_Resource:
      return "the file cannot be opened";
    case FT_Err_Unknown_File_Format:
      return "the file is not a font";
    case FT_Err_Invalid_File_Format:
      return "the font file is damaged";
    case FT_Err_Invalid_Argument:
      return "the file holds no such face";
    case FT_Err_Out_Of_Memory:
      return "out of memory";
    default:
      break;
  }
  if (const char* text = FT_Error_String(error)) return text;
  return "FreeType error " + std::to_string(error);
}

// One face of one font file, opened once for the renderer's lifetime.
struct FaceEntry {
  FT_Face face = nullptr;
  std::string file;
  int index = 0;
  int id = 0;              // the face's number in FontRenderer::FaceInfo
  bool symbolMap = false;  // a symbol font: Latin-1 characters sit at U+F000 + code
  std::vector<std::pair<int, FT_Size>> sizes;  // size objects by pixels per em
  // The transform currently set on the face, so that it is changed only when needed.
  bool transformed = false;
  FT_Matrix matrix{kOne, 0, 0, kOne};

  FT_UInt CharIndex(char32_t cp) const {
    FT_UInt glyph = FT_Get_Char_Index(face, cp);
    if (glyph == 0 && symbolMap && cp < 0x100) glyph = FT_Get_Char_Index(face, 0xF000 + cp);
    return glyph;
  }
};

// A face at a pixel size with the styles it has to synthesise.
struct GlyphSource {
  FaceEntry* face = nullptr;
  FT_Size size = nullptr;
  bool embolden = false;
  bool transform = false;
  FT_Matrix matrix{kOne, 0, 0, kOne};
};

// Where a character the primary face lacks is drawn from.
struct FallbackHit {
  int source = -1;  // index into ResolvedFont::fallbacks; -1: no installed face has it
  FT_UInt glyph = 0;
};

// Underline or strike-out: the top row relative to the baseline (downwards positive) and the
// thickness, in pixels.
struct LineMetrics {
  int top = 0;
  int thickness = 1;
};

// Everything a description resolved to.
struct ResolvedFont {
  ResolvedFace info;
  FontMetrics metrics;
  GlyphSource primary;
  LineMetrics underline;
  LineMetrics strikeOut;
  bool wantBold = false;  // the style asked for, which fallback faces synthesise as needed
  bool wantItalic = false;
  // The request the fallback faces are sorted against, and the sorted list (made on the
  // first character the primary face lacks).
  PatternPtr fallbackRequest;
  FontSetPtr fallbackFonts;
  bool fallbackSorted = false;
  std::vector<GlyphSource> fallbacks;
  std::unordered_map<char32_t, FallbackHit> fallbackFor;
};

// The style a face is drawn in, from the fontconfig pattern that chose it.
void SynthesisFromPattern(FcPattern* font, bool wantBold, bool wantItalic, GlyphSource& source) {
  FcBool embolden = FcFalse;
  if (FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) {
    source.embolden = embolden == FcTrue;
  } else {
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    source.embolden = wantBold && weight < FC_WEIGHT_DEMIBOLD;
  }
  FcMatrix* m = nullptr;
  if (FcPatternGetMatrix(font, FC_MATRIX, 0, &m) == FcResultMatch && m != nullptr) {
    source.matrix =
        FT_Matrix{static_cast<FT_Fixed>(m->xx * kOne), static_cast<FT_Fixed>(m->xy * kOne),
                  static_cast<FT_Fixed>(m->yx * kOne), static_cast<FT_Fixed>(m->yy * kOne)};
    source.transform = source.matrix.xx != kOne || source.matrix.xy != 0 || source.matrix.yx != 0 ||
                       source.matrix.yy != kOne;
  } else {
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    if (wantItalic && slant == FC_SLANT_ROMAN) {
      source.matrix = FT_Matrix{kOne, kObliqueShear, 0, kOne};
      source.transform = true;
    }
  }
}

// The face's cell, in font units: OS/2 winAscent and winDescent, or hhea where the face has
// no OS/2 table, or FreeType's own figures for faces without either.
std::pair<std::int64_t, std::int64_t> CellUnits(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
    return {os2->usWinAscent, os2->usWinDescent};
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  if (hhea != nullptr && hhea->Ascender - hhea->Descender > 0)
    return {hhea->Ascender, -hhea->Descender};
  return {face->ascender, -face->descender};
}

int PixelsPerEm(FT_Face face, int height) {
  std::int64_t ppem = kDefaultPixelsPerEm;
  if (height < 0) {
    ppem = -static_cast<std::int64_t>(height);
  } else if (height > 0) {
    const auto [ascent, descent] = CellUnits(face);
    ppem = (FT_IS_SCALABLE(face) && ascent + descent > 0)
               ? RoundDiv(std::int64_t{height} * face->units_per_EM, ascent + descent)
               : height;
  }
  return static_cast<int>(std::clamp<std::int64_t>(ppem, 1, kMaxPixelsPerEm));
}

// Underline from the post table, strike-out from OS/2; faces without them get lines placed
// from the em size.
void LineMetricsOf(FT_Face face, int ppem, LineMetrics& underline, LineMetrics& strikeOut) {
  const std::int64_t upem = face->units_per_EM;
  auto scale = [&](std::int64_t units) { return RoundDiv(units * ppem, upem); };
  auto thick = [&](std::int64_t px) {
    return static_cast<int>(std::clamp<std::int64_t>(px, 1, std::max(ppem, 1)));
  };
  const int fallbackThickness = thick(RoundDiv(ppem, 14));
  underline = {static_cast<int>(std::max<std::int64_t>(RoundDiv(ppem, 10), 1)), fallbackThickness};
  strikeOut = {-static_cast<int>(RoundDiv(ppem * 3, 10)), fallbackThickness};
  if (upem <= 0) return;
  const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  if (post != nullptr && post->underlineThickness > 0) {
    // underlinePosition is the top of the line above the baseline (negative: below).
    underline = {static_cast<int>(-scale(post->underlinePosition)),
                 thick(scale(post->underlineThickness))};
  }
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
    strikeOut = {static_cast<int>(-scale(os2->yStrikeoutPosition)),
                 thick(scale(os2->yStrikeoutSize))};
  }
}

// The bitmap text is drawn into and the colour it is drawn in.
struct Paint {
  WorkBitmap* bitmap;
  ColorValue color;
  std::uint32_t redBlue;    // the colour's red and blue bytes, 16 bits apart
  std::uint32_t greenHigh;  // its green byte and top byte (0), 16 bits apart
};

// Collects the ink box and the losses of one text while it is drawn.
struct FactsSink {
  TextFacts* facts;
  std::int64_t width;  // the bitmap's size
  std::int64_t height;

  // Adds one row of coverage: values cov[0 .. count-1] for columns x .. x+count-1 of row y,
  // whose first and last non-zero values stand at first and last.
  void AddRow(const unsigned char* cov, std::int64_t x, std::int64_t y, std::int64_t count,
              std::int64_t first, std::int64_t last) {
    InkBox& ink = facts->ink;
    if (ink.Empty()) {
      ink = {x + first, y, x + last + 1, y + 1};
    } else {
      // Rows arrive top to bottom within a band, so only the sides and the bottom move often.
      if (x + first < ink.left) ink.left = x + first;
      if (x + last + 1 > ink.right) ink.right = x + last + 1;
      if (y < ink.top) ink.top = y;
      if (y + 1 > ink.bottom) ink.bottom = y + 1;
    }
    auto lit = [&](std::int64_t from, std::int64_t to) {
      std::int64_t n = 0;
      for (std::int64_t i = std::max(from, first); i < std::min(to, last + 1); ++i)
        n += cov[i] != 0;
      return n;
    };
    const std::int64_t leftEnd = std::clamp<std::int64_t>(-x, 0, count);
    const std::int64_t rightStart = std::clamp<std::int64_t>(width - x, 0, count);
    if (first < leftEnd) facts->lost[kEdgeLeft].pixels += lit(0, leftEnd);
    if (last >= rightStart) facts->lost[kEdgeRight].pixels += lit(rightStart, count);
    if (y < 0 || y >= height) facts->lost[y < 0 ? kEdgeTop : kEdgeBottom].pixels += lit(0, count);
  }

  // Adds a solid rectangle of columns [left, right) and rows [top, bottom).
  void AddRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
    if (right <= left || bottom <= top) return;
    facts->ink.Add({left, top, right, bottom});
    const std::int64_t w = right - left;
    const std::int64_t h = bottom - top;
    facts->lost[kEdgeTop].pixels +=
        std::max<std::int64_t>(0, std::min<std::int64_t>(bottom, 0) - top) * w;
    facts->lost[kEdgeBottom].pixels +=
        std::max<std::int64_t>(0, bottom - std::max(top, height)) * w;
    facts->lost[kEdgeLeft].pixels +=
        std::max<std::int64_t>(0, std::min<std::int64_t>(right, 0) - left) * h;
    facts->lost[kEdgeRight].pixels += std::max<std::int64_t>(0, right - std::max(left, width)) * h;
  }
};

Paint MakePaint(WorkBitmap& bitmap, ColorValue color) {
  color &= 0xFFFFFF;
  return Paint{&bitmap, color, color & 0xFF00FF, color >> 8 & 0xFF00FF};
}

// dst + (color - dst) * coverage / 255 for each of the four bytes of a pixel (the colour's top
// byte counting as 0), rounded to nearest. Two bytes share each 32-bit multiply;
// (v + 128 + ((v + 128) >> 8)) >> 8 is v / 255 rounded, exactly, for every v up to 255 * 255
// (halves cannot occur, 255 being odd). Coverage 0 leaves the pixel as it was; coverage 255
// gives the colour itself.
inline ColorValue Blend(ColorValue dst, const Paint& paint, std::uint32_t coverage) {
  const std::uint32_t keep = 255 - coverage;
  std::uint32_t rb = (dst & 0xFF00FF) * keep + paint.redBlue * coverage + 0x800080;
  std::uint32_t gh = (dst >> 8 & 0xFF00FF) * keep + paint.greenHigh * coverage + 0x800080;
  rb = (rb + (rb >> 8 & 0xFF00FF)) >> 8 & 0xFF00FF;
  gh = (gh + (gh >> 8 & 0xFF00FF)) >> 8 & 0xFF00FF;
  return rb | gh << 8;
}

// Blends one row of coverage values into `dst`, four pixels at a time where SSE2 is there:
// the same arithmetic as Blend, in 16-bit lanes, one lane per byte of a pixel.
inline void BlendCoverageRow(ColorValue* dst, const unsigned char* coverage, std::size_t count,
                             const Paint& paint) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(paint.color)), zero);
  const __m128i all = _mm_set1_epi16(255);
  const __m128i half = _mm_set1_epi16(128);
  for (; i + 4 <= count; i += 4) {
    std::uint32_t four;
    std::memcpy(&four, coverage + i, sizeof four);
    if (four == 0) continue;
    __m128i a = _mm_cvtsi32_si128(static_cast<int>(four));
    a = _mm_unpacklo_epi8(a, a);   // c0 c0 c1 c1 c2 c2 c3 c3
    a = _mm_unpacklo_epi16(a, a);  // each coverage four times: one per byte of its pixel
    const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    auto blendHalf = [&](__m128i d, __m128i cov) {
      __m128i v =
          _mm_add_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(all, cov)), _mm_mullo_epi16(colour, cov));
      v = _mm_add_epi16(v, half);
      return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    const __m128i low = blendHalf(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi8(a, zero));
    const __m128i high = blendHalf(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi8(a, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(low, high));
  }
#endif
  for (; i < count; ++i) dst[i] = Blend(dst[i], paint, coverage[i]);
}

// Blends `count` pixels of one coverage into row `y` from column `x`, clipped to the bitmap.
inline void BlendRun(const Paint& paint, std::int64_t x, std::int64_t y, std::int64_t count,
                     std::uint32_t coverage) {
  WorkBitmap& bmp = *paint.bitmap;
  if (coverage == 0 || y < 0 || y >= bmp.Height()) return;
  const std::int64_t from = std::max<std::int64_t>(x, 0);
  const std::int64_t to = std::min<std::int64_t>(x + count, bmp.Width());
  if (from >= to) return;
  ColorValue* row = bmp.Row(static_cast<int>(y));
  if (coverage >= 255) {
    std::fill(row + from, row + to, paint.color);
  } else {
    for (std::int64_t i = from; i < to; ++i) row[i] = Blend(row[i], paint, coverage);
  }
}

// Blends a glyph the face holds as a bitmap (embedded strikes), its top-left at (x, y), and
// adds all of its lit pixels to `sink`.
void BlendBitmap(const FT_Bitmap& glyph, std::int64_t x, std::int64_t y, const Paint& t,
                 FactsSink& sink) {
  std::vector<unsigned char> row(glyph.width);
  for (std::int64_t j = 0; j < std::int64_t{glyph.rows}; ++j) {
    // A negative pitch means the rows are stored bottom row first.
    const std::int64_t stored = glyph.pitch >= 0 ? j : std::int64_t{glyph.rows} - 1 - j;
    const unsigned char* src = glyph.buffer + stored * std::abs(glyph.pitch);
    std::int64_t first = -1;
    std::int64_t last = -1;
    for (std::int64_t i = 0; i < std::int64_t{glyph.width}; ++i) {
      unsigned coverage = 0;
      switch (glyph.pixel_mode) {
        case FT_PIXEL_MODE_MONO:
          coverage = (src[i >> 3] >> (7 - (i & 7)) & 1) ? 255 : 0;
          break;
        case FT_PIXEL_MODE_GRAY:
          coverage = glyph.num_grays > 1 ? src[i] * 255u / (glyph.num_grays - 1u) : src[i];
          break;
        case FT_PIXEL_MODE_BGRA:
          coverage = src[i * 4 + 3];
          break;
        default:
          return;
      }
      row[static_cast<std::size_t>(i)] = static_cast<unsigned char>(std::min(coverage, 255u));
      if (coverage != 0) {
        if (first < 0) first = i;
        last = i;
        BlendRun(t, x + i, y + j, 1, std::min(coverage, 255u));
      }
    }
    if (first >= 0) sink.AddRow(row.data(), x, y + j, glyph.width, first, last);
  }
}

}  // namespace

struct FontRenderer::Impl {
  FT_Library library = nullptr;
  std::map<std::pair<std::string, int>, std::unique_ptr<FaceEntry>> faces;
  std::set<std::pair<std::string, int>> brokenFallbacks;
  std::vector<std::pair<FontDescription, std::unique_ptr<ResolvedFont>>> resolved;
  std::size_t lastResolved = 0;         // index into resolved of the last description asked for
  std::vector<unsigned char> coverage;  // glyph coverage, reused from glyph to glyph
  std::vector<const FaceEntry*> byId;   // every face opened, by its number

  Impl() {
    InitFontconfigOnce();
    if (FT_Error error = FT_Init_FreeType(&library))
      throw FontError("Cannot start FreeType: " + DescribeFreeTypeError(error));
    // Outlines are rendered through FT_Outline_Render, which uses the current renderer:
    // make that the anti-aliasing one.
    if (FT_Module smooth = FT_Get_Module(library, "smooth"))
      FT_Set_Renderer(library, reinterpret_cast<FT_Renderer>(smooth), 0, nullptr);
  }

  ~Impl() {
    resolved.clear();
    for (auto& [key, entry] : faces) FT_Done_Face(entry->face);  // frees its sizes too
    faces.clear();
    FT_Done_FreeType(library);
  }

  FaceEntry& OpenFace(const std::string& file, int index) {
    auto key = std::make_pair(file, index);
    if (auto it = faces.find(key); it != faces.end()) return *it->second;
    FT_Face face = nullptr;
    if (FT_Error error = FT_New_Face(library, file.c_str(), index, &face)) {
      throw FontError("Cannot open font file '" + file + "': " + DescribeFreeTypeError(error));
    }
    auto entry = std::make_unique<FaceEntry>();
    entry->face = face;
    entry->file = file;
    entry->index = index;
    entry->id = static_cast<int>(byId.size());
    if (face->charmap == nullptr) {
      if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0)
        entry->symbolMap = true;
      else if (face->num_charmaps > 0)
        FT_Set_Charmap(face, face->charmaps[0]);
    } else {
      entry->symbolMap = face->charmap->encoding == FT_ENCODING_MS_SYMBOL;
    }
    byId.push_back(entry.get());
    return *faces.emplace(std::move(key), std::move(entry)).first->second;
  }

  FT_Size SizeFor(FaceEntry& entry, int ppem) {
    for (const auto& [px, size] : entry.sizes)
      if (px == ppem) return size;
    FT_Face face = entry.face;
    FT_Size size = nullptr;
    FT_Error error = FT_New_Size(face, &size);
    if (error == 0) error = FT_Activate_Size(size);
    if (error == 0) {
      if (FT_IS_SCALABLE(face) || face->num_fixed_sizes == 0) {
        error = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem));
      } else {
        // A bitmap-only face: take the strike nearest to the wanted em height.
        int best = 0;
        for (int i = 1; i < face->num_fixed_sizes; ++i) {
          if (std::abs(face->available_sizes[i].y_ppem / 64 - ppem) <
              std::abs(face->available_sizes[best].y_ppem / 64 - ppem))
            best = i;
        }
        error = FT_Select_Size(face, best);
      }
    }
    if (error != 0) {
      if (size != nullptr) FT_Done_Size(size);
      throw FontError("Cannot use font file '" + entry.file + "' at " + std::to_string(ppem) +
                      " pixels: " + DescribeFreeTypeError(error));
    }
    entry.sizes.emplace_back(ppem, size);
    return size;
  }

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

  // The request fontconfig matches faces against: family, the character set's language,
  // weight and slant.
  static PatternPtr MakeRequest(const FontDescription& font, bool withFamily) {
    PatternPtr request(FcPatternCreate());
    if (!request) throw std::bad_alloc();
    if (withFamily && !font.face.empty())
      FcPatternAddString(request.get(), FC_FAMILY,
                         reinterpret_cast<const FcChar8*>(font.face.c_str()));
    const char* lang = CharsetLanguage(font.charset);
    if (lang != nullptr && *lang != '\0')
      FcPatternAddString(request.get(), FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    FcPatternAddInteger(request.get(), FC_WEIGHT, font.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(request.get(), FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, request.get(), FcMatchPattern);
    FcDefaultSubstitute(request.get());
    return request;
  }

  static std::string PatternString(FcPattern* p, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(p, object, 0, &value) != FcResultMatch || value == nullptr) return {};
    return reinterpret_cast<const char*>(value);
  }

  std::unique_ptr<ResolvedFont> ResolveNew(const FontDescription& font) {
    auto rf = std::make_unique<ResolvedFont>();
    rf->wantBold = font.bold;
    rf->wantItalic = font.italic;
    GlyphSource& primary = rf->primary;
    if (!font.fontFile.empty()) {
      FaceEntry& entry = OpenFace(font.fontFile, font.faceIndex);
      FT_Face face = entry.face;
      rf->info.family = face->family_name ? face->family_name : "";
      rf->info.style = face->style_name ? face->style_name : "";
      rf->info.file = font.fontFile;
      rf->info.index = font.faceIndex;
      primary.face = &entry;
      const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
      const bool faceBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ||
                            (os2 != nullptr && os2->version != 0xFFFF && os2->usWeightClass >= 600);
      primary.embolden = font.bold && !faceBold;
      if (font.italic && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0) {
        primary.matrix = FT_Matrix{kOne, kObliqueShear, 0, kOne};
        primary.transform = true;
      }
      rf->fallbackRequest = MakeRequest(font, false);
    } else {
      rf->fallbackRequest = MakeRequest(font, true);
      FcResult result = FcResultNoMatch;
      PatternPtr match(FcFontMatch(nullptr, rf->fallbackRequest.get(), &result));
      std::string file = match ? PatternString(match.get(), FC_FILE) : std::string();
      if (file.empty()) throw FontError("No installed font matches '" + font.face + "'");
      int index = 0;
      FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
      FaceEntry& entry = OpenFace(file, index);
      rf->info.family = PatternString(match.get(), FC_FAMILY);
      rf->info.style = PatternString(match.get(), FC_STYLE);
      if (rf->info.family.empty() && entry.face->family_name)
        rf->info.family = entry.face->family_name;
      if (rf->info.style.empty() && entry.face->style_name) rf->info.style = entry.face->style_name;
      rf->info.file = file;
      rf->info.index = index;
      primary.face = &entry;
      SynthesisFromPattern(match.get(), font.bold, font.italic, primary);
    }
    rf->info.syntheticBold = primary.embolden;
    rf->info.syntheticItalic = primary.transform;

    FT_Face face = primary.face->face;
    const int ppem = PixelsPerEm(face, font.height);
    primary.size = SizeFor(*primary.face, ppem);
    FontMetrics& m = rf->metrics;
    if (FT_IS_SCALABLE(face) && face->units_per_EM > 0) {
      const auto [ascent, descent] = CellUnits(face);
      m.pixelsPerEm = ppem;
      m.ascent = static_cast<int>(RoundDiv(ascent * ppem, face->units_per_EM));
      m.descent = static_cast<int>(RoundDiv(descent * ppem, face->units_per_EM));
    } else {
      const FT_Size_Metrics& sm = primary.size->metrics;
      m.pixelsPerEm = sm.y_ppem;
      m.ascent = static_cast<int>(RoundDiv(sm.ascender, 64));
      m.descent = static_cast<int>(RoundDiv(-sm.descender, 64));
    }
    LineMetricsOf(face, m.pixelsPerEm, rf->underline, rf->strikeOut);
    return rf;
  }

  // The fallback face for a character the primary face lacks, looked up once per code point.
  const FallbackHit& Fallback(ResolvedFont& rf, char32_t cp) {
    if (auto it = rf.fallbackFor.find(cp); it != rf.fallbackFor.end()) return it->second;
    return rf.fallbackFor.emplace(cp, SearchFallback(rf, cp)).first->second;
  }

  FallbackHit SearchFallback(ResolvedFont& rf, char32_t cp) {
    if (!rf.fallbackSorted) {
      rf.fallbackSorted = true;
      FcResult result = FcResultNoMatch;
      rf.fallbackFonts.reset(
          FcFontSort(nullptr, rf.fallbackRequest.get(), FcTrue, nullptr, &result));
    }
    if (!rf.fallbackFonts) return {};
    const FcFontSet& set = *rf.fallbackFonts;
    for (int i = 0; i < set.nfont; ++i) {
      FcPattern* candidate = set.fonts[i];
      FcCharSet* chars = nullptr;
      if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &chars) != FcResultMatch ||
          !FcCharSetHasChar(chars, cp))
        continue;
      const std::string file = PatternString(candidate, FC_FILE);
      int index = 0;
      FcPatternGetInteger(candidate, FC_INDEX, 0, &index);
      if (file.empty() || (file == rf.info.file && index == rf.info.index)) continue;
      // A face already used for other characters.
      for (std::size_t s = 0; s < rf.fallbacks.size(); ++s) {
        const FaceEntry& entry = *rf.fallbacks[s].face;
        if (entry.file == file && entry.index == index) {
          if (FT_UInt glyph = entry.CharIndex(cp)) return {static_cast<int>(s), glyph};
          break;
        }
      }
      auto key = std::make_pair(file, index);
      if (brokenFallbacks.count(key) != 0) continue;
      try {
        FaceEntry& entry = OpenFace(file, index);
        const FT_UInt glyph = entry.CharIndex(cp);
        if (glyph == 0) continue;
        GlyphSource source;
        source.face = &entry;
        source.size = SizeFor(entry, rf.metrics.pixelsPerEm);
        PatternPtr prepared(FcFontRenderPrepare(nullptr, rf.fallbackRequest.get(), candidate));
        SynthesisFromPattern(prepared ? prepared.get() : candidate, rf.wantBold, rf.wantItalic,
                             source);
        rf.fallbacks.push_back(source);
        return {static_cast<int>(rf.fallbacks.size() - 1), glyph};
      } catch (const FontError&) {
        brokenFallbacks.insert(std::move(key));
      }
    }
    return {};
  }

  // Loads one glyph into its face's slot, with the source's size, transform and emboldening.
  static FT_GlyphSlot LoadGlyph(const GlyphSource& source, FT_UInt glyph) {
    FaceEntry& entry = *source.face;
    FT_Face face = entry.face;
    if (face->size != source.size) FT_Activate_Size(source.size);
    if (source.transform != entry.transformed ||
        (source.transform &&
         (source.matrix.xx != entry.matrix.xx || source.matrix.xy != entry.matrix.xy ||
          source.matrix.yx != entry.matrix.yx || source.matrix.yy != entry.matrix.yy))) {
      FT_Matrix matrix = source.matrix;
      FT_Set_Transform(face, source.transform ? &matrix : nullptr, nullptr);
      entry.transformed = source.transform;
      entry.matrix = source.matrix;
    }
    if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != 0) return nullptr;
    if (source.embolden) FT_GlyphSlot_Embolden(face->glyph);
    return face->glyph;
  }

  // Draws one glyph with its origin at (penX, baseline) and adds its ink to `sink`; returns
  // its advance in pixels.
  std::int64_t DrawGlyph(const Paint& paint, FactsSink& sink, const GlyphSource& source,
                         FT_UInt glyph, std::int64_t penX, std::int64_t baseline) {
    FT_GlyphSlot slot = LoadGlyph(source, glyph);
    if (slot == nullptr) return 0;
    const std::int64_t advance = RoundDiv(slot->advance.x, 64);
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      DrawOutline(paint, sink, slot->outline, penX, baseline);
    } else if (slot->format == FT_GLYPH_FORMAT_BITMAP) {
      BlendBitmap(slot->bitmap, penX + slot->bitmap_left, baseline - slot->bitmap_top, paint, sink);
    }
    return advance;
  }

  // Rasterises rows top .. bottom-1 and columns x0 .. x0+columns-1 (bitmap coordinates) of
  // an outline whose origin stands at (penX, baseline), in bands of at most bandRows rows,
  // and calls row(y, coverage) for each row. `moved` is how far the outline has been moved
  // from where it was loaded (26.6 units); calls on one outline share it, so that each moves
  // it only by the difference.
  template <typename Row>
  void Raster(FT_Outline& outline, FT_Vector& moved, std::int64_t penX, std::int64_t baseline,
              std::int64_t x0, std::int64_t columns, std::int64_t top, std::int64_t bottom,
              std::int64_t bandRows, Row row) {
    if (columns <= 0 || top >= bottom) return;
    if (coverage.size() < static_cast<std::size_t>(bandRows * columns))
      coverage.resize(static_cast<std::size_t>(bandRows * columns));
    // Raster column 0 is bitmap column x0. The raster counts rows upwards from the bottom of
    // its target, so a band ending at bitmap row `end` needs the baseline at raster row
    // end - baseline. Every shift is bounded by the glyph's own extent.
    const FT_Pos dx = static_cast<FT_Pos>((penX - x0) * 64);
    for (std::int64_t from = top; from < bottom; from += bandRows) {
      const std::int64_t end = std::min(from + bandRows, bottom);
      const FT_Pos dy = static_cast<FT_Pos>((end - baseline) * 64);
      FT_Outline_Translate(&outline, dx - moved.x, dy - moved.y);
      moved = {dx, dy};
      const std::size_t bytes = static_cast<std::size_t>((end - from) * columns);
      std::fill_n(coverage.data(), bytes, static_cast<unsigned char>(0));
      FT_Bitmap target{};
      target.rows = static_cast<unsigned>(end - from);
      target.width = static_cast<unsigned>(columns);
      target.pitch = static_cast<int>(columns);
      target.buffer = coverage.data();
      target.num_grays = 256;
      target.pixel_mode = FT_PIXEL_MODE_GRAY;
      FT_Raster_Params params{};
      params.target = &target;
      params.flags = FT_RASTER_FLAG_AA;
      if (FT_Outline_Render(library, &outline, &params) != 0) break;
      for (std::int64_t y = from; y < end; ++y) row(y, coverage.data() + (y - from) * columns);
    }
  }

  // Rasterises an outline (origin at (penX, baseline)), blends the part inside the bitmap
  // and adds every lit pixel to `sink`, those outside included, so that what the edges cut
  // off is counted exactly. The part inside the bitmap is rasterised into a window clipped
  // to it (so its coverage does not depend on how much of the glyph lies outside); the parts
  // beyond an edge only when the glyph reaches there, and only to be counted. Tall windows
  // are done in bands so that the buffer stays small. A glyph larger than kWholeGlyphPixels
  // is rasterised only where it meets the bitmap, and its ink outside is taken from its
  // control box (an upper bound).
  void DrawOutline(const Paint& paint, FactsSink& sink, FT_Outline& outline, std::int64_t penX,
                   std::int64_t baseline) {
    WorkBitmap& bmp = *paint.bitmap;
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    const std::int64_t gx0 = penX + FloorPixels(box.xMin);
    const std::int64_t gx1 = penX + CeilPixels(box.xMax);
    const std::int64_t gy0 = baseline - CeilPixels(box.yMax);
    const std::int64_t gy1 = baseline - FloorPixels(box.yMin);
    if (gx0 >= gx1 || gy0 >= gy1) return;
    const bool whole = (gx1 - gx0) * (gy1 - gy0) <= kWholeGlyphPixels;
    if (!whole) sink.AddRect(gx0, gy0, gx1, gy1);
    // The part of the glyph's box inside the bitmap.
    const std::int64_t x0 = std::max<std::int64_t>(gx0, 0);
    const std::int64_t x1 = std::min<std::int64_t>(gx1, bmp.Width());
    const std::int64_t y0 = std::max<std::int64_t>(gy0, 0);
    const std::int64_t y1 = std::min<std::int64_t>(gy1, bmp.Height());
    FT_Vector moved{0, 0};  // the outline is the glyph slot's, loaded anew for every glyph

    // Counts the lit pixels of one row of a window whose first column is `left`.
    auto counter = [&](std::int64_t left, std::int64_t columns) {
      return [&sink, left, columns](std::int64_t y, const unsigned char* cov) {
        std::int64_t first = 0;
        while (first < columns && cov[first] == 0) ++first;
        if (first == columns) return;
        std::int64_t last = columns - 1;
        while (cov[last] == 0) --last;
        sink.AddRow(cov, left, y, columns, first, last);
      };
    };
    auto bands = [](std::int64_t columns, std::int64_t rows) {
      return std::clamp<std::int64_t>(kBandPixels / columns, 1, rows);
    };
    if (x0 < x1 && y0 < y1) {
      const std::int64_t columns = x1 - x0;
      auto count = counter(x0, columns);
      Raster(outline, moved, penX, baseline, x0, columns, y0, y1, bands(columns, y1 - y0),
             [&](std::int64_t y, const unsigned char* cov) {
               if (whole) count(y, cov);
               BlendCoverageRow(bmp.Row(static_cast<int>(y)) + x0, cov,
                                static_cast<std::size_t>(columns), paint);
             });
    }
    if (!whole) return;
    // Above and below the bitmap across the glyph's width; beside it, in the bitmap's rows.
    const std::int64_t width = gx1 - gx0;
    if (gy0 < y0) {
      const std::int64_t end = std::min(y0, gy1);
      Raster(outline, moved, penX, baseline, gx0, width, gy0, end, bands(width, end - gy0),
             counter(gx0, width));
    }
    if (gy1 > y1) {
      const std::int64_t from = std::max(y1, gy0);
      Raster(outline, moved, penX, baseline, gx0, width, from, gy1, bands(width, gy1 - from),
             counter(gx0, width));
    }
    if (y0 < y1 && gx0 < x0) {
      const std::int64_t columns = std::min(x0, gx1) - gx0;
      Raster(outline, moved, penX, baseline, gx0, columns, y0, y1, bands(columns, y1 - y0),
             counter(gx0, columns));
    }
    if (y0 < y1 && gx1 > x1) {
      const std::int64_t from = std::max(x1, gx0);
      Raster(outline, moved, penX, baseline, from, gx1 - from, y0, y1, bands(gx1 - from, y1 - y0),
             counter(from, gx1 - from));
    }
  }

  void DrawLine(const Paint& target, FactsSink& sink, std::int64_t left, std::int64_t right,
                std::int64_t top, int thickness) {
    if (right <= left) return;
    sink.AddRect(left, top, right, top + thickness);
    const std::int64_t height = target.bitmap->Height();
    for (std::int64_t y = std::max<std::int64_t>(top, 0);
         y < std::min<std::int64_t>(top + thickness, height); ++y)
      BlendRun(target, left, y, right - left, 255);
  }
};

FontRenderer::FontRenderer() : impl_(std::make_unique<Impl>()) {}
FontRenderer::~FontRenderer() = default;

ResolvedFace FontRenderer::Resolve(const FontDescription& font) {
  return impl_->Get(font).info;
}

FontMetrics FontRenderer::Metrics(const FontDescription& font) {
  return impl_->Get(font).metrics;
}

ResolvedFace FontRenderer::FaceInfo(int id) const {
  ResolvedFace info;
  if (id < 0 || static_cast<std::size_t>(id) >= impl_->byId.size()) return info;
  const FaceEntry& entry = *impl_->byId[static_cast<std::size_t>(id)];
  info.family = entry.face->family_name ? entry.face->family_name : "";
  info.style = entry.face->style_name ? entry.face->style_name : "";
  info.file = entry.file;
  info.index = entry.index;
  return info;
}

std::string FontRenderer::FreeTypeVersion() const {
  FT_Int major = 0, minor = 0, patch = 0;
  FT_Library_Version(impl_->library, &major, &minor, &patch);
  return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

TextFacts FontRenderer::DrawText(WorkBitmap& bitmap, const FontDescription& font, ColorValue color,
                                 int x, int y, std::u16string_view text) {
  ResolvedFont& rf = impl_->Get(font);
  TextFacts facts;
  if (text.empty()) return facts;
  facts.chars.reserve(text.size());
  const Paint paint = MakePaint(bitmap, color);
  FactsSink sink{&facts, bitmap.Width(), bitmap.Height()};
  const std::int64_t baseline = std::int64_t{y} + rf.metrics.ascent;
  std::int64_t pen = x;
  const FaceEntry& primaryFace = *rf.primary.face;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    char32_t cp = unit;
    bool lone = false;
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      lone = true;
    }
    const GlyphSource* source = &rf.primary;
    FaceUse use = FaceUse::kPrimary;
    FT_UInt glyph = lone ? 0 : primaryFace.CharIndex(cp);
    if (glyph == 0) {
      use = FaceUse::kMissing;
      if (!lone) {
        const FallbackHit& hit = impl_->Fallback(rf, cp);
        if (hit.source >= 0) {
          source = &rf.fallbacks[static_cast<std::size_t>(hit.source)];
          glyph = hit.glyph;
          use = FaceUse::kFallback;
        }
      }
    }
    facts.chars.push_back({cp, use, source->face->id});
    pen += impl_->DrawGlyph(paint, sink, *source, glyph, pen, baseline);
  }
  if (font.underline)
    impl_->DrawLine(paint, sink, x, pen, baseline + rf.underline.top, rf.underline.thickness);
  if (font.strikeOut)
    impl_->DrawLine(paint, sink, x, pen, baseline + rf.strikeOut.top, rf.strikeOut.thickness);
  facts.SetSpans(bitmap.Width(), bitmap.Height());
  return facts;
}

}  // namespace tess
