// Cost per glyph of the generation pipeline against the bare FreeType floor, over the CJK
// Unified Ideographs block (U+4E00 to U+9FA5) at the window's default settings: the default
// font (29 pixel em, bold, which fontconfig resolves to Noto Sans CJK SC Bold here), a 32 x 32
// cell, offsets 1 and -4, left alignment, white on black. One glyph per iteration, cycling
// through the block.
//
//   BM_FreeTypeFloor   FT_Load_Glyph + FT_Render_Glyph of the same face and size, nothing else
//   BM_FloorLibrary    the single-core floor of a whole library: one bare loop on one thread
//                      that renders every glyph of the block with FreeType, places it in the
//                      cell at the default offsets, packs each pixel into a 16-bit word (ink at
//                      half coverage and above) and writes the records to a file through one
//                      buffer: the library's size and record layout, not checked byte for byte.
//                      /0 writes over the same file every iteration (its pages stay in the page
//                      cache); /1 writes a new file every iteration and flushes it to disk, as a
//                      command writing a library must
//   BM_GlyphPipeline   RenderGlyph + TransformGlyph + PackGlyphPixels, as a generator runs them
//   BM_RenderGlyph     RenderGlyph alone, to split the pipeline's cost
//   BM_Gb2312Generation   the default GB2312 library (8178 glyphs), written to a file, per glyph
//   BM_UnicodeGeneration  the range 4E00 to 9FA5 (20,902 glyphs), written to a file, per glyph
#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/host/CliHost.h"
#include "cli/host/ReportSummary.h"
#include "engine/font/Glyph.h"
#include "engine/pack/Pack.h"

namespace {

constexpr char16_t kFirst = 0x4E00;
constexpr char16_t kLast = 0x9FA5;
constexpr int kCell = 32;

struct FaceFile {
  std::string file;
  int index = 0;
};

// The face fontconfig picks for the default font: its name (which this machine lacks) in the
// GB2312 language, bold.
FaceFile DefaultFaceFile() {
  const tess::FontDescription font;
  FcInit();
  FcPattern* request = FcPatternCreate();
  FcPatternAddString(request, FC_FAMILY, reinterpret_cast<const FcChar8*>(font.face.c_str()));
  FcPatternAddString(request, FC_LANG,
                     reinterpret_cast<const FcChar8*>(tess::CharsetLanguage(font.charset)));
  FcPatternAddInteger(request, FC_WEIGHT, FC_WEIGHT_BOLD);
  FcPatternAddInteger(request, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, request, FcMatchPattern);
  FcDefaultSubstitute(request);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, request, &result);
  FcPatternDestroy(request);
  FaceFile face;
  FcChar8* file = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    face.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match, FC_INDEX, 0, &face.index);
  }
  if (match != nullptr) FcPatternDestroy(match);
  return face;
}

// Reports glyphs per second and, easier to compare, microseconds per glyph.
void SetPerGlyph(benchmark::State& state, std::int64_t glyphs) {
  state.SetItemsProcessed(glyphs);
  state.counters["us_per_glyph"] = benchmark::Counter(
      static_cast<double>(glyphs) / 1e6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The default face opened by a FreeType of its own at the default pixel size, closed with it.
struct DefaultFace {
  FaceFile file = DefaultFaceFile();
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  DefaultFace() {
    if (FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, file.file.c_str(), file.index, &face) != 0)
      return;
    const int ppem = -tess::FontDescription{}.height;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem));
  }
  ~DefaultFace() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
  DefaultFace(const DefaultFace&) = delete;
  DefaultFace& operator=(const DefaultFace&) = delete;
  std::string Label() const { return file.file + " #" + std::to_string(file.index); }
};

void BM_FreeTypeFloor(benchmark::State& state) {
  const DefaultFace opened;
  if (opened.face == nullptr) {
    state.SkipWithError("cannot open the default face");
    return;
  }
  FT_Face face = opened.face;
  std::vector<FT_UInt> glyphs;
  for (char32_t cp = kFirst; cp <= kLast; ++cp) glyphs.push_back(FT_Get_Char_Index(face, cp));
  std::size_t next = 0;
  for (auto _ : state) {
    FT_Load_Glyph(face, glyphs[next], FT_LOAD_DEFAULT);
    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
    benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    if (++next == glyphs.size()) next = 0;
  }
  SetPerGlyph(state, state.iterations());
  state.SetLabel(opened.Label());
}
BENCHMARK(BM_FreeTypeFloor);

