// A contour part: ready-made contour layers streamed from the intermediate
// file, each handed out for the layers it spans.
//
// Record of one contour layer (host byte order): bottom z and top z as
// floats, the polyline count (signed 32-bit), then per polyline a closure
// byte, the vertex count (signed 32-bit) and x, y float pairs.
#include <cstdint>
#include <memory>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/part.h"
#include "korvoit/zsliceNT/stream.h"

namespace {

template <class T>
bool read_value(STREAM* file, T& value) {
  return file != nullptr && file->fread_(&value, sizeof value, 1, 0) == 1;
}

}  // namespace

POLYPART::POLYPART(STREAM* file_) : PART(file_, PART_TYPE_POLYLINES) {}

POLYPART::~POLYPART() = default;

void POLYPART::read_part(double z) {
  for (;;) {
    float bottom = 0.0f;
    float top = 0.0f;
    std::int32_t polylines = 0;
    if (!read_value(file, bottom) || !read_value(file, top) || !read_value(file, polylines)) return;
    auto list = std::make_unique<POLYLIST>(0u, bottom, top);
    for (std::int32_t i = 0; i < polylines; ++i) {
      std::uint8_t closed = 0;
      std::int32_t vertices = 0;
      if (!read_value(file, closed)) {
        errexit("ERROR #3026:  Error reading polyline closure from Internal file\n");
      }
      if (!read_value(file, vertices))
        errexit("ERROR #3027:  Error reading vertex count from Internal file\n");
      auto polyline = std::make_unique<POLYLINE>();
      for (std::int32_t k = 0; k < vertices; ++k) {
        float xy[2];
        if (file->fread_(xy, sizeof xy[0], 2, 0) != 2) {
          errexit("ERROR #3028:  Error reading vertex from Internal file\n");
        }
        polyline->append_vertex(new VERTEX(xy[0], xy[1], 0), 1);
      }
      if (closed != 0) polyline->close_polyline();
      list->append_polyline(polyline.get());
      polyline.release();  // the list owns it now
    }
    POLYLIST* stored = list.release();
    stored->link_into_chain(&polylists);
    if (!(z > stored->bottom_z)) return;
  }
}

POLYLIST* POLYPART::slice_part(int layer, double bottom, double top, POLYLIST**) {
  read_part(top);
  const auto n = static_cast<std::uint32_t>(layer);
  for (;;) {
    POLYLIST* stored = polylists.first;
    if (stored == nullptr || top <= stored->bottom_z)
      return finish_layer(new POLYLIST(n, bottom, top));
    if (bottom < stored->top_z) {
      auto* copy = new POLYLIST(stored, 0);
      copy->layer = n;
      copy->bottom_z = bottom;
      copy->top_z = top;
      return finish_layer(copy);
    }
    delete stored;  // ends below this layer; unlinks itself
  }
}
