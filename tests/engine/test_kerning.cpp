// The renderer's pair kerning against HarfBuzz's shaping of the same two characters, the
// shaper every desktop lays text out with: for DejaVu Sans (class kerning in GPOS) and Roboto
// at 24 px, every pair of printable ASCII whose advance HarfBuzz changes is found, with the
// same change within 1/16 px, and no other pair is.
#include <gtest/gtest.h>
#include <hb-ft.h>
#include <hb.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/font/FontRenderer.h"

namespace tess {
namespace {

// HarfBuzz's change to the advance of `left` followed by `right`, in px at `ppem`.
class Shaper {
 public:
  explicit Shaper(const std::string& file) {
    blob_ = hb_blob_create_from_file(file.c_str());
    face_ = hb_face_create(blob_, 0);
    font_ = hb_font_create(face_);  // scaled in font units
    buffer_ = hb_buffer_create();
  }
  ~Shaper() {
    hb_buffer_destroy(buffer_);
    hb_font_destroy(font_);
    hb_face_destroy(face_);
    hb_blob_destroy(blob_);
  }
  double Kerning(char32_t left, char32_t right, int ppem) {
    hb_buffer_clear_contents(buffer_);
    const std::uint32_t text[] = {left, right};
    hb_buffer_add_utf32(buffer_, text, 2, 0, 2);
    hb_buffer_guess_segment_properties(buffer_);
    hb_shape(font_, buffer_, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer_, &count);
    if (count != 2) return 0;
    const int unshaped = hb_font_get_glyph_h_advance(font_, info[0].codepoint) +
                         hb_font_get_glyph_h_advance(font_, info[1].codepoint);
    const int shaped = pos[0].x_advance + pos[1].x_advance;
    return double(shaped - unshaped) * ppem / hb_face_get_upem(face_);
  }

 private:
  hb_blob_t* blob_ = nullptr;
  hb_face_t* face_ = nullptr;
  hb_font_t* font_ = nullptr;
  hb_buffer_t* buffer_ = nullptr;
};

TEST(Kerning, PairsAsHarfBuzzShapesThem) {
  struct Case {
    const char* file;
    std::vector<std::pair<std::string, double>> known;  // pairs every reader agrees on, px
  };
  const std::vector<Case> cases = {
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", {{"AV", -2}}},
      {"/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf", {{"AV", -1}}},
  };
  constexpr int kPpem = 24;
  std::vector<char32_t> ascii;
  for (char32_t c = 0x20; c <= 0x7E; ++c) ascii.push_back(c);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    if (!std::filesystem::exists(c.file)) GTEST_SKIP() << c.file << " is not installed";
    FontRenderer renderer;
    const std::vector<CharacterKern> pairs = renderer.Kerning(c.file, 0, kPpem, ascii);
    ASSERT_FALSE(pairs.empty());
    std::map<std::pair<char32_t, char32_t>, double> ours;
    for (const CharacterKern& k : pairs) ours[{k.left, k.right}] = k.pixels;
    for (const auto& [text, px] : c.known) {
      const std::pair<char32_t, char32_t> pair{char32_t(text[0]), char32_t(text[1])};
      EXPECT_NEAR(ours[pair], px, 0.5) << text;
    }
    Shaper shaper(c.file);
    int checked = 0;
    for (char32_t left : ascii)
      for (char32_t right : ascii) {
        const double expected = shaper.Kerning(left, right, kPpem);
        const auto it = ours.find({left, right});
        const double got = it == ours.end() ? 0.0 : it->second;
        // Our values are rounded to 1/64 px; pairs of less than that are left out.
        ASSERT_NEAR(got, expected, 1.0 / 16) << std::string(1, char(left)) << char(right);
        if (expected != 0) ++checked;
      }
    EXPECT_GT(checked, 100);
  }
}

}  // namespace
}  // namespace tess
