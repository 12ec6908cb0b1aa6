/*
 * Judges code texts by their prefix-free form, so the four-digit test and the value in the warning
 * rest on the same characters.
 */
#include "cli/CodeText.h"

#include <cctype>

#include "engine/CodePoints.h"
#include "engine/GlyphSettings.h"
#include "engine/Hex.h"

namespace tess::cli {

std::string CodeTextAsMeant(std::string_view text) {
  return std::string(WithoutCodePrefix(text));
}

bool IsFourHexDigits(std::string_view text) {
  const std::string digits = CodeTextAsMeant(text);
  if (digits.size() != 4) return false;
  // Bytes beyond ASCII can be negative chars, undefined for isxdigit without the cast.
  for (char c : digits)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string CodeTextWarning(std::string_view option, std::string_view text) {
  if (IsFourHexDigits(text)) return {};
  const std::string meant = CodeTextAsMeant(text);
  // Quotes the text as typed, prefix included.
  return "warning: " + std::string(option) + " '" + std::string(text) +
         "' is not four hex digits; it reads as " + Hex(ParseCodeText(meant).Value(), 4);
}

}  // namespace tess::cli
