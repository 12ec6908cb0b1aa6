/* The one declaration of u8g2.h a font file uses, for compiling exported fonts in the tests. */
#ifndef TEST_STUB_U8G2_H
#define TEST_STUB_U8G2_H
#include <stdint.h>
#define U8G2_FONT_SECTION(name)
#endif
