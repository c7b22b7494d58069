// The process-wide state of the layer slicer, in one record: the run record
// `ui`, the run's flags and counters, the build-wide raft and skirt state,
// the readers' carried heights, the contour free lists and the worker thread.
//
// Used by one thread at a time: the worker thread during a run, the job
// runner's thread between runs (it joins each run before it goes on). Only
// abortZslice, sliceReturnStatus, layercount and totalLayers are read or
// written across threads while a run is going; they are atomic. The passes
// that work layers on a task pool only read this record (the run record and
// its settings) while they run; what they write lives in the ThreadState of
// the thread doing the work.
//
// Assigning a fresh State puts the slicer back to its start: a run still
// going is joined first.
#pragma once

#include <atomic>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "korvoit/zsliceNT/contour_free_lists.h"

class USERINFO;
class POLYLIST;
struct DB_UB_INFO;
struct SOLUBLE_INFO;

namespace korvoit::slicer {

// An atomic value that a fresh state can be assigned over.
template <class T>
class Atomic : public std::atomic<T> {
 public:
  using std::atomic<T>::operator=;
  constexpr Atomic(T value = T()) : std::atomic<T>(value) {}
  Atomic(const Atomic& other) : std::atomic<T>(other.load()) {}
  Atomic& operator=(const Atomic& other) {
    this->store(other.load());
    return *this;
  }
};

// The worker thread of the last run. Joined before a new run starts, before
// the state is replaced and at process exit, so the process never ends with
// a run half done; a process exit from the worker itself (a fatal input
// error) cannot join its own thread and lets it go.
class SliceThread {
 public:
  SliceThread() = default;
  SliceThread(const SliceThread&) = delete;
  SliceThread& operator=(const SliceThread&) = delete;
  ~SliceThread() { join(); }

  void join() {
    if (!thread.joinable()) return;
    if (thread.get_id() == std::this_thread::get_id())
      thread.detach();
    else
      thread.join();
  }

  std::thread thread;
};

// VERTEX, POLYLINE and SEGMENT storage: the run's blocks of each kind and
// the run thread's free lists. Constructed before and destroyed after every
// other part of the state, whose contour lists give their objects back here.
struct ContourStorage {
  ContourStorage();
  ContourStorage(const ContourStorage&) = delete;
  ContourStorage& operator=(const ContourStorage&) = delete;
  // Returns the blocks of each kind to the heap unless objects of theirs
  // are still alive (no pool thread may be working).
  void reset();

  ContourBlocks vertexBlocks;
  ContourBlocks polylineBlocks;
  ContourBlocks segmentBlocks;
  ContourFreeList vertexFreeList;
  ContourFreeList polylineFreeList;
  ContourFreeList segmentFreeList;
};

// Everything but the contour storage and the worker thread.
struct RunValues {
  RunValues();
  ~RunValues();
  RunValues(const RunValues&) = delete;
  RunValues& operator=(RunValues&&);

  // The run record of the activity in progress (a run, a raft write, a
  // line-width request); null between runs. The abort path leaves a failed
  // run's record here, its files closed, until the next activity.
  std::unique_ptr<USERINFO> ui;

  // Request to stop the current run (0 or 1): set by the abort call on one
  // thread, polled by the run at every layer and between its stages.
  Atomic<int> abortZslice{0};
  // Result of the last run: the run driver's value, or -1 after the abort
  // path.
  Atomic<int> sliceReturnStatus{0};
  // Layers sliced so far in the current or last run (progress).
  Atomic<int> layercount{0};
  // The last layer number of the run in progress once its layer range is
  // known, 0 otherwise: progress for another thread without touching `ui`.
  Atomic<int> totalLayers{0};

  // Wall-clock second at the start of the last run: the origin of the
  // elapsed times of its messages.
  std::time_t timeOrigin = std::time(nullptr);

  // The shell slice file of the last run that wrote one; empty otherwise.
  std::string shellFileName;
  // The border offset of the z range of the layer being built; after the
  // layer loop the inset of every boundary.
  double beamCompValue = 0.0;
  // 1 until a layer of the run wrote its boundary records first.
  int firstLayerLBP = 1;

