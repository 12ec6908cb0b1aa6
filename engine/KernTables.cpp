/*
 * Finds pair kerning in raw font tables in two stages. The constructor walks the GPOS feature and
 * lookup lists once and keeps the offsets of usable pair subtables within its own copy of the
 * bytes; when it keeps none, it decodes the legacy table into a sorted pair list. PairsAmong then
 * filters that list, or returns to the GPOS bytes at the kept offsets and works out coverage,
 * classes and values for the glyphs asked about. Table reads go through Bytes, so a cut-off table
 * reads as zeros instead of memory outside it.
 */
#include "engine/KernTables.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

namespace tess {

namespace {

constexpr std::uint16_t kPairPositioning = 2;
constexpr std::uint16_t kExtension = 9;
constexpr std::uint16_t kXAdvance = 0x0004;

// Big-endian reads that give 0 past the end, with a check of whether bytes are there.
struct Bytes {
  std::string_view b;
  // Tests `at` first so that size - at cannot wrap; comparing at + n with the size could overflow
  // for a huge offset.
  bool Has(std::uint64_t at, std::uint64_t n) const { return at <= b.size() && n <= b.size() - at; }
  std::uint16_t U16(std::uint64_t at) const {
    if (!Has(at, 2)) return 0;
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) << 8 |
                                      static_cast<unsigned char>(b[at + 1]));
  }
  std::int16_t S16(std::uint64_t at) const { return static_cast<std::int16_t>(U16(at)); }
  std::uint32_t U32(std::uint64_t at) const {
    return static_cast<std::uint32_t>(U16(at)) << 16 | U16(at + 2);
  }
};

// Bytes a value record of `format` takes: two for each field bit of the low byte.
int ValueRecordSize(std::uint16_t format) {
  int bits = 0;
  for (int bit = 0; bit < 8; ++bit) bits += (format >> bit) & 1;
  // Format 0x0005 has two bits set, so its record takes 4 bytes.
  return 2 * bits;
}

// The XAdvance of the value record at `at` of `format`; 0 when it has none.
int XAdvance(const Bytes& f, std::uint64_t at, std::uint16_t format) {
  if ((format & kXAdvance) == 0) return 0;
  // XAdvance follows XPlacement and YPlacement where the record holds them.
  const int before = (format & 1) + ((format >> 1) & 1);
  // Each field is 2 bytes: format 0x0005 has XPlacement but no YPlacement, so XAdvance is at at +
  // 2; format 0x0004 has it at `at` itself.
  return f.S16(at + 2u * static_cast<unsigned>(before));
}

// The coverage index of `glyph` in the coverage table at `at`; -1 when it is not covered.
std::int64_t CoverageIndex(const Bytes& f, std::uint64_t at, std::uint16_t glyph) {
  const std::uint16_t format = f.U16(at);
  const std::uint16_t count = f.U16(at + 2);
  if (format == 1) {
    // The whole glyph array must be present: zeros read past the end would break the ascending
    // order the binary search relies on.
    if (!f.Has(at + 4, 2u * count)) return -1;
    std::uint32_t lo = 0, hi = count;
    while (lo < hi) {
      const std::uint32_t mid = (lo + hi) / 2;
      const std::uint16_t g = f.U16(at + 4 + 2u * mid);
      if (g == glyph) return mid;
      if (g < glyph) lo = mid + 1;
      else hi = mid;
    }
    return -1;
  }
  if (format == 2) {
    if (!f.Has(at + 4, 6u * count)) return -1;
    std::uint32_t lo = 0, hi = count;
    while (lo < hi) {
      const std::uint32_t mid = (lo + hi) / 2;
      const std::uint64_t r = at + 4 + 6u * mid;
      const std::uint16_t start = f.U16(r), end = f.U16(r + 2);
      if (glyph < start) {
        hi = mid;
      } else if (glyph > end) {
        lo = mid + 1;
      } else {
        // A range stores the index of its first glyph and the rest count on: in a range 10 to 20
        // with start index 5, glyph 12 has index 7.
        return std::int64_t{f.U16(r + 4)} + (glyph - start);
      }
    }
  }
  return -1;
}

