// Reader of text segment files, one layer per call:
//   L <height>            first lower height (comments "!" and "//" before it)
//   x1 y1 x2 y2           one line per segment
//   L <height>            upper height of the layer, lower height of the next
#include <cctype>
#include <cstdio>
#include <memory>
#include <string>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/seglist.h"
#include "korvoit/zsliceNT/slice_numeric.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/transformation.h"
#include "korvoit/zsliceNT/userinfo.h"

using korvoit::slicer::state;

namespace {

// Before the first layer: no upper height read yet.
constexpr double kNoUpperHeight = -1.0;

double transform_z(double z) {
  return (state().ui && state().ui->transformation) ? state().ui->transformation->transform_z(z)
                                                    : z;
}

bool is_comment(const std::string& line) {
  return line.empty() || line[0] == '!' || line.compare(0, 2, "//") == 0;
}

// The next non-empty line, or null at the end of the file.
const std::string* next_line(STREAM* stream, std::string& line) {
  while (stream->read_line(line) != nullptr) {
    if (!line.empty()) return &line;
  }
  return nullptr;
}

bool starts_with_letter(const std::string& line) {
  return !line.empty() && std::isalpha(static_cast<unsigned char>(line[0]));
}

// The height of a "word height" line; false when there is none.
bool height_of(const std::string& line, double& height) {
  return std::sscanf(line.c_str(), "%*s %lf", &height) == 1;
}

}  // namespace

SEGLIST* SEGLIST::read_ascii_seglist(STREAM* stream) {
  if (stream == nullptr) return nullptr;
  std::string line;
  double lower = state().segmentUpperHeight;
  if (state().segmentUpperHeight == kNoUpperHeight) {
    bool found = false;
    while (stream->read_line(line) != nullptr) {
      if (is_comment(line)) continue;
      double h = 0.0;
      if ((line[0] != 'L' && line[0] != 'l') || !height_of(line, h)) {
        errexit("ERROR #4010:  Bad input line: %s", line.c_str());
      }
      lower = transform_z(h);
      found = true;
      break;
    }
    if (!found) return nullptr;
  }

  if (next_line(stream, line) == nullptr) return nullptr;
  auto list = std::make_unique<SEGLIST>(0u, 0.0, 0.0);
  double upper = 0.0;
  for (;;) {
    DPOINT ends[2];
    if (std::sscanf(line.c_str(), "%lg %lg %lg %lg", &ends[0].x, &ends[0].y, &ends[1].x,
                    &ends[1].y) != 4) {
      errexit("ERROR #4011:  Bad input line: %s", line.c_str());
    }
    if (state().ui && state().ui->transformation)
      SEGMENT::transform_segment(ends, *state().ui->transformation);
    for (DPOINT& p : ends) {
      p.x = ctos(p.x, CTOS_AXIS_X, CTOS_ROUND);
      p.y = ctos(p.y, CTOS_AXIS_Y, CTOS_ROUND);
    }
    if (!(ends[0] == ends[1])) {  // a piece of no length is dropped
      auto s = std::make_unique<SEGMENT>(ends[0], ends[1], 1, 0u);
      list->append_segment(s.get(), 1);
      s.release();
    }
    if (next_line(stream, line) == nullptr) errexit("ERROR #4012:  No upper limit for data\n");
    if (starts_with_letter(line)) {
      double h = 0.0;
      if (!height_of(line, h)) errexit("ERROR #4013:  Bad input line: %s", line.c_str());
      upper = transform_z(h);
      state().segmentUpperHeight = upper;
      break;
    }
  }
  list->bottom_z = ctos(lower, CTOS_AXIS_Z, CTOS_SNAP);
  list->top_z = ctos(upper, CTOS_AXIS_Z, CTOS_SNAP);
  return list.release();
}

SEGLIST* SEGLIST::read_binary_seglist(STREAM*) {
  errexit("ERROR #4014:  Binary segment input inoperative with this release");
}
