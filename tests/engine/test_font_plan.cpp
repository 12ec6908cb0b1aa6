// Fonts added for ranges: the plan that says which font draws a character, the --add-font
// text, and drawing from an added font on the main font's baseline. Fonts are named by file.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/FontPlan.h"
#include "engine/font/FontRenderer.h"

namespace tess {
namespace {

// The plan and text tests never open these files. The drawing tests do, and skip when one they
// need is missing.
constexpr const char* kDejaVuFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDroidFile = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
constexpr const char* kAwesomeFile = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";

// Each font made here has the same face and default values elsewhere, so two of them differ only
// in their ranges; the plan comparison further down relies on that.
AddedFont Font(std::vector<CodePointRange> ranges) {
  AddedFont font;
  font.face = "Any";
  font.ranges = std::move(ranges);
  return font;
}

// One plan and the answers it must give. In the partial overlap case, 0x45 lies in fonts 1 and 3
// and goes to 3, 0x46 lies in font 1 alone, 0x50 lies in fonts 1 and 2 and goes to 2, and 0x71
// lies in none and goes to 0.
struct PlanCase {
  const char* name;
  std::vector<std::vector<CodePointRange>> fonts;  // the ranges of added fonts 1, 2, ...
  // Font 0 is the main font, which takes each code point that no added range holds.
  std::vector<std::pair<char32_t, int>> expect;  // code point -> font
};

TEST(FontPlan, EachCharacterGoesToTheLastFontWhoseRangesHoldIt) {
  const std::vector<PlanCase> cases = {
      {"none", {}, {{0x41, 0}, {0x4E00, 0}}},
      {"one range, its ends included",
       {{{0x20, 0x7E}}},
       {{0x1F, 0}, {0x20, 1}, {0x7E, 1}, {0x7F, 0}}},
      {"later wins inside an earlier range, which keeps both sides",
       {{{0x20, 0x7E}}, {{0x30, 0x39}}},
       {{0x2F, 1}, {0x30, 2}, {0x39, 2}, {0x3A, 1}, {0x7E, 1}}},
      {"later covering an earlier range whole",
       {{{0x30, 0x39}}, {{0x20, 0x7E}}},
       {{0x30, 2}, {0x39, 2}, {0x20, 2}}},
      {"partial overlap from either side",
       {{{0x40, 0x60}}, {{0x50, 0x70}}, {{0x30, 0x45}}},
       {{0x30, 3}, {0x45, 3}, {0x46, 1}, {0x4F, 1}, {0x50, 2}, {0x70, 2}, {0x71, 0}}},
      {"several ranges of one font, single code points",
       {{{0xF000, 0xF0FF}, {0x2603, 0x2603}}},
       {{0x2602, 0}, {0x2603, 1}, {0x2604, 0}, {0xF080, 1}}},
      {"the last code point", {{{0x10FFFF, 0x10FFFF}}}, {{0x10FFFF, 1}, {0x10FFFE, 0}}},
      {"a range no character of the set falls in leaves the set to the main font",
       {{{0xF000, 0xF2E0}}},
       {{0x554A, 0}, {0xA1, 0}, {0x41, 0}}},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<AddedFont> fonts;
    // The order matters: a font's place in this list gives both its number and its precedence, as
    // the later font wins where ranges overlap.
    for (const auto& ranges : c.fonts) fonts.push_back(Font(ranges));
    const FontPlan plan(fonts);
    // The count includes the main font, so a plan without added fonts counts 1.
    EXPECT_EQ(plan.Count(), static_cast<int>(fonts.size()) + 1);
    // The cast makes a failure print the code point as a hex number; C++20 deletes the narrow
    // stream operator for char32_t.
    for (const auto& [cp, font] : c.expect) EXPECT_EQ(plan.FontFor(cp), font) << std::hex << static_cast<std::uint32_t>(cp);
  }
}

// The parts are split by colons: font, ranges, then the optional height and shift. Printing gives
// one settled form, so "U+F000 - U+F2E0 , 2603 " comes back as "F000-F2E0,2603", with upper-case
// digits and no prefixes or spaces.
TEST(FontPlan, AddedFontTextsParseAndPrintBack) {
  struct Case {
    const char* text;
    const char* face;
    const char* file;
    std::vector<CodePointRange> ranges;
    // Empty when the text gives no height, and then none is printed; a shift of 0 is likewise left
    // out of the printed text.
    std::optional<int> height;
    int shift;
    const char* printed;
  };
  const std::vector<Case> cases = {
      {"DejaVu Sans:20-7E", "DejaVu Sans", "", {{0x20, 0x7E}}, {}, 0, "DejaVu Sans:20-7E"},
      {"DejaVu Sans:20-7E,a0-ff:height=22:shift=-1", "DejaVu Sans", "", {{0x20, 0x7E}, {0xA0, 0xFF}},
       22, -1, "DejaVu Sans:20-7E,A0-FF:height=22:shift=-1"},
      {"/f/icons.ttf: U+F000 - U+F2E0 , 2603 :shift=2", "", "/f/icons.ttf",
       {{0xF000, 0xF2E0}, {0x2603, 0x2603}}, {}, 2, "/f/icons.ttf:F000-F2E0,2603:shift=2"},
      {"Noto:0x4E00-0x9FFF:height=-30", "Noto", "", {{0x4E00, 0x9FFF}}, -30, 0,
       "Noto:4E00-9FFF:height=-30"},
      // The shift's edges.
      {"Noto:41:shift=16384", "Noto", "", {{0x41, 0x41}}, {}, 16384, "Noto:41:shift=16384"},
      {"Noto:41:shift=-16384", "Noto", "", {{0x41, 0x41}}, {}, -16384, "Noto:41:shift=-16384"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    AddedFont font;
    std::string error;
    ASSERT_TRUE(ParseAddedFont(c.text, font, error)) << error;
    EXPECT_EQ(font.face, c.face);
    EXPECT_EQ(font.fontFile, c.file);
    EXPECT_EQ(font.ranges, c.ranges);
    EXPECT_EQ(font.height, c.height);
    EXPECT_EQ(font.shift, c.shift);
    EXPECT_EQ(AddedFontText(font), c.printed);
    // The printed text must parse back to an equal font. Comparing the whole struct also covers
    // fields not checked one by one above.
    AddedFont again;
    ASSERT_TRUE(ParseAddedFont(AddedFontText(font), again, error));
    EXPECT_EQ(again, font);
  }
}

// Each message is matched as a part of the error, so the wording around it may change while the
// named fault may not.
TEST(FontPlan, TextsThatDoNotParseNameWhatIsWrong) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"DejaVu Sans", "gives no ranges"},
      {":20-7E", "names no font"},
      {"DejaVu Sans:20-7G", "range '20-7G'"},
      {"DejaVu Sans:7E-20", "ends before it starts"},
      {"DejaVu Sans:110000", "range '110000'"},
      {"DejaVu Sans:20-7E,", "range ''"},
      {"DejaVu Sans:20-7E:height=abc", "height 'abc'"},
      {"DejaVu Sans:20-7E:height=0", "height '0'"},
      {"DejaVu Sans:20-7E:shift=1.5", "shift '1.5'"},
      {"DejaVu Sans:20-7E:shift=16385", "shift '16385' is not a shift in pixels (-16384 to 16384)"},
      {"DejaVu Sans:20-7E:shift=-16385", "shift '-16385' is not a shift in pixels"},
      {"DejaVu Sans:20-7E:size=3", "'size=3' is not height=N"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    AddedFont font;
    // A marker that a failed parse must leave in place. It matters most where the fault comes
    // late, as in "height=abc", after the font name has already been read.
    font.face = "unchanged";
    std::string error;
    EXPECT_FALSE(ParseAddedFont(text, font, error));
    EXPECT_NE(error.find(message), std::string::npos) << error;
    EXPECT_EQ(font.face, "unchanged");
  }
}

// Equality follows the fonts held, not the plan object: a and b are equal though their serials
// differ. A reference made from a plan without fonts holds a null pointer, the same as a default
// one, so callers must test get() before using it.
TEST(FontPlan, PlansCompareByTheirFontsAndAnEmptyOneIsNone) {
  const FontPlanRef a(FontPlan({Font({{0x20, 0x7E}})}));
  const FontPlanRef b(FontPlan({Font({{0x20, 0x7E}})}));
  const FontPlanRef c(FontPlan({Font({{0x20, 0x7F}})}));
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  EXPECT_FALSE(a == FontPlanRef());
  EXPECT_TRUE(FontPlanRef(FontPlan(std::vector<AddedFont>{})) == FontPlanRef());
  EXPECT_EQ(FontPlanRef(FontPlan(std::vector<AddedFont>{})).get(), nullptr);
  EXPECT_NE(a.get()->Serial(), b.get()->Serial());
}

// Draws with the Droid font as the main one and compares whole bitmaps, so a glyph that is off by
// one pixel fails.
class AddedFontDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at the first missing file, and the test body is then not run.
    for (const char* file : {kDejaVuFile, kDroidFile})
      if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is not installed";
    main_.fontFile = kDroidFile;
    main_.height = -24;
    main_.bold = false;
    main_.charset = Charset::Ansi;
  }

  // Every call starts from a new bitmap of one size filled with 0, so two results are equal
  // exactly when the same pixels were drawn. The facts are copied out only when asked for.
  WorkBitmap Draw(const FontDescription& font, std::u16string_view text, int x, int y,
                  const FontPlan* plan = nullptr, TextFacts* facts = nullptr) {
    WorkBitmap bmp(64, 48);
    bmp.Fill(0);
    TextFacts drawn = renderer_.DrawText(bmp, font, 0xFFFFFF, x, y, text, plan);
    if (facts) *facts = drawn;
    return bmp;
  }

  FontDescription main_;
  // Shared by all drawing within one test, because the face numbers in the facts are looked up in
  // the renderer that gave them.
  FontRenderer renderer_;
};

