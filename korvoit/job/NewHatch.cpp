#include "korvoit/job/NewHatch.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Sizes the hatcher starts with; all of them only grow (doubling), so a
// hatcher holds what its largest contour needed. The record pool starts
// small: the slice file reader keeps one hatcher per thread, and a layer's
// fills meet their contours a few thousand times at most, so a pool of
// 100,000 records (1.6 MB, written through when made) per thread only
// raised the generator's peak.
constexpr int kInitialVertexCapacity = 4096;
constexpr int kInitialLineCapacity = 20000;
constexpr int kInitialSortCapacity = 512;

// A line that meets the contour this often is not a real part outline but a
// corrupt or degenerate contour; it gets no fill.
constexpr int kMaxMeetingsPerLine = 50000;
// All meetings of one call together (about 240 MB of records): a contour
// that crosses more lines than this is corrupt, and refusing it keeps the
// record pool from growing without bound.
constexpr int kMaxMeetingsPerCall = 20000000;
// The most lines one call may have (a table of 4 MB): even a 300 mm plate at
// a 1 µm spacing stays well below it.
constexpr double kMaxHatchLines = 1000000.0;
// Dashes of one interval: far more than any plate holds; beyond it the
// interval comes from coordinates no printer reaches.
constexpr double kMaxDashesPerInterval = 10000000.0;

// Dash lines make many pieces per meeting, so their result buffer starts
// this many times larger; the reservation itself stays bounded.
constexpr int kDashPiecesPerMeeting = 100;
constexpr int kMaxReservedPieces = 1 << 20;

constexpr double kDegToRad = 0.017453292519943;
// The dash rows are measured with this slightly different factor; rows of
// existing build files depend on it.
constexpr double kInterceptDegToRad = 0.017453292519444445;
// A y intercept this close to 0 counts as 0 (the row through the origin).
constexpr float kInterceptTolerance = 0.0001f;
// Rounds a row number that lands a hair below a whole number up to it.
constexpr double kRowRounding = 0.1;

// Hexagonal dashes are 2/√3 spacings long, so the three directions at 0, 60
// and 120 degrees meet in hexagons.
constexpr float kHexStepFactor = 1.1547005f;
// The dash grid starts this many steps below the origin, so every plate
// coordinate lies above its start.
constexpr float kDashGridStartSteps = 800.0f;

// When both pull-ins together exceed a piece, they are scaled so that this
// fraction of it stays, centred where it was.
constexpr float kRetractionKeep = 0.01f;

// Projections of the bounds' corners closer than this count as equal.
constexpr double kCornerTolerance = 0.00005;

bool IsVertical(float angle) { return angle == 90.0f || angle == 270.0f; }

// The length along a line that holds one dash of a dash pass: diamond
// dashes follow each other end to end, hexagonal ones leave two steps free.
float DashPeriod(int pass, float spacing) {
  return pass == kHatchPassDiamond ? spacing : 3.0f * spacing * kHexStepFactor;
}

// The most pieces a call may give: the dashes that cover the area (lines
// of one spacing each), plus two cut ends for every interval (at most one
// per two meetings) and one piece per line to spare. Plain lines (period 0)
// give one piece per interval, whatever the area.
int PieceLimit(double maxFillArea, float spacing, float period, int meetings, int n) {
  if (!(maxFillArea > 0.0)) return std::numeric_limits<int>::max();
  const double dashes = period > 0.0f ? maxFillArea / (static_cast<double>(spacing) * period) : 0.0;
  const double limit = dashes + static_cast<double>(meetings) + n + 1.0;
  return limit >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                  : static_cast<int>(std::ceil(limit));
}

// The fractions P and Q of a piece of this length that the start and end
// pull-ins take off.
void RetractionFractions(float startRetraction, float endRetraction, float length, float& P,
                         float& Q) {
  P = startRetraction / length;
  Q = endRetraction / length;
  if (P + Q > 1.0f) {
    const float both = startRetraction + endRetraction;
    const float scale = 1.0f - (both - length) / both - kRetractionKeep;
    P *= scale;
    Q *= scale;
  }
}

}  // namespace

bool hatchLineCount(double highestLine, int& n) {
  if (!std::isfinite(highestLine) || highestLine > kMaxHatchLines) return false;
  // Below -1 there are no lines at all; keep the value representable.
  n = static_cast<int>(std::max(highestLine, -1.0));
  return true;
}

