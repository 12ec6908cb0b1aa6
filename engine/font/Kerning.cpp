/*
 * Turns characters into glyph ids, looks up the kerning pairs among those glyphs and expands them
 * back to characters, scaled from font units to pixels. TablesOf reads the face's tables on first
 * use and keeps them in the FaceEntry, so later calls at other sizes reuse them.
 */
#include "engine/font/Kerning.h"

#include FT_TRUETYPE_TAGS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

namespace tess::font {

namespace {

// The bytes of the face's table `tag`; empty when it has none.
std::string TableBytes(FT_Face face, FT_ULong tag) {
  FT_ULong length = 0;
  // With a null buffer and zero length FreeType only reports the table's size; the second call
  // fills the buffer.
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0) return {};
  std::string bytes(length, '\0');
  if (FT_Load_Sfnt_Table(face, tag, 0, reinterpret_cast<FT_Byte*>(bytes.data()), &length) != 0)
    return {};
  return bytes;
}

const KernTables& TablesOf(FaceEntry& entry) {
  if (!entry.kern) {
    // Bitmap-only faces and faces that are no SFNT have no tables to read.
    const bool sfnt = FT_IS_SFNT(entry.face) && entry.face->units_per_EM > 0;
    // Faces without usable tables get empty ones cached, so they are not examined again.
    entry.kern = std::make_shared<const KernTables>(
        sfnt ? TableBytes(entry.face, TTAG_GPOS) : std::string(),
        sfnt ? TableBytes(entry.face, TTAG_kern) : std::string());
  }
  return *entry.kern;
}

}  // namespace

std::vector<CharacterKern> KerningAmong(FaceEntry& entry, int pixelsPerEm,
                                        const std::vector<char32_t>& codes) {
  const KernTables& tables = TablesOf(entry);
  if (!tables.Any()) return {};
  // Glyph ids of the characters; several characters may share a glyph.
  std::multimap<std::uint16_t, char32_t> charactersOf;
  std::vector<std::uint16_t> glyphs;
  for (char32_t code : codes) {
    const FT_UInt glyph = entry.CharIndex(code);
    // Glyph 0 means the face lacks the character, and ids are kept in 16 bits here.
    if (glyph == 0 || glyph > 0xFFFF) continue;
    glyphs.push_back(static_cast<std::uint16_t>(glyph));
    charactersOf.emplace(static_cast<std::uint16_t>(glyph), code);
  }
  const double unitsPerEm = entry.face->units_per_EM;
  std::vector<CharacterKern> out;
  for (const KernPair& pair : tables.PairsAmong(glyphs)) {
    if (pair.value == 0) continue;
    // For example, -100 units at 20 pixels per em and 1000 units per em give -2 pixels.
    const double pixels = double(pair.value) * pixelsPerEm / unitsPerEm;
    const auto lefts = charactersOf.equal_range(pair.left);
    const auto rights = charactersOf.equal_range(pair.right);
    for (auto l = lefts.first; l != lefts.second; ++l)
      for (auto r = rights.first; r != rights.second; ++r)
        out.push_back({l->second, r->second, pixels});
  }
  std::sort(out.begin(), out.end(), [](const CharacterKern& a, const CharacterKern& b) {
    return a.left != b.left ? a.left < b.left : a.right < b.right;
  });
  // A code listed twice in `codes` yields the same entry twice; sorting has put the copies side by
  // side, as std::unique needs.
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

}  // namespace tess::font
