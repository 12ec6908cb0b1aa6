#include "generators/Generators.h"

#include <atomic>
#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Counts.h"
#include "engine/Parallel.h"
#include "engine/font/Glyph.h"
#include "engine/font/RendererTeam.h"
#include "engine/pack/Pack.h"
#include "engine/Sha256.h"
#include "generators/CHeader.h"
#include "generators/CharSet.h"
#include "engine/layout/Layout.h"

namespace tess {

namespace {

constexpr std::uint8_t kAsciiRow = 0xA3;  // the full-width forms of printable ASCII
constexpr int kAsciiGlyphs = 95;          // space .. tilde
constexpr int kAsciiHeader = 97;          // W, H and 95 width bytes

// Raised when a glyph's transformed image needs a record of another size than the
// generation's first (a quarter turn switched on or off during a packed-format run).
class RecordShapeError : public Error {
 public:
  explicit RecordShapeError(const std::string& what) : Error(Failure::kBadInput, what) {}
};

// done * 98 / total without overflow; 0 when total is 0.
int RowProgress(std::uint64_t done, std::uint64_t total) {
  if (total == 0) return 0;
  return static_cast<int>(static_cast<unsigned __int128>(done) * 98 / total);
}

// total = size * count, or false when it does not fit in 64 bits.
bool LibraryTotal(std::uint64_t size, std::uint64_t count, std::uint64_t extra,
                  std::uint64_t& total) {
  unsigned __int128 wide = static_cast<unsigned __int128>(size) * count + extra;
  if (wide > UINT64_MAX) return false;
  total = static_cast<std::uint64_t>(wide);
  return true;
}

bool QuarterTurn(int rotation) {
  return rotation == 1 || rotation == 2;
}

// Glyphs each drawing thread gets at least: with fewer, opening the faces again for another
// renderer costs more than it saves.
constexpr std::size_t kPerThread = 256;
// Unicode records drawn between two looks at the host, per drawing thread: a batch takes a few
// milliseconds, so starting and joining the threads costs little beside the drawing, and the
// progress bar and a stop request are still seen many times a second.
constexpr std::uint64_t kBatchPerThread = 256;

// The message of a RecordShapeError.
constexpr const char* kRecordShapeMessage =
    "The glyph's record would change its size in the middle of the library (was the "
    "rotation changed?).";

// One record as a drawing thread drew it: what GlyphPipeline::Draw would have left, its bytes
// already packed into their place in the library.
struct DrawnRecord {
  std::u16string text;
  TextFacts facts;  // face numbers are the drawing thread's renderer's
  int imageWidth = 0;
  int imageHeight = 0;
  int inkWidth = 0;  // MeasureGlyphWidth of the transformed cell
  unsigned drawer = 0;
  FacesUsed facesUsed;
  std::exception_ptr error;
};

// Draws batches of a generation's records on a crew of threads, each with a renderer and a
// cell of its own, and packs each record straight into its place in the library; the host is
// never called from here. A batch is drawn while the caller takes the one before. A thread
// takes the batch's records one at a time in order, so each renderer draws its records in the
// order of the library.
class ParallelDrawer {
 public:
  // Record i goes to records + i * recordBytes.
  ParallelDrawer(unsigned threads, const Layout& layout, int w, int h, const RecordFormat& format,
                 ColorValue fontColor, ColorValue backColor, std::uint8_t* records,
                 std::uint64_t recordBytes)
      : layout_(layout),
        width_(w),
        height_(h),
        format_(format),
        fontColor_(fontColor),
        backColor_(backColor),
        records_(records),
        recordBytes_(recordBytes),
        team_(threads),
        cells_(threads),
        crew_(threads) {}

  // Starts drawing records first .. first + looks.size() - 1, record first + k with looks[k],
  // and returns at once. An error is kept with its record. The batch before must be finished.
  void Launch(std::uint64_t first, std::vector<GlyphLook> looks) {
    const int slot = 1 - ready_;
    firsts_[slot] = first;
    looks_ = std::move(looks);
    // The records of a batch two before keep their strings' buffers.
    batches_[slot].resize(looks_.size());
    next_ = 0;
    launched_ = true;
    crew_.Start([this, slot](unsigned t) { DrawPart(slot, t); });
  }

