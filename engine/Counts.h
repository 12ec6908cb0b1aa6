// Numbers and counts as messages print them: digits grouped by thousands ("16,748,544") and the
// noun in the singular for one ("1 glyph", "2 glyphs", "1,234 glyphs"). Every count the command
// line prints goes through these, so that all read alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tess {

// 16748544 -> "16,748,544"; 999 -> "999".
std::string Grouped(std::uint64_t value);

// "1 glyph", "2 glyphs", "1,234 glyphs": `n` grouped, then `one` for 1 and `many` otherwise.
std::string Counted(std::uint64_t n, std::string_view one, std::string_view many);

}  // namespace tess
