// The inspector's contact sheet of the whole default GB2312 library (8178 records of 32 x 32
// word16 pixels, drawn with the default settings once before the timing) at inspect --sheet's
// default zoom of 2 (6187 x 5656 pixels), in its stages:
//
//   BM_DrawSheet        the picture: grid, row labels and every record decoded into its tile
//   BM_EncodeSheet/E    the PNG of that picture written to a scratch file, E the effort
//                       (0 the smallest file, as for previews; 1 fast, as inspect --sheet does)
//   BM_Generation       the library's own generation, for the measure the sheet is held to
//                       (inspect --sheet at most twice the generation)
//   BM_Checks/T         what inspect prints without --sheet: every record decoded for the
//                       summary, and the checks, on T threads (0: one per processor)
//
// Scratch files go to /dev/shm where there is one, so the disk does not set the pace.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/host/CliHost.h"
#include "generators/Generators.h"
#include "inspect/Inspect.h"
#include "inspect/Sheet.h"
#include "output/PngFile.h"
#include "output/ReadFile.h"

namespace {

std::string Scratch(const std::string& name) {
  const std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return folder + "/tessarine-bench-" + std::to_string(getpid()) + "-" + name;
}

// Generates the default GB2312 library into `out`; false when it was not written.
bool Generate(tess::CliHost& host) {
  host.SizeCellFromSettings();
  return tess::MakeGb2312Library(host, nullptr) == tess::kGeneratorDone &&
         host.Output().LastLibraryResult() == tess::kLibraryWritten;
}

// The default library's bytes, generated once.
const std::vector<std::uint8_t>& Library() {
  static const std::vector<std::uint8_t> bytes = [] {
    const std::string out = Scratch("sheet.bin");
    tess::CliHost host(tess::GlyphSettings{}, out);
    host.SetReplace(true);
    std::vector<std::uint8_t> file;
    std::string error;
    if (Generate(host)) tess::ReadWholeFile(out, file, error);
    unlink(out.c_str());
    unlink(Scratch("sheet-Addr.txt").c_str());
    return file;
  }();
  return bytes;
}

const tess::inspect::LibraryShape kShape{};  // the defaults: GB2312 A1A0-F7FF, 32 x 32, word16

tess::inspect::Picture DrawWhole() {
  const tess::inspect::Geometry g = tess::inspect::GeometryOf(kShape);
  return tess::inspect::DrawSheet(Library(), kShape, 0, 0, g.records, 2);
}

void BM_DrawSheet(benchmark::State& state) {
  if (Library().empty()) return state.SkipWithError("the library was not generated");
  for (auto _ : state) {
    tess::inspect::Picture p = DrawWhole();
    benchmark::DoNotOptimize(p.pixels.data());
  }
}
BENCHMARK(BM_DrawSheet)->Unit(benchmark::kMillisecond);

void BM_EncodeSheet(benchmark::State& state) {
  if (Library().empty()) return state.SkipWithError("the library was not generated");
  const tess::inspect::Picture p = DrawWhole();
  const std::string out = Scratch("sheet.png");
  const auto effort = state.range(0) == 0 ? tess::PngEffort::kSmallest : tess::PngEffort::kFast;
  for (auto _ : state) {
    std::string error;
    if (!tess::WritePngFile(out, p.width, p.height, p.pixels.data(), error, effort)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  std::vector<std::uint8_t> written;
  std::string error;
  tess::ReadWholeFile(out, written, error);
  state.counters["bytes"] = static_cast<double>(written.size());
  unlink(out.c_str());
}
BENCHMARK(BM_EncodeSheet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Generation(benchmark::State& state) {
  const std::string out = Scratch("generation.bin");
  tess::CliHost host(tess::GlyphSettings{}, out);
  host.SetReplace(true);
  for (auto _ : state)
    if (!Generate(host)) {
      state.SkipWithError("the generation did not write its library");
      break;
    }
  unlink(out.c_str());
  unlink(Scratch("generation-Addr.txt").c_str());
}
BENCHMARK(BM_Generation)->Unit(benchmark::kMillisecond);

void BM_Checks(benchmark::State& state) {
  if (Library().empty()) return state.SkipWithError("the library was not generated");
  const auto jobs = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(tess::inspect::SummarizeLibrary(Library(), kShape, 0, jobs));
    benchmark::DoNotOptimize(tess::inspect::CheckLibraryFile(Library(), kShape, {}, jobs));
  }
}
BENCHMARK(BM_Checks)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
