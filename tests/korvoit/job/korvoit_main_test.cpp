/*
 * Checks how korvoit picks its mode and output name from the job path, and then what whole runs of
 * the program leave behind. The fixture gives the runs an enciphered configuration, the tests
 * write models and a job into the hand-off folder, start korvoit on it, and judge the exit status,
 * the error output and the files found afterwards. An xml job that fails ends with status 3, while
 * other modes end with 0.
 */
#include "korvoit/job/KorvoitMain.h"

#include "korvoit/base/CryptFile.h"
#include "tests/korvoit/job/job_fixture.h"
#include "tests/korvoit/zsliceNT/slice_file_decoder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace korvoit_main_test {

namespace fs = std::filesystem;
using namespace work_stl_fixture;
using namespace job_fixture;

// The mode is the text after the last dot of the file name, with its letter case kept. Without
// such a dot the whole argument is the mode, which is why plain "xml" still gives "xml", and
// ".korvo3" is appended instead of replacing an extension.
TEST(KorvoitModes, ModeAndBuildFileFromTheJobPath) {
  struct Case {
    const char* argument;
    const char* mode;
    const char* buildFile;
  };
  const Case cases[] = {
      {"/h/job.xml", "xml", "/h/job.korvo3"},
      {"a.b.xml", "xml", "a.b.korvo3"},
      {"/h.d/job.Xml", "Xml", "/h.d/job.korvo3"},
      {"/h/part.stl", "stl", "/h/part.korvo3"},
      {"/h/x.creation", "creation", "/h/x.korvo3"},
      {"xml", "xml", "xml.korvo3"},
      // A dot in a folder name is no extension.
      {"/h.xml/job", "/h.xml/job", "/h.xml/job.korvo3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(KorvoitModeOf(c.argument), c.mode);
    EXPECT_EQ(BuildFilePathFor(c.argument), c.buildFile);
  }
}

// Runs korvoit on jobs in a folder of the test, with its own support folder
// whose configuration keeps the stage files.
class KorvoitRunTest : public KorvoitJobTest {
 protected:
  void SetUp() override {
    KorvoitJobTest::SetUp();
    const std::string config =
        "<?xml version=\"1.0\"?>\n<Config>\n  <global>\n"
        "    <VelmoraCleanUp>False</VelmoraCleanUp>\n  </global>\n</Config>\n";
    // The configuration has to be enciphered with the same key and layout that korvoit reads it
    // with. ASSERT_TRUE stops the test here if the file cannot be written, before a run could fail
    // for a misleading reason.
    ASSERT_TRUE(WriteEncipheredFile(Path("support/korvoit/ConfigurationKorvo123.xml"),
                                    std::vector<std::uint8_t>(config.begin(), config.end()),
                                    CryptLayout::Trailer, KorvoitCipherKey())
                    .ok());
  }

  // A job file as the application writes it, one Extruder entry per file.
  void WriteJob(const std::string& path, const std::vector<std::string>& files) {
    // Extruder numbers count from 1 in the order of the files, so two files give extruders 1 and
    // 2. The raft goes on extruder 1 and supports are off (-1).
    std::vector<JobExtruder> extruders;
    int id = 1;
    for (const std::string& file : files) extruders.push_back({id++, "ABS_RED", file});
    WriteText(path, JobFileText(1, -1, 0.0f, 0.0f, extruders));
  }
};

// Preparing the parts and building them are separate passes: the work STL files of both models
// exist after the failure, but the slicer's files exist for the first one alone.
TEST_F(KorvoitRunTest, BuildWritesStageFilesAndReportsPartsTheGeneratorRefuses) {
  WriteBinaryStl(HandOff("job_Left.stl"), Box(10.0f));
  WriteText(HandOff("job_Right.stl"), AsciiStlText(SeparateTriangles(3)));
  WriteJob(HandOff("job.xml"), {HandOff("job_Left.stl"), HandOff("job_Right.stl")});

  const ChildResult result = Run({HandOff("job.xml"), "/tool/path/ignored"});
  // This configuration's 0.2 mm layers have no print mode in the printer
  // build configuration: the generator refuses the parts and the job fails.
  EXPECT_EQ(result.status, 3) << result.errors;
  EXPECT_NE(result.errors.find("was not added to the build (code 1)"), std::string::npos)
      << result.errors;

  // Every part was prepared; the first part the generator refuses ends the
  // build, so the second is not sliced.
  const struct {
    const char* stem;
    std::uint32_t triangles;
  } parts[] = {{"job_Left", 12}, {"job_Right", 3}};
  for (const auto& part : parts) {
    SCOPED_TRACE(part.stem);
    const std::string work = HandOff(std::string(part.stem) + "_velmora.stl");
    ASSERT_TRUE(fs::exists(work));
    // The deciphered work file has its triangle count at byte 84, four bytes later than a plain
    // binary STL. The box has 6 faces of 2 triangles, hence 12.
    EXPECT_EQ(U32At(DecipheredFile(work), 84), part.triangles);
  }
  const std::string work = HandOff("job_Left_velmora.stl");
  const std::string crg = ReadText(HandOff("job_Left_velmora.crg"));
  EXPECT_EQ(crg.substr(0, crg.find('\n')), "-stlFile " + work);
  EXPECT_NE(crg.find("-sliceFile " + HandOff("job_Left_velmora.sli") + "\n"), std::string::npos);
  // The missing command file of the second model shows that the build stopped at the first
  // refusal, and the missing build file that no partial result was left under the final name.
  EXPECT_FALSE(fs::exists(HandOff("job_Right_velmora.crg")));
  EXPECT_FALSE(fs::exists(HandOff("job.korvo3")));

  // The slicer ran on the first model: the box, 10.4 mm high in the work STL
  // (the print mode's shrink factor 1.04), became 52 layers of 0.2 mm
  // raised by the 4-layer raft.
  slice_test::SliceFile sli;
  std::string error;
  ASSERT_TRUE(
      slice_test::SliceDecoder(ReadBytes(HandOff("job_Left_velmora.sli")), true).Decode(sli, error))
      << error;
  EXPECT_EQ(sli.headerLines.at(0), "!SLICE= CONTOUR -VER 4.00 -RES 400 -ZS 0");
  // 10.4 mm divided by 0.2 mm gives 52 layers. The raft takes up four layers, 0.8 mm, so the first
  // model layer is the fifth and lies at 1.0 mm.
  ASSERT_EQ(sli.layers.size(), 52u);
  EXPECT_NEAR(sli.layers[0].z, 5 * 0.2, 1e-5);
  const std::string messages = ReadText(HandOff("job_Left_velmora.smf"));
  EXPECT_NE(messages.find("\nSLICE TERMINATED NORMALLY AT "), std::string::npos) << messages;
}

TEST_F(KorvoitRunTest, RejectsModelFilesOutsideTheJobFolder) {
  // This is a good model, so the first three cases can fail only because of where the file lies.
  WriteBinaryStl(Path("outside.stl"), Box());
  fs::create_symlink(Path("outside.stl"), HandOff("link.stl"));
  struct Case {
    const char* name;
    std::string file;
  };
  // The first path starts with the job folder's own name and leaves it again through "..", and the
  // link has a name inside the folder but a target outside. Comparing the beginning of the path
  // would accept both, so the path has to be resolved before it is judged.
  const Case cases[] = {
      {"parent folder", Path("hand.off/../outside.stl")},
      {"relative name into the parent folder", "../outside.stl"},
      {"link out of the folder", HandOff("link.stl")},
      {"missing file", HandOff("missing.stl")},
      {"folder", Path("hand.off")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteJob(HandOff("job.xml"), {c.file});
    const ChildResult result = Run({HandOff("job.xml")});
    EXPECT_EQ(result.status, 3) << result.errors;
    EXPECT_NE(result.errors.find("Build failed: the job file"), std::string::npos) << result.errors;
    // Work files are named after the model and put beside it, so a model accepted by mistake would
    // show up here, next to the target or next to the link.
    EXPECT_FALSE(fs::exists(Path("outside_velmora.stl")));
    EXPECT_FALSE(fs::exists(HandOff("link_velmora.stl")));
    EXPECT_FALSE(fs::exists(HandOff("link_velmora.crg")));
  }
}

// Three failures at successive points: a job that is not well-formed XML, a job that does not
// exist, and a good job whose model is damaged.
TEST_F(KorvoitRunTest, UnreadableJobsAndPartsEndTheRun) {
  WriteText(HandOff("broken.xml"), "<Korvo_Creation><Extruder>");
  ChildResult result = Run({HandOff("broken.xml")});
  EXPECT_EQ(result.status, 3) << result.errors;
  EXPECT_NE(result.errors.find("Build failed: cannot read the job file"), std::string::npos)
      << result.errors;

  result = Run({HandOff("missing.xml")});
  EXPECT_EQ(result.status, 3) << result.errors;
  EXPECT_NE(result.errors.find("Build failed: cannot"), std::string::npos) << result.errors;

  // A binary STL cut short.
  std::vector<unsigned char> cut = BinaryStlBytes(Box());
  // A triangle takes 50 bytes in a binary STL, so the last one keeps 40 of them while the count in
  // the header still includes it.
  cut.resize(cut.size() - 10);
  WriteBytes(HandOff("cut.stl"), cut);
  WriteJob(HandOff("job.xml"), {HandOff("cut.stl")});
  result = Run({HandOff("job.xml")});
  EXPECT_EQ(result.status, 3) << result.errors;
  EXPECT_NE(result.errors.find("File read failed! (2)"), std::string::npos) << result.errors;
  EXPECT_FALSE(fs::exists(HandOff("cut_velmora.stl")));
}

// The mode is compared with its letter case, so "job.Xml" does not start a build. Neither that
// file nor job.creation exists, and the runs succeed all the same. The configuration is still
// imported first, as the log line shows.
TEST_F(KorvoitRunTest, OtherModesEndWithSuccessAndWriteNothing) {
  WriteBinaryStl(HandOff("part.stl"), Box());
  const std::vector<std::vector<std::string>> runs = {
      {},
      {HandOff("part.stl"), "-korvo1", "-korvo2", "-abs"},
      {HandOff("job.creation")},
      {HandOff("job.Xml")},
  };
  for (const auto& args : runs) {
    SCOPED_TRACE(args.empty() ? std::string("no argument") : args[0]);
    const ChildResult result = Run(args);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_NE(result.errors.find("importing configuration from " + Path("support") +
                                 "/korvoit/ConfigurationKorvo123.xml"),
              std::string::npos)
        << result.errors;
  }
  // The one entry is part.stl, written above; a second would be something a run left behind.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir_ / "hand.off")) ++entries;
  EXPECT_EQ(entries, 1);
}

}  // namespace korvoit_main_test
