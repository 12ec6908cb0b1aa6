/* Adafruit GFX font s_gfx: Noto Sans CJK SC, 10 px, 3 glyphs, 16 bitmap bytes.
 * Made from: 微软雅黑, 10 px, bold
 * Include it after Adafruit_GFX.h and select it with display.setFont(&s_gfx). */
#pragma once

#ifndef PROGMEM
    #define PROGMEM
#endif

const uint8_t s_gfxBitmaps[] PROGMEM = {
    /* U+0041 'A' */
    0x30, 0xe3, 0x9a, 0x49, 0xfc, 0xf1,
    /* U+0042 'B' */
    0xf4, 0xe7, 0xe8, 0xc6, 0x3e,
    /* U+0043 'C' */
    0x7e, 0x61, 0x08, 0x43, 0x2f,
};

const GFXglyph s_gfxGlyphs[] PROGMEM = {
    {    0,   6,   8,   6,    0,   -8}, /* U+0041 */
    {    6,   5,   8,   7,    1,   -8}, /* U+0042 */
    {   11,   5,   8,   7,    1,   -8}, /* U+0043 */
};

const GFXfont s_gfx PROGMEM = {(uint8_t *)s_gfxBitmaps, (GFXglyph *)s_gfxGlyphs,
    0x0041, 0x0043, 8};
