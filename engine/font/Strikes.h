// Faces that hold bitmap strikes only (PCF, BDF, bitmap-only sfnt): which strike draws a size,
// whether a face fits a size before it is opened, and matching a family's strike files by size.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fontconfig/fontconfig.h>

#include "engine/font/FaceCache.h"
#include "engine/font/FaceMatch.h"

namespace tess::font {

// True when the face has bitmap strikes and no outlines.
bool BitmapOnly(FT_Face face);
// The pixel size (em height in whole pixels) of the face's strike `index`.
int StrikeSize(FT_Face face, int index);
// The strike of a bitmap-only face that draws `ppem`: the one of that size, else the nearest
// (the smaller of two equally near).
int NearestStrike(FT_Face face, int ppem);

// Sets the source's size object for `ppem` pixels per em, with the load flags of `options`.
// A bitmap-only face gets its nearest strike, unscaled: when that strike is not of `ppem`,
// source.otherSize says the size it draws at. Strikes take no slant (a transform does not
// reach bitmaps), so a bitmap-only face's transform is dropped. Throws FontError as
// FaceCache::SizeFor does.
void SizeSource(FaceCache& faces, GlyphSource& source, int ppem, const RasterOptions& options);

// Whether the face fontconfig describes by `pattern` draws `ppem` pixels per em as it is: a
// scalable face does, a bitmap face only when it has a strike of that pixel size.
bool PatternFitsSize(FcPattern* pattern, int ppem);

// For a request whose best match is a bitmap-only face: fontconfig's best match for the same
// request at `ppem` pixels, so that among a family's strike files (one file per size) the one
// of that size, or the nearest, is taken. Null when the first match is scalable or nothing
// matches.
PatternPtr MatchStrikeFile(FcPattern* request, FcPattern* firstMatch, int ppem);

}  // namespace tess::font
