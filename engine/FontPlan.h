// Fonts added beside the main font for ranges of code points, and the plan that says which
// font draws each character. Plain values: the renderer resolves the fonts, drawing asks the
// plan. No FreeType here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CodePoints.h"
#include "engine/PixelSize.h"

namespace tess {

// One font added beside the main font, as --add-font gives it.
struct AddedFont {
  std::string face;      // family name, matched as --font is; empty when fontFile is set
  std::string fontFile;  // a font file instead of a family
  int faceIndex = 0;     // face inside fontFile (collections)
  // Pixel height as --height takes it (positive: em height, negative: whole cell height);
  // none: the main font's height.
  std::optional<int> height;
  int shift = 0;  // pixels added to the main font's baseline; positive moves the glyphs down
  std::vector<CodePointRange> ranges;  // the characters it draws
  bool operator==(const AddedFont&) const = default;
};

// The suffixes of the font files FreeType opens here, as a font name that is a file ends:
// TrueType and OpenType faces and collections, PCF (gzip-compressed too), BDF, WOFF and WOFF2.
inline constexpr const char* kFontFileSuffixes[] = {".ttf",    ".otf", ".ttc", ".otc",  ".pcf",
                                                    ".pcf.gz", ".bdf", ".woff", ".woff2"};

// True when a font as the user names it (--font, --add-font's FONT) is a font file rather than
// a family: it holds a '/', or ends in one of kFontFileSuffixes (any case).
bool NamesFontFile(std::string_view name);

// Reads "FONT:RANGES[:height=N][:shift=N][:index=N]": FONT a family name, or a font file when
// NamesFontFile says so; RANGES a list of code points and ranges (engine/CodePoints.h: "20-7E,A0-FF",
// "U+" allowed). False, with a message naming the part that does not parse, for anything else.
bool ParseAddedFont(std::string_view text, AddedFont& out, std::string& error);
// The text ParseAddedFont reads back into `font`: ranges in upper-case hex, keys only when
// they differ from their defaults.
std::string AddedFontText(const AddedFont& font);

// Which font draws each code point: 0 the main font, k (1 .. Count()-1) the k-th added font.
// Made once from the added fonts; where their ranges overlap the font given later wins.
class FontPlan {
 public:
  // A plan of the main font alone.
  FontPlan();
  // The plan for `added`, in the order given.
  explicit FontPlan(std::vector<AddedFont> added);

  // The font that draws `cp`: the last added font whose ranges hold it, else 0 (the main font).
  int FontFor(char32_t cp) const;
  // The number of fonts, the main font included.
  int Count() const { return static_cast<int>(added_.size()) + 1; }
  // Added font k, 1 <= k < Count().
  const AddedFont& Added(int k) const { return added_[static_cast<std::size_t>(k - 1)]; }
  // A number no other plan made in this process has; caches of resolved fonts key on it.
  std::uint64_t Serial() const { return serial_; }

  // Plans compare by their added fonts.
  bool operator==(const FontPlan& other) const { return added_ == other.added_; }

 private:
  struct Span {
    char32_t first;
    char32_t last;
    int font;
  };
  std::vector<AddedFont> added_;
  std::vector<Span> spans_;  // sorted by first, disjoint; code points in none are the main font's
  std::uint64_t serial_ = 0;
};

// The plan a setting holds, shared and immutable so that copying the settings for each glyph
// copies no vectors; compares by value. Empty stands for the main font alone.
class FontPlanRef {
 public:
  FontPlanRef() = default;
  // Holds `plan`; a plan without added fonts is held as empty.
  explicit FontPlanRef(FontPlan plan);
  // The plan, or nullptr for the main font alone.
  const FontPlan* get() const { return plan_.get(); }
  // True when the plan has added fonts.
  explicit operator bool() const { return plan_ != nullptr; }
  bool operator==(const FontPlanRef& other) const;

 private:
  std::shared_ptr<const FontPlan> plan_;
};

}  // namespace tess