  // Whether the batch launched last, not yet finished, is records first .. first +
  // looks.size() - 1 drawn with `looks`.
  bool Launched(std::uint64_t first, const std::vector<GlyphLook>& looks) const {
    return launched_ && firsts_[1 - ready_] == first && looks_ == looks;
  }

  // Waits for the batch launched last, which Take and LastCell then read.
  void Finish() {
    if (!launched_) return;
    launched_ = false;
    ready_ = 1 - ready_;
    crew_.Wait();
  }

  // Record i of the finished batch, its faces numbered as `main` numbers them (see
  // RendererTeam).
  DrawnRecord& Take(std::uint64_t i, FontRenderer& main) {
    DrawnRecord& d = batches_[ready_][static_cast<std::size_t>(i - firsts_[ready_])];
    team_.Renumber(d.drawer, d.facesUsed, main, &d.facts);
    return d;
  }

  // The cell the finished batch's last record was drawn into (its drawer drew nothing after
  // it); read before the next batch is launched.
  const WorkBitmap& LastCell() const {
    const std::vector<DrawnRecord>& batch = batches_[ready_];
    return cells_[batch.empty() ? 0 : batch.back().drawer];
  }

 private:
  void DrawPart(int slot, unsigned t) {
    WorkBitmap& cell = cells_[t];
    CellStyle style;
    style.fontColor = fontColor_;
    style.backColor = backColor_;
    std::vector<DrawnRecord>& batch = batches_[slot];
    for (std::size_t k = next_.fetch_add(1); k < batch.size(); k = next_.fetch_add(1)) {
      DrawnRecord& d = batch[k];
      d.drawer = t;
      d.error = nullptr;
      try {
        const std::uint64_t i = firsts_[slot] + k;
        static_cast<GlyphLook&>(style) = looks_[k];
        d.text = layout_.Text(i, style.halfWidthAscii);
        if (cell.Width() != width_ || cell.Height() != height_) cell.SetSize(width_, height_);
        d.facts = DrawCell(cell, team_[t], style, d.text);
        d.imageWidth = cell.Width();
        d.imageHeight = cell.Height();
        if (format_.RecordBytes(cell.Width(), cell.Height()) != recordBytes_)
          throw RecordShapeError(kRecordShapeMessage);
        format_.Pack(cell, records_ + i * recordBytes_);
        d.inkWidth = MeasureGlyphWidth(cell);
      } catch (...) {
        d.error = std::current_exception();
      }
      d.facesUsed = team_.TakeFacesUsed(t);
    }
  }

  const Layout& layout_;
  int width_;
  int height_;
  const RecordFormat& format_;
  ColorValue fontColor_;
  ColorValue backColor_;
  std::uint8_t* records_;
  std::uint64_t recordBytes_;
  RendererTeam team_;
  std::vector<WorkBitmap> cells_;
  std::vector<DrawnRecord> batches_[2];
  std::uint64_t firsts_[2] = {0, 0};
  std::vector<GlyphLook> looks_;  // of the batch launched last
  std::atomic<std::size_t> next_{0};
  int ready_ = 0;  // the batch Take reads
  bool launched_ = false;
  ThreadCrew crew_;  // last: its threads end before the rest goes
};

// One generation's per-glyph work: the cell it draws into, the colours read at its start,
// the glyph buffer one record is packed into, and the report it adds each glyph to.
class GlyphPipeline {
 public:
  GlyphPipeline(GeneratorHost& host, const Layout& layout, int w, int h,
                const GenerationOptions& options)
      : host_(host),
        layout_(layout),
        width_(w),
        height_(h),
        format_(options.format),
        report_(options.report),
        pump_([&host] { host.ProcessEvents(); }) {
    style_.fontColor = ParseColorText(host.FontColorText());
    style_.backColor = ParseColorText(host.BackColorText());
  }

