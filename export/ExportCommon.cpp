#include "export/ExportCommon.h"

#include <cstdarg>
#include <cstdio>

#include "engine/TextCodec.h"

namespace tess::exportdetail {

void MsbBitWriter::Put(std::uint32_t value, int count) {
  bits_ += std::uint64_t(count);
  while (count > 0) {
    if (used_ == 0) out_.push_back(0);
    const int free = 8 - used_;
    const int take = count < free ? count : free;
    const std::uint32_t chunk = (value >> (count - take)) & ((1u << take) - 1u);
    out_.back() |= std::uint8_t(chunk << (free - take));
    used_ = (used_ + take) & 7;
    count -= take;
  }
}

void MsbBitWriter::PutBits(const std::uint8_t* bytes, std::uint64_t count) {
  if (count == 0) return;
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
    default:
      PackLevelsAt<8>(grey, n, threshold, out);
      break;
  }
}

void LsbBitWriter::Put(std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) {
    if (used_ == 0) out_.push_back(0);
    if ((value >> i) & 1u) out_.back() |= std::uint8_t(1u << used_);
    used_ = (used_ + 1) & 7;
  }
}

int UnsignedBits(std::uint32_t maxValue, int floor) {
  int bits = 0;
  while (bits < 32 && (maxValue >> bits) != 0) ++bits;
  return bits < floor ? floor : bits;
}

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
  if (options.threshold < 1 || options.threshold > 15)
    throw ExportOptionError("--threshold must be 1..15, not " + std::to_string(options.threshold));
}

void CheckCollection(const CollectedFont& font) {
  const std::string problem = CheckCollectedFont(font);
  if (!problem.empty()) throw ExportLimitError("the collected font is invalid: " + problem);
}

std::string CByteLines(const std::uint8_t* bytes, std::size_t count, std::size_t perLine,
                       std::string_view indent) {
  std::string text;
  text.reserve(count * 6 + count / perLine * (indent.size() + 2));
  static const char kDigits[] = "0123456789abcdef";
  char hex[5] = {'0', 'x', 0, 0, ','};
  for (std::size_t i = 0; i < count; ++i) {
    if (i % perLine == 0) {
      if (i) text += '\n';
      text += indent;
    } else {
      text += ' ';
    }
    hex[2] = kDigits[bytes[i] >> 4];
    hex[3] = kDigits[bytes[i] & 15];
    text.append(hex, sizeof hex);
  }
  if (count) text += '\n';
  return text;
}

std::string Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(length > 0 ? std::size_t(length) : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

std::string CSignedLines(const std::vector<std::int8_t>& values, std::size_t perLine,
                         std::string_view indent) {
  std::string out;
  for (std::size_t i = 0; i < values.size(); ++i) {
    out += (i % perLine == 0 ? std::string(indent) : std::string(" ")) + std::to_string(values[i]) + ",";
    if (i % perLine == perLine - 1 || i + 1 == values.size()) out += "\n";
  }
  return out;
}

void Append(std::vector<std::uint8_t>& out, std::string_view text) {
  out.insert(out.end(), text.begin(), text.end());
}

std::string StoredUnderOtherCodes(const CollectedFont& font, std::string_view lead) {
  std::string text;
  int onLine = 0;
  for (const CollectedGlyph& g : font.glyphs) {
    if (g.drawn == 0) continue;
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
