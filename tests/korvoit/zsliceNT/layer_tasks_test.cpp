// The per-layer passes on the task pool look to the run as the plain loop:
// report lines in layer order and the lowest failing layer's error on the
// run's abort path.
#include "korvoit/zsliceNT/layer_tasks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

using korvoit::slicer::state;
using ::testing::ContainsRegex;
using ::testing::StartsWith;

namespace {

class LayerTasksTest : public slice_test::SlicerWorkdirTest {
 protected:
  void StartRun() {
    const std::string stl = (dir_ / "part.b.stl").string();
    slice_ = dir_ / "part.sli";
    messages_ = dir_ / "part.smf";
    const std::string sli = slice_.string(), smf = messages_.string();
    const char* argv[] = {"zslice",    "-stlFile",     stl.c_str(), "-sliceFile",
                          sli.c_str(), "-messageFile", smf.c_str()};
    state().ui = std::make_unique<USERINFO>();
    state().ui->getInfo(7, argv);
  }

  std::filesystem::path slice_, messages_;
};

// Later layers finish first on several threads.
void pause_for_layer(std::size_t i) {
  std::this_thread::sleep_for(std::chrono::microseconds(((20 - i) * 53) % 400));
}

std::string lines_up_to(std::size_t last) {
  std::string text;
  for (std::size_t i = 0; i <= last; ++i) text += "layer " + std::to_string(i) + "\n";
  return text;
}

TEST_F(LayerTasksTest, ReportLinesComeInLayerOrder) {
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(threads);
    const slice_test::ScopedThreadCount count(threads);
    StartRun();
    forEachLayerTask(20, [](std::size_t i) {
      pause_for_layer(i);
      dump("layer %zu\n", i);
    });
    state().ui->messageFile.reset();
    EXPECT_EQ(slice_test::ReadFile(messages_), lines_up_to(19));
    state().ui.reset();
  }
}

// The run ends as the plain loop would have ended it: the lines of every
// layer up to the failing one, its message, the abort line, no slice file.
TEST_F(LayerTasksTest, TheLowestFailingLayerTakesTheAbortPath) {
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(threads);
    const slice_test::ScopedThreadCount count(threads);
    StartRun();
    ASSERT_TRUE(std::filesystem::exists(slice_));
    testing::internal::CaptureStdout();
    const int status = RunUntilSliceAbort([] {
      forEachLayerTask(20, [](std::size_t i) {
        pause_for_layer(i);
        dump("layer %zu\n", i);
        if (i == 7 || i == 13) errexit("ERROR: layer %zu failed", i);
      });
      return 0;
    });
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, -1);
    const std::string text = slice_test::ReadFile(messages_);
    EXPECT_THAT(text, StartsWith(lines_up_to(7) + "ERROR: layer 7 failed\nSLICE ABORTED AT "));
    EXPECT_FALSE(std::filesystem::exists(slice_));
    state().ui.reset();
  }
}

TEST_F(LayerTasksTest, OtherFailuresComeThroughAsThrown) {
  const slice_test::ScopedThreadCount count("4");
  StartRun();
  EXPECT_THROW(forEachLayerTask(8,
                                [](std::size_t i) {
                                  if (i == 5) throw std::bad_alloc();
                                }),
               std::bad_alloc);
}

}  // namespace