  // Allocates the glyph buffer of `size` bytes; false when it cannot be had.
  bool AllocateGlyphBuffer(std::uint64_t size) {
    try {
      glyph_.resize(size);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  const std::vector<std::uint8_t>& Glyph() const { return glyph_; }
  int ImageWidth() const { return imageWidth_; }
  int ImageHeight() const { return imageHeight_; }
  ColorValue FontColor() const { return style_.fontColor; }
  ColorValue BackColor() const { return style_.backColor; }
  // MeasureGlyphWidth of the last record's transformed cell.
  int InkWidth() const {
    return inkWidth_ >= 0 ? inkWidth_ : MeasureGlyphWidth(host_.WorkingBitmap());
  }

  // Reads the per-glyph settings once, then draws, transforms and packs record i of the
  // layout. Every glyph is drawn into a W x H cell, the size the generation started with, so
  // a quarter turn cannot make the following glyph be drawn into an exchanged cell.
  void Draw(std::uint64_t i) {
    static_cast<GlyphLook&>(style_) = host_.GlyphStep();
    std::u16string text = layout_.Text(i, style_.halfWidthAscii);
    WorkBitmap& bitmap = host_.WorkingBitmap();
    if (bitmap.Width() != width_ || bitmap.Height() != height_) bitmap.SetSize(width_, height_);
    TextFacts facts = DrawCell(bitmap, host_.Fonts(), style_, text);
    // The record's shape is the transformed image's: a quarter turn exchanges its sides.
    if (format_.RecordBytes(bitmap.Width(), bitmap.Height()) != glyph_.size())
      throw RecordShapeError(kRecordShapeMessage);
    imageWidth_ = bitmap.Width();
    imageHeight_ = bitmap.Height();
    inkWidth_ = -1;
    format_.Pack(bitmap, glyph_.data(), pump_);
    if (report_ != nullptr) {
      report_->Add(layout_.Code(i), std::move(text), std::move(facts), glyph_.data(), glyph_.size(),
                   host_.Fonts());
    }
  }

  // Takes record i as a drawing thread drew it into `placed` (its faces numbered as the host's
  // renderer numbers them), as Draw would have drawn it: its error, or its report entry.
  void Accept(std::uint64_t i, DrawnRecord& d, const std::uint8_t* placed) {
    if (d.error) std::rethrow_exception(d.error);
    imageWidth_ = d.imageWidth;
    imageHeight_ = d.imageHeight;
    inkWidth_ = d.inkWidth;
    if (report_ != nullptr) {
      report_->Add(layout_.Code(i), std::move(d.text), std::move(d.facts), placed,
                   glyph_.size(), host_.Fonts());
    }
  }

 private:
  GeneratorHost& host_;
  const Layout& layout_;
  int width_;
  int height_;
  const RecordFormat& format_;
  RunReport* report_;
  CellStyle style_;
  RowCallback pump_;
  std::vector<std::uint8_t> glyph_;
  int imageWidth_ = 0;
  int imageHeight_ = 0;
  int inkWidth_ = -1;  // -1: measure the host's working bitmap
};

// One generation's library: allocated at its start, filled front to back with one record per
// glyph, and handed to the writer or released at its end, followed by the files that go with
// it.
class Generation {
 public:
  Generation(GeneratorHost& host, const Layout& layout, int w, int h,
             const GenerationOptions& options, GenerationOutcome& outcome)
      : host_(host),
        layout_(layout),
        w_(w),
        h_(h),
        options_(options),
        report_(options.report),
        outcome_(outcome) {}

  // Allocates the library (`count` records after `header` bytes), sets the progress to 0, reads
  // the colours and allocates the glyph buffer. Returns kGeneratorDone, or, after a message,
  // kGeneratorNoMemory when the memory cannot be had and kGeneratorRefused for a library too
  // large to embed in a C header; nothing is then left allocated.
  int Start(std::uint64_t count, std::uint64_t header) {
    // A glyph drawn into a W x H cell leaves an H x W image after a quarter turn. Only a
    // packed format's record size depends on which: its rotation is read here.
    int imageW = w_;
    int imageH = h_;
    if (!options_.format.geometry.ShapeFree(w_, h_) &&
        QuarterTurn(host_.GlyphStep().transform.rotation))
      std::swap(imageW, imageH);
    recordBytes_ = options_.format.RecordBytes(imageW, imageH);
    outcome_.recordBytes = recordBytes_;
    outcome_.records = count;
    outcome_.headerBytes = header;
    outcome_.imageWidth = imageW;
    outcome_.imageHeight = imageH;

    const bool fits = LibraryTotal(recordBytes_, count, header, total_);
    if (fits && options_.cArray && total_ > kMaxCArrayBytes) {
      host_.ShowMessage(
          "--c-array embeds libraries of up to 16 MiB (16,777,216 bytes); this one "
          "would be " +
          Grouped(total_) +
          " bytes. Choose a smaller format, cell or range, or leave out --c-array. "
          "Nothing was written.");
      return kGeneratorRefused;
    }
    if (!fits || !host_.LibraryData().Allocate(total_)) {
      host_.ShowMessage(
          "Cannot allocate the library: " +
          (fits ? Grouped(total_) + " bytes" : std::string("more than 2^64 bytes")) +
          " are needed. Choose a smaller cell or range. Nothing was written.");
      return kGeneratorNoMemory;
    }
    done_ = header;
    host_.SetProgress(0);
    if (report_ != nullptr) {
      const GlyphLook step = host_.GlyphStep();
      report_->layout = layout_.Name();
      report_->cellWidth = w_;
      report_->cellHeight = h_;
      report_->offsetX = step.offsetX;
      report_->offsetY = step.offsetY;
      report_->glyphs.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(count, 1 << 20)));
    }
    pipeline_.emplace(host_, layout_, w_, h_, options_);
    if (!pipeline_->AllocateGlyphBuffer(recordBytes_)) {
      host_.LibraryData().Release();
      host_.ShowMessage("Cannot allocate the glyph buffer. Nothing was written.");
      return kGeneratorNoMemory;
    }
    // The ASCII library's 95 glyphs are drawn on the caller's thread alone.
    threads_ = layout_.kind == LayoutKind::kAscii
                   ? 1
                   : ThreadsForJobs(options_.jobs, static_cast<std::size_t>(count), kPerThread);
    return kGeneratorDone;
  }

