/* Compiles an exported Adafruit GFX font (font.h) against gfxfont.h's declarations and checks
 * every glyph from the first code to the last against the collection (expect.h): present codes
 * their box, advance, offsets and bits; the others empty. */
#include "gfxfont.h"
#include "font.h"

#include <stdio.h>

#include "expect.h"

int main(void) {
    const GFXfont * f = &FONT_NAME;
    unsigned code, g = 0;
    int fails = 0;
    if(f->yAdvance != EXPECT_LINE_HEIGHT) { printf("y advance %u\n", f->yAdvance); fails++; }
    if(f->first != expect_glyphs[0].code || f->last != expect_glyphs[EXPECT_COUNT - 1].code) {
        printf("range %u..%u\n", f->first, f->last);
        fails++;
    }
    for(code = f->first; code <= f->last; code++) {
        const GFXglyph * q = &f->glyph[code - f->first];
        if(g < EXPECT_COUNT && expect_glyphs[g].code == code) {
            const struct expect_glyph * e = &expect_glyphs[g++];
            int k;
            if(q->width != e->w || q->height != e->h || q->xAdvance != e->adv ||
               (e->w != 0 && e->h != 0 && (q->xOffset != e->left || q->yOffset != -e->top))) {
                printf("U+%04X: %u x %u at %d, %d advance %u\n", code, q->width, q->height,
                       q->xOffset, q->yOffset, q->xAdvance);
                fails++;
                continue;
            }
            for(k = 0; k < e->w * e->h; k++) {
                unsigned bit = (f->bitmap[q->bitmapOffset + k / 8] >> (7 - k % 8)) & 1u;
                if(bit != expect_pixels[e->at + k]) {
                    printf("U+%04X pixel %d: %u\n", code, k, bit);
                    fails++;
                    break;
                }
            }
        } else if(q->width || q->height || q->xAdvance) {
            printf("U+%04X should be empty\n", code);
            fails++;
        }
    }
    (void)EXPECT_ABSENT; (void)EXPECT_ASCENT; (void)EXPECT_DESCENT; (void)EXPECT_BPP;
    return fails ? 1 : 0;
}
