// Pack cost per glyph of each pixel format against word16, on the cells of the default GB2312
// library (codes A1A0 to F7FF, 8178 glyphs, 32 x 32, the window's default font and offsets).
// Every cell is drawn and transformed once before timing; each iteration packs one cell,
// cycling through the library, so the figures are the packers' alone.
//
//   BM_Pack/word16   PackGlyphPixels, the library's original 16-bit words
//   BM_Pack/gray8 .. BM_Pack/mono, BM_Pack/mono_columns   the other formats
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/font/Glyph.h"
#include "engine/pack/PixelFormat.h"
#include "engine/layout/Layout.h"

namespace {

const std::vector<tess::WorkBitmap>& DefaultLibraryCells() {
  static const std::vector<tess::WorkBitmap> cells = [] {
    tess::FontRenderer renderer;
    const tess::CellStyle style;  // the window's defaults
    const tess::Layout layout = tess::Gb2312Layout(0xA1, 0xF7);
    std::vector<tess::WorkBitmap> drawn;
    drawn.reserve(static_cast<std::size_t>(layout.Count()));
    for (std::uint64_t i = 0; i < layout.Count(); ++i) {
      tess::WorkBitmap cell(32, 32);
      tess::DrawCell(cell, renderer, style, layout.Text(i, true));
      drawn.push_back(std::move(cell));
    }
    return drawn;
  }();
  return cells;
}

void BM_Pack(benchmark::State& state, const char* name, tess::Scan scan) {
  std::string error;
  const tess::RecordFormat format = *tess::MakeRecordFormat(name, std::nullopt, scan, 8, error);
  const std::vector<tess::WorkBitmap>& cells = DefaultLibraryCells();
  std::vector<std::uint8_t> record(format.RecordBytes(32, 32));
  std::size_t i = 0;
  for (auto _ : state) {
    format.Pack(cells[i], record.data());
    benchmark::DoNotOptimize(record.data());
    benchmark::ClobberMemory();
    if (++i == cells.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["record_bytes"] = static_cast<double>(record.size());
}

BENCHMARK_CAPTURE(BM_Pack, word16, "word16", tess::Scan::kRows);
BENCHMARK_CAPTURE(BM_Pack, gray8, "gray8", tess::Scan::kRows);
BENCHMARK_CAPTURE(BM_Pack, gray4, "gray4", tess::Scan::kRows);
BENCHMARK_CAPTURE(BM_Pack, gray2, "gray2", tess::Scan::kRows);
BENCHMARK_CAPTURE(BM_Pack, mono, "mono", tess::Scan::kRows);
BENCHMARK_CAPTURE(BM_Pack, mono_columns, "mono", tess::Scan::kColumns);

}  // namespace

BENCHMARK_MAIN();
