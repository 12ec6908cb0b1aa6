// Double-byte codes are decoded through glibc's iconv: GB2312 and GBK with code page 936,
// BIG5 with glibc's BIG5 table.
#include "engine/layout/CodePage.h"

#include <errno.h>
#include <iconv.h>

#include <array>

namespace tess {

namespace {

// One converter for the life of the thread: opening iconv per glyph would cost more than
// decoding it.
class Decoder {
 public:
  explicit Decoder(const char* charset) : cd_(iconv_open("UTF-16LE", charset)) {}
  ~Decoder() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  std::u16string Decode(const char* bytes, std::size_t length) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) return {};
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
    std::array<char, 16> out{};
    char* in = const_cast<char*>(bytes);
    std::size_t inLeft = length;
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    if (iconv(cd_, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return {};
    if (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return {};
    std::u16string text;
    for (const char* p = out.data(); p + 1 < outPtr; p += 2)
      text.push_back(static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                           static_cast<unsigned char>(p[1]) << 8));
    return text;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::u16string Gb2312CodeToText(std::uint8_t high, std::uint8_t low) {
  if (high == 0) return {};
  thread_local Decoder decoder("CP936");
  // The two bytes end right after `low`: a low byte of 0 ends the text after `high`.
  const char bytes[2] = {static_cast<char>(high), static_cast<char>(low)};
  const std::size_t length = low == 0 ? 1 : 2;
  std::u16string text = decoder.Decode(bytes, length);
  // GB2312 holds its characters in their own (simplified) forms, so no mapping follows.
  return text;
}

std::u16string GbkCodeToText(std::uint8_t lead, std::uint8_t trail) {
  return Gb2312CodeToText(lead, trail);
}

std::u16string Big5CodeToText(std::uint8_t lead, std::uint8_t trail) {
  if (lead == 0) return {};
  thread_local Decoder decoder("BIG5");
  const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
  return decoder.Decode(bytes, trail == 0 ? 1 : 2);
}

}  // namespace tess
