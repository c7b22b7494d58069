// The slicer API and its worker thread.
#include "korvoit/zsliceNT/slice_api.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/layer_tasks.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/raft_skirt.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "korvoit/zsliceNT/zslice.h"

using korvoit::slicer::state;

namespace {

// The status of a run that failed, was aborted or never started.
constexpr int kFailedRunStatus = -1;
// getRaftFileName's mode that asks for the soluble-support file.
constexpr int kSolubleFileMode = 2;

// Ends a slicer activity that failed with something other than the abort
// path (out of memory, an unexpected exception) the way the abort path
// would: message, abort line, the record's files closed and its partial
// outputs deleted.
void fail_activity(const char* what) {
  const std::string message = slicer_failure_message(what);
  if (state().ui == nullptr) {
    std::printf("%s\n", message.c_str());
    std::fflush(stdout);
    return;
  }
  try {
    state().ui->abort_run(message);
  } catch (const SliceAbort&) {
  }
}

// Runs one slicer activity and turns every way it can fail into
// kFailedRunStatus, so no slicer error escapes to the caller's thread or
// ends the process.
template <class Body>
int run_guarded(Body&& body) {
  try {
    return RunUntilSliceAbort(std::forward<Body>(body));
  } catch (const std::exception& e) {
    fail_activity(e.what());
  } catch (...) {
    fail_activity("unexpected error");
  }
  return kFailedRunStatus;
}

// One run; a run that failed has deleted its shell file, so it reports none.
int guarded_zslice(int argc, const char* const* argv) {
  bool completed = false;
  const int status = run_guarded([&] {
    const int result = zslice(argc, argv);
    completed = true;
    return result;
  });
  if (!completed) state().shellFileName.clear();
  return status;
}

void zslice_thread(const std::string& path) {
  const char* const argv[] = {"zslice", "-p", path.c_str(), nullptr};
  state().sliceReturnStatus = 0;
  state().sliceReturnStatus = guarded_zslice(3, argv);
}

}  // namespace

int zsliceAPI(const std::string& path) {
  state().hZsliceThread.join();
  state().abortZslice = 0;
  try {
    state().hZsliceThread.thread = std::thread(zslice_thread, path);
  } catch (const std::exception& e) {
    // No run happens; the caller must not take the old status for this one.
    state().sliceReturnStatus = kFailedRunStatus;
    std::printf("ERROR: Cannot start the slicer thread: %s\n", e.what());
    std::fflush(stdout);
  }
  return 0;
}

int waitForSliceToComplete(int /*ignored*/) {
  state().hZsliceThread.join();
  return 1;
}

int getSliceStatusAPI() { return state().sliceReturnStatus; }

int zsliceAbort(int flag) {
  state().abortZslice = flag != 0 ? 1 : 0;
  return flag != 0 ? 1 : 0;
}
int zsliceAbortAPI(int flag) { return zsliceAbort(flag); }

int getCurrentLayer() { return state().layercount; }
int getCurrentLayerAPI() { return getCurrentLayer(); }

int getTotalLayers() { return totalLayersOfRun(); }
int getTotalLayersAPI() { return getTotalLayers(); }

int getShellFileName(std::string& name) {
  if (state().shellFileName.empty()) return 0;
  name = state().shellFileName;
  return 1;
}
int getShellFileNameAPI(std::string& name) { return getShellFileName(name); }

int clearShellFileName() {
  const bool had = !state().shellFileName.empty();
  state().shellFileName.clear();
  return had ? 1 : 0;
}

int getRaftFileName(std::string& name, int mode) {
  if (mode == kSolubleFileMode) {
    if (state().solubleSupportFileName.empty()) return 0;
    name = state().solubleSupportFileName;
    return 1;
  }
  const int written = run_guarded([mode] { return processBaseRaft(mode); });
  if (written != 1) {
    state().ui.reset();  // a failed write leaves its record behind; its files are closed
    return 0;
  }
  name = state().raftFileName;
  return 1;
}
int getRaftFileNameAPI(std::string& name, int mode) { return getRaftFileName(name, mode); }

POLYLIST* initBaseRaftAPI() { return initBaseRaft(); }

void zsliceSuspendAPI() {}
void zsliceResumeAPI() {}

int zsliceAPIMain(int argc, const char* const* argv) {
  state().abortZslice = 0;
  return guarded_zslice(argc, argv);
}

namespace {

// The offsetting of lineWidthOnTheFly on the record in `ui`.
void inset_on_record(int inputFloats, const float* in, std::vector<float>& out, float distance,
                     int& count) {
  std::unique_ptr<POLYLIST> contours(POLYLIST::convertToPolylist(inputFloats, in));
  if (contours == nullptr) return;
  // Consumes the list (or hands it back for distance 0).
  std::unique_ptr<POLYLIST> offset(POLYLIST::layer_compensate(contours.release(), distance, 1));
  if (offset != nullptr && !offset->empty())
    POLYLIST::convertPolylistToVectorList(offset.get(), count, out);
}

}  // namespace

int lineWidthOnTheFly(int& count, const float* in, std::vector<float>& out, float distance) {
  const int inputFloats = count;
  count = 0;
  out.clear();
  const int status = run_guarded([&] {
    state().ui = std::make_unique<USERINFO>();
    inset_on_record(inputFloats, in, out, distance, count);
    state().ui.reset();
    return 0;
  });
  if (status != 0) {
    count = 0;
    out.clear();
    state().ui.reset();
  }
  return 0;
}

LineWidthBatch::LineWidthBatch() { state().ui = std::make_unique<USERINFO>(); }

LineWidthBatch::~LineWidthBatch() { state().ui.reset(); }

int LineWidthBatch::inset(const std::vector<float>& segments, float distance,
                          std::vector<float>& pairs, std::string& report) const {
  int count = 0;
  pairs.clear();
  // A fatal error only throws here (the record is shared): its message and
  // abort line are what the abort path would have printed. Report lines of
  // the offsetting go nowhere, as on a record of defaults (it has no output).
  std::string lines;
  const DeferredLayerMessages deferred(lines);
  try {
    inset_on_record(static_cast<int>(segments.size()), segments.data(), pairs, distance, count);
    return 0;
  } catch (const SliceAbort& abort) {
    report += abort.message + slice_abort_line();
  } catch (const std::exception& e) {
    report += slicer_failure_message(e.what()) + slice_abort_line();
  } catch (...) {
    report += slicer_failure_message("unexpected error") + slice_abort_line();
  }
  pairs.clear();
  return 0;
}

void LineWidthBatch::writeReport(const std::string& report) const {
  if (report.empty()) return;
  std::fputs(report.c_str(), stdout);
  std::fflush(stdout);
}

int lineWidthOnTheFly(const std::vector<float>& segments, float distance,
                      std::vector<float>& pairs) {
  int count = static_cast<int>(segments.size());
  return lineWidthOnTheFly(count, segments.data(), pairs, distance);
}
