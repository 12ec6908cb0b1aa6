// --jobs: the generators, --fit, the height search, the run report and the export draw on
// several threads, and every run of a table of commands on 1, 2, 3 and 7 threads (and on the
// default count) prints the same and writes the same bytes as on one.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/CliRun.h"

namespace {

namespace fs = std::filesystem;
using tess::testing::RunResult;
using tess::testing::Slurp;

constexpr const char* kDejaVuFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kNotoBoldFile = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

// What a run left: its status, what it printed and every file in its folder.
struct RunTrace {
  int exitCode = -1;
  std::string out;
  std::string err;
  std::map<std::string, std::string> files;  // name -> bytes
};

class JobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {kDejaVuFile, kNotoBoldFile})
      if (!fs::exists(file)) GTEST_SKIP() << file << " is not installed";
    char pattern[] = "/tmp/tessarine-jobs-XXXXXX";
    dir = mkdtemp(pattern);
  }
  void TearDown() override {
    if (!dir.empty()) fs::remove_all(dir);
  }

  // Runs `args` (with `extra` after them) in a fresh folder holding chars.txt, so that every
  // run sees the same relative names.
  RunTrace Run(const std::vector<std::string>& args, const std::vector<std::string>& extra) {
    const std::string folder = dir + "/run" + std::to_string(runs++);
    fs::create_directory(folder);
    // Hanzi, Latin, a private-use code no face has and kana that DejaVu Sans lacks, with line
    // ends, a tab and repeats, which are left out.
    std::ofstream(folder + "/chars.txt")
        << "\xE6\xB1\x89\xE5\xAD\x97" "Az7\n\t" "\xEE\x80\x80" "A\r\n" "\xE3\x81\x82"
        << "\xE6\xB1\x89\n";
    std::vector<std::string> all = args;
    all.insert(all.end(), extra.begin(), extra.end());
    const RunResult r = tess::testing::RunIn(folder, TESSARINE_CLI, all);
    RunTrace trace{r.exitCode, r.out, r.err, {}};
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      trace.files[entry.path().filename().string()] = Slurp(entry.path().string());
    return trace;
  }

  std::string dir;
  int runs = 0;
};

TEST_F(JobsTest, EveryThreadCountPrintsAndWritesTheSame) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"GB2312 rows drawn partly by a fallback face, with row A3's width list and empty rows",
       {"gb2312", "--font-file", kDejaVuFile, "--height", "12", "--cell", "12x12", "--start",
        "A3A1", "--end", "B2FE", "--format", "gray4", "--out", "lib", "--report", "r.json"}},
      // The added font's file is opened at face 0 first to count its faces: a face no glyph
      // names, which still takes a face number.
      {"an added font for a range, another face of its collection, with --fit",
       {"unicode", "--font-file", kDejaVuFile, "--add-font",
        "Noto Sans CJK SC:4E00-4E3F:height=14:shift=1:index=1", "--height", "12", "--cell",
        "16x16", "--start", "4DF0", "--end", "4EFF", "--fit", "--out", "lib", "--report",
        "r.json", "--c-header", "lib.h"}},
      {"a character set with codes left out and one no face has",
       {"unicode", "--font-file", kDejaVuFile, "--chars", "chars.txt", "--cell", "14x14",
        "--height", "12", "--format", "mono", "--out", "lib", "--report", "r.json"}},
      {"glyphs wider than their cell, cut, with the smaller height advised",
       {"gb2312", "--font-file", kNotoBoldFile, "--height", "24", "--cell", "16x16", "--start",
        "B0A1", "--end", "B2FE", "--rotate", "r90", "--out", "lib", "--report", "r.json"}},
      {"the largest height that fits a cell given without one",
       {"unicode", "--font-file", kNotoBoldFile, "--cell", "14x14", "--start", "4E00", "--end",
        "4E7F", "--out", "lib", "--report", "r.json"}},
      {"an export",
       {"export", "--to", "bdf", "--font-file", kDejaVuFile, "--height", "12", "--range",
        "20-7E,4E00-4E3F", "--out", "font", "--report", "r.json"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunTrace one = Run(c.args, {"--jobs", "1"});
    ASSERT_EQ(one.exitCode, 0) << one.err;
    ASSERT_GE(one.files.size(), 3u) << "the run wrote its files";
    for (const std::vector<std::string>& jobs :
         {std::vector<std::string>{"--jobs", "2"}, {"--jobs", "3"}, {"--jobs", "7"}, {}}) {
      const std::string label = jobs.empty() ? "the default" : "--jobs " + jobs[1];
      const RunTrace many = Run(c.args, jobs);
      EXPECT_EQ(many.exitCode, one.exitCode) << label;
      EXPECT_EQ(many.out, one.out) << label;
      EXPECT_EQ(many.err, one.err) << label;
      ASSERT_EQ(many.files.size(), one.files.size()) << label;
      for (const auto& [name, bytes] : one.files) {
        const auto it = many.files.find(name);
        ASSERT_NE(it, many.files.end()) << label << ": " << name << " missing";
        EXPECT_TRUE(it->second == bytes) << label << ": " << name << " differs";
      }
    }
  }
}

