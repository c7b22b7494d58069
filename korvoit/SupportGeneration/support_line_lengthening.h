// Lengthening and copying whole lists of support lines: offset copies, short
// lines stretched at both ends. Region designers that want wider supports
// than their lines give use these; the support flow itself widens lines with
// SUPPORT_EVALUATOR::WidenSupportLine.
//
// Lengths are thousandths of an inch. An added end vertex lies on the line
// through the end segment, at the end vertex's height, marked as an
// extension (end_mark kEndMarkExtended) like every lengthened end.
#pragma once

class N_POLYLIST;

// Lines shorter than this are slender.
inline constexpr int kSlenderLineLength = 430;
// The most a slender line grows at each end.
inline constexpr int kSlenderExtensionLimit = 250;

// Appends to the list a copy of each of its polylines moved by offset in X
// and in Y.
void MakeAnOffsetSupport(N_POLYLIST* lines, int offset);
// Lengthens each line of at least two vertices shorter than
// kSlenderLineLength at both ends by half its length (at most
// kSlenderExtensionLimit), along its first and last segments.
void ConvertSlenderSupportsIntoZ(N_POLYLIST* lines);
// Walks the lines in order and lengthens each (of at least two vertices) at
// both ends by length / 2, until a line at least twice length long ends the
// walk; that line and the ones after it stay as they are.
void ExtendTheLengthOfSupport(N_POLYLIST* lines, int length);
