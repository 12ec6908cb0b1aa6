// Texts written into generated C source (names, paths, character texts) so that no text can
// end a comment or a string literal, splice a line or form a trigraph: whatever a file or font
// is called, the generated code stays the code the generator wrote.
#pragma once

#include <string>
#include <string_view>

namespace tess {

// `text` for the inside of a C block comment, unchanged when it is plain: invalid UTF-8 becomes
// U+FFFD; control characters (U+0000..U+001F, U+007F, line ends among them) become "\xNN"; so
// does the '/' that would make "*/", the '*' that would make "/*", the second '?' of "??" and
// a backslash at the very end (which would splice the next line). Safe between any characters
// but '*', '/' and '?'.
std::string CCommentText(std::string_view text);

// `text` as a C string literal, quotes included, holding exactly its bytes: '"' and '\' are
// escaped, the second '?' of "??" is written "\?", and control characters and bytes beyond
// ASCII are written as three-digit octal escapes ("\346\261\211" for U+6C49).
std::string CStringLiteral(std::string_view text);

// The C identifier named after a file `path`: its file name without the extension, with every
// character that cannot stand in a C identifier replaced by '_' and a '_' before a leading
// digit; "font" when the name is empty. "out/Menu.h" gives "Menu", "12px.h" "_12px".
std::string CNameFromPath(std::string_view path);
// True when `name` is a C identifier: a letter or '_', then letters, digits and '_'.
bool IsCIdentifier(std::string_view name);

// `text` for a one-line message: valid UTF-8 stays as it is, controls apart; each byte that
// does not start a valid character, and each byte of a control character (C0, DEL, C1),
// becomes "\xNN". A text of more
// than `limit` characters is cut there and ends in "...".
std::string MessageText(std::string_view text, std::size_t limit = 60);

}  // namespace tess
