// Font faces opened once per file and index and kept, with one size object per pixel height.
#include "engine/font/FaceCache.h"

#include FT_SIZES_H
#include FT_SYNTHESIS_H


#include "engine/font/FontTypes.h"
#include "engine/font/Strikes.h"

namespace tess::font {

namespace {

std::string DescribeFreeTypeError(FT_Error error) {
  switch (error) {
    case FT_Err_Cannot_Open_Resource:
      return "the file cannot be opened";
    case FT_Err_Unknown_File_Format:
      return "the file is not a font";
    case FT_Err_Invalid_File_Format:
      return "the font file is damaged";
    case FT_Err_Invalid_Argument:
      return "the file holds no such face";
    case FT_Err_Out_Of_Memory:
      return "out of memory";
    default:
      break;
  }
  // FT_Error_String returns null when FreeType was built without its message texts, so the bare
  // error number is the last resort.
  if (const char* text = FT_Error_String(error)) return text;
  return "FreeType error " + std::to_string(error);
}

}  // namespace

FaceCache::FaceCache() {
  if (FT_Error error = FT_Init_FreeType(&library_))
    throw FontError("Cannot start FreeType: " + DescribeFreeTypeError(error));
}

FaceCache::~FaceCache() {
  // Faces go before the library: FT_Done_FreeType closes any face still open, and closing one
  // again afterwards would free it twice.
  for (auto& [key, entry] : faces_) FT_Done_Face(entry->face);  // frees its sizes too
  faces_.clear();
  FT_Done_FreeType(library_);
}

FaceEntry& FaceCache::Open(const std::string& file, int index) {
  auto key = std::make_pair(file, index);
  if (auto it = faces_.find(key); it != faces_.end()) {
    if (openLog != nullptr) openLog->push_back(key);
    return *it->second;
  }
  FT_Face face = nullptr;
  if (FT_Error error = FT_New_Face(library_, file.c_str(), index, &face)) {
    throw FontError("Cannot open font file '" + file + "': " + DescribeFreeTypeError(error));
  }
  auto entry = std::make_unique<FaceEntry>();
  entry->face = face;
  entry->file = file;
  entry->index = index;
  // The id is the entry's position in byId_, which ById indexes directly: the first face opened
  // gets 0, the next 1. The push_back below must therefore stay paired with this line.
  entry->id = static_cast<int>(byId_.size());
  // On opening, FreeType selects a Unicode character map if it finds one. Null means it found
  // none, so a symbol map is tried, then the first map of any kind, since CharIndex needs a
  // selected map.
  if (face->charmap == nullptr) {
    if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0)
      entry->symbolMap = true;
    else if (face->num_charmaps > 0)
      FT_Set_Charmap(face, face->charmaps[0]);
  } else {
    entry->symbolMap = face->charmap->encoding == FT_ENCODING_MS_SYMBOL;
  }
  byId_.push_back(entry.get());
  if (openLog != nullptr) openLog->push_back(key);
  return *faces_.emplace(std::move(key), std::move(entry)).first->second;
}

FT_Size FaceCache::SizeFor(FaceEntry& entry, int ppem) {
  for (const auto& [px, size] : entry.sizes)
    if (px == ppem) return size;
  FT_Face face = entry.face;
  FT_Size size = nullptr;
  FT_Error error = FT_New_Size(face, &size);
  // FT_Set_Pixel_Sizes and FT_Select_Size act on the face's active size, so the new one is
  // activated first; otherwise they would alter a size already cached for another ppem.
  if (error == 0) error = FT_Activate_Size(size);
  if (error == 0) {
    if (FT_IS_SCALABLE(face) || face->num_fixed_sizes == 0) {
      error = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem));
    } else {
      // A bitmap-only face: its strike of that size, else the nearest, unscaled.
      error = FT_Select_Size(face, NearestStrike(face, ppem));
    }
  }
  if (error != 0) {
    // A size is stored only once it is fully set up, so a failed one is released here and a later
    // call tries again.
    if (size != nullptr) FT_Done_Size(size);
    throw FontError("Cannot use font file '" + entry.file + "' at " + std::to_string(ppem) +
                    " pixels: " + DescribeFreeTypeError(error));
  }
  entry.sizes.emplace_back(ppem, size);
  return size;
}

const FaceEntry* FaceCache::ById(int id) const {
  if (id < 0 || static_cast<std::size_t>(id) >= byId_.size()) return nullptr;
  return byId_[static_cast<std::size_t>(id)];
}

FT_GlyphSlot LoadGlyph(const GlyphSource& source, FT_UInt glyph) {
  FaceEntry& entry = *source.face;
  FT_Face face = entry.face;
  if (face->size != source.size) FT_Activate_Size(source.size);
  // Sources can share a face, so its transform may be another source's. The matrix counts only
  // while transform is on; without it null is passed, which restores the identity.
  if (source.transform != entry.transformed ||
      (source.transform &&
       (source.matrix.xx != entry.matrix.xx || source.matrix.xy != entry.matrix.xy ||
        source.matrix.yx != entry.matrix.yx || source.matrix.yy != entry.matrix.yy))) {
    FT_Matrix matrix = source.matrix;
    FT_Set_Transform(face, source.transform ? &matrix : nullptr, nullptr);
    entry.transformed = source.transform;
    entry.matrix = source.matrix;
  }
  // The slot belongs to the face and its next load overwrites it, so a caller must finish with one
  // glyph before loading another from that face.
  if (FT_Load_Glyph(face, glyph, source.loadFlags) != 0) return nullptr;
  if (source.embolden) FT_GlyphSlot_Embolden(face->glyph);
  return face->glyph;
}

}  // namespace tess::font
