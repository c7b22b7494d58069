/*
 * Checks how command lines and argument files turn into the run record `state().ui`. Each Parse
 * call installs a fresh USERINFO, runs getInfo on the arguments and returns the abort text or "(no
 * abort)", after which the test inspects the record, the captured output and the files on disk.
 * Options are handled in order and some must come before others, so the order of arguments in a
 * test is part of what it checks. Values given in CAD units are compared after scaling by the
 * resolution where integer mode is on.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/hatchinfo.h"
#include "korvoit/zsliceNT/parameter.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/transformation.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "korvoit/zsliceNT/zrange.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

using korvoit::slicer::state;

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Options are read into `ui`, in a temporary working folder.
class SliceOptionsTest : public slice_test::SlicerWorkdirTest {
 protected:
  // Reads the options into a fresh record; returns the abort message, or
  // "(no abort)".
  std::string Parse(std::vector<std::string> args) {
    // Takes the program name's place as argv[0], ahead of the real arguments.
    args.insert(args.begin(), "zslice");
    std::vector<const char*> argv;
    // The pointers refer to the strings in `args`, so `args` must not change between here and the
    // end of getInfo.
    for (const std::string& a : args) argv.push_back(a.c_str());
    // Replacing the record also destroys the previous one, so a test must not keep pointers into
    // it across two Parse calls.
    state().ui = std::make_unique<USERINFO>();
    // Capturing has to be ended again before the next Parse. Catching SliceAbort below lets the
    // function reach that point after an abort as well.
    testing::internal::CaptureStdout();
    std::string result = "(no abort)";
    try {
      state().ui->getInfo(static_cast<int>(argv.size()), argv.data());
    } catch (const SliceAbort& abort) {
      result = abort.message;
    }
    stdout_ = testing::internal::GetCapturedStdout();
    return result;
  }

  std::string Write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the path is handed to the parser.
    std::ofstream(path) << text;
    return path.string();
  }

  // Holds the output of the latest Parse only.
  std::string stdout_;
};

// The argument file the job runner writes for a part model.
TEST_F(SliceOptionsTest, JobRunnerArgumentFileOfAPart) {
  // The blank in the name is deliberate: it shows that a file option in an argument file takes the
  // rest of its line instead of splitting it into words.
  const std::string base = (dir_ / "my part_velmora").string();
  const std::string crg =
      Write("my part_velmora.crg", "-stlFile " + base +
                                       ".stl\n"
                                       "-data T\n-HiFi T\n-units 1\n-res 400\n-zs 0.1925\n"
                                       "-range -0.0 -zs 0.1925 -lbo 0.35 -rmInterior 0\n"
                                       "-axis z\n-zSmooth T\n-zFilter T\n-rmInterior 0\n"
                                       "-patternStyle 1\n-mb 1 0.75 2 3\n-newComp T\n-tamsel 0\n"
                                       "-reorient F\n-kvf T\n-raft 4\n"
                                       "-sliceFile " +
                                       base +
                                       ".sli\n"
                                       "-messageFile " +
                                       base +
                                       ".smf\n"
                                       "-fracture 5 0.25\n");
  ASSERT_EQ(Parse({"-p", crg}), "(no abort)");

  EXPECT_EQ(state().ui->stlFile, base + ".stl");  // the blank in the name is kept
  EXPECT_EQ(state().ui->sliceFileName, base + ".sli");
  EXPECT_TRUE(fs::exists(base + ".sli"));
  EXPECT_TRUE(fs::exists(base + ".smf"));
  EXPECT_EQ(state().ui->data, DATA_TRIANGLES);
  EXPECT_EQ(state().ui->HiFi, 1);
  EXPECT_EQ(state().ui->zSmooth, 0);  // a valued zSmooth is off in high-fidelity mode
  EXPECT_EQ(state().ui->unit, 1);
  EXPECT_EQ(state().ui->res, 400);
  EXPECT_EQ(state().ui->zFilter, 1);
  EXPECT_EQ(state().ui->patternStyle, 1);
  // The four values of the single -mb line land in four fields, in the order written: 1, 0.75, 2,
  // 3.
  EXPECT_EQ(state().ui->mbCount, 1);
  EXPECT_DOUBLE_EQ(state().ui->mbStep, 0.75);
  EXPECT_EQ(state().ui->downSkinCount, 2);
  EXPECT_EQ(state().ui->upSkinCount, 3);
  EXPECT_EQ(state().ui->newComp, 1);
  EXPECT_EQ(state().ui->tamsel, 1);
  EXPECT_EQ(state().ui->reorient, 0);
  EXPECT_EQ(state().ui->raftLayers, 4);
  EXPECT_EQ(state().ui->axis, 2);
  EXPECT_EQ(state().ui->mirror, 0);
  EXPECT_FLOAT_EQ(state().ui->fracture[0], 5);
  EXPECT_FLOAT_EQ(state().ui->fracture[1], 0.25);
  EXPECT_DOUBLE_EQ(state().ui->epsSquared, 0.25);
  EXPECT_NE(state().ui->triangleFile, nullptr);

  // The range line is one option with seven values, labels included; it
  // replaces the default range at z 0.
  const RANGE* range = state().ui->rangelist->first;
  ASSERT_NE(range, nullptr);
  EXPECT_EQ(range->next, nullptr);
  EXPECT_EQ(range->zmin, 0);
  EXPECT_DOUBLE_EQ(range->zs, 0.1925);
  EXPECT_DOUBLE_EQ(range->lbo, 0.35);
  EXPECT_EQ(range->lmin, 0);
  EXPECT_EQ(state().ui->parameterList.count(), 22);  // p and the 21 lines
  const PARAMETER* p = state().ui->parameterList.first;
  while (p != nullptr && p->name() != "range") p = p->next;
  // The search ends with null if no range option was stored, so this check must come before the
  // values are read.
  ASSERT_NE(p, nullptr);
  // The dashed labels are stored as plain values in their places. None of them starts an option of
  // its own, although -zs and -rmInterior also occur as options elsewhere in the file.
  EXPECT_THAT(p->values(),
              ElementsAre("-0.0", "-zs", "0.1925", "-lbo", "0.35", "-rmInterior", "0"));
}

// The intermediate triangle file is made beside the run's outputs, whatever
// the working folder, and deleted with the run record.
TEST_F(SliceOptionsTest, TemporaryFileLiesBesideTheOutputs) {
  const fs::path job = dir_ / "job";
  fs::create_directory(job);
  const std::string model = (job / "part.stl").string();
  const std::string slice = (job / "out.sli").string();
  // The job folder should win whether it is known from the slice file or, failing that, from the
  // model alone. The model file itself does not exist in these cases.
  const struct {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"slice file named", {"-stlFile", model, "-sliceFile", slice}},
      {"bare -i before the slice file", {"-i", "-stlFile", model, "-sliceFile", slice}},
      {"only the model named", {"-stlFile", model}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Parse(c.args), "(no abort)");
    ASSERT_NE(state().ui->triangleFile, nullptr);
    ASSERT_NE(state().ui->triangleFile->file, nullptr);
    // Copied out because the record that holds the name is destroyed below, and the path is still
    // needed to check the deletion.
    const fs::path temporary = state().ui->triangleFile->name;
    EXPECT_EQ(temporary.parent_path(), job);
    EXPECT_EQ(temporary.filename().string().substr(0, 2), "cs");
    EXPECT_TRUE(fs::exists(temporary));
    // The job folder is the single entry expected here, so a stray file left in the working folder
    // fails the test.
    for (const auto& entry : fs::directory_iterator(dir_)) {
      EXPECT_EQ(entry.path(), job);  // nothing in the working folder
    }
    // Dropping the record is what deletes the temporary file; no separate clean-up call is made.
    state().ui.reset();
    EXPECT_FALSE(fs::exists(temporary));
    // Removes the outputs of this case so that the next one starts with an empty job folder.
    for (const auto& entry : fs::directory_iterator(job)) fs::remove(entry.path());
  }
}

TEST_F(SliceOptionsTest, SupportMeshArgumentsAndDefaultCompanionNames) {
  // The dot in the folder name matters: cutting the whole path at its first dot would end in "v1"
  // and put the companions in the wrong place.
  const fs::path folder = dir_ / "v1.2";
  fs::create_directory(folder);
  const std::string stl = (folder / "a_velmora_s.stl").string();
  // A binary STL file has an 80-byte header and a 4-byte triangle count, so 84 zero bytes form a
  // valid mesh without triangles. The file has to exist because -asgstl opens the model.
  std::ofstream(stl, std::ios::binary) << std::string(84, '\0');
  ASSERT_EQ(Parse({"-stlFile", stl, "-HiFi", "T", "-asgstl", "-raw", "T", "-reorient", "F"}),
            "(no abort)");
  ASSERT_NE(state().ui->asgstlFile, nullptr);
  EXPECT_NE(state().ui->asgstlFile->file, nullptr);
  EXPECT_EQ(state().ui->asgstl, 1);
  // Neither -lo nor -bo is on this command line, so both flags come from the support mesh options.
  EXPECT_EQ(state().ui->layeronly, 1);
  EXPECT_EQ(state().ui->bordersonly, 1);
  EXPECT_EQ(state().ui->style, STYLE_HIGHCUT);
  // Without file options the companions lie beside the model, cut at the
  // model name's first dot, never at the folder's.
  EXPECT_EQ(state().ui->sliceFileName, (folder / "a_velmora_s.sli").string());
  EXPECT_TRUE(fs::exists(folder / "a_velmora_s.sli"));
  EXPECT_TRUE(fs::exists(folder / "a_velmora_s.msg"));
}

TEST_F(SliceOptionsTest, ResolutionIsNormalised) {
  struct Case {
    std::vector<std::string> args;
    double res;
    float scale;
  };
  // The resolution given is replaced by 400 or 10000 and `scale` keeps the ratio of new to given:
  // 300 becomes 400 with 400 / 300 = 1.3333, and 2000 becomes 10000 with 5. With -highRes F,
  // placed ahead of -res, 300 stays and the scale is 1.
  const Case cases[] = {
      {{"-res", "300"}, 400, 1.3333334f},
      {{"-res", "2000"}, 10000, 5.0f},
      {{"-res", "400"}, 400, 1.0f},
      {{"-res", "700"}, 400, static_cast<float>(400.0 / 700.0)},
      {{"-res", "1500"}, 10000, static_cast<float>(10000.0 / 1500.0)},
      {{"-highRes", "F", "-res", "300"}, 300, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    ASSERT_EQ(Parse(c.args), "(no abort)");
    EXPECT_EQ(state().ui->res, c.res);
    EXPECT_EQ(state().ui->resScale, c.scale);
    // Follows the resolution after normalising, not the one typed: -res 300 gives 0.006 * 400 =
    // 2.4, but 1.8 when -highRes F keeps the 300.
    EXPECT_DOUBLE_EQ(state().ui->overcure, 0.006 * c.res);
  }
}

TEST_F(SliceOptionsTest, OptionErrors) {
  const std::string missing = (dir_ / "missing.crg").string();
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // Each row needs only the arguments that lead to its abort. The "must preceed" rows show the
  // order rule: an option is refused once one of those it lists has been read, as with -res after
  // -eps. Ranges must rise, so 0.5 after 1 is refused. File names are compared without regard to
  // case, which makes A.SLI a duplicate of a.sli. The labels a, b and c only fill the places
  // between the range's numbers.
  const Case cases[] = {
      {{"zs"}, "ERROR #1001:  Option \"zs\" missing leading \"-\""},
      {{"-5"}, "ERROR #1002:  Option \"-5\" does not begin with a letter"},
      {{"-bogus"}, "ERROR #1103:  Option \"bogus\" is unknown"},
      {{"-zmin", "1", "-range", "2", "a", "0.2", "b", "0", "c", "0"},
       "ERROR #1083:  Option \"range\" must preceed zmin,zmax"},
      {{"-eps", "0.1", "-res", "400"},
       "ERROR #1034:  Option \"res\" must preceed "
       "hx,hy,ha,ht,fx,fy,h,lh,dh,uh,f,df,uf,xmin,xmax,ymin,ymax,eps,overcure,mat,"
       "range,zs,lbo,lho,dho,uho,ho,dfo,ufo,zmin,zmax"},
      {{"-zs", "0.2", "-eps", "0.1"},
       "ERROR #1042:  Option \"eps\" must preceed range,zs,lbo,lho,dho,uho,ho,dfo,ufo,zmin,zmax"},
      {{"-axis", "z", "-data", "t"},
       "ERROR #1014:  Option \"data\" must preceed sz,scl,rx,ry,axis"},
      {{"-data", "s", "-x"}, "ERROR #1066:  Only z slice axis permitted for nontriangular data\n"},
      {{"-data", "p", "-rx", "10"},
       "ERROR #1070:  Option \"rx\" not allowed with nontriangular data\n"},
      {{"-data", "q"}, "ERROR #1016:  Option \"data\" has a bad value of \"q\""},
      {{"-style", "q"}, "ERROR #1032:  Option \"style\" has a bad value of \"q\""},
      {{"-axis", "w"}, "ERROR #1064:  Option \"axis\" has a bad value of \"w\""},
      {{"-zSmooth", "maybe"}, "ERROR #1033:  Option \"zSmooth\" has a bad value of \"maybe\""},
      {{"-carriage", "x"}, "ERROR #1018:  Option \"carriage\" has a bad value of \"x\""},
      {{"-rmInterior"}, "ERROR #1033:  Option \"rmInterior\" has a bad value"},
      {{"-raft"}, "ERROR #1030:  Option \"raft\" needs a value"},
      {{"-res"}, "ERROR #1035:  Option \"res\" needs a value"},
      {{"-lmax"}, "ERROR #1029:  Option \"lmax\" needs a value"},
      {{"-ymax"}, "ERROR #1025:  Option \"ymax\" needs a value"},
      {{"-stlFile"}, "ERROR #1044:  Option \"stlFile\" needs a value"},
      {{"-sliceFile"}, "ERROR #1052:  Option \"sliceFile\" needs a value"},
      {{"-lbo"}, "ERROR #1088:  No material file"},
      {{"-zmax", "5", "-fo", "1"}, "ERROR #1101:  Option \"fo\" must preceed zmin,zmax"},
      {{"-hsub", "1"}, "ERROR #1060:  Option \"hsub\" needs two values"},
      // Value-required options without a message of their own.
      {{"-units"}, "ERROR #1104:  Option \"units\" needs a value"},
      {{"-small_spot"}, "ERROR #1105:  Option \"small_spot\" needs a value"},
      {{"-borin_style"}, "ERROR #1106:  Option \"borin_style\" needs a value"},
      {{"-dhflag"}, "ERROR #1107:  Option \"dhflag\" needs a value"},
      {{"-uhflag"}, "ERROR #1108:  Option \"uhflag\" needs a value"},
      {{"-range", "0", "a", "0.2"}, "ERROR #1109:  Option \"range\" needs 7 values"},
      {{"-range", "1", "a", "0.2", "b", "0", "c", "0", "-range", "0.5", "a", "0.2", "b", "0", "c",
        "0"},
       "ERROR #1084:  Range \"0.5\" is out of order\n"},
      {{"-sliceFile", "a.sli", "-sliceFile", "A.SLI"},
       "ERROR #1053:  \"A.SLI\" is a duplicate file name"},
      {{"-p", missing}, "ERROR #1117:  Cannot open argument file \"" + missing + "\""},
      {{"-drain", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
       "ERROR #1118:  Option \"drain\" has more than 9 values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front());
    // The whole text is compared, line feeds included, so changing the wording of a message breaks
    // its row.
    EXPECT_EQ(Parse(c.args), c.message);
    // The same text must also open the standard output, ahead of the line that reports the abort.
    EXPECT_THAT(stdout_, StartsWith(c.message));
    EXPECT_THAT(stdout_, HasSubstr("SLICE ABORTED AT "));
  }
  EXPECT_FALSE(fs::exists(dir_ / "a.sli"));  // the abort path removed it
}

TEST_F(SliceOptionsTest, CommandLineGrammar) {
  // A dash and a digit after an option is a value.
  ASSERT_EQ(Parse({"-tz", "-5", "-lo"}), "(no abort)");
  // The translation along z sits in row 2, column 3 of the matrix. The -5 is accepted here because
  // it follows an option that takes it; standing first, the same text is error 1002.
  EXPECT_EQ(state().ui->transformation->m[2][3], -5);
  EXPECT_EQ(state().ui->layeronly, 1);
  EXPECT_EQ(state().ui->mirror, 0);

  // After a bare -i unknown options are only reported.
  ASSERT_EQ(Parse({"-i", "-bogus", "1", "-BO"}), "(no abort)");
  // The 1 after -bogus is dropped along with it, and parsing continues, as the -BO that follows
  // still takes effect.
  EXPECT_THAT(stdout_, HasSubstr("\n!!! Unknown parameter bogus ignored.\n"));
  EXPECT_EQ(state().ui->bordersonly, 1);  // option names ignore case
  EXPECT_EQ(Parse({"-i"}), "(no abort)");

  // Flags: no value is true, otherwise the first letter decides.
  ASSERT_EQ(Parse({"-carriage", "-reorient", "false", "-mirror", "True", "-zSmooth"}),
            "(no abort)");
  // The four flags cover the three spellings: no value for carriage and zSmooth, "false" for
  // reorient and "True" for mirror.
  EXPECT_EQ(state().ui->carriage, 1);
  EXPECT_EQ(state().ui->reorient, 0);
  EXPECT_EQ(state().ui->mirror, 1);
  EXPECT_EQ(state().ui->zSmooth, 1);  // without a value even in high-fidelity mode
}

TEST_F(SliceOptionsTest, ArgumentFileLines) {
  struct Case {
    std::string line;
    std::string name;
    std::vector<std::string> values;
  };
  // A line holds one option, so dashed words after the first are values. Blanks before the option
  // and repeated blanks between numbers are skipped, but a file option keeps everything after one
  // separating blank, hence the leading blank in " /j/a.sli". Nine values is the most an option
  // can hold; a tenth gives error 1118.
  const Case cases[] = {
      {"-range -0.0 -zs 0.1925 -lbo 0.2 -rmInterior 0",
       "range",
       {"-0.0", "-zs", "0.1925", "-lbo", "0.2", "-rmInterior", "0"}},
      {"-stlFile /j/my part.stl", "stlFile", {"/j/my part.stl"}},
      {"-sliceFile  /j/a.sli", "sliceFile", {" /j/a.sli"}},
      {"  -mb 1  0.75 2 2", "mb", {"1", "0.75", "2", "2"}},
      {"-drain 1 2 3 4 5 6 7 8 9", "drain", {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const auto p = PARAMETER::parse_line(c.line);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name(), c.name);
    EXPECT_EQ(p->values(), c.values);
  }

  state().ui = std::make_unique<USERINFO>();
  // parse_line is called directly here, without Parse, so the abort has to be caught on the spot.
  try {
    PARAMETER::parse_line("range 0");
    // Reached only if the missing dash was accepted; without this line the test would pass
    // silently.
    ADD_FAILURE() << "no abort";
  } catch (const SliceAbort& abort) {
    EXPECT_EQ(abort.message, "Invalid zslice argument syntax. Missing leading \"-\"");
  }

  // Byte 255 ends the file like its end; a last line needs no line feed.
  const std::string crg = Write("a.crg", "-lo\n-bo\xff-carriage\n");
  ASSERT_EQ(Parse({"-p", crg}), "(no abort)");
  EXPECT_EQ(state().ui->layeronly, 1);
  EXPECT_EQ(state().ui->bordersonly, 1);
  // The text behind byte 255 is not read, while the -bo directly before it still counts although
  // no line feed ends it.
  EXPECT_EQ(state().ui->carriage, 0);
  const std::string last = Write("b.crg", "-lo\n-raft 3");
  ASSERT_EQ(Parse({"-p", last, "-bo"}), "(no abort)");
  EXPECT_EQ(state().ui->raftLayers, 3);
  EXPECT_EQ(state().ui->bordersonly, 1);  // the command line goes on after the file
}

TEST_F(SliceOptionsTest, RangesInSliceUnits) {
  ASSERT_EQ(Parse({"-HiFi", "F", "-zs", "0.25", "-range", "1", "a", "0.1", "b", "0.05", "c", "2"}),
            "(no abort)");
  const RANGE* first = state().ui->rangelist->first;
  const RANGE* second = first->next;
  ASSERT_NE(second, nullptr);
  // Lengths are scaled by the default resolution of 400: 0.25 gives 100, the start at 1 gives 400,
  // 0.1 gives 40 and 0.05 gives 20. The second range starts at layer 400 / 100 = 4, counted in
  // layers of the first. rmInterior is a plain number and stays 2.
  EXPECT_EQ(first->zs, 100);
  EXPECT_EQ(second->zmin, 400);
  EXPECT_EQ(second->lmin, 4);
  EXPECT_EQ(second->zs, 40);
  EXPECT_EQ(second->lbo, 20);
  EXPECT_EQ(second->rmInterior, 2);
  EXPECT_FLOAT_EQ(state().ui->thicknessCopy, 100);

  // A window bound below the largest slice value makes the clip window.
  ASSERT_EQ(Parse({"-HiFi", "F", "-xmin", "1", "-ymax", "2"}), "(no abort)");
  ASSERT_NE(state().ui->window, nullptr);
  ASSERT_NE(state().ui->window->head, nullptr);
  EXPECT_TRUE(state().ui->window->head->is_closed());
  EXPECT_EQ(state().ui->window->head->vertex_count(), 4);
  // Sides without an option keep the full extent, 0 and 327675; the given ones become 1 * 400 =
  // 400 and 2 * 400 = 800.
  EXPECT_EQ(state().ui->window->min, (DPOINT{400, 0}));
  EXPECT_EQ(state().ui->window->max, (DPOINT{327675, 800}));
}

TEST_F(SliceOptionsTest, LayerRangeFollowsThePart) {
  ASSERT_EQ(Parse({"-zs", "0.25", "-range", "1", "a", "0.1", "b", "0.2", "c", "0"}), "(no abort)");
  // High fidelity at res 400: layer numbers carry an offset of 0.0127.
  EXPECT_EQ(state().ui->update_userinfo_inzslice(0.5, 2.0), 13);
  EXPECT_EQ(state().ui->lmin, 1);
  EXPECT_EQ(state().ui->lmax, 13);
  EXPECT_EQ(state().ui->min[2], 0.5);
  EXPECT_EQ(state().ui->max[2], 2.0);
  const RANGE* first = state().ui->rangelist->first;
  // The first range starts at z 0, two layers of 0.25 below the part, which gives 1 - 2 = -1.
  EXPECT_EQ(first->lmin, -1);
  EXPECT_EQ(first->next->lmin, 3);
  EXPECT_DOUBLE_EQ(first->lbo, 0.2);  // the first range takes the second's border offset

  ASSERT_EQ(Parse({"-zs", "0.25", "-zmin", "1", "-zmax", "1.5"}), "(no abort)");
  // The -zmin and -zmax bounds cut the part down: 1 / 0.25 + 1 = 5 and 1.5 / 0.25 + 1 = 7, which
  // leaves three layers of a part that reaches z 10.
  EXPECT_EQ(state().ui->update_userinfo_inzslice(0.0, 10.0), 3);
  EXPECT_EQ(state().ui->lmin, 5);
  EXPECT_EQ(state().ui->lmax, 7);
}

TEST_F(SliceOptionsTest, ShellDrainAndHatchOptions) {
  ASSERT_EQ(Parse({"-HiFi", "F", "-shell", "0.1", "-drain", "1", "2", "0.5", "4", "5", "6", "7",
                   "-h", "45"}),
            "(no abort)");
  EXPECT_EQ(state().ui->shell, 1);
  // 0.1 * 400 = 40 slice units.
  EXPECT_EQ(state().ui->shellValues[0], 40);
  EXPECT_EQ(state().ui->shellStyleMode, 2);
  EXPECT_EQ(state().ui->hatchPassMode, 3);
  EXPECT_EQ(state().ui->z_unicast_transition, 1270);  // 3.175 at res 400
  ASSERT_NE(state().ui->shellHatchList, nullptr);
  // The 45 given with -h does not reach the shell hatches, which run from angle 0 to 120 with a
  // spacing of their own.
  EXPECT_EQ(state().ui->shellHatchList->first->angle, 0);
  EXPECT_EQ(state().ui->shellHatchList->first->spacing, 1270);
  EXPECT_EQ(state().ui->shellHatchList->last->angle, 120);
  ASSERT_EQ(state().ui->drainList.size(), 1u);
  EXPECT_EQ(state().ui->drainFlag, 1);
  // The third -drain value is the height: 0.5 * 400 = 200.
  EXPECT_EQ(state().ui->drainList[0].z, 200);
  ASSERT_NE(state().ui->layerHatchList, nullptr);
  EXPECT_EQ(state().ui->layerHatchList->first->angle, 45);
  EXPECT_EQ(state().ui->layerHatchList->first->spacing, 20);  // 0.05 at res 400
  // No option here names the down hatches or down fills, yet the first list exists while the
  // second stays null.
  EXPECT_NE(state().ui->downHatchList, nullptr);
  EXPECT_EQ(state().ui->downFillList, nullptr);
}

TEST_F(SliceOptionsTest, DebugDumpShowsTheRecord) {
  const std::string smf = (dir_ / "a.smf").string();
  // The order fixes the numbers in the dump: messageFile comes first and is #0, -debug comes sixth
  // and is #5.
  ASSERT_EQ(Parse({"-messageFile", smf, "-HiFi", "F", "-tile", "1", "0.5", "-xmin", "1", "-h", "30",
                   "-debug", "1"}),
            "(no abort)");
  state().ui->dumpAll();
  // Destroys the record, and with it the message stream, before the file is read back, so that the
  // dump is complete on disk.
  state().ui.reset();
  const std::string text = slice_test::ReadFile(smf);
  EXPECT_THAT(text, StartsWith("USERINFO "));
  // A line feed on both sides makes the text match a whole line. The tile values 1 and 0.5 appear
  // as 400 and 200, and their sum gives the spacing of 600. The -xmin option yields both the min
  // line and the window.
  for (const char* line :
       {"\naxis=z\n", "\ndata=triangles\n", "\ndebug=1\n", "\nmirror=false\n", "\nres=400\n",
        "\nstyle=highcut\n", "\nversion=4.00\n", "\nmin=400 0 0\n", "#0 PARAMETER ",
        "name=messageFile\n", "#5 PARAMETER ", "value[1]=0.5\n", "HATCHINFOLIST ", "RANGELIST ",
        "\nsize=400\ngap=200\n", "\nspacing=600\n", "TRANSFORMATION ", "\nwindow:  POLYLIST "})
    EXPECT_THAT(text, HasSubstr(line));
}

}  // namespace
