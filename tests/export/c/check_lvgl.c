/* Compiles an exported LVGL font (font.c) against lvgl.h's declarations and checks that its
 * arrays hold what the collection (expect.h) holds: every glyph found through the character
 * maps, its descriptor, its pixels (plain, or decompressed as LVGL's decoder does), and no
 * glyph for the absent code. Exit status 0 when everything agrees. */
#include "font.c"

#include <stdio.h>

#include "expect.h"

#if LVGL_VERSION_MAJOR == 8
bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t * font, lv_font_glyph_dsc_t * dsc_out,
                                   uint32_t unicode_letter, uint32_t unicode_letter_next) {
    (void)font; (void)dsc_out; (void)unicode_letter; (void)unicode_letter_next;
    return false;
}
const uint8_t * lv_font_get_bitmap_fmt_txt(const lv_font_t * font, uint32_t letter) {
    (void)font; (void)letter;
    return NULL;
}
#else
bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t * font, lv_font_glyph_dsc_t * dsc_out,
                                   uint32_t unicode_letter, uint32_t unicode_letter_next) {
    (void)font; (void)dsc_out; (void)unicode_letter; (void)unicode_letter_next;
    return false;
}
const void * lv_font_get_bitmap_fmt_txt(lv_font_glyph_dsc_t * g_dsc, lv_draw_buf_t * draw_buf) {
    (void)g_dsc; (void)draw_buf;
    return NULL;
}
#endif

static uint32_t glyph_id(const lv_font_fmt_txt_dsc_t * d, uint32_t letter) {
    unsigned i;
    for(i = 0; i < d->cmap_num; i++) {
        const lv_font_fmt_txt_cmap_t * c = &d->cmaps[i];
        uint32_t rcp = letter - c->range_start;
        unsigned k;
        if(letter < c->range_start || rcp >= c->range_length) continue;
        if(c->type == LV_FONT_FMT_TXT_CMAP_FORMAT0_TINY) return c->glyph_id_start + rcp;
        if(c->type != LV_FONT_FMT_TXT_CMAP_SPARSE_TINY) return 0;
        for(k = 0; k < c->list_length; k++)
            if(c->unicode_list[k] == rcp) return c->glyph_id_start + k;
        return 0;
    }
    return 0;
}

static unsigned bits_at(const uint8_t * in, unsigned long pos, unsigned len) {
    unsigned v = 0;
    while(len--) {
        v = (v << 1) | ((in[pos >> 3] >> (7 - (pos & 7))) & 1u);
        pos++;
    }
    return v;
}

/* LVGL's run-length decoder: states single, repeat and counter; then the line XOR. */
static void decompress(const uint8_t * in, unsigned char * out, int w, int h, unsigned bpp) {
    unsigned long rdp = 0;
    int state = 0; /* 0 single, 1 repeat, 2 counter */
    unsigned prev = 0, count = 0;
    int i, x, y;
    for(i = 0; i < w * h; i++) {
        unsigned ret = 0;
        if(state == 0) {
            ret = bits_at(in, rdp, bpp);
            if(rdp != 0 && prev == ret) { count = 0; state = 1; }
            prev = ret;
            rdp += bpp;
        } else if(state == 1) {
            unsigned v = bits_at(in, rdp, 1);
            count++;
            rdp++;
            if(v == 1) {
                ret = prev;
                if(count == 11) {
                    count = bits_at(in, rdp, 6);
                    rdp += 6;
                    if(count != 0) state = 2;
                    else { ret = bits_at(in, rdp, bpp); prev = ret; rdp += bpp; state = 0; }
                }
            } else {
                ret = bits_at(in, rdp, bpp); prev = ret; rdp += bpp; state = 0;
            }
        } else {
            ret = prev;
            count--;
            if(count == 0) { ret = bits_at(in, rdp, bpp); prev = ret; rdp += bpp; state = 0; }
        }
        out[i] = (unsigned char)ret;
    }
    for(y = 1; y < h; y++)
        for(x = 0; x < w; x++) out[y * w + x] ^= out[(y - 1) * w + x];
}

int main(void) {
    const lv_font_fmt_txt_dsc_t * d = (const lv_font_fmt_txt_dsc_t *)FONT_NAME.dsc;
    static unsigned char pixels[EXPECT_MAX_PIXELS];
    int fails = 0;
    unsigned g;
    if(FONT_NAME.line_height != EXPECT_ASCENT + EXPECT_DESCENT || FONT_NAME.base_line != EXPECT_DESCENT) {
        printf("line height %d base line %d\n", (int)FONT_NAME.line_height, (int)FONT_NAME.base_line);
        fails++;
    }
    if(d->bpp != EXPECT_BPP) { printf("bpp %u\n", (unsigned)d->bpp); fails++; }
    for(g = 0; g < EXPECT_COUNT; g++) {
        const struct expect_glyph * e = &expect_glyphs[g];
        uint32_t id = glyph_id(d, e->code);
        const lv_font_fmt_txt_glyph_dsc_t * gd;
        int k, n = e->w * e->h;
        if(id == 0) { printf("U+%04lX not found\n", e->code); fails++; continue; }
        gd = &d->glyph_dsc[id];
        if((int)gd->adv_w != e->adv16 || gd->box_w != e->w || gd->box_h != e->h ||
           (n && (gd->ofs_x != e->left || gd->ofs_y != e->top - e->h))) {
            printf("U+%04lX: adv %d box %d x %d at %d, %d\n", e->code, (int)gd->adv_w,
                   (int)gd->box_w, (int)gd->box_h, (int)gd->ofs_x, (int)gd->ofs_y);
            fails++;
            continue;
        }
        if(n == 0) continue;
        if(d->bitmap_format == 0) {
            for(k = 0; k < n; k++)
                pixels[k] = (unsigned char)bits_at(d->glyph_bitmap + gd->bitmap_index,
                                                   (unsigned long)k * d->bpp, d->bpp);
        } else {
            decompress(d->glyph_bitmap + gd->bitmap_index, pixels, e->w, e->h, d->bpp);
        }
        for(k = 0; k < n; k++)
            if(pixels[k] != expect_pixels[e->at + k]) {
                printf("U+%04lX pixel %d: %u, expected %u\n", e->code, k, pixels[k],
                       expect_pixels[e->at + k]);
                fails++;
                break;
            }
    }
    if(glyph_id(d, EXPECT_ABSENT) != 0) { printf("absent code found\n"); fails++; }
    return fails ? 1 : 0;
}