NEWHATCH::NEWHATCH(bool unsorted)
    : vertexPool(kInitialVertexCapacity),
      vertexCapacity(kInitialVertexCapacity),
      lineCapacity(kInitialLineCapacity),
      sortCapacity(kInitialSortCapacity),
      hatchUnsorted(unsorted),
      lineHeads(kInitialLineCapacity, -1),
      sortBuffer(kInitialSortCapacity) {}

void NEWHATCH::deleteHatchBuffer() {
  hatchBuffer.clear();
  hatchBuffer.shrink_to_fit();
  hatchCapacity = 0;
}

void NEWHATCH::addint(int line, float position, std::int8_t direction) {
  if (!std::isfinite(position)) return;  // only from coordinates no contour has
  if (++lineMeetings_[line] >= kMaxMeetingsPerLine || vertexCount >= kMaxMeetingsPerCall) {
    tooManyMeetings_ = true;
    return;
  }
  if (vertexCount >= vertexCapacity) {
    vertexCapacity *= 2;
    vertexPool.resize(vertexCapacity);
  }
  HATCH_INTERSECTION_VERTEX& record = vertexPool[vertexCount];
  record.previous = -1;
  record.next = lineHeads[line];
  record.direction = direction;
  record.position = position;
  lineHeads[line] = vertexCount;
  ++vertexCount;
  ++intersectionCount;
}

// Records a meeting on `line` (a whole number held in a float) when the line
// belongs to the family.
void NEWHATCH::addInRange(const Family& f, float line, float position, std::int8_t direction) {
  if (line >= 0.0f && line <= static_cast<float>(f.n)) {
    addint(static_cast<int>(line), position, direction);
  }
}

void NEWHATCH::recordSegment(const Family& f, float x1, float y1, float x2, float y2) {
  const float G1 = f.a * x1 + f.b * y1 + f.v;
  const float F1 = f.c * x1 + f.s * y1 + f.d;
  const float G2 = f.a * x2 + f.b * y2 + f.v;
  const float F2 = f.c * x2 + f.s * y2 + f.d;
  if (!std::isfinite(G1) || !std::isfinite(F1) || !std::isfinite(G2) || !std::isfinite(F2)) {
    return;  // a corrupt point meets no line
  }
  const float k1 = std::floor(G1);
  const float k2 = std::floor(G2);
  if (G1 == k1) addInRange(f, k1, F1, -1);
  if (G2 == k2) addInRange(f, k2, F2, +1);
  if (k1 == k2) return;

  const float K = (F2 - F1) / (G2 - G1);
  // Lines first … last are crossed, the first at firstPosition, each next
  // one K further; only those of the family 0 … n are recorded.
  const bool up = k2 > k1;
  const float first = up ? k1 + 1.0f : k2 + 1.0f;
  const float last = up ? k2 : k1;
  const float firstPosition = up ? F1 + (first - G1) * K : F2 + (first - G2) * K;
  const std::int8_t direction = up ? -2 : +2;
  const float from = std::max(first, 0.0f);
  const float to = std::min(last, static_cast<float>(f.n));
  if (from > to) return;
  float position =
      from == first ? firstPosition : (up ? F1 + (from - G1) * K : F2 + (from - G2) * K);
  for (int line = static_cast<int>(from); line <= static_cast<int>(to); ++line) {
    addint(line, position, direction);
    if (tooManyMeetings_) return;
    position += K;
  }
}

// Sorts one line's meetings and keeps only the ends of the intervals where
// the running sum of directions is above 0, reusing the line's records.
void NEWHATCH::keepIntervals(int line) {
  int count = 0;
  for (int r = lineHeads[line]; r >= 0; r = vertexPool[r].next) ++count;
  if (count == 0) return;
  if (sortCapacity < count) {
    sortCapacity = 2 * count;
    sortBuffer.resize(sortCapacity);
  }
  int i = 0;
  for (int r = lineHeads[line]; r >= 0; r = vertexPool[r].next) sortBuffer[i++] = vertexPool[r];
  // Meetings of equal position are summed as one group, so their order
  // among themselves does not matter.
  std::sort(sortBuffer.begin(), sortBuffer.begin() + count,
            [](const HATCH_INTERSECTION_VERTEX& l, const HATCH_INTERSECTION_VERTEX& r) {
              return l.position < r.position;
            });

  keptEnds_.clear();
  int sum = 0;
  bool open = false;
  for (int j = 0; j < count;) {
    const float position = sortBuffer[j].position;
    std::int8_t direction = 0;
    for (; j < count && sortBuffer[j].position == position; ++j) {
      sum += sortBuffer[j].direction;
      direction = sortBuffer[j].direction;
    }
    if (!open && sum > 0) {
      open = true;
      keptEnds_.push_back({-1, -1, direction, position});
    } else if (open && sum <= 0) {
      open = false;
      keptEnds_.push_back({-1, -1, direction, position});
    }
  }
  if (open) keptEnds_.pop_back();  // an interval never closed is dropped

  if (keptEnds_.empty()) {
    lineHeads[line] = -1;
    return;
  }
  int previous = -1;
  int r = lineHeads[line];
  for (const HATCH_INTERSECTION_VERTEX& end : keptEnds_) {
    HATCH_INTERSECTION_VERTEX& record = vertexPool[r];
    record.position = end.position;
    record.direction = end.direction;
    record.previous = previous;
    previous = r;
    r = record.next;
  }
  vertexPool[previous].next = -1;
}