  // Threads drawing the records.
  unsigned Threads() const { return threads_; }

  // With more than one thread, reads the looks of records first .. first + n - 1 (n cut at
  // the layout's end) from the host and has those records drawn and packed into their places;
  // Draw then takes them in order. The threads go on at once with the n records after them,
  // drawn with the last look read, while the caller takes these: when the host's looks for
  // them turn out different (a setting changed meanwhile), they are drawn again.
  void DrawAhead(std::uint64_t first, std::uint64_t n) {
    if (threads_ <= 1) return;
    std::vector<GlyphLook> looks = Looks(first, n);
    const std::uint64_t next = first + looks.size();
    const GlyphLook last = looks.back();
    if (!drawer_)
      drawer_.emplace(threads_, layout_, w_, h_, options_.format, pipeline_->FontColor(),
                      pipeline_->BackColor(), RecordAt(0), recordBytes_);
    if (!drawer_->Launched(first, looks)) {
      Settle();
      drawer_->Launch(first, std::move(looks));
    }
    drawer_->Finish();
    host_.WorkingBitmap() = drawer_->LastCell();
    if (next < layout_.Count()) {
      const std::uint64_t ahead = std::min(n, layout_.Count() - next);
      drawer_->Launch(next, std::vector<GlyphLook>(static_cast<std::size_t>(ahead), last));
    }
  }

  // Draws, transforms and packs record i of the layout (see GlyphPipeline::Draw), or takes it
  // as DrawAhead drew it.
  void Draw(std::uint64_t i) {
    if (!drawer_) return pipeline_->Draw(i);
    pipeline_->Accept(i, drawer_->Take(i, host_.Fonts()), RecordAt(i));
  }
  // MeasureGlyphWidth of the last record drawn, after its transform.
  int InkWidth() const { return pipeline_->InkWidth(); }

  // Appends the glyph's record to the library. True once the library is full: a generation
  // leaves its loops on the last byte of its last record.
  bool Append() {
    if (recordBytes_ == 0) return false;
    // Drawing threads pack their records into their places themselves.
    if (!drawer_) std::memcpy(Library().Data() + done_, pipeline_->Glyph().data(), recordBytes_);
    done_ += recordBytes_;
    return done_ == total_;
  }

  // Progress after a record: done * 98 / total.
  int Progress() const { return RowProgress(done_, total_); }
  LibraryBuffer& Library() { return host_.LibraryData(); }