TEST_F(AddedFontDrawing, AGlyphFromAnAddedFontIsItsOwnMovedToTheMainBaselineAndShifted) {
  for (int shift : {0, -3, 2}) {
    SCOPED_TRACE(shift);
    AddedFont dejavu;
    dejavu.fontFile = kDejaVuFile;
    dejavu.height = 17;
    dejavu.shift = shift;
    dejavu.ranges = {{0x41, 0x5A}};
    const FontPlan plan({dejavu});
    TextFacts facts;
    const WorkBitmap mixed = Draw(main_, u"A", 3, 2, &plan, &facts);

    const FontDescription own = AddedDescription(main_, dejavu);
    // Text is placed by its top, and the baseline lies one ascent below it. With ascents of, say,
    // 22 and 16, the smaller font must start 6 pixels lower to share the baseline; a shift of -3
    // then raises it to 3 lower.
    const int drop = renderer_.Metrics(main_).ascent - renderer_.Metrics(own).ascent;
    ASSERT_NE(drop, 0);  // the two fonts' baselines differ, so the move is seen
    const WorkBitmap alone = Draw(own, u"A", 3, 2 + drop + shift);
    EXPECT_TRUE(mixed == alone);
    ASSERT_EQ(facts.chars.size(), 1u);
    EXPECT_EQ(facts.chars[0].use, FaceUse::kPrimary);
    // `font` is the font that drew the character and `planned` the one the plan chose; they agree
    // here because the added font has the glyph.
    EXPECT_EQ(facts.chars[0].font, 1);
    EXPECT_EQ(facts.chars[0].planned, 1);
    EXPECT_EQ(renderer_.FaceInfo(facts.chars[0].face).file, kDejaVuFile);
  }
}