int NEWHATCH::hatchThis(std::span<const float> segments, double a, double b, double c, double s,
                        double d, double v, int n, float angle) {
  sortedMode = hatchUnsorted ? 0 : 1;
  intersectionCount = 0;
  numberOfHatchLines = 0;
  vertexCount = 0;
  hatchBuffer.clear();
  hatchCapacity = 0;
  tooManyMeetings_ = false;

  const Family f{static_cast<float>(a),
                 static_cast<float>(b),
                 static_cast<float>(c),
                 static_cast<float>(s),
                 static_cast<float>(d),
                 static_cast<float>(v),
                 n,
                 angle};
  if (n < 0 || segments.size() < 4) return kHatchOk;
  if (n > kMaxHatchLines || !(hatchSpacing > 0.0f) || !std::isfinite(hatchSpacing) ||
      !std::isfinite(f.a) || !std::isfinite(f.b) || !std::isfinite(f.c) || !std::isfinite(f.s) ||
      !std::isfinite(f.d) || !std::isfinite(f.v)) {
    return kHatchBadLineFamily;
  }

  if (lineCapacity < n + 1) {
    lineCapacity = std::max(2 * n, n + 1);
    lineHeads.resize(lineCapacity);
  }
  // Only the lines of this call are used; the table may be far longer.
  std::fill(lineHeads.begin(), lineHeads.begin() + n + 1, -1);
  lineMeetings_.assign(static_cast<std::size_t>(n) + 1, 0);

  for (std::size_t i = 0; i + 4 <= segments.size(); i += 4) {
    recordSegment(f, segments[i], segments[i + 1], segments[i + 2], segments[i + 3]);
    if (tooManyMeetings_) return kHatchTooManyMeetings;
  }
  for (int line = 0; line <= n; ++line) keepIntervals(line);

  const bool dashes = hatchPass == kHatchPassHexagonal || hatchPass == kHatchPassDiamond;
  pieceLimit_ =
      PieceLimit(maxFillArea, hatchSpacing, dashes ? DashPeriod(hatchPass, hatchSpacing) : 0.0f,
                 intersectionCount, n);
  tooManyPieces_ = false;
  hatchCapacity = intersectionCount / 2 * (dashes ? kDashPiecesPerMeeting : 1);
  hatchBuffer.reserve(
      4 * static_cast<std::size_t>(std::min({hatchCapacity, kMaxReservedPieces, pieceLimit_})));

  if (sortedMode == 1) {
    walkSnake(f);
  } else {
    walkLineByLine(f);
  }
  if (tooManyPieces_) {
    deleteHatchBuffer();
    numberOfHatchLines = 0;
    return kHatchTooManyPieces;
  }
  return kHatchOk;
}

int NEWHATCH::HatchCall(std::span<const float> segments, double minX, double maxX, double minY,
                        double maxY, float angle) {
  numberOfHatchLines = 0;
  if (segments.size() < 4) {
    hatchBuffer.clear();
    return kHatchOk;  // nothing to hatch, whatever the bounds
  }
  const double h = hatchSpacing;
  const double theta = angle * kDegToRad;
  const double C = std::cos(theta);
  const double S = std::sin(theta);
  const double a = S / h;
  const double b = -C / h;
  const double d = -(C * centreX + S * centreY);

  const double corners[4][2] = {{minX, minY}, {minX, maxY}, {maxX, minY}, {maxX, maxY}};
  double lowest = a * corners[0][0] + b * corners[0][1];
  double highest = lowest;
  for (int i = 1; i < 4; ++i) {
    const double p = a * corners[i][0] + b * corners[i][1];
    if (p < lowest - kCornerTolerance) lowest = p;
    if (p > highest + kCornerTolerance) highest = p;
  }
  const double v = std::floor(-lowest);
  int n = 0;
  if (!hatchLineCount(std::trunc(highest + v + 1.0), n)) {
    hatchBuffer.clear();
    return kHatchBadLineFamily;
  }
  return hatchThis(segments, a, b, C, S, d, v, n, angle);
}

