#include "korvoit/zsliceNT/raft_skirt.h"

#include <cmath>
#include <utility>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/polyline.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slice_file.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/userinfo.h"

using korvoit::slicer::state;

namespace {

// The skirt's far ring grows in steps of this size, so each offset stays
// small against the outline's features.
constexpr double kSkirtGrowStep = 0.25;
constexpr float kSkirtStepsPerUnit = 4.0f;  // 1 / kSkirtGrowStep

// The raft reaches this far beyond the collected outlines: 20 steps of 0.25
// (5.0 units in all), each small enough for the bisector offset.
constexpr int kRaftGrowSteps = 20;
constexpr double kRaftGrowStep = 0.25;

const char* const kRaftSuffix = "_raft.sli";

// A copy of list, an empty list for null.
std::unique_ptr<POLYLIST> copy_of(const POLYLIST* list) {
  return std::unique_ptr<POLYLIST>(new POLYLIST(list, 0));
}

// Applies a consuming list operation to the list held by p.
template <class Operation>
void replace(std::unique_ptr<POLYLIST>& p, Operation&& operation) {
  POLYLIST* result = operation(p.release());
  p.reset(result);
}

int raft_tag(int layer, int count) {
  if (layer == count) return SLI_KORVO_RAFT_PART_LAYER;
  if (layer == 1) return SLI_KORVO_RAFT_PLATFORM_LAYER;
  return SLI_KORVO_RAFT_LAYER;
}

[[noreturn]] void write_failed_at(STREAM* stream) {
  checkSliceFileWritten(stream);  // ends the run with the system's reason when it has one
  errexit("ERROR: Error writing file \"%s\"", stream->name.c_str());
}

// Everything of processBaseRaft between making and destroying its record.
int write_raft_file(int mode) {
  const bool skirtMode = mode != RAFT_MODE_RAFT;
  std::unique_ptr<POLYLIST> working;
  int layerCount = 0;
  if (skirtMode) {
    state().baseSkirt.reset(
        createSkirt(state().baseLBP.get(), state().skirtDistance, state().skirtOffset));
    working = copy_of(state().baseSkirt.get());
    layerCount = state().skirtDepth;
  } else {
    working = copy_of(state().baseRaft.get());
    layerCount = state().raftLayers;
  }
  if (layerCount <= 0) return 0;

  if (!skirtMode) {
    for (int i = 0; i < kRaftGrowSteps; ++i) {
      replace(working,
              [](POLYLIST* l) { return POLYLIST::layer_compensate_New(l, -kRaftGrowStep, 1); });
    }
  }
  replace(working, [](POLYLIST* l) { return POLYLIST::smooth_polylist(l); });
  if (working == nullptr || working->empty()) return 0;

  // The raft file lies beside the build's first slice file. The record
  // keeps no slice file name of its own, so a failure here deletes the raft
  // file only, never that model's slice file.
  const std::string name = strtailZ(state().slice_file_name, '.', kRaftSuffix);
  state().ui->raftFile = std::make_unique<STREAM>(name, 0, STREAM_FORMAT_BINARY, 0);
  STREAM* out = state().ui->raftFile.get();
  if (out->file == nullptr) errexit("ERROR: Cannot open file \"%s\" for writing.", name.c_str());
  state().raftFileName = name;

  // A raft file carries the version 0.0 in its preamble.
  writeSliceFileHeader(out, 0.0f);
  float z = 0.0f;
  for (int i = 1; i <= layerCount; ++i) {
    z += state().layerThickness;
    if (writeLayerBlockHeader(out, z, 0) != 0) write_failed_at(out);
    working->write_polylist(out, skirtMode ? SLI_SKBOUT : raft_tag(i, layerCount));
  }
  checkSliceFileWritten(out);

  if (skirtMode)
    state().baseSkirt.reset();
  else
    state().baseRaft.reset();
  return 1;
}

}  // namespace

POLYLIST* initBaseRaft() {
  state().layerThickness = -1.0f;
  state().raftLayers = 0;
  state().slice_file_name.clear();
  state().baseRaft.reset();
  state().baseSkirt.reset();
  state().baseLBP = std::make_unique<POLYLIST>(0, 0.0, 0.0);
  return state().baseLBP.get();
}

int processBaseRaft(int mode) {
  // An internal record: defaults only, no options and no default files.
  state().ui = std::make_unique<USERINFO>();
  state().ui->internal = 1;
  const char* const argv[] = {"zslice"};
  state().ui->getInfo(1, argv);

  const int result = write_raft_file(mode);
  state().ui.reset();
  return result;
}

POLYLIST* createSkirt(const POLYLIST* outline, float distance, float offset) {
  if (outline == nullptr || outline->empty()) return nullptr;

  std::unique_ptr<POLYLIST> farRing = copy_of(outline);
  const int steps = static_cast<int>(distance * kSkirtStepsPerUnit);
  for (int i = 0; i < steps; ++i) {
    replace(farRing, [](POLYLIST* l) { return POLYLIST::layer_compensate(l, -kSkirtGrowStep, 1); });
  }
  std::unique_ptr<POLYLIST> nearRing = copy_of(outline);
  replace(nearRing, [offset](POLYLIST* l) { return POLYLIST::layer_compensate(l, -offset, 1); });

  // The band between the rings: the far ring's outer contours, and the near
  // ring's outer contours reversed into holes.
  auto skirt = std::make_unique<POLYLIST>(outline->layer, outline->bottom_z, outline->top_z);
  for (const auto& [ring, reverse] : {std::pair{farRing.get(), 0}, std::pair{nearRing.get(), 1}}) {
    if (ring == nullptr) continue;
    for (POLYLINE* p = ring->head; p != nullptr; p = p->next) {
      if (p->calcPolyArea() <= 0) continue;
      std::unique_ptr<POLYLINE> copy(new POLYLINE(p, reverse));
      skirt->append_polyline(copy.get());
      copy.release();
    }
  }
  return skirt.release();
}

POLYLINE* getPolyline(const POLYLIST* list, int n) {
  if (list == nullptr || n < 0) return nullptr;
  POLYLINE* p = list->head;
  for (int i = 0; i < n && p != nullptr; ++i) p = p->next;
  return p;
}

DPOINT calculatePoint_Zslice(const DPOINT& from, const DPOINT& to, double distance) {
  const double length = std::hypot(to.x - from.x, to.y - from.y);
  if (length == 0.0) return from;
  const double t = distance / length;
  return DPOINT{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)};
}

std::vector<DPOINT> createSkirtPerferationPoints(const POLYLINE* polyline, double spacing) {
  std::vector<DPOINT> points;
  if (polyline == nullptr || polyline->first == nullptr || !(spacing > 0.0)) return points;
  const VERTEX* start = polyline->first;
  points.push_back(DPOINT{start->x, start->y});
  double carried = 0.0;  // length walked since the last point
  for (const VERTEX* v = start; v->next != nullptr;) {
    const VERTEX* w = v->next;
    const DPOINT a{v->x, v->y};
    const DPOINT b{w->x, w->y};
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    double along = spacing - carried;
    for (; along <= length; along += spacing) points.push_back(calculatePoint_Zslice(a, b, along));
    carried = length - (along - spacing);
    v = w;
    if (v == start) break;
  }
  // A ring walked to its end is back at its first point.
  if (polyline->is_closed() && points.size() > 1 &&
      std::hypot(points.back().x - start->x, points.back().y - start->y) < 1e-9) {
    points.pop_back();
  }
  return points;
}
