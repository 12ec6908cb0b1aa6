// Renderers of drawing threads numbered as one renderer: faces are numbered in the order they
// are first opened, a face opened only to count a collection's faces included.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/font/RendererTeam.h"

namespace tess {
namespace {

constexpr const char* kDejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct Drawing {
  FontDescription font;
  std::u16string text;
  unsigned drawer;  // the team's renderer that draws it; each draws its own in order
};

TEST(RendererTeam, NumbersFacesAsOneRendererDrawingEverythingInOrder) {
  if (!std::filesystem::exists(kDejaVuSansFile)) GTEST_SKIP() << kDejaVuSansFile;
  FontDescription dejavu;
  dejavu.fontFile = kDejaVuSansFile;
  dejavu.height = -12;
  // Another face of the collection the family matches: its file is opened at face 0 first to
  // count the faces, which takes a number no drawn character names.
  FontDescription otherFace;
  otherFace.face = "Noto Sans CJK SC";
  otherFace.faceIndex = 1;
  otherFace.height = -12;
  const std::vector<Drawing> drawings = {
      {dejavu, u"A", 1},
      {dejavu, u"\u6C49", 0},     // from a fallback face
      {otherFace, u"\u5B57", 1},  // the collection's face 0 opened, then face 1
      {dejavu, u"\u3042z", 0},    // kana from a fallback face
      {dejavu, u"\u5B57", 1},
  };

  FontRenderer one;
  std::vector<TextFacts> expected;
  for (const Drawing& d : drawings) {
    WorkBitmap cell(16, 16);
    expected.push_back(one.DrawText(cell, d.font, 0xFFFFFF, 0, 0, d.text));
  }

  RendererTeam team(2);
  std::vector<TextFacts> facts;
  std::vector<FacesUsed> used;
  for (const Drawing& d : drawings) {
    WorkBitmap cell(16, 16);
    facts.push_back(team[d.drawer].DrawText(cell, d.font, 0xFFFFFF, 0, 0, d.text));
    used.push_back(team.TakeFacesUsed(d.drawer));
  }
  FontRenderer main;
  for (std::size_t i = 0; i < drawings.size(); ++i)
    team.Renumber(drawings[i].drawer, used[i], main, &facts[i]);

  for (std::size_t i = 0; i < drawings.size(); ++i) {
    ASSERT_EQ(facts[i].chars.size(), expected[i].chars.size());
    for (std::size_t k = 0; k < facts[i].chars.size(); ++k) {
      const int face = facts[i].chars[k].face;
      EXPECT_EQ(face, expected[i].chars[k].face) << "drawing " << i << ", character " << k;
      EXPECT_EQ(main.FaceInfo(face).file, one.FaceInfo(face).file);
      EXPECT_EQ(main.FaceInfo(face).index, one.FaceInfo(face).index);
    }
  }
  EXPECT_EQ(one.FaceInfo(expected[2].chars[0].face).index, 1) << "the collection's other face drew";
}

}  // namespace
}  // namespace tess
