// LVGL's text-font C source, for LVGL 8.3 and 9.x.
//
// Layout of the file: a comment naming the font; the LVGL include; guards (LVGL version, the
// large descriptor when a glyph needs it, the decompressor when compressed); the glyph bitmap
// array (each glyph's pixels as one bit stream from its top-left, row after row with no row
// padding, starting on a byte); the glyph descriptors (id 0 reserved, then one per glyph in
// code order); the character maps (tiny ranges and sparse lists only); the font descriptor
// and the lv_font_t.
#include <algorithm>
#include <cstdio>

#include "export/LvglShared.h"
#include "export/Writers.h"

namespace tess {

using namespace exportdetail;

// Returns one entry, ".c". Text is collected in `s` and moved to the file's bytes in stages: the
// head, the bitmap array glyph by glyph, then all the rest at once. Sections are emitted so that
// each C object is defined before another takes its address.
ExportFiles WriteLvglC(const CollectedFont& font, const ExportOptions& options) {
  CheckLvglOptions(font, options, "lvgl");

  // Bitmaps and descriptor fields first, so every limit is known before any text is made.
  std::vector<std::uint8_t> bitmap;
  // Fills `bitmap` and gives one entry per glyph in font order, so fields[i] and font.glyphs[i]
  // describe the same glyph throughout.
  const std::vector<LvglGlyphFields> fields = LvglFields(font, options, bitmap);
  std::string largeWhy;
  // largeWhy is used only when the large descriptor is needed, as the reason quoted in the
  // generated #error.
  const LvglDescriptor descriptor = CheckLvglDescriptors(font, fields, &largeWhy);
  std::vector<char32_t> codes;
  for (const CollectedGlyph& g : font.glyphs) codes.push_back(g.code);
  const std::vector<LvglCmap> cmaps = BuildLvglCmaps(codes);

  const std::string& n = options.name;
  std::string s;
  // The text after the bitmap: a glyph's descriptor and label take under 200 characters.
  s.reserve(4096 + font.glyphs.size() * 200);
  // The family and source are free text and pass through CCommentText, which keeps them from
  // ending the comment early. The name is pasted as it is into many identifiers below, so it must
  // be a valid C identifier.
  s += "/* LVGL font " + n + ": " + CCommentText(font.family) + ", " +
       std::to_string(font.pixelSize) + " px, " + std::to_string(options.bpp) +
       " bit(s) per pixel" +
       (options.compress ? options.prefilter ? ", compressed" : ", compressed without prefilter"
                         : "") +
       (options.colour ? ", colour glyphs in grey levels" : "") +
       ", " +
       std::to_string(font.glyphs.size()) + " glyphs.\n";
  if (!options.source.empty()) s += " * Made from: " + CCommentText(options.source) + "\n";
  if (const std::string moved = StoredUnderOtherCodes(font, " *   "); !moved.empty())
    s += " * Stored under other codes (code <- character):\n" + moved;
  s += " * Declare it with LV_FONT_DECLARE(" + n + "); and use it as &" + n + ". */\n\n";
  // Without an include of the user's own, the generated code looks for "lvgl.h" and falls back to
  // "lvgl/lvgl.h". The __has_include test sits in an #if nested inside the #ifdef, because a
  // preprocessor that lacks it could not parse both in one condition.
  if (!options.include.empty())
    // The project's own way to reach LVGL, as lv_font_conv's --lv-include writes it.
    s += "#ifdef LV_LVGL_H_INCLUDE_SIMPLE\n"
         "    #include \"lvgl.h\"\n"
         "#else\n"
         "    #include \"" + options.include + "\"\n"
         "#endif\n\n";
  else
    s +=
      "#ifdef __has_include\n"
      "    #if __has_include(\"lvgl.h\")\n"
      "        #ifndef LV_LVGL_H_INCLUDE_SIMPLE\n"
      "            #define LV_LVGL_H_INCLUDE_SIMPLE\n"
      "        #endif\n"
      "    #endif\n"
      "#endif\n"
      "#ifdef LV_LVGL_H_INCLUDE_SIMPLE\n"
      "    #include \"lvgl.h\"\n"
      "#else\n"
      "    #include \"lvgl/lvgl.h\"\n"
      "#endif\n\n";
  // These guards must follow the include, which defines the version macros. An undefined macro
  // counts as 0 in #if, so a header that sets no version also stops the build here.
  s +=
      "#if LVGL_VERSION_MAJOR < 8 || (LVGL_VERSION_MAJOR == 8 && LVGL_VERSION_MINOR < 3)\n"
      "    #error \"" + n + ": this font needs LVGL 8.3 or later\"\n"
      "#endif\n";
  // Without the large layout, LVGL's descriptor bit-fields are too narrow for some value of this
  // font, and glyphs would be read from wrong places or with wrong sizes.
  if (descriptor == LvglDescriptor::kLarge)
    s += "#if !LV_FONT_FMT_TXT_LARGE\n"
         "    #error \"" + n + " needs LV_FONT_FMT_TXT_LARGE 1 in lv_conf.h (" + largeWhy +
         ")\"\n"
         "#endif\n";
  if (options.compress)
    s += "#if !LV_USE_FONT_COMPRESSED\n"
         "    #error \"" + n + " is compressed: set LV_USE_FONT_COMPRESSED 1 in lv_conf.h, "
         "or LVGL draws its glyphs blank\"\n"
         "#endif\n";
  s += "#ifndef LV_ATTRIBUTE_LARGE_CONST\n"
       "    #define LV_ATTRIBUTE_LARGE_CONST\n"
       "#endif\n\n";

  s += "/* Glyph bitmaps: each glyph from its top-left, row after row, " +
       std::to_string(options.bpp) + " bit(s) per pixel from the most significant bit. */\n";
  s += "static LV_ATTRIBUTE_LARGE_CONST const uint8_t " + n + "_glyph_bitmap[] = {\n";
  // The bitmap array is most of the file: it goes straight into the file's bytes, which have
  // room for all of it, rather than through the text and a copy.
  ExportFiles files;
  std::vector<std::uint8_t>& out = files[".c"];
  // A full line of 16 bytes takes 4 characters of indent and 16 * 6 for "0x41, " and the like,
  // about 100, against 16 * 7 = 112 reserved. The share per glyph covers labels, short lines and
  // descriptors. A low estimate costs only a reallocation.
  out.reserve(s.size() + bitmap.size() * 7 + font.glyphs.size() * 250 + 8192);
  // The head must reach `out` before the first bitmap line; `s` is then emptied so that nothing is
  // written twice.
  Append(out, s);
  s.clear();
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const std::size_t start = fields[i].bitmapIndex;
    // A glyph's bytes end where the next one's start, so indexes must not fall from one glyph to
    // the next, empty glyphs included. With starts 0, 12, 12 and 20 bytes in all, the first glyph
    // has bytes 0 to 11, the second none and the third 12 to 19.
    const std::size_t end = i + 1 < fields.size() ? fields[i + 1].bitmapIndex : bitmap.size();
    if (end == start) continue;
    s += "    /* ";
    s += GlyphLabel(font.glyphs[i], '"');
    s += " */\n";
    Append(out, s);
    s.clear();
    AppendCByteLines(out, bitmap.data() + start, end - start, 16, "    ");
  }
  // C before C23 does not allow an empty initialiser list, so a font of blanks gets one byte that
  // no glyph uses.
  if (bitmap.empty()) s += "    0x00 /* no glyph has pixels */\n";
  s += "};\n\n";

