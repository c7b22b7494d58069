// The run driver: options, part, the layered pass and the end of a run.
#include "korvoit/zsliceNT/zslice.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "korvoit/base/task_pool.h"
#include "korvoit/zsliceNT/contour_boolean.h"
#include "korvoit/zsliceNT/contour_free_lists.h"
#include "korvoit/zsliceNT/cut_feed.h"
#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/layer_flow.h"
#include "korvoit/zsliceNT/part.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/raft_skirt.h"
#include "korvoit/zsliceNT/slice_file.h"
#include "korvoit/zsliceNT/slice_layer.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/soluble_support.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/support_mesh.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "korvoit/zsliceNT/zrange.h"
#include "platform/Foundation/ProcessExit.h"

using korvoit::slicer::state;

namespace {

// The version the slicer reports when it is started without options.
constexpr const char* kSlicerVersion = "3.01";
// Layers cut ahead per thread while the run uses the layer flow.
constexpr int kCutsInFlightPerThread = 2;
// What a run returns when the abort flag ended it: its slice files are gone.
constexpr int kAbortedRunStatus = -1;

bool aborted() { return state().abortZslice != 0; }

bool has_contours(const POLYLIST* list) { return list != nullptr && !list->empty(); }

const char* plural(long count, const char* suffix) { return count == 1 ? "" : suffix; }

void publish_total_layers() { state().totalLayers = state().ui != nullptr ? state().ui->lmax : 0; }

void announce(const char* phase) {
  dump("%s at %s\n", phase, get_time().c_str());
  std::fflush(stdout);
}

RANGE* range_of_layer(int n) {
  RANGE* range = state().ui->rangelist != nullptr ? state().ui->rangelist->get_range(n) : nullptr;
  if (range == nullptr) errexit("ERROR: No z range for layer %d", n);
  return range;
}

// The layer loop's window: the slabs below and at the layer being built,
// the z ranges of those layers and the slab heights z0 < z1 < z2 (the layer
// being built is z1..z2).
struct SlabWindow {
  Slab lower;
  Slab middle;
  RANGE* r0 = nullptr;
  RANGE* r1 = nullptr;
  double z0 = 0.0;
  double z1 = 0.0;
  double z2 = 0.0;
};

// Shifts the window up by one slab: the lower slab is done with, upper (the
// slab z2..z3 of range r2) becomes the one at the layer being built.
void update_info_for_next_loop(SlabWindow& w, Slab upper, RANGE* r2, double z3) {
  w.lower = std::move(w.middle);
  w.middle = std::move(upper);
  w.r0 = w.r1;
  w.r1 = r2;
  w.z0 = w.z1;
  w.z1 = w.z2;
  w.z2 = z3;
}

Slab slice_slab(PART* part, int layer, double bottom, double top) {
  POLYLIST* shell = nullptr;
  std::unique_ptr<POLYLIST> contours(part->slice_part(layer, bottom, top, &shell));
  return {std::move(contours), std::unique_ptr<POLYLIST>(shell)};
}

// Appends a layer record holding a copy of contours as its first boundary,
// with empty borders.
void add_layer(CSLICELAYERLIST& layers, const POLYLIST* contours, float z, float thickness, int n,
               int k) {
  std::unique_ptr<POLYLIST> copy(new POLYLIST(contours, 0));
  CSLICELAYER* layer = addaCSlayer(layers, z, thickness, 0, n);
  add_all_borders_on_new_layer(layer, copy.release(), nullptr, nullptr, nullptr, k);
}

// Whether a layer cut of this run can come with a shell band: only the
// single cuts of a triangle part with marked triangles, outside raw and
// z-smoothed slicing, make one.
bool can_make_shell_layers(const PART& part) {
  const USERINFO& ui = *state().ui;
  const bool singleCut =
      ui.style == STYLE_LOWCUT || ui.style == STYLE_MIDCUT || ui.style == STYLE_HIGHCUT;
  return part.type == PART_TYPE_TRIANGLES && part.marked > 0 && ui.zSmooth == 0 && ui.raw == 0 &&
         singleCut;
}

// Whether every z range has the same border offset: the boundaries are
// inset by the value of the last layer cut, known before the cutting only
// then.
bool one_border_offset() {
  const RANGE* first = state().ui->rangelist != nullptr ? state().ui->rangelist->first : nullptr;
  if (first == nullptr) return false;
  for (const RANGE* r = first->next; r != nullptr; r = r->next) {
    if (r->lbo != first->lbo) return false;
  }
  return true;
}

// The layer passes as a flow of layer tasks beside the contour cutting,
// when the run uses more than one thread and its passes are the common
// ones (no shell layers, no soluble support, one boundary inset); null for
// the pass-by-pass run.
std::unique_ptr<LayerFlow> make_layer_flow(const PART& part, int firstLayer) {
  const int threads = korvoit::configured_thread_count();
  const USERINFO& ui = *state().ui;
  if (threads <= 1 || firstLayer > ui.lmax || ui.soluble != 0 || can_make_shell_layers(part) ||
      !one_border_offset()) {
    return nullptr;
  }
  const auto layers = static_cast<std::size_t>(ui.lmax - firstLayer + 1);
  return std::make_unique<LayerFlow>(layers, ui.rangelist->first->lbo, ui.downSkinCount,
                                     ui.upSkinCount, threads);
}

// The run's part and the run-end clean-up that must also happen when an
// error unwinds the run: the record (kept by the abort path) must not point
// at the destroyed part, and the contour free lists go back to the heap.
class RunScope {
 public:
  RunScope() = default;
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;
  ~RunScope() {
    part.reset();
    if (state().ui != nullptr) state().ui->part = nullptr;
    state().totalLayers = 0;
    deleteVertexFreeList();
    deletePolylineFreeList();
    deleteSegmentFreeList();
  }
  std::unique_ptr<PART> part;
};

// An aborted run keeps none of its outputs: the end of the record deletes
// the slice file; the shell file is the driver's to remove.
void discard_shell_file() {
  if (state().shellFileName.empty()) return;
  std::remove(state().shellFileName.c_str());
  state().shellFileName.clear();
}

}  // namespace

