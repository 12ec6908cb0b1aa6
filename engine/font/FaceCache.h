// Font faces opened once per file and index and kept, with one size object per pixel height.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/KernTables.h"
#include "engine/font/FixedPoint.h"

namespace tess::font {

// One face of one font file, opened once for the renderer's lifetime.
struct FaceEntry {
  FT_Face face = nullptr;
  std::string file;
  int index = 0;
  int id = 0;              // the face's number in FontRenderer::FaceInfo
  bool symbolMap = false;  // a symbol font: Latin-1 characters sit at U+F000 + code
  std::vector<std::pair<int, FT_Size>> sizes;  // size objects by pixels per em
  // Its kerning tables, read on first use (engine/font/Kerning.h).
  std::shared_ptr<const KernTables> kern;
  // The transform currently set on the face, so that it is changed only when needed.
  bool transformed = false;
  FT_Matrix matrix{kOne, 0, 0, kOne};

  // The face's glyph for code point `cp`; 0 when the face lacks it.
  FT_UInt CharIndex(char32_t cp) const {
    FT_UInt glyph = FT_Get_Char_Index(face, cp);
    if (glyph == 0 && symbolMap && cp < 0x100) glyph = FT_Get_Char_Index(face, 0xF000 + cp);
    return glyph;
  }
};

// A face at a pixel size with the styles it has to synthesise.
struct GlyphSource {
  FaceEntry* face = nullptr;
  FT_Size size = nullptr;
  bool embolden = false;
  bool transform = false;
  FT_Matrix matrix{kOne, 0, 0, kOne};
  FT_Int32 loadFlags = FT_LOAD_DEFAULT;  // FT_Load_Glyph's flags (engine/font/RasterFlags)
  int otherSize = 0;  // a strike of another size drawn: its pixels per em; 0: the size asked
  int ppem = 0;       // the pixels per em asked for (a strike of another size scales to it)
};

// The FreeType library and every face opened through it, numbered in the order opened.
// Closes them all when destroyed.
class FaceCache {
 public:
  // Starts FreeType; throws FontError when it cannot.
  FaceCache();
  ~FaceCache();
  FaceCache(const FaceCache&) = delete;
  FaceCache& operator=(const FaceCache&) = delete;

  FT_Library Library() const { return library_; }
  // Face `index` of `file`, opened on first use; throws FontError naming the file when it
  // cannot be opened.
  FaceEntry& Open(const std::string& file, int index);
  // The entry's size object for `ppem` pixels per em (for a bitmap-only face, its nearest
  // strike), made on first use; throws FontError when the face cannot be sized.
  FT_Size SizeFor(FaceEntry& entry, int ppem);
  // The face numbered `id` (FaceEntry::id); nullptr for an unknown number.
  const FaceEntry* ById(int id) const;
  // When set, every face Open returns (opened now or before) is appended to it, in order.
  std::vector<std::pair<std::string, int>>* openLog = nullptr;

 private:
  FT_Library library_ = nullptr;
  std::map<std::pair<std::string, int>, std::unique_ptr<FaceEntry>> faces_;
  std::vector<const FaceEntry*> byId_;  // every face opened, by its number
};

// Loads one glyph into its face's slot, with the source's size, transform and emboldening;
// nullptr when FreeType cannot load it.
FT_GlyphSlot LoadGlyph(const GlyphSource& source, FT_UInt glyph);

}  // namespace tess::font
