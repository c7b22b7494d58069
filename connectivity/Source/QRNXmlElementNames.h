// Element names of the XML files of the print-file packaging. The job file
// ("XC_") and the build summary ("XC_KORVOSUMMARY_") cross to and from korvoit,
// so their names are korvoit_formats' own; the print file's index ("XI_") is
// the library's.
#pragma once

#include "formats/BuildSummaryFormat.h"
#include "formats/JobXmlFormat.h"

namespace VarEze {

// The job file korvoit reads.
using korvoit::formats::XC_CLIENT_VERSION;
using korvoit::formats::XC_DEFAULT_DENSITY;
using korvoit::formats::XC_DEFAULT_HATCH;
using korvoit::formats::XC_DEFAULT_KORVO;
using korvoit::formats::XC_DEFAULT_LAYER_THICKNESS;
using korvoit::formats::XC_DEFAULT_RAFT_EXTRUDER_ID;
using korvoit::formats::XC_DEFAULT_SUPPORTS_EXTRUDER_ID;
using korvoit::formats::XC_DEFAULT_UNITS;
using korvoit::formats::XC_EXTRUDER;
using korvoit::formats::XC_FIRMWARE_MIN_VERSION;
using korvoit::formats::XC_FIRMWARE_VERSION;
using korvoit::formats::XC_ID;
using korvoit::formats::XC_KORVO_CREATION;
using korvoit::formats::XC_MATERIAL;
using korvoit::formats::XC_NAME;
using korvoit::formats::XC_X_SIZE;
using korvoit::formats::XC_Y_SIZE;

// The build summary korvoit writes.
using korvoit::formats::XC_KORVOSUMMARY_BBE1;
using korvoit::formats::XC_KORVOSUMMARY_BBE2;
using korvoit::formats::XC_KORVOSUMMARY_BBE3;
using korvoit::formats::XC_KORVOSUMMARY_BREADTH;
using korvoit::formats::XC_KORVOSUMMARY_DENSITY;
using korvoit::formats::XC_KORVOSUMMARY_FIRMV;
using korvoit::formats::XC_KORVOSUMMARY_HEIGHT;
using korvoit::formats::XC_KORVOSUMMARY_KORVOITV;
using korvoit::formats::XC_KORVOSUMMARY_LAYERCOUNT;
using korvoit::formats::XC_KORVOSUMMARY_LAYERHEIGHT;
using korvoit::formats::XC_KORVOSUMMARY_LENGTH;
using korvoit::formats::XC_KORVOSUMMARY_MCE1;
using korvoit::formats::XC_KORVOSUMMARY_MCE2;
using korvoit::formats::XC_KORVOSUMMARY_MCE3;
using korvoit::formats::XC_KORVOSUMMARY_MINFIRMV;
using korvoit::formats::XC_KORVOSUMMARY_MLE1;
using korvoit::formats::XC_KORVOSUMMARY_MLE2;
using korvoit::formats::XC_KORVOSUMMARY_MLE3;
using korvoit::formats::XC_KORVOSUMMARY_MWE1;
using korvoit::formats::XC_KORVOSUMMARY_MWE2;
using korvoit::formats::XC_KORVOSUMMARY_MWE3;
using korvoit::formats::XC_KORVOSUMMARY_PATTERN;
using korvoit::formats::XC_KORVOSUMMARY_PMODEL;
using korvoit::formats::XC_KORVOSUMMARY_RAFT;
using korvoit::formats::XC_KORVOSUMMARY_ROOT;
using korvoit::formats::XC_KORVOSUMMARY_SUPPORTS;
using korvoit::formats::XC_KORVOSUMMARY_TIME;

// The print file's index, "index.xml".
inline constexpr const char* XI_BUILD_PACKAGE = "build_package";
// The writer gives each package an element of this name, while the reader takes each child element
// of "build_package" as a build without looking at its name.
inline constexpr const char* XI_BUILD = "build";
// Type and version are kept as text on both sides; no number is parsed from them.
inline constexpr const char* XI_TYPE = "type";
inline constexpr const char* XI_VERSION = "version";
inline constexpr const char* XI_BUILD_FILE = "build_file";
// GetIsometricViewImage looks this value up as an entry name in the archive. It therefore has to
// equal the name AddToArchive stored, which is the file's path without the base folder, byte for
// byte.
inline constexpr const char* XI_PREVIEW_ISOMETRIC = "preview_isometric";
// GetFrontViewColorImage writes out the entry named here, not the one named under
// XI_PREVIEW_ELEVATION.
inline constexpr const char* XI_PREVIEW_ELEVATION_LARGE = "preview_elevation_large";
// This text is also the beginning of three other names: the large, the greyscale and the
// filled-percent one. The reader compares whole names, so a prefix comparison would mix them up.
inline constexpr const char* XI_PREVIEW_ELEVATION = "preview_elevation";
inline constexpr const char* XI_PREVIEW_ELEVATION_GREYSCALE = "preview_elevation_greyscale";
inline constexpr const char* XI_MATERIALS = "materials";
// A stem, not a whole element name: the writer appends the extruder's number, so extruder 2
// becomes "extruder2".
inline constexpr const char* XI_EXTRUDER = "extruder";
// The code is read as an integer; length, recycled and weight beside it are read as floating-point
// numbers.
inline constexpr const char* XI_CODE = "code";
inline constexpr const char* XI_LENGTH = "length";
// The constant and its text differ: the element in the file is "recycled", and the text is what
// existing archives hold.
inline constexpr const char* XI_RECYCLED_BOTTLES = "recycled";
inline constexpr const char* XI_MATERIAL_WEIGHT = "weight";
inline constexpr const char* XI_BUILD_TIME = "build_time";
inline constexpr const char* XI_BUILD_STYLE = "build_style";
inline constexpr const char* XI_LAYER_COUNT = "layer_count";
// Read as a floating-point number, unlike the layer count, so a height such as 0.2 keeps its
// fraction.
inline constexpr const char* XI_LAYER_HEIGHT = "layer_height";
inline constexpr const char* XI_HATCH_PATTERN = "hatch_pattern";
inline constexpr const char* XI_SUPPORTS = "supports";
inline constexpr const char* XI_RAFTS = "rafts";
inline constexpr const char* XI_X_EXTENTS = "x_extents";
inline constexpr const char* XI_Y_EXTENTS = "y_extents";
inline constexpr const char* XI_Z_EXTENTS = "z_extents";
// The file says "filled" where the constant says FILLUP; the text must stay as it is for written
// and read indexes to match.
inline constexpr const char* XI_PREVIEW_ELEVATION_FILLUP_PERCENT =
    "preview_elevation_filled_percent";

}  // namespace VarEze
