// "preview": draws one text into the cell as the window's preview does, and writes the
// transformed cell as a picture, as its packed record, or in shades on the terminal.
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/OptionTable.h"
#include "cli/host/ReportSummary.h"
#include "engine/Counts.h"
#include "engine/font/Glyph.h"
#include "engine/Shades.h"
#include "output/PngFile.h"

namespace tess::cli {

namespace {

// Sixteen shades from blank to full ink, one per pixel-word level.
void PrintCell(const WorkBitmap& cell) {
  std::cout << ShadeText(cell.Width(), cell.Height(),
                         [&](int x, int y) { return cell.Pixel(x, y) & 0xFF; });
}

}  // namespace

CLI::App* AddPreviewCommand(CLI::App& app, CommonOptions& o) {
  CLI::App* preview = app.add_subcommand("preview", "Draw one text as the window's preview does");
  AddTableOptions(preview, o, kPreviewCommand,
                  {OptionGroup::kFontAndCell, OptionGroup::kText, OptionGroup::kOut,
                   OptionGroup::kFormat, OptionGroup::kShow});
  return preview;
}

int RunPreview(CliHost& host, const CommonOptions& o) {
  const RecordFormat format = BuildRecordFormat(o);
  const GlyphSettings& s = host.Settings();
  host.SizeCellFromSettings();
  WorkBitmap& cell = host.WorkingBitmap();
  const CellStyle style = host.Style();
  const int drawnWidth = cell.Width();
  const int drawnHeight = cell.Height();
  TextFacts facts = DrawCell(cell, host.Fonts(), style, s.testText);

  // What the text lost and which faces drew it, as a generation reports its glyphs.
  RunReport report;
  report.layout = "preview";
  report.cellWidth = drawnWidth;
  report.cellHeight = drawnHeight;
  report.offsetX = style.offsetX;
  report.offsetY = style.offsetY;
  const std::vector<std::uint8_t> record = format.PackToVector(cell);
  const std::uint32_t first = s.testText.empty() ? 0 : s.testText.front();
  report.Add(first, s.testText, std::move(facts), record.data(), record.size(), host.Fonts());
  std::cerr << FormatReportSummary(report, FitOfReport(report));

  // Each requested file is tried on its own: a picture that cannot be written (a cell of
  // width 0, a missing folder) does not keep the record from being written, and the other way
  // round. Every failure names its file.
  Failures failures;
  auto fail = [&failures](const std::string& error) {
    failures.Add(Error(Failure::kNotWritten, error));
  };
  std::string error;
  if (o.outGiven) {
    if (o.out.empty()) {
      fail("Error file's name (--out is empty)");
    } else if (!WritePngFile(o.out, cell.Width(), cell.Height(),
                             cell.Empty() ? nullptr : cell.Row(0), error)) {
      fail(error);
    } else {
      std::cout << "Preview: " << o.out << " (" << cell.Width() << " x " << cell.Height()
                << " pixels)\n";
    }
  }
  if (o.recordGiven) {
    if (o.record.empty()) {
      fail("Error file's name (--record is empty)");
    } else if (!ReplaceFileContent(o.record, record.data(), record.size(), error)) {
      fail(error);
    } else {
      std::cout << "Record: " << o.record << " (" << Counted(record.size(), "byte", "bytes");
      if (format.Entry().bits != 16) std::cout << ", " << format.Name();
      std::cout << ")\n";
    }
  }
  if (o.ascii || (!o.outGiven && !o.recordGiven)) PrintCell(cell);
  return failures.Status();
}

}  // namespace tess::cli
