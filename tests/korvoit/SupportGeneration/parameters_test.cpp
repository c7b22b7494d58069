/*
 * Checks the table of support parameters: its defaults, the text format it is read from and
 * written to, and how one set passes values to another. A PARAMETERS object holds a value for each
 * parameter and a flag telling whether it was set explicitly; the flag decides what the short dump
 * prints and what inheritance may replace. Steps and some defaults depend on the grid size, which
 * is shared state, so the fixture resets that state around each test. Read and Dump turn strings
 * into section files and back, which lets the tests compare plain text.
 */
#include "korvoit/SupportGeneration/parameters.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "tests/korvoit/SupportGeneration/support_state.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

class ParametersTest : public testing::Test {
 protected:
  void SetUp() override {
    // Grid size and the defaults built from it outlive a single PARAMETERS object, so a test that
    // changes them would otherwise affect the next one.
    ResetMeshState();
    std::string pattern = (fs::temp_directory_path() / "velmora-par-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so it needs a writable string,
    // and dir_ is set only once the folder exists.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // TearDown also runs when SetUp failed, and then dir_ is still empty.
    if (!dir_.empty()) fs::remove_all(dir_);
    ResetMeshState();
  }

  fs::path Write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Reads text as a parameter section; stores the result and the character
  // left for the caller (EOF when none).
  int Read(PARAMETERS& params, const std::string& text, int* next = nullptr) {
    FILE* file = std::fopen(Write("section.txt", text).c_str(), "r");
    EXPECT_NE(file, nullptr);
    const int result = params.file_read(file);
    // file_read leaves the stream open just behind the section, so the next character shows what a
    // caller would go on with.
    if (next) *next = std::fgetc(file);
    std::fclose(file);
    return result;
  }

  static std::string Dump(const PARAMETERS& params, bool all) {
    FILE* file = std::tmpfile();
    if (all)
      params.ascii_dump_all(file);
    else
      params.ascii_dump(file);
    // The position after writing is the length of the dump, so it must be taken before the rewind.
    std::string text(std::ftell(file), '\0');
    std::rewind(file);
    const std::size_t got = std::fread(text.data(), 1, text.size(), file);
    std::fclose(file);
    text.resize(got);
    return text;
  }

  fs::path dir_;
};

TEST_F(ParametersTest, TableIsCompleteAndDefaultsAreInRange) {
  // The capture starts before the object is built, because warnings about bad table entries would
  // be printed during construction.
  CaptureStdout();
  PARAMETERS params;
  EXPECT_EQ(GetCapturedStdout(), "") << "every table entry names a known parameter and group";
  ASSERT_EQ(PARAMETERS::number_parameters, 101);
  int grouped = 0;
  for (int g = 0; g < PARAMETERS::number_groups; ++g) grouped += params.NumInGroup(g);
  // The sum over the groups catches a parameter that belongs to no group.
  EXPECT_EQ(grouped, 101);
  for (int i = 0; i < PARAMETERS::number_parameters; ++i) {
    float minimum, maximum, def, current, step;
    ASSERT_EQ(params.GetParameterInfo(i, minimum, maximum, def, current, step), 0);
    EXPECT_EQ(current, def) << PARAMETERS::names[i];
    EXPECT_LE(minimum, def) << PARAMETERS::names[i];
    EXPECT_LE(def, maximum) << PARAMETERS::names[i];
    // Looking a name up must lead back to its own index, which fails for one of two entries
    // sharing a name.
    EXPECT_EQ(params.index(PARAMETERS::names[i]), i);
  }
  float unused;
  // Valid indices run from 0 to 100, so 101 is the first one past the end.
  EXPECT_EQ(params.GetParameterInfo(101, unused, unused, unused, unused, unused), -1);
  EXPECT_EQ(params.paramType("Support Pattern"), PARAM_SELECTION);
  EXPECT_EQ(params.paramType("Use Braces"), PARAM_FLAG);
  EXPECT_EQ(params.dim("Minimum Area"), 2);
}

TEST_F(ParametersTest, GridSizeSetsStepsAndDefaults) {
  PARAMETERS params;
  EXPECT_FLOAT_EQ(params.quant("Top Space"), 0.05f);
  // At grid size 50 the step is 0.05, and these defaults are whole steps: 0.15 is three, 0.1 is
  // two.
  EXPECT_FLOAT_EQ(params.value("Supported Cutaway"), 0.15f);
  EXPECT_FLOAT_EQ(params.value("Top Space"), 0.1f);
  EXPECT_EQ(params.value("Grid Size"), 50.0f);

  // An explicit value is put in first to show that re_initialization replaces it and does not only
  // touch untouched parameters.
  params.set("Top Space", 0.3f);
  params.re_initialization(40);
  EXPECT_FLOAT_EQ(params.value("Supported Cutaway"), 0.16f);
  EXPECT_FLOAT_EQ(params.value("Top Space"), 0.12f);
  EXPECT_FLOAT_EQ(params.value("Bottom Space"), 0.12f);
  EXPECT_EQ(params.value("Grid Size"), 40.0f);
  EXPECT_EQ(Dump(params, false), "") << "re_initialization clears the set flags";
  // The new grid size is not tied to the object it was given to: one built afterwards starts with
  // the new defaults too.
  PARAMETERS later;
  EXPECT_FLOAT_EQ(later.defaultVal("Top Space"), 0.12f);

  // After a reset the next construction uses the grid size of that moment.
  ResetMeshState();
  korvoit::mesh::state().grid_size = 40;
  PARAMETERS fresh;
  EXPECT_FLOAT_EQ(fresh.value("Supported Cutaway"), 0.16f);
}

TEST_F(ParametersTest, ReadValuesAreQuantisedAndClamped) {
  struct Case {
    const char* line;
    const char* name;
    float stored;
  };
  // A value is brought to the nearest step and into the parameter's range: 0.17 is 3.4 steps of
  // 0.05 and becomes three, 0.15, while 7 stops at the maximum of 5. A nonzero flag such as 0.3
  // becomes 1. Runs of blanks inside a name count as one space.
  const Case cases[] = {
      {"-Line Spacing \t0.250000\n", "Line Spacing", 0.25f},
      {"-Line Spacing 7\n", "Line Spacing", 5.0f},
      {"-Line Spacing 0.01\n", "Line Spacing", 0.1f},
      {"-Use Supports \t0.3\n", "Use Supports", 1.0f},
      {"-Use Supports \t0\n", "Use Supports", 0.0f},
      {"-Supported Cutaway \t0.17\n", "Supported Cutaway", 0.15f},
      {"-Top Intersect -5\n", "Top Intersect", -0.02f},
      {"-Line  Spacing\t\t0.3\n", "Line Spacing", 0.3f},
      {"-Gusset Angle 1e9\n", "Gusset Angle", 80.0f},
  };
  for (const Case& c : cases) {
    PARAMETERS params;
    ASSERT_EQ(Read(params, c.line), 0) << c.line;
    EXPECT_FLOAT_EQ(params.value(c.name), c.stored) << c.line;
    std::ostringstream out;
    out << params;
    // The output starts with the parameter just read, although others precede it in the table, so
    // the stream operator leaves out those not set.
    EXPECT_EQ(out.str().rfind(std::string("-") + c.name + " \t", 0), 0u) << c.line;
  }
}

TEST_F(ParametersTest, ConValueScalesByDimension) {
  PARAMETERS params;
  struct Case {
    const char* name;
    float value;
    int converted;
  };
  // Lengths are scaled by 1000, areas by 1000 * 1000 and angles not at all, so 0.005 gives 5000.
  // The -19 for -0.02 matches adding a half and cutting towards zero. A result too large for an
  // int stops at the largest int.
  const Case cases[] = {
      {"Minimum Area", 0.005f, 5000},
      {"Minimum Angle", 25.0f, 25},
      {"Line Spacing", 0.4f, 400},
      {"Top Intersect", -0.02f, -19},
      {"TR Display Limit", 1e8f, 2147483647},
  };
  for (const Case& c : cases) {
    params.set(c.name, c.value);
    EXPECT_EQ(params.con_value(c.name), c.converted) << c.name;
    EXPECT_EQ(params.con_value(params.index(c.name)), c.converted) << c.name;
  }
}

TEST_F(ParametersTest, UnknownNamesWarnAndGiveZero) {
  PARAMETERS params;
  CaptureStdout();
  // An unknown name is only a warning: the read goes on to the next line and still returns 0.
  const int result = Read(params, "-No Such Thing \t1.0\n-Line Spacing \t0.25\n");
  EXPECT_EQ(GetCapturedStdout(), "WARNING: Unrecognized parameters:\nNo Such Thing\n");
  EXPECT_EQ(result, 0);
  EXPECT_FLOAT_EQ(params.value("Line Spacing"), 0.25f);

  CaptureStdout();
  // Names are matched with their case, and group names in full, so "Bas" does not find "Basic".
  // The answer for an unknown name differs by method: 0 from value, con_value and group_index, -1
  // from defaultVal and set.
  EXPECT_EQ(params.value("line spacing"), 0.0f);
  EXPECT_EQ(params.con_value("Nope"), 0);
  EXPECT_EQ(params.defaultVal("Nope"), -1.0f);
  EXPECT_EQ(params.set("Nope", 1.0f), -1);
  EXPECT_EQ(params.set(101, 1.0f), -1);
  EXPECT_EQ(params.group_index("Basic"), 1);
  EXPECT_EQ(params.group_index("FinePoint Extra"), 7);
  EXPECT_EQ(params.group_index("Bas"), 0);
  const std::string printed = GetCapturedStdout();
  EXPECT_NE(printed.find("WARNING: Unrecognized parameters:\nline spacing\n"), std::string::npos);
  EXPECT_NE(printed.find("WARNING: Unrecognized parameter group:\nBas\n"), std::string::npos);
}

TEST_F(ParametersTest, SectionEndsAtFirstOtherLine) {
  PARAMETERS params;
  int next = 0;
  // A line starting with # is skipped, even with a parameter written inside it, whereas the blank
  // line ends the section and stays unread.
  EXPECT_EQ(Read(params, "# comment -Line Spacing 3\n-Line Spacing 0.5\n\n-Top Space 0.2\n", &next),
            0);
  EXPECT_EQ(next, '\n');
  EXPECT_FLOAT_EQ(params.value("Line Spacing"), 0.5f);
  EXPECT_FLOAT_EQ(params.value("Top Space"), 0.1f) << "lines after the blank line are not read";

  EXPECT_EQ(Read(params, "-Top Space 0.2\nSUPPORT_LINES \n", &next), 0);
  // The first letter of the next section is still in the stream, so the caller can read its
  // keyword whole.
  EXPECT_EQ(next, 'S');
  EXPECT_EQ(Read(params, "-Top Space 0.2", &next), 0);
  EXPECT_EQ(next, EOF);
}

TEST_F(ParametersTest, MalformedLinesFail) {
  // One line has a name without a value, the other has neither. Unlike an unknown name, this makes
  // the read fail.
  for (const std::string text : {"-Lonely\n", "-\n"}) {
    PARAMETERS params;
    EXPECT_EQ(Read(params, text), -1) << text;
  }
}

// Only lines that would overrun the line or word buffers are refused, with a
// message that says where they are; odd values are read past.
TEST_F(ParametersTest, OnlyOverlongLinesAreRefusedAndNamed) {
  // The 101 short words make a line of about 200 characters, which stays under the length limit,
  // so only the word count is exceeded.
  const std::string too_many_words = [] {
    std::string s = "-";
    for (int i = 0; i < 101; ++i) s += "w ";
    return s + "\n";
  }();
  struct Case {
    std::string text;
    int result;
    const char* message;  // on standard error, empty when none
  };
  const Case cases[] = {
      {"-Line Spacing 0.3\n-" + std::string(420, 'x') + " 1\n", -1,
       "ERROR: Parameter line 2 of @ is too long.\n"},
      {"-Line Spacing 0.3\n" + too_many_words, -1,
       "ERROR: Parameter line 2 of @ has too many words.\n"},
      {"-Line Spacing 0.3\n-Top Space abc\n-Use Braces 0\n", 0, ""},
      {"-Line Spacing 0.3\n-Top Space nan\n-Use Braces 0\n", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    const std::string path = Write("params.srg", c.text).string();
    PARAMETERS params;
    testing::internal::CaptureStderr();
    EXPECT_EQ(params.file_read(path), c.result);
    std::string expected = c.message;
    // The @ stands for the file's path, which is known only at run time.
    if (const auto at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, path);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
    // Lines ahead of a refused one have already taken effect, so a failed read leaves the object
    // partly changed.
    EXPECT_FLOAT_EQ(params.value("Line Spacing"), 0.3f);
    if (c.result == 0) {
      EXPECT_FLOAT_EQ(params.value("Top Space"), 0.1f) << "a value that is no number is skipped";
      EXPECT_FLOAT_EQ(params.value("Use Braces"), 0.0f) << "and the lines after it are read";
    }
  }
}

TEST_F(ParametersTest, DumpWritesTableOrderAndReadsBack) {
  PARAMETERS params;
  const std::string all = Dump(params, true);
  std::vector<std::string> lines;
  std::istringstream in(all);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_EQ(lines.front(), "-Fast Wire Frame \t1.000000");
  EXPECT_EQ(lines[21], "-Supported Cutaway \t0.150000");
  EXPECT_EQ(lines.back(), "-Intersection_Trimback \t0.200000");

  params.set("Brace Interval", 0.75f);
  params.set("Use Scaffold", 1.0f);
  // The short dump holds only the parameters set explicitly, here two of 101.
  EXPECT_EQ(Dump(params, false), "-Brace Interval \t0.750000\n-Use Scaffold \t1.000000\n");

  // A written file reads back into the same values.
  PARAMETERS back;
  EXPECT_EQ(back.file_read(Write("all.srg", Dump(params, true)).string()), 0);
  for (int i = 0; i < PARAMETERS::number_parameters; ++i)
    EXPECT_EQ(back.con_value(i), params.con_value(i)) << PARAMETERS::names[i];
  // A file that does not exist is no error, and the read returns 0.
  EXPECT_EQ(back.file_read((dir_ / "missing.srg").string()), 0);
}

TEST_F(ParametersTest, InheritanceKeepsExplicitValues) {
  PARAMETERS job;
  job.set("Line Spacing", 0.6f);
  job.set("Top Height", 0.2f);

  PARAMETERS region;
  region.set("Line Spacing", 0.3f);
  // Only values the region did not set itself are taken over, and they are not marked as set: Top
  // Height becomes 0.2 but is absent from the dump.
  region.inherit_from(job);
  EXPECT_FLOAT_EQ(region.value("Line Spacing"), 0.3f);
  EXPECT_FLOAT_EQ(region.value("Top Height"), 0.2f);
  EXPECT_EQ(Dump(region, false), "-Line Spacing \t0.300000\n");

  PARAMETERS stage;
  // This variant copies the values without their flags, so the dump is empty, while the plain
  // assignment below copies the flags as well.
  stage.inherit_from_overwrite(region);
  EXPECT_FLOAT_EQ(stage.value("Line Spacing"), 0.3f);
  EXPECT_EQ(Dump(stage, false), "");

  stage = region;
  EXPECT_EQ(Dump(stage, false), "-Line Spacing \t0.300000\n");
  // useDefaults puts the value back to 0.4 but keeps the flag, so the parameter is still dumped.
  stage.useDefaults();
  EXPECT_FLOAT_EQ(stage.value("Line Spacing"), 0.4f);
  EXPECT_EQ(Dump(stage, false), "-Line Spacing \t0.400000\n");
}

TEST(SbreakUp, SkipsEmptyTokens) {
  // The old entry shows that the vector is emptied first, even when the text holds nothing but
  // separators.
  std::vector<std::string> tokens = {"stale"};
  EXPECT_EQ(sbreak_up("  Line \t Spacing\n0.4 ", tokens, " \t\n"), 3);
  EXPECT_EQ(tokens, (std::vector<std::string>{"Line", "Spacing", "0.4"}));
  EXPECT_EQ(sbreak_up(" \t ", tokens, " \t"), 0);
  EXPECT_TRUE(tokens.empty());
}

}  // namespace
