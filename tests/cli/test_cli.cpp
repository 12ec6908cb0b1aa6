// End-to-end runs of tessarine-cli: what it writes, what it says, and how it exits.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct RunResult {
  int exitCode = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string out;
  std::string err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tessarine-cli-XXXXXX";
    dir = mkdtemp(pattern);
  }
  void TearDown() override { fs::remove_all(dir); }

  RunResult Run(const std::vector<std::string>& args) {
    std::string command = "cd '" + dir + "' && '" TESSARINE_CLI "'";
    for (const auto& a : args) command += " '" + a + "'";
    command += " >'" + dir + "/.out' 2>'" + dir + "/.err' </dev/null";
    const int status = std::system(command.c_str());
    RunResult r;
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    // The shell reports a child's signal as 128 + signal.
    if (r.exitCode > 128) r.signal = r.exitCode - 128;
    r.out = Slurp(dir + "/.out");
    r.err = Slurp(dir + "/.err");
    fs::remove(dir + "/.out");
    fs::remove(dir + "/.err");
    return r;
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir;
};

// Reads a PNG into 0x00BBGGRR pixels.
bool ReadPng(const std::string& path, int& w, int& h, std::vector<std::uint32_t>& pixels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) return false;
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  pixels.resize(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = buffer[i * 3] | buffer[i * 3 + 1] << 8 | buffer[i * 3 + 2] << 16;
  return true;
}

