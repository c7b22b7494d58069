// The slicer's entries into the polygon library: booleans and beam-width
// compensation of its contour lists. The lists are converted to the
// library's values (scaled for precision in high-fidelity mode), run through
// the engine and converted back; coordinates beyond the engine's range end
// the run with the slicer's unit-range errors (#2000, #2001).
#pragma once

class POLYLIST;

// Modes of boolean_polylists2.
inline constexpr int BOOLEAN_UNION = 1;
inline constexpr int BOOLEAN_INTERSECTION = 2;

// Union (mode 1) or intersection (mode 2) of two contour lists, either of
// which may be null. Consumes both lists and returns a new one owned by the
// caller.
POLYLIST* boolean_polylists2(POLYLIST* first, POLYLIST* second, int mode);

// The same with second's polylines turned round when reverse_second is set
// (as a copy made with POLYLIST(second, 1) gives them), and each list
// consumed only when it is not kept: a kept list is read where it is, not
// copied, and stays as it was. The result is the one boolean_polylists2
// gives for copies of the kept lists.
POLYLIST* boolean_polylists_keeping(POLYLIST* first, bool keep_first, POLYLIST* second,
                                    bool keep_second, bool reverse_second, int mode);

// The list offset by d (slice units) with the beam-width compensation. d = 0
// returns list itself untouched; otherwise list is consumed and a new list
// (possibly without polylines) returned.
POLYLIST* checked_inset(POLYLIST* list, double d);
