// The fixed description table of the support parameters: names in index order
// and the defaults, limits, steps, dimensions and groups that
// one_time_initialization fills in.
#include "korvoit/SupportGeneration/parameters.h"

#include "korvoit/SupportGeneration/mesh_state.h"

// Holds the fixed names and groups of the support parameters and fills the shared description
// table through initialize, which finds each row by its name. A name's position is its index in
// the table and in each set's values and flags, and the dumps write in that order, so moving a
// name changes what an integer index means. The list has 101 names in 112 slots; the rest are
// null, and loops stop at number_parameters, which must grow with the list. The PARAMETERS
// constructor runs the fill when the table is not yet initialized, then copies the defaults into
// its values.
const char* const PARAMETERS::names[PARAMETERS::kTableEntries] = {
    "Fast Wire Frame",
    "Part Transparency",
    "Show Everything During Move",
    "Single Light Source",
    "Part Around Selection Only",
    "Freeze Part Around Selection",
    "Show Defaults/Ranges",
    "Suspend Auto Render",
    "Perspective",
    "Use Supports",
    "Use Sierras",
    "Use Separators",
    "Use Braces",
    "Use Solid Braces",
    "Opening Height",
    "Opening Bottom Width",
    "Separator Height",
    "Use Gussets",
    "Use Projected Edges",
    "Support Interior Perims",
    "Line Spacing",
    "Supported Cutaway",
    "Minimum Angle",
    "Minimum Area",
    "Top Contact",
    "Top Space",
    "Top Height",
    "Top Intersect",
    "Point Intersect",
    "Bottom Contact",
    "Bottom Space",
    "Bottom Height",
    "Bottom Intersect",
    "Minimum Brace Width",
    "Minimum Top Brace Width",
    "Brace Width",
    "Brace Interval",
    "Minimum Base Width",
    "Minimum Part Height",
    "Use Enhancing",
    "Unsupported Inset",
    "Double Edge Distance",
    "Use Flags",
    "Use Gusset Sierras",
    "Mixed Mode",
    "Gusset Angle",
    "Maximum Gusset Length",
    "Minimum Gusset Length",
    "Top Sierras Intersect",
    "Top Sierras Height",
    "Side Sierras Intersect",
    "Side Sierras Height",
    "Maximum Pole Height",
    "Resolution",
    "Use Scaffold",
    "Scaffold Extra X",
    "Scaffold Extra Y",
    "Scaffold Extra Z",
    "Support Bottom",
    "Grid Size",
    "VTC Normal",
    "Extents Check",
    "Merge Regions",
    "Remove Overlapping",
    "Remove Self Supporting",
    "Subtract Regions",
    "Sort Regions",
    "Partially Supported Test Length",
    "Min Width For Triangle Inclusion",
    "Region DMethod",
    "Support DMethod",
    "Part DMethod",
    "Region SMethod",
    "Support SMethod",
    "Part SMethod",
    "TR Display Limit",
    "Z Compensation",
    "Brace Push Up",
    "Strand Thickness",
    "Projection Offset Height",
    "Top Interface Intersect Height",
    "Top Interface Exposed Height",
    "Strand Spacing",
    "Triangular Offset Width",
    "Projection Thickness",
    "Modify Parameters Dynamically",
    "Support Pattern",
    "Bottom Interface Intersect Height",
    "Bottom Interface Exposed Height",
    "Ignore Close Cad Vertices",
    "Support Lowest Perimeter Only",
    "Lowest Perimeter Support Tolerance",
    "Ignore Enclosed Regions",
    "XHatch",
    "YHatch",
    "XHatchSpacing",
    "YHatchSpacing",
    "Check Part Support Interfere",
    "UseDiagHatch",
    "Min_Sidewall_Clearance",
    "Intersection_Trimback",
};

// A group's position is the number group_index returns and the table stores. Only the first four
// characters are compared and the first match wins, so a new group must differ from the others
// within them. An unrecognized name falls back to group 0, "Viewer Preferences", after message 26.
const char* const PARAMETERS::groupNames[PARAMETERS::kGroupCount] = {
    "Viewer Preferences", "Basic Support", "Attachment", "Gusset", "Scaffold",
    "Separator",          "Brace",         "FinePoint",  "Ignore",
};