TEST_F(CliTest, PreviewWritesThePictureAndItsRecord) {
  const RunResult r = Run({"preview", "--out", "p.png", "--record", "r.bin"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("Noto Sans CJK SC"), std::string::npos) << r.out;

  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
  ASSERT_TRUE(ReadPng(dir + "/p.png", w, h, pixels));
  ASSERT_EQ(w, 32);
  ASSERT_EQ(h, 32);
  const std::string record = Slurp(dir + "/r.bin");
  ASSERT_EQ(record.size(), 2048u);

  // The record is the packed picture: grey v >> 4 in every nibble, row by row.
  int lit = 0;
  for (int i = 0; i < w * h; ++i) {
    const std::uint32_t grey = pixels[i] & 0xFF;
    EXPECT_EQ(pixels[i], grey * 0x010101u) << "pixel " << i << " is not grey";
    const unsigned word = static_cast<unsigned char>(record[2 * i]) |
                          static_cast<unsigned char>(record[2 * i + 1]) << 8;
    EXPECT_EQ(word, (grey >> 4) * 0x1111u) << "pixel " << i;
    if (grey) ++lit;
  }
  EXPECT_GT(lit, 50);  // 汉 at 29 pixels has plenty of ink
  // Left alignment: column 0 holds ink.
  bool column0 = false;
  for (int y = 0; y < h; ++y) column0 |= (pixels[y * w] & 0xFF) != 0;
  EXPECT_TRUE(column0);
}

TEST_F(CliTest, PreviewHonoursCellAndRotation) {
  const RunResult r = Run({"preview", "--cell", "20x12", "--rotate", "r90", "--out", "p.png",
                           "--record", "r.bin", "--text", "A"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int w = 0, h = 0;
  std::vector<std::uint32_t> pixels;
  ASSERT_TRUE(ReadPng(dir + "/p.png", w, h, pixels));
  EXPECT_EQ(w, 12);
  EXPECT_EQ(h, 20);
  EXPECT_EQ(Slurp(dir + "/r.bin").size(), 20u * 12 * 2);
}

struct FailureCase {
  const char* name;
  std::vector<std::string> args;
  const char* message;  // expected somewhere on stderr
};

class CliFailureTest : public CliTest, public ::testing::WithParamInterface<FailureCase> {};

// Every unusable input ends with a message and a non-zero exit, never a signal, and
// leaves no file behind.
TEST_P(CliFailureTest, EndsWithAMessageAndCreatesNoFile) {
  const FailureCase& c = GetParam();
  std::ofstream(dir + "/bad.ttf") << "not a font";
  const RunResult r = Run(c.args);
  EXPECT_NE(r.exitCode, 0) << c.name;
  EXPECT_EQ(r.signal, 0) << c.name;
  // A sanitizer report also ends in a non-zero exit; it must not pass for a clean failure.
  EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << c.name << ": " << r.err;
  EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << c.name << ": " << r.err;
  EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << ": " << r.err;
  EXPECT_EQ(Files(), std::vector<std::string>{"bad.ttf"}) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CliFailureTest,
    ::testing::Values(
        FailureCase{"width_not_a_number",
                    {"preview", "--cell", "ax32", "--out", "p.png"},
                    "'a' is not a valid integer value"},
        FailureCase{"empty_height",
                    {"ascii", "--cell", "32x", "--out", "A"},
                    "'' is not a valid integer value"},
        FailureCase{"cell_without_x", {"gb2312", "--cell", "32", "--out", "F"}, "WxH"},
        FailureCase{"cell_too_large",
                    {"gb2312", "--cell", "100000x100000", "--out", "F"},
                    "100000 x 100000"},
        FailureCase{"cell_too_large_ascii",
                    {"ascii", "--cell", "100000x100000", "--out", "F"},
                    "100000 x 100000"},
        FailureCase{"cell_too_large_preview",
                    {"preview", "--cell", "100000x100000", "--out", "p.png"},
                    "100000 x 100000"},
        FailureCase{"not_a_font", {"gb2312", "--font-file", "bad.ttf", "--out", "F"}, "bad.ttf"},
        FailureCase{
            "missing_font", {"unicode", "--font-file", "nope.ttf", "--out", "U"}, "nope.ttf"},
        FailureCase{"reversed_codes",
                    {"gb2312", "--start", "F7FF", "--end", "A1A0", "--out", "F"},
                    "Error for start code > end code. And stop."},
        FailureCase{"reversed_unicode",
                    {"unicode", "--start", "9FA5", "--end", "4E00", "--out", "U"},
                    "Error for start code > end code. And stop."},
        FailureCase{
            "missing_folder", {"ascii", "--out", "no/such/folder/A"}, "open Creat file error!"},
        FailureCase{"unknown_charset", {"preview", "--charset", "KLINGON"}, "KLINGON"},
        FailureCase{
            "library_too_large",
            {"unicode", "--cell", "8192x8192", "--start", "0000", "--end", "FFFF", "--out", "U"},
            "bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliTest, GeneratorsAppendAndReportWhatTheyWrote) {
  const std::vector<std::string> args = {"gb2312", "--cell", "8x8",  "--height", "8",   "--start",
                                         "A3A1",   "--end",  "A3FE", "--out",    "font"};
  RunResult r = Run(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(fs::file_size(dir + "/font.bin"), 94u * 128);
  EXPECT_NE(r.out.find("Records: 94"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("font-Addr.txt"), std::string::npos) << r.out;
  const std::string first = Slurp(dir + "/font.bin");

  r = Run(args);  // a second run appends, as the window does
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Slurp(dir + "/font.bin"), first + first);

  std::vector<std::string> replace = args;
  replace.push_back("--replace");
  r = Run(replace);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Slurp(dir + "/font.bin"), first);
  EXPECT_EQ(Files(), (std::vector<std::string>{"font-Addr.txt", "font.bin"}));
}

TEST_F(CliTest, AsciiAndUnicodeLibrariesHaveTheirSizes) {
  RunResult r = Run({"ascii", "--out", "Asc"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(fs::file_size(dir + "/Asc.bin"), 194657u);
  EXPECT_TRUE(fs::exists(dir + "/Asc-Addr.txt"));

  r = Run({"unicode", "--start", "0020", "--end", "007E", "--out", "Uni.bin"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(fs::file_size(dir + "/Uni.bin"), 95u * 2048);
  EXPECT_FALSE(fs::exists(dir + "/Uni-Addr.txt"));
}

// The window's preview turns the working bitmap before a generation starts from it, so with
// a quarter turn and fields 16 x 32 each glyph is drawn into a 32 x 16 cell. The command line
// does the same: its record equals a preview drawn into the exchanged cell.
TEST_F(CliTest, QuarterTurnDrawsIntoTheCellThePreviewLeaves) {
  RunResult r = Run({"unicode", "--start", "0041", "--end", "0041", "--cell", "16x32", "--rotate",
                     "r90", "--out", "U"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  r = Run({"preview", "--cell", "32x16", "--rotate", "r90", "--text", "A", "--record", "r.bin"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string record = Slurp(dir + "/r.bin");
  ASSERT_EQ(record.size(), 16u * 32 * 2);
  EXPECT_EQ(Slurp(dir + "/U.bin"), record);
}

TEST_F(CliTest, HelpListsTheCommands) {
  const RunResult r = Run({"--help"});
  EXPECT_EQ(r.exitCode, 0);
  for (const char* word : {"preview", "gb2312", "ascii", "unicode"})
    EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

}  // namespace
