#include "korvoit/job/CconvergekorvoApp.h"

#include "korvoit/base/BlowFishEnc.h"
#include "korvoit/base/CryptFile.h"
#include "korvoit/base/KeyText.h"
#include "korvoit/job/BinaryKorvo.h"
#include "tests/korvoit/job/reader_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using reader_fixture::ScopedEnv;
using reader_fixture::TempDirTest;

constexpr float kThickness = 0.1925f;

std::string Deciphered(const std::vector<char>& image) {
  std::vector<std::uint8_t> bytes(image.begin(), image.end());
  BlowFishEnc cipher(KorvoitCipherKey().c_str());
  cipher.decryptStream(bytes);
  return std::string(bytes.begin(), bytes.end());
}

std::string ReadFileText(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(ReadFileBytes(path, bytes).ok()) << path;
  return std::string(bytes.begin(), bytes.end());
}

std::string DecipheredFileText(const std::string& path) {
  std::vector<std::uint8_t> plain;
  const CryptResult read = ReadEncipheredFile(path, CryptLayout::Whole, KorvoitCipherKey(), plain);
  EXPECT_TRUE(read.ok()) << read.message;
  return std::string(plain.begin(), plain.end());
}

// The Z of every "^LayerTime:" line of a build text, in order.
std::vector<float> LayerMarkerZ(const std::string& text) {
  std::vector<float> z;
  const std::string key = "^LayerTime: ";
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1))
    z.push_back(std::stof(text.substr(at + key.size())));
  return z;
}

// Number of lines that start with prefix.
int LinesStartingWith(const std::string& text, const std::string& prefix) {
  int count = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    if (text.compare(at, prefix.size(), prefix) == 0) ++count;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return count;
}

