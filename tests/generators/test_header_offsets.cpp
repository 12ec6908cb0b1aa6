// The C header's offset function, compiled with the system's C compiler, agrees with the
// layout's own record numbers for every 16-bit code, for each double-byte layout and a range.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/pack/PixelFormat.h"
#include "generators/CHeader.h"
#include "engine/layout/Layout.h"

namespace tess {
namespace {

struct OffsetCase {
  const char* name;
  // Held by value, so the pointer the test puts into CHeaderInput stays valid while the case runs.
  Layout layout;
};

class HeaderOffsetTest : public ::testing::TestWithParam<OffsetCase> {};

// The C program prints one offset per code, in order and without the code itself, so a number's
// position in the output is what ties it to its code.
TEST_P(HeaderOffsetTest, EveryCodeMatchesTheLayout) {
  const OffsetCase& c = GetParam();
  // mkdtemp replaces the X characters in place, so this must be a writable array and not a pointer
  // to a literal.
  char pattern[] = "/tmp/tessarine-header-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  std::string error;
  CHeaderInput in;
  in.prefix = "L";
  in.libraryFile = "L.bin";
  in.layout = &c.layout;
  in.format = *MakeRecordFormat("gray4", std::nullopt, Scan::kRows, 8, error);
  in.imageWidth = 16;
  in.imageHeight = 16;
  // A row of 16 pixels at 4 bits is 8 bytes, and 16 rows make 128.
  in.recordBytes = 128;
  in.libraryBytes = c.layout.Count() * 128;
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // compiler reads it.
  std::ofstream(dir + "/L.h") << MakeCHeader(in);
  std::ofstream(dir + "/main.c") << "#include <stdio.h>\n#include \"L.h\"\n"
                                    "int main(void) {\n"
                                    "  unsigned long code;\n"
                                    "  for (code = 0; code <= 0xFFFFul; ++code)\n"
                                    "    printf(\"%ld\\n\", L_offset(code));\n"
                                    "  return 0;\n}\n";
  // With -Werror and -pedantic, a mere warning in the generated header fails the test. The &&
  // chain returns 0 only if the compiler and the program both succeed.
  const std::string build = "cd '" + dir +
                            "' && cc -std=c99 -Wall -Wextra -Werror -pedantic -o main main.c "
                            "2>errors.txt && ./main >offsets.txt";
  ASSERT_EQ(std::system(build.c_str()), 0) << std::ifstream(dir + "/errors.txt").rdbuf();
  std::ifstream offsets(dir + "/offsets.txt");
  long got = 0;
  // Wider than 16 bits, so that it can reach 0x10000 and end the loop.
  std::uint32_t code = 0;
  for (; code <= 0xFFFF && offsets >> got; ++code) {
    const std::int64_t record = c.layout.RecordOf(code);
    // A code outside the layout stays -1 and is not scaled to -128; record 2 gives 256.
    ASSERT_EQ(got, record < 0 ? -1 : record * 128) << std::hex << code;
  }
  // The loop also ends when the output runs out, so this count catches a list that is too short.
  EXPECT_EQ(code, 0x10000u);
  std::filesystem::remove_all(dir);
}

// The gbk_part row covers just two lead bytes, so nearly all codes must give -1 there.
INSTANTIATE_TEST_SUITE_P(Table, HeaderOffsetTest,
                         ::testing::Values(OffsetCase{"gb2312", Gb2312Layout(0xA1, 0xF7)},
                                           OffsetCase{"gbk", GbkLayout(0x81, 0xFE)},
                                           OffsetCase{"gbk_part", GbkLayout(0xB0, 0xB1)},
                                           OffsetCase{"big5", Big5Layout(0xA1, 0xF9)},
                                           OffsetCase{"unicode", UnicodeLayout(0x4E00, 0x9FA5)}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tess
