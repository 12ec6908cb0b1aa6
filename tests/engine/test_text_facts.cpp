// What drawing reports: the ink box before clipping and the pixels each edge cuts off,
// checked against the glyph bitmaps FreeType itself renders for the same characters; which
// face drew each character; how an edge maps through the cell's transform.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/font/FontRenderer.h"
#include "engine/font/Glyph.h"
#include "engine/Sha256.h"

namespace tess {
namespace {

constexpr const char* kDejaVuSansFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The facts FreeType's own rendering gives for one character drawn alone at (x, y) (top-left
// of its cell) into a w x h cell: its lit pixels' box and the lit pixels beyond each edge.
struct Reference {
  InkBox ink;
  EdgeLoss lost[kEdgeCount];
};

class FreeTypeReference {
 public:
  FreeTypeReference(const char* file, int ppem) {
    EXPECT_EQ(FT_Init_FreeType(&library_), 0);
    EXPECT_EQ(FT_New_Face(library_, file, 0, &face_), 0);
    EXPECT_EQ(FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(ppem)), 0);
  }
  ~FreeTypeReference() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }

  Reference Of(char32_t ch, int x, int y, int ascent, int w, int h) const {
    Reference r;
    EXPECT_EQ(FT_Load_Char(face_, ch, FT_LOAD_DEFAULT), 0);
    EXPECT_EQ(FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL), 0);
    const FT_Bitmap& b = face_->glyph->bitmap;
    const std::int64_t left = x + face_->glyph->bitmap_left;
    const std::int64_t top = y + ascent - face_->glyph->bitmap_top;
    for (unsigned j = 0; j < b.rows; ++j) {
      for (unsigned i = 0; i < b.width; ++i) {
        if (b.buffer[j * b.pitch + i] == 0) continue;
        const std::int64_t px = left + i, py = top + j;
        r.ink.AddPixel(px, py);
        r.lost[kEdgeTop].pixels += py < 0;
        r.lost[kEdgeBottom].pixels += py >= h;
        r.lost[kEdgeLeft].pixels += px < 0;
        r.lost[kEdgeRight].pixels += px >= w;
      }
    }
    return r;
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

struct CutCase {
  const char* name;
  int ppem;
  int w, h;
  int x, y;
};

class InkFactsTest : public ::testing::TestWithParam<CutCase> {};

// Over the printable ASCII characters: the ink box and every edge's loss equal FreeType's,
// so the set of characters cut at each edge is exactly FreeType's too.
TEST_P(InkFactsTest, InkAndLossesMatchFreeTypesOwnGlyphBitmaps) {
  const CutCase c = GetParam();
  FontRenderer renderer;
  FontDescription font;
  font.fontFile = kDejaVuSansFile;
  font.bold = false;
  font.height = -c.ppem;
  const int ascent = renderer.Metrics(font).ascent;
  FreeTypeReference reference(kDejaVuSansFile, c.ppem);
  std::set<char32_t> cut[kEdgeCount], expectedCut[kEdgeCount];
  for (char32_t ch = 0x21; ch <= 0x7E; ++ch) {
    WorkBitmap cell(c.w, c.h);
    const std::u16string text(1, static_cast<char16_t>(ch));
    const TextFacts facts = RenderGlyph(cell, renderer, font, 0xFFFFFF, 0, c.x, c.y, text);
    const Reference want = reference.Of(ch, c.x, c.y, ascent, c.w, c.h);
    EXPECT_EQ(facts.ink, want.ink) << "character " << static_cast<char>(ch);
    for (int e = 0; e < kEdgeCount; ++e) {
      EXPECT_EQ(facts.lost[e].pixels, want.lost[e].pixels)
          << EdgeName(e) << " of " << static_cast<char>(ch);
      if (facts.lost[e].pixels > 0) cut[e].insert(ch);
      if (want.lost[e].pixels > 0) expectedCut[e].insert(ch);
    }
    // Spans follow from the box: rows above the top, below the bottom, and so on.
    EXPECT_EQ(facts.lost[kEdgeBottom].span,
              want.ink.Empty() ? 0 : std::max<std::int64_t>(0, want.ink.bottom - c.h));
    EXPECT_EQ(facts.lost[kEdgeLeft].span,
              want.ink.Empty() ? 0 : std::max<std::int64_t>(0, -want.ink.left));
    EXPECT_EQ(facts.lost[kEdgeTop].span,
              want.ink.Empty() ? 0 : std::max<std::int64_t>(0, -want.ink.top));
    EXPECT_EQ(facts.lost[kEdgeRight].span,
              want.ink.Empty() ? 0 : std::max<std::int64_t>(0, want.ink.right - c.w));
    EXPECT_EQ(
        facts.Cut(),
        want.lost[0].pixels + want.lost[1].pixels + want.lost[2].pixels + want.lost[3].pixels > 0);
  }
  for (int e = 0; e < kEdgeCount; ++e) EXPECT_EQ(cut[e], expectedCut[e]) << EdgeName(e);
}

INSTANTIATE_TEST_SUITE_P(
    Table, InkFactsTest,
    ::testing::Values(CutCase{"whole", 12, 32, 32, 4, 4},           // nothing cut
                      CutCase{"descenders_cut", 20, 24, 18, 2, 0},  // g, j, p, q, y ... below
                      CutCase{"pushed_up", 20, 24, 24, 2, -6},      // tall letters above
                      CutCase{"pushed_left", 16, 16, 20, -4, 0},    // left sides cut
                      CutCase{"narrow_cell", 24, 8, 30, 0, 0},      // wide letters on the right
                      CutCase{"all_out", 10, 4, 4, 40, 40},         // every pixel outside
                      CutCase{"zero_cell", 10, 0, 0, 0, 0}),        // nothing to draw into
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextFactsTest, EachCharacterNamesTheFaceThatDrewIt) {
  FontRenderer renderer;
  FontDescription font;
  font.fontFile = kDejaVuSansFile;
  WorkBitmap cell(96, 32);
  // A, a hanzi DejaVu lacks, and a private-use character no installed face has.
  const TextFacts facts = RenderGlyph(cell, renderer, font, 0xFFFFFF, 0, 0, 0, u"A\u6C49\uE000");
  ASSERT_EQ(facts.chars.size(), 3u);
  const ResolvedFace primary = renderer.Resolve(font);
  EXPECT_EQ(facts.chars[0].use, FaceUse::kPrimary);
  EXPECT_EQ(renderer.FaceInfo(facts.chars[0].face).file, primary.file);
  EXPECT_EQ(facts.chars[1].use, FaceUse::kFallback);
  EXPECT_EQ(facts.chars[1].cp, U'\u6C49');
  const ResolvedFace fallback = renderer.FaceInfo(facts.chars[1].face);
  EXPECT_NE(fallback.file, primary.file);
  EXPECT_FALSE(fallback.family.empty());
  EXPECT_EQ(facts.chars[2].use, FaceUse::kMissing);
  EXPECT_EQ(renderer.FaceInfo(facts.chars[2].face).file, primary.file);
  EXPECT_TRUE(renderer.FaceInfo(9999).file.empty());
  // A lone surrogate is drawn as the missing-glyph box too.
  EXPECT_EQ(RenderGlyph(cell, renderer, font, 0xFFFFFF, 0, 0, 0, u"\xD800").chars[0].use,
            FaceUse::kMissing);
}

TEST(TextFactsTest, UnderlineCountsAsInk) {
  FontRenderer renderer;
  FontDescription font;
  font.fontFile = kDejaVuSansFile;
  font.height = -20;
  // A space has no ink of its own; the underline drawn under it does, below the baseline and
  // so below a cell that ends there.
  WorkBitmap cell(40, renderer.Metrics(font).ascent);
  EXPECT_TRUE(RenderGlyph(cell, renderer, font, 0xFFFFFF, 0, 0, 0, u" ").ink.Empty());
  font.underline = true;
  const TextFacts facts = RenderGlyph(cell, renderer, font, 0xFFFFFF, 0, 0, 0, u" ");
  EXPECT_FALSE(facts.ink.Empty());
  EXPECT_EQ(facts.ink.left, 0);
  EXPECT_GT(facts.lost[kEdgeBottom].pixels, 0);

  // Drawn wholly beyond the right edge, the underline loses its whole area there.
  const TextFacts beyond = RenderGlyph(cell, renderer, font, 0xFFFFFF, 0, 100, 0, u" ");
  ASSERT_FALSE(beyond.ink.Empty());
  EXPECT_GE(beyond.ink.left, 100);
  EXPECT_EQ(beyond.lost[kEdgeRight].pixels, beyond.ink.Width() * beyond.ink.Height());
  EXPECT_EQ(beyond.lost[kEdgeRight].span, beyond.ink.right - 40);
}

TEST(TextFactsTest, DrawCellReportsInTheDrawnFrameAndEdgesFollowTheTransform) {
  FontRenderer renderer;
  CellStyle style;
  style.font.fontFile = kDejaVuSansFile;
  style.font.height = -20;
  style.offsetY = 10;  // the bottom of 'g' falls below a 24-row cell
  style.transform.rotation = 1;
  WorkBitmap cell(16, 24);
  const TextFacts facts = DrawCell(cell, renderer, style, u"g");
  EXPECT_EQ(cell.Width(), 24);  // turned
  EXPECT_GT(facts.lost[kEdgeBottom].pixels, 0);
  EXPECT_EQ(facts.lost[kEdgeTop].pixels, 0);

  struct Row {
    int edge, rotation;
    bool mirrorX, mirrorY;
    int expected;
  };
  const Row rows[] = {
      {kEdgeBottom, 0, false, false, kEdgeBottom}, {kEdgeBottom, 1, false, false, kEdgeLeft},
      {kEdgeBottom, 2, false, false, kEdgeRight},  {kEdgeTop, 1, false, false, kEdgeRight},
      {kEdgeLeft, 1, false, false, kEdgeTop},      {kEdgeRight, 2, false, false, kEdgeTop},
      {kEdgeBottom, 1, true, false, kEdgeRight},   {kEdgeBottom, 0, false, true, kEdgeTop},
      {kEdgeLeft, 0, true, true, kEdgeRight},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(TransformedEdge(r.edge, r.rotation, r.mirrorX, r.mirrorY), r.expected)
        << EdgeName(r.edge) << " rotation " << r.rotation;
  }
}

// The transformed-edge table agrees with the transform itself: a pixel on the drawn cell's
// edge lands on the mapped edge of the transformed cell.
TEST(TextFactsTest, MappedEdgesHoldThePixelsOfTheDrawnEdge) {
  for (int rotation = 0; rotation < 3; ++rotation) {
    for (int mx = 0; mx < 2; ++mx) {
      for (int my = 0; my < 2; ++my) {
        for (int edge = 0; edge < kEdgeCount; ++edge) {
          WorkBitmap cell(5, 3);
          cell.Fill(0);
          // The middle pixel of the edge.
          const int x = edge == kEdgeLeft ? 0 : edge == kEdgeRight ? 4 : 2;
          const int y = edge == kEdgeTop ? 0 : edge == kEdgeBottom ? 2 : 1;
          cell.SetPixel(x, y, 0xFFFFFF);
          const WorkBitmap t = TransformGlyph(cell, {rotation, mx == 1, my == 1, false});
          int tx = -1, ty = -1;
          for (int j = 0; j < t.Height(); ++j)
            for (int i = 0; i < t.Width(); ++i)
              if (t.Pixel(i, j) != 0) tx = i, ty = j;
          const int mapped = TransformedEdge(edge, rotation, mx == 1, my == 1);
          const bool onEdge = mapped == kEdgeTop      ? ty == 0
                              : mapped == kEdgeBottom ? ty == t.Height() - 1
                              : mapped == kEdgeLeft   ? tx == 0
                                                      : tx == t.Width() - 1;
          EXPECT_TRUE(onEdge) << EdgeName(edge) << " r" << rotation << " mx" << mx << " my" << my;
        }
      }
    }
  }
}

TEST(Sha256Test, KnownDigests) {
  struct Row {
    std::string message;
    const char* digest;
  };
  const Row rows[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // two blocks
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Row& r : rows) EXPECT_EQ(Sha256Hex(r.message), r.digest) << r.message.size();
  // Fed in uneven pieces, the digest is the same.
  Sha256 hash;
  const std::string& m = rows[3].message;
  hash.Update(m.data(), 3);
  hash.Update(m.data() + 3, 60);
  hash.Update(m.data() + 63, 130);
  hash.Update(m.data() + 193, m.size() - 193);
  EXPECT_EQ(hash.HexDigest(), rows[3].digest);
}

}  // namespace
}  // namespace tess
