/* Compiles an exported u8g2 font (font.c) and decodes every glyph as u8g2's font format
 * describes it (8-bit and Unicode sections, the look-up table, the glyph's bit fields and
 * run-length pixels), checking them against the collection (expect.h). */
#include "font.c"

#include <stdio.h>

#include "expect.h"

static unsigned word_at(const uint8_t * p) { return ((unsigned)p[0] << 8) | p[1]; }

/* Walks the entries by their size byte, which counts from the entry's own start, and returns the
   glyph's bit data or NULL. Codes up to 255 have a one-byte code and end at size 0; the others
   have a two-byte code and end at code 0. */
static const uint8_t * find_glyph(const uint8_t * font, unsigned enc) {
    const uint8_t * p = font + 23;
    if(enc <= 255) {
        /* Both offsets count from byte 23. 'a' is tested first because it is above 'A' too. */
        if(enc >= 'a') p += word_at(font + 19);
        else if(enc >= 'A') p += word_at(font + 17);
        for(;;) {
            if(p[1] == 0) return NULL;
            if(p[0] == enc) return p + 2;
            p += p[1];
        }
    } else {
        const uint8_t * table;
        unsigned e;
        p += word_at(font + 21);
        table = p;
        /* Each table entry is a distance and a block's last code. Distances add up from the
           table's start: with d0, d1 and last codes 0x4E10, 0xFFFF, code 0x4E20 is sought from
           table + d0 + d1. Only a last code of at least enc ends the loop. */
        do {
            p += word_at(table);
            e = word_at(table + 2);
            table += 4;
        } while(e < enc);
        for(;;) {
            e = word_at(p);
            if(e == 0) return NULL;
            if(e == enc) return p + 3;
            p += p[2];
        }
    }
}

struct reader { const uint8_t * p; unsigned bit; };

/* Takes the lowest bit first and steps p after bit 7, so a field may cross bytes. */
static unsigned get_bits(struct reader * r, unsigned cnt) {
    unsigned v = 0, i;
    for(i = 0; i < cnt; i++) {
        v |= ((r->p[0] >> r->bit) & 1u) << i;
        if(++r->bit == 8) { r->bit = 0; r->p++; }
    }
    return v;
}

/* Values are stored with half the range added: in 4 bits a stored 7 means 7 - 8 = -1. cnt must be
   at least 1. */
static int get_signed(struct reader * r, unsigned cnt) {
    return (int)get_bits(r, cnt) - (1 << (cnt - 1));
}

int main(void) {
    const uint8_t * font = FONT_NAME;
    static unsigned char pixels[EXPECT_MAX_PIXELS];
    unsigned g;
    int fails = 0;
    for(g = 0; g < EXPECT_COUNT; g++) {
        const struct expect_glyph * e = &expect_glyphs[g];
        const uint8_t * data = find_glyph(font, (unsigned)e->code);
        struct reader r;
        unsigned w, h;
        int x, y, dx, k;
        if(!data) { printf("U+%04lX not found\n", e->code); fails++; continue; }
        r.p = data;
        r.bit = 0;
        /* The five fields lie back to back, so they must be read in this order. */
        w = get_bits(&r, font[4]);
        h = get_bits(&r, font[5]);
        x = get_signed(&r, font[6]);
        y = get_signed(&r, font[7]);
        dx = get_signed(&r, font[8]);
        if((int)w != e->w || (int)h != e->h || dx != e->adv ||
           (w && (x != e->left || y != e->top - e->h))) {
            printf("U+%04lX: %u x %u at %d, %d advance %d\n", e->code, w, h, x, y, dx);
            fails++;
            continue;
        }
        if(w == 0) continue;
        {
            unsigned px = 0, total = w * h, i;
            int overflow = 0;
            while(px < total && !overflow) {
                /* A pair is a run of zeros, then a run of ones, and a following 1 bit repeats it:
                   pixels 0 1 0 1 are runs 1 and 1, then bits 1 and 0. */
                unsigned a = get_bits(&r, font[2]), b = get_bits(&r, font[3]);
                do {
                    for(i = 0; i < a && !overflow; i++) {
                        /* The bound is tested before the store, so a run that is too long writes
                           nothing past the box. */
                        if(px >= total) overflow = 1; else pixels[px++] = 0;
                    }
                    for(i = 0; i < b && !overflow; i++) {
                        if(px >= total) overflow = 1; else pixels[px++] = 1;
                    }
                } while(get_bits(&r, 1) && !overflow);
            }
            if(overflow) { printf("U+%04lX: more pixels than its box\n", e->code); fails++; continue; }
        }
        for(k = 0; k < e->w * e->h; k++)
            if(pixels[k] != expect_pixels[e->at + k]) {
                printf("U+%04lX pixel %d: %u, expected %u\n", e->code, k, pixels[k],
                       expect_pixels[e->at + k]);
                fails++;
                break;
            }
    }
    if(find_glyph(font, EXPECT_ABSENT)) { printf("absent code found\n"); fails++; }
    (void)EXPECT_ASCENT; (void)EXPECT_DESCENT; (void)EXPECT_BPP;
    return fails ? 1 : 0;
}
