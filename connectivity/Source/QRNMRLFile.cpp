/*
 * Converts a BMP file into a run-length coded MRL file. SaveMRL drives the steps: read the bitmap
 * into the pixel table, encode it in memory, then write the bytes out. Encoding first turns every
 * row into runs, then groups identical neighbouring rows, and only then emits the header and the
 * line records, because the record count stands ahead of the records. The encoded bytes stay in
 * the object until the next encoding.
 */
#include "connectivity/Source/QRNMRLFile.h"

#include "connectivity/Source/QRNLogger.h"

#include <filesystem>
#include <fstream>

namespace VarEze {

namespace {

const std::string kMRLFileTag = "QRNMRLFile";

constexpr std::uint8_t kFormatMark = 1;
constexpr std::uint8_t kColourDepth = 24;
constexpr int kBytesPerRun = 4;
constexpr int kRepeatShift = 11;  // the repeat count above the 11-bit byte count
constexpr std::uint32_t kRgbBits = 0x00FFFFFF;

void MRLLogError(const std::string& text) {
  QRNLogger::LogToConsole(LogLevel::Error, kMRLFileTag, text);
}

std::uint32_t Packed(const QRNPixel& p) {
  return static_cast<std::uint32_t>(p.blue) | (static_cast<std::uint32_t>(p.green) << 8) |
         (static_cast<std::uint32_t>(p.red) << 16) | (static_cast<std::uint32_t>(p.alpha) << 24);
}

// Keeps only the low 16 bits, so callers must check the range first. 300 is written as the bytes 1
// and 44.
void Put16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

// The runs of row y, behind their head entry.
std::vector<pixelRepeat32> RowRuns(const QRNBitmap& pixels, int y) {
  // Starts with the head entry in place, so the real runs begin at index 1.
  std::vector<pixelRepeat32> runs(1);
  const int width = pixels.TellWidth();
  for (int x = 0; x < width;) {
    const std::uint32_t pixel = Packed(pixels.GetPixel(x, y));
    int count = 1;
    // The count is stored in one byte, hence the cap: 600 equal pixels become runs of 255, 255 and
    // 90. Alpha takes part in this comparison, so a change of alpha alone also starts a new run.
    while (x + count < width && count < QRNMRLFile::kMaxRunLength &&
           Packed(pixels.GetPixel(x + count, y)) == pixel)
      ++count;
    runs.push_back(pixelRepeat32{static_cast<std::uint8_t>(count), pixel});
    x += count;
  }
  // The byte count is known only once all runs are collected: 3 runs give 12.
  runs.front().pixel = static_cast<std::uint32_t>(kBytesPerRun * (runs.size() - 1));
  return runs;
}

}  // namespace

int QRNMRLFile::ProcessInputBitmap(const std::string& inputBmp) {
  std::string reason;
  if (!pixels_.ReadFromFile(inputBmp, &reason)) {
    MRLLogError("ProcessInputBitmap: Cannot read input bitmap.");
    MRLLogError("ProcessInputBitmap: " + inputBmp + ": " + reason);
    return 1;
  }
  // Set only after a successful read, so a failed one leaves the earlier sizes.
  height_ = pixels_.TellHeight();
  width_ = pixels_.TellWidth();
  return 0;
}

bool QRNMRLFile::MRLE24linesEqual(const std::vector<pixelRepeat32>& a,
                                  const std::vector<pixelRepeat32>& b) {
  // Two empty lists do not count as equal; a row from RowRuns has at least its head entry.
  if (a.empty() || a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].count != b[i].count || (a[i].pixel & kRgbBits) != (b[i].pixel & kRgbBits))
      return false;
  }
  return true;
}

// For rows A A A B this gives {0, 2, 2} and {3, 3, 0}. Without rows, last is -1 and nothing is
// added.
void QRNMRLFile::MRLE24matchLines(const std::vector<std::vector<pixelRepeat32>>& rows,
                                  std::vector<lineRepeat>& lines) {
  const int last = static_cast<int>(rows.size()) - 1;
  for (int start = 0; start <= last;) {
    int repeat = 0;
    // The bound on last keeps the row compared next inside the table. 40 identical rows give one
    // record with repeat 31 and a second with repeat 7.
    while (repeat < kMaxRepeat && start + repeat < last &&
           MRLE24linesEqual(rows[static_cast<std::size_t>(start)],
                            rows[static_cast<std::size_t>(start + repeat + 1)]))
      ++repeat;
    lines.push_back(lineRepeat{start, start + repeat, repeat});
    start += repeat + 1;
  }
}

