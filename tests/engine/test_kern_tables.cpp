// Pair kerning read from GPOS and kern table bytes made by hand: glyph pairs, class pairs,
// extension lookups, the first subtable of a lookup deciding a pair, lookups adding up, and the
// legacy kern table of fonts without GPOS kerning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/KernTables.h"

namespace tess {
namespace {

// Big-endian bytes, with offsets patched in once the parts they point to are placed.
struct Writer {
  std::string bytes;
  std::size_t Here() const { return bytes.size(); }
  void U16(unsigned v) {
    bytes += static_cast<char>(v >> 8 & 0xFF);
    bytes += static_cast<char>(v & 0xFF);
  }
  void U32(std::uint32_t v) {
    U16(v >> 16);
    U16(v & 0xFFFF);
  }
  void Tag(const char* tag) { bytes.append(tag, 4); }
  void PatchU16(std::size_t at, unsigned v) {
    bytes[at] = static_cast<char>(v >> 8 & 0xFF);
    bytes[at + 1] = static_cast<char>(v & 0xFF);
  }
};

// A pair positioning subtable: format 1 lists (first, second, value) pairs; format 2 gives
// glyph classes and a class matrix. Value records hold XAdvance only (value format 0x0004),
// or XPlacement and XAdvance (0x0005) where `placement` is set, to check the field's place.
struct PairPos {
  int format = 1;
  bool placement = false;
  // Format 1: first glyph -> (second, value).
  std::vector<std::pair<std::uint16_t, std::vector<std::pair<std::uint16_t, int>>>> sets;
  // Format 2.
  std::vector<std::uint16_t> covered;                   // the first glyphs
  std::vector<std::pair<std::uint16_t, int>> classes1;  // glyph -> class (others: 0)
  std::vector<std::pair<std::uint16_t, int>> classes2;
  std::vector<std::vector<int>> matrix;                 // [class1][class2]
};

void WriteValue(Writer& w, const PairPos& p, int value) {
  if (p.placement) w.U16(static_cast<std::uint16_t>(-7));  // XPlacement: not an advance
  w.U16(static_cast<std::uint16_t>(value));
}

void WriteCoverage(Writer& w, const std::vector<std::uint16_t>& glyphs) {
  w.U16(1);
  w.U16(static_cast<unsigned>(glyphs.size()));
  for (std::uint16_t g : glyphs) w.U16(g);
}

void WriteClassDef(Writer& w, std::vector<std::pair<std::uint16_t, int>> classes) {
  std::sort(classes.begin(), classes.end());  // ranges in glyph order, as the format asks
  w.U16(2);  // ranges of one glyph each
  w.U16(static_cast<unsigned>(classes.size()));
  for (const auto& [g, c] : classes) {
    w.U16(g);
    w.U16(g);
    w.U16(static_cast<unsigned>(c));
  }
}

std::string Subtable(const PairPos& p) {
  Writer w;
  const unsigned valueFormat = p.placement ? 0x0005 : 0x0004;
  w.U16(p.format);
  const std::size_t coverageAt = w.Here();
  w.U16(0);
  w.U16(valueFormat);
  w.U16(0);  // value format 2: nothing for the second glyph
  if (p.format == 1) {
    w.U16(static_cast<unsigned>(p.sets.size()));
    std::vector<std::size_t> setOffsets;
    for (std::size_t i = 0; i < p.sets.size(); ++i) {
      setOffsets.push_back(w.Here());
      w.U16(0);
    }
    for (std::size_t i = 0; i < p.sets.size(); ++i) {
      w.PatchU16(setOffsets[i], static_cast<unsigned>(w.Here()));
      w.U16(static_cast<unsigned>(p.sets[i].second.size()));
      for (const auto& [second, value] : p.sets[i].second) {
        w.U16(second);
        WriteValue(w, p, value);
      }
    }
    w.PatchU16(coverageAt, static_cast<unsigned>(w.Here()));
    std::vector<std::uint16_t> firsts;
    for (const auto& set : p.sets) firsts.push_back(set.first);
    WriteCoverage(w, firsts);
  } else {
    const std::size_t class1At = w.Here();
    w.U16(0);
    const std::size_t class2At = w.Here();
    w.U16(0);
    w.U16(static_cast<unsigned>(p.matrix.size()));
    w.U16(static_cast<unsigned>(p.matrix.front().size()));
    for (const auto& row : p.matrix)
      for (int value : row) WriteValue(w, p, value);
    w.PatchU16(coverageAt, static_cast<unsigned>(w.Here()));
    WriteCoverage(w, p.covered);
    w.PatchU16(class1At, static_cast<unsigned>(w.Here()));
    WriteClassDef(w, p.classes1);
    w.PatchU16(class2At, static_cast<unsigned>(w.Here()));
    WriteClassDef(w, p.classes2);
  }
  return w.bytes;
}

// A GPOS table whose `kern` feature holds `lookups` (each a list of subtables), the ones
// marked `extension` behind extension lookups; plus a `liga`-like feature whose lookup must
// not count.
std::string Gpos(const std::vector<std::vector<PairPos>>& lookups, bool extension = false,
                 const std::vector<PairPos>& otherFeature = {}) {
  Writer w;
  w.U16(1);
  w.U16(0);
  w.U16(0);  // script list: not read
  const std::size_t featureListAt = w.Here();
  w.U16(0);
  const std::size_t lookupListAt = w.Here();
  w.U16(0);
  std::vector<std::vector<PairPos>> all = lookups;
  if (!otherFeature.empty()) all.push_back(otherFeature);
  // Feature list: "kern" with the lookups given, "mark" with the other one.
  w.PatchU16(featureListAt, static_cast<unsigned>(w.Here()));
  const std::size_t features = w.Here();
  w.U16(otherFeature.empty() ? 1 : 2);
  w.Tag("kern");
  w.U16(0);
  if (!otherFeature.empty()) {
    w.Tag("mark");
    w.U16(0);
  }
  w.PatchU16(features + 6, static_cast<unsigned>(w.Here() - features));
  w.U16(0);
  w.U16(static_cast<unsigned>(lookups.size()));
  for (std::size_t i = 0; i < lookups.size(); ++i) w.U16(static_cast<unsigned>(i));
  if (!otherFeature.empty()) {
    w.PatchU16(features + 12, static_cast<unsigned>(w.Here() - features));
    w.U16(0);
    w.U16(1);
    w.U16(static_cast<unsigned>(lookups.size()));
  }
  // Lookup list.
  w.PatchU16(lookupListAt, static_cast<unsigned>(w.Here()));
  const std::size_t list = w.Here();
  w.U16(static_cast<unsigned>(all.size()));
  std::vector<std::size_t> lookupOffsets;
  for (std::size_t i = 0; i < all.size(); ++i) {
    lookupOffsets.push_back(w.Here());
    w.U16(0);
  }
  for (std::size_t i = 0; i < all.size(); ++i) {
    w.PatchU16(lookupOffsets[i], static_cast<unsigned>(w.Here() - list));
    const std::size_t lookup = w.Here();
    w.U16(extension ? 9 : 2);
    w.U16(0);
    w.U16(static_cast<unsigned>(all[i].size()));
    std::vector<std::size_t> subOffsets;
    for (std::size_t s = 0; s < all[i].size(); ++s) {
      subOffsets.push_back(w.Here());
      w.U16(0);
    }
    for (std::size_t s = 0; s < all[i].size(); ++s) {
      w.PatchU16(subOffsets[s], static_cast<unsigned>(w.Here() - lookup));
      if (extension) {
        w.U16(1);
        w.U16(2);
        w.U32(8);  // the subtable right after this header
      }
      w.bytes += Subtable(all[i][s]);
    }
  }
  return w.bytes;
}

// A legacy kern table (version 0) of one horizontal format 0 subtable.
std::string LegacyKern(const std::vector<KernPair>& pairs) {
  Writer w;
  w.U16(0);
  w.U16(1);
  w.U16(0);
  w.U16(static_cast<unsigned>(14 + 6 * pairs.size()));
  w.U16(0x0001);  // horizontal, format 0
  w.U16(static_cast<unsigned>(pairs.size()));
  w.U16(0);
  w.U16(0);
  w.U16(0);
  for (const KernPair& p : pairs) {
    w.U16(p.left);
    w.U16(p.right);
    w.U16(static_cast<std::uint16_t>(p.value));
  }
  return w.bytes;
}

TEST(KernTables, PairsFromEachKindOfTable) {
  // Glyphs: 1 A, 2 V, 3 T, 4 o, 5 y, 9 (not exported).
  const PairPos pairs{1, false, {{1, {{2, -80}, {9, -20}}}, {3, {{4, -120}, {5, 0}}}}, {}, {}, {}, {}};
  PairPos classes;
  classes.format = 2;
  classes.covered = {3, 4};
  classes.classes1 = {{3, 1}};                  // T class 1, o class 0
  classes.classes2 = {{4, 1}, {5, 1}, {1, 2}};  // o y class 1, A class 2, others 0
  classes.matrix = {{0, 0, 15}, {0, -60, -30}};
  PairPos placed = pairs;
  placed.placement = true;
  const std::vector<std::uint16_t> exported = {5, 4, 3, 2, 1, 1};
  struct Case {
    const char* name;
    std::string gpos, kern;
    std::vector<KernPair> expected;
    bool fromGpos;
  };
  const std::vector<Case> cases = {
      {"glyph pairs; a pair with a glyph not exported and a zero pair left out",
       Gpos({{pairs}}), "", {{1, 2, -80}, {3, 4, -120}}, true},
      {"value records with XPlacement before XAdvance", Gpos({{placed}}), "",
       {{1, 2, -80}, {3, 4, -120}}, true},
      {"class pairs: every glyph of a class, class 0 for glyphs no class lists",
       Gpos({{classes}}), "", {{3, 1, -30}, {3, 4, -60}, {3, 5, -60}, {4, 1, 15}}, true},
      {"behind extension lookups", Gpos({{classes}}, true), "",
       {{3, 1, -30}, {3, 4, -60}, {3, 5, -60}, {4, 1, 15}}, true},
      // Within one lookup the glyph pair subtable decides T o (-120) and T y (0) before the
      // class subtable; A V only the first gives, T A only the second.
      {"first subtable of a lookup decides", Gpos({{pairs, classes}}), "",
       {{1, 2, -80}, {3, 1, -30}, {3, 4, -120}, {4, 1, 15}}, true},
      // In two lookups both apply and add up.
      {"lookups add up", Gpos({{pairs}, {classes}}), "",
       {{1, 2, -80}, {3, 1, -30}, {3, 4, -180}, {3, 5, -60}, {4, 1, 15}}, true},
      {"a lookup of another feature does not count", Gpos({{pairs}}, false, {classes}), "",
       {{1, 2, -80}, {3, 4, -120}}, true},
      {"the kern table when GPOS has no kerning", Gpos({}),
       LegacyKern({{1, 2, -50}, {2, 9, -10}, {3, 4, -70}}), {{1, 2, -50}, {3, 4, -70}}, false},
      {"GPOS kerning wins over the kern table", Gpos({{pairs}}), LegacyKern({{1, 2, -50}}),
       {{1, 2, -80}, {3, 4, -120}}, true},
      {"no tables", "", "", {}, false},
      {"junk", std::string("\x00\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10), "\xFF\xFF", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KernTables tables(c.gpos, c.kern);
    EXPECT_EQ(tables.PairsAmong(exported), c.expected);
    EXPECT_EQ(tables.Any(), !c.expected.empty());
    EXPECT_EQ(tables.FromGpos(), c.fromGpos);
  }
}

TEST(KernTables, DamagedTablesAreReadAsFarAsTheyHold) {
  const PairPos pairs{1, false, {{1, {{2, -80}}}}, {}, {}, {}, {}};
  const std::string whole = Gpos({{pairs}});
  // Every cut of the table reads without a fault and never finds a pair the whole lacks.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    const std::vector<KernPair> found = KernTables(whole.substr(0, size), "").PairsAmong({1, 2});
    EXPECT_TRUE(found.empty() || found == (std::vector<KernPair>{{1, 2, -80}}));
  }
}

}  // namespace
}  // namespace tess
