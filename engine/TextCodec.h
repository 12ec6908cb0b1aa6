// UTF-8 <-> UTF-16 conversion for texts that cross the command line and the window.
#pragma once

#include <string>
#include <string_view>

namespace tess {

// UTF-8 to UTF-16; an invalid byte sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
// True when `text` holds a character a reader would see: anything but spaces, controls,
// format characters and lone surrogates.
bool HasVisibleCharacter(std::u16string_view text);

}  // namespace tess
