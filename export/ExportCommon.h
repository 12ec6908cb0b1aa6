// Helpers the export writers share: bit streams, option checks and the C text of byte arrays.
// Internal to export/.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CText.h"  // CCommentText, which every writer's comments go through
#include "export/Collected.h"
#include "export/Writers.h"

namespace tess::exportdetail {

// Appends bits to a byte vector, the first bit of each byte in its most significant bit.
class MsbBitWriter {
 public:
  explicit MsbBitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  // Appends the low `count` bits of `value` (0..32), most significant first.
  void Put(std::uint32_t value, int count);
  // Appends the first `count` bits of `bytes`, the first bit the most significant of
  // bytes[0], as Put would one by one; the bits of the last byte beyond `count` must be 0.
  void PutBits(const std::uint8_t* bytes, std::uint64_t count);
  // Pads the last byte with zero bits so the next bit starts a byte.
  void Align() { used_ = 0; }
  // Bits written since the writer was made.
  std::uint64_t BitCount() const { return bits_; }

 private:
  std::vector<std::uint8_t>& out_;
  int used_ = 0;  // bits used in out_.back(); 0 when the next bit starts a byte
  std::uint64_t bits_ = 0;
};

// Appends bits to a byte vector, the first bit of each byte in its least significant bit.
// Bytes go in as they fill; Finish appends the last, partial one.
class LsbBitWriter {
 public:
  explicit LsbBitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  // Appends the low `count` bits of `value` (0..32), least significant first. The bytes reach
  // `out` four at a time, and the rest at Finish.
  void Put(std::uint32_t value, int count) {
    pending_ |= (std::uint64_t(value) & ((std::uint64_t(1) << count) - 1)) << used_;
    used_ += count;
    if (used_ >= 32) {
      const std::uint8_t four[4] = {std::uint8_t(pending_), std::uint8_t(pending_ >> 8),
                                    std::uint8_t(pending_ >> 16), std::uint8_t(pending_ >> 24)};
      out_.insert(out_.end(), four, four + 4);
      pending_ >>= 32;
      used_ -= 32;
    }
  }
  // Appends the bits not yet in `out`, the last byte padded with zero bits; the next bit
  // starts a byte.
  void Finish() {
    for (; used_ > 0; used_ -= 8, pending_ >>= 8) out_.push_back(std::uint8_t(pending_));
    pending_ = 0;
    used_ = 0;
  }

 private:
  std::vector<std::uint8_t>& out_;
  std::uint64_t pending_ = 0;  // bits not yet in `out`, the first in bit 0
  int used_ = 0;               // how many (0..31 between calls)
};

// Packs the levels of n grey pixels (0..255) at `bpp` bits (1, 2, 4 or 8, as QuantizePixel
// gives them with `threshold`) into (n * bpp + 7) / 8 bytes at `out`: the first pixel in the
// most significant bits, the last byte padded with zero bits.
void PackLevels(const std::uint8_t* grey, std::size_t n, int bpp, int threshold, std::uint8_t* out);

// Bits an unsigned field needs to hold `maxValue` (0 needs 0 bits... returns at least `floor`).
int UnsignedBits(std::uint32_t maxValue, int floor = 0);
// Bits a two's complement (or offset binary) field needs to hold lo..hi, at least `floor`.
int SignedBits(int lo, int hi, int floor = 1);

// Throws ExportOptionError unless `name` is a C identifier.
void CheckCName(const std::string& name);
// Throws ExportOptionError unless options.bpp is one of `bpps` and the threshold is 1..15.
void CheckBpp(const ExportOptions& options, const char* format, const std::vector<int>& bpps);
// Throws ExportLimitError when the collection breaks its own rules (CheckCollectedFont).
void CheckCollection(const CollectedFont& font);

// "0x41, 0x00, ..." lines of at most `perLine` bytes, each line indented by `indent`.
std::string CByteLines(const std::uint8_t* bytes, std::size_t count, std::size_t perLine,
                       std::string_view indent);
// The same lines appended to `text`, or to a file's bytes.
void AppendCByteLines(std::string& text, const std::uint8_t* bytes, std::size_t count,
                      std::size_t perLine, std::string_view indent);
void AppendCByteLines(std::vector<std::uint8_t>& bytesOut, const std::uint8_t* bytes,
                      std::size_t count, std::size_t perLine, std::string_view indent);
// Appends the bytes as upper-case hex, two digits a byte and nothing between them.
void AppendUpperHexBytes(std::string& text, const std::uint8_t* bytes, std::size_t count);
// Appends `value` in decimal ("-12").
void AppendDecimal(std::string& text, long long value);
// printf's text as a string of whatever length it needs (no fixed buffer to cut it short).
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "-12, 0, 7, ..." lines of at most `perLine` signed values, each line indented by `indent`.
std::string CSignedLines(const std::vector<std::int8_t>& values, std::size_t perLine,
                         std::string_view indent);
// Appends `text` to `out` as bytes.
void Append(std::vector<std::uint8_t>& out, std::string_view text);

// A character for a comment naming a glyph: the UTF-8 of `code` when printable and safe,
// otherwise "".
std::string GlyphCommentText(char32_t code);
// The glyphs stored under another code than their character's, for a comment: lines of
// "U+F005 <- U+1F450, U+F006 <- U+1F451, ..." (at most eight a line), each line starting with
// `lead`; "" when every glyph is stored under its own code.
std::string StoredUnderOtherCodes(const CollectedFont& font, std::string_view lead);
// A comment's name of a glyph: its code, the character it shows when stored under another
// code, and that character in `quote`s where it can be shown: "U+0041 'A'",
// "U+F005 <- U+1F450 '...'".
std::string GlyphLabel(const CollectedGlyph& glyph, char quote);

}  // namespace tess::exportdetail
