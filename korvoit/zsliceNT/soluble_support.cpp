#include "korvoit/zsliceNT/soluble_support.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "korvoit/zsliceNT/contour_boolean.h"
#include "korvoit/zsliceNT/contour_engine.h"
#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/raft_skirt.h"
#include "korvoit/zsliceNT/slice_file.h"
#include "korvoit/zsliceNT/slice_layer.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/userinfo.h"

using korvoit::slicer::state;

namespace {

using List = std::unique_ptr<POLYLIST>;

// The model itself, grown by this much, is kept free of support.
constexpr double kOutlineGrowth = 1.0;
// Support left narrower than about twice this where it meets an up-facing
// surface is not worth printing.
constexpr double kNarrowSupport = 0.5;

const char* const kSolubleSuffix = "_s.sli";

bool aborted() { return state().abortZslice != 0; }

List copy_of(const POLYLIST* list) {
  if (list == nullptr) return std::make_unique<POLYLIST>(0, 0.0, 0.0);
  return List(new POLYLIST(list, 0));
}

// The layer's first boundary grown by kOutlineGrowth; an empty list for a
// layer without one.
List grown_outline(const CSLICELAYER* layer) {
  const CSLAYERBDER* first = layer->boundaries;
  if (first == nullptr || !first->has_contours()) return copy_of(nullptr);
  List grown(checked_inset(copy_of(first->contours).release(), -kOutlineGrowth));
  return grown != nullptr ? std::move(grown) : copy_of(nullptr);
}

void classify(CSLICELAYER* first) {
  auto& records = state().DB_UB_BorderList;
  List below;
  List current;
  for (CSLICELAYER* layer = first; layer != nullptr && layer->next != nullptr;
       layer = layer->next) {
    if (aborted()) break;
    if (current == nullptr) current = grown_outline(layer);
    List above = grown_outline(layer->next);

    auto record = std::make_unique<DB_UB_INFO>();
    record->z = layer->z;
    // The lowest layer rests on the platform or the raft.
    if (below != nullptr) record->down = difference_or_none(current.get(), below.get());
    List upward = difference_or_none(current.get(), above.get());
    record->up = record->down != nullptr ? difference_or_none(upward.get(), record->down.get())
                                         : std::move(upward);
    record->outline = copy_of(current.get());
    records.push_back(std::move(record));

    below = std::move(current);
    current = std::move(above);
  }
}

// Carries every down-facing area down until it meets an up-facing area of
// the model; fills solubleBorderList from the bottom up.
void accumulate() {
  auto& supports = state().solubleBorderList;
  List area;
  const auto& records = state().DB_UB_BorderList;
  for (auto r = records.rbegin(); r != records.rend(); ++r) {
    const DB_UB_INFO& record = **r;
    if (record.down != nullptr) {
      area = none_if_empty(
          POLYLIST::union_polylists(area.release(), record.down.get(), KEEP_SECOND_OPERAND));
    }
    if (area != nullptr && record.up != nullptr) {
      List landing = none_if_empty(
          POLYLIST::intersect_polylists(area.get(), record.up.get(), KEEP_BOTH_OPERANDS));
      if (landing != nullptr) {
        // Support that lands on an up-facing surface ends there.
        POLYLIST* rest =
            POLYLIST::difference_polylists(area.release(), landing.release(), KEEP_NO_OPERAND);
        area = none_if_empty(remove_narrow_areas_by_compensate(rest, kNarrowSupport, 0));
      }
    }
    if (area != nullptr) {
      auto support = std::make_unique<SOLUBLE_INFO>();
      support->z = record.z;
      support->outline = copy_of(record.outline.get());
      support->support = copy_of(area.get());
      supports.push_back(std::move(support));
    }
  }
  std::reverse(supports.begin(), supports.end());
}

[[noreturn]] void write_failed_at(STREAM* stream) {
  checkSliceFileWritten(stream);  // ends the run with the system's reason when it has one
  errexit("ERROR: Error writing file \"%s\"", stream->name.c_str());
}

void write_layer(STREAM* out, float z, POLYLIST* support) {
  if (writeLayerBlockHeader(out, z, 0) != 0) write_failed_at(out);
  if (support != nullptr) support->write_polylist(out, SLI_SSB);  // none once the model took it all
}

void write_file() {
  USERINFO& ui = *state().ui;
  const std::string name = strtailZ(state().slice_file_name, '.', kSolubleSuffix);
  state().solubleSupportFileName = name;
  ui.solubleFile = std::make_unique<STREAM>(name, 0, STREAM_FORMAT_BINARY, 0);
  STREAM* out = ui.solubleFile.get();
  if (out->file == nullptr) errexit("ERROR: Cannot open file \"%s\" for writing.", name.c_str());
  writeSliceFileHeader(out, slice_version_value(ui.version));

  // The lowest support layers share the platform with the skirt or the raft.
  List exclusion;
  int excluded = std::max(ui.raftLayers, 0);
  if (ui.skirt) {
    exclusion.reset(createSkirt(state().partSkirt.get(), ui.skirtDistance, ui.skirtOffset));
    excluded = ui.skirtDepth;
  }

  int i = 0;
  for (auto& record : state().solubleBorderList) {
    record->support = none_if_empty(POLYLIST::difference_polylists(
        record->support.release(), record->outline.get(), KEEP_SECOND_OPERAND));
    if (i >= excluded) {
      write_layer(out, record->z, record->support.get());
    } else if (ui.skirt) {
      record->support = none_if_empty(POLYLIST::difference_polylists(
          record->support.release(), exclusion.get(), KEEP_SECOND_OPERAND));
      if (record->support != nullptr) write_layer(out, record->z, record->support.get());
    }
    record.reset();
    ++i;
  }
  checkSliceFileWritten(out);
  ui.solubleFile.reset();
}

}  // namespace

int generateSolubleSupportBoundaries(CSLICELAYER* first) {
  state().DB_UB_BorderList.clear();
  state().solubleBorderList.clear();
  classify(first);
  accumulate();
  state().DB_UB_BorderList.clear();
  write_file();
  state().solubleBorderList.clear();
  return 0;
}