int totalLayersOfRun() { return state().totalLayers; }

void global_ui_init(int argc, const char* const* argv) {
  state().ui = std::make_unique<USERINFO>();
  state().ui->getInfo(argc, argv);

  // Every message names the file: a temporary file that could not be made
  // is named by its template, a file that no option named by what it is.
  const struct {
    const std::unique_ptr<STREAM>* stream;
    std::string name;
    const char* what;
  } outputs[] = {
      {&state().ui->sliceFile, state().ui->sliceFileName, "slice file"},
      {&state().ui->messageFile, std::string(), "message file"},
      {&state().ui->triangleFile, state().ui->temporaryFileTemplate(),
       "intermediate triangle file"},
  };
  for (const auto& output : outputs) {
    const std::unique_ptr<STREAM>& stream = *output.stream;
    if (stream != nullptr && stream->file != nullptr) continue;
    const std::string name =
        stream != nullptr && !stream->name.empty() ? stream->name : output.name;
    if (name.empty()) errexit("ERROR: Cannot open the %s for writing: no file name.", output.what);
    errexit("ERROR: Cannot open file \"%s\" for writing.", name.c_str());
  }

  writeSliceTextHeader(state().ui->logFile.get());
  writeSliceTextHeader(state().ui->messageFile.get());
  if (state().slice_file_name.empty()) state().slice_file_name = state().ui->sliceFileName;
  if (state().ui->raftLayers > 0) state().raftLayers = state().ui->raftLayers;
}

