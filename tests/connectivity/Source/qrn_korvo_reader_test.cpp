/*
 * Writes small XML files into a temporary folder, has ReadKorvoSummaryXML read them into a
 * KorvoHeader, and compares the header, the returned result and the logged problems with what is
 * expected. Headers are compared as a whole, so a field changed by mistake fails a test just as a
 * missing one does. The last test needs no files: it passes korvoit's words for its own numbers
 * straight to the converters that the header's numbers come from.
 */
#include "connectivity/Source/QRNKorvoReader.h"
#include "formats/BuildSummaryFormat.h"
#include "tests/connectivity/Source/log_capture.h"
#include "tests/connectivity/Source/summary_text.h"
#include "tests/connectivity/Source/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace qrn_korvo_reader_test {

namespace {

using VarEze::QRNKorvoReader;
using VarEze::Korvoit::KorvoHeader;

// The stream is a temporary, destroyed at the end of the statement, so the text is flushed and the
// file closed before a reader opens it. Binary mode keeps the bytes as given on every platform.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

TEST(QRNKorvoReaderTest, ReadsEveryElementOfKorvoitsSummary) {
  temp_folder::TempFolder folder;
  WriteText(folder.Path("job_summary.xml"), summary_text::kSummary);
  KorvoHeader header;
  header.percentFillup = 12.5f;  // not in a summary: kept
  ASSERT_EQ(QRNKorvoReader::ReadKorvoSummaryXML(folder.Path("job_summary.xml"), header), 0);
  EXPECT_EQ(header, summary_text::SummaryHeader(12.5f));
}

// Starts each case from the same header and applies the expected change by hand, so elements that
// must be ignored are tested by an empty change.
TEST(QRNKorvoReaderTest, ElementTexts) {
  temp_folder::TempFolder folder;
  struct Case {
    std::string elements;
    void (*change)(KorvoHeader&);  // what the elements change in a header of 7s
  };
  // Numbers are read from the front of the text and the rest is dropped: 914abc gives 914, 95.9
  // gives 95 for a whole-number field, 0x10 gives 0. An unknown pattern word becomes 0, while an
  // unknown density or printer word leaves the 7 in place. The suffixes E2 and E3 count from one,
  // so they land at indexes 1 and 2.
  const Case cases[] = {
      {"<Firmware>V1.23</Firmware><Minfirmware>v0.5</Minfirmware>",
       [](KorvoHeader& h) { h.firmwareVersion = 1.23f, h.minFirmwareVersion = 0.5f; }},
      {"<Firmware>1.5</Firmware><Version>914abc</Version>",
       [](KorvoHeader& h) { h.firmwareVersion = 1.5f, h.version = 914; }},
      {"<Density>Solid</Density>", [](KorvoHeader& h) { h.density = 2; }},
      {"<Density>STRONG</Density>", [](KorvoHeader& h) { h.density = 1; }},
      {"<Density>2</Density>", [](KorvoHeader&) {}},  // a number is no density word
      {"<Pattern>LINES</Pattern>", [](KorvoHeader& h) { h.printPattern = 2; }},
      {"<Pattern>2</Pattern>", [](KorvoHeader& h) { h.printPattern = 2; }},
      {"<Pattern>Hatched</Pattern>", [](KorvoHeader& h) { h.printPattern = 0; }},
      {"<PrinterModel>KORVOPRO</PrinterModel>", [](KorvoHeader& h) { h.printerModel = 4; }},
      {"<PrinterModel>korvo3</PrinterModel>",
       [](KorvoHeader&) {}},  // printer words keep their case
      {"<Time>95.9</Time><LayerCount>-3</LayerCount>",
       [](KorvoHeader& h) { h.printTime = 95, h.layerCount = -3; }},
      {"<ModelHeight>1e2x</ModelHeight><XSize>0x10</XSize>",
       [](KorvoHeader& h) { h.modelHeight = 100, h.xSize = 0; }},
      {"<BreloBottlesE2>0.25</BreloBottlesE2><MaterialLengthE3>12.5</MaterialLengthE3>",
       [](KorvoHeader& h) { h.recycledBottles[1] = 0.25f, h.materialLength[2] = 12.5f; }},
      {"<Unknown>5</Unknown><Layer0_distance>3</Layer0_distance>", [](KorvoHeader&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elements);
    WriteText(folder.Path("s.xml"), "<Summary>" + c.elements + "</Summary>");
    // A 7 tells a field left alone from one set to 0, which a fresh header could not: Hatched must
    // turn the pattern from 7 to 0.
    KorvoHeader sevens;
    sevens.printerModel = sevens.density = sevens.printPattern = sevens.version =
        sevens.layerCount = 7;
    KorvoHeader read = sevens, expected = sevens;
    c.change(expected);
    EXPECT_EQ(QRNKorvoReader::ReadKorvoSummaryXML(folder.Path("s.xml"), read), 0);
    EXPECT_EQ(read, expected);
  }
}

TEST(QRNKorvoReaderTest, FilesThatAreNoSummaryFail) {
  temp_folder::TempFolder folder;
  WriteText(folder.Path("other.xml"), "<Other><Time>5</Time></Other>");
  WriteText(folder.Path("broken.xml"), "<Summary><Time>5</Summary>");
  // Reading goes in document order and stops at the empty ModelHeight with result 2, so the time
  // of 5 is already stored and the raft value of 3 is not.
  WriteText(folder.Path("empty.xml"),
            "<Summary><Time>5</Time><ModelHeight></ModelHeight><Raft>3</Raft></Summary>");
  // Deep enough to exhaust the stack of a recursive parse.
  std::string deep = "<Summary><Time>5</Time>";
  for (int i = 0; i < 200000; ++i) deep += "<a>";
  WriteText(folder.Path("deep.xml"), deep);
  // An end tag inside a comment closes nothing: each level is a real one.
  std::string commented = "<Summary><Time>5</Time>";
  // A depth count that took the end tag in the comment for a real one would return to its start
  // after each round, yet the true depth grows by one.
  for (int i = 0; i < 60000; ++i) commented += "<a><!--></a>-->";
  WriteText(folder.Path("commented.xml"), commented);
  struct Case {
    std::string file;
    int result;
    int time;  // the print time read before the failure
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {folder.Path("missing.xml"), 1, 0, {"Could not load file " + folder.Path("missing.xml")}},
      {folder.Path("broken.xml"), 1, 0, {"Could not load file " + folder.Path("broken.xml")}},
      {folder.Path("other.xml"), 1, 0, {" tag Not found"}},
      {folder.Path("empty.xml"), 2, 5, {}},
      {folder.Path("deep.xml"),
       1,
       0,
       {"The summary " + folder.Path("deep.xml") + " is nested too deeply."}},
      {folder.Path("commented.xml"),
       1,
       0,
       {"The summary " + folder.Path("commented.xml") + " is nested too deeply."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A new capture for each file keeps the problems of one case out of the next.
    log_capture::LogCapture log;
    KorvoHeader header;
    EXPECT_EQ(QRNKorvoReader::ReadKorvoSummaryXML(c.file, header), c.result);
    EXPECT_EQ(header.printTime, c.time);
    EXPECT_EQ(header.rafts, 0);
    EXPECT_EQ(log.Problems(), c.problems);
  }
  // The empty element is no logged problem in the table above, so its message is looked for at the
  // Verbose level, as the last text written.
  log_capture::LogCapture log;
  KorvoHeader header;
  QRNKorvoReader::ReadKorvoSummaryXML(folder.Path("empty.xml"), header);
  EXPECT_EQ(log.Texts(VarEze::LogLevel::Verbose).back(), "ModelHeight is not initialized.");
}

// korvoit's words of its own numbers, read as the header's numbers.
TEST(QRNKorvoReaderTest, KorvoitsWordsBecomeHeaderNumbers) {
  using namespace korvoit::formats;
  struct Case {
    int value, expected;
  };
  // The second argument is the fallback for a word without a header number, here -1 so that it
  // cannot pass for a model. The two numberings differ: 3 becomes 2 and 5 becomes 4, but 4 has no
  // counterpart.
  const Case cases[] = {
      {QRNKorvoReader::PrinterModelOf(PrinterModelWord(3), -1), 2},  // Korvo 3
      {QRNKorvoReader::PrinterModelOf(PrinterModelWord(5), -1), 4},  // KorvoPro
      {QRNKorvoReader::PrinterModelOf(PrinterModelWord(6), -1),
       5},  // the recycled-material edition
      {QRNKorvoReader::PrinterModelOf(PrinterModelWord(1), -1),
       -1},  // none the application prints to
      {QRNKorvoReader::PrinterModelOf(PrinterModelWord(4), -1), -1},
      {QRNKorvoReader::DensityOf(DensityWord(0), -1), 0},
      {QRNKorvoReader::DensityOf(DensityWord(1), -1), 1},
      {QRNKorvoReader::DensityOf(DensityWord(2), -1), 2},
      {QRNKorvoReader::PatternOf(PatternWord(0)), 0},  // hex
      {QRNKorvoReader::PatternOf(PatternWord(1)), 2},  // korvoit's lines
      {QRNKorvoReader::PatternOf(PatternWord(2)), 1},  // korvoit's diamond
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(cases[i].value, cases[i].expected) << "case " << i;
}

}  // namespace

}  // namespace qrn_korvo_reader_test
