// The member names of the run report's JSON (docs/report-format.md), written once for the
// writer (generators/ReportJson) and every reader (the inspector's --from).
#pragma once

namespace tess::report_keys {

// The document's members, in the order the report writes them.
inline constexpr char kProgram[] = "program";    // the program's name
inline constexpr char kVersion[] = "version";    // its version
inline constexpr char kFreetype[] = "freetype";  // FreeType's version
inline constexpr char kCommand[] = "command";    // the command line, a list of arguments
inline constexpr char kOptions[] = "options";    // the settings by option name
inline constexpr char kSettings[] = "settings";  // {file, sha256} of the --config file read
inline constexpr char kLayout[] = "layout";      // the library's layout name
inline constexpr char kCell[] = "cell";          // {width, height} of the drawn cell, pixels
inline constexpr char kOffsets[] = "offsets";    // {x, y} the glyphs were drawn at
inline constexpr char kLibrary[] = "library";    // {file, bytes, sha256}
inline constexpr char kFaces[] = "faces";        // the faces that drew
inline constexpr char kFonts[] = "fonts";        // the fonts given, with added fonts only
inline constexpr char kInk[] = "ink";            // a box, or null
inline constexpr char kSummary[] = "summary";    // {cut, fallback, missing, blank, otherSize}
inline constexpr char kFit[] = "fit";            // the offsets that keep the glyphs whole
inline constexpr char kGlyphs[] = "glyphs";      // one entry per record

// Members inside them.
inline constexpr char kWidth[] = "width";
inline constexpr char kHeight[] = "height";
inline constexpr char kX[] = "x";
inline constexpr char kY[] = "y";
inline constexpr char kFile[] = "file";
inline constexpr char kBytes[] = "bytes";
inline constexpr char kSha256[] = "sha256";
inline constexpr char kId[] = "id";
inline constexpr char kFamily[] = "family";
inline constexpr char kStyle[] = "style";
inline constexpr char kIndex[] = "index";
inline constexpr char kLeft[] = "left";
inline constexpr char kTop[] = "top";
inline constexpr char kRight[] = "right";
inline constexpr char kBottom[] = "bottom";
inline constexpr char kCut[] = "cut";
inline constexpr char kFallback[] = "fallback";
inline constexpr char kMissing[] = "missing";
inline constexpr char kBlank[] = "blank";
inline constexpr char kCount[] = "count";
inline constexpr char kWorstSpan[] = "worstSpan";
inline constexpr char kWorstPixels[] = "worstPixels";
inline constexpr char kCodes[] = "codes";
inline constexpr char kFace[] = "face";
inline constexpr char kPossible[] = "possible";
inline constexpr char kSmallestCell[] = "smallestCell";
inline constexpr char kCode[] = "code";
inline constexpr char kText[] = "text";
inline constexpr char kLost[] = "lost";
inline constexpr char kPixels[] = "pixels";
inline constexpr char kSpan[] = "span";
inline constexpr char kChars[] = "chars";
inline constexpr char kCp[] = "cp";
inline constexpr char kUse[] = "use";
// Drawn from a bitmap strike of another size: summary.otherSize lists {face, size, count,
// codes}; a glyph's chars carry otherSize, the strike's pixels per em. Written only when some
// character was.
inline constexpr char kOtherSize[] = "otherSize";
inline constexpr char kSize[] = "size";
inline constexpr char kFont[] = "font";      // a given font's number: 0 main, 1.. added
inline constexpr char kGiven[] = "given";    // a font as the command line gave it
inline constexpr char kLacks[] = "lacks";    // the added font the plan chose but that lacks it
inline constexpr char kLacked[] = "lacked";  // summary: glyphs an added font lacks, per font

}  // namespace tess::report_keys
