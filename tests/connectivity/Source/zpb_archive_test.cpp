/*
 * Tests how print-file archives are created and read, by round trips and by provoked failures. The
 * fixture lays out a hand-off folder and a filled CreationInput; the tests alter files or input,
 * call FileOperations and compare the result code, the logged problems and the header. Entries()
 * walks the archive's bytes on its own, so the written layout is checked apart from the library's
 * reader. Print files lie beside the hand-off folder, not in it, which keeps the input build
 * job.korvo3 apart from the output of the same name.
 */
#include "connectivity/Source/QRNZPBFile.h"
#include "connectivity/Source/Utils/QRNBitmap.h"
#include "connectivity/Source/ZPBArchive.h"
#include "tests/connectivity/Source/Utils/bmp_bytes.h"
#include "tests/connectivity/Source/log_capture.h"
#include "tests/connectivity/Source/summary_text.h"
#include "tests/connectivity/Source/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zpb_archive_test {

namespace {

using namespace VarEze::ZPBArchive;
using bmp_bytes::ReadFile;
using bmp_bytes::WriteFile;
using VarEze::Korvoit::KorvoHeader;
using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The entries of an archive file, name and data, walked from its header.
std::vector<std::pair<std::string, Bytes>> Entries(const Bytes& archive) {
  std::vector<std::pair<std::string, Bytes>> entries;
  std::uint32_t count = 0;
  // Copied bytewise because the fields need not be aligned; the number is taken in the machine's
  // own byte order.
  std::memcpy(&count, archive.data(), 4);
  // The first entry header starts at 10. It takes 264 bytes: the length in 4, the name in 256, and
  // 4 that are skipped. A first file of 16 bytes thus lies at 274 to 289, and the next header
  // starts at 290.
  std::size_t at = 10;
  for (std::uint32_t i = 0; i < count && at + 264 <= archive.size(); ++i) {
    std::uint32_t length = 0;
    std::memcpy(&length, archive.data() + at, 4);
    const char* name = reinterpret_cast<const char*>(archive.data() + at + 4);
    at += 264;
    // A name that fills its 256 bytes has no terminator, so the search for one is bounded.
    entries.emplace_back(std::string(name, ::strnlen(name, 256)),
                         Bytes(archive.begin() + static_cast<std::ptrdiff_t>(at),
                               archive.begin() + static_cast<std::ptrdiff_t>(at + length)));
    at += length;
  }
  return entries;
}

// korvoit's outputs and the front-view images in a hand-off folder "h/".
class ZPBArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(Base());
    // Plain text does for the build and the PNG files, whose bytes are packed as they are; only
    // the BMP has to be a real picture, since it is converted.
    WriteFile(Base() + "job.korvo3", Text("enciphered build"));
    WriteFile(Base() + "job_summary.xml", Text(summary_text::kSummary));
    WriteFile(Base() + "thumb.png", Text("isometric png"));
    WriteFile(Base() + "front.png", Text("front png"));
    // The first component runs 0, 60, 120, 180 across and the third 0, 100, 200 down, all within a
    // byte. The pixels are coloured, so that a greyscale version must differ from the picture
    // itself.
    VarEze::QRNBitmap front(4, 3);
    for (int x = 0; x < 4; ++x)
      for (int y = 0; y < 3; ++y)
        front.SetPixel(x, y,
                       VarEze::QRNPixel{static_cast<std::uint8_t>(60 * x), 90,
                                        static_cast<std::uint8_t>(100 * y), 0});
    // A fatal failure in SetUp() keeps the test body from running on a missing picture.
    ASSERT_TRUE(front.WriteToFile24(Base() + "front.bmp"));
    input_.deviceType = 2;
    input_.slicedFile = Base() + "job.korvo3";
    input_.slicedFileSummary = Base() + "job_summary.xml";
    input_.thumbnailImage = Base() + "thumb.png";
    input_.statusViewImage = Base() + "front.png";
    input_.statusViewBmpImage = Base() + "front.bmp";
    input_.basePath = Base();
    input_.percentFillup = 37.5f;
  }

  // The trailing separator lets a file name be appended directly. Entry names in the archive are
  // relative to this folder.
  std::string Base() const { return folder_.Path("h/"); }
  std::string PrintFile() const { return folder_.Path("job.korvo3"); }

  temp_folder::TempFolder folder_;
  CreationInput input_;
};