  // Build-wide raft and skirt state: the union of every layer of the runs
  // that asked for raft layers since the last raft write, the union of the
  // runs' skirt outlines, the skirt shape of the last skirt write and the
  // skirt outline of the current run.
  std::unique_ptr<POLYLIST> baseRaft;
  std::unique_ptr<POLYLIST> baseLBP;
  std::unique_ptr<POLYLIST> baseSkirt;
  std::unique_ptr<POLYLIST> partSkirt;
  int raftLayers = 0;                  // raft layer count of the build
  int skirtDepth = 0;                  // skirt layer count (last run with a skirt)
  float skirtDistance = 5.0f;          // outer distance of the skirt
  float skirtOffset = 0.25f;           // inner distance of the skirt
  float layerThickness = -1.0f;        // first layer sliced in the build; -1 none yet
  std::string slice_file_name;         // slice file of the first run of the build
  std::string raftFileName;            // last raft slice file written
  std::string solubleSupportFileName;  // last soluble-support slice file

  // The soluble-support pass's working lists (soluble_support.h): the
  // classified layers and the layers that need support. Empty between passes.
  std::vector<std::unique_ptr<DB_UB_INFO>> DB_UB_BorderList;
  std::vector<std::unique_ptr<SOLUBLE_INFO>> solubleBorderList;

  // Triangle count announced by the last work STL read.
  int facet_count = 0;

  // Support-mesh reading: the counts of up-, down- and platform-facing
  // triangles, whether interface triangles are on, and the point tolerance
  // of the layer loop. Reset at the start of every support reading.
  int numberOfUpFacingTriangles = 0;
  int numberOfDownFacingTriangles = 0;
  int numberOfPlatformFacingTriangles = 0;
  int InterfaceTriangleEnabled = 0;
  float workingTolerance = 0.0f;

  // The contour file reader reads the file's text header only while this is
  // set (nothing in the tool sets it).
  int readSLCHeader = 0;
  // The upper height of the layer read last, the next layer's lower height:
  // of the segment reader (-1: read the header line first) and of the
  // contour reader.
  double segmentUpperHeight = -1.0;
  double contourUpperHeight = 0.0;
};

// Everything but the worker thread. The storage base comes first, so the
// values' contour lists are destroyed while their storage is still there.
struct RunState : ContourStorage, RunValues {
  RunState() = default;
  // Takes over fresh's values; the objects of the old ones go back to the
  // storage, which then returns its blocks to the heap where it can.
  RunState& operator=(RunState&& fresh);
};

struct State : RunState {
  State() = default;
  // Joins a run still going, then takes over every value of fresh.
  State& operator=(State&& fresh);

  // Last: destroyed first at exit, so a run still going ends before the
  // state it works on.
  SliceThread hZsliceThread;
};

// Defined here so that the many calls of the hot paths (the contour free
// lists, the boolean passes) are inlined rather than a call each.
inline State& state() {
  static State s;
  return s;
}

// What each thread working for a run keeps for itself, so that the layers of
// a pass can be worked on several threads at once.
struct ThreadState {
  ThreadState();
  ThreadState(const ThreadState&) = delete;
  ThreadState& operator=(const ThreadState&) = delete;

  // Raised by the scan-line booleans when their pieces do not close into
  // polylines; their caller reads and clears it.
  int booleanFailure = 0;

  // While a pool task runs, where its progress and report lines go (they are
  // written in layer order once the pass ends), and the sign that a fatal
  // error must only be thrown: the run's files are closed by the thread that
  // owns the run. Null outside pool tasks.
  std::string* deferredMessages = nullptr;

  // VERTEX, POLYLINE and SEGMENT free lists of a pool thread, carved from
  // the run's blocks; handed over to the run when the thread ends with its
  // pass. Other threads use the run's lists.
  ContourFreeList vertexFreeList;
  ContourFreeList polylineFreeList;
  ContourFreeList segmentFreeList;
};

// The calling thread's own.
ThreadState& thread_state();

}  // namespace korvoit::slicer
