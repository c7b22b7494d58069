// The layer passes as one flow of layer tasks: each step waits for the
// neighbours it reads, the layers come out as the pass-by-pass run makes
// them, the held lines come in its order, and a failure or an abort ends
// the run as the passes would end it.
#include "korvoit/zsliceNT/layer_flow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slice_file.h"
#include "korvoit/zsliceNT/slice_layer.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "tests/korvoit/zsliceNT/polyline_test_shapes.h"
#include "tests/korvoit/zsliceNT/slicer_test_fixtures.h"
#include "tests/korvoit/zsliceNT/slicer_test_state.h"

using korvoit::slicer::state;

namespace layer_flow_test {

using Step = LayerFlow::Step;
using slice_test::Rect;
using ::testing::StartsWith;

constexpr int kDown = 3;
constexpr int kUp = 2;
constexpr double kInset = 0.35;
constexpr std::size_t kLayers = 14;

const Step kSteps[] = {Step::kBoundaries, Step::kClassify, Step::kGather, Step::kApply,
                       Step::kPrepare};

// A stepped tower: a wide base, a narrower middle with a hole, a wide roof
// over it, so that every layer near a change gets skins from several
// layers away.
POLYLIST* Outline(std::size_t layer) {
  if (layer < 4) return Rect(0, 0, 20, 20);
  if (layer < 10) {
    POLYLIST* list = Rect(2, 2, 12, 12);
    POLYLIST* hole = slice_test::Contours({slice_test::Reversed(slice_test::Square(5, 5, 9, 9))});
    list->appendPolylist(hole);
    delete hole;
    return list;
  }
  return Rect(0, 0, 18, 16);
}

class LayerFlowTest : public slice_test::SlicerWorkdirTest {
 protected:
  void StartRun() {
    slice_ = dir_ / "part.sli";
    messages_ = dir_ / "part.smf";
    const std::string stl = (dir_ / "part.b.stl").string();
    const std::string sli = slice_.string(), smf = messages_.string();
    const char* argv[] = {"zslice",    "-stlFile",     stl.c_str(), "-sliceFile",
                          sli.c_str(), "-messageFile", smf.c_str()};
    state().ui = std::make_unique<USERINFO>();
    state().ui->getInfo(7, argv);
    state().ui->mbCount = 2;
    state().ui->mbStep = 0.5;
  }

  // Appends the next layer of the tower to list, as the contour loop does.
  static CSLICELAYER* AddLayer(CSLICELAYERLIST& list, std::size_t i) {
    CSLICELAYER* layer =
        addaCSlayer(list, 0.25f * static_cast<float>(i + 1), 0.25f, 0, static_cast<int>(i));
    add_all_borders_on_new_layer(layer, Outline(i), nullptr, nullptr, nullptr, static_cast<int>(i));
    return layer;
  }

  // The slice file of the layers, their borders prepared or not.
  std::string Written(CSLICELAYERLIST& list, bool prepared, const std::string& name) {
    const std::filesystem::path path = dir_ / name;
    {
      STREAM out(path.string(), 0, STREAM_FORMAT_BINARY, 0);
      writeKVFSliceFile(nullptr, list, &out, 0.0f, prepared);
    }
    return slice_test::ReadFile(path);
  }

  // The slice file of the pass-by-pass run of every layer, on one thread.
  std::string PassByPassFile() {
    CSLICELAYERLIST passLayers;
    for (std::size_t i = 0; i < kLayers; ++i) AddLayer(passLayers, i);
    {
      const slice_test::ScopedThreadCount sequential("1");
      generateMultipleBoundariesKVF(passLayers.last, kInset);
      generatedDBLBUBBoundariesKVF(passLayers.first);
      generateSkins(passLayers.first, passLayers.last, kDown, kUp);
    }
    return Written(passLayers, false, "passes.sli");
  }