  // Hands the library to the writer, after noting its size and digest in the report. Once it
  // is written, writes the files that go with it: the index of a character set and the C
  // header. Returns the writer's SaveLibraryResult.
  int Save() {
    Settle();
    if (report_ != nullptr) {
      report_->libraryBytes = total_;
      if (report_->wantDigest) {
        Sha256 hash;
        hash.Update(Library().Data(), static_cast<std::size_t>(total_));
        report_->librarySha256 = hash.HexDigest();
      }
    }
    if (pipeline_->ImageWidth() != 0 || pipeline_->ImageHeight() != 0) {
      outcome_.imageWidth = pipeline_->ImageWidth();
      outcome_.imageHeight = pipeline_->ImageHeight();
    }
    // The header embeds the library's bytes, which the writer releases: copied first (at most
    // 16 MiB, checked at the start).
    std::vector<std::uint8_t> embedded;
    if (!options_.cHeaderPath.empty() && options_.cArray)
      embedded.assign(Library().Data(), Library().Data() + total_);

    LibraryOutput& output = host_.Output();
    const int saved = output.SaveLibraryFile(Library(), total_);
    if (saved != kLibraryWritten) return saved;
    outcome_.libraryWritten = true;
    outcome_.libraryPath = output.FLibraryPath;
    outcome_.libraryBytes = output.LastLibraryBytes();

    if (layout_.kind == LayoutKind::kChars) {
      const std::string path = IndexFileName(output.FLibraryPath);
      const std::vector<std::uint8_t> index = IndexFileBytes(layout_.codes);
      Companion("Index", path, index.data(), index.size());
    }
    if (!options_.cHeaderPath.empty()) {
      CHeaderInput header;
      header.prefix = options_.cName.empty() ? CNameFromPath(options_.cHeaderPath) : options_.cName;
      header.libraryFile = output.FLibraryPath;
      header.libraryStart = output.LastLibraryStart();
      header.layout = &layout_;
      header.format = options_.format;
      header.imageWidth = outcome_.imageWidth;
      header.imageHeight = outcome_.imageHeight;
      header.recordBytes = recordBytes_;
      header.headerBytes = outcome_.headerBytes;
      header.libraryBytes = total_;
      if (options_.cArray) header.data = embedded.data();
      const std::string text = MakeCHeader(header);
      Companion("C header", options_.cHeaderPath,
                reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }
    return saved;
  }

  // Writes the width list after a written library, noting it in the outcome.
  void SaveWidthList(const std::string& text) {
    LibraryOutput& output = host_.Output();
    if (output.SaveWidthList(text) == kWidthListWritten) {
      outcome_.companions.push_back({"Width list", output.LastWidthListPath(), text.size()});
    } else {
      outcome_.notWritten.push_back(WidthListFileName(output.FLibraryPath));
    }
  }

  // Ends the generation without writing anything.
  int Stop() {
    Settle();
    Library().Release();
    return kGeneratorStopped;
  }
  // A glyph that cannot be drawn ends the generation with nothing written.
  int Fail(const Error& error) {
    Settle();
    Library().Release();
    host_.ShowMessage(std::string(error.what()) + "\nNothing was written.");
    return kGeneratorFailed;
  }

 private:
  // Where record i goes in the library.
  std::uint8_t* RecordAt(std::uint64_t i) {
    return Library().Data() + outcome_.headerBytes + i * recordBytes_;
  }

  // The looks of records first .. first + n - 1 (n cut at the layout's end), read from the host.
  std::vector<GlyphLook> Looks(std::uint64_t first, std::uint64_t n) {
    n = std::min(n, layout_.Count() - first);
    std::vector<GlyphLook> looks;
    looks.reserve(static_cast<std::size_t>(n));
    for (std::uint64_t k = 0; k < n; ++k) looks.push_back(host_.GlyphStep());
    return looks;
  }

  // Waits for a batch the threads are still drawing into the library; its records are not
  // taken.
  void Settle() {
    if (!drawer_) return;
    try {
      drawer_->Finish();
    } catch (...) {
      // An error of a record nobody takes does not matter.
    }
  }

  void Companion(const char* what, const std::string& path, const std::uint8_t* data,
                 std::uint64_t n) {
    if (host_.Output().SaveCompanionFile(path, data, n)) {
      outcome_.companions.push_back({what, path, n});
    } else {
      outcome_.notWritten.push_back(path);
    }
  }

  GeneratorHost& host_;
  const Layout& layout_;
  int w_;
  int h_;
  const GenerationOptions& options_;
  RunReport* report_;
  GenerationOutcome& outcome_;
  std::uint64_t recordBytes_ = 0;
  std::uint64_t total_ = 0;
  std::uint64_t done_ = 0;
  std::optional<GlyphPipeline> pipeline_;
  unsigned threads_ = 1;
  std::optional<ParallelDrawer> drawer_;
};

void Finish(GeneratorHost& host) {
  host.SetProgress(100);
  host.ProcessEvents();
}

// The double-byte libraries (GB2312, GBK, BIG5): whole rows of lead bytes from the start
// code's high byte to the end code's, with progress, events and a stop check after every
// row, plus the width list of row 0xA3 (cells A3A1 to A3FE) where the code page has that row.
int RunRows(GeneratorHost& host, LayoutKind kind, const GenerationOptions& options,
            GenerationOutcome& outcome) {
  const int w = host.WorkingBitmap().Width();
  const int h = host.WorkingBitmap().Height();

  const Layout layout = LibraryLayout(kind, host, options);
  if (layout.last < layout.first) {
    host.ShowMessage(kReversedCodesMessage);
    return kGeneratorReversedCodes;
  }
  const int startRow = static_cast<int>(layout.first);
  const int endRow = static_cast<int>(layout.last);
  const std::uint64_t rowLength = layout.RowLength();
  // BIG5 has no row of full-width ASCII, so it has no width list.
  const bool hasAsciiRow = kind != LayoutKind::kBig5;
  Generation generation(host, layout, w, h, options, outcome);
  if (const int started = generation.Start(layout.Count(), 0); started != kGeneratorDone)
    return started;

  // Entry 0 stands for the space, which row 0xA3 does not hold.
  std::string widthList = "{0,";
  bool listSeen = false;

  try {
    bool full = false;
    for (int row = startRow; row <= endRow && !full; ++row) {
      generation.DrawAhead(static_cast<std::uint64_t>(row - startRow) * rowLength, rowLength);
      for (std::uint64_t j = 0; j < rowLength && !full; ++j) {
        // HalfWidthAscii is read per glyph (a row ahead on several threads), so the window's
        // check box applies at once.
        const std::uint64_t record = static_cast<std::uint64_t>(row - startRow) * rowLength + j;
        generation.Draw(record);
        const std::uint32_t trail = layout.Code(record) & 0xFF;
        if (hasAsciiRow && row == kAsciiRow && trail >= 0xA1) {
          const std::uint32_t k = trail - 0xA0;  // 1 for A3A1 ("!") .. 94 for A3FE
          widthList += std::to_string(generation.InkWidth()) + ",";
          if ((k + 1) % 10 == 0) widthList += "\r\n";
          listSeen = true;
        }
        full = generation.Append();
      }
      if (full) break;
      host.SetProgress(generation.Progress());
      host.ProcessEvents();
      if (host.StopRequested()) return generation.Stop();
    }
  } catch (const Error& error) {
    // A font or cell error, or a record that changed its size: nothing is written.
    return generation.Fail(error);
  }

  const int saved = generation.Save();
  // The list belongs to this library: after a cancelled or failed save it would describe a
  // library that was never written, or overwrite the list of an earlier one.
  if (listSeen && saved == kLibraryWritten) generation.SaveWidthList(widthList + "\r\n};");
  Finish(host);
  return kGeneratorDone;
}

int RunAscii(GeneratorHost& host, const GenerationOptions& options, GenerationOutcome& outcome) {
  // The ASCII library sizes the cell from the size fields itself. A field that is not a
  // number throws here, before anything is allocated.
  WorkBitmap& bitmap = host.WorkingBitmap();
  bitmap.SetSize(StrToInt(host.CellWidthText()), bitmap.Height());
  bitmap.SetSize(bitmap.Width(), StrToInt(host.CellHeightText()));
  const int w = bitmap.Width();
  const int h = bitmap.Height();

  const Layout layout = AsciiLayout();
  Generation generation(host, layout, w, h, options, outcome);
  if (const int started = generation.Start(kAsciiGlyphs, kAsciiHeader); started != kGeneratorDone)
    return started;

  // Sizes and widths are stored in one byte each: a device reads them modulo 256.
  std::uint8_t* header = generation.Library().Data();
  header[0] = static_cast<std::uint8_t>(w);
  header[1] = static_cast<std::uint8_t>(h);
  std::string widthList = "{";

  try {
    for (int j = 0; j < kAsciiGlyphs; ++j) {
      generation.Draw(static_cast<std::uint64_t>(j));
      if (j == 0) {
        widthList += std::to_string(w) + ",";
      } else {
        // Three pixels of spacing after the ink, never wider than the cell.
        int width = generation.InkWidth() + 3;
        if (width > w) width = w;
        header[2 + j] = static_cast<std::uint8_t>(width);
        widthList += std::to_string(width) + ",";
        if ((j + 1) % 10 == 0) widthList += "\r\n";
      }
      if (generation.Append()) break;
      host.SetProgress((j + 1) * 100 / kAsciiGlyphs);
      host.ProcessEvents();
    }
  } catch (const Error& error) {
    // A font or cell error, or a record that changed its size: nothing is written.
    return generation.Fail(error);
  }

  // The space has no ink; it gets the hyphen-minus's width so that words stay apart.
  header[2] = header[2 + ('-' - 32)];
  host.SetProgress(100);

  const int saved = generation.Save();
  if (saved == kLibraryWritten) generation.SaveWidthList(widthList + "\r\n};");
  return kGeneratorDone;
}

int RunUnicode(GeneratorHost& host, const GenerationOptions& options, GenerationOutcome& outcome) {
  const int w = host.WorkingBitmap().Width();
  const int h = host.WorkingBitmap().Height();

  const Layout layout = LibraryLayout(LayoutKind::kUnicode, host, options);
  if (layout.kind == LayoutKind::kUnicode && layout.last < layout.first) {
    host.ShowMessage(kReversedCodesMessage);
    return kGeneratorReversedCodes;
  }
  const std::uint64_t count = layout.Count();
  Generation generation(host, layout, w, h, options, outcome);
  if (const int started = generation.Start(count, 0); started != kGeneratorDone) return started;

  const std::uint64_t batch = kBatchPerThread * generation.Threads();
  try {
    for (std::uint64_t j = 0; j < count; ++j) {
      if (j % batch == 0) generation.DrawAhead(j, batch);
      // One UTF-16 code unit per record, lone surrogates included.
      generation.Draw(j);
      if (generation.Append()) break;
      if (host.StopRequested()) return generation.Stop();
      host.SetProgress(generation.Progress());
      host.ProcessEvents();
    }
  } catch (const Error& error) {
    // A font or cell error, or a record that changed its size: nothing is written.
    return generation.Fail(error);
  }

  generation.Save();
  Finish(host);
  return kGeneratorDone;
}

}  // namespace

Layout LibraryLayout(LayoutKind kind, GeneratorHost& host, const GenerationOptions& options) {
  if (kind == LayoutKind::kAscii) return AsciiLayout();
  if (kind == LayoutKind::kChars || (kind == LayoutKind::kUnicode && !options.chars.empty()))
    return CharSetLayout(options.chars);
  const CodeBytes start = ParseCodeText(host.StartCodeText());
  const CodeBytes end = ParseCodeText(host.EndCodeText());
  if (RowLength(kind) != 0) return RowsLayout(kind, start.high, end.high);
  return UnicodeLayout(start.Value(), end.Value());
}

GenerationOutcome Generate(LayoutKind kind, GeneratorHost& host,
                           const GenerationOptions& options) {
  GenerationOutcome outcome;
  switch (kind) {
    case LayoutKind::kGb2312:
    case LayoutKind::kGbk:
    case LayoutKind::kBig5:
      outcome.result = RunRows(host, kind, options, outcome);
      break;
    case LayoutKind::kAscii:
      outcome.result = RunAscii(host, options, outcome);
      break;
    case LayoutKind::kUnicode:
    case LayoutKind::kChars:
      outcome.result = RunUnicode(host, options, outcome);
      break;
  }
  return outcome;
}

int MakeGb2312Library(GeneratorHost& host, RunReport* report) {
  GenerationOptions options;
  options.report = report;
  return Generate(LayoutKind::kGb2312, host, options).result;
}

int MakeAsciiLibrary(GeneratorHost& host, RunReport* report) {
  GenerationOptions options;
  options.report = report;
  return Generate(LayoutKind::kAscii, host, options).result;
}

int MakeUnicodeLibrary(GeneratorHost& host, RunReport* report) {
  GenerationOptions options;
  options.report = report;
  return Generate(LayoutKind::kUnicode, host, options).result;
}

}  // namespace tess
