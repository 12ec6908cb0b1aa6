// Small text end to end: a bitmap family drawn at another size is said so on stderr and in the
// report, the rasteriser's settings are recorded (and only when not their defaults), and
// mono hinting leaves two grey levels in the library.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/CliRun.h"

namespace {

namespace fs = std::filesystem;
using tess::testing::RunResult;
using tess::testing::Slurp;

class SmallTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tessarine-small-XXXXXX";
    dir = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir); }
  RunResult Run(const std::vector<std::string>& args) {
    return tess::testing::RunIn(dir, TESSARINE_CLI, args);
  }
  std::string dir;
};

// The test bitmap family has strikes of 10 and 14 pixels: 14 draws whole and silent, 20 draws
// the 14-pixel strike and says so, in the preview's words and in a generation's report.
TEST_F(SmallTextTest, AnotherSizeIsSaidOnStderrAndInTheReport) {
  const std::vector<std::string> font = {"--font", "Tessarine Test Bitmap", "--no-bold",
                                         "--charset", "ANSI", "--x", "0", "--y", "0"};
  auto with = [&](std::vector<std::string> args) {
    args.insert(args.end(), font.begin(), font.end());
    return args;
  };
  const RunResult exact = Run(with({"preview", "--text", "AB", "--cell", "24x16", "--height",
                                    "14", "--record", "r.bin"}));
  ASSERT_EQ(exact.exitCode, 0) << exact.err;
  EXPECT_EQ(exact.err, "");
  const RunResult other = Run(with({"preview", "--text", "AB", "--cell", "24x16", "--height",
                                    "20", "--record", "r.bin"}));
  ASSERT_EQ(other.exitCode, 0) << other.err;
  EXPECT_NE(other.err.find("The text is drawn at another size: Tessarine Test Bitmap"),
            std::string::npos)
      << other.err;
  EXPECT_NE(other.err.find("drew its 14-pixel strike"), std::string::npos) << other.err;

  const RunResult gen = Run(with({"unicode", "--start", "0041", "--end", "0043", "--cell",
                                  "12x16", "--height", "20", "--out", "U", "--report",
                                  "u.json"}));
  ASSERT_EQ(gen.exitCode, 0) << gen.err;
  EXPECT_NE(gen.err.find("2 glyphs are drawn at another size"), std::string::npos) << gen.err;
  const std::string json = Slurp(dir + "/u.json");
  EXPECT_NE(json.find("\"otherSize\": ["), std::string::npos) << json;
  EXPECT_NE(json.find("\"size\": 14"), std::string::npos) << json;
  EXPECT_NE(json.find("\"otherSize\": 14"), std::string::npos) << json;
  // 'C' is not in the family: drawn from a scalable face at the size asked for.
  EXPECT_NE(json.find("\"use\": \"fallback\""), std::string::npos) << json;
}

// Rasteriser settings reach the report's command and options only when not their defaults,
// so that today's reports stay as they were; a bad gamma is refused with exit status 3.
TEST_F(SmallTextTest, RasteriserSettingsAreRecordedWhenSet) {
  const std::vector<std::string> base = {"unicode", "--font-file",
                                         "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                         "--start", "0041", "--end", "0042", "--cell", "12x16",
                                         "--height", "12", "--out", "U", "--replace"};
  std::vector<std::string> plain = base;
  plain.insert(plain.end(), {"--report", "plain.json"});
  ASSERT_EQ(Run(plain).exitCode, 0);
  const std::string plainJson = Slurp(dir + "/plain.json");
  for (const char* key : {"hinting", "autohint", "embedded-bitmaps", "gamma"})
    EXPECT_EQ(plainJson.find(key), std::string::npos) << key;
  std::vector<std::string> set = base;
  set.insert(set.end(), {"--hinting", "mono", "--autohint", "off", "--embedded-bitmaps", "off",
                         "--gamma", "1.8", "--format", "gray4", "--report", "set.json"});
  const RunResult r = Run(set);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string json = Slurp(dir + "/set.json");
  for (const char* field :
       {"\"--hinting\", \"mono\"", "\"--autohint\", \"off\"", "\"--embedded-bitmaps\", \"off\"",
        "\"--gamma\", \"1.8\"", "\"hinting\": \"mono\"", "\"gamma\": \"1.8\""})
    EXPECT_NE(json.find(field), std::string::npos) << field << "\n" << json;
  // gray4 with mono hinting: every nibble of the library is 0 or 15.
  const std::string library = Slurp(dir + "/U.bin");
  ASSERT_FALSE(library.empty());
  int lit = 0;
  for (unsigned char byte : library) {
    for (unsigned nibble : {unsigned{byte} >> 4, unsigned{byte} & 15u}) {
      EXPECT_TRUE(nibble == 0 || nibble == 15) << nibble;
      lit += nibble == 15;
    }
  }
  EXPECT_GT(lit, 0);
  for (const char* gamma : {"0", "abc", "11"}) {
    std::vector<std::string> bad = base;
    bad.insert(bad.end(), {"--gamma", gamma});
    const RunResult refused = Run(bad);
    EXPECT_EQ(refused.exitCode, 3) << gamma;
    EXPECT_NE(refused.err.find("--gamma takes a number from 0.1 to 10"), std::string::npos)
        << refused.err;
  }
}

}  // namespace
