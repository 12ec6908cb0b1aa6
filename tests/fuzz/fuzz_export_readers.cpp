// Fuzzes the readers of exported fonts and the font's contact sheet. Every input is read as BDF
// text, as an LVGL binary font and as each C source: LVGL C, u8g2, Adafruit GFX (the seeds are
// the writers' own files and files made to break the readers); the input's size picks the sheet's zoom and whether it starts halfway.
// A font read is checked against what the readers promise: glyphs by ascending code within
// Unicode, each box within the readers' bounds and holding exactly its pixels, every pixel a
// level of the font's bits per pixel, all of them within the pixel budget; its sheet has the
// plan's size and every inked pixel of every glyph lands where the plan puts it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "inspect/ExportReaders.h"
#include "inspect/FontSheet.h"
#include "inspect/Inspect.h"

namespace {

using namespace tess::inspect;

// Small enough that one input is quick and the sheet is drawn often.
constexpr std::uint64_t kBudget = std::uint64_t(1) << 22;
constexpr std::int64_t kMaxSheetPixels = std::int64_t(1) << 22;

bool IsLevel(std::uint8_t grey, int bpp) {
  const unsigned max = (1u << bpp) - 1;
  for (unsigned v = 0; v <= max; ++v)
    if (grey == v * 255 / max) return true;
  return false;
}

// `signedAdvance`: u8g2 stores the advance biased, so a file can give a negative one.
void CheckFont(const FontFile& font, bool bdf, bool signedAdvance) {
  std::uint64_t pixels = 0;
  for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
    const FontFileGlyph& g = font.glyphs[i];
    FUZZ_CHECK(g.code <= 0x10FFFF, "code %x", g.code);
    FUZZ_CHECK(i == 0 || g.code > font.glyphs[i - 1].code, "glyph %zu not after the one before",
               i);
    FUZZ_CHECK(font.Find(g.code) == &g, "Find(%x)", g.code);
    FUZZ_CHECK(g.width >= 0 && g.height >= 0, "box %d x %d", g.width, g.height);
    FUZZ_CHECK(g.grey.size() == std::size_t(g.width) * std::size_t(g.height),
               "U+%04X: %zu pixels in a %d x %d box", g.code, g.grey.size(), g.width, g.height);
    pixels += g.grey.size();
    if (bdf) {
      FUZZ_CHECK(g.width <= kMaxBdfBox && g.height <= kMaxBdfBox, "box %d x %d", g.width,
                 g.height);
      FUZZ_CHECK(g.left >= -kMaxFontMetric && g.left <= kMaxFontMetric &&
                     g.bottom >= -kMaxFontMetric && g.bottom <= kMaxFontMetric,
                 "box at (%d, %d)", g.left, g.bottom);
      FUZZ_CHECK(g.advance16 % 16 == 0 && g.advance16 / 16 >= -kMaxFontMetric &&
                     g.advance16 / 16 <= kMaxFontMetric,
                 "advance %d", g.advance16);
    } else {
      FUZZ_CHECK(std::uint64_t(g.width) * std::uint64_t(g.height) <= kMaxGlyphPixels,
                 "box %d x %d", g.width, g.height);
      FUZZ_CHECK(g.left >= -32768 && g.left < 32768 && g.bottom >= -32768 && g.bottom < 32768,
                 "box at (%d, %d)", g.left, g.bottom);
      FUZZ_CHECK(g.advance16 >= (signedAdvance ? -16 * 128 : 0) && g.advance16 <= 16 * 1048575,
                 "advance %d", g.advance16);
    }
    for (std::uint8_t v : g.grey)
      FUZZ_CHECK(IsLevel(v, bdf ? 1 : font.bitsPerPixel), "grey %u at %d bits", v,
                 font.bitsPerPixel);
  }
  FUZZ_CHECK(pixels <= kBudget, "%llu pixels held", static_cast<unsigned long long>(pixels));
  if (bdf) {
    FUZZ_CHECK(font.ascent >= -kMaxFontMetric && font.ascent <= kMaxFontMetric &&
                   font.descent >= -kMaxFontMetric && font.descent <= kMaxFontMetric,
               "ascent %d, descent %d", font.ascent, font.descent);
  } else {
    FUZZ_CHECK(font.bitsPerPixel >= 1 && font.bitsPerPixel <= 8, "%d bits", font.bitsPerPixel);
  }
}