TEST_F(ZPBArchiveTest, PrintFileReadsBackItsImagesAndHeader) {
  struct Case {
    std::uint32_t deviceType;
    const char* buildType;
    int printerModel;
  };
  // Type 0 is written as korvo, just as type 2 is, and so reads back as model 2. Each round writes
  // over the print file of the round before.
  for (const Case& c : {Case{2, "korvo", 2}, Case{5, "VERDALO", 5}, Case{0, "korvo", 2}}) {
    SCOPED_TRACE(c.deviceType);
    input_.deviceType = c.deviceType;
    KorvoHeader created;
    ASSERT_EQ(FileOperations::CreateKorvoZPBFile(PrintFile(), input_, created), 0);
    // This header comes from the summary, whose KORVO3 gives model 2 even in the round for type 5;
    // the fill percentage comes from the input.
    EXPECT_EQ(created, summary_text::SummaryHeader(37.5f));

    // The entries in their order, each file's bytes unchanged; the
    // intermediate files stay in the base folder.
    const auto entries = Entries(ReadFile(PrintFile()));
    std::vector<std::string> names;
    for (const auto& [name, data] : entries) {
      names.push_back(name);
      EXPECT_EQ(data, ReadFile(Base() + name)) << name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"index.xml", "job.korvo3", "thumb.png", "front.mrl",
                                               "front_g.mrl", "front.png"}));
    EXPECT_TRUE(std::filesystem::exists(Base() + "front_g_temp.bmp"));
    // Equal files would mean that the greyscale entry still holds the colour picture.
    EXPECT_NE(ReadFile(Base() + "front.mrl"), ReadFile(Base() + "front_g.mrl"));
    EXPECT_NE(std::string(entries[0].second.begin(), entries[0].second.end()).find(c.buildType),
              std::string::npos);

    KorvoHeader read;
    ASSERT_EQ(FileOperations::ReadKorvoZPBFile(PrintFile(), folder_.Path("thumb.out"),
                                               folder_.Path("front.out"), read),
              0);
    EXPECT_EQ(ReadFile(folder_.Path("thumb.out")), Text("isometric png"));
    EXPECT_EQ(ReadFile(folder_.Path("front.out")), Text("front png"));
    KorvoHeader expected = summary_text::SummaryHeader(37.5f);
    expected.firmwareVersion = expected.minFirmwareVersion = 0.0f;  // not in the index
    // The index carries the build type instead of the summary's model, so the model now follows
    // the device type: 5 for VERDALO, although creation reported 2.
    expected.printerModel = c.printerModel;
    EXPECT_EQ(read, expected);
  }

  // The print file is now the one from the last round, device type 0. The two MRL files are not
  // among the inputs, so they are compared with the copies that creation left in the base folder.
  const std::pair<FileIdentifier, std::string> files[] = {
      {FILE_ID_BUILD, "job.korvo3"},
      {FILE_ID_PREVIEW_ISOMETRIC, "thumb.png"},
      {FILE_ID_PREVIEW_ELEVATION, "front.mrl"},
      {FILE_ID_PREVIEW_ELEVATION_GREYSCALE, "front_g.mrl"},
      {FILE_ID_PREVIEW_ELEVATION_LARGE, "front.png"}};
  for (auto [id, name] : files) {
    ASSERT_EQ(FileOperations::ReadFileFromZPB(PrintFile(), id, folder_.Path("one.out")), 0) << name;
    EXPECT_EQ(ReadFile(folder_.Path("one.out")), ReadFile(Base() + name)) << name;
  }
  log_capture::LogCapture log;
  // A value outside the five identifiers above has to be turned down with a logged problem.
  FileIdentifier beyond = static_cast<FileIdentifier>(5);
  EXPECT_EQ(FileOperations::ReadFileFromZPB(PrintFile(), beyond, folder_.Path("one.out")), 1);
  EXPECT_EQ(log.Problems(),
            std::vector<std::string>{"ReadFileFromZPB: API params are not initialized correctly."});
}

