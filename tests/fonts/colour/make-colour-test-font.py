#!/usr/bin/python3
"""Writes TessarineColourTest.ttf, the colour test font (COLR v0 layers, CPAL colours).

Units per em 1000, ascent 800, descent 200: at 20 pixels per em a pixel is 50 units, and
every edge below lies on a pixel's edge, so each pixel holds one colour whole.

  A (U+0041)  two layers: a 10 x 10 pixel square (x 0-500, y 0-500) in palette colour 0,
              opaque red #FF0000, under a 4 x 4 pixel square (x 100-300, y 100-300) in
              palette colour 1, opaque blue #0000FF.
  B (U+0042)  the same large square with no layers: an ordinary outline glyph.

Needs python3-fonttools (scripts/bootstrap --tests installs it). Run it in this folder.
"""
from fontTools.colorLib.builder import buildCOLR, buildCPAL
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def square(x0, y0, x1, y1):
    pen = TTGlyphPen(None)
    pen.moveTo((x0, y0))
    pen.lineTo((x0, y1))
    pen.lineTo((x1, y1))
    pen.lineTo((x1, y0))
    pen.closePath()
    return pen.glyph()


def main():
    order = [".notdef", "A", "B", "big", "small"]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({0x41: "A", 0x42: "B"})
    big = square(0, 0, 500, 500)
    fb.setupGlyf({
        ".notdef": TTGlyphPen(None).glyph(),
        "A": square(0, 0, 500, 500),
        "B": big,
        "big": square(0, 0, 500, 500),
        "small": square(100, 100, 300, 300),
    })
    # Each glyph's left side bearing is its outline's left edge (FreeType places TrueType
    # outlines by it).
    advance = {name: (600, 0) for name in order}
    advance["small"] = (600, 100)
    fb.setupHorizontalMetrics(advance)
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Tessarine Colour Test", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    fb.setupPost()
    fb.font["COLR"] = buildCOLR({"A": [("big", 0), ("small", 1)]})
    fb.font["CPAL"] = buildCPAL([[(1.0, 0.0, 0.0, 1.0), (0.0, 0.0, 1.0, 1.0)]])
    fb.save("TessarineColourTest.ttf")


if __name__ == "__main__":
    main()
