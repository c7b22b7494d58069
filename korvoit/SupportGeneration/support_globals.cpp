#include "support_globals.h"

#include "asg_error.h"
#include "compressed.h"
#include "ctl.h"
#include "ctl2odf_status.h"
#include "file_utils.h"
#include "generate_defaults.h"
#include "mesh_edges.h"
#include "odf.h"
#include "parameters.h"
#include "region_settings.h"
#include "solid_rep.h"
#include "units.h"

short grid_size = kDefaultGridSize;
int debug_flag = 0;
int verbose_flag = 0;

void ResetSupportGlobalsForTest() {
  grid_size = kDefaultGridSize;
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
