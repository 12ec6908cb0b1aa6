// A font's pair kerning read from its table bytes: the pair adjustments of the GPOS `kern`
// feature (pair positioning lookups, glyph pairs and class pairs, also behind extension
// lookups) or, for a font without them, its legacy `kern` table (format 0). Plain bytes in,
// glyph ids and font units out: no FreeType here, so that the reading can be tested and fuzzed
// on bytes made by hand.
//
// What a pair's value is: the change to the first glyph's advance (GPOS value record 1's
// XAdvance; the kern table's value), in font units, negative closing the pair up. Within a
// lookup the first subtable that covers a pair decides it; the values of the feature's
// lookups add up, as a shaper applies them one after the other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

// One kerning pair.
struct KernPair {
  std::uint16_t left = 0;   // glyph id of the first glyph
  std::uint16_t right = 0;  // glyph id of the second
  int value = 0;            // font units, never 0
  bool operator==(const KernPair&) const = default;
};

class KernTables {
 public:
  // Reads `gpos` (the GPOS table's bytes, or empty) and `kern` (the kern table's, or empty).
  // Damaged or unknown parts are passed over: a font's kerning is a nicety, never a reason to
  // refuse it. The bytes are copied.
  KernTables(std::string_view gpos, std::string_view kern);

  // True when the font has kerning of either kind.
  bool Any() const { return !lookups_.empty() || !legacy_.empty(); }
  // True when the pairs come from GPOS (false: the legacy kern table, or none).
  bool FromGpos() const { return !lookups_.empty(); }

  // Every pair of `glyphs` (ids, any order, repeats allowed) with a value other than 0,
  // sorted by left then right. Costs about the pairs the tables hold for these glyphs, plus
  // the class pairs of the glyphs a class-pair subtable covers.
  std::vector<KernPair> PairsAmong(const std::vector<std::uint16_t>& glyphs) const;

 private:
  struct Subtable {
    std::uint32_t at = 0;  // offset of the pair positioning subtable in gpos_
  };
  struct Lookup {
    std::vector<Subtable> subtables;
  };
  std::string gpos_;
  std::vector<Lookup> lookups_;
  std::vector<KernPair> legacy_;  // sorted by left then right
};

}  // namespace tess