// The sheet of `count` glyphs from `first`: the plan's size, each glyph's ink where the plan
// puts its tile, origin and baseline.
void CheckSheet(const FontFile& font, std::size_t first, std::size_t count, int zoom) {
  const FontSheetPlan plan = PlanFontSheet(font, first, count, zoom);
  FUZZ_CHECK(plan.width > 0 && plan.height > 0, "sheet %lld x %lld",
             static_cast<long long>(plan.width), static_cast<long long>(plan.height));
  if (count == 0 || plan.width > kMaxSheetSide || plan.height > kMaxSheetSide ||
      plan.width * plan.height > kMaxSheetPixels)
    return;
  const Picture p = DrawFontSheet(font, first, count, zoom);
  FUZZ_CHECK(p.width == plan.width && p.height == plan.height, "picture %d x %d, plan %lld x %lld",
             p.width, p.height, static_cast<long long>(plan.width),
             static_cast<long long>(plan.height));
  FUZZ_CHECK(p.pixels.size() == std::size_t(p.width) * std::size_t(p.height), "%zu pixels",
             p.pixels.size());
  for (std::size_t k = 0; k < count; ++k) {
    const FontFileGlyph& g = font.glyphs[first + k];
    const std::int64_t c = std::int64_t(k % std::size_t(plan.columns));
    const std::int64_t r = std::int64_t(k / std::size_t(plan.columns));
    const std::int64_t left = plan.labelWidth + 1 + c * (plan.tileWidth + 1);
    const std::int64_t top = 1 + r * (plan.rowPitch + 1);
    const std::int64_t originX = left + std::int64_t(plan.lineLeft) * zoom;
    const std::int64_t baselineY = top + std::int64_t(plan.lineTop) * zoom;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const std::uint32_t v = g.grey[std::size_t(y) * std::size_t(g.width) + std::size_t(x)];
        if (v == 0) continue;
        const std::int64_t px = originX + std::int64_t(g.left + x) * zoom;
        const std::int64_t py = baselineY - std::int64_t(g.Top() - y) * zoom;
        FUZZ_CHECK(px >= left && px + zoom <= left + plan.tileWidth && py >= top &&
                       py + zoom <= top + plan.tileHeight,
                   "U+%04X pixel (%d, %d) outside its tile", g.code, x, y);
        FUZZ_CHECK(p.pixels[std::size_t(py) * std::size_t(p.width) + std::size_t(px)] ==
                       (v | v << 8 | v << 16),
                   "U+%04X pixel (%d, %d)", g.code, x, y);
      }
  }
}

void Check(const std::optional<FontFile>& font, const std::string& error, bool bdf,
           std::size_t size, bool signedAdvance = false) {
  if (!font) {
    FUZZ_CHECK(!error.empty(), "refused without a reason");
    return;
  }
  CheckFont(*font, bdf, signedAdvance);
  const std::size_t n = font->glyphs.size();
  const std::size_t first = size % 2 ? n / 2 : 0;
  CheckSheet(*font, first, n - first, 1 + int(size % 3));
  // What inspect --code prints for a glyph.
  for (const FontFileGlyph& g : font->glyphs)
    if (g.width > 0 && g.height > 0 && g.width * g.height <= 4096) {
      const std::string text = DrawRecordText(GlyphRecord(g));
      FUZZ_CHECK(!text.empty(), "U+%04X drawn as nothing", g.code);
      break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto bdf =
      ReadBdf(std::string_view(reinterpret_cast<const char*>(data), size), error, kBudget);
  Check(bdf, error, true, size);
  error.clear();
  const std::vector<std::uint8_t> bytes(data, data + size);
  const auto bin = ReadLvglBin(bytes, error, kBudget);
  Check(bin, error, false, size);
  // The C sources, each read as every kind: a reader must refuse another's text cleanly.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  error.clear();
  Check(ReadLvglC(text, error, kBudget), error, false, size);
  error.clear();
  Check(ReadU8g2C(text, error, kBudget), error, false, size, true);
  error.clear();
  Check(ReadGfxC(text, error, kBudget), error, false, size);
  (void)CFontKind(text);
  return 0;
}
