/*
 * Decodes and encodes UTF-8 and UTF-16 one character at a time, and builds the whole-text
 * conversions on those steps. Each conversion loop decodes at an offset, appends the result and
 * advances by the size the decoder reports. An invalid UTF-8 sequence reports length 0, so the
 * loops that replace it must advance one byte themselves or they would never end.
 */
#include "engine/TextCodec.h"

namespace tess {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp >= 0x10000) {
    // U+1F600 less 0x10000 is 0xF600: its upper bits, 0x3D, give 0xD83D and its low ten, 0x200,
    // give 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  } else {
    out.push_back(static_cast<char16_t>(cp));
  }
}

Utf16Char DecodeUtf16(std::u16string_view text, std::size_t at) {
  const char16_t unit = text[at];
  Utf16Char c;
  c.code = unit;
  // The size is tested before the next unit is read, so a high surrogate at the very end falls
  // through to the lone case.
  if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 &&
      text[at + 1] <= 0xDFFF) {
    c.code = 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[at + 1]} - 0xDC00);
    c.units = 2;
  } else if (unit >= 0xD800 && unit <= 0xDFFF) {
    c.lone = true;
  }
  return c;
}

Utf8Char DecodeUtf8(std::string_view bytes, std::size_t at) {
  Utf8Char c;
  // Without the cast, bytes from 0x80 up would be negative where char is signed and fail the range
  // tests.
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
  const unsigned lead = b(0);
  std::size_t length = 0;
  // The allowed range of the second byte, as Unicode's table of well-formed sequences has it.
  unsigned low = 0x80;
  unsigned high = 0xBF;
  Utf8Fault outOfRange = Utf8Fault::kBadContinuation;
  if (lead < 0x80) {
    c.code = lead;
    c.length = 1;
    return c;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c.code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c.code = lead & 0x0F;
    // After E0, a second byte below A0 would encode a value under 0x800, which fits in two bytes.
    if (lead == 0xE0) {
      low = 0xA0;
      outOfRange = Utf8Fault::kOverlong;
    }
    if (lead == 0xED) {
      high = 0x9F;
      outOfRange = Utf8Fault::kSurrogate;
    }
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c.code = lead & 0x07;
    // After F0, a second byte below 90 would encode a value under 0x10000, which fits in three
    // bytes.
    if (lead == 0xF0) {
      low = 0x90;
      outOfRange = Utf8Fault::kOverlong;
    }
    if (lead == 0xF4) {
      high = 0x8F;
      outOfRange = Utf8Fault::kBeyondUnicode;
    }
  } else {
    c.fault = Utf8Fault::kBadLead;
    c.faultAt = at;
    return c;
  }
  // Tested before the loop so that b(i) stays inside the text.
  if (at + length > bytes.size()) {
    c.fault = Utf8Fault::kTruncated;
    c.faultAt = at;
    return c;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned next = b(i);
    const unsigned lo = i == 1 ? low : 0x80;
    const unsigned hi = i == 1 ? high : 0xBF;
    if (next < lo || next > hi) {
      // A continuation byte outside the second byte's narrower range names why.
      const bool continuation = next >= 0x80 && next <= 0xBF;
      // E0 85 80 is kOverlong, but E0 41 80 is kBadContinuation, because 41 is no continuation
      // byte at all.
      c.fault = i == 1 && continuation ? outOfRange : Utf8Fault::kBadContinuation;
      c.faultAt = at + i;
      // Drops the bits gathered so far, so a failed decode carries no partial code.
      c.code = 0;
      return c;
    }
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    c.code = c.code << 6 | (next & 0x3F);
  }
  c.length = length;
  return c;
}

// A surrogate would be encoded as three bytes like any other value, which is why Utf16ToUtf8
// replaces lone ones first.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::size_t FirstInvalidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeUtf8(text, i);
    if (!c.Valid()) return i;
    i += c.length;
  }
  return std::string_view::npos;
}

std::string ValidUtf8(std::string_view text) {
  std::size_t bad = FirstInvalidUtf8(text);
  if (bad == std::string_view::npos) return std::string(text);
  std::string out(text.substr(0, bad));
  // Everything before `bad` is known to be valid and already copied, so decoding restarts there.
  for (std::size_t i = bad; i < text.size();) {
    const Utf8Char c = DecodeUtf8(text, i);
    if (c.Valid()) {
      out.append(text.substr(i, c.length));
      i += c.length;
    } else {
      AppendUtf8(out, kReplacement);
      // Only one byte is skipped, as the next may start a valid character; a text ending in E2 82
      // gets two replacements.
      ++i;
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  // Enough for any input: no byte yields more than one unit, and a four-byte character yields two.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const Utf8Char c = DecodeUtf8(text, i);
    if (!c.Valid()) {
      out.push_back(static_cast<char16_t>(kReplacement));
      ++i;
      continue;
    }
    AppendUtf16(out, c.code);
    i += c.length;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  // Three bytes per unit is the worst case, since a pair needs four bytes for its two units.
  out.reserve(text.size() * 3);
  for (std::size_t i = 0; i < text.size();) {
    const Utf16Char c = DecodeUtf16(text, i);
    AppendUtf8(out, c.lone ? kReplacement : c.code);
    i += c.units;
  }
  return out;
}

bool HasVisibleCharacter(std::u16string_view text) {
  for (char16_t c : text) {
    const bool invisible = c <= 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == 0x1680 ||
                           (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) ||
                           (c >= 0x205F && c <= 0x2064) || c == 0x3000 ||
                           (c >= 0xD800 && c <= 0xDFFF) || c == 0xFEFF;
    if (!invisible) return true;
  }
  return false;
}

}  // namespace tess