// The plan still names font 1, but font 0 draws. The use stays kPrimary since the main font has
// the character itself, so only comparing `font` with `planned` reveals the miss.
TEST_F(AddedFontDrawing, ACharacterTheAddedFontLacksIsTheMainFontsAndSaysSo) {
  AddedFont dejavu;
  dejavu.fontFile = kDejaVuFile;
  dejavu.ranges = {{0x4E00, 0x4E00}};  // 一: DejaVu Sans has no hanzi
  const FontPlan plan({dejavu});
  TextFacts facts;
  const WorkBitmap mixed = Draw(main_, u"\u4E00", 1, 1, &plan, &facts);
  EXPECT_TRUE(mixed == Draw(main_, u"\u4E00", 1, 1));
  ASSERT_EQ(facts.chars.size(), 1u);
  EXPECT_EQ(facts.chars[0].use, FaceUse::kPrimary);
  EXPECT_EQ(facts.chars[0].font, 0);
  EXPECT_EQ(facts.chars[0].planned, 1);
  EXPECT_EQ(renderer_.FaceInfo(facts.chars[0].face).file, kDroidFile);
}

TEST_F(AddedFontDrawing, ThreeFontsInOneTextEachDrawTheirOwnCharacters) {
  // Checked here rather than in SetUp, so that the other drawing tests run without this font.
  if (!std::filesystem::exists(kAwesomeFile)) GTEST_SKIP() << "Font Awesome is not installed";
  AddedFont latin;
  latin.fontFile = kDejaVuFile;
  latin.ranges = {{0x20, 0x7E}};
  AddedFont icons;
  icons.fontFile = kAwesomeFile;
  icons.ranges = {{0xF000, 0xF2E0}};
  const FontPlan plan({latin, icons});
  TextFacts facts;
  Draw(main_, u"\u6C49A\uF015", 0, 0, &plan, &facts);
  ASSERT_EQ(facts.chars.size(), 3u);
  EXPECT_EQ(facts.chars[0].font, 0);
  EXPECT_EQ(facts.chars[1].font, 1);
  EXPECT_EQ(facts.chars[2].font, 2);
  EXPECT_EQ(renderer_.FaceInfo(facts.chars[2].face).file, kAwesomeFile);
  EXPECT_FALSE(facts.ink.Empty());
}

}  // namespace
// A font named by a path or a font file's suffix is a file, as --font and --add-font read it;
// a family name is not, even one holding a dot.
TEST(FontPlan, FontFilesAreNamedByPathOrSuffix) {
  // Either sign is enough: a slash without a suffix, or a suffix without a slash, in either case
  // of letters.
  for (const char* file : {"/usr/share/fonts/x", "./a", "DejaVuSans.ttf", "A.OTF", "b.ttc",
                           "c.otc", "d.pcf", "e.pcf.gz", "f.bdf", "g.woff", "h.woff2"})
    EXPECT_TRUE(NamesFontFile(file)) << file;
  // A bare ".ttf" has no name before its suffix, and the dot in "St. Louis" starts no font suffix.
  for (const char* family : {"DejaVu Sans", "Noto Sans CJK SC", "St. Louis", ".ttf", "ttf", ""})
    EXPECT_FALSE(NamesFontFile(family)) << family;
  AddedFont added;
  std::string error;
  // The parser follows the same rule: a suffix alone, without a slash, fills the file and leaves
  // the face empty.
  ASSERT_TRUE(ParseAddedFont("Icons.ttf:F000-F0FF", added, error)) << error;
  EXPECT_EQ(added.fontFile, "Icons.ttf");
  EXPECT_TRUE(added.face.empty());
}

}  // namespace tess