void BM_FloorLibrary(benchmark::State& state) {
  const DefaultFace opened;
  if (opened.face == nullptr) {
    state.SkipWithError("cannot open the default face");
    return;
  }
  const bool newFile = state.range(0) != 0;
  FT_Face face = opened.face;
  const tess::GlyphSettings settings;
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  const std::size_t recordBytes = kCell * kCell * 2;
  char path[] = "/tmp/tessarine-bench-floor-XXXXXX";
  const int made = mkstemp(path);
  if (made < 0) {
    state.SkipWithError("cannot make a temporary file");
    return;
  }
  close(made);
  std::vector<char> buffer(1 << 20);
  const std::size_t count = kLast - kFirst + 1;
  std::vector<std::uint8_t> record(recordBytes);
  FILE* file = nullptr;
  for (auto _ : state) {
    if (file == nullptr || newFile) {
      if (file != nullptr) {
        std::fclose(file);
        state.PauseTiming();
        unlink(path);
        state.ResumeTiming();
      }
      file = std::fopen(path, "wb");
      if (file == nullptr) {
        state.SkipWithError("cannot open the temporary file");
        break;
      }
      setvbuf(file, buffer.data(), _IOFBF, buffer.size());
    }
    std::rewind(file);
    for (char32_t cp = kFirst; cp <= kLast; ++cp) {
      FT_Load_Char(face, cp, FT_LOAD_DEFAULT);
      FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
      std::fill(record.begin(), record.end(), std::uint8_t{0});
      const FT_Bitmap& b = face->glyph->bitmap;
      const int left = settings.offsetX + face->glyph->bitmap_left;
      const int top = settings.offsetY + ascender - face->glyph->bitmap_top;
      for (int y = 0; y < static_cast<int>(b.rows); ++y) {
        const int cy = top + y;
        if (cy < 0 || cy >= kCell) continue;
        const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
        for (int x = 0; x < static_cast<int>(b.width); ++x) {
          const int cx = left + x;
          if (cx < 0 || cx >= kCell || row[x] < 128) continue;
          record[static_cast<std::size_t>((cy * kCell + cx) * 2)] = 0xFF;
          record[static_cast<std::size_t>((cy * kCell + cx) * 2 + 1)] = 0xFF;
        }
      }
      std::fwrite(record.data(), 1, record.size(), file);
    }
    if (std::fflush(file) != 0 || (newFile && fsync(fileno(file)) != 0)) {
      state.SkipWithError("cannot write the temporary file");
      break;
    }
  }
  if (file != nullptr) std::fclose(file);
  unlink(path);
  SetPerGlyph(state, state.iterations() * static_cast<std::int64_t>(count));
  state.SetLabel(opened.Label() + (newFile ? ", a new file flushed to disk" : ", the same file"));
}
BENCHMARK(BM_FloorLibrary)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1);

void BM_GlyphPipeline(benchmark::State& state) {
  const tess::GlyphSettings settings;
  tess::FontRenderer renderer;
  tess::WorkBitmap bitmap(kCell, kCell);
  std::vector<std::uint8_t> record(kCell * kCell * 2);
  const tess::ColorValue fontColor = tess::ParseColorText(settings.fontColorText);
  const tess::ColorValue backColor = tess::ParseColorText(settings.backColorText);
  char16_t code = kFirst;
  for (auto _ : state) {
    if (bitmap.Width() != kCell || bitmap.Height() != kCell) bitmap.SetSize(kCell, kCell);
    tess::RenderGlyph(bitmap, renderer, settings.font, fontColor, backColor, settings.offsetX,
                      settings.offsetY, std::u16string_view(&code, 1));
    bitmap = tess::TransformGlyph(std::move(bitmap), settings.transform);
    tess::PackGlyphPixels(bitmap, record.data());
    benchmark::DoNotOptimize(record.data());
    code = code == kLast ? kFirst : static_cast<char16_t>(code + 1);
  }
  SetPerGlyph(state, state.iterations());
  state.SetLabel(renderer.Resolve(settings.font).family + " " +
                 renderer.Resolve(settings.font).style);
}
BENCHMARK(BM_GlyphPipeline);

