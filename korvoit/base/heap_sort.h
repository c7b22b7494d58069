// Heap sorts of arrays of record pointers, ordered through a comparison
// callback or by a numeric field at a byte offset inside each record. Used by
// the mesh layer, region finding, support generation and the layer slicer.
//
// All four run the same 1-based heap sort, so records with equal keys end in
// the same (unstable, but reproducible) order on every run and every caller.
#pragma once

// Sorts the n pointers ascending in the order greater defines: greater(a, b)
// returns non-zero when a belongs after b. n < 2 leaves the array untouched.
void UTL_heap_sort(void** items, int n, int (*greater)(void* a, void* b));

// Sort the n pointers ascending by the int32, float or double found at the
// byte offset inside each pointed record (no alignment needed).
void UTL_sort_int_offset(void** items, int n, int offset);
void UTL_sort_float_offset(void** items, int n, int offset);
void UTL_sort_double_offset(void** items, int n, int offset);