  std::filesystem::path slice_, messages_;
};

// The steps a step of layer at waits for, by the neighbours it reads.
std::vector<std::pair<Step, std::size_t>> Before(Step step, std::size_t at, std::size_t count) {
  const auto range = [&](Step s, std::size_t below, std::size_t above) {
    std::vector<std::pair<Step, std::size_t>> out;
    for (std::size_t i = at >= below ? at - below : 0; i <= at + above && i < count; ++i) {
      out.emplace_back(s, i);
    }
    return out;
  };
  switch (step) {
    case Step::kBoundaries:
      return {};
    case Step::kClassify:
      return range(Step::kBoundaries, 1, 1);
    case Step::kGather:
      return range(Step::kClassify, kDown, kUp);
    case Step::kApply:
      return range(Step::kGather, kUp, kDown);
    case Step::kPrepare:
      return {{Step::kApply, at}};
    case Step::kWrite: {
      std::vector<std::pair<Step, std::size_t>> out = {{Step::kPrepare, at}};
      if (at > 0) out.emplace_back(Step::kWrite, at - 1);
      if (at + 1 < count) out.emplace_back(Step::kClassify, at + 1);
      for (std::size_t i = at + 1; i <= at + kDown && i < count; ++i) {
        out.emplace_back(Step::kGather, i);
      }
      return out;
    }
  }
  return {};
}

// The layers a step of layer at reads (its own included).
std::pair<std::size_t, std::size_t> Reads(Step step, std::size_t at, std::size_t count) {
  const auto span = [&](std::size_t below, std::size_t above) {
    return std::make_pair(at >= below ? at - below : 0, std::min(at + above, count - 1));
  };
  if (step == Step::kClassify) return span(1, 1);
  if (step == Step::kGather) return span(kDown, kUp);
  return span(0, 0);
}

// Started while the layers are still being added, on several threads, with
// uneven task times: no step starts before what it reads is done, every
// step runs once, and the slice file is the one of the pass-by-pass run.
TEST_F(LayerFlowTest, StepsWaitForTheirNeighboursAndMakeWhatThePassesMake) {
  StartRun();
  const std::string expected = PassByPassFile();
  ASSERT_GT(expected.size(), 100u);

  for (const int threads : {2, 4}) {
    SCOPED_TRACE(threads);
    std::mutex mutex;
    std::set<std::pair<Step, std::size_t>> done;
    std::vector<std::string> faults;
    const auto watch = [&](Step step, std::size_t at, bool finished) {
      const std::lock_guard<std::mutex> lock(mutex);
      if (finished) {
        if (!done.emplace(step, at).second) faults.push_back("ran twice");
        return;
      }
      for (const auto& before : Before(step, at, kLayers)) {
        if (done.count(before) == 0) {
          faults.push_back("step " + std::to_string(static_cast<int>(step)) + " of layer " +
                           std::to_string(at) + " before its neighbours");
        }
      }
    };
    CSLICELAYERLIST flowLayers;
    {
      LayerFlow flow(kLayers, kInset, kDown, kUp, threads, watch);
      for (std::size_t i = 0; i < kLayers; ++i) {
        flow.add_layer(AddLayer(flowLayers, i));
        std::this_thread::sleep_for(std::chrono::microseconds(((i * 37) % 5) * 300));
      }
      flow.finish();
      for (const Step step : kSteps) flow.report(step);
    }
    EXPECT_THAT(faults, ::testing::IsEmpty());
    EXPECT_EQ(done.size(), kLayers * std::size(kSteps));
    EXPECT_EQ(Written(flowLayers, true, "flow.sli"), expected);
  }
}

// With an output, each layer is handed on once, in layer order, after the
// steps that read it and before any step could read it again: a written
// layer's records are gone, and the file written layer by layer is the one
// of the pass-by-pass run.
TEST_F(LayerFlowTest, WritesEachLayerOnceNothingReadsItAndLetsItsRecordsGo) {
  StartRun();
  const std::string expected = PassByPassFile();

  for (const int threads : {2, 4}) {
    SCOPED_TRACE(threads);
    std::mutex mutex;
    std::set<std::pair<Step, std::size_t>> done;
    std::vector<std::size_t> written;
    std::vector<std::string> faults;
    const auto watch = [&](Step step, std::size_t at, bool finished) {
      const std::lock_guard<std::mutex> lock(mutex);
      if (finished) {
        done.emplace(step, at);
        return;
      }
      const auto [from, to] = Reads(step, at, kLayers);
      for (std::size_t r = from; r <= to; ++r) {
        if (done.count({Step::kWrite, r}) != 0) {
          faults.push_back("step " + std::to_string(static_cast<int>(step)) + " of layer " +
                           std::to_string(at) + " reads written layer " + std::to_string(r));
        }
      }
      for (const auto& before : Before(step, at, kLayers)) {
        if (done.count(before) == 0) faults.push_back("layer written too early");
      }
    };
    const std::filesystem::path path = dir_ / ("streamed" + std::to_string(threads) + ".sli");
    CSLICELAYERLIST flowLayers;
    {
      STREAM out(path.string(), 0, STREAM_FORMAT_BINARY, 0);
      LayerFlow flow(kLayers, kInset, kDown, kUp, threads, watch);
      flow.set_output([&](CSLICELAYER* layer, std::size_t at) {
        if (at == 0) beginKVFSliceFile(&out);
        writeKVFSliceLayer(layer, &out, 0.0f);
        const std::lock_guard<std::mutex> lock(mutex);
        written.push_back(at);
        if (layer->boundaries != nullptr || layer->layerBorder != nullptr ||
            layer->upBorder != nullptr || layer->downBorder != nullptr) {
          faults.push_back("a written layer keeps its records");
        }
      });
      for (std::size_t i = 0; i < kLayers; ++i) flow.add_layer(AddLayer(flowLayers, i));
      flow.finish();
      for (const Step step : kSteps) flow.report(step);
      flow.report(Step::kWrite);
    }
    EXPECT_THAT(faults, ::testing::IsEmpty());
    std::vector<std::size_t> inOrder(kLayers);
    for (std::size_t i = 0; i < kLayers; ++i) inOrder[i] = i;
    EXPECT_EQ(written, inOrder);
    EXPECT_EQ(slice_test::ReadFile(path), expected);
    EXPECT_EQ(flowLayers.count(), static_cast<int>(kLayers));
  }
}

std::string Line(Step step, std::size_t at) {
  return "step " + std::to_string(static_cast<int>(step)) + " layer " + std::to_string(at) + "\n";
}

// The lines the pass-by-pass run writes up to and including the layer of
// step `last` at `lastAt`: the boundary pass from the top down, the others
// from the bottom up.
std::string LinesUpTo(Step last, std::size_t lastAt) {
  std::string text;
  for (const Step step : kSteps) {
    const bool down = step == Step::kBoundaries;
    for (std::size_t k = 0; k < kLayers; ++k) {
      const std::size_t at = down ? kLayers - 1 - k : k;
      text += Line(step, at);
      if (step == last && at == lastAt) return text;
    }
  }
  return text;
}

// Several tasks fail: the first in the pass-by-pass order wins, the lines
// before it are written and none after, and the run takes the abort path
// with its message (or the exception comes through as it was thrown).
TEST_F(LayerFlowTest, TheFirstFailureInPassOrderEndsTheRun) {
  struct Case {
    const char* what;
    std::vector<std::pair<Step, std::size_t>> failing;  // first in pass order first
    bool fatal;
  };
  const Case cases[] = {
      {"gather in the middle", {{Step::kGather, 5}, {Step::kGather, 9}, {Step::kApply, 1}}, true},
      {"boundaries, top down", {{Step::kBoundaries, 8}, {Step::kBoundaries, 3}}, true},
      {"out of memory", {{Step::kClassify, 6}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartRun();
    const std::set<std::pair<Step, std::size_t>> failing(c.failing.begin(), c.failing.end());
    const auto watch = [&](Step step, std::size_t at, bool finished) {
      if (finished) return;
      dump("%s", Line(step, at).c_str());
      if (failing.count({step, at}) == 0) return;
      if (!c.fatal) throw std::bad_alloc();
      errexit("ERROR: step %d of layer %zu failed", static_cast<int>(step), at);
    };
    CSLICELAYERLIST layers;
    const auto [firstStep, firstAt] = c.failing.front();
    const auto run = [&] {
      LayerFlow flow(kLayers, kInset, kDown, kUp, 4, watch);
      for (std::size_t i = 0; i < kLayers; ++i) flow.add_layer(AddLayer(layers, i));
      flow.finish();
      for (const Step step : kSteps) flow.report(step);
      return 0;
    };
    if (!c.fatal) {
      EXPECT_THROW(run(), std::bad_alloc);
      state().ui->messageFile.reset();
      EXPECT_EQ(slice_test::ReadFile(messages_), LinesUpTo(firstStep, firstAt));
    } else {
      EXPECT_EQ(RunUntilSliceAbort(run), -1);
      EXPECT_THAT(slice_test::ReadFile(messages_),
                  StartsWith(LinesUpTo(firstStep, firstAt) + "ERROR: step " +
                             std::to_string(static_cast<int>(firstStep)) + " of layer " +
                             std::to_string(firstAt) + " failed\nSLICE ABORTED AT "));
      EXPECT_FALSE(std::filesystem::exists(slice_));
    }
    state().ui.reset();
  }
}

// The abort request while layers are still being added: no step starts once
// it is seen, and the flow is joined when it goes, as when an error unwinds
// the contour loop; the steps that ran wrote nothing.
TEST_F(LayerFlowTest, AnAbortWhileLayersAreAddedStopsAndJoinsTheFlow) {
  StartRun();
  std::atomic<int> started{0};
  std::atomic<int> afterAbort{0};
  const auto watch = [&](Step step, std::size_t at, bool finished) {
    if (finished) return;
    ++started;
    if (state().abortZslice != 0) ++afterAbort;
    if (step == Step::kBoundaries && at == 2) state().abortZslice = 1;
  };
  CSLICELAYERLIST layers;
  {
    LayerFlow flow(kLayers, kInset, kDown, kUp, 4, watch);
    for (std::size_t i = 0; i < kLayers && state().abortZslice == 0; ++i) {
      flow.add_layer(AddLayer(layers, i));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  const int atJoin = started.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(started.load(), atJoin);
  // Only steps already past their start when the request came.
  EXPECT_LE(afterAbort.load(), 3);
  EXPECT_EQ(state().abortZslice, 1);
  state().ui->messageFile.reset();
  EXPECT_EQ(slice_test::ReadFile(messages_), "");
}

}  // namespace layer_flow_test
