/*
 * Checks that a buffer keeps its bytes when moved and gives up its storage on Release, at sizes
 * from 0 to 42807296 bytes, and that a request it refuses leaves it released.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "output/LibraryFiles.h"

namespace tess {
namespace {

// Heap-sized and mapped buffers (from 4 MiB on) hold what is written into them, move with
// their bytes, and release cleanly.
TEST(LibraryBufferTest, SmallAndLargeBuffersHoldTheirBytes) {
  for (std::uint64_t size :
       {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{97}, (std::uint64_t{4} << 20) - 1,
        std::uint64_t{4} << 20, std::uint64_t{42807296}}) {
    LibraryBuffer buffer;
    ASSERT_TRUE(buffer.Allocate(size)) << size;
    EXPECT_TRUE(buffer.Allocated());
    EXPECT_EQ(buffer.Size(), size);
    // The step of 4093 is just under a 4096-byte page, so large buffers are touched on each such
    // page, and the stored low byte changes from one stop to the next.
    for (std::uint64_t i = 0; i < size; i += 4093) buffer.Data()[i] = static_cast<std::uint8_t>(i);
    if (size > 0) buffer.Data()[size - 1] = 0x5A;

    LibraryBuffer moved = std::move(buffer);
    EXPECT_FALSE(buffer.Allocated());
    EXPECT_EQ(buffer.Data(), nullptr);
    ASSERT_EQ(moved.Size(), size);
    // Stops short of the last byte, which now holds 0x5A; writing i + 1 < size also avoids the
    // wrap of size - 1 when size is 0.
    for (std::uint64_t i = 0; i + 1 < size; i += 4093) {
      EXPECT_EQ(moved.Data()[i], static_cast<std::uint8_t>(i)) << size << " at " << i;
    }
    if (size > 0) {
      EXPECT_EQ(moved.Data()[size - 1], 0x5A);
    }
    moved.Release();
    EXPECT_FALSE(moved.Allocated());
    EXPECT_EQ(moved.Size(), 0u);
  }
}

TEST(LibraryBufferTest, SizesThatCannotBeHadLeaveItReleased) {
  LibraryBuffer buffer;
  ASSERT_TRUE(buffer.Allocate(16));
  EXPECT_FALSE(buffer.Allocate(std::numeric_limits<std::uint64_t>::max()));
  EXPECT_FALSE(buffer.Allocated());
  EXPECT_FALSE(buffer.Allocate(std::uint64_t{1} << 46));  // 64 TiB: more than the machine has
  EXPECT_FALSE(buffer.Allocated());
  EXPECT_EQ(buffer.Data(), nullptr);
}

}  // namespace
}  // namespace tess
