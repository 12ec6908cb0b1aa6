// The generators on several threads: the host is called from the caller's thread only, the
// library, width list, report and messages are those of one thread, and a stop or a failure
// ends the run as it does on one.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Parallel.h"
#include "generators/Generators.h"
#include "generators/Report.h"
#include "tests/generators/FakeHost.h"

namespace tess {
namespace {

using testing::FakeHost;

constexpr const char* kDejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Counts the host's calls made from a thread other than the one that made the host.
class ThreadCheckingHost : public FakeHost {
 public:
  WorkBitmap& WorkingBitmap() override { return Check(FakeHost::WorkingBitmap()); }
  LibraryBuffer& LibraryData() override { return Check(FakeHost::LibraryData()); }
  FontRenderer& Fonts() override { return Check(FakeHost::Fonts()); }
  GlyphLook GlyphStep() override { return Check(FakeHost::GlyphStep()); }
  void SetProgress(int percent) override { Check(0), FakeHost::SetProgress(percent); }
  void ProcessEvents() override { Check(0), FakeHost::ProcessEvents(); }
  bool StopRequested() override { return Check(FakeHost::StopRequested()); }

  std::atomic<int> foreignCalls{0};

 private:
  template <typename T>
  T&& Check(T&& value) {
    if (std::this_thread::get_id() != owner_) ++foreignCalls;
    return std::forward<T>(value);
  }
  std::thread::id owner_ = std::this_thread::get_id();
};

// What a run left behind.
struct GenerationTrace {
  int result = -1;
  std::vector<std::uint8_t> library;
  std::string widthList;
  std::vector<std::string> messages;
  std::vector<GlyphEntry> glyphs;
  std::map<int, ResolvedFace> faces;
  int foreignCalls = 0;
};

GenerationTrace Generate(LayoutKind kind, const char* start, const char* end, unsigned jobs,
             const std::function<void(FakeHost&)>& setUp = {}) {
  ThreadCheckingHost host;
  host.settings.font.fontFile = kDejaVuSansFile;  // hanzi and kana from fallback faces
  host.settings.font.height = -10;
  host.bitmap.SetSize(10, 10);
  host.settings.startCodeText = start;
  host.settings.endCodeText = end;
  if (setUp) setUp(host);
  RunReport report;
  GenerationOptions options;
  options.report = &report;
  options.jobs = jobs;
  std::string error;
  options.format = *MakeRecordFormat("gray4", std::nullopt, Scan::kRows, kDefaultThreshold, error);
  GenerationTrace run;
  run.result = tess::Generate(kind, host, options).result;
  run.library = host.Library();
  run.widthList = host.WidthList();
  run.messages = host.messages;
  run.glyphs = report.glyphs;
  run.faces = report.faces;
  run.foreignCalls = host.foreignCalls;
  return run;
}

void ExpectSame(const GenerationTrace& one, const GenerationTrace& many, unsigned jobs) {
  EXPECT_EQ(many.result, one.result) << jobs;
  EXPECT_TRUE(many.library == one.library) << jobs << " threads: the library differs";
  EXPECT_EQ(many.widthList, one.widthList) << jobs;
  EXPECT_EQ(many.messages, one.messages) << jobs;
  ASSERT_EQ(many.glyphs.size(), one.glyphs.size()) << jobs;
  for (std::size_t i = 0; i < one.glyphs.size(); ++i) {
    const GlyphEntry& a = one.glyphs[i];
    const GlyphEntry& b = many.glyphs[i];
    EXPECT_EQ(b.code, a.code);
    EXPECT_EQ(b.text, a.text);
    EXPECT_EQ(b.blank, a.blank);
    EXPECT_TRUE(b.facts.ink == a.facts.ink && b.facts.lost == a.facts.lost &&
                b.facts.chars == a.facts.chars)
        << jobs << " threads: facts of " << std::hex << a.code;
  }
  EXPECT_EQ(many.faces.size(), one.faces.size()) << jobs;
  for (const auto& [id, face] : one.faces) {
    ASSERT_EQ(many.faces.count(id), 1u) << jobs << " threads: face " << id;
    EXPECT_EQ(many.faces.at(id).file, face.file);
    EXPECT_EQ(many.faces.at(id).index, face.index);
  }
  EXPECT_EQ(many.foreignCalls, 0) << jobs << " threads called the host from another thread";
}

TEST(GeneratorJobsTest, ManyThreadsMakeWhatOneMakesAndCallTheHostFromTheCallersThread) {
  struct Case {
    const char* what;
    LayoutKind kind;
    const char* start;
    const char* end;
  };
  const Case cases[] = {
      {"GB2312 rows with the width list's row and empty rows", LayoutKind::kGb2312, "A3A1",
       "B1FE"},
      {"GBK rows", LayoutKind::kGbk, "8140", "83FE"},
      {"a Unicode range across batches, lone surrogates included", LayoutKind::kUnicode, "D7F0",
       "D90F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GenerationTrace one = Generate(c.kind, c.start, c.end, 1);
    ASSERT_EQ(one.result, kGeneratorDone);
    ASSERT_FALSE(one.library.empty());
    for (unsigned jobs : {2u, 3u, 7u}) ExpectSame(one, Generate(c.kind, c.start, c.end, jobs), jobs);
    // Threads that cannot start: their parts are drawn on the caller's thread, with their own
    // renderers, and nothing changes.
    FailNextThreadStarts(5);
    ExpectSame(one, Generate(c.kind, c.start, c.end, 3), 3);
    FailNextThreadStarts(0);
  }
}

// The threads draw the next batch with the last look read before the host is asked for its
// looks; a setting changed meanwhile must still apply from its glyph on, as on one thread.
TEST(GeneratorJobsTest, ASettingChangedDuringTheRunAppliesFromItsGlyphOn) {
  struct Case {
    const char* what;
    LayoutKind kind;
    const char* start;
    const char* end;
    int changeAt;  // the glyph step from which the text moves
  };
  const Case cases[] = {
      {"GB2312, in the third row", LayoutKind::kGb2312, "B0A1", "B5FE", 200},
      {"Unicode, in the second batch", LayoutKind::kUnicode, "4E00", "52FF", 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto moveText = [&c](FakeHost& host) {
      host.onGlyphStep = [&host, &c](int steps) {
        if (steps == c.changeAt) host.settings.offsetX = 3;
      };
    };
    const GenerationTrace one = Generate(c.kind, c.start, c.end, 1, moveText);
    ASSERT_EQ(one.result, kGeneratorDone);
    // The change shows: the run without it makes another library.
    EXPECT_FALSE(Generate(c.kind, c.start, c.end, 1).library == one.library);
    for (unsigned jobs : {2u, 3u}) ExpectSame(one, Generate(c.kind, c.start, c.end, jobs, moveText), jobs);
  }
}

// A stop asked for in the middle of a row ends the run after that row, as on one thread; a
// record that changes its size (the rotation switched in a packed format) fails with the same
// message.
TEST(GeneratorJobsTest, StopsAndFailuresEndTheRunAsOnOneThread) {
  auto stopInSecondRow = [](FakeHost& host) {
    host.onGlyphStep = [&host](int steps) {
      if (steps == 100) host.stop = true;
    };
  };
  auto turnAtGlyph150 = [](FakeHost& host) {
    host.bitmap.SetSize(9, 12);  // gray4: 60 bytes a record, 54 turned
    host.onGlyphStep = [&host](int steps) {
      if (steps == 150) host.settings.transform.rotation = 1;
    };
  };
  for (const auto& setUp : {std::function<void(FakeHost&)>(stopInSecondRow),
                            std::function<void(FakeHost&)>(turnAtGlyph150)}) {
    const GenerationTrace one = Generate(LayoutKind::kGb2312, "B0A1", "B7FE", 1, setUp);
    EXPECT_NE(one.result, kGeneratorDone);
    EXPECT_TRUE(one.library.empty());
    for (unsigned jobs : {3u, 7u}) {
      const GenerationTrace many = Generate(LayoutKind::kGb2312, "B0A1", "B7FE", jobs, setUp);
      EXPECT_EQ(many.result, one.result) << jobs;
      EXPECT_TRUE(many.library.empty()) << jobs;
      EXPECT_EQ(many.messages, one.messages) << jobs;
      EXPECT_EQ(many.foreignCalls, 0) << jobs;
    }
  }
}

}  // namespace
}  // namespace tess