int dump_basic_infor_wininit(PART* part) {
  if (part->type == PART_TYPE_TRIANGLES) {
    const struct {
      const char* kind;
      long count;
    } counts[] = {
        {"flat downfacing", part->downflats},
        {"flat upfacing", part->upflats},
        {"tilted downfacing", part->downtilteds},
        {"tilted upfacing", part->uptilteds},
        {"vertical", part->verticals},
    };
    const long triangles = part->triangles;
    dump("\n%ld TRIANGLE%s:\n", triangles, plural(triangles, "S"));
    for (const auto& c : counts) {
      dump("%ld %s triangle%s\n", c.count, c.kind, plural(c.count, "s"));
    }
  }
  dump("\nDATA EXTENTS:\n");
  dump("%f <= x <= %f\n", part->min[0], part->max[0]);
  dump("%f <= y <= %f\n", part->min[1], part->max[1]);
  dump("%f <= z <= %f\n", part->min[2], part->max[2]);
  if (part->loaded == 0) return 0;

  const int layers = state().ui->update_userinfo_inzslice(part->min[2], part->max[2]);
  publish_total_layers();
  if (state().ui->debug & 1) {
    dump("\n*000: USERINFO:\n");
    state().ui->dumpAll();
  }
  if (layers <= 0) {
    dump("NO LAYERS\n");
    return 0;
  }
  if (state().ui->debug & 2) {
    dump("\n*001: PART:\n");
    part->dump_part();
  }
  dump("\nLAYER%s: %d\n", plural(layers, "S"), layers);
  dump("%d <= n <= %d\n", state().ui->lmin, state().ui->lmax);
  dump("%f <= z <= %f\n", state().ui->min[2], state().ui->max[2]);
  return 1;
}

