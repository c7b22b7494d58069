/*
 * Defines the process-wide settings with the values they hold at start.
 */
#include "korvoit/SupportGeneration/support_globals.h"

#include "korvoit/SupportGeneration/grid_index.h"

short grid_size = kDefaultGridSize;
std::int64_t grid_box_limit = kDefaultGridBoxLimit;
int debug_flag = 0;
int verbose_flag = 0;
