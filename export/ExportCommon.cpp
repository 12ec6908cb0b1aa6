/*
 * Holds the shared steps of the export writers: packing bits and grey levels, sizing integer
 * fields, refusing bad options or fonts, and building text. The bit writer carries its fill
 * position from call to call, so single values and whole bit runs can be mixed in one stream. The
 * checks throw, so a writer calls them before it produces output. The text helpers append to the
 * caller's buffer or return a string, and the byte dumps share one table of hex digits.
 */
#include "export/ExportCommon.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>

#include "engine/TextCodec.h"

namespace tess::exportdetail {

// Writes the low `count` bits of `value`, highest first, and ignores the bits above them. With 6
// bits used in the last byte, a 5-bit value puts its top 2 bits there and its last 3 at the top of
// a new byte. `count` must be at most 32.
void MsbBitWriter::Put(std::uint32_t value, int count) {
  bits_ += std::uint64_t(count);
  while (count > 0) {
    // used_ == 0 means that the last byte is full or that there is none yet, so a zero byte is
    // added for the OR below to fill.
    if (used_ == 0) out_.push_back(0);
    const int free = 8 - used_;
    const int take = count < free ? count : free;
    const std::uint32_t chunk = (value >> (count - take)) & ((1u << take) - 1u);
    out_.back() |= std::uint8_t(chunk << (free - take));
    used_ = (used_ + take) & 7;
    count -= take;
  }
}

// Appends the first `count` bits of `bytes`. Unused low bits of the last source byte must be 0,
// because they can stay in the output and a later write ORs over them. `bytes` must not point into
// out_, which may reallocate.
void MsbBitWriter::PutBits(const std::uint8_t* bytes, std::uint64_t count) {
  if (count == 0) return;
  // The end position in bits, taken from out_'s size before it grows. With one byte holding 3
  // bits, 10 more give 13: 2 bytes are kept and used_ becomes 5.
  const std::uint64_t after =
      (used_ == 0 ? std::uint64_t(out_.size()) * 8 : std::uint64_t(out_.size() - 1) * 8 + used_) +
      count;
  const std::size_t whole = std::size_t((count + 7) / 8);
  if (used_ == 0) {
    out_.insert(out_.end(), bytes, bytes + whole);
  } else {
    // Each byte is split across the free low bits of the last byte and the next one.
    const int used = used_;
    const std::size_t at = out_.size() - 1;
    // Makes room for the spill of the last source byte, which the final resize drops if no counted
    // bit reaches it.
    out_.resize(at + 1 + whole);
    std::uint8_t* to = out_.data() + at;
    const int rest = 8 - used;
    to[0] = std::uint8_t(to[0] | (bytes[0] >> used));
    for (std::size_t i = 1; i < whole; ++i)
      to[i] = std::uint8_t((bytes[i - 1] << rest) | (bytes[i] >> used));
    to[whole] = std::uint8_t(bytes[whole - 1] << rest);
  }
  out_.resize(std::size_t((after + 7) / 8));  // the bytes the bits reach
  used_ = int(after % 8);
  bits_ += count;
}

namespace {

// Packs n pixels, the leftmost in the highest bits. A last partial byte is shifted up so that its
// unused low bits are 0: 10 pixels at 1 bit give one full byte, then 2 bits shifted left by 6. For
// n == 0 nothing is written.
template <int kBpp>
void PackLevelsAt(const std::uint8_t* grey, std::size_t n, int threshold, std::uint8_t* out) {
  constexpr std::size_t kPerByte = 8 / kBpp;
  std::size_t i = 0;
  for (; i + kPerByte <= n; i += kPerByte) {
    unsigned byte = 0;
    for (std::size_t k = 0; k < kPerByte; ++k)
      byte = (byte << kBpp) | QuantizePixel(grey[i + k], kBpp, threshold);
    *out++ = std::uint8_t(byte);
  }
  if (i == n) return;
  unsigned byte = 0;
  std::size_t k = 0;
  for (; i < n; ++i, ++k) byte = (byte << kBpp) | QuantizePixel(grey[i], kBpp, threshold);
  *out = std::uint8_t(byte << (kBpp * (kPerByte - k)));
}

}  // namespace

void PackLevels(const std::uint8_t* grey, std::size_t n, int bpp, int threshold,
                std::uint8_t* out) {
  switch (bpp) {
    case 1:
      PackLevelsAt<1>(grey, n, threshold, out);
      break;
    case 2:
      PackLevelsAt<2>(grey, n, threshold, out);
      break;
    case 4:
      PackLevelsAt<4>(grey, n, threshold, out);
      break;
    // Any other depth is packed as 8 bits, so callers check the depth beforehand.
    default:
      PackLevelsAt<8>(grey, n, threshold, out);
      break;
  }
}

// Counts the bits up to the highest set one: 255 needs 8, 256 needs 9, and 0 needs none, which
// leaves `floor`. The bound of 32 is tested first because shifting a 32-bit value by 32 is
// undefined.
int UnsignedBits(std::uint32_t maxValue, int floor) {
  int bits = 0;
  while (bits < 32 && (maxValue >> bits) != 0) ++bits;
  return bits < floor ? floor : bits;
}

// Finds the narrowest two's complement width holding both ends. For -9..7, 4 bits reach from -8 to
// 7, so the answer is 5. The search may stop at 32 untested, as every 32-bit int fits there.
int SignedBits(int lo, int hi, int floor) {
  int bits = floor < 1 ? 1 : floor;
  while (bits < 32) {
    const long long low = -(1LL << (bits - 1));
    const long long high = (1LL << (bits - 1)) - 1;
    if (lo >= low && hi <= high) break;
    ++bits;
  }
  return bits;
}

void CheckCName(const std::string& name) {
  if (!IsCIdentifier(name))
    throw ExportOptionError("the font name \"" + CCommentText(name) +
                            "\" is not a C identifier (letters, digits and _, not starting "
                            "with a digit)");
}

void CheckBpp(const ExportOptions& options, const char* format, const std::vector<int>& bpps) {
  bool found = false;
  std::string list;
  for (int b : bpps) {
    found = found || b == options.bpp;
    list += (list.empty() ? "" : ", ") + std::to_string(b);
  }
  if (!found)
    throw ExportOptionError(std::string(format) + " holds " + list +
                            " bit(s) per pixel, not --bpp " + std::to_string(options.bpp));
  // The threshold is checked at every depth, even where the format asked for is not 1 bit per
  // pixel.
  if (options.threshold < 1 || options.threshold > 15)
    throw ExportOptionError("--threshold must be 1..15, not " + std::to_string(options.threshold));
}

// Turns the message of a broken rule into an exception, so the code after it can rely on sorted
// glyphs and full pixel arrays.
void CheckCollection(const CollectedFont& font) {
  const std::string problem = CheckCollectedFont(font);
  if (!problem.empty()) throw ExportLimitError("the collected font is invalid: " + problem);
}

namespace {

// The two hex digits of every byte value, lower and upper case.
struct HexPairs {
  char lower[256][2];
  char upper[256][2];
  constexpr HexPairs() : lower{}, upper{} {
    for (int v = 0; v < 256; ++v) {
      lower[v][0] = "0123456789abcdef"[v >> 4];
      lower[v][1] = "0123456789abcdef"[v & 15];
      upper[v][0] = "0123456789ABCDEF"[v >> 4];
      upper[v][1] = "0123456789ABCDEF"[v & 15];
    }
  }
};
// Built at compile time, so a byte costs a lookup instead of two digit conversions.
constexpr HexPairs kHexPairs;

// Serves both strings and byte vectors. `perLine` must not be 0, and `bytes` must not point into
// `text`, whose resize can move its storage.
template <typename Text>
void AppendCByteLinesTo(Text& text, const std::uint8_t* bytes, std::size_t count,
                        std::size_t perLine, std::string_view indent) {
  if (count == 0) return;
  // The text's length is known: each line its indent and a newline, each byte "0xNN," and a
  // space before all but a line's first. It is written in place, without a check a character.
  const std::size_t lines = (count + perLine - 1) / perLine;
  std::size_t at = text.size();
  // Ten bytes, 8 to a line with an indent of 2, make 2 lines: 2 * 3 + 60 - 2 = 64 characters. This
  // must match what the loop writes exactly, or it would run past the end or leave zero bytes.
  text.resize(at + lines * (indent.size() + 1) + count * 6 - lines);
  auto* out = text.data() + at;
  for (std::size_t i = 0; i < count; ++i) {
    if (i % perLine == 0) {
      // Ends the previous line; the last line gets its newline after the loop.
      if (i) *out++ = '\n';
      out = std::copy(indent.begin(), indent.end(), out);
    } else {
      *out++ = ' ';
    }
    out[0] = '0';
    out[1] = 'x';
    out[2] = kHexPairs.lower[bytes[i]][0];
    out[3] = kHexPairs.lower[bytes[i]][1];
    out[4] = ',';
    out += 5;
  }
  *out = '\n';
}

}  // namespace

void AppendCByteLines(std::string& text, const std::uint8_t* bytes, std::size_t count,
                      std::size_t perLine, std::string_view indent) {
  AppendCByteLinesTo(text, bytes, count, perLine, indent);
}

void AppendCByteLines(std::vector<std::uint8_t>& bytesOut, const std::uint8_t* bytes,
                      std::size_t count, std::size_t perLine, std::string_view indent) {
  AppendCByteLinesTo(bytesOut, bytes, count, perLine, indent);
}

std::string CByteLines(const std::uint8_t* bytes, std::size_t count, std::size_t perLine,
                       std::string_view indent) {
  std::string text;
  AppendCByteLines(text, bytes, count, perLine, indent);
  return text;
}

void AppendUpperHexBytes(std::string& text, const std::uint8_t* bytes, std::size_t count) {
  const std::size_t at = text.size();
  text.resize(at + 2 * count);
  char* out = text.data() + at;
  for (std::size_t i = 0; i < count; ++i, out += 2) {
    out[0] = kHexPairs.upper[bytes[i]][0];
    out[1] = kHexPairs.upper[bytes[i]][1];
  }
}

void AppendDecimal(std::string& text, long long value) {
  // The longest value, with its sign, takes 20 characters, so the conversion cannot run out of
  // room.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

// Formats twice: once to measure, once to write. The first pass uses up `args`, hence the copy. A
// formatting error gives an empty string.
std::string Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? std::size_t(length) : 0, '\0');
  // The extra byte is the terminator, which lands on the string's own closing null.
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

std::string CSignedLines(const std::vector<std::int8_t>& values, std::size_t perLine,
                         std::string_view indent) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    out += (i % perLine == 0 ? std::string(indent) : std::string(" ")) + std::to_string(values[i]) + ",";
    // Closes a full line or the last short one, so no values give no text.
    if (i % perLine == perLine - 1 || i + 1 == values.size()) out += "\n";
  }
  return out;
}