// The class of `glyph` in the class definition at `at`; 0 for a glyph it does not list.
std::uint16_t ClassOf(const Bytes& f, std::uint64_t at, std::uint16_t glyph) {
  const std::uint16_t format = f.U16(at);
  if (format == 1) {
    const std::uint16_t start = f.U16(at + 2), count = f.U16(at + 4);
    // Format 1 is a plain array of classes from `start` on. An entry past the end of the bytes
    // reads as 0, the same class as an unlisted glyph.
    if (glyph < start || glyph - start >= count) return 0;
    return f.U16(at + 6 + 2u * (glyph - start));
  }
  if (format == 2) {
    const std::uint16_t count = f.U16(at + 2);
    if (!f.Has(at + 4, 6u * count)) return 0;
    std::uint32_t lo = 0, hi = count;
    while (lo < hi) {
      const std::uint32_t mid = (lo + hi) / 2;
      const std::uint64_t r = at + 4 + 6u * mid;
      if (glyph < f.U16(r)) {
        hi = mid;
      } else if (glyph > f.U16(r + 2)) {
        lo = mid + 1;
      } else {
        return f.U16(r + 4);
      }
    }
  }
  return 0;
}

// The kern table's pairs, summed over its horizontal format 0 subtables (an override subtable
// replaces what the ones before it gave): both Microsoft's version 0 and Apple's version 1.
std::vector<KernPair> ReadLegacyKern(const Bytes& f) {
  // Keyed by left << 16 | right, so walking the map gives the pairs sorted by left then right, the
  // order legacy_ must keep.
  std::map<std::uint32_t, int> values;
  auto readPairs = [&](std::uint64_t pairsAt, std::uint16_t count, bool override) {
    if (!f.Has(pairsAt, 6u * count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint64_t p = pairsAt + 6u * i;
      const std::uint32_t key = std::uint32_t{f.U16(p)} << 16 | f.U16(p + 2);
      // A key seen for the first time starts at 0, so adding to it and replacing it give the same
      // value.
      int& value = values[key];
      value = override ? f.S16(p + 4) : value + f.S16(p + 4);
    }
  };
  if (f.U16(0) == 0) {  // version 0: 16-bit header and subtable headers
    const std::uint16_t tables = f.U16(2);
    std::uint64_t at = 4;
    for (std::uint32_t t = 0; t < tables && f.Has(at, 6); ++t) {
      const std::uint16_t length = f.U16(at + 2), coverage = f.U16(at + 4);
      const bool horizontal = (coverage & 0x1) != 0, minimum = (coverage & 0x2) != 0,
                 crossStream = (coverage & 0x4) != 0;
      // The high byte of the coverage is the format. Behind the 6-byte subtable header comes
      // format 0's own 8-byte header, which begins with the pair count: hence the count at at + 6
      // and the pairs at at + 14.
      if ((coverage >> 8) == 0 && horizontal && !minimum && !crossStream)
        readPairs(at + 14, f.U16(at + 6), (coverage & 0x8) != 0);
      // A length shorter than the header cannot lead to a next subtable; with 0 the loop would
      // read the same pairs again and add them each time.
      if (length < 6) break;
      at += length;
    }
  } else if (f.U32(0) == 0x00010000) {  // Apple's version 1: 32-bit lengths
    const std::uint32_t tables = f.U32(4);
    std::uint64_t at = 8;
    for (std::uint32_t t = 0; t < tables && f.Has(at, 8); ++t) {
      const std::uint32_t length = f.U32(at);
      const std::uint16_t coverage = f.U16(at + 4);
      const bool vertical = (coverage & 0x8000) != 0, crossStream = (coverage & 0x4000) != 0,
                 variation = (coverage & 0x2000) != 0;
      // Here the format is the low byte and the subtable header 8 bytes, which moves the count to
      // at + 8 and the pairs to at + 16. This version has no override bit, so values always add.
      if ((coverage & 0xFF) == 0 && !vertical && !crossStream && !variation)
        readPairs(at + 16, f.U16(at + 8), false);
      if (length < 8) break;
      at += length;
    }
  }
  // Pairs whose values cancel out, such as 30 and -30, are dropped, since a KernPair never holds
  // 0.
  std::vector<KernPair> pairs;
  for (const auto& [key, value] : values)
    if (value != 0)
      pairs.push_back({static_cast<std::uint16_t>(key >> 16), static_cast<std::uint16_t>(key), value});
  return pairs;
}

}  // namespace