void NEWHATCH::pointAt(const Family& f, int line, float position, float& x, float& y) const {
  const float h2 = hatchSpacing * hatchSpacing;
  const float Gc = f.a * centreX + f.b * centreY + f.v;
  const float L = static_cast<float>(line) - Gc;
  const float footX = centreX + f.a * h2 * L;
  const float footY = centreY + f.b * h2 * L;
  x = footX + position * f.c;
  y = footY + position * f.s;
}

void NEWHATCH::appendPiece(float x1, float y1, float x2, float y2) {
  if (numberOfHatchLines >= pieceLimit_) {
    tooManyPieces_ = true;
    return;
  }
  if (numberOfHatchLines >= hatchCapacity) hatchCapacity = std::max(1, 2 * hatchCapacity);
  hatchBuffer.insert(hatchBuffer.end(), {x1, y1, x2, y2});
  ++numberOfHatchLines;
}

// One interval as a plain line piece from position A to position B.
void NEWHATCH::emitLine(const Family& f, int line, float posA, float posB) {
  float xA, yA, xB, yB;
  pointAt(f, line, posA, xA, yA);
  pointAt(f, line, posB, xB, yB);
  const float dx = xB - xA;
  const float dy = yB - yA;
  const float U = std::sqrt(dx * dx + dy * dy);
  if (U <= minHatchDistance || !(U > 0.0f)) return;
  float x1 = xA, y1 = yA, x2 = xB, y2 = yB;
  if (startRetraction != 0.0f || endRetraction != 0.0f) {
    float P, Q;
    RetractionFractions(startRetraction, endRetraction, U, P, Q);
    x1 = xA + P * dx;
    y1 = yA + P * dy;
    x2 = xB - Q * dx;
    y2 = yB - Q * dy;
  }
  appendPiece(x1, y1, x2, y2);
}

// One interval cut into dashes of the fixed grid along its line.
void NEWHATCH::emitDashes(const Family& f, int line, float posLow, float posHigh) {
  float xA, yA, xB, yB;
  pointAt(f, line, posLow, xA, yA);
  pointAt(f, line, posHigh, xB, yB);
  float uA = f.c * xA + f.s * yA;
  float uB = f.c * xB + f.s * yB;
  float wA = f.c * yA - f.s * xA;
  float wB = f.c * yB - f.s * xB;
  const float span = std::fabs(uB - uA);
  if (span <= minHatchDistance || !(span > 0.0f)) return;
  if (!(span / hatchSpacing <= kMaxDashesPerInterval)) return;

  if (startRetraction != 0.0f || endRetraction != 0.0f) {
    float P, Q;
    RetractionFractions(startRetraction, endRetraction, span, P, Q);
    const float du = uB - uA;
    const float dw = wB - wA;
    uA += P * du;
    uB -= Q * du;
    wA += P * dw;
    wB -= Q * dw;
  }

  const double intercept = determinetheyintercept(xA, yA, f.angle);
  const double e =
      IsVertical(f.angle) ? hatchSpacing : hatchSpacing / std::cos(f.angle * kDegToRad);
  const double row = std::floor(std::fabs(intercept / e) + kRowRounding);
  const bool odd = hatchPass == kHatchPassHexagonal && std::fmod(row, 2.0) == 1.0;

  // An interval of more dashes than the call may still give ends the call
  // before they are cut.
  const double whole = std::fabs(uB - uA) / DashPeriod(hatchPass, hatchSpacing);
  if (whole > static_cast<double>(pieceLimit_) - numberOfHatchLines) {
    tooManyPieces_ = true;
    return;
  }
  for (const auto& [p1, p2] : CutLeftToRight(std::min(uA, uB), std::max(uA, uB), odd)) {
    if (p1 == p2) continue;
    appendPiece(f.c * p1 - f.s * wA, f.s * p1 + f.c * wA, f.c * p2 - f.s * wB, f.s * p2 + f.c * wB);
  }
}

