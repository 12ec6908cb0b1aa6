// Names near a typed one: the program's one rule for "did you mean" (commands, options, font
// families, character sets).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tess {

// Edits (insertions, deletions, substitutions; letters compared in any case) that turn `a`
// into `b`.
std::size_t EditDistance(std::string_view a, std::string_view b);

// Of `names`, those near enough to `typed` to be a slip (at most 2 edits, or a third of the
// longer name; with `containing`, also a name that holds `typed` in any case), nearest first
// (names as near as each other in their order), each once, at most `count`.
std::vector<std::string> NearestNames(std::string_view typed, const std::vector<std::string>& names,
                                      std::size_t count, bool containing = false);

}  // namespace tess
