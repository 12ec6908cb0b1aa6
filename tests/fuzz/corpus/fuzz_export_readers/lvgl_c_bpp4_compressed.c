/* LVGL font s_lvglz: Noto Sans CJK SC, 10 px, 4 bit(s) per pixel, compressed, 3 glyphs.
 * Made from: 微软雅黑, 10 px, bold
 * Declare it with LV_FONT_DECLARE(s_lvglz); and use it as &s_lvglz. */

#ifdef __has_include
    #if __has_include("lvgl.h")
        #ifndef LV_LVGL_H_INCLUDE_SIMPLE
            #define LV_LVGL_H_INCLUDE_SIMPLE
        #endif
    #endif
#endif
#ifdef LV_LVGL_H_INCLUDE_SIMPLE
    #include "lvgl.h"
#else
    #include "lvgl/lvgl.h"
#endif

#if LVGL_VERSION_MAJOR < 8 || (LVGL_VERSION_MAJOR == 8 && LVGL_VERSION_MINOR < 3)
    #error "s_lvglz: this font needs LVGL 8.3 or later"
#endif
#if !LV_USE_FONT_COMPRESSED
    #error "s_lvglz is compressed: set LV_USE_FONT_COMPRESSED 1 in lv_conf.h, or LVGL draws its glyphs blank"
#endif
#ifndef LV_ATTRIBUTE_LARGE_CONST
    #define LV_ATTRIBUTE_LARGE_CONST
#endif

/* Glyph bitmaps: each glyph from its top-left, row after row, 4 bit(s) per pixel from the most significant bit. */
static LV_ATTRIBUTE_LARGE_CONST const uint8_t s_lvglz_glyph_bitmap[] = {
    /* U+0041 "A" */
    0x00, 0x6f, 0x98, 0x04, 0x24, 0x76, 0x01, 0x39, 0x22, 0x00, 0x2d, 0x4c, 0x31, 0x00, 0x27, 0x38,
    0x38, 0x20, 0x46, 0x06, 0x86, 0x97, 0xf9, 0xd0, 0x1d, 0x00, 0x18, 0x08,
    /* U+0042 "B" */
    0x1f, 0xfb, 0x14, 0x02, 0x8c, 0x7a, 0x00, 0x88, 0x82, 0x40, 0x15, 0x72, 0xc0, 0x05, 0x3a, 0xf4,
    0x20, 0x03, 0x2a, 0x04, 0x00, 0x11, 0x2c, 0x18, 0x01, 0x1a, 0x92, 0x60,
    /* U+0043 "C" */
    0x00, 0x4f, 0x72, 0x00, 0x16, 0xf1, 0x02, 0x03, 0x4b, 0x66, 0x50, 0x28, 0x20, 0x07, 0xfc, 0xa0,
    0x80, 0x18, 0xcd, 0x6c, 0xcc, 0x10, 0xd4, 0x88, 0x20, 0x80,
};

/* Glyph descriptors: advance in 1/16 px; box; offsets of the box's left and bottom
 * from the origin on the baseline (y up). */
static const lv_font_fmt_txt_glyph_dsc_t s_lvglz_glyph_dsc[] = {
    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0} /* id 0 reserved */,
    {.bitmap_index = 0, .adv_w = 96, .box_w = 7, .box_h = 8, .ofs_x = 0, .ofs_y = 0} /* U+0041 "A" */,
    {.bitmap_index = 28, .adv_w = 112, .box_w = 7, .box_h = 8, .ofs_x = 0, .ofs_y = 0} /* U+0042 "B" */,
    {.bitmap_index = 56, .adv_w = 112, .box_w = 7, .box_h = 8, .ofs_x = 0, .ofs_y = 0} /* U+0043 "C" */,
};

static const uint16_t s_lvglz_unicode_list_0[] = {
    0x0, 0x1, 0x2,
};

/* Character maps: code points to glyph ids. */
static const lv_font_fmt_txt_cmap_t s_lvglz_cmaps[] = {
    {.range_start = 65, .range_length = 3, .glyph_id_start = 1,
     .unicode_list = s_lvglz_unicode_list_0, .glyph_id_ofs_list = NULL, .list_length = 3,
     .type = LV_FONT_FMT_TXT_CMAP_SPARSE_TINY},
};

/* Kerning by classes: each glyph id's left and right class (0: none), then the values
 * of class pairs (left class - 1, then right class - 1) in 1/16 px, times kern_scale / 16. */
static const uint8_t s_lvglz_kern_left_class_mapping[] = {
    0x00, 0x01, 0x00, 0x02,
};
static const uint8_t s_lvglz_kern_right_class_mapping[] = {
    0x00, 0x01, 0x00, 0x02,
};
static const int8_t s_lvglz_kern_class_values[] = {
    0, -2, 0, -6,
};
static const lv_font_fmt_txt_kern_classes_t s_lvglz_kern_classes = {
    .class_pair_values = s_lvglz_kern_class_values,
    .left_class_mapping = s_lvglz_kern_left_class_mapping,
    .right_class_mapping = s_lvglz_kern_right_class_mapping,
    .left_class_cnt = 2,
    .right_class_cnt = 2,
};

#if LVGL_VERSION_MAJOR == 8
static lv_font_fmt_txt_glyph_cache_t s_lvglz_cache;
static lv_font_fmt_txt_dsc_t s_lvglz_dsc = {
#else
static const lv_font_fmt_txt_dsc_t s_lvglz_dsc = {
#endif
    .glyph_bitmap = s_lvglz_glyph_bitmap,
    .glyph_dsc = s_lvglz_glyph_dsc,
    .cmaps = s_lvglz_cmaps,
    .kern_dsc = &s_lvglz_kern_classes,
    .kern_scale = 16,
    .cmap_num = 1,
    .bpp = 4,
    .kern_classes = 1,
    .bitmap_format = 1,
#if LVGL_VERSION_MAJOR == 8
    .cache = &s_lvglz_cache,
#endif
};

/* Line height 8 px: ascent 8 above the baseline, descent 0 below it (base_line). */
const lv_font_t s_lvglz = {
    .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,
    .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,
    .line_height = 8,
    .base_line = 0,
    .subpx = LV_FONT_SUBPX_NONE,
    .underline_position = 0,
    .underline_thickness = 1,
    .dsc = &s_lvglz_dsc,
    .fallback = NULL,
    .user_data = NULL,
};
