/*
 * Holds the run flags that several threads share and, for tests, puts process-wide slicer state
 * back to its start. The reset calls into the units in turn, then zeroes the flags.
 */
#include "korvoit/zsliceNT/slicer_globals.h"

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/part.h"
#include "korvoit/zsliceNT/polygon_state.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/raft_skirt.h"
#include "korvoit/zsliceNT/slice_api.h"
#include "korvoit/zsliceNT/slice_file.h"
#include "korvoit/zsliceNT/support_mesh.h"
#include "korvoit/zsliceNT/userinfo.h"

std::atomic<int> abortZslice{0};
std::atomic<int> sliceReturnStatus{0};
std::atomic<int> layercount{0};

void ResetSlicerGlobalsForTest() {
  ResetSliceApiGlobalsForTest();  // first: joins a run still going
  ResetUserinfoGlobalsForTest();
  ResetErrexitGlobalsForTest();
  korvoit::polygon::state() = korvoit::polygon::State();
  ResetRaftGlobalsForTest();
  ResetContourGlobalsForTest();
  ResetSliceFileGlobalsForTest();
  ResetPartGlobalsForTest();
  ResetSupportMeshGlobalsForTest();
  // Zeroed only after the join above, so a finishing run cannot store its own values over these.
  abortZslice = 0;
  sliceReturnStatus = 0;
  layercount = 0;
}