// A new print file replaces an older one whole; a failed creation leaves the
// older one as it was and no partial archive.
TEST_F(ZPBArchiveTest, CreationReplacesAnOlderPrintFileOnlyWhenItSucceeds) {
  WriteFile(PrintFile(), Text("older print file"));
  // The path is set and lies inside the base folder, so neither of those input checks applies: it
  // is the absent file that makes creation fail.
  input_.thumbnailImage = Base() + "missing.png";
  KorvoHeader header;
  EXPECT_EQ(FileOperations::CreateKorvoZPBFile(PrintFile(), input_, header), 1);
  EXPECT_EQ(ReadFile(PrintFile()), Text("older print file"));
  EXPECT_FALSE(std::filesystem::exists(PrintFile() + ".part"));

  input_.thumbnailImage = Base() + "thumb.png";
  ASSERT_EQ(FileOperations::CreateKorvoZPBFile(PrintFile(), input_, header), 0);
  // Six entries prove the replacement: the older text has 16 bytes, too few for one entry header,
  // and would give none.
  EXPECT_EQ(Entries(ReadFile(PrintFile())).size(), 6u);
}

// Each case spoils one input. The print time shows how far creation got: -7 is the value set
// beforehand and means the header was not filled, 9 that the summary was read in part, and 95 that
// it was read before the picture failed.
TEST_F(ZPBArchiveTest, CreationFailuresAreReported) {
  // The time of 5 must not reach the header, because the root element is not Summary.
  WriteFile(Base() + "rootless.xml", Text("<Other><Time>5</Time></Other>"));
  // The time stands before the empty element, so 9 is already in the header when reading fails.
  // This failure gives 2, where the other cases give 1.
  WriteFile(Base() + "unset.xml",
            Text("<Summary>\r\n<Time>9</Time>\r\n<ModelHeight></ModelHeight>\r\n</Summary>\r\n"));
  WriteFile(Base() + "text.bmp", Text("not a picture"));
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, so the base folder is handed
    // in as an argument.
    void (*change)(CreationInput&, const std::string& base);
    int result;
    std::vector<std::string> problems;
    int time;  // what the header's print time holds afterwards
  };
  const std::string notInitialized = "CreateKorvoZPBFile: Not all input params are initialized.";
  const Case cases[] = {
      {"no base path",
       [](CreationInput& in, const std::string&) { in.basePath.clear(); },
       1,
       {notInitialized},
       -7},
      {"no BMP",
       [](CreationInput& in, const std::string&) { in.statusViewBmpImage.clear(); },
       1,
       {notInitialized},
       -7},
      {"build file outside the base folder",
       [](CreationInput& in, const std::string&) { in.slicedFile = "/tmp/job.korvo3"; },
       1,
       {"CreateKorvoZPBFile: /tmp/job.korvo3 is not inside the base folder " + Base()},
       -7},
      {"summary without its root",
       [](CreationInput& in, const std::string& base) {
         in.slicedFileSummary = base + "rootless.xml";
       },
       1,
       {" tag Not found", "Reading Korvo Summary XML failed. Verify if " + Base() +
                              "rootless.xml is a valid Summary XML file."},
       -7},
      {"summary element without text",
       [](CreationInput& in, const std::string& base) {
         in.slicedFileSummary = base + "unset.xml";
       },
       2,
       {"Reading Korvo Summary XML failed. Verify if " + Base() +
        "unset.xml is a valid Summary XML file."},
       9},
      {"front view that is no BMP",
       [](CreationInput& in, const std::string& base) {
         // The MRL file takes its name from the BMP: text.bmp gives text.mrl, as front.bmp gives
         // front.mrl.
         in.statusViewBmpImage = base + "text.bmp";
       },
       1,
       {"ProcessInputBitmap: Cannot read input bitmap.",
        "ProcessInputBitmap: " + Base() + "text.bmp: not a BMP file",
        "Could not create the MRL file " + Base() + "text.mrl"},
       95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy for each case, so that one case's change does not carry over into the next.
    CreationInput input = input_;
    c.change(input, Base());
    KorvoHeader header;
    header.printTime = -7;
    log_capture::LogCapture log;
    EXPECT_EQ(FileOperations::CreateKorvoZPBFile(PrintFile(), input, header), c.result);
    EXPECT_EQ(log.Problems(), c.problems);
    EXPECT_EQ(header.printTime, c.time);
    EXPECT_FALSE(std::filesystem::exists(PrintFile()));
  }
}

