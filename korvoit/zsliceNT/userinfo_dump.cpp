// The debug dump of a run record (debug bit 0), written through dump.
#include <cstdint>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/hatchinfo.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/transformation.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "korvoit/zsliceNT/zrange.h"

namespace {

// Values other than 0 and 1 print as "?", so a flag that holds, say, 2 stands out instead of
// passing for true.
const char* truth(int value) {
  if (value == 0) return "false";
  if (value == 1) return "true";
  return "?";
}

const char* axis_name(int axis) {
  static const char* const kNames[] = {"x", "y", "z"};
  return axis >= 0 && axis <= 2 ? kNames[axis] : "?";
}

// The value itself is the table index, unlike in style_name, so this relies on DATA_TRIANGLES
// being 0 and on the names following the order of the constants.
const char* data_name(int data) {
  static const char* const kNames[] = {"triangles", "segments", "polylines"};
  return data >= DATA_TRIANGLES && data <= DATA_POLYLINES ? kNames[data] : "?";
}

// The index is counted from STYLE_UNDERSIZE, so the constants may start at another number but must
// stay consecutive and in the table's order; STYLE_UNDERSIZE + 2 prints midcut.
const char* style_name(int style) {
  static const char* const kNames[] = {"undersize", "lowcut", "midcut", "highcut", "oversize"};
  return style >= STYLE_UNDERSIZE && style <= STYLE_OVERSIZE ? kNames[style - STYLE_UNDERSIZE]
                                                             : "?";
}

// For display only: where unsigned long has 32 bits, as on 64-bit Windows, the upper half of the
// pointer is dropped.
unsigned long address(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p));
}

}  // namespace

void USERINFO::dumpAll() {
  dump("USERINFO %08lx:\n", address(this));
  dump("alternating sequencing rotation=%ld\n", static_cast<long>(alt));
  dump("axis=%s\n", axis_name(axis));
  dump("bordersonly=%s\n", truth(bordersonly));
  dump("byteorder=%d\n", byteorder);
  dump("carriage=%s\n", truth(carriage));
  dump("data=%s\n", data_name(data));
  dump("debug=%d\n", debug);
  dump("eps=%lg\n", eps);
  dump("fill start subtraction=%lg\n", fillSub[0]);
  dump("fill finish subtraction=%lg\n", fillSub[1]);
  dump("hatch start subtraction=%lg\n", hatchSub[0]);
  dump("hatch finish subtraction=%lg\n", hatchSub[1]);
  // The loop runs over the addresses of the list pointers, so ownership stays with the record; a
  // list that is not set leaves no trace in the dump.
  for (const auto* list :
       {&downFillList, &downHatchList, &layerHatchList, &upFillList, &upHatchList})
    if (*list) (*list)->dump_hatchinfolist();
  dump("layeronly=%s\n", truth(layeronly));
  dump("lmax=%d\n", lmax);
  dump("lmin=%d\n", lmin);
  dump("max=%lg %lg %lg\n", max[0], max[1], max[2]);
  dump("maxdim=%lg %lg\n", maxdim[0], maxdim[1]);
  dump("min=%lg %lg %lg\n", min[0], min[1], min[2]);
  dump("mirror=%s\n", truth(mirror));
  dump("nhatch=%d\n", nhatch);
  dump("nz=%d\n", nz);
  dump("overcure=%lg\n", overcure);
  parameterList.dump_parameterlist();
  // Like transformation further down, rangelist is used without a null test and must be set before
  // a dump. This call also checks the list's links and calls errexit when they are broken.
  rangelist->dump_rangelist();
  dump("raw=%s\n", truth(raw));
  dump("reorient=%s\n", truth(reorient));
  dump("res=%lg\n", res);
  dump("screen2=%s\n", truth(screen2));
  for (const auto* stream : {&asgstlFile, &triangleFile, &auxFile, &messageFile, &solubleFile,
                             &raftFile, &shellFile, &sliceFile, &parameterFile, &logFile})
    if (*stream) (*stream)->dump_stream();
  dump("style=%s\n", style_name(style));
  if (tileGiven) {
    dump("TILEINFO %08lx:\n", address(tileValues));
    dump("size=%lg\n", tileValues[0]);
    dump("gap=%lg\n", tileValues[1]);
    dump("offset=%lg\n", tileValues[2]);
    dump("shift=%lg\n", tileValues[3]);
    // Derived here from size plus gap: a size of 5 and a gap of 1 print 6.
    dump("spacing=%lg\n", tileValues[0] + tileValues[1]);
  }
  transformation->dump_transformation();
  dump("unit=%d\n", unit);
  dump("version=%s\n", version.c_str());
  dump("window:  ");
  if (window) window->dump_polylist();
}
