// Test resets of the readers' process-wide heights (used by
// ResetContourGlobalsForTest).
#pragma once

void ResetSeglistReaderForTest();
void ResetPolylistReaderForTest();
