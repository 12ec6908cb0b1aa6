// The installed fonts as the test run's own fontconfig configuration lists them: the
// bootstrap's font files and the test bitmap family, whatever else the machine has.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/font/InstalledFonts.h"

namespace tess {
namespace {

// Checks what a full font listing holds, how a name pattern and a language narrow it, and how a
// misspelt family name is answered. Both listing tests look families up here by exact,
// case-sensitive name. The result points into the caller's vector, or is null when the name is
// absent, so that vector must outlive the pointer.
const InstalledFamily* Named(const std::vector<InstalledFamily>& families, const std::string& name) {
  for (const InstalledFamily& family : families)
    if (family.name == name) return &family;
  return nullptr;
}

TEST(InstalledFonts, ListsFamiliesWithTheirFacesSizesAndLanguages) {
  const std::vector<InstalledFamily> all = InstalledFamilies();
  ASSERT_FALSE(all.empty());
  // The strict comparison means two neighbours with equal names would still pass.
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const auto& a, const auto& b) {
    return a.name < b.name;
  }));
  const InstalledFamily* sans = Named(all, "DejaVu Sans");
  ASSERT_NE(sans, nullptr);
  const auto book = std::find_if(sans->faces.begin(), sans->faces.end(),
                                 [](const InstalledFace& f) { return f.style == "Book"; });
  // Must stop the test here, because the iterator is dereferenced below.
  ASSERT_NE(book, sans->faces.end());
  EXPECT_EQ(book->file, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  EXPECT_TRUE(book->scalable);
  EXPECT_TRUE(book->pixelSizes.empty());
  // Binary search relies on the languages being sorted; out of order, "en" could be missed though
  // present.
  EXPECT_TRUE(std::binary_search(sans->languages.begin(), sans->languages.end(), "en"));

  // The test bitmap family: strikes only, of 10 and 14 pixels, a face each.
  const InstalledFamily* bitmap = Named(all, "Tessarine Test Bitmap");
  ASSERT_NE(bitmap, nullptr);
  std::vector<int> sizes;
  for (const InstalledFace& face : bitmap->faces) {
    EXPECT_FALSE(face.scalable) << face.file;
    sizes.insert(sizes.end(), face.pixelSizes.begin(), face.pixelSizes.end());
  }
  // Sorting makes the order of the faces irrelevant, while a repeated size such as 10, 10, 14
  // still fails.
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<int>{10, 14}));
}

TEST(InstalledFonts, NarrowsByNameAndLanguage) {
  struct Case {
    const char* pattern;
    const char* language;
    const char* holds;     // a family the listing must hold
    const char* lacks;     // one it must not
  };
  // The upper-case row shows that case is ignored: "SANS MONO" keeps "DejaVu Sans Mono" but drops
  // "DejaVu Sans", which has no "Mono".
  for (const Case& c : {Case{"dejavu", "", "DejaVu Sans Mono", "Droid Sans Fallback"},
                        Case{"SANS MONO", "", "DejaVu Sans Mono", "DejaVu Sans"},
                        Case{"", "zh-cn", "Droid Sans Fallback", "DejaVu Sans"},
                        Case{"noto", "ja", "Noto Sans CJK JP", "DejaVu Sans"}}) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.language);
    const std::vector<InstalledFamily> found = InstalledFamilies(c.pattern, c.language);
    EXPECT_NE(Named(found, c.holds), nullptr);
    EXPECT_EQ(Named(found, c.lacks), nullptr);
  }
  EXPECT_TRUE(InstalledFamilies("no such family at all").empty());
}

TEST(InstalledFonts, TellsAFamilyFromASlipAndNamesTheNearest) {
  EXPECT_TRUE(FamilyInstalled("DejaVu Sans"));
  EXPECT_TRUE(FamilyInstalled("dejavu sans"));
  // One wrong letter is enough to count as not installed; only the nearest-name search below
  // tolerates it.
  EXPECT_FALSE(FamilyInstalled("DejaVu Sanz"));
  EXPECT_FALSE(FamilyInstalled("Arial"));
  const std::vector<std::string> nearest = NearestInstalledFamilies("DejaVu Sanz", 3);
  // Guards front(), which is undefined on an empty vector.
  ASSERT_FALSE(nearest.empty());
  EXPECT_EQ(nearest.front(), "DejaVu Sans");
  EXPECT_LE(nearest.size(), 3u);
}

}  // namespace
}  // namespace tess
