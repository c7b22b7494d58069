#include "slicer_globals.h"

#include "beam_comp.h"
#include "errexit.h"
#include "part.h"
#include "poly_boolean.h"
#include "polylist.h"
#include "raft_skirt.h"
#include "slice_api.h"
#include "slice_file.h"
#include "support_mesh.h"
#include "userinfo.h"

std::atomic<int> abortZslice{0};
std::atomic<int> sliceReturnStatus{0};
std::atomic<int> layercount{0};

void ResetSlicerGlobalsForTest() {
  ResetSliceApiGlobalsForTest();  // first: joins a run still going
  ResetUserinfoGlobalsForTest();
  ResetErrexitGlobalsForTest();
  ResetPolyBooleanGlobalsForTest();
  ResetBeamCompGlobalsForTest();
  ResetRaftGlobalsForTest();
  ResetContourGlobalsForTest();
  ResetSliceFileGlobalsForTest();
  ResetPartGlobalsForTest();
  ResetSupportMeshGlobalsForTest();
  abortZslice = 0;
  sliceReturnStatus = 0;
  layercount = 0;
}
