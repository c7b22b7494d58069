// The generator's contour hatcher: fills closed contours (a segment list,
// four floats per segment) with parallel lines of one direction and spacing
// and returns the pieces inside, already in print order. Pass 1 gives plain
// lines, pass 2 diamond dashes, pass 0 hexagonal dashes. The inside of a
// clockwise contour is filled; a counter-clockwise contour inside it is a
// hole. Lengths are in the contour's units (millimetres here).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Results of NEWHATCH::hatchThis and NEWHATCH::HatchCall.
inline constexpr int kHatchOk = 0;
// One line met the contour too often for a sensible fill (corrupt contour).
inline constexpr int kHatchTooManyMeetings = -4;
// The line family does not fit a sane table (no finite spacing or angle, or
// a contour far outside any build plate); no lines are made.
inline constexpr int kHatchBadLineFamily = -5;
// The pieces would cover more than maxFillArea (corrupt contour); none are
// given.
inline constexpr int kHatchTooManyPieces = -6;

// NEWHATCH::unitFactor: thousandths of an inch per contour unit, for
// millimetre and for inch data.
inline constexpr float kHatchUnitFactorMillimetres = 39.37008f;
inline constexpr float kHatchUnitFactorInches = 1000.0f;

// Hatch passes: the kind of line pieces a call makes.
inline constexpr int kHatchPassHexagonal = 0;  // spaced dashes, offset on every other line
inline constexpr int kHatchPassLines = 1;      // plain lines
inline constexpr int kHatchPassDiamond = 2;    // dashes of one spacing, end to end

// One place where the contour meets a line; the records of one line are a
// list linked by indices into the hatcher's pool.
struct HATCH_INTERSECTION_VERTEX {
  int previous = -1;
  int next = -1;
  // -2 a contour segment crossing toward higher line numbers, +2 toward
  // lower ones; -1 a segment starting exactly on the line, +1 one ending on it.
  std::int8_t direction = 0;
  float position = 0.0f;  // along the line, from the foot of the centre
};

class NEWHATCH {
 public:
  explicit NEWHATCH(bool unsorted);

  void setHatchUnsorted(bool unsorted) { hatchUnsorted = unsorted; }
  void setMinHatchDistance(float distance) { minHatchDistance = distance; }

  // The line pieces of the last call, x1, y1, x2, y2 each; null when none.
  const float* getHatchBufferPtr() const {
    return hatchBuffer.empty() ? nullptr : hatchBuffer.data();
  }
  int getNumberOfHatchLines() const { return numberOfHatchLines; }
  // Releases the line pieces of the last call.
  void deleteHatchBuffer();

  // Hatches the contour along the line family G = a·x + b·y + v (lines
  // 0 … n), positions F = c·x + s·y + d; angle (degrees) only chooses the dash
  // rows. Uses hatchSpacing, centreX/Y, hatchPass, both retractions and
  // minHatchDistance and maxFillArea as set by the owner. kHatchOk, or
  // kHatchTooManyMeetings / kHatchBadLineFamily / kHatchTooManyPieces with no
  // pieces.
  int hatchThis(std::span<const float> segments, double a, double b, double c, double s, double d,
                double v, int n, float angle);

  // Works out the line family from hatchSpacing, the centre and the given
  // bounds, then runs hatchThis.
  int HatchCall(std::span<const float> segments, double minX, double maxX, double minY, double maxY,
                float angle);

  // Fields, set directly by the owner where noted.
  int sortedMode = 1;  // 1 snake walk over the lines, 0 line by line
  std::vector<HATCH_INTERSECTION_VERTEX> vertexPool;
  int vertexCount = 0;
  int vertexCapacity = 0;
  int lineCapacity = 0;
  int sortCapacity = 0;
  int hatchCapacity = 0;  // line pieces
  bool hatchUnsorted = false;
  float unitFactor = 1.0f;    // owner: thousandths of an inch per contour unit
  float hatchSpacing = 0.0f;  // owner: distance between neighbouring lines
  float centreX = 0.0f;       // owner: where positions along the lines start
  float centreY = 0.0f;
  float minHatchDistance = 0.0f;    // owner: pieces this long or shorter are dropped
  int hatchPass = kHatchPassLines;  // owner
  std::vector<int> lineHeads;
  std::vector<HATCH_INTERSECTION_VERTEX> sortBuffer;
  std::vector<float> hatchBuffer;
  int intersectionCount = 0;
  int numberOfHatchLines = 0;    // owner clears it before a call
  float endRetraction = 0.0f;    // owner: pull-in of every piece's last point
  float startRetraction = 0.0f;  // owner: pull-in of every piece's first point
  // Owner: the largest area (contour units squared) one call may fill; 0 for
  // no limit. A call gives at most the pieces that cover this area, plus two
  // for every interval (its cut ends): kHatchTooManyPieces beyond.
  double maxFillArea = 0.0;

 private:
  struct Family {
    float a, b, c, s, d, v;
    int n;
    float angle;
  };

  void addint(int line, float position, std::int8_t direction);
  void addInRange(const Family& f, float line, float position, std::int8_t direction);
  void recordSegment(const Family& f, float x1, float y1, float x2, float y2);
  void keepIntervals(int line);
  void walkSnake(const Family& f);
  void walkLineByLine(const Family& f);
  void emitLine(const Family& f, int line, float posA, float posB);
  void emitDashes(const Family& f, int line, float posLow, float posHigh);
  void appendPiece(float x1, float y1, float x2, float y2);
  void pointAt(const Family& f, int line, float position, float& x, float& y) const;
  std::vector<std::pair<float, float>> CutLeftToRight(float low, float high, bool odd) const;

  std::vector<int> lineMeetings_;  // records per line of the current call
  bool tooManyMeetings_ = false;
  int pieceLimit_ = 0;  // pieces the current call may give
  bool tooManyPieces_ = false;
  std::vector<HATCH_INTERSECTION_VERTEX> keptEnds_;  // interval ends of one line
};

// The highest line number of a line family as an int: false when it is not
// finite or passes the largest table the hatcher makes.
bool hatchLineCount(double highestLine, int& n);

// The y intercept of the line through (x, y) at angle (degrees); x for
// vertical lines, 0 when within 0.0001 of 0.
double determinetheyintercept(float x, float y, float angle);

// The part of path before its last '/' or '\', or "" when it has neither.
std::string dirnameOf(const std::string& path);