TEST_F(ZPBArchiveTest, IndexWithoutUsableMaterialsGivesNoHeader) {
  struct Case {
    const char* materials;
    std::string problem;
  };
  // The first list is empty. In the second, the children without a code cause no problem of their
  // own; the one reported is extruder id 4, from the fourth child.
  const Case cases[] = {
      {"", "ReadIndexFileFromZPB: No material information is present in the index.xml file."},
      {"<a><code>1</code></a><b/><c/><d><code>4</code></d>",
       "ReadIndexFileFromZPB: Material Extruder id 4 is invalid."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    WriteFile(Base() + "index.xml",
              Text(std::string("<build_package><build><type>VERDALO</type><materials>") +
                   c.materials + "</materials><rafts>3</rafts></build></build_package>"));
    // Without this the second round would open the archive of the first, which already holds an
    // index. Removing a file that does not exist is no error.
    std::filesystem::remove(PrintFile());
    // The archive object is still alive when the index is read below, so the entry has to be in
    // the file once AddToArchive() returns.
    VarEze::QRNZPBFile archive(PrintFile(), 1);
    ASSERT_EQ(archive.AddToArchive(Base() + "index.xml", Base()), 0);
    log_capture::LogCapture log;
    KorvoHeader header;
    EXPECT_EQ(FileOperations::ReadIndexFileFromZPB(PrintFile(), header), 1);
    EXPECT_EQ(log.Problems(), std::vector<std::string>{c.problem});
    // The type stands before the materials and the rafts after them. A failed read therefore
    // leaves a partly filled header: model 5 is set, while the 3 for the rafts is not taken over.
    EXPECT_EQ(header.printerModel, 5);
    EXPECT_EQ(header.rafts, 0);
  }
}

TEST_F(ZPBArchiveTest, ReadingFailuresAreReported) {
  // Ten zero bytes make a file header with a count of 0, an archive without entries. It can be
  // opened, and the first thing missed is the thumbnail, not the index.
  WriteFile(folder_.Path("no-index.zpb"), Bytes(10, 0));
  struct Case {
    std::string path, thumbnail;
    std::vector<std::string> problems;
  };
  // The second case names a print file that does not exist in this test, yet only the parameter
  // problem is logged: empty arguments are turned down before the archive is opened.
  const Case cases[] = {
      {"",
       folder_.Path("t.out"),
       {"ReadKorvoZPBFile: One or more of the 1st three params is not initialized."}},
      {PrintFile(),
       "",
       {"ReadKorvoZPBFile: One or more of the 1st three params is not initialized."}},
      {folder_.Path("none.zpb"),
       folder_.Path("t.out"),
       {"QRNZPBFile: " + folder_.Path("none.zpb") + " not found.",
        "ReadKorvoZPBFile: Archive file: " + folder_.Path("none.zpb") +
            " could not be read, verify if its correct ZPB file."}},
      {folder_.Path("no-index.zpb"),
       folder_.Path("t.out"),
       {"ReadKorvoZPBFile: Could not extract the thumbnail Image from the ZPB File."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    log_capture::LogCapture log;
    KorvoHeader header;
    EXPECT_EQ(FileOperations::ReadKorvoZPBFile(c.path, c.thumbnail, folder_.Path("f.out"), header),
              1);
    EXPECT_EQ(log.Problems(), c.problems);
    // These failures come before any header field is set, unlike those in the index's materials.
    EXPECT_EQ(header, KorvoHeader());
  }
}

}  // namespace

}  // namespace zpb_archive_test