// Rewrites the table that other sets read too: they see the new defaults, limits and steps but
// keep their own values. This set's values are left at zero and its set flags untouched, so the
// constructor and re_initialization both call useDefaults afterwards. Steps replaced through
// new_quant are overwritten here.
void PARAMETERS::one_time_initialization(short grid) {
  for (int i = 0; i < number_parameters; ++i) values[i] = 0.0f;

  // "Grid Size" defaults to the grid itself, and attachment and cutaway
  // lengths snap to whole boxes of the grid (thousandths to inches).
  const float grid_default = grid;
  // The cast comes before the division because a whole-number division would give 0 for a grid
  // below 1000. A grid of 8 gives a step of 0.008; a grid of 0 gives step 0, which means no
  // snapping.
  const float grid_step = static_cast<float>(grid) / 1000.0f;

  // name, default, minimum, maximum, type, dim, [step,] group
  initialize("Fast Wire Frame", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Viewer Preferences");
  // For a flag, set turns each non-zero number into 1 and skips the limits, so a file value of 5
  // is stored as 1. The limits 0 and 1 are still what Min, Max and GetParameterInfo report.
  initialize("Part Transparency", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Viewer Preferences");
  initialize("Show Everything During Move", 0.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Viewer Preferences");
  initialize("Single Light Source", 0.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Viewer Preferences");
  initialize("Part Around Selection Only", 0.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Viewer Preferences");
  initialize("Freeze Part Around Selection", 0.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Viewer Preferences");
  initialize("Show Defaults/Ranges", 0.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Viewer Preferences");
  initialize("Suspend Auto Render", 0.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Viewer Preferences");
  // The "Ignore" group changes only the stored group number: such a parameter is still set, read
  // from files and dumped like the others.
  initialize("Perspective", 0.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Ignore");
  initialize("Use Supports", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Basic Support");
  initialize("Use Sierras", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Basic Support");
  initialize("Use Separators", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Basic Support");
  initialize("Use Braces", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Basic Support");
  initialize("Use Solid Braces", 0.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Basic Support");
  // Without a step argument the other overload passes step 0, so the default is stored exactly as
  // written and set only clamps. Dimension 1 makes con_value multiply once by 1000: 0.05 becomes
  // 50.
  initialize("Opening Height", 0.05f, 0.0f, 2.0f, PARAM_NUMBER, 1, "Separator");
  // The default equals the minimum, so a smaller value passed to set comes back up to 0.07.
  initialize("Opening Bottom Width", 0.07f, 0.07f, 0.4f, PARAM_NUMBER, 1, "Separator");
  initialize("Separator Height", 0.12f, 0.05f, 25.0f, PARAM_NUMBER, 1, "Separator");
  initialize("Use Gussets", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Basic Support");
  initialize("Use Projected Edges", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Basic Support");
  // Dimension 1 applies to flags as well: con_value gives 1000 for on and 0 for off, while value
  // gives 1 and 0.
  initialize("Support Interior Perims", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 1, "Basic Support");
  initialize("Line Spacing", 0.4f, 0.1f, 5.0f, PARAM_NUMBER, 1, "Basic Support");
  // The extra number before the group selects the overload with a step, which snaps the default
  // too. With a grid of 8, 0.15 / 0.008 is 18.75, which rounds to 19 steps, so the default becomes
  // 0.152.
  initialize("Supported Cutaway", 0.15f, 0.0f, 2.0f, PARAM_NUMBER, 1, grid_step, "Basic Support");
  // Dimension 0 leaves the number unscaled in con_value, which only rounds it: 25 stays 25.
  initialize("Minimum Angle", 25.0f, 0.0f, 180.0f, PARAM_NUMBER, 0, "Ignore");
  // Dimension 2 marks an area, scaled by 1000 twice: 0.005 becomes 5000 square thousandths.
  initialize("Minimum Area", 0.005f, 0.0f, 2.0f, PARAM_NUMBER, 2, "Ignore");
  // Snapping counts steps from the minimum. This default lies on the minimum, so it stays 0 for
  // any grid.
  initialize("Top Contact", 0.0f, 0.0f, 2.0f, PARAM_NUMBER, 1, grid_step, "Attachment");
  // The stored default depends on the grid: with a grid of 6, 0.1 is 16.67 steps, rounded to 17,
  // giving 0.102.
  initialize("Top Space", 0.1f, 0.0f, 2.0f, PARAM_NUMBER, 1, grid_step, "Attachment");
  initialize("Top Height", 0.12f, 0.0f, 2.0f, PARAM_NUMBER, 1, "Attachment");
  // The minimum lies below zero, so set keeps small negative values, down to -0.02.
  initialize("Top Intersect", 0.012f, -0.02f, 2.0f, PARAM_NUMBER, 1, "Attachment");
  initialize("Point Intersect", 0.02f, -0.02f, 2.0f, PARAM_NUMBER, 1, "Attachment");
  initialize("Bottom Contact", 0.0f, 0.0f, 2.0f, PARAM_NUMBER, 1, grid_step, "Attachment");
  initialize("Bottom Space", 0.1f, 0.0f, 2.0f, PARAM_NUMBER, 1, grid_step, "Attachment");
  initialize("Bottom Height", 0.12f, 0.0f, 2.0f, PARAM_NUMBER, 1, "Attachment");
  initialize("Bottom Intersect", 0.012f, -0.02f, 2.0f, PARAM_NUMBER, 1, "Attachment");
  initialize("Minimum Brace Width", 0.4f, 0.0f, 1.0f, PARAM_NUMBER, 1, "Brace");
  initialize("Minimum Top Brace Width", 0.05f, 0.0f, 1.0f, PARAM_NUMBER, 1, "Brace");
  initialize("Brace Width", 0.1f, 0.0f, 1.0f, PARAM_NUMBER, 1, "Ignore");
  initialize("Brace Interval", 0.5f, 0.1f, 1.0f, PARAM_NUMBER, 1, "Brace");
  initialize("Minimum Base Width", 0.45f, 0.0f, 2.0f, PARAM_NUMBER, 1, "Ignore");
  initialize("Minimum Part Height", 0.4f, 0.0f, 1.0f, PARAM_NUMBER, 1, "Ignore");
  initialize("Use Enhancing", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 1, "Ignore");
  initialize("Unsupported Inset", 0.005f, -5.0f, 5.0f, PARAM_NUMBER, 1, "Basic Support");
  // This step is fixed instead of following the grid: setting 0.013 gives 2.6 steps, rounded to 3,
  // so 0.015 is stored. Because the step is non-zero, new_quant replaces it along with the grid
  // steps.
  initialize("Double Edge Distance", 0.05f, 0.0f, 1.0f, PARAM_NUMBER, 1, 0.005f, "Basic Support");
  initialize("Use Flags", 0.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Gusset");
  initialize("Use Gusset Sierras", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Gusset");
  initialize("Mixed Mode", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Gusset");
  initialize("Gusset Angle", 45.0f, 0.0f, 80.0f, PARAM_NUMBER, 0, "Gusset");
  initialize("Maximum Gusset Length", 1.0f, 0.05f, 2.0f, PARAM_NUMBER, 1, "Gusset");
  initialize("Minimum Gusset Length", 0.0f, 0.0f, 0.5f, PARAM_NUMBER, 1, "Gusset");
  initialize("Top Sierras Intersect", 0.016f, 0.0f, 1.0f, PARAM_NUMBER, 1, "Gusset");
  initialize("Top Sierras Height", 0.06f, 0.0f, 2.0f, PARAM_NUMBER, 1, "Gusset");
  initialize("Side Sierras Intersect", 0.016f, 0.0f, 1.0f, PARAM_NUMBER, 1, "Gusset");
  initialize("Side Sierras Height", 0.06f, 0.0f, 2.0f, PARAM_NUMBER, 1, "Gusset");
  initialize("Maximum Pole Height", 2.0f, 0.0f, 20.0f, PARAM_NUMBER, 1, "Gusset");
  initialize("Resolution", 1.0f, 0.0f, 10000.0f, PARAM_NUMBER, 0, "Ignore");
  initialize("Use Scaffold", 0.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Scaffold");
  initialize("Scaffold Extra X", 0.2f, -20.0f, 22.0f, PARAM_NUMBER, 1, "Scaffold");
  initialize("Scaffold Extra Y", 0.2f, -20.0f, 22.0f, PARAM_NUMBER, 1, "Scaffold");
  initialize("Scaffold Extra Z", 0.0f, -20.0f, 22.0f, PARAM_NUMBER, 1, "Scaffold");
  initialize("Support Bottom", 0.0f, 0.0f, 20.0f, PARAM_NUMBER, 1, "Basic Support");
  // The default changes with each rebuild for another grid. It is stored without clamping, as
  // initialize checks no default against its limits; only set applies them.
  initialize("Grid Size", grid_default, 0.001f, 1000.0f, PARAM_NUMBER, 1, "Ignore");
  initialize("VTC Normal", 0.4f, 0.0f, 1000.0f, PARAM_NUMBER, 1, "Ignore");
  initialize("Extents Check", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 1, "Ignore");
  initialize("Merge Regions", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 1, "Ignore");
  initialize("Remove Overlapping", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 1, "Ignore");
  initialize("Remove Self Supporting", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 1, "Ignore");
  initialize("Subtract Regions", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 1, "Ignore");
  initialize("Sort Regions", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 1, "Ignore");
  initialize("Partially Supported Test Length", 0.1f, 0.0f, 1000.0f, PARAM_NUMBER, 1, "Ignore");
  initialize("Min Width For Triangle Inclusion", 0.001f, 0.0f, 1000.0f, PARAM_NUMBER, 1, "Ignore");
  // A plain number without a step, so set keeps fractions between 0 and 2. With dimension 1,
  // con_value turns the default 1 into 1000.
  initialize("Region DMethod", 1.0f, 0.0f, 2.0f, PARAM_NUMBER, 1, "Ignore");
  initialize("Support DMethod", 1.0f, 0.0f, 2.0f, PARAM_NUMBER, 1, "Ignore");
  initialize("Part DMethod", 0.0f, 0.0f, 2.0f, PARAM_NUMBER, 1, "Ignore");
  initialize("Region SMethod", 0.0f, 0.0f, 2.0f, PARAM_NUMBER, 1, "Ignore");
  initialize("Support SMethod", 0.0f, 0.0f, 2.0f, PARAM_NUMBER, 1, "Ignore");
  initialize("Part SMethod", 0.0f, 0.0f, 1.0f, PARAM_NUMBER, 1, "Ignore");
  // The upper limit times 1000 exceeds the int range, so con_value returns INT_MAX for values near
  // it.
  initialize("TR Display Limit", -1.0f, -1.0f, 1e8f, PARAM_NUMBER, 1, "Ignore");
  initialize("Z Compensation", 0.0f, -0.1f, 1.0f, PARAM_NUMBER, 1, "Ignore");
  initialize("Brace Push Up", 0.14f, -2.0f, 2.0f, PARAM_NUMBER, 1, "Ignore");
  // The minimum is above zero, so setting 0 stores 0.002.
  initialize("Strand Thickness", 0.01f, 0.002f, 2.0f, PARAM_NUMBER, 1, "FinePoint");
  initialize("Projection Offset Height", 0.14f, 0.005f, 2.0f, PARAM_NUMBER, 1, "FinePoint");
  initialize("Top Interface Intersect Height", 0.01f, -2.0f, 2.0f, PARAM_NUMBER, 1, "FinePoint");
  initialize("Top Interface Exposed Height", 0.02f, 0.0f, 2.0f, PARAM_NUMBER, 1, "FinePoint");
  initialize("Strand Spacing", 0.12f, 0.01f, 2.0f, PARAM_NUMBER, 1, "FinePoint");
  initialize("Triangular Offset Width", 0.2f, 0.0f, 2.0f, PARAM_NUMBER, 1, "FinePoint");
  initialize("Projection Thickness", 0.01f, 0.002f, 2.0f, PARAM_NUMBER, 1, "FinePoint");
  initialize("Modify Parameters Dynamically", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "FinePoint");
  // A selection takes the number path in set: it is clamped to 0 to 1 but not forced to either
  // end, so 0.5 stays 0.5.
  initialize("Support Pattern", 0.0f, 0.0f, 1.0f, PARAM_SELECTION, 0, "FinePoint");
  initialize("Bottom Interface Intersect Height", 0.01f, -2.0f, 2.0f, PARAM_NUMBER, 1, "FinePoint");
  initialize("Bottom Interface Exposed Height", 0.02f, 0.0f, 2.0f, PARAM_NUMBER, 1, "FinePoint");
  initialize("Ignore Close Cad Vertices", 0.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Basic Support");
  initialize("Support Lowest Perimeter Only", 0.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Basic Support");
  // The default is also the maximum, so set can only lower it; 30 is stored as 23.
  initialize("Lowest Perimeter Support Tolerance", 23.0f, 0.0f, 23.0f, PARAM_NUMBER, 1,
             "Basic Support");
  initialize("Ignore Enclosed Regions", 0.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Basic Support");
  // The file reader joins a line's words with single spaces to rebuild the name, then matches it
  // exactly. A one-word name like this needs just the name and the number, the two-word minimum
  // for a line.
  initialize("XHatch", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Basic Support");
  initialize("YHatch", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Basic Support");
  initialize("XHatchSpacing", 0.4f, 0.1f, 5.0f, PARAM_NUMBER, 1, "Basic Support");
  initialize("YHatchSpacing", 0.4f, 0.1f, 5.0f, PARAM_NUMBER, 1, "Basic Support");
  initialize("Check Part Support Interfere", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Basic Support");
  initialize("UseDiagHatch", 1.0f, 0.0f, 1.0f, PARAM_FLAG, 0, "Basic Support");
  // The underscores are part of the name: a file line that writes spaces instead finds no entry,
  // is reported with message 25, and reading goes on.
  initialize("Min_Sidewall_Clearance", 0.2f, -20.0f, 22.0f, PARAM_NUMBER, 1, "Scaffold");
  initialize("Intersection_Trimback", 0.2f, -50.0f, 50.0f, PARAM_NUMBER, 1, "Scaffold");

  // Set last, once the rows are filled. While it is true, newly constructed sets take the table as
  // it stands, even if the grid size has changed since; re_initialization rebuilds it regardless.
  table().initialized = true;
}
