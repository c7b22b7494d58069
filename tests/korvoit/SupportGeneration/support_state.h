// Every process-wide value of the mesh layer, region finding and support
// generation back at its start, for tests that run the stages and their
// parts one after the other in one process.
#pragma once

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/compressed.h"
#include "korvoit/SupportGeneration/ctl.h"
#include "korvoit/SupportGeneration/ctl2odf_status.h"
#include "korvoit/SupportGeneration/file_utils.h"
#include "korvoit/SupportGeneration/generate_defaults.h"
#include "korvoit/SupportGeneration/grid_index.h"
#include "korvoit/SupportGeneration/mesh_edges.h"
#include "korvoit/SupportGeneration/odf.h"
#include "korvoit/SupportGeneration/parameters.h"
#include "korvoit/SupportGeneration/region_settings.h"
#include "korvoit/SupportGeneration/solid_rep.h"
#include "korvoit/SupportGeneration/support_globals.h"
#include "korvoit/SupportGeneration/units.h"

inline void ResetSupportGlobalsForTest() {
  grid_size = kDefaultGridSize;
  grid_box_limit = kDefaultGridBoxLimit;
  clear_grid_refusal();
  debug_flag = 0;
  verbose_flag = 0;
  ResetUnitFlagsForTest();
  RegisterSuplimentalErrorHandler(nullptr);
  ResetParameterTableForTest();
  ResetOdfFileForTest();
  ResetDefaultDirsForTest();
  ResetCompressedStlForTest();
  MIN_DISTANCE = kDefaultMinDistance;
  ResetRegionSettingsForTest();
  release_edge_model_globals();
  solid_rep.reset();
  close_ctl2odf_message_file();
  ResetGenerateDefaultsForTest();
}
