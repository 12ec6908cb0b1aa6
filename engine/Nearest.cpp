/*
 * Ranks candidate names by edit distance to a typed one. NearestNames measures each name with
 * EditDistance, keeps those under a limit that grows with length or that contain the typed text,
 * then sorts and removes repeats.
 */
#include "engine/Nearest.h"

#include <algorithm>
#include <cctype>

namespace tess {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::size_t EditDistance(std::string_view a, std::string_view b) {
  // One row of the distance table is enough: row[j] is the distance from the part of `a` read so
  // far to the first j characters of `b`.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      // In order: drop a's character, insert b's, or match or replace. `diagonal` holds the
      // previous row's value at j - 1, which row[j - 1] no longer has.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::vector<std::string> NearestNames(std::string_view typed, const std::vector<std::string>& names,
                                      std::size_t count, bool containing) {
  struct Near {
    std::size_t distance;
    const std::string* name;
  };
  const std::string typedLower = Lower(typed);
  std::vector<Near> near;
  for (const std::string& name : names) {
    const std::size_t distance = EditDistance(typed, name);
    const std::size_t longer = std::max(typed.size(), name.size());
    const bool contains = containing && !typedLower.empty() &&
                          Lower(name).find(typedLower) != std::string::npos;
    // Names of up to 8 characters allow 2 edits, one of 12 allows 4.
    if (distance <= std::max<std::size_t>(2, longer / 3) || contains) near.push_back({distance, &name});
  }
  std::stable_sort(near.begin(), near.end(),
                   [](const Near& a, const Near& b) { return a.distance < b.distance; });
  std::vector<std::string> out;
  // The limit counts names put out, so skipped repeats do not use it up.
  for (std::size_t i = 0; i < near.size() && out.size() < count; ++i)
    if (std::find(out.begin(), out.end(), *near[i].name) == out.end()) out.push_back(*near[i].name);
  return out;
}

}  // namespace tess