KernTables::KernTables(std::string_view gpos, std::string_view kern) : gpos_(gpos) {
  // Views the copy in gpos_, not the argument, so the offsets kept below stay good for PairsAmong
  // after the caller's bytes are gone.
  const Bytes f{gpos_};
  if (f.Has(0, 10) && f.U16(0) == 1) {
    const std::uint64_t featureList = f.U16(6), lookupList = f.U16(8);
    // The lookups of every `kern` feature, in the order of the lookup list (a shaper applies
    // them in that order), each once.
    std::vector<std::uint16_t> indices;
    const std::uint16_t features = f.U16(featureList);
    for (std::uint32_t i = 0; i < features; ++i) {
      const std::uint64_t record = featureList + 2 + 6u * i;
      if (!f.Has(record, 6)) break;
      if (f.b.substr(record, 4) != "kern") continue;
      const std::uint64_t feature = featureList + f.U16(record + 4);
      const std::uint16_t count = f.U16(feature + 2);
      for (std::uint32_t k = 0; k < count && f.Has(feature + 4 + 2u * k, 2); ++k)
        indices.push_back(f.U16(feature + 4 + 2u * k));
    }
    // Several `kern` features, for different scripts or languages, often name the same lookup.
    // Left in twice, its values would be added twice by PairsAmong.
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    const std::uint16_t lookupCount = f.U16(lookupList);
    for (std::uint16_t index : indices) {
      if (index >= lookupCount) continue;
      const std::uint64_t lookup = lookupList + f.U16(lookupList + 2 + 2u * index);
      const std::uint16_t type = f.U16(lookup), subtables = f.U16(lookup + 4);
      if (type != kPairPositioning && type != kExtension) continue;
      Lookup read;
      for (std::uint32_t s = 0; s < subtables && f.Has(lookup + 6 + 2u * s, 2); ++s) {
        std::uint64_t at = lookup + f.U16(lookup + 6 + 2u * s);
        // An extension subtable only points to the real one by a 32-bit offset, counted from the
        // extension subtable itself and not from the lookup. Past this step both kinds are treated
        // alike.
        if (type == kExtension) {
          if (f.U16(at) != 1 || f.U16(at + 2) != kPairPositioning) continue;
          at += f.U32(at + 4);
        }
        const std::uint16_t format = f.U16(at);
        // The bound on `at` keeps the cast to 32 bits from cutting the offset short.
        if ((format == 1 || format == 2) && f.Has(at, 10) && at <= UINT32_MAX)
          read.subtables.push_back({static_cast<std::uint32_t>(at)});
      }
      // A lookup without usable subtables is not kept, because an empty lookups_ is what sends the
      // constructor, Any, FromGpos and PairsAmong to the legacy pairs.
      if (!read.subtables.empty()) lookups_.push_back(std::move(read));
    }
  }
  // Filled only when GPOS gave nothing, so the two sources never add up.
  if (lookups_.empty() && !kern.empty()) legacy_ = ReadLegacyKern(Bytes{kern});
}

