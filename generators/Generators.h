// The three library generators. They own no window: everything they need of the window or
// the command line comes through GeneratorHost.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/font/FontRenderer.h"
#include "engine/GlyphSettings.h"
#include "engine/pack/PixelFormat.h"
#include "engine/WorkBitmap.h"
#include "engine/layout/Layout.h"
#include "generators/Report.h"
#include "output/LibraryFiles.h"

namespace tess {

// What a generator needs of its front end. Each value is read at the moment its getter is
// called: start values once at a generation's start, GlyphStep() for every glyph (on several
// threads, for a row or batch of glyphs before they are drawn). Every call comes from the
// thread that started the generation.
class GeneratorHost : public OutputHost {
 public:
  // The working bitmap; generators draw into it and replace it by each transform's result.
  virtual WorkBitmap& WorkingBitmap() = 0;
  // The library buffer the generation fills.
  virtual LibraryBuffer& LibraryData() = 0;
  virtual FontRenderer& Fonts() = 0;
  virtual LibraryOutput& Output() = 0;

  virtual std::string StartCodeText() = 0;
  virtual std::string EndCodeText() = 0;
  virtual std::string FontColorText() = 0;
  virtual std::string BackColorText() = 0;
  virtual std::string CellWidthText() = 0;   // read by the ASCII generator only
  virtual std::string CellHeightText() = 0;  // read by the ASCII generator only
  // The look of the next glyph: font, offsets, transform, half-width.
  virtual GlyphLook GlyphStep() = 0;

  // Progress of the running generation, 0..100.
  virtual void SetProgress(int percent) = 0;
  // Lets the front end handle pending events; called after every row of glyphs (every glyph of
  // a Unicode library), and after every pixel row of a glyph drawn on the caller's thread alone.
  virtual void ProcessEvents() = 0;
  // True once the user asked the generation to stop.
  virtual bool StopRequested() = 0;
};

// Results of MakeGb2312Library and MakeUnicodeLibrary.
enum GeneratorResult : int {
  kGeneratorDone = 0,        // the library was handed to the writer
  kGeneratorRefused = 251,   // the options cannot be met (--c-array over 16 MiB); nothing written
  kGeneratorFailed = 252,    // a glyph could not be drawn (font or cell error); nothing written
  kGeneratorNoMemory = 253,  // the library buffer could not be allocated
  kGeneratorStopped = 254,   // stopped on request; nothing written
  kGeneratorReversedCodes = 255,  // end code below start code; nothing allocated
};

// The message shown when the end code lies below the start code.
inline constexpr const char* kReversedCodesMessage = "Error for start code > end code. And stop.";

// The settings of one generation beyond the host's: built once by the front end at the
// generation's start. The defaults write today's libraries.
struct GenerationOptions {
  RecordFormat format;          // the records' pixel format (word16 unless set)
  std::vector<char16_t> chars;  // Unicode: when not empty, these code units (ascending, each
                                // once) instead of the start .. end range, with an index file
  std::string cHeaderPath;      // when not empty, a C header describing the library goes here
  std::string cName;            // the header's name prefix; empty: from cHeaderPath
  bool cArray = false;          // the header embeds the library's bytes (refused above 16 MiB)
  RunReport* report = nullptr;  // when set, every drawn glyph is added to it (see RunReport)
  // Threads drawing the glyphs of a GB2312, GBK, BIG5 or Unicode library: 0 one per processor
  // (at most 8, with a few hundred glyphs each), 1 the caller's alone. Each thread beyond it
  // draws with a renderer of its own; the library, the report and the messages are the same
  // whatever the count, and the host is called from the caller's thread only.
  unsigned jobs = 0;
};

// A file written beside the library.
struct WrittenFile {
  std::string what;  // "Width list", "Index", "C header"
  std::string path;
  std::uint64_t bytes = 0;
};

// What a generation wrote.
struct GenerationOutcome {
  int result = kGeneratorDone;  // a GeneratorResult
  bool libraryWritten = false;  // the library is in its file
  std::string libraryPath;
  std::uint64_t libraryBytes = 0;  // bytes this run wrote to the library file
  std::uint64_t headerBytes = 0;   // bytes before the first record (97 for ASCII)
  std::uint64_t records = 0;
  std::uint64_t recordBytes = 0;
  int imageWidth = 0;  // each record's image, after any quarter turn
  int imageHeight = 0;
  std::vector<WrittenFile> companions;  // files written beside the library
  std::vector<std::string> notWritten;  // files due beside the library that were not written
};

// The codes a generation of `kind` walks and the text each draws: the rows between the high
// bytes of the host's start and end codes for the double-byte libraries (only the high bytes
// count: a library always holds whole rows), the codes from start to end for a Unicode range
// or the character set of `options`, the 95 printable characters for ASCII. Reversed codes
// give a layout whose last lies below its first.
Layout LibraryLayout(LayoutKind kind, GeneratorHost& host, const GenerationOptions& options);

// Runs one generation of `kind` with `options` (kChars as kUnicode: a Unicode library of
// options.chars). Messages go through the host, as with the functions below, which run it
// with the default options.
GenerationOutcome Generate(LayoutKind kind, GeneratorHost& host, const GenerationOptions& options);

// GB2312 library: rows of 94 codes from the start row to the end row, plus the width list
// of row 0xA3 when the range holds it. Returns a GeneratorResult. With `report`, every drawn
// glyph is added to it (see RunReport).
int MakeGb2312Library(GeneratorHost& host, RunReport* report = nullptr);
// ASCII library: a 97-byte header and 95 records, plus its width list. Throws
// ConversionError for a size field that is not a number and CellAllocationError for a cell
// that cannot be allocated. Returns a GeneratorResult; `report` as for the GB2312 library.
int MakeAsciiLibrary(GeneratorHost& host, RunReport* report = nullptr);
// UTF-16 code-unit range library from the start code to the end code. Returns a
// GeneratorResult; `report` as for the GB2312 library.
int MakeUnicodeLibrary(GeneratorHost& host, RunReport* report = nullptr);

}  // namespace tess
