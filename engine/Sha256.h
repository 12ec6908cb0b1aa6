// SHA-256 (FIPS 180-4), for the fingerprints a run report records of fonts and libraries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tess {

class Sha256 {
 public:
  Sha256();
  // Adds n bytes at `data` to the message.
  void Update(const void* data, std::size_t n);
  // Ends the message and returns its digest as 64 lower-case hex digits; the object is then
  // spent (call Reset to hash another message).
  std::string HexDigest();
  void Reset();

 private:
  void Block(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> buffer_;
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;  // message length so far, in bytes
};

// The digest of `bytes` as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace tess
