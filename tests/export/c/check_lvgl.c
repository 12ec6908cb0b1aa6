/* Compiles an exported LVGL font (font.c) against lvgl.h's declarations and checks that its
 * arrays hold what the collection (expect.h) holds: every glyph found through the character
 * maps, its descriptor, its pixels (plain, or decompressed as LVGL's decoder does), no glyph
 * for the absent code, and each kerning pair's glyph width as LVGL's text font reckons it
 * (the pair or class tables, the kern scale, the rounding to whole pixels). Exit status 0 when
 * everything agrees. */
#include "font.c"

#include <stdio.h>

#ifdef EXPECT_FALLBACK
/* The font named by --lv-fallback, defined here as the device program would. */
const lv_font_t EXPECT_FALLBACK = {0};
#endif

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

/* LVGL's run-length decoder: states single, repeat and counter; then the line XOR when the
 * font is prefiltered (bitmap format 1; 2 is compressed without it). */
static void decompress(const uint8_t * in, unsigned char * out, int w, int h, unsigned bpp,
                       int prefilter) {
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
    if(!prefilter) return;
    for(y = 1; y < h; y++)
        for(x = 0; x < w; x++) out[y * w + x] ^= out[(y - 1) * w + x];
}

#ifdef EXPECT_KERN_COUNT
/* The kerning of glyph ids `left` then `right` as LVGL's text font looks it up: a binary
 * search of the sorted id pairs, or the two class maps and the class pair table; in 1/16 px
 * times kern_scale / 16. */
static int kern_value(const lv_font_fmt_txt_dsc_t * d, uint32_t left, uint32_t right) {
    if(d->kern_dsc == NULL) return 0;
    if(d->kern_classes == 0) {
        const lv_font_fmt_txt_kern_pair_t * k = (const lv_font_fmt_txt_kern_pair_t *)d->kern_dsc;
        uint32_t lo = 0, hi = k->pair_cnt;
        uint32_t want = k->glyph_ids_size == 0 ? (left << 8 | right) : (left << 16 | right);
        while(lo < hi) {
            uint32_t mid = (lo + hi) / 2, at;
            if(k->glyph_ids_size == 0) {
                const uint8_t * ids = (const uint8_t *)k->glyph_ids;
                at = (uint32_t)ids[2 * mid] << 8 | ids[2 * mid + 1];
            } else {
                const uint16_t * ids = (const uint16_t *)k->glyph_ids;
                at = (uint32_t)ids[2 * mid] << 16 | ids[2 * mid + 1];
            }
            if(at == want) return k->values[mid];
            if(at < want) lo = mid + 1;
            else hi = mid;
        }
        return 0;
    } else {
        const lv_font_fmt_txt_kern_classes_t * k = (const lv_font_fmt_txt_kern_classes_t *)d->kern_dsc;
        uint8_t lc = k->left_class_mapping[left], rc = k->right_class_mapping[right];
        if(lc == 0 || rc == 0) return 0;
        return k->class_pair_values[(lc - 1) * k->right_class_cnt + (rc - 1)];
    }
}

/* The width LVGL gives glyph `left` followed by `right`: its advance in 1/16 px plus the
 * scaled kerning, rounded to whole pixels. */
static int kerned_width(const lv_font_fmt_txt_dsc_t * d, uint32_t left, uint32_t right) {
    int32_t kv = (int32_t)((int32_t)kern_value(d, left, right) * d->kern_scale) >> 4;
    int32_t adv = (int32_t)d->glyph_dsc[left].adv_w + kv;
    return (int)((adv + (1 << 3)) >> 4);
}
#endif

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
#ifndef EXPECT_SUBPX
#define EXPECT_SUBPX LV_FONT_SUBPX_NONE
#endif
    if(FONT_NAME.subpx != EXPECT_SUBPX) { printf("subpx %u\n", (unsigned)FONT_NAME.subpx); fails++; }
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
            decompress(d->glyph_bitmap + gd->bitmap_index, pixels, e->w, e->h, d->bpp,
                       d->bitmap_format == 1);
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
#ifdef EXPECT_KERN_COUNT
    for(g = 0; g < EXPECT_KERN_COUNT; g++) {
        const struct expect_kern * k = &expect_kerns[g];
        uint32_t l = glyph_id(d, k->left), r = glyph_id(d, k->right);
        if(kerned_width(d, l, r) != k->width || kerned_width(d, r, l) != k->back) {
            printf("U+%04lX U+%04lX: width %d (back %d), expected %d (%d)\n", k->left, k->right,
                   kerned_width(d, l, r), kerned_width(d, r, l), k->width, k->back);
            fails++;
        }
    }
#endif
#ifdef EXPECT_FALLBACK
    if(FONT_NAME.fallback != &EXPECT_FALLBACK) { printf("fallback not set\n"); fails++; }
#else
    if(FONT_NAME.fallback != NULL) { printf("fallback set\n"); fails++; }
#endif
    return fails ? 1 : 0;
}
