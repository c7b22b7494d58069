// TILEINFO: the square tiles of the `tile` option, and the cut of a layer's
// contours into them. Values are in slice units; tiles of size `size` repeat
// every `spacing` = size + gap along x and y, starting at `offset`, and the
// pattern moves by `shift` from one layer to the next.
#pragma once

class POLYLIST;

class TILEINFO {
 public:
  double size = 0.0;
  double gap = 0.0;
  double offset = 0.0;
  double shift = 0.0;
  double spacing = 0.0;  // size + gap

  TILEINFO() = default;
  TILEINFO(double size_value, double gap_value, double offset_value, double shift_value);

  // Cuts the contours into the tiles of the list's layer: the offset becomes
  // that layer's start ((layer - 1) x shift + offset, modulo the spacing) and
  // the result is the intersection of the contours with the tiles. Consumes
  // list and returns the new list; a null list gives null and a list without
  // polylines is returned as it is. A spacing that is not positive (or tiles
  // too many to count) leaves the list as it is: there is no pattern to cut.
  POLYLIST* tile_polylist(POLYLIST* list);
};
