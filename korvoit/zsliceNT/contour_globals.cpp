#include "contour_globals.h"

#include "polylist.h"

void ResetContourGlobalsForTest() {
  ResetSeglistReaderForTest();
  ResetPolylistReaderForTest();
  readSLCHeader = 0;
  deleteVertexFreeList();
  deletePolylineFreeList();
}
