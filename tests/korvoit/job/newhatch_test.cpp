/*
 * Checks which pieces NEWHATCH cuts out of a contour, and the result codes with which it refuses
 * one. A contour travels as a flat list of x1, y1, x2, y2 segments, built by Polygon, Rect and
 * Join. Hatch measures it, sets the hatcher's fields, calls HatchCall, copies the buffer out and
 * releases it, in that order. Settings live on the hatcher between calls, so fields that Hatch
 * does not set, such as maxFillArea, carry over within a test.
 */
#include "korvoit/job/NewHatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Pt {
  float x, y;
};

struct Piece {
  float x1, y1, x2, y2;
};

// A closed polygon as a segment list, in the order given.
std::vector<float> Polygon(const std::vector<Pt>& points) {
  std::vector<float> segments;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Pt& a = points[i];
    // The modulo joins the last point back to the first, so a caller must not repeat the first
    // point at the end. Four points give four segments, 16 floats.
    const Pt& b = points[(i + 1) % points.size()];
    segments.insert(segments.end(), {a.x, a.y, b.x, b.y});
  }
  return segments;
}

// Clockwise (x right, y up) or counter-clockwise rectangle.
std::vector<Pt> Rect(float x0, float y0, float x1, float y1, bool clockwise = true) {
  // Only the direction tells material from hole. Clockwise climbs the left side first: Rect(0, 0,
  // 1, 1) visits (0, 0), (0, 1), (1, 1), (1, 0).
  if (clockwise) return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

std::vector<float> Join(std::vector<float> a, const std::vector<float>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Bounds {
  // The ranges start inside out, so the first point replaces both ends. An empty contour leaves
  // them so; the two extremes cancel, and Hatch gets 0 as the centre.
  float minX = std::numeric_limits<float>::max(), maxX = -std::numeric_limits<float>::max();
  float minY = std::numeric_limits<float>::max(), maxY = -std::numeric_limits<float>::max();
};

Bounds BoundsOf(const std::vector<float>& segments) {
  Bounds b;
  for (std::size_t i = 0; i + 1 < segments.size(); i += 2) {
    b.minX = std::min(b.minX, segments[i]);
    b.maxX = std::max(b.maxX, segments[i]);
    b.minY = std::min(b.minY, segments[i + 1]);
    b.maxY = std::max(b.maxY, segments[i + 1]);
  }
  return b;
}

std::vector<Piece> Pieces(const NEWHATCH& hatcher) {
  std::vector<Piece> pieces;
  const float* p = hatcher.getHatchBufferPtr();
  for (int i = 0; i < hatcher.getNumberOfHatchLines(); ++i, p += 4) {
    pieces.push_back({p[0], p[1], p[2], p[3]});
  }
  return pieces;
}

struct Family {
  float spacing = 1.0f;
  float angle = 0.0f;
  int pass = kHatchPassLines;
  bool unsorted = false;
  float retraction = 0.0f;
  float minDistance = 0.0f;
};

// Hatches the contour over its own bounds, centred on them.
std::vector<Piece> Hatch(NEWHATCH& hatcher, const std::vector<float>& segments, const Family& s,
                         int* result = nullptr) {
  const Bounds b = BoundsOf(segments);
  hatcher.setHatchUnsorted(s.unsorted);
  hatcher.hatchSpacing = s.spacing;
  hatcher.hatchPass = s.pass;
  hatcher.startRetraction = s.retraction;
  hatcher.endRetraction = s.retraction;
  hatcher.minHatchDistance = s.minDistance;
  hatcher.centreX = (b.minX + b.maxX) / 2;
  hatcher.centreY = (b.minY + b.maxY) / 2;
  // Cleared beforehand, so that a call which returns without setting the count is read as having
  // made no pieces.
  hatcher.numberOfHatchLines = 0;
  const int rc = hatcher.HatchCall(segments, b.minX, b.maxX, b.minY, b.maxY, s.angle);
  if (result) *result = rc;
  std::vector<Piece> pieces = Pieces(hatcher);
  hatcher.deleteHatchBuffer();
  return pieces;
}

// Horizontal pieces as x intervals per line y.
std::map<float, std::vector<std::pair<float, float>>> IntervalsByY(
    const std::vector<Piece>& pieces) {
  std::map<float, std::vector<std::pair<float, float>>> byY;
  for (const Piece& p : pieces) {
    EXPECT_FLOAT_EQ(p.y1, p.y2);
    // The line's y is rounded to thousandths because a map finds float keys only on exact
    // equality: 1.9999999 becomes 2 and matches 2.0f. The ends are put in ascending order, so the
    // direction of travel plays no part.
    byY[std::round(p.y1 * 1000) / 1000].push_back({std::min(p.x1, p.x2), std::max(p.x1, p.x2)});
  }
  for (auto& [y, intervals] : byY) std::sort(intervals.begin(), intervals.end());
  return byY;
}

void ExpectPieces(const std::vector<Piece>& got, const std::vector<Piece>& want) {
  // This ASSERT leaves only the helper, not the calling test, but keeps the loop from indexing
  // past the shorter list. Below, a piece with swapped ends fails.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE("piece " + std::to_string(i));
    EXPECT_NEAR(got[i].x1, want[i].x1, 1e-4);
    EXPECT_NEAR(got[i].y1, want[i].y1, 1e-4);
    EXPECT_NEAR(got[i].x2, want[i].x2, 1e-4);
    EXPECT_NEAR(got[i].y2, want[i].y2, 1e-4);
  }
}

using Intervals = std::map<float, std::vector<std::pair<float, float>>>;

TEST(NewHatch, FillsClockwiseInsidesAndLeavesCounterClockwiseHoles) {
  struct Case {
    const char* name;
    std::vector<float> contour;
    Intervals want;
  };
  // The triangle's left side climbs 2.5 while moving 2 to the right, so on y = 1 it is at 0.5 + 2
  // × 0.5 / 2.5 = 0.9, and on y = 2 at 1.7. The side that ends in (1, 2) meets y = 1 at 0.5 + 0.5
  // × 0.5 / 1.5 = 2/3.
  const std::vector<Case> cases = {
      {"clockwise square",
       Polygon(Rect(0.5f, 0.5f, 4.5f, 3.5f)),
       {{1.0f, {{0.5f, 4.5f}}}, {2.0f, {{0.5f, 4.5f}}}, {3.0f, {{0.5f, 4.5f}}}}},
      {"counter-clockwise square", Polygon(Rect(0.5f, 0.5f, 4.5f, 3.5f, false)), {}},
      {"square with a hole",
       Join(Polygon(Rect(0.5f, 0.5f, 4.5f, 3.5f)), Polygon(Rect(1.5f, 1.5f, 3.5f, 2.5f, false))),
       {{1.0f, {{0.5f, 4.5f}}}, {2.0f, {{0.5f, 1.5f}, {3.5f, 4.5f}}}, {3.0f, {{0.5f, 4.5f}}}}},
      // The apex lies exactly on line y = 3: touching it opens nothing.
      {"vertex touching a line",
       Polygon({{0.5f, 0.5f}, {2.5f, 3.0f}, {4.5f, 0.5f}}),
       {{1.0f, {{0.9f, 4.1f}}}, {2.0f, {{1.7f, 3.3f}}}}},
      // The contour passes through (1, 2), a vertex exactly on line y = 2.
      {"vertex passed through",
       Polygon({{0.5f, 0.5f}, {1.0f, 2.0f}, {0.5f, 3.5f}, {4.5f, 3.5f}, {4.5f, 0.5f}}),
       {{1.0f, {{2.0f / 3.0f, 4.5f}}}, {2.0f, {{1.0f, 4.5f}}}, {3.0f, {{2.0f / 3.0f, 4.5f}}}}},
      {"empty contour", {}, {}},
  };
  // One hatcher for all cases: nothing of one call may carry into the next.
  NEWHATCH hatcher(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int rc = -1;
    const Intervals got = IntervalsByY(Hatch(hatcher, c.contour, {}, &rc));
    EXPECT_EQ(rc, kHatchOk);
    ASSERT_EQ(got.size(), c.want.size());
    for (const auto& [y, intervals] : c.want) {
      ASSERT_TRUE(got.count(y)) << "line y=" << y;
      ASSERT_EQ(got.at(y).size(), intervals.size()) << "line y=" << y;
      for (std::size_t i = 0; i < intervals.size(); ++i) {
        EXPECT_NEAR(got.at(y)[i].first, intervals[i].first, 1e-4);
        EXPECT_NEAR(got.at(y)[i].second, intervals[i].second, 1e-4);
      }
    }
  }
}

// Two squares side by side: three lines (y = 3, 2, 1 are lines 0, 1, 2) of
// two intervals each.
TEST(NewHatch, OrdersLinesAsSnakeOrLineByLine) {
  const std::vector<float> twoSquares =
      Join(Polygon(Rect(0, 0.5f, 4, 3.5f)), Polygon(Rect(6, 0.5f, 10, 3.5f)));
  NEWHATCH hatcher(false);
  // Snake: lower intervals down the lines, upper ones back up, alternating.
  ExpectPieces(
      Hatch(hatcher, twoSquares, {}),
      {{0, 3, 4, 3}, {4, 2, 0, 2}, {0, 1, 4, 1}, {10, 1, 6, 1}, {6, 2, 10, 2}, {10, 3, 6, 3}});
  // Line by line: every other line from its highest position down.
  Family lineByLine;
  // Here each line is finished before the next. The middle line runs backward with its intervals
  // reversed as well: y = 2 goes 10 to 6, then 4 to 0.
  lineByLine.unsorted = true;
  ExpectPieces(
      Hatch(hatcher, twoSquares, lineByLine),
      {{0, 3, 4, 3}, {6, 3, 10, 3}, {10, 2, 6, 2}, {4, 2, 0, 2}, {0, 1, 4, 1}, {6, 1, 10, 1}});
}

TEST(NewHatch, DropsShortPiecesButStillTurns) {
  // A "C": lines y = 3 and y = 1 span 4, the middle line only 2.
  const std::vector<float> c = Polygon(
      {{0, 0.5f}, {0, 3.5f}, {4, 3.5f}, {4, 2.5f}, {2, 2.5f}, {2, 1.5f}, {4, 1.5f}, {4, 0.5f}});
  NEWHATCH hatcher(false);
  Family s;
  s.minDistance = 2.0f;  // exactly the middle piece: dropped
  // The dropped line still counts for the direction: y = 3 runs forward, y = 2 would have run
  // backward, so y = 1 runs forward again. Were it not counted, y = 1 would start at x = 4.
  ExpectPieces(Hatch(hatcher, c, s), {{0, 3, 4, 3}, {0, 1, 4, 1}});
}

TEST(NewHatch, PullsInBothEnds) {
  struct Case {
    float width, retraction, x1, x2;
  };
  // A width of 4 loses 0.25 at either end. A width of 1 cannot give up 1 at either end, so a stub
  // of 0.02 remains about its middle, 0.5.
  const Case cases[] = {
      {4.0f, 0.25f, 0.25f, 3.75f},
      // Both pull-ins together exceed the piece: a short piece stays centred.
      {1.0f, 1.0f, 0.49f, 0.51f},
  };
  NEWHATCH hatcher(false);
  for (const Case& c : cases) {
    SCOPED_TRACE("width " + std::to_string(c.width));
    Family s;
    s.retraction = c.retraction;
    ExpectPieces(Hatch(hatcher, Polygon(Rect(0, 0.5f, c.width, 1.5f)), s), {{c.x1, 1, c.x2, 1}});
  }
}

TEST(NewHatch, DiamondDashesMeetEndToEndOnTheGrid) {
  NEWHATCH hatcher(false);
  Family s;
  s.pass = kHatchPassDiamond;
  // Dashes are cut at whole multiples of the spacing, so a width of 2.5 gives two full dashes and
  // a half. Starting at 0.4 shortens only the first dash.
  ExpectPieces(Hatch(hatcher, Polygon(Rect(0, 0.5f, 2.5f, 1.5f)), s),
               {{0, 1, 1, 1}, {1, 1, 2, 1}, {2, 1, 2.5f, 1}});
  // The grid does not depend on where the contour starts.
  ExpectPieces(Hatch(hatcher, Polygon(Rect(0.4f, 0.5f, 2.5f, 1.5f)), s),
               {{0.4f, 1, 1, 1}, {1, 1, 2, 1}, {2, 1, 2.5f, 1}});
  // Nor on lying below the grid's first cell (800 spacings below 0).
  s.spacing = 0.5f;
  // At spacing 0.5 the first cell lies at -400, and -500 is 200 spacings further down. The cuts
  // still fall on multiples of 0.5.
  ExpectPieces(
      Hatch(hatcher, Polygon(Rect(-500, 0.25f, -498.75f, 0.75f)), s),
      {{-500, 0.5f, -499.5f, 0.5f}, {-499.5f, 0.5f, -499, 0.5f}, {-499, 0.5f, -498.75f, 0.5f}});
}

TEST(NewHatch, HexagonalOddRowsRunBackwardBetweenEvenDashes) {
  NEWHATCH hatcher(false);
  Family s;
  s.pass = kHatchPassHexagonal;
  const std::vector<Piece> pieces = Hatch(hatcher, Polygon(Rect(0, 0.5f, 20, 2.5f)), s);
  const float step = 1.1547005f;
  // The grid starts 800 steps below zero. As 800 is no multiple of the three-step period, phases
  // measured from zero would come out two steps off.
  const float g0 = -800 * step;
  std::map<float, std::vector<Piece>> byRow;
  for (const Piece& p : pieces) byRow[p.y1].push_back(p);
  ASSERT_EQ(byRow.size(), 2u);
  for (const auto& [y, row] : byRow) {
    const bool odd = y == 1.0f;  // row number floor(|y / h| + 0.1)
    SCOPED_TRACE(odd ? "odd row" : "even row");
    ASSERT_GE(row.size(), 5u);
    for (std::size_t i = 0; i < row.size(); ++i) {
      const Piece& p = row[i];
      EXPECT_EQ(p.x2 < p.x1, odd) << "dash " << i;
      if (i > 0) {
        EXPECT_EQ(p.x1 < row[i - 1].x1, odd) << "dash " << i;
      }
      const float length = std::fabs(p.x2 - p.x1);
      EXPECT_LE(length, step + 1e-4f);
      // Dashes clipped by the contour are left out, since their middle is not that of a grid cell.
      // An even dash fills steps 0 to 1 (middle 0.5); the gap after it runs from 1 to 3, so an odd
      // dash lies at 1.5 to 2.5 (middle 2).
      if (length > step - 1e-4f) {
        // Full dashes: even rows start each period, odd rows are centred on
        // the even rows' gaps.
        const float mid = (p.x1 + p.x2) / 2 - g0;
        const float phase = std::fmod(mid, 3 * step) / step;
        EXPECT_NEAR(phase, odd ? 2.0f : 0.5f, 1e-2) << "dash " << i;
      }
    }
  }
}

TEST(NewHatch, RefusesLinesThatMeetTheContourTooOften) {
  struct Case {
    int meetings;
    int result;
  };
  for (const Case c : {Case{49999, kHatchOk}, Case{50000, kHatchTooManyMeetings}}) {
    SCOPED_TRACE(c.meetings);
    // A zig-zag across line y = 1, one meeting per segment.
    std::vector<float> zigzag;
    for (int i = 0; i < c.meetings; ++i) {
      // The first segment rises from (0, 0.5) to (1, 1.5), the second falls from (1, 1.5) to (2,
      // 0.5). They cross y = 1 halfway, not at a shared end point.
      const float y1 = i % 2 ? 1.5f : 0.5f;
      zigzag.insert(zigzag.end(), {float(i), y1, float(i + 1), 2.0f - y1});
    }
    NEWHATCH hatcher(false);
    int rc = 0;
    const std::vector<Piece> pieces = Hatch(hatcher, zigzag, {}, &rc);
    EXPECT_EQ(rc, c.result);
    if (c.result != kHatchOk) {
      EXPECT_TRUE(pieces.empty());
    }
  }
}

TEST(NewHatch, RefusesDashesCoveringMoreThanTheLargestFill) {
  // A 20 × 20 square cut into diamond dashes of one spacing: about 400.
  const std::vector<float> square = Polygon(Rect(0.5f, 0.5f, 20.5f, 20.5f));
  struct Case {
    const char* name;
    int pass;
    double maxFillArea;
    int result;
  };
  NEWHATCH hatcher(false);
  Family s;
  s.pass = kHatchPassDiamond;
  s.angle = 45.0f;
  const std::size_t unlimited = Hatch(hatcher, square, s).size();
  ASSERT_GT(unlimited, 380u);
  for (const Case& c :
       {Case{"the square's area", kHatchPassDiamond, 400.0, kHatchOk},
        Case{"a tenth of it", kHatchPassDiamond, 40.0, kHatchTooManyPieces},
        Case{"hexagonal, a fortieth", kHatchPassHexagonal, 10.0, kHatchTooManyPieces},
        // One piece per interval: bounded by the contour itself.
        Case{"plain lines", kHatchPassLines, 1.0, kHatchOk},
        Case{"no limit again", kHatchPassDiamond, 0.0, kHatchOk}}) {
    SCOPED_TRACE(c.name);
    // Hatch does not touch this field, so it has to be set for each case; otherwise the previous
    // limit would still apply.
    hatcher.maxFillArea = c.maxFillArea;
    s.pass = c.pass;
    int rc = 0;
    const std::vector<Piece> pieces = Hatch(hatcher, square, s, &rc);
    EXPECT_EQ(rc, c.result);
    if (c.result != kHatchOk) {
      EXPECT_TRUE(pieces.empty());
    } else if (c.pass == kHatchPassDiamond) {
      EXPECT_EQ(pieces.size(), unlimited);
    }
  }
}

TEST(NewHatch, LinesLieOnMultiplesOfTheSpacingWhateverTheCentre) {
  const std::vector<float> square = Polygon(Rect(0.3f, 0.3f, 7.7f, 5.9f));
  NEWHATCH hatcher(false);
  for (float angle : {0.0f, 90.0f}) {
    SCOPED_TRACE(angle);
    hatcher.hatchSpacing = 0.8f;
    hatcher.hatchPass = kHatchPassLines;
    // The centre is no multiple of 0.8 either way (3.3 / 0.8 = 4.125, 1.7 / 0.8 = 2.125), so lines
    // counted from it would miss the grid. HatchCall is used directly because Hatch would move the
    // centre.
    hatcher.centreX = 3.3f;
    hatcher.centreY = 1.7f;
    ASSERT_EQ(hatcher.HatchCall(square, 0.3, 7.7, 0.3, 5.9, angle), kHatchOk);
    const std::vector<Piece> pieces = Pieces(hatcher);
    // Horizontal lines between 0.3 and 5.9 lie at 0.8 to 5.6, seven of them; vertical ones between
    // 0.3 and 7.7 lie at 0.8 to 7.2, nine.
    EXPECT_EQ(pieces.size(), angle == 0.0f ? 7u : 9u);
    for (const Piece& p : pieces) {
      const float across = angle == 0.0f ? p.y1 : p.x1;
      EXPECT_NEAR(across / 0.8f, std::round(across / 0.8f), 1e-4);
    }
    hatcher.deleteHatchBuffer();
  }
}

TEST(NewHatch, GrowsItsTablesForLargeContours) {
  // 60,000 lines and 120,000 meetings: more than the first line table and
  // record pool hold.
  NEWHATCH hatcher(false);
  Family s;
  s.spacing = 0.01f;
  s.angle = 90.0f;
  // The left and right borders lie half a spacing off the grid, so the vertical lines run from
  // 0.01 to 600.00. Each meets the bottom and the top edge once, hence two meetings a line.
  const std::vector<Piece> pieces = Hatch(hatcher, Polygon(Rect(0.005f, 0, 600.005f, 1)), s);
  EXPECT_NEAR(static_cast<double>(pieces.size()), 60000.0, 1.0);
  for (const Piece& p : pieces) ASSERT_NEAR(std::fabs(p.y2 - p.y1), 1.0f, 1e-3);
}

TEST(NewHatch, RefusesLineFamiliesItCannotHold) {
  struct Case {
    const char* name;
    float spacing;
    std::vector<float> contour;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"no spacing", 0.0f, Polygon(Rect(0, 0, 4, 4))},
      {"coordinates beyond any plate", 1.0f, Polygon(Rect(0, 0, 4, 4e12f))},
  };
  NEWHATCH hatcher(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Family s;
    s.spacing = c.spacing;
    int rc = 0;
    EXPECT_TRUE(Hatch(hatcher, c.contour, s, &rc).empty());
    EXPECT_EQ(rc, kHatchBadLineFamily);
  }
  // A corrupt point meets no line; the rest of the contour still counts.
  std::vector<float> withNan = Polygon(Rect(0.5f, 0.5f, 4.5f, 1.5f));
  withNan.insert(withNan.end(), {nan, 1, 2, nan});
  hatcher.hatchSpacing = 1.0f;
  hatcher.centreX = hatcher.centreY = 0;
  // The bounds are passed by hand and cover the square only. One line, y = 1, crosses it, so the
  // count shows that the NaN segment neither adds a piece nor spoils the square's.
  EXPECT_EQ(hatcher.HatchCall(withNan, 0.5, 4.5, 0.5, 1.5, 0.0f), kHatchOk);
  EXPECT_EQ(hatcher.getNumberOfHatchLines(), 1);
}

TEST(NewHatch, YInterceptAndFolderOfAPath) {
  struct Intercept {
    float x, y, angle;
    double want;
  };
  // At 45 degrees the line through (2, 5) meets the y axis at 5 - 2 × 1 = 3. A vertical line has
  // no such point, and at 90 and 270 degrees the function gives the line's x instead.
  for (const Intercept& c : {Intercept{3, 5, 90, 3}, Intercept{3, 5, 270, 3}, Intercept{2, 5, 0, 5},
                             Intercept{2, 5, 45, 3}, Intercept{1, 1, 45, 0}}) {
    EXPECT_NEAR(determinetheyintercept(c.x, c.y, c.angle), c.want, 1e-5)
        << c.x << "," << c.y << " at " << c.angle;
  }
  // Both kinds of slash separate folders. A name without one gives an empty folder, and so does a
  // file directly under the root: "/job" gives "", not "/".
  const std::pair<const char*, const char*> paths[] = {
      {"/a/b/job.korvo3", "/a/b"}, {"a\\b\\c", "a\\b"}, {"job.korvo3", ""}, {"/job", ""}};
  for (const auto& [path, folder] : paths) EXPECT_EQ(dirnameOf(path), folder) << path;
}

}  // namespace
