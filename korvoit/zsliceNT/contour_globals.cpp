/*
 * Resets the contour readers, then releases the cached vertex and polyline storage if none is in
 * use.
 */
#include "korvoit/zsliceNT/contour_globals.h"

#include "korvoit/zsliceNT/polylist.h"

void ResetContourGlobalsForTest() {
  ResetSeglistReaderForTest();
  ResetPolylistReaderForTest();
  readSLCHeader = 0;
  deleteVertexFreeList();
  deletePolylineFreeList();
}
