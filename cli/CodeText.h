// Code texts as the command line reads them (--start, --end): an optional U+ or 0x prefix is
// read as a user means it, and a text that is not then four hex digits still draws as the
// window's fields read it, by position, with a warning that names the code it became.
#pragma once

#include <string>
#include <string_view>

namespace tess::cli {

// `text` without a leading "U+", "u+", "0x" or "0X": the four hex digits a user means by
// U+4E2D or 0x4E2D. Any other text is returned as it is.
std::string CodeTextAsMeant(std::string_view text);
// True when `text` (after any prefix CodeTextAsMeant drops) is exactly four hex digits.
bool IsFourHexDigits(std::string_view text);
// The warning for `option`'s code text `text` when it is not four hex digits: "warning:
// --start '14E2D' is not four hex digits; it reads as 14E2", as the window's positional rule
// (ParseCodeText) reads what is left after the prefix. Empty for a plain code.
std::string CodeTextWarning(std::string_view option, std::string_view text);

}  // namespace tess::cli
