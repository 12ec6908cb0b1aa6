// The export's stages on the GB2312 hanzi (B0A1 to F7FE, 6763 characters) drawn with Droid
// Sans Fallback at 29 px, the font and size of bench/export_vs_lv_font_conv.sh:
//
//   BM_Collect/T        CollectFont on T drawing threads (1, 2, 4)
//   BM_Write/FORMAT     each writer on the collected font (lvgl-bin and lvgl at 4 bits per
//                       pixel, plain and compressed; bdf and u8g2 at 1 bit; gfx holds
//                       65,535 bitmap bytes, far fewer than these glyphs need)
//
// The font is collected once before the writers are timed, so their figures are theirs alone.
// Needs fonts-droid-fallback (scripts/bootstrap installs it).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "export/collect/Collect.h"
#include "export/Writers.h"
#include "engine/layout/Layout.h"

namespace {

const char* const kFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

tess::FontDescription Font() {
  tess::FontDescription font;
  font.fontFile = kFont;
  font.height = 29;
  font.bold = false;
  return font;
}

std::vector<char32_t> Hanzi() {
  std::vector<char32_t> codes;
  tess::AddLayoutCharacters(tess::Gb2312Layout(0xB0, 0xF7), codes);
  return codes;
}

const tess::CollectedFont& Collected() {
  static const tess::CollectedFont font = [] {
    tess::FontRenderer renderer;
    return tess::CollectFont(renderer, Font(), Hanzi()).font;
  }();
  return font;
}

void BM_Collect(benchmark::State& state) {
  const std::vector<char32_t> codes = Hanzi();
  const tess::FontDescription font = Font();
  for (auto _ : state) {
    tess::FontRenderer renderer;  // a run starts with no face open, as the command does
    tess::Collection c =
        tess::CollectFont(renderer, font, codes, nullptr, static_cast<unsigned>(state.range(0)));
    benchmark::DoNotOptimize(c.font.glyphs.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(codes.size()));
}
BENCHMARK(BM_Collect)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Write(benchmark::State& state, const char* format, int bpp, bool compress) {
  const tess::CollectedFont& font = Collected();
  const tess::ExportFormat* writer = tess::FindExportFormat(format);
  tess::ExportOptions options;
  options.bpp = bpp;
  options.compress = compress;
  options.name = "bench_font";
  for (auto _ : state) {
    tess::ExportFiles files = writer->write(font, options);
    benchmark::DoNotOptimize(files.begin()->second.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(font.glyphs.size()));
}
BENCHMARK_CAPTURE(BM_Write, lvgl_bin, "lvgl-bin", 4, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, lvgl_bin_compressed, "lvgl-bin", 4, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, lvgl, "lvgl", 4, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, bdf, "bdf", 1, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Write, u8g2, "u8g2", 1, false)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