// The inspector's sheet of a library is the same picture on any count of threads.
TEST_F(JobsTest, SheetsAreTheSameOnEveryCount) {
  const std::vector<std::string> make = {"gb2312", "--font-file", kNotoBoldFile, "--height", "14",
                                         "--cell", "16x16", "--start", "B0A1", "--end", "B3FE",
                                         "--format", "gray2", "--out", "lib"};
  ASSERT_EQ(tess::testing::RunIn(dir, TESSARINE_CLI, make).exitCode, 0);
  auto sheet = [&](const char* jobs) {
    const std::string name = std::string("s") + jobs + ".png";
    const RunResult r =
        tess::testing::RunIn(dir, TESSARINE_CLI,
                             {"inspect", "lib.bin", "--start", "B0A1", "--end", "B3FE", "--format",
                              "gray2", "--cell", "16x16", "--sheet", name, "--zoom", "2", "--jobs",
                              jobs});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Slurp(dir + "/" + name);
  };
  const std::string one = sheet("1");
  ASSERT_FALSE(one.empty());
  for (const char* jobs : {"2", "3", "7"}) EXPECT_TRUE(sheet(jobs) == one) << jobs;

  // An exported font's sheet too.
  const std::vector<std::string> font = {"export", "--to", "lvgl-bin", "--font-file",
                                         kNotoBoldFile, "--height", "14", "--code-page",
                                         "gb2312", "--start", "B0A1", "--end", "B3FE",
                                         "--out", "font"};
  ASSERT_EQ(tess::testing::RunIn(dir, TESSARINE_CLI, font).exitCode, 0);
  auto fontSheet = [&](const char* jobs) {
    const std::string name = std::string("f") + jobs + ".png";
    const RunResult r = tess::testing::RunIn(
        dir, TESSARINE_CLI, {"inspect", "font.bin", "--sheet", name, "--zoom", "2", "--jobs", jobs});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Slurp(dir + "/" + name);
  };
  const std::string fontOne = fontSheet("1");
  ASSERT_FALSE(fontOne.empty());
  for (const char* jobs : {"2", "3", "7"}) EXPECT_TRUE(fontSheet(jobs) == fontOne) << jobs;
}

// A drawing fails the same way on any count: the first glyph in the library's order that
// cannot be drawn is named, and nothing is written.
TEST_F(JobsTest, AFontThatCannotBeOpenedFailsAlikeOnEveryCount) {
  std::ofstream(dir + "/broken.ttf") << "not a font";
  const std::vector<std::string> args = {"unicode", "--font-file", dir + "/broken.ttf", "--start",
                                         "4E00", "--end", "4EFF", "--out", "lib"};
  const RunTrace one = Run(args, {"--jobs", "1"});
  EXPECT_NE(one.exitCode, 0);
  for (const char* jobs : {"2", "7"}) {
    const RunTrace many = Run(args, {"--jobs", jobs});
    EXPECT_EQ(many.exitCode, one.exitCode) << jobs;
    EXPECT_EQ(many.err, one.err) << jobs;
    EXPECT_EQ(many.files.count("lib.bin"), 0u) << jobs;
  }
}

}  // namespace