TEST(BuildFileImage, TextIsPaddedWithZerosAndEncipheredPieceByPiece) {
  const std::string key = KorvoitCipherKey();
  struct Case {
    std::size_t textBytes, fileBytes;
  };
  const Case cases[] = {
      {0, 0},
      {8, 8},
      {13, 16},
      {61440, 61440},
      {61441, 61448},
      {2 * 61440 + 1, 2 * 61440 + 8},
      {16 * 61440 + 3, 16 * 61440 + 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.textBytes);
    std::string text(c.textBytes, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('A' + i % 26);
    const std::vector<char> image = CconvergekorvoApp::EncipherBuildText(text, key);
    ASSERT_EQ(image.size(), c.fileBytes);
    const std::string plain = Deciphered(image);
    EXPECT_EQ(plain.substr(0, text.size()), text);
    EXPECT_EQ(plain.substr(text.size()), std::string(c.fileBytes - c.textBytes, '\0'));
    // The pieces form one enciphered stream: the same as enciphering whole.
    std::vector<std::uint8_t> whole;
    EncipherBuffer(std::vector<std::uint8_t>(text.begin(), text.end()), CryptLayout::Whole, key,
                   whole);
    EXPECT_EQ(std::vector<std::uint8_t>(image.begin(), image.end()), whole);
  }
}

TEST(BuildFileNames, SummaryAndPlainCopyBesideTheBuildFile) {
  struct Case {
    const char* build;
    int printerType;
    const char* summary;
    const char* plainCopy;
  };
  const Case cases[] = {
      {"/h/job.korvo3", 3, "/h/job_summary.xml", "/h/job_gcode.korvo"},
      {"/h/job.korvopro", 5, "/h/job.korvopro_summary.xml", "/h/job_gcode.korvo"},
      {"/h/job.korvo", 2, "/h/job.korvo_summary.xml", "/h/job_gcode.korvo"},
      {"/h/job.out", 3, "/h/job.out_summary.xml", "/h/job.out_gcode.korvo"},
      // Cut in the file name only: a folder's name never moves the files.
      {"/h/a.korvo3.d/job.korvo3", 3, "/h/a.korvo3.d/job_summary.xml",
       "/h/a.korvo3.d/job_gcode.korvo"},
      {"/h/a.korvo3.d/job", 3, "/h/a.korvo3.d/job_summary.xml", "/h/a.korvo3.d/job_gcode.korvo"},
      {"job.korvo3.korvo3", 3, "job_summary.xml", "job_gcode.korvo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.build);
    EXPECT_EQ(CconvergekorvoApp::SummaryPathFor(c.build), c.summary);
    EXPECT_EQ(CconvergekorvoApp::PlainCopyPathFor(c.build, c.printerType), c.plainCopy);
  }
}

TEST(MaterialParams, LengthFactorIsTwoPiTimesTheRadiusSquared) {
  MATERIAL_PROPERTIES record;
  record.materialType = 0;
  record.materialCode = 132;
  CconvergekorvoApp::SetMaterialParams(record, 1.05f, 1.71f, 0.0f);
  EXPECT_FLOAT_EQ(record.density, 1.05f);
  EXPECT_NEAR(record.lengthFactor, 4.593165874f, 1e-5f);
  EXPECT_EQ(record.materialCode, 132);
}

// A generator with the tool folder's printer build configurations.
class GeneratorTest : public TempDirTest {
 protected:
  GeneratorTest() : toolDir_("KORVOIT_TOOL_DIR", fs::path(KORVOIT_PATH).parent_path().string()) {}

  // Extruder e prints ABS at the job's thickness; a slice file of square
  // border loops on the given layers (1 = first layer) is registered for it
  // without a file on disk.
  void AddSquares(int extruder, int firstLayer, int lastLayer, float x0) {
    ASSERT_EQ(app_.Load(kPrinterKorvo3, extruder, kThickness, 0), kBuildConfigOk);
    app_.extruderInUse[static_cast<std::size_t>(extruder)] = true;
    app_.setConfig(extruder);
    auto file =
        std::make_unique<sli>(Path("none.sli"), extruder, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.1f, 0.1f,
                              true, kHatchPatternLines, 0, 1.0f, 1.0f, 1.0f, 1.0f);
    for (int n = firstLayer; n <= lastLayer; ++n) {
      auto layer = std::make_unique<_SLI_INFO>();
      layer->z = static_cast<float>(n) * kThickness;
      auto block = std::make_unique<_VECTOR_INFO>();
      block->type = kSliLBP;
      const float x1 = x0 + 10.0f;
      block->points = {x0, 10, x1, 10, x1, 10, x1, 20, x1, 20, x0, 20, x0, 20, x0, 10};
      block->count = static_cast<int>(block->points.size());
      layer->blocks.push_back(std::move(block));
      file->layers.push_back(std::move(layer));
    }
    app_.sliceFiles.push_back(std::move(file));
  }

  int Converge(const std::string& output, int raftExtruder, int printerType = kPrinterKorvo3) {
    MATERIAL_PROPERTIES records[kMaterialRecords];
    for (int e = 1; e < kMaterialRecords; ++e) {
      if (!app_.extruderInUse[static_cast<std::size_t>(e)]) continue;
      records[e].materialType = 0;
      records[e].materialCode = 132;
      CconvergekorvoApp::SetMaterialParams(records[e], 1.05f, 1.71f, 0.0f);
    }
    return app_.ConvergeKorvo(output, 0.0f, 0.0f, 1, false, records, kThickness, -1, raftExtruder,
                              -1, 0, printerType);
  }

  ScopedEnv toolDir_;
  CconvergekorvoApp app_;
};

TEST_F(GeneratorTest, AddSliceModelReportsConfigurationAndSliceFileFailures) {
  // A printer type without a configuration file gives Load's code; a slice
  // file that cannot be opened gives 8 minus the reader's -1.
  EXPECT_EQ(app_.AddSliceModel(Path("a.sli"), 9, 0, kThickness, 1, 1, 1.0f, 0),
            kBuildConfigBadType);
  EXPECT_TRUE(app_.sliceFiles.empty());
  EXPECT_EQ(app_.AddSliceModel(Path("missing.sli"), kPrinterKorvo3, 0, kThickness, 1, 1, 1.0f, 0),
            8 - kSliCannotOpen);
  EXPECT_TRUE(app_.extruderInUse[1]);
  // No PLA mode at this thickness: the PLA code, which 8 - r never gives.
  EXPECT_EQ(app_.AddSliceModel(Path("a.sli"), kPrinterKorvo3, 1, 0.5f, 2, 1, 1.0f, 0),
            kBuildConfigNoPlaMode);
}

TEST_F(GeneratorTest, BuildWithoutSliceFilesWritesHeaderStartUpAndSummary) {
  const std::string output = Path("job.korvo3");
  ASSERT_EQ(Converge(output, -1), kConvergeOk) << app_.failureReason();
  EXPECT_TRUE(app_.failureReason().empty());
  const std::string text = DecipheredFileText(output);
  EXPECT_EQ(fs::file_size(output) % 8, 0u);
  EXPECT_EQ(text.rfind("^Firmware:V1.00\r\n", 0), 0u) << text.substr(0, 200);
  EXPECT_NE(text.find("^InitComplete\r\n"), std::string::npos);
  EXPECT_EQ(LinesStartingWith(text, "^LayerTime:"), 0);
  const std::string summary = ReadFileText(Path("job_summary.xml"));
  EXPECT_EQ(summary.rfind("<Summary>\r\n", 0), 0u) << summary;
  EXPECT_NE(summary.find("<LayerCount>0</LayerCount>\r\n"), std::string::npos) << summary;
  EXPECT_TRUE(summary.ends_with("</Summary>\r\n")) << summary;
  // The generator is ready for a new build.
  EXPECT_TRUE(app_.sliceFiles.empty());
  EXPECT_FALSE(app_.writer);
  EXPECT_FALSE(app_.buildText);
}

TEST_F(GeneratorTest, SummaryOnlyForTheKorvo3) {
  const std::string output = Path("job.korvo");
  ASSERT_EQ(Converge(output, -1, kPrinterKorvo2), kConvergeOk) << app_.failureReason();
  EXPECT_TRUE(fs::exists(output));
  EXPECT_FALSE(fs::exists(Path("job.korvo_summary.xml")));
}

TEST_F(GeneratorTest, AnOutputThatCannotBeWrittenIsAFailureWithItsReason) {
  struct Case {
    int printerType;
    const char* reason;
  };
  const Case cases[] = {{kPrinterKorvo3, "cannot write the summary file"},
                        {kPrinterKorvo2, "cannot write the build file"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printerType);
    EXPECT_EQ(Converge(Path("missing/job.korvo3"), -1, c.printerType), kConvergeWriteFailed);
    EXPECT_NE(app_.failureReason().find(c.reason), std::string::npos) << app_.failureReason();
  }
  // A folder in the way of the build file.
  fs::create_directories(Path("job.korvo3"));
  EXPECT_EQ(Converge(Path("job.korvo3"), -1), kConvergeWriteFailed);
  EXPECT_NE(app_.failureReason().find("cannot write the build file"), std::string::npos);
}

TEST_F(GeneratorTest, AFailedBuildLeavesTheFilesOfAnEarlierBuild) {
  const std::string output = Path("job.korvo3");
  const std::string summary = Path("job_summary.xml");
  ASSERT_EQ(Converge(output, -1), kConvergeOk) << app_.failureReason();
  const std::string build = ReadFileText(output);

  // A summary that cannot be put in place keeps the build file from being
  // replaced as well, and no temporary file stays behind.
  fs::remove(summary);
  fs::create_directories(Path("job_summary.xml/in the way"));
  EXPECT_EQ(Converge(output, -1), kConvergeWriteFailed);
  EXPECT_NE(app_.failureReason().find("cannot write the summary file"), std::string::npos)
      << app_.failureReason();
  EXPECT_EQ(ReadFileText(output), build);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_)) ++entries;
  EXPECT_EQ(entries, 2);
}

