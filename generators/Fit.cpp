#include "generators/Fit.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>

#include "engine/Parallel.h"
#include "engine/PixelSize.h"
#include "engine/font/RendererTeam.h"
#include "generators/Report.h"

namespace tess {

namespace {

// Largest grid of offsets the fit searches when no offsets keep every glyph whole.
constexpr std::int64_t kMaxFitGrid = std::int64_t{1} << 22;
// Glyphs each drawing thread gets at least: with fewer, opening the faces again for another
// renderer costs more than it saves.
constexpr std::size_t kPerThread = 256;
// Glyphs a drawing thread claims at a time.
constexpr std::size_t kBlock = 16;

int ClampToInt(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

}  // namespace

FitAdvice ComputeFit(const std::vector<InkBox>& boxes, int w, int h, int x, int y) {
  FitAdvice fit;
  fit.x = x;
  fit.y = y;
  InkBox all;
  std::vector<const InkBox*> inked;
  for (const InkBox& b : boxes) {
    if (b.Empty()) continue;
    all.Add(b);
    inked.push_back(&b);
  }
  if (inked.empty()) return fit;
  fit.cellWidth = all.Width();
  fit.cellHeight = all.Height();
  fit.cellX = ClampToInt(x - all.left);
  fit.cellY = ClampToInt(y - all.top);

  // Shifting the text by (dx, dy) moves every box by the same amount: glyph i stays whole
  // for dx in [-left, w - right] and dy in [-top, h - bottom].
  auto nearest = [](std::int64_t lo, std::int64_t hi) {
    return std::clamp<std::int64_t>(0, lo, hi);
  };
  if (all.Width() <= w && all.Height() <= h) {
    fit.x = ClampToInt(x + nearest(-all.left, w - all.right));
    fit.y = ClampToInt(y + nearest(-all.top, h - all.bottom));
    fit.changed = fit.x != x || fit.y != y;
    return fit;
  }

  // No shift keeps them all: count, for every shift in the grid that can matter, the glyphs
  // it keeps whole (each glyph adds one over a rectangle of shifts), and take the best shift
  // nearest to none.
  fit.possible = false;
  std::int64_t dx0 = INT64_MAX, dx1 = INT64_MIN, dy0 = INT64_MAX, dy1 = INT64_MIN;
  for (const InkBox* b : inked) {
    dx0 = std::min(dx0, -b->left);
    dx1 = std::max(dx1, w - b->right);
    dy0 = std::min(dy0, -b->top);
    dy1 = std::max(dy1, h - b->bottom);
  }
  dx0 = std::min<std::int64_t>(dx0, 0);
  dx1 = std::max<std::int64_t>(dx1, 0);
  dy0 = std::min<std::int64_t>(dy0, 0);
  dy1 = std::max<std::int64_t>(dy1, 0);
  const std::int64_t nx = dx1 - dx0 + 1;
  const std::int64_t ny = dy1 - dy0 + 1;
  std::int64_t bestDx = 0, bestDy = 0, bestWhole = -1, bestDistance = 0;
  auto consider = [&](std::int64_t dx, std::int64_t dy, std::int64_t whole) {
    const std::int64_t distance = std::abs(dx) + std::abs(dy);
    if (whole > bestWhole || (whole == bestWhole && distance < bestDistance)) {
      bestWhole = whole;
      bestDistance = distance;
      bestDx = dx;
      bestDy = dy;
    }
  };
  if (nx <= kMaxFitGrid / ny) {
    // A two-dimensional difference array over the grid of shifts.
    std::vector<std::int32_t> grid(static_cast<std::size_t>((nx + 1) * (ny + 1)), 0);
    auto at = [&](std::int64_t i, std::int64_t j) -> std::int32_t& {
      return grid[static_cast<std::size_t>(j * (nx + 1) + i)];
    };
    for (const InkBox* b : inked) {
      const std::int64_t xa = -b->left - dx0, xb = w - b->right - dx0;
      const std::int64_t ya = -b->top - dy0, yb = h - b->bottom - dy0;
      if (xa > xb || ya > yb) continue;  // too large for the cell at any shift
      at(xa, ya) += 1;
      at(xb + 1, ya) -= 1;
      at(xa, yb + 1) -= 1;
      at(xb + 1, yb + 1) += 1;
    }
    for (std::int64_t j = 0; j < ny; ++j) {
      for (std::int64_t i = 0; i < nx; ++i) {
        std::int32_t v = at(i, j);
        if (i > 0) v += at(i - 1, j);
        if (j > 0) v += at(i, j - 1);
        if (i > 0 && j > 0) v -= at(i - 1, j - 1);
        at(i, j) = v;
        consider(dx0 + i, dy0 + j, v);
      }
    }
  } else {
    // A grid too large to search (glyphs many times the cell's size): put the union box's
    // top-left at the cell's, which keeps whole every glyph that fits from there.
    bestDx = -all.left;
    bestDy = -all.top;
    bestWhole = 0;
    for (const InkBox* b : inked) bestWhole += b->right + bestDx <= w && b->bottom + bestDy <= h;
  }
  fit.x = ClampToInt(x + bestDx);
  fit.y = ClampToInt(y + bestDy);
  fit.cut = inked.size() - static_cast<std::size_t>(std::max<std::int64_t>(bestWhole, 0));
  fit.changed = fit.x != x || fit.y != y;
  return fit;
}

FitAdvice FitLayout(const Layout& layout, FontRenderer& renderer, const CellStyle& style, int w,
                    int h, bool halfWidthAscii, unsigned jobs) {
  const std::size_t count = static_cast<std::size_t>(layout.Count());
  std::vector<InkBox> boxes(count);
  auto draw = [&](FontRenderer& r, WorkBitmap& cell, std::size_t i) {
    boxes[i] = RenderGlyph(cell, r, style.font, style.fontColor, style.backColor, style.offsetX,
                           style.offsetY, layout.Text(i, halfWidthAscii), style.addedFonts.get())
                   .ink;
  };
  const unsigned threads = ThreadsForJobs(jobs, count, kPerThread);
  if (threads <= 1) {
    WorkBitmap cell(w, h);
    for (std::size_t i = 0; i < count; ++i) draw(renderer, cell, i);
    return ComputeFit(boxes, w, h, style.offsetX, style.offsetY);
  }
  // Every thread draws with a renderer of its own; the faces each glyph used are then given to
  // `renderer` in the glyphs' order (see RendererTeam).
  RendererTeam team(threads);
  std::vector<FacesUsed> used(count);
  std::vector<unsigned> drawer(count, 0);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  RunOnThreads(threads, [&](unsigned t) {
    try {
      WorkBitmap cell(w, h);
      while (!failed.load(std::memory_order_relaxed)) {
        const std::size_t from = next.fetch_add(kBlock);
        if (from >= count) break;
        for (std::size_t i = from; i < std::min(count, from + kBlock); ++i) {
          draw(team[t], cell, i);
          used[i] = team.TakeFacesUsed(t);
          drawer[i] = t;
        }
      }
    } catch (...) {
      failed = true;  // the others stop at their next block
      throw;
    }
  });
  for (std::size_t i = 0; i < count; ++i) team.Renumber(drawer[i], used[i], renderer, nullptr);
  return ComputeFit(boxes, w, h, style.offsetX, style.offsetY);
}

HeightFit LargestFittingHeight(const Layout& layout, FontRenderer& renderer, CellStyle style,
                               int w, int h, bool halfWidthAscii, int maxHeight, unsigned jobs) {
  HeightFit best;
  if (w <= 0 || h <= 0 || maxHeight < 1) return best;
  int fits = 0;             // the largest height known to fit (0: none yet)
  int failsAt = maxHeight + 1;  // the smallest height known not to fit
  int height = std::clamp(h, 1, maxHeight);
  while (best.tried < kMaxHeightTries) {
    style.font.height = EngineHeight(height);
    const FitAdvice fit = FitLayout(layout, renderer, style, w, h, halfWidthAscii, jobs);
    ++best.tried;
    // The ink box grows about in proportion to the height: the cell over it, times the
    // height, is where the next guess goes; single steps where that goes nowhere new.
    double ratio = 1.0;
    if (fit.cellWidth > 0 && fit.cellHeight > 0)
      ratio = std::min(static_cast<double>(w) / static_cast<double>(fit.cellWidth),
                       static_cast<double>(h) / static_cast<double>(fit.cellHeight));
    const int guess = static_cast<int>(std::min<double>(height * ratio, maxHeight + 1.0));
    int next = 0;
    if (fit.possible) {
      fits = height;
      best.height = height;
      best.fit = fit;
      if (fit.cellWidth == 0 && fit.cellHeight == 0) break;  // no ink: any height fits
      next = guess > height && guess < failsAt ? guess : height + 1;
    } else {
      failsAt = height;
      next = guess < height && guess > fits ? guess : height - 1;
    }
    if (next <= fits || next >= failsAt || next < 1 || next > maxHeight) break;
    height = next;
  }
  return best;
}

FitAdvice FitOfReport(const RunReport& report) {
  std::vector<InkBox> boxes;
  boxes.reserve(report.glyphs.size());
  for (const GlyphEntry& g : report.glyphs) boxes.push_back(g.facts.ink);
  return ComputeFit(boxes, report.cellWidth, report.cellHeight, report.offsetX, report.offsetY);
}

}  // namespace tess