int zfilter_kvf_slice_stl(PART* part) {
  const bool hifi = state().ui->HiFi != 0;
  const double perCad = state().ui->res / state().ui->resScale;  // slice units per CAD unit

  // Start window: the middle slab z1..z2 is the layer being built.
  const int n = state().ui->lmin;
  SlabWindow window;
  auto& [lower, middle, r0, r1, z0, z1, z2] = window;
  r0 = range_of_layer(n - 1);
  r1 = range_of_layer(n);
  const double t0 = r0->zs;
  const double t1 = r1->zs;
  const double q = state().ui->min[2] / t0;
  if (hifi) {
    z1 = t0 * std::floor(static_cast<float>(q));
    z0 = z1 - t0;
    z2 = z1 + t0;
  } else {
    z1 = t0 * std::trunc(q);
    z0 = z1 - t0;
    z2 = z1 + t1;
  }
  state().beamCompValue = r1->lbo;
  state().partSkirt.reset();

  lower = slice_slab(part, n - 1, z0, z1);
  if (state().ui->zSmooth && lower.contours != nullptr) {
    // The z-smoothed cut of the slab below already reaches into this layer.
    z0 -= t0;
    z1 -= t1;
    z2 -= t1;
    ++state().ui->lmax;
    middle.contours = std::move(lower.contours);
  } else {
    if (hifi) ++state().ui->lmax;
    middle = slice_slab(part, n, z1, z2);
  }
  publish_total_layers();

  CSLICELAYERLIST mainLayers;
  CSLICELAYERLIST shellLayers;
  // Set by the first layer's write, read by the later ones (one at a time).
  float streamedZOffset = 0.0f;
  // After the layer lists: joined before they go, also when an error
  // unwinds the contour loop.
  std::unique_ptr<LayerFlow> flow = make_layer_flow(*part, n);
  if (flow != nullptr) {
    // Each layer is written out as soon as no step reads it and its records
    // let go, so the run holds the layers being worked, not all of them.
    flow->set_output([&streamedZOffset](CSLICELAYER* layer, std::size_t at) {
      STREAM* stream = state().ui->sliceFile.get();
      if (at == 0) {
        beginKVFSliceFile(stream);
        streamedZOffset = sliceZOffset(state().ui->raftLayers, layer);
      }
      writeKVFSliceLayer(layer, stream, streamedZOffset);
    });
  }
  int nonEmptyLayers = 0;
  if (n <= state().ui->lmax && !aborted()) {
    // With the flow, the layers above are cut on its threads while this
    // loop adds the ones below.
    std::unique_ptr<LayerCutFeed> feed;
    auto* tripart = dynamic_cast<TRIPART*>(part);
    if (flow != nullptr && tripart != nullptr && tripart->cuts_ahead()) {
      feed = std::make_unique<LayerCutFeed>(
          *tripart, *flow, kCutsInFlightPerThread * korvoit::configured_thread_count());
    }
    for (int t = n;; ++t) {
      RANGE* r2 = range_of_layer(t + 1);
      const double z3 = z2 + r2->zs;
      Slab upper = feed != nullptr ? feed->next(t + 1, z2, z3) : slice_slab(part, t + 1, z2, z3);

      ++state().layercount;
      const double from = hifi ? z0 : z0 / perCad;
      const double to = hifi ? z0 + r0->zs : (r0->zs / state().ui->resScale + z1) / perCad;
      dump("Slicing layer %d %.3lf-%.3lf at %s for %s\n", state().layercount.load(), from, to,
           get_time().c_str(), state().ui->stlFile.c_str());
      std::fflush(stdout);

      state().beamCompValue = r1->lbo;
      if (state().ui->raftLayers > 0) {
        state().baseRaft.reset(POLYLIST::union_polylists(
            state().baseRaft.release(), middle.contours.get(), KEEP_SECOND_OPERAND));
      }
      const float z = static_cast<float>(hifi ? z2 : z2 / state().ui->resScale);
      const RANGE* thicknessRange = hifi ? r1 : r0;
      const auto thickness = static_cast<float>(thicknessRange->zs);
      if (has_contours(middle.contours.get())) {
        if (state().ui->skirt && nonEmptyLayers < state().ui->skirtDepth) {
          state().skirtDepth = state().ui->skirtDepth;
          state().skirtDistance = state().ui->skirtDistance;
          state().skirtOffset = state().ui->skirtOffset;
          state().partSkirt.reset(POLYLIST::union_polylists(
              state().partSkirt.release(), middle.contours.get(), KEEP_SECOND_OPERAND));
        }
        ++nonEmptyLayers;
        add_layer(mainLayers, middle.contours.get(), z, thickness, thicknessRange->rmInterior, t);
        if (flow != nullptr) flow->add_layer(mainLayers.last);
        if (state().layerThickness < 0.0f) state().layerThickness = static_cast<float>(r1->zs);
      }
      if (has_contours(middle.shell.get())) {
        add_layer(shellLayers, middle.shell.get(), z, thickness, thicknessRange->rmInterior, t);
      }

      update_info_for_next_loop(window, std::move(upper), r2, z3);
      if (t >= state().ui->lmax || aborted()) break;
    }
  }
  lower = {};
  middle = {};
  // The layers are cut: no more segments until the next run.
  deleteSegmentFreeList();
  // A run stopped while its layers were cut runs no pass.
  if (flow != nullptr && aborted()) flow.reset();
  if (flow != nullptr) flow->finish();

  announce("Generate Boundaries");
  if (flow != nullptr) {
    flow->report(LayerFlow::Step::kBoundaries);
  } else if (!aborted()) {
    generateMultipleBoundariesKVF(mainLayers.last, state().beamCompValue);
    if (!shellLayers.empty() && !aborted()) {
      generateMultipleBoundariesKVF(shellLayers.last, state().beamCompValue);
    }
  }
  if (state().ui->skirt) {
    state().baseLBP.reset(POLYLIST::union_polylists(state().baseLBP.release(),
                                                    state().partSkirt.get(), KEEP_SECOND_OPERAND));
  }
  if (state().ui->soluble && !aborted()) generateSolubleSupportBoundaries(mainLayers.first);
  state().partSkirt.reset();

  announce("Generate Skins");
  if (flow != nullptr) {
    for (const auto step :
         {LayerFlow::Step::kClassify, LayerFlow::Step::kGather, LayerFlow::Step::kApply}) {
      flow->report(step);
    }
  } else if (!aborted()) {
    generatedDBLBUBBoundariesKVF(mainLayers.first);
    if (!aborted()) {
      generateSkins(mainLayers.first, mainLayers.last, state().ui->downSkinCount,
                    state().ui->upSkinCount);
      if (!shellLayers.empty() && !aborted()) {
        generatedDBLBUBBoundariesKVF(shellLayers.first);
        if (!aborted()) {
          generateSkins(shellLayers.first, shellLayers.last, state().ui->downSkinCount,
                        state().ui->upSkinCount);
        }
      }
    }
  }

  announce("Output layers");
  state().firstLayerLBP = 1;
  if (flow != nullptr) {
    flow->report(LayerFlow::Step::kPrepare);
    flow->report(LayerFlow::Step::kWrite);
    if (!mainLayers.empty()) checkSliceFileWritten(state().ui->sliceFile.get());
  } else {
    const float zOffset = sliceZOffset(state().ui->raftLayers, mainLayers.first);
    writeKVFSliceFile(part, mainLayers, state().ui->sliceFile.get(), zOffset);
  }

  state().firstLayerLBP = 1;
  state().shellFileName.clear();
  // An aborted run writes no new file: the shell file would only be removed
  // again at the end of the run.
  if (!shellLayers.empty() && !aborted()) {
    std::string name;
    state().ui->openShellFile(name);
    if (state().ui->shellFile == nullptr || state().ui->shellFile->file == nullptr) {
      errexit("ERROR: Cannot open file \"%s\" for writing.", name.c_str());
    }
    state().shellFileName = name;
    writeKVFSliceFile(part, shellLayers, state().ui->shellFile.get(), 0.0f);
  }
  return 1;
}