  s += "/* Glyph descriptors: advance in 1/16 px; box; offsets of the box's left and bottom\n"
       " * from the origin on the baseline (y up). */\n";
  s += "static const lv_font_fmt_txt_glyph_dsc_t " + n + "_glyph_dsc[] = {\n";
  // LVGL takes glyph id 0 to mean "not found", so the first real glyph has id 1 and font.glyphs[i]
  // has id i + 1. The character maps and kerning tables count ids the same way.
  s += "    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0} "
       "/* id 0 reserved */,\n";
  // Must keep font order, since a descriptor's position is its glyph id. The advance is in
  // sixteenths: 10.5 px is written as 168.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const LvglGlyphFields& f = fields[i];
    s += "    {.bitmap_index = ";
    AppendDecimal(s, static_cast<long long>(f.bitmapIndex));
    s += ", .adv_w = ";
    AppendDecimal(s, f.advance16);
    s += ", .box_w = ";
    AppendDecimal(s, f.boxW);
    s += ", .box_h = ";
    AppendDecimal(s, f.boxH);
    s += ", .ofs_x = ";
    AppendDecimal(s, f.ofsX);
    s += ", .ofs_y = ";
    AppendDecimal(s, f.ofsY);
    s += "} /* ";
    s += GlyphLabel(font.glyphs[i], '"');
    s += " */,\n";
  }
  s += "};\n\n";

  // The list's name carries the map's index, not a count of lists, so numbers may skip: maps of
  // tiny, sparse, tiny, sparse give lists 1 and 3. The map table below builds the same name from
  // the same index.
  for (std::size_t m = 0; m < cmaps.size(); ++m) {
    if (cmaps[m].type != LvglCmapType::kSparseTiny) continue;
    s += "static const uint16_t " + n + "_unicode_list_" + std::to_string(m) + "[] = {\n";
    std::string line;
    for (std::size_t k = 0; k < cmaps[m].offsets.size(); ++k) {
      line += Printf(k % 12 == 0 ? "    0x%x," : " 0x%x,", unsigned{cmaps[m].offsets[k]});
      // Ends a line after 12 offsets or at the last one, so 25 offsets give lines of 12, 12 and 1.
      if (k % 12 == 11 || k + 1 == cmaps[m].offsets.size()) {
        s += line + "\n";
        line.clear();
      }
    }
    s += "};\n";
  }
  s += "\n/* Character maps: code points to glyph ids. */\n";
  s += "static const lv_font_fmt_txt_cmap_t " + n + "_cmaps[] = {\n";
  // For a tiny range LVGL adds the code's distance from range_start to glyph_id_start: with start
  // 32 and first id 1, code 65 gets id 34. For a sparse map it searches the list for that distance
  // and adds the position found instead, so only sparse maps need a list and its length.
  for (std::size_t m = 0; m < cmaps.size(); ++m) {
    const LvglCmap& c = cmaps[m];
    const bool sparse = c.type == LvglCmapType::kSparseTiny;
    s += Printf("    {.range_start = %u, .range_length = %u, .glyph_id_start = %u,\n",
                unsigned{c.rangeStart}, unsigned{c.rangeLength}, unsigned{c.glyphIdStart});
    s += "     .unicode_list = " + (sparse ? n + "_unicode_list_" + std::to_string(m) : "NULL") +
         ", .glyph_id_ofs_list = NULL, .list_length = " +
         std::to_string(sparse ? c.offsets.size() : 0) + ",\n";
    s += std::string("     .type = ") +
         (sparse ? "LV_FONT_FMT_TXT_CMAP_SPARSE_TINY" : "LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY") +
         "},\n";
  }
  // A font without glyphs still needs one element in the array. The descriptor's cmap_num is taken
  // from cmaps.size() and stays 0, so LVGL does not look at this entry.
  if (cmaps.empty())
    s += "    {.range_start = 0, .range_length = 0, .glyph_id_start = 0, .unicode_list = NULL,\n"
         "     .glyph_id_ofs_list = NULL, .list_length = 0,"
         " .type = LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY},\n";
  s += "};\n\n";

  // Kerning: pairs of glyph ids, or classes of glyphs and a table of class pairs.
  const LvglKerning kern = LvglKerningOf(font, options);
  // Stays NULL for a font without kerning; otherwise each branch below sets it to the address of
  // the structure it has just written.
  std::string kernDsc = "NULL";
  if (kern.any && kern.classes) {
    // The maps are indexed by glyph id and the values lie row by row, one row per left class. With
    // 5 right classes, left class 2 and right class 3 meet at index (2 - 1) * 5 + (3 - 1) = 7.
    s += "/* Kerning by classes: each glyph id's left and right class (0: none), then the values\n"
         " * of class pairs (left class - 1, then right class - 1) in 1/16 px, times kern_scale / "
         "16. */\n";
    s += "static const uint8_t " + n + "_kern_left_class_mapping[] = {\n" +
         CByteLines(kern.leftMap.data(), kern.leftMap.size(), 16, "    ") + "};\n";
    s += "static const uint8_t " + n + "_kern_right_class_mapping[] = {\n" +
         CByteLines(kern.rightMap.data(), kern.rightMap.size(), 16, "    ") + "};\n";
    s += "static const int8_t " + n + "_kern_class_values[] = {\n" +
         CSignedLines(kern.classValues, 16, "    ") + "};\n";
    s += "static const lv_font_fmt_txt_kern_classes_t " + n + "_kern_classes = {\n"
         "    .class_pair_values = " + n + "_kern_class_values,\n"
         "    .left_class_mapping = " + n + "_kern_left_class_mapping,\n"
         "    .right_class_mapping = " + n + "_kern_right_class_mapping,\n"
         "    .left_class_cnt = " + std::to_string(kern.leftClasses) + ",\n"
         "    .right_class_cnt = " + std::to_string(kern.rightClasses) + ",\n"
         "};\n\n";
    kernDsc = "&" + n + "_kern_classes";
  } else if (kern.any) {
    s += "/* Kerning pairs: left and right glyph ids, then each pair's value in 1/16 px, times\n"
         " * kern_scale / 16. */\n";
    // The element type and glyph_ids_size below both follow wideIds and must agree, since LVGL
    // picks the width of its reads by that field: 0 for 8-bit ids, 1 for 16-bit.
    s += std::string("static const ") + (kern.wideIds ? "uint16_t " : "uint8_t ") + n +
         "_kern_pair_glyph_ids[] = {\n";
    std::string line;
    // LVGL finds a pair by binary search, so pairIds must arrive sorted by left id, then right id;
    // the loop keeps their order, eight pairs to a line.
    for (std::size_t i = 0; i < kern.pairIds.size(); ++i) {
      line += (i % 8 == 0 ? "    " : " ") + std::to_string(kern.pairIds[i].first) + ", " +
              std::to_string(kern.pairIds[i].second) + ",";
      if (i % 8 == 7 || i + 1 == kern.pairIds.size()) {
        s += line + "\n";
        line.clear();
      }
    }
    s += "};\n";
    // The value at position i belongs to pair i above, so the two arrays must keep the same order
    // and length.
    s += "static const int8_t " + n + "_kern_pair_values[] = {\n" +
         CSignedLines(kern.pairValues, 16, "    ") + "};\n";
    s += "static const lv_font_fmt_txt_kern_pair_t " + n + "_kern_pairs = {\n"
         "    .glyph_ids = " + n + "_kern_pair_glyph_ids,\n"
         "    .values = " + n + "_kern_pair_values,\n"
         "    .pair_cnt = " + std::to_string(kern.pairIds.size()) + ",\n"
         "    .glyph_ids_size = " + (kern.wideIds ? "1" : "0") + ",\n"
         "};\n\n";
    kernDsc = "&" + n + "_kern_pairs";
  }

  // LVGL 8 stores its last glyph lookup in a cache reached through the descriptor, so the cache
  // must be writable. The LVGL 9 descriptor has no such member, which is why the .cache line below
  // stands under the same version test.
  s += "#if LVGL_VERSION_MAJOR == 8\n"
       "static lv_font_fmt_txt_glyph_cache_t " + n + "_cache;\n"
       "static lv_font_fmt_txt_dsc_t " + n + "_dsc = {\n"
       "#else\n"
       "static const lv_font_fmt_txt_dsc_t " + n + "_dsc = {\n"
       "#endif\n";
  // kern_classes tells LVGL which structure kern_dsc points to, so it must match the branch taken
  // above. kern_scale has 16 for a factor of 1: a stored value of 20 at scale 32 gives 20 * 32 /
  // 16 = 40 sixteenths, or 2.5 px. bitmap_format is 0 for plain bitmaps, 1 for compressed with the
  // line prefilter and 2 for compressed without.
  s += "    .glyph_bitmap = " + n + "_glyph_bitmap,\n"
       "    .glyph_dsc = " + n + "_glyph_dsc,\n"
       "    .cmaps = " + n + "_cmaps,\n"
       "    .kern_dsc = " + kernDsc + ",\n"
       "    .kern_scale = " + std::to_string(kern.any ? kern.scale16 : 0) + ",\n"
       "    .cmap_num = " + std::to_string(cmaps.size()) + ",\n"
       "    .bpp = " + std::to_string(options.bpp) + ",\n"
       "    .kern_classes = " + (kern.any && kern.classes ? "1" : "0") + ",\n"
       "    .bitmap_format = " + (options.compress ? options.prefilter ? "1" : "2" : "0") + ",\n"
       "#if LVGL_VERSION_MAJOR == 8\n"
       "    .cache = &" + n + "_cache,\n"
       "#endif\n"
       "};\n\n";

  // The sum of ascent and descent, not font.lineHeight, so the top of the line and base_line agree
  // with the figures in the comment written next.
  const int lineHeight = font.ascent + font.descent;
  // Half the descent below the baseline, rounded toward it: a descent of 7 gives -3. The clamp
  // keeps it within LVGL's signed 8-bit field. WriteLvglBin uses the same two formulas, so change
  // them together.
  const int underlinePos = std::clamp(-(font.descent / 2), -128, 127);
  // A sixteenth of the size, rounded to nearest and at least 1: 24 px gives 32 / 16 = 2, while 6
  // px gives 0 and is raised to 1.
  const int underlineThick = std::clamp((font.pixelSize + 8) / 16, 1, 127);
  s += "/* Line height " + std::to_string(lineHeight) + " px: ascent " +
       std::to_string(font.ascent) + " above the baseline, descent " +
       std::to_string(font.descent) + " below it (base_line). */\n";
  // Every LVGL this file builds with (8.3 and later) has the fallback field.
  if (!options.fallback.empty())
    s += "/* Characters this font lacks are drawn from " + options.fallback + ". */\n"
         "extern const lv_font_t " + options.fallback + ";\n\n";
  // The only object defined without `static`, so it is the one name other C files can link to. The
  // fallback font is merely declared above and has to be defined elsewhere in the user's program.
  s += "const lv_font_t " + n + " = {\n"
       "    .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,\n"
       "    .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,\n"
       "    .line_height = " + std::to_string(lineHeight) + ",\n"
       "    .base_line = " + std::to_string(font.descent) + ",\n"
       "    .subpx = " + (options.subpixels == kSubpixelsHorizontal ? "LV_FONT_SUBPX_HOR"
                       : options.subpixels == kSubpixelsVertical ? "LV_FONT_SUBPX_VER"
                                                                 : "LV_FONT_SUBPX_NONE") + ",\n"
       "    .underline_position = " + std::to_string(underlinePos) + ",\n"
       "    .underline_thickness = " + std::to_string(underlineThick) + ",\n"
       "    .dsc = &" + n + "_dsc,\n"
       "    .fallback = " + (options.fallback.empty() ? "NULL" : "&" + options.fallback) + ",\n"
       "    .user_data = NULL,\n"
       "};\n";

  // Everything since the last glyph's bitmap bytes is still in `s`; without this the file would
  // stop inside the bitmap array.
  Append(out, s);
  return files;
}

}  // namespace tess
