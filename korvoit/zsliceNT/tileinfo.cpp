#include "korvoit/zsliceNT/tileinfo.h"

#include <climits>
#include <cmath>
#include <memory>

#include "korvoit/zsliceNT/contour_boolean.h"
#include "korvoit/zsliceNT/polylist.h"

namespace {

// Rounds a tile count to the nearest whole number (x + 1.5 truncated, for a
// count derived from the number of spacings between the first and last tile).
constexpr double kCountRounding = 1.5;

bool fits_int(double v) { return std::isfinite(v) && v > INT_MIN && v < INT_MAX; }

// First tile start and tile count along one axis, from the floor and ceiling
// spacing numbers lo and hi; false when they do not fit an int.
bool tile_axis(double o, double spacing, double lo, double hi, int& first, int& count) {
  const double start = o + (lo + 1) * spacing;
  const double last = o + (hi - 1) * spacing;
  if (!fits_int(start) || !fits_int(last)) return false;
  first = static_cast<int>(start);
  const double n = (static_cast<int>(last) - first) / spacing + kCountRounding;
  if (!fits_int(n)) return false;
  count = static_cast<int>(n);
  return true;
}

POLYLINE* tile_square(double x0, double y0, double size) {
  auto tile = std::make_unique<POLYLINE>();
  const DPOINT corners[4] = {{x0, y0}, {x0 + size, y0}, {x0 + size, y0 + size}, {x0, y0 + size}};
  for (const DPOINT& c : corners) {
    auto v = std::make_unique<VERTEX>(c.x, c.y, 0);
    tile->append_vertex(v.get(), 1);
    v.release();
  }
  tile->close_polyline();
  return tile.release();
}

}  // namespace

TILEINFO::TILEINFO(double size_value, double gap_value, double offset_value, double shift_value)
    : size(size_value),
      gap(gap_value),
      offset(offset_value),
      shift(shift_value),
      spacing(size_value + gap_value) {}

POLYLIST* TILEINFO::tile_polylist(POLYLIST* list) {
  if (list == nullptr || list->head == nullptr) return list;
  const double s = spacing;
  if (!(s > 0.0) || !std::isfinite(s)) return list;

  offset = std::fmod((static_cast<double>(list->layer) - 1.0) * shift + offset, s);
  const double o = offset;
  const double c = floor2((list->min.x - o - size) / s);
  const double f = ceil2((list->max.x - o) / s);
  const double l = floor2((list->min.y - o - size) / s);
  const double t = ceil2((list->max.y - o) / s);
  int x_first = 0, columns = 0, y_first = 0, rows = 0;
  if (!tile_axis(o, s, c, f, x_first, columns) || !tile_axis(o, s, l, t, y_first, rows))
    return list;

  auto tiles = std::make_unique<POLYLIST>(list->layer, list->bottom_z, list->top_z);
  for (int i = 0; i < columns; ++i)
    for (int j = 0; j < rows; ++j) {
      std::unique_ptr<POLYLINE> tile(tile_square(i * s + x_first, j * s + y_first, size));
      tiles->append_polyline(tile.get());
      tile.release();
    }
  return POLYLIST::intersect_polylists(list, tiles.release(), KEEP_NO_OPERAND);
}
