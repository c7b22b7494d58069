// korvoit end to end: a job as the application writes it, two models on two
// extruders, sliced and turned into the enciphered build file and summary.
#include "korvoit/base/CryptFile.h"
#include "korvoit/base/KeyText.h"
#include "tests/korvoit/job/job_fixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace korvoit_build_test {

namespace fs = std::filesystem;
using namespace work_stl_fixture;
using namespace job_fixture;

// The mesh moved along X.
Mesh Shifted(Mesh mesh, float dx) {
  for (Triangle& t : mesh)
    for (auto& v : t.v) v[0] += dx;
  return mesh;
}

// The value of the first header line "^key" ("^key:" or "^key: " value).
std::string HeaderValue(const std::string& text, const std::string& key) {
  const std::size_t at = text.find("^" + key + ":");
  if (at == std::string::npos) return {};
  std::size_t from = at + key.size() + 2;
  if (from < text.size() && text[from] == ' ') ++from;
  return text.substr(from, text.find('\r', from) - from);
}

// korvoit with the tool's own configuration in a support folder of the test,
// on jobs in a hand-off folder (whose name has a dot).
class KorvoitBuildTest : public KorvoitJobTest {
 protected:
  void SetUp() override {
    KorvoitJobTest::SetUp();
    const fs::path tool = fs::path(KORVOIT_PATH).parent_path();
    fs::copy_file(tool / "ConfigurationKorvo123.xml",
                  dir_ / "support/korvoit/ConfigurationKorvo123.xml");
  }

  // The job of the application: left model ABS on extruder 1, right model
  // PLA on extruder 2, raft on extruder 1, no supports.
  void WriteApplicationJob() {
    WriteBinaryStl(HandOff("job_Left.stl"), Box(10.0f));
    WriteText(HandOff("job_Right.stl"), AsciiStlText(Shifted(Box(6.0f), 14.0f)));
    WriteText(HandOff("job.xml"), JobFileText(1, -1, 20.0f, 10.0f,
                                              {{1, "ABS_RED", HandOff("job_Left.stl")},
                                               {2, "PLA_WHITE", HandOff("job_Right.stl")}}));
  }
};

