/* LVGL font s_lvgl: Noto Sans CJK SC, 10 px, 1 bit(s) per pixel, 3 glyphs.
 * Made from: 微软雅黑, 10 px, bold
 * Declare it with LV_FONT_DECLARE(s_lvgl); and use it as &s_lvgl. */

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
    #error "s_lvgl: this font needs LVGL 8.3 or later"
#endif
#ifndef LV_ATTRIBUTE_LARGE_CONST
    #define LV_ATTRIBUTE_LARGE_CONST
#endif

/* Glyph bitmaps: each glyph from its top-left, row after row, 1 bit(s) per pixel from the most significant bit. */
static LV_ATTRIBUTE_LARGE_CONST const uint8_t s_lvgl_glyph_bitmap[] = {
    /* U+0041 "A" */
    0x30, 0xe3, 0x9a, 0x49, 0xfc, 0xf1,
    /* U+0042 "B" */
    0xf4, 0xe7, 0xe8, 0xc6, 0x3e,
    /* U+0043 "C" */
    0x7e, 0x61, 0x08, 0x43, 0x2f,
};

/* Glyph descriptors: advance in 1/16 px; box; offsets of the box's left and bottom
 * from the origin on the baseline (y up). */
static const lv_font_fmt_txt_glyph_dsc_t s_lvgl_glyph_dsc[] = {
    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0} /* id 0 reserved */,
    {.bitmap_index = 0, .adv_w = 96, .box_w = 6, .box_h = 8, .ofs_x = 0, .ofs_y = 0} /* U+0041 "A" */,
    {.bitmap_index = 6, .adv_w = 112, .box_w = 5, .box_h = 8, .ofs_x = 1, .ofs_y = 0} /* U+0042 "B" */,
    {.bitmap_index = 11, .adv_w = 112, .box_w = 5, .box_h = 8, .ofs_x = 1, .ofs_y = 0} /* U+0043 "C" */,
};

static const uint16_t s_lvgl_unicode_list_0[] = {
    0x0, 0x1, 0x2,
};

/* Character maps: code points to glyph ids. */
static const lv_font_fmt_txt_cmap_t s_lvgl_cmaps[] = {
    {.range_start = 65, .range_length = 3, .glyph_id_start = 1,
     .unicode_list = s_lvgl_unicode_list_0, .glyph_id_ofs_list = NULL, .list_length = 3,
     .type = LV_FONT_FMT_TXT_CMAP_SPARSE_TINY},
};

/* Kerning by classes: each glyph id's left and right class (0: none), then the values
 * of class pairs (left class - 1, then right class - 1) in 1/16 px, times kern_scale / 16. */
static const uint8_t s_lvgl_kern_left_class_mapping[] = {
    0x00, 0x01, 0x00, 0x02,
};
static const uint8_t s_lvgl_kern_right_class_mapping[] = {
    0x00, 0x01, 0x00, 0x02,
};
static const int8_t s_lvgl_kern_class_values[] = {
    0, -2, 0, -6,
};
static const lv_font_fmt_txt_kern_classes_t s_lvgl_kern_classes = {
    .class_pair_values = s_lvgl_kern_class_values,
    .left_class_mapping = s_lvgl_kern_left_class_mapping,
    .right_class_mapping = s_lvgl_kern_right_class_mapping,
    .left_class_cnt = 2,
    .right_class_cnt = 2,
};

#if LVGL_VERSION_MAJOR == 8
static lv_font_fmt_txt_glyph_cache_t s_lvgl_cache;
static lv_font_fmt_txt_dsc_t s_lvgl_dsc = {
#else
static const lv_font_fmt_txt_dsc_t s_lvgl_dsc = {
#endif
    .glyph_bitmap = s_lvgl_glyph_bitmap,
    .glyph_dsc = s_lvgl_glyph_dsc,
    .cmaps = s_lvgl_cmaps,
    .kern_dsc = &s_lvgl_kern_classes,
    .kern_scale = 16,
    .cmap_num = 1,
    .bpp = 1,
    .kern_classes = 1,
    .bitmap_format = 0,
#if LVGL_VERSION_MAJOR == 8
    .cache = &s_lvgl_cache,
#endif
};

/* Line height 8 px: ascent 8 above the baseline, descent 0 below it (base_line). */
const lv_font_t s_lvgl = {
    .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,
    .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,
    .line_height = 8,
    .base_line = 0,
    .subpx = LV_FONT_SUBPX_NONE,
    .underline_position = 0,
    .underline_thickness = 1,
    .dsc = &s_lvgl_dsc,
    .fallback = NULL,
    .user_data = NULL,
};