void BM_RenderGlyph(benchmark::State& state) {
  const tess::GlyphSettings settings;
  tess::FontRenderer renderer;
  tess::WorkBitmap bitmap(kCell, kCell);
  char16_t code = kFirst;
  for (auto _ : state) {
    tess::RenderGlyph(bitmap, renderer, settings.font, 0xFFFFFF, 0, settings.offsetX,
                      settings.offsetY, std::u16string_view(&code, 1));
    benchmark::DoNotOptimize(bitmap.Row(0));
    code = code == kLast ? kFirst : static_cast<char16_t>(code + 1);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RenderGlyph);

// How a whole generation is run: plain, collecting the glyph report as the command line
// does after every generation, or with a fit pass before it (as --fit does).
enum GenerationMode { kPlain = 0, kReport = 1, kFit = 2 };

// A whole generation through the command line's host, the library replacing the content of a
// scratch file each time (in /dev/shm where there is one, so the disk does not set the pace).
void RunGeneration(benchmark::State& state, const char* start, const char* end,
                   int (*make)(tess::GeneratorHost&, tess::RunReport*), std::int64_t glyphs,
                   bool gb2312) {
  const auto mode = static_cast<GenerationMode>(state.range(0));
  const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  const std::string out = folder + "/tessarine-bench-" + std::to_string(getpid()) + ".bin";
  tess::GlyphSettings settings;
  settings.startCodeText = start;
  settings.endCodeText = end;
  // One host for all runs, as the window keeps its fonts between generations: what is timed
  // is the generation, not opening the font.
  tess::CliHost host(settings, out);
  host.SetReplace(true);
  for (auto _ : state) {
    host.SizeCellFromSettings();
    tess::RunReport report;
    if (mode == kFit) {
      tess::CellStyle style;
      style.font = settings.font;
      const tess::Layout layout = gb2312 ? tess::Gb2312Layout(tess::ParseCodeText(start).high,
                                                              tess::ParseCodeText(end).high)
                                         : tess::UnicodeLayout(tess::ParseCodeText(start).Value(),
                                                               tess::ParseCodeText(end).Value());
      const tess::FitAdvice fit =
          tess::FitLayout(layout, host.Fonts(), style, host.WorkingBitmap().Width(),
                          host.WorkingBitmap().Height(), true);
      benchmark::DoNotOptimize(fit.y);
    }
    if (make(host, mode == kPlain ? nullptr : &report) != tess::kGeneratorDone ||
        host.Output().LastLibraryResult() != tess::kLibraryWritten) {
      state.SkipWithError("the generation did not write its library");
      break;
    }
    if (mode != kPlain) {
      const std::string summary = tess::FormatReportSummary(report, tess::FitOfReport(report));
      benchmark::DoNotOptimize(summary.data());
    }
  }
  unlink(out.c_str());
  unlink((folder + "/tessarine-bench-" + std::to_string(getpid()) + "-Addr.txt").c_str());
  SetPerGlyph(state, state.iterations() * glyphs);
  static const char* const kModes[] = {"plain", "report", "fit"};
  state.SetLabel(kModes[mode]);
}

void BM_Gb2312Generation(benchmark::State& state) {
  RunGeneration(state, "A1A0", "F7FF", &tess::MakeGb2312Library, 8178, true);
}
BENCHMARK(BM_Gb2312Generation)->Unit(benchmark::kMillisecond)->Arg(kPlain)->Arg(kReport)->Arg(kFit);

void BM_UnicodeGeneration(benchmark::State& state) {
  RunGeneration(state, "4E00", "9FA5", &tess::MakeUnicodeLibrary, 20902, false);
}
BENCHMARK(BM_UnicodeGeneration)
    ->Unit(benchmark::kMillisecond)
    ->Arg(kPlain)
    ->Arg(kReport)
    ->Arg(kFit);

}  // namespace

BENCHMARK_MAIN();