std::vector<std::pair<float, float>> NEWHATCH::CutLeftToRight(float low, float high,
                                                              bool odd) const {
  const bool diamond = hatchPass == kHatchPassDiamond;
  const float step = diamond ? hatchSpacing : hatchSpacing * kHexStepFactor;
  const float period = diamond ? 2.0f * hatchSpacing : 3.0f * step;
  const float g0 = -kDashGridStartSteps * step;
  // The cell of the grid that holds low (floor, so a range that starts
  // below the grid's start is cut on the same grid, not shifted up).
  float start = g0 + std::floor((low - g0) / period) * period;
  if (odd) start += 0.5f * step;

  std::vector<std::pair<float, float>> dashes;
  dashes.reserve(static_cast<std::size_t>(std::max(0.0f, (high - low) / step)) + 2);
  for (long k = 0;; ++k) {
    const float cellStart = start + static_cast<float>(k) * step;
    const float cellEnd = cellStart + step;
    if (cellEnd >= low) {
      const float from = std::max(cellStart, low);
      const float to = std::min(cellEnd, high);
      if (to > from) {
        if (diamond) {
          dashes.emplace_back(from, to);
        } else if (!odd && k % 3 == 0) {
          dashes.emplace_back(from, to);
        } else if (odd && k % 3 == 1) {
          dashes.emplace_back(to, from);
        }
      }
    }
    if (cellEnd > high) break;
  }
  if (odd) std::reverse(dashes.begin(), dashes.end());
  return dashes;
}

// Sweeps up and down over the lines, one interval of each line per sweep,
// turning at the outermost lines that still have intervals.
void NEWHATCH::walkSnake(const Family& f) {
  const bool dashes = hatchPass == kHatchPassHexagonal || hatchPass == kHatchPassDiamond;
  bool forward = true;
  int lo = 0;
  int hi = f.n;
  bool ascending = true;
  for (;;) {
    int turn = -1;
    const int first = ascending ? lo : hi;
    const int last = ascending ? hi : lo;
    const int stepDir = ascending ? 1 : -1;
    for (int line = first;; line += stepDir) {
      const int low = lineHeads[line];
      if (low >= 0) {
        const int high = vertexPool[low].next;
        lineHeads[line] = vertexPool[high].next;
        const float posLow = vertexPool[low].position;
        const float posHigh = vertexPool[high].position;
        if (dashes) {
          emitDashes(f, line, posLow, posHigh);
        } else if (forward) {
          emitLine(f, line, posLow, posHigh);
        } else {
          emitLine(f, line, posHigh, posLow);
        }
        forward = !forward;
        if (turn < 0 && lineHeads[line] >= 0) turn = line;
      }
      if (line == last || tooManyPieces_) break;
    }
    if (turn < 0 || tooManyPieces_) return;
    (ascending ? lo : hi) = turn;
    ascending = !ascending;
  }
}

// Every line in turn with all its intervals; plain lines alternate between
// running up and down the line from one line to the next.
void NEWHATCH::walkLineByLine(const Family& f) {
  const bool dashes = hatchPass == kHatchPassHexagonal || hatchPass == kHatchPassDiamond;
  bool forward = true;
  for (int line = 0; line <= f.n && !tooManyPieces_; ++line) {
    const int head = lineHeads[line];
    if (head < 0) continue;
    if (dashes || forward) {
      for (int low = head; low >= 0;) {
        const int high = vertexPool[low].next;
        const float posLow = vertexPool[low].position;
        const float posHigh = vertexPool[high].position;
        if (dashes) {
          emitDashes(f, line, posLow, posHigh);
        } else {
          emitLine(f, line, posLow, posHigh);
        }
        low = vertexPool[high].next;
      }
    } else {
      int tail = head;
      while (vertexPool[tail].next >= 0) tail = vertexPool[tail].next;
      for (int high = tail; high >= 0;) {
        const int low = vertexPool[high].previous;
        emitLine(f, line, vertexPool[high].position, vertexPool[low].position);
        high = vertexPool[low].previous;
      }
    }
    forward = !forward;
  }
}

double determinetheyintercept(float x, float y, float angle) {
  if (IsVertical(angle)) return x;
  const float t = static_cast<float>(std::tan(angle * kInterceptDegToRad));
  const float intercept = y - t * x;
  return std::fabs(intercept) > kInterceptTolerance ? intercept : 0.0;
}

std::string dirnameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
