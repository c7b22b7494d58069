// The slicer API: the plain functions through which the job runner drives
// the layer slicer. A run starts on a worker thread (zsliceAPI) and is joined
// at once (waitForSliceToComplete); the caller then asks for the extra slice
// files the run produced and for the build's raft. The build-file generator
// uses lineWidthOnTheFly to inset contours.
//
// Threads: at most one worker at a time. Only the progress calls
// (getCurrentLayerAPI, getTotalLayersAPI, getSliceStatusAPI) and
// zsliceAbortAPI may be used while a run is in progress; everything else
// uses the slicer's process-wide state on the caller's thread and must wait
// for waitForSliceToComplete. No call ends the process on a slicer error:
// errors come back as -1 (run status) or 0 (no file, no contours).
#pragma once

#include <string>
#include <vector>

class POLYLIST;

// Starts one slicer run with the argument vector "zslice", "-p", path on a
// new worker thread (the path is copied). Clears the abort flag first, so a
// stale request never ends the new run; an abort asked for after the call
// returns is seen by the run. Returns 0. When the thread cannot be started
// the run status becomes -1 at once (and a message goes to standard
// output). A run that was started and not yet joined is joined first.
int zsliceAPI(const std::string& path);
// Joins the worker thread of the last zsliceAPI (returns at once when there
// is none). Returns 1. Afterwards every value the run wrote is visible.
int waitForSliceToComplete(int ignored);

// Result of the last run: 0 after a normal model run, the support-mesh
// slicer's result after a support-mesh run, -1 after an error, an abort or a
// thread that could not be started.
int getSliceStatusAPI();

// Sets the abort flag to (flag != 0); returns 1 when flag is non-zero. A run
// in progress stops at its next poll point, deletes its slice files and
// ends with the status -1.
int zsliceAbortAPI(int flag);
int zsliceAbort(int flag);

// Layers sliced so far in the current or last run.
int getCurrentLayerAPI();
int getCurrentLayer();
// The last layer number of the run in progress once its layer range is
// known; 0 before that and between runs.
int getTotalLayersAPI();
int getTotalLayers();

// 1 and the shell slice file of the last run in name, or 0 (name left as it
// is) when that run wrote none.
int getShellFileNameAPI(std::string& name);
int getShellFileName(std::string& name);
// Empties the shell file name; 1 when it was not empty.
int clearShellFileName();

// Mode 2: 1 and the build's soluble-support slice file, or 0 when none was
// written. Any other mode writes the raft (0) or skirt (other) slice file
// from what the build collected on the caller's thread: 1 and its name, or
// 0 when there was nothing to write or the write failed (the abort path
// has printed why and deleted the file).
int getRaftFileNameAPI(std::string& name, int mode);
int getRaftFileName(std::string& name, int mode);

// Starts a build: resets the raft state; returns the new, empty base
// outline list (owned by the slicer).
POLYLIST* initBaseRaftAPI();

// Do nothing.
void zsliceSuspendAPI();
void zsliceResumeAPI();

// One run on the caller's thread with the caller's argument vector (entry
// 0 the program name). Returns the run driver's result, or -1 when the run
// failed. Clears the abort flag first, like zsliceAPI.
int zsliceAPIMain(int argc, const char* const* argv);

// Offsets contours given as a flat float array (count floats: x, y pairs,
// each contour ending with a repeat of its first pair, as a segment list of
// closed contours gives them) by distance (positive shrinks material). out
// receives the result as x, y pairs, every contour from its first point
// round to it again and followed by (-1, -1); count becomes the number of
// pairs, 0 when nothing is left or the input holds no contour. Returns 0.
// Works on a record of defaults of its own and leaves `ui` null.
int lineWidthOnTheFly(int& count, const float* in, std::vector<float>& out, float distance);
// The same for the generator's reader: segments holds the input floats.
int lineWidthOnTheFly(const std::vector<float>& segments, float distance,
                      std::vector<float>& pairs);

// lineWidthOnTheFly for many contours at once, from several threads: while
// the batch lives the slicer holds one record of defaults, which the
// offsetting only reads (so `ui` must be null when it is made, and is null
// again after it). inset() may be called from any number of threads at once
// and gives what lineWidthOnTheFly gives; what a failed inset would have
// printed is held in *report, for writeReport on the batch's thread, in the
// order the contours had one after another.
class LineWidthBatch {
 public:
  LineWidthBatch();
  ~LineWidthBatch();
  LineWidthBatch(const LineWidthBatch&) = delete;
  LineWidthBatch& operator=(const LineWidthBatch&) = delete;

  int inset(const std::vector<float>& segments, float distance, std::vector<float>& pairs,
            std::string& report) const;
  void writeReport(const std::string& report) const;
};