int QRNMRLFile::MRLEencode24(const QRNBitmap& pixels) {
  // Cleared before the checks, so a refused image leaves no bytes of an earlier one.
  encoded_.clear();
  const int width = pixels.TellWidth();
  const int height = pixels.TellHeight();
  if (width > kMaxSide || height > kMaxSide) {
    MRLLogError("MRLEencode24: An image of " + std::to_string(width) + " x " +
                std::to_string(height) + " pixels does not fit the MRL format (at most " +
                std::to_string(kMaxSide) + " a side).");
    return 1;
  }
  std::vector<std::vector<pixelRepeat32>> rows;
  rows.reserve(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    rows.push_back(RowRuns(pixels, y));
    const std::size_t runs = rows.back().size() - 1;
    // 511 runs take 2044 bytes, which fits the 11 bits; 512 would take 2048 and spill into the
    // repeat count.
    if (runs > static_cast<std::size_t>(kMaxRunsPerRow)) {
      MRLLogError("MRLEencode24: Row " + std::to_string(y) + " has " + std::to_string(runs) +
                  " runs, more than the MRL format holds (" + std::to_string(kMaxRunsPerRow) +
                  ").");
      return 1;
    }
  }
  std::vector<lineRepeat> lines;
  MRLE24matchLines(rows, lines);

  Put16(encoded_, static_cast<unsigned>(width));
  Put16(encoded_, static_cast<unsigned>(height));
  encoded_.push_back(kFormatMark);
  encoded_.push_back(kColourDepth);
  // Fits 16 bits, as there is at most one record per row and the height was checked above.
  Put16(encoded_, static_cast<unsigned>(lines.size()));
  for (const lineRepeat& line : lines) {
    const std::vector<pixelRepeat32>& row = rows[static_cast<std::size_t>(line.first)];
    // A row of 2 runs repeated 3 times gives 3 << 11 | 8 = 6152.
    Put16(encoded_, (static_cast<unsigned>(line.repeat) << kRepeatShift) | row.front().pixel);
    for (std::size_t i = 1; i < row.size(); ++i) {
      encoded_.push_back(row[i].count);
      encoded_.push_back(static_cast<std::uint8_t>(row[i].pixel >> 16));  // red
      encoded_.push_back(static_cast<std::uint8_t>(row[i].pixel >> 8));   // green
      encoded_.push_back(static_cast<std::uint8_t>(row[i].pixel));        // blue
    }
  }
  return 0;
}

int QRNMRLFile::SaveMRL(const std::string& inputBmp, const std::string& outputMrl) {
  std::error_code ignored;
  // The error_code form does not throw; a path that cannot be examined counts as missing.
  if (!std::filesystem::exists(inputBmp, ignored)) {
    MRLLogError("SaveMRL: Cannot open input file: " + inputBmp);
    return 1;
  }
  if (const int result = ProcessInputBitmap(inputBmp); result != 0) return result;
  if (width_ == 0 || height_ == 0) return 0;
  // Encoding comes before the output is opened, so a refused image does not truncate an existing
  // file.
  if (MRLEencode24(pixels_) != 0) return 1;

  std::ofstream out(outputMrl, std::ios::binary | std::ios::trunc);
  if (!out) {
    MRLLogError("SaveMRL: Cannot open output file.");
    return 1;
  }
  out.write(reinterpret_cast<const char*>(encoded_.data()),
            static_cast<std::streamsize>(encoded_.size()));
  // Closing flushes the buffered bytes, so a write error may show only now; the test has to follow
  // it.
  out.close();
  if (out.fail()) {
    MRLLogError("SaveMRL: Cannot write output file " + outputMrl);
    return 1;
  }
  QRNLogger::LogToConsole(LogLevel::Verbose, kMRLFileTag,
                          "SaveMRL: Successfuly created file: " + outputMrl);
  return 0;
}

}  // namespace VarEze