TEST_F(KorvoitBuildTest, ApplicationJobGivesBuildFileAndSummaryAndNoStageFiles) {
  WriteApplicationJob();
  const ChildResult result = RunJob();
  ASSERT_EQ(result.status, 0) << result.errors;

  // Clean-up is on: only the job, its models and the two outputs remain.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir_ / "hand.off"))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"job.xml", "job_Left.stl", "job_Right.stl", "job.korvo3",
                                          "job_summary.xml"}));

  // The build file: whole cipher blocks of CRLF text.
  const std::vector<unsigned char> file = ReadBytes(HandOff("job.korvo3"));
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.size() % 8, 0u);
  ASSERT_EQ(RunProgram(KORVOIT_CRYPT_PATH, {"decipher", HandOff("job.korvo3"), Path("plain")}, {},
                       Path("crypt.txt"))
                .status,
            0);
  std::string text = ReadText(Path("plain"));
  ASSERT_LT(text.size(), file.size() + 1);
  EXPECT_GT(text.size() + 8, file.size());
  while (!text.empty() && text.back() == '\0') text.pop_back();  // the padding
  const std::vector<std::string> lines = SplitLines(text);
  int moves = 0, extruderOn[3] = {0, 0, 0};
  for (const std::string& line : lines) {
    ASSERT_TRUE(!line.empty() && line.back() == '\r') << "line without CRLF: " << line;
    ASSERT_TRUE(line[0] == '^' || line[0] == 'G' || line[0] == 'M' || line[0] == '#') << line;
    if (line.rfind("G1 ", 0) == 0) ++moves;
    for (int e = 1; e <= 2; ++e)
      if (line.rfind(ExtruderOn(e), 0) == 0) ++extruderOn[e];
  }
  EXPECT_GT(moves, 100);
  EXPECT_GT(extruderOn[1], 0);
  EXPECT_GT(extruderOn[2], 0);

  // The header block first, its placeholders filled in.
  EXPECT_EQ(lines.front(), "^Firmware:V1.00\r");
  EXPECT_EQ(HeaderValue(text, "PrinterModel"), "KORVO3");
  EXPECT_EQ(HeaderValue(text, "MaterialCodeE1"), "132");
  EXPECT_EQ(HeaderValue(text, "MaterialCodeE2"), "86");
  EXPECT_EQ(HeaderValue(text, "Raft"), "132");
  EXPECT_EQ(HeaderValue(text, "Supports"), "-1");
  EXPECT_EQ(HeaderValue(text, "Pattern"), "Lines");
  EXPECT_EQ(HeaderValue(text, "Version"), "914");
  const int layers = std::stoi(HeaderValue(text, "LayerCount"));
  EXPECT_GT(layers, 50);  // 10 mm of 0.1925 mm layers above the raft
  EXPECT_GT(std::stof(HeaderValue(text, "ModelHeight")), 10.0f);
  EXPECT_GT(std::stof(HeaderValue(text, "MaterialLengthE1")), 0.0f);
  EXPECT_GT(std::stof(HeaderValue(text, "MaterialLengthE2")), 0.0f);
  EXPECT_GT(std::stoi(HeaderValue(text, "Time")), 0);
  EXPECT_NE(text.find("\n^InitComplete\r\n"), std::string::npos);

  // The summary: the elements the application reads, each with a value.
  TiXmlDocument summary;
  ASSERT_TRUE(summary.LoadFile(HandOff("job_summary.xml").c_str())) << summary.ErrorDesc();
  const TiXmlElement* root = summary.RootElement();
  ASSERT_NE(root, nullptr);
  EXPECT_STREQ(root->Value(), "Summary");
  std::vector<std::string> elements;
  for (const TiXmlElement* e = root->FirstChildElement(); e; e = e->NextSiblingElement()) {
    ASSERT_NE(e->GetText(), nullptr) << e->Value();
    elements.push_back(e->Value());
  }
  const std::vector<std::string> expected = {"PrinterModel",
                                             "Minfirmware",
                                             "Firmware",
                                             "ModelHeight",
                                             "LayerCount",
                                             "LayerHeight",
                                             "MaterialCodeE1",
                                             "MaterialCodeE2",
                                             "MaterialCodeE3",
                                             "MaterialWeightE1",
                                             "MaterialWeightE2",
                                             "MaterialWeightE3",
                                             "XSize",
                                             "YSize",
                                             "Density",
                                             "Pattern",
                                             "Supports",
                                             "Raft",
                                             "Version",
                                             "Time"};
  EXPECT_EQ(elements, expected);
  EXPECT_STREQ(root->FirstChildElement("LayerCount")->GetText(), std::to_string(layers).c_str());
  EXPECT_STREQ(root->FirstChildElement("MaterialCodeE2")->GetText(), "86");
  EXPECT_GT(std::stof(root->FirstChildElement("MaterialWeightE1")->GetText()), 0.0f);
  for (const std::string& line : SplitLines(ReadText(HandOff("job_summary.xml"))))
    EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
}

TEST_F(KorvoitBuildTest, RelativeModelNamesAreTakenInTheJobFilesFolder) {
  WriteBinaryStl(HandOff("job_Left.stl"), Box(10.0f));
  WriteText(HandOff("job.xml"), JobFileText(1, -1, 20.0f, 20.0f, {{1, "ABS_RED", "job_Left.stl"}}));
  // korvoit runs in the test program's folder, not in the job's.
  const ChildResult result = RunJob();
  EXPECT_EQ(result.status, 0) << result.errors;
  EXPECT_TRUE(fs::exists(HandOff("job.korvo3")));
}

TEST_F(KorvoitBuildTest, BuildFileThatCannotBeWrittenFailsWithItsReason) {
  WriteApplicationJob();
  fs::create_directories(HandOff("job.korvo3"));  // a folder in its way
  const ChildResult result = RunJob();
  EXPECT_EQ(result.status, 3) << result.errors;
  EXPECT_NE(result.errors.find("Build failed: cannot write the build file"), std::string::npos)
      << result.errors;
}

}  // namespace korvoit_build_test
