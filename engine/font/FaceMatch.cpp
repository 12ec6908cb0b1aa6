// Matches a description to a face (fontconfig or a named file) and picks the styles to synthesise.
#include "engine/font/FaceMatch.h"

#include FT_BDF_H
#include FT_TRUETYPE_TABLES_H

#include "engine/font/Strikes.h"

#include <mutex>
#include <new>

namespace tess::font {

namespace {

// Horizontal shear of a slanted upright face, 0.2 in 16.16 fixed point.
constexpr FT_Fixed kObliqueShear = 0x3333;

}  // namespace

void InitFontconfigOnce() {
  // The flag is shared by the whole process, and call_once makes a thread arriving during FcInit
  // wait until it has finished.
  static std::once_flag once;
  std::call_once(once, [] { FcInit(); });
}

std::string PatternString(FcPattern* p, const char* object) {
  FcChar8* value = nullptr;
  // The text belongs to the pattern, so it is copied into the returned string and outlives the
  // pattern.
  if (FcPatternGetString(p, object, 0, &value) != FcResultMatch || value == nullptr) return {};
  return reinterpret_cast<const char*>(value);
}

void SynthesisFromPattern(FcPattern* font, bool wantBold, bool wantItalic, GlyphSource& source) {
  FcBool embolden = FcFalse;
  // An explicit embolden value in the pattern decides alone, even when it is false and bold was
  // asked for. The weight is consulted only when the pattern has no such value.
  if (FcPatternGetBool(font, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) {
    source.embolden = embolden == FcTrue;
  } else {
    // A pattern without a weight leaves this default in place and so counts as regular, which is
    // emboldened when bold is wanted.
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    source.embolden = wantBold && weight < FC_WEIGHT_DEMIBOLD;
  }
  FcMatrix* m = nullptr;
  if (FcPatternGetMatrix(font, FC_MATRIX, 0, &m) == FcResultMatch && m != nullptr) {
    // Fontconfig's matrix holds doubles and FreeType's 16.16 fixed point, with the fraction cut
    // off: 0.2 * 65536 = 13107.2 becomes 13107. An identity matrix leaves transform off.
    source.matrix =
        FT_Matrix{static_cast<FT_Fixed>(m->xx * kOne), static_cast<FT_Fixed>(m->xy * kOne),
                  static_cast<FT_Fixed>(m->yx * kOne), static_cast<FT_Fixed>(m->yy * kOne)};
    source.transform = source.matrix.xx != kOne || source.matrix.xy != 0 || source.matrix.yx != 0 ||
                       source.matrix.yy != kOne;
  } else {
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(font, FC_SLANT, 0, &slant);
    if (wantItalic && slant == FC_SLANT_ROMAN) {
      // The shear adds 0.2 of a point's height to its x, so a point 100 units above the baseline
      // moves about 20 to the right and the baseline stays put. Faces already italic or oblique do
      // not get here.
      source.matrix = FT_Matrix{kOne, kObliqueShear, 0, kOne};
      source.transform = true;
    }
  }
}

PatternPtr FallbackRequest(const FontDescription& font, bool withFamily) {
  InitFontconfigOnce();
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
  // The configuration's rules run first and the defaults then fill in what is still unset.
  // FcFontMatch expects a request that has been through both.
  FcConfigSubstitute(nullptr, request.get(), FcMatchPattern);
  FcDefaultSubstitute(request.get());
  return request;
}

void DescribeFace(FT_Face face, ResolvedFace& info) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks an absent OS/2 table with version 0xFFFF, so a non-null pointer alone does not
  // mean that the fields can be used.
  const bool hasOs2 = os2 != nullptr && os2->version != 0xFFFF;
  info.boldFace = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ||
                  (hasOs2 && os2->usWeightClass >= 600);
  info.italicFace = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  if (hasOs2 && os2->usWidthClass >= 1 && os2->usWidthClass <= 9) info.widthClass = os2->usWidthClass;
  info.foundry.clear();
  if (hasOs2) {
    // The maker's tag is four bytes with no terminator, so it is read byte by byte. Padding and
    // unprintable bytes are dropped: 'A', 'B', space, space gives "AB".
    for (const FT_Char c : os2->achVendID)
      if (c > 0x20 && c < 0x7F) info.foundry += static_cast<char>(c);
  } else {
    BDF_PropertyRec property{};
    if (FT_Get_BDF_Property(face, "FOUNDRY", &property) == 0 &&
        property.type == BDF_PROPERTY_TYPE_ATOM && property.u.atom != nullptr)
      info.foundry = property.u.atom;
  }
}

// A named file is opened directly and judged by its own flags and tables, without fontconfig. A
// family goes through a fontconfig request, whose chosen pattern supplies the file, index, names
// and synthesis. Both paths then meet to describe the face and record the styles synthesised.
MatchedFace MatchFace(FaceCache& faces, const FontDescription& font) {
  MatchedFace matched;
  GlyphSource& primary = matched.source;
  if (!font.fontFile.empty()) {
    FaceEntry& entry = faces.Open(font.fontFile, font.faceIndex);
    FT_Face face = entry.face;
    matched.info.family = face->family_name ? face->family_name : "";
    matched.info.style = face->style_name ? face->style_name : "";
    matched.info.file = font.fontFile;
    matched.info.index = font.faceIndex;
    primary.face = &entry;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const bool faceBold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ||
                          (os2 != nullptr && os2->version != 0xFFFF && os2->usWeightClass >= 600);
    // Bold is synthesised only when neither the style flag nor a weight class of 600 or more says
    // bold, the same test DescribeFace uses for boldFace.
    primary.embolden = font.bold && !faceBold;
    if (font.italic && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0) {
      primary.matrix = FT_Matrix{kOne, kObliqueShear, 0, kOne};
      primary.transform = true;
    }
  } else {
    matched.fallbackRequest = FallbackRequest(font, true);
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, matched.fallbackRequest.get(), &result));
    // A family of bitmap strike files: the file of the size asked for, or the nearest.
    if (match) {
      // The strike files are bitmap faces, whose pixels per em is the height itself.
      const int ppem = PixelsPerEmFor(font.height, 0, 0);
      // A null result keeps fontconfig's first match.
      if (PatternPtr sized = MatchStrikeFile(matched.fallbackRequest.get(), match.get(), ppem))
        match = std::move(sized);
    }
    std::string file = match ? PatternString(match.get(), FC_FILE) : std::string();
    if (file.empty()) throw FontError("No installed font matches '" + font.face + "'");
    int index = 0;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    // A face index given with a family picks that face of the file the family matched
    // (another face of a collection); fontconfig's names then describe a face not drawn.
    const bool ownIndex = font.faceIndex != 0 && font.faceIndex != index;
    if (ownIndex) {
      index = font.faceIndex;
      FT_Long faceCount = 0;
      // Face 0 is opened just to learn how many faces the file holds, and it stays in the cache
      // with its own id. With 4 faces, indices 1 to 3 pass here and 4 throws.
      if (FT_Face probe = faces.Open(file, 0).face) faceCount = probe->num_faces;
      if (index < 0 || index >= faceCount)
        throw FontError("'" + font.face + "' matched '" + file + "', which holds " +
                        std::to_string(faceCount) + (faceCount == 1 ? " face" : " faces") +
                        ": no face " + std::to_string(index));
    }
    FaceEntry& entry = faces.Open(file, index);
    if (!ownIndex) {
      matched.info.family = PatternString(match.get(), FC_FAMILY);
      matched.info.style = PatternString(match.get(), FC_STYLE);
    }
    if (matched.info.family.empty() && entry.face->family_name)
      matched.info.family = entry.face->family_name;
    if (matched.info.style.empty() && entry.face->style_name)
      matched.info.style = entry.face->style_name;
    matched.info.file = file;
    matched.info.index = index;
    primary.face = &entry;
    SynthesisFromPattern(match.get(), font.bold, font.italic, primary);
  }
  // This must follow both ways of choosing a slant and precede the recording of syntheticItalic,
  // so that a bitmap face is not reported as slanted. The matrix may stay set, because LoadGlyph
  // ignores it while transform is off.
  if (BitmapOnly(primary.face->face)) primary.transform = false;  // strikes take no slant
  DescribeFace(primary.face->face, matched.info);
  matched.info.syntheticBold = primary.embolden;
  matched.info.syntheticItalic = primary.transform;
  return matched;
}

}  // namespace tess::font