void postprocess_and_del_part(PART* part) {
  std::unique_ptr<PART> owned(part);
  if (part == nullptr) return;
  if (part->missing > 0 || part->misoriented > 0) dump("\n");
  if (part->missing > 0) {
    dump("WARNING #0000:  Missing segments recreated on %d slice layer%s\n", part->missing,
         plural(part->missing, "s"));
  }
  if (part->misoriented > 0) {
    dump("WARNING #0001: Misoriented segments reoriented on %d slice layer%s\n", part->misoriented,
         plural(part->misoriented, "s"));
  }
}

int zslice(int argc, const char* const* argv) {
  state().layercount = 0;
  state().totalLayers = 0;
  // A run reports only its own shell file, also when it fails before its
  // output stage.
  state().shellFileName.clear();
  if (argc < 2) {
    std::printf("\nSLICE version %s\n", kSlicerVersion);
    std::printf("For help type: slice -help\n");
    std::fflush(stdout);
    fatal_exit(0);
  }
  get_time(nullptr);

  RunScope scope;
  global_ui_init(argc, argv);

  if (state().ui->data == DATA_TRIANGLES)
    scope.part = std::make_unique<TRIPART>(state().ui->triangleFile.get());
  else
    scope.part = std::make_unique<POLYPART>(state().ui->triangleFile.get());
  state().ui->part = scope.part.get();

  int result = 0;
  if (state().ui->asgstl == 0) {
    scope.part->get_part(state().ui->stlFile);
    if (dump_basic_infor_wininit(scope.part.get()) == 1 && state().ui->kvf) {
      zfilter_kvf_slice_stl(scope.part.get());
    }
    state().ui->part = nullptr;
    postprocess_and_del_part(scope.part.release());
  } else {
    state().ui->part = nullptr;
    scope.part.reset();
    writeSliceFileHeader(state().ui->sliceFile.get(), slice_version_value(state().ui->version));
    result = process_stl_file(state().ui->asgstlFile != nullptr ? state().ui->asgstlFile->file
                                                                : nullptr);
    // A full disk must not pass for a finished support slice file.
    checkSliceFileWritten(state().ui->sliceFile.get());
  }

  state().ui.reset();  // prints the end line and closes the run's files
  if (aborted()) {
    discard_shell_file();
    return kAbortedRunStatus;
  }
  return result;
}