TEST_F(GeneratorTest, LayersStartAtTheFirstLayerOrTheRaftHeights) {
  // Without raft the model starts at LayerStartingOffset (0.25); with a raft
  // the raft layers take their configured heights 0.3, 0.25, 0.2 and 0.2.
  struct Case {
    int raftExtruder;
    std::vector<float> z;
  };
  const Case cases[] = {
      {-1, {0.25f, 0.4425f, 0.635f, 0.8275f, 1.02f, 1.2125f}},
      {1, {0.3f, 0.55f, 0.75f, 0.95f, 1.1425f, 1.335f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raftExtruder);
    AddSquares(1, 1, 6, 10.0f);
    const std::string output = Path("job.korvo3");
    ASSERT_EQ(Converge(output, c.raftExtruder), kConvergeOk) << app_.failureReason();
    const std::vector<float> z = LayerMarkerZ(DecipheredFileText(output));
    ASSERT_EQ(z.size(), c.z.size());
    for (std::size_t i = 0; i < z.size(); ++i)
      EXPECT_NEAR(z[i], c.z[i], 1e-4f) << "layer " << i + 1;
  }
}

TEST_F(GeneratorTest, IdleKorvo3ExtruderGetsAMaintenancePurge) {
  // MaintLayers is 20: extruder 2, used by no model, is purged after the
  // work of layer 21 and not again before layer 42; extruder 1 then comes
  // back with an ordinary changeover.
  AddSquares(1, 1, 30, 10.0f);
  const std::string output = Path("job.korvo3");
  ASSERT_EQ(Converge(output, -1), kConvergeOk) << app_.failureReason();
  const std::string text = DecipheredFileText(output);
  ASSERT_EQ(LinesStartingWith(text, "^LayerTime:"), 30);
  EXPECT_EQ(LinesStartingWith(text, "M552 "), 1);
  std::size_t marker = 0;
  for (int n = 0; n < 20; ++n) marker = text.find("^LayerTime:", marker + 1);
  const std::size_t purge = text.find("\nM552 ");
  EXPECT_GT(purge, marker);
  EXPECT_LT(purge, text.find("^LayerTime:", marker + 1));
}

TEST_F(GeneratorTest, TwoExtrudersTakeTurnsWithChangeovers) {
  // Extruder 1 prints layers 1-4, extruder 2 layers 1-6: each layer starts
  // with the extruder that printed last.
  AddSquares(1, 1, 4, 10.0f);
  AddSquares(2, 1, 6, 30.0f);
  const std::string output = Path("job.korvo3");
  ASSERT_EQ(Converge(output, -1), kConvergeOk) << app_.failureReason();
  const std::string text = DecipheredFileText(output);
  EXPECT_EQ(LinesStartingWith(text, "^LayerTime:"), 6);
  EXPECT_GT(LinesStartingWith(text, "M101"), 0);
  EXPECT_GT(LinesStartingWith(text, "M201"), 0);
  // Extruder 1 starts (its file comes first); while both print, each layer
  // needs one changeover (1 to 2 on layers 1, 3 and 5, 2 to 1 on layers 2
  // and 4), and the start-up purges extruder 1.
  EXPECT_LT(text.find("\nM101"), text.find("\nM201"));
  EXPECT_EQ(LinesStartingWith(text, "M551 "), 3);
  EXPECT_EQ(LinesStartingWith(text, "M552 "), 3);
}

TEST_F(GeneratorTest, StartUpPurgesTheExtruderOfTheFirstLayer) {
  // The file on extruder 2 comes first but starts higher (as a model above
  // its raft does): the extruder of the file with the first layer starts.
  // Without any file on the first layer, the first file with layers decides.
  struct Case {
    const char* name;
    bool withFirstLayer;
    const char* startupPurge;
  };
  const Case cases[] = {{"first layer on extruder 1", true, "\nM551 "},
                        {"no first layer", false, "\nM552 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddSquares(2, 5, 8, 30.0f);
    if (c.withFirstLayer) AddSquares(1, 1, 4, 10.0f);
    const std::string output = Path("job.korvo3");
    ASSERT_EQ(Converge(output, -1), kConvergeOk) << app_.failureReason();
    const std::string text = DecipheredFileText(output);
    const std::string startUp = text.substr(0, text.find("^InitComplete"));
    EXPECT_NE(startUp.find(c.startupPurge), std::string::npos) << startUp;
    EXPECT_EQ(LinesStartingWith(startUp, "M55"), 1) << startUp;
  }
}

TEST_F(GeneratorTest, AutotestFileAddsThePlainCopyAndLayerDistances) {
  AddSquares(1, 1, 3, 10.0f);
  ASSERT_TRUE(WriteFileBytes(Path("autotest"), {}).ok());
  const std::string output = Path("job.korvo3");
  ASSERT_EQ(Converge(output, -1), kConvergeOk) << app_.failureReason();
  // The plain copy holds the text that was enciphered, padding included.
  EXPECT_EQ(ReadFileText(Path("job_gcode.korvo")), DecipheredFileText(output));
  EXPECT_NE(ReadFileText(Path("job_summary.xml")).find("<Layer1_distance>"), std::string::npos);
}

}  // namespace

namespace {

// The moves of a build text, "G1 X Y Z F" lines in order.
std::vector<std::vector<float>> MovesOfText(const std::string& text) {
  std::vector<std::vector<float>> moves;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    float x, y, z, f;
    if (std::sscanf(line.c_str(), "G1 X%f Y%f Z%f F%f", &x, &y, &z, &f) == 4)
      moves.push_back({x, y, z, f});
  }
  return moves;
}

TEST_F(GeneratorTest, BinaryBuildFileHoldsTheMovesOfTheTextOne) {
  AddSquares(1, 1, 4, 10.0f);
  AddSquares(2, 1, 6, 30.0f);
  const std::string output = Path("job.korvo3");
  ASSERT_EQ(Converge(output, -1), kConvergeOk) << app_.failureReason();
  const std::string text = DecipheredFileText(output);

  kvf writer(output, nullptr, false);
  std::istringstream source(text);
  ASSERT_EQ(writer.OutputBinaryKorvo(source, Path("job.bin")), 0);
  std::ifstream binary(Path("job.bin"), std::ios::binary);
  std::vector<BinaryKorvoRecord> records;
  ASSERT_TRUE(ReadBinaryKorvo(binary, records));

  std::vector<std::vector<float>> moves;
  int lines = 0;
  for (const BinaryKorvoRecord& r : records) {
    if (r.opcode == kKorvoOpMove) {
      moves.push_back({r.parameters[0].second, r.parameters[1].second, r.parameters[2].second,
                       r.parameters[3].second});
    }
    ++lines;
  }
  const std::vector<std::vector<float>> expected = MovesOfText(text);
  EXPECT_GT(expected.size(), 20u);
  EXPECT_EQ(moves, expected);
  EXPECT_EQ(lines, LinesStartingWith(text, ""));
  EXPECT_EQ(writer.OutputBinaryKorvo(source, Path("no/such/folder/job.bin")), 1);
}

TEST_F(GeneratorTest, KeyStringIsTheStoredTextNotTheKey) {
  std::string text;
  app_.getKeyString(text);
  EXPECT_EQ(text, KorvoitKeyText());
  EXPECT_EQ(UnScrambleKey(text), KorvoitCipherKey());
  EXPECT_NE(text, KorvoitCipherKey());
}

}  // namespace
