// Sidewall clearance of curtain supports. A curtain hangs from the perimeter
// line of a down-facing surface region; where a wall of the part stands
// within the clearance outside that perimeter, Sidewall moves the stretch
// inward by the clearance, drops the curtain where it would be buried in the
// part or would hang off a step of the surface below, optionally cuts sierra
// teeth into its top and bottom edges, and stores the curtain as triangles
// of the region. Coordinates are thousandths of an inch held in doubles.
#pragma once

#include "korvoit/SupportGeneration/dpoint.h"

#include <cstddef>
#include <memory>
#include <vector>

class Line2D;
class N_POLYLINE;
class REGION;

// A closed perimeter of points, closed by repetition: the last element is a
// separate point with the coordinates of the first. The polygon does not own
// its points.
class POLYGON : public std::vector<dPOINT*> {
 public:
  // Box of the points (CalcExtent); empty (min above max) until computed.
  double min_x = 0.0;
  double max_x = -1.0;
  double min_y = 0.0;
  double max_y = -1.0;

  // Element i, or the last element when i lies beyond the end (end() for an
  // empty polygon).
  iterator GetIterator(unsigned i);
  // The first element whose index is n, or end().
  iterator GetItertrVtxNo(int n);
  // The next element after it that is a corner, or end().
  iterator GetItertrNextMajVtx(iterator it);
  // The previous element; for the first element the one before the closing
  // repetition.
  iterator GetPrevIterator(iterator it);

  // Classifies every point as a corner (major, turn 2 right or 3 left) or a
  // straight point (turn 1). Needs at least four points.
  void SetSegmRot();
  // When the first point is not a corner, rotates the sequence to start at
  // the first corner, closes it again with a copy of the new first point and
  // renumbers index 0, 1, 2, ...
  void CorrectVtxSequ();
  // The box of all points.
  void CalcExtent();
  // True when other's box lies within this box (bounds included).
  bool Contained(const POLYGON& other) const;
};

class Sidewall {
 public:
  POLYGON upper;      // the perimeter at the support line's height
  POLYGON upper_mod;  // the modified upper perimeter the curtain is built on
  POLYGON lower;      // upper's points at the height of the surface below each
  POLYGON lower_mod;  // upper_mod's points at the height of the surface below each
  // Clearance in integer units; the owner sets it before
  // MoveSupportOffSidewall.
  double clearance = 0.0;

  Sidewall() = default;
  Sidewall(const Sidewall&) = delete;
  Sidewall& operator=(const Sidewall&) = delete;
  ~Sidewall();

  // The whole procedure for the perimeter line of region: true when the
  // curtain was built here (its triangles are in the region), false when the
  // caller should build its ordinary curtain (no solid to test against, a
  // line of fewer than three distinct points, no wall within the clearance,
  // a perimeter without a corner, or a move that left the perimeter's box).
  bool MoveSupportOffSidewall(REGION& region, N_POLYLINE* line);
  // Deletes every point of the four polygons and empties them.
  void Clear();

  // ---- steps, in the order MoveSupportOffSidewall runs them

  // upper from the line's distinct vertices, corners classified, started at
  // a corner; then lower. False for fewer than three points.
  bool CreateUpperLowerSupportPerimeter(REGION& region, N_POLYLINE* line);
  void CreateLowerSupportPerimeter(REGION& region);
  // Attaches to every point a probe of length clearance (integer units) along the
  // right-hand normal of its outgoing side (outward for a counter-clockwise
  // perimeter); replace deletes old probes first.
  void CreateSidewallGapVectors(POLYGON& polygon, bool replace, double probe_clearance);
  // Sets each probe's state: 3 when its tip lies inside the part over the
  // span between the two perimeters, else 1. True when no probe met the part.
  bool MeasureSidewallGap(POLYGON& upper_polygon, POLYGON& lower_polygon, double margin_factor);
  // Corner perimeters, moves off the walls, the points along moved sides
  // and the lower modified perimeter.
  void ModifySupport(REGION& region);
  void UpdateMajorVtxClearance();
  void ScanMinorVtxClearance();
  void CreateSprtPerimMod();
  void ResolveAmbiguousSidewallDetection();
  void PerimMod_AddMinorVtx(REGION& region);
  // Appends points every 10 units from a towards b (at least one), at the
  // region's own height.
  void AddMinorVtxToModSide(REGION& region, std::vector<dPOINT*>& out, const dPOINT* from,
                            const dPOINT* to);
  void DeleteLowerSupportPerimeterMod();
  void CreateLowerSupportPerimeterMod(REGION& region);
  // Marks points inside the part (3 x 3 boxes) buried and the drop-off
  // clearance beside every buried run excluded.
  void EliminateBuriedVertices(POLYGON& polygon);
  // Marks excluded, from one point on, one point per 10 units of the
  // drop-off length (the clearance), walking backward or forward round
  // the closed polygon.
  void CreateDropOffClearance(POLYGON& polygon, POLYGON::iterator from, bool backward);
  // Excludes the drop-off clearance where the surface below steps by more
  // than kStepHeight between differing up-facing regions.
  void CreateUpFacingRgnDropOffClearance();
  // Excludes runs of one or two usable points between unusable ones.
  void EliminateStrands();
  void AddSierras(REGION& region);
  // The curtain between upper_mod and lower_mod over usable neighbours.
  void BuildSupport(REGION& region);
  void AddTriangle(REGION& region, const dPOINT* a, const dPOINT* b, const dPOINT* c);
  // Kept for the diagnostic hook of the perimeter walk; writes nothing.
  void WritePerimeterToExcel() {}

  // ---- heights at a point (coordinates plus 0.5, truncated)

  // The region's own height at the point.
  void SetToDownFacingRegionZ(REGION& region, dPOINT* point);
  int GetDownFacingRegionZ(REGION& region, const dPOINT* point);
  // The floor under the point as the region's support lines see it.
  void SetToClosestUpfacing(REGION& region, dPOINT* point);
  int GetClosestUpfacingZ(REGION& region, const dPOINT* point);
  // The up-facing surface below the point (compared by identity only).
  void* GetClosestUpfacingRegionPtr(REGION& region, const dPOINT* point);

  // Distances in integer units.
  // A point whose outgoing side leaves the incoming side's line by at most
  // this much is a straight point, not a corner.
  static constexpr double kStraightTolerance = 2.0;
  // Spacing of the points added along a moved side and of the drop-off
  // marking walk.
  static constexpr double kMinorSpacing = 10.0;
  // A moved side stops this short of its far corner, less one spacing.
  static constexpr double kMinorEndGap = 5.0;
  // Surface steps below the curtain larger than this get a drop-off.
  static constexpr double kStepHeight = 40.0;

 private:
  // Takes a new point into the sidewall's keeping and returns it.
  dPOINT* Keep(dPOINT point);
  // Moves the corner of upper_mod at position (and its twin when it is the
  // first or the closing point) to the crossing of shifted with chord.
  void SlideCorner(const Line2D& shifted, const Line2D& chord, std::size_t position);

  std::vector<std::unique_ptr<dPOINT>> points_;
};