std::vector<KernPair> KernTables::PairsAmong(const std::vector<std::uint16_t>& glyphs) const {
  std::vector<std::uint16_t> set = glyphs;
  std::sort(set.begin(), set.end());
  set.erase(std::unique(set.begin(), set.end()), set.end());
  // One flag for each possible 16-bit glyph id, so that testing a right glyph costs no search.
  std::vector<bool> member(0x10000, false);
  for (std::uint16_t g : set) member[g] = true;

  if (lookups_.empty()) {
    std::vector<KernPair> pairs;
    // legacy_ is sorted and holds each pair once, so filtering it is enough.
    for (const KernPair& p : legacy_)
      if (member[p.left] && member[p.right]) pairs.push_back(p);
    return pairs;
  }

  const Bytes f{gpos_};
  std::vector<KernPair> found;  // every lookup's pairs; summed below
  std::vector<std::uint16_t> decided;
  for (const Lookup& lookup : lookups_) {
    // The glyphs of the set by their second class, per class-pair subtable.
    std::vector<std::vector<std::vector<std::uint16_t>>> secondClasses(lookup.subtables.size());
    for (std::size_t s = 0; s < lookup.subtables.size(); ++s) {
      const std::uint64_t at = lookup.subtables[s].at;
      // Glyph-pair subtables leave their entry empty; only the class-pair branch below reads it.
      if (f.U16(at) != 2) continue;
      const std::uint16_t class2Count = f.U16(at + 14);
      auto& groups = secondClasses[s];
      groups.resize(class2Count);
      for (std::uint16_t g : set) {
        // Grouping once per subtable spares a class search for each pair. Glyphs the definition
        // does not list land in class 0, which has values like any other class; a class outside
        // the table's columns is left out.
        const std::uint16_t c2 = ClassOf(f, at + f.U16(at + 10), g);
        if (c2 < class2Count) groups[c2].push_back(g);
      }
    }
    for (std::uint16_t left : set) {
      // Within a lookup the first subtable that holds a pair decides it.
      decided.clear();
      for (std::size_t s = 0; s < lookup.subtables.size(); ++s) {
        const std::uint64_t at = lookup.subtables[s].at;
        const std::int64_t covered = CoverageIndex(f, at + f.U16(at + 2), left);
        if (covered < 0) continue;
        const std::uint16_t format1 = f.U16(at + 4), format2 = f.U16(at + 6);
        const int size1 = ValueRecordSize(format1), size2 = ValueRecordSize(format2);
        if (f.U16(at) == 1) {
          if (covered >= f.U16(at + 8)) continue;
          const std::uint64_t pairSet = at + f.U16(at + 10 + 2u * static_cast<std::uint64_t>(covered));
          const std::uint16_t count = f.U16(pairSet);
          // A record is the second glyph's id and both value records: with format1 0x0004 and
          // format2 0 that is 2 + 2 + 0 = 4 bytes. The second value record counts for the size
          // only.
          const std::uint64_t recordSize = 2u + static_cast<unsigned>(size1 + size2);
          if (!f.Has(pairSet + 2, recordSize * count)) continue;
          for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint64_t record = pairSet + 2 + recordSize * i;
            const std::uint16_t right = f.U16(record);
            if (!member[right] || std::find(decided.begin(), decided.end(), right) != decided.end())
              continue;
            // Noted before the value is looked at: a pair listed with 0 is decided too, and keeps
            // later subtables of this lookup from giving it a value.
            decided.push_back(right);
            if (const int value = XAdvance(f, record + 2, format1); value != 0)
              found.push_back({left, right, value});
          }
        } else {
          const std::uint16_t class1Count = f.U16(at + 12), class2Count = f.U16(at + 14);
          const std::uint16_t c1 = ClassOf(f, at + f.U16(at + 8), left);
          if (c1 >= class1Count) continue;
          const std::uint64_t recordSize = static_cast<unsigned>(size1 + size2);
          // Behind the 16-byte header the values lie in rows by first class, one record for each
          // second class: with 2-byte records, 5 second classes and c1 = 3 the row starts at at +
          // 16 + 30.
          const std::uint64_t row = at + 16 + recordSize * class2Count * c1;
          if (!f.Has(row, recordSize * class2Count)) continue;
          // Sorted for the binary search below. Glyph pairs from earlier subtables come before the
          // class value, which is how a font makes exceptions to its classes.
          std::sort(decided.begin(), decided.end());
          for (std::uint16_t c2 = 0; c2 < class2Count; ++c2) {
            const int value = XAdvance(f, row + recordSize * c2, format1);
            if (value == 0) continue;
            for (std::uint16_t right : secondClasses[s][c2])
              if (!std::binary_search(decided.begin(), decided.end(), right))
                found.push_back({left, right, value});
          }
          break;  // a class-pair subtable that covers `left` decides every pair it starts
        }
      }
    }
  }
  // Brings the values different lookups gave one pair next to each other. Their order among
  // themselves does not matter, as they are summed.
  std::sort(found.begin(), found.end(), [](const KernPair& a, const KernPair& b) {
    return a.left != b.left ? a.left < b.left : a.right < b.right;
  });
  std::vector<KernPair> pairs;
  for (const KernPair& p : found) {
    // A pair given -40 by one lookup and 10 by another comes out as -30.
    if (!pairs.empty() && pairs.back().left == p.left && pairs.back().right == p.right)
      pairs.back().value += p.value;
    else
      pairs.push_back(p);
  }
  // Lookups can cancel each other, so zeros are removed only after the summing.
  pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [](const KernPair& p) { return p.value == 0; }),
              pairs.end());
  return pairs;
}

}  // namespace tess