void Append(std::vector<std::uint8_t>& out, std::string_view text) {
  // As bytes, so that the copy is one block move rather than a conversion a character.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  out.insert(out.end(), bytes, bytes + text.size());
}

// Lists the glyphs drawn from another character, eight to a line, each line opening with `lead` so
// that it can stay a comment in the target format. Returns "" when there are none.
std::string StoredUnderOtherCodes(const CollectedFont& font, std::string_view lead) {
  std::string text;
  int onLine = 0;
  for (const CollectedGlyph& g : font.glyphs) {
    if (g.drawn == 0) continue;
    // A full line is closed when a further entry arrives, so the list never ends in a comma.
    if (onLine == 8) {
      text += ",\n";
      onLine = 0;
    }
    text += onLine == 0 ? std::string(lead) : std::string(", ");
    text += CodePointName(g.code) + " <- " + CodePointName(g.drawn);
    ++onLine;
  }
  return text.empty() ? text : text + "\n";
}

std::string GlyphLabel(const CollectedGlyph& glyph, char quote) {
  std::string label = CodePointName(glyph.code);
  if (glyph.drawn != 0) label += " <- " + CodePointName(glyph.drawn);
  // Shows the character drawn, not the code it is stored under; without displayable text the
  // quotes are left out too.
  const std::string text = GlyphCommentText(glyph.Character());
  if (!text.empty()) label += std::string(" ") + quote + text + quote;
  return label;
}

std::string GlyphCommentText(char32_t code) {
  // The space shows nothing; '/', '*' and '\\' could end the comment or splice its line.
  if (!IsPrintable(code) || code == ' ' || code == '/' || code == '*' || code == '\\') return "";
  std::string out;
  AppendUtf8(out, code);
  return out;
}

}  // namespace tess::exportdetail
