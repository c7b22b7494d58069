// The run driver of the layer slicer: one run reads its options, reads the
// model (or a support mesh), slices it slab by slab, builds every layer's
// boundaries, borders and skins, feeds the build-wide raft and skirt
// outlines and writes the slice file and, when the model has shell layers,
// the shell slice file. Errors end the run through errexit (SliceAbort); the
// entry points of slice_api.h turn that into the status -1.
//
// One run at a time: the driver works on the process-wide run record `ui`,
// the raft state and the contour free lists without a lock.
#pragma once

#include <string>

class PART;

// The last layer number of the run in progress, published once the layer
// range is known (0 before that and after the run's record is gone), so
// another thread can read it without touching `ui`.
int totalLayersOfRun();

// One run with an argument vector ("zslice", options...). Returns 0 after
// a model run and the support-mesh slicer's result after a support-mesh
// run; -1 when the abort flag ended the run (its slice files are deleted).
// Errors throw SliceAbort (errexit). With fewer than two arguments it
// prints the version lines and ends the process with status 0.
int zslice(int argc, const char* const* argv);

// Creates the run record as `ui`, reads the options and checks that the
// slice, message and intermediate triangle files are open; writes the text
// header to the message file and records the build's first slice file name
// and raft layer count.
void global_ui_init(int argc, const char* const* argv);

// Reports the part (counts, extents, layer range) and adjusts the run's
// layer range to it; 1 when there are layers to slice, else 0.
int dump_basic_infor_wininit(PART* part);

// The layered pass over the part: slices, boundaries, borders, skins and
// output. Returns 1.
int zfilter_kvf_slice_stl(PART* part);

// Prints the part's repair warnings and destroys it.
void postprocess_and_del_part(PART* part);
