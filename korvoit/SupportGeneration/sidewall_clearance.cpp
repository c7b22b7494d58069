#include "korvoit/SupportGeneration/sidewall_clearance.h"

#include "korvoit/SupportGeneration/line2d.h"
#include "korvoit/SupportGeneration/n2_vertex.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/region_finding_state.h"
#include "korvoit/SupportGeneration/solid_rep.h"
#include "korvoit/SupportGeneration/support_lines.h"
#include "korvoit/SupportGeneration/surface_grid.h"
#include "korvoit/SupportGeneration/units.h"
#include "korvoit/base/list.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_set>
#include <utility>

namespace {

// A probe tip must lie this deep inside the part (in millimetres, above and
// below the span between the two perimeters) to count as a wall.
constexpr double kGapMarginMm = 1.0;
// A curtain point this deep inside the part (3 x 3 boxes) is buried.
constexpr double kBuriedMarginMm = 0.5;
// Share of the height above the floor (below the surface) that a sierra
// tooth may take at most, so short curtains keep some wall.
constexpr double kSierraDepthShare = 0.4;

// Triangles of the sidewall curtain are wall triangles, wound as listed.
constexpr bool kKeepOrientation = false;

// The integer point a dPOINT stands for: each coordinate plus 0.5,
// truncated (saturating, so a stray coordinate never overflows).
N2_VERTEX ToVertex(const dPOINT* point) {
  return N2_VERTEX(truncate_to_int32(point->x + 0.5), truncate_to_int32(point->y + 0.5),
                   truncate_to_int32(point->z + 0.5));
}

int Rounded(double value) { return truncate_to_int32(value + 0.5); }

// The part's solid answers for the steps; without one (a step called on its
// own) nothing stands below and nothing is inside the part.
int UpFacingBelow(const dPOINT* point, double z) {
  if (!korvoit::regionfinding::state().solid_rep) return 0;
  return korvoit::regionfinding::state().solid_rep->GetClosestUpFacingSurfaceZ(
      Rounded(point->x), Rounded(point->y), Rounded(z), 0);
}

bool InsidePart(double x, double y, double z_top, double z_bottom, double margin) {
  return korvoit::regionfinding::state().solid_rep &&
         korvoit::regionfinding::state().solid_rep->IsSolidContained(
             Rounded(x), Rounded(y), Rounded(z_top), Rounded(z_bottom), margin) != 0;
}

bool BuriedInPart(const dPOINT* point, double margin) {
  return korvoit::regionfinding::state().solid_rep &&
         korvoit::regionfinding::state().solid_rep->IsSolidContained3x3(
             Rounded(point->x), Rounded(point->y), Rounded(point->z), Rounded(point->z), margin) !=
             0;
}

bool Usable(const dPOINT* point) { return !point->buried && !point->excluded; }

// The probe's offset (its vector runs from the origin).
double ProbeX(const dPOINT* point) { return point->gap->vect.end.x - point->gap->vect.start.x; }
double ProbeY(const dPOINT* point) { return point->gap->vect.end.y - point->gap->vect.start.y; }

// The phase of the point at position k along a sierra of the given period:
// how far into its period the point lies, 10 units per position.
double SierraPhase(std::size_t k, double period) {
  const double turns = Sidewall::kMinorSpacing * static_cast<double>(k) / period;
  return (turns - std::trunc(turns)) * period;
}

}  // namespace

// ------------------------------------------------------------------ POLYGON

POLYGON::iterator POLYGON::GetIterator(unsigned i) {
  if (empty()) return end();
  return i < size() ? begin() + i : end() - 1;
}

POLYGON::iterator POLYGON::GetItertrVtxNo(int n) {
  return std::find_if(begin(), end(), [n](const dPOINT* p) { return p->index == n; });
}

POLYGON::iterator POLYGON::GetItertrNextMajVtx(iterator it) {
  if (it == end()) return end();
  return std::find_if(it + 1, end(), [](const dPOINT* p) { return p->major; });
}

POLYGON::iterator POLYGON::GetPrevIterator(iterator it) {
  if (it != begin()) return it - 1;
  return size() >= 2 ? end() - 2 : end();
}

void POLYGON::SetSegmRot() {
  const std::size_t n = size();
  if (n < 4) return;
  for (std::size_t i = 0; i < n; ++i) {
    dPOINT* p = (*this)[i];
    const dPOINT* a = i == 0 ? (*this)[n - 2] : (*this)[i - 1];
    const dPOINT* b = i == n - 1 ? (*this)[1] : (*this)[i + 1];
    const VECTR normal = VECTR(*a, *p).OrthoUnitVectorCCW();
    const double x = normal.DotProduct(VECTR(*p, *b));
    if (std::fabs(x) <= Sidewall::kStraightTolerance) {
      p->turn = 1;
      p->major = false;
    } else {
      p->major = true;
      p->turn = x > 0.0 ? 3 : 2;  // left : right
    }
  }
}

void POLYGON::CorrectVtxSequ() {
  if (size() < 2 || front()->major) return;
  const auto open_end = end() - 1;  // the closing repetition
  const auto corner = std::find_if(begin(), open_end, [](const dPOINT* p) { return p->major; });
  if (corner == open_end) return;
  std::rotate(begin(), corner, open_end);
  // The closing point becomes a fresh copy of the new first point.
  *back() = *front();
  for (std::size_t i = 0; i < size(); ++i) (*this)[i]->index = static_cast<std::int32_t>(i);
}

void POLYGON::CalcExtent() {
  min_x = min_y = HUGE_VAL;
  max_x = max_y = -HUGE_VAL;
  for (const dPOINT* p : *this) {
    if (!std::isfinite(p->x) || !std::isfinite(p->y)) {
      // A point that went astray makes the box unusable: no box contains
      // it and it contains no box.
      min_x = max_x = min_y = max_y = std::nan("");
      return;
    }
    min_x = std::min(min_x, p->x);
    max_x = std::max(max_x, p->x);
    min_y = std::min(min_y, p->y);
    max_y = std::max(max_y, p->y);
  }
}

bool POLYGON::Contained(const POLYGON& other) const {
  return other.min_x >= min_x && other.max_x <= max_x && other.min_y >= min_y &&
         other.max_y <= max_y;
}

// ------------------------------------------------------------------ Sidewall

Sidewall::~Sidewall() { Clear(); }

dPOINT* Sidewall::Keep(dPOINT point) {
  points_.push_back(std::make_unique<dPOINT>(std::move(point)));
  return points_.back().get();
}

void Sidewall::Clear() {
  upper.clear();
  upper_mod.clear();
  lower.clear();
  lower_mod.clear();
  points_.clear();
}

bool Sidewall::MoveSupportOffSidewall(REGION& region, N_POLYLINE* line) {
  Clear();
  // Without the part's solid nothing can be told about walls nearby.
  if (!korvoit::regionfinding::state().solid_rep || line == nullptr) return false;
  if (!CreateUpperLowerSupportPerimeter(region, line)) return false;
  CreateSidewallGapVectors(upper, true, region.params.con_value("Min_Sidewall_Clearance"));
  if (MeasureSidewallGap(upper, lower, kGapMarginMm)) return false;
  ModifySupport(region);
  // A perimeter without two corners has nothing to move.
  if (upper_mod.size() < 2) return false;
  upper.CalcExtent();
  upper_mod.CalcExtent();
  if (!upper.Contained(upper_mod)) return false;
  EliminateBuriedVertices(upper_mod);
  CreateUpFacingRgnDropOffClearance();
  EliminateStrands();
  if (region.params.con_value("Use Sierras") != 0) AddSierras(region);
  BuildSupport(region);
  return true;
}

// ---------------------------------------------------------------- perimeters

bool Sidewall::CreateUpperLowerSupportPerimeter(REGION& region, N_POLYLINE* line) {
  const LIST& vertices = line->vertices;
  const N2_VERTEX* taken = nullptr;
  for (LIST_ITEM* it = vertices.first; it != nullptr;
       it = it == vertices.last ? nullptr : it->next) {
    const auto* v = static_cast<const N2_VERTEX*>(it->data);
    if (taken && v->x == taken->x && v->y == taken->y && v->z == taken->z) continue;
    dPOINT point(v->x, v->y, v->z);
    point.index = static_cast<std::int32_t>(upper.size());
    upper.push_back(Keep(std::move(point)));
    taken = v;
  }
  if (upper.size() < 3) return false;
  upper.SetSegmRot();
  upper.CorrectVtxSequ();
  CreateLowerSupportPerimeter(region);
  return true;
}

void Sidewall::CreateLowerSupportPerimeter(REGION& /*region*/) {
  for (const dPOINT* p : upper) {
    dPOINT copy(*p);
    copy.z = UpFacingBelow(p, p->z);
    lower.push_back(Keep(std::move(copy)));
  }
}

// ------------------------------------------------------------------- probes

void Sidewall::CreateSidewallGapVectors(POLYGON& polygon, bool replace, double probe_clearance) {
  const std::size_t n = polygon.size();
  if (n < 2) return;
  for (std::size_t i = 0; i < n; ++i) {
    dPOINT* p = polygon[i];
    const dPOINT* q = i == n - 1 ? polygon[1] : polygon[i + 1];
    if (replace) p->DeleteSidewallGapVect();
    if (p->GetSidewallGapVect() == nullptr) {
      p->SetSidewallGapVect(std::make_unique<SidewallGapVect>(*p, *q, probe_clearance).release());
    }
  }
}

bool Sidewall::MeasureSidewallGap(POLYGON& upper_polygon, POLYGON& lower_polygon,
                                  double margin_factor) {
  bool all_clear = true;
  const std::size_t n = std::min(upper_polygon.size(), lower_polygon.size());
  for (std::size_t i = 0; i < n; ++i) {
    dPOINT* p = upper_polygon[i];
    if (p->gap == nullptr) continue;
    const double tip_x = p->x + ProbeX(p);
    const double tip_y = p->y + ProbeY(p);
    const bool wall =
        InsidePart(tip_x, tip_y, p->z, lower_polygon[i]->z, margin_factor / kMillimetresPerThou);
    p->gap->state = wall ? 3 : 1;
    if (wall) all_clear = false;
  }
  return all_clear;
}

// ------------------------------------------------------------ modification

void Sidewall::ModifySupport(REGION& region) {
  UpdateMajorVtxClearance();
  const std::size_t n = upper_mod.size();
  // Without two corners there is no side to move.
  if (n < 2) return;
  // Moves happen in order, so later chords start from points already moved.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    dPOINT* p = upper_mod[i];
    dPOINT* q = upper_mod[i + 1];
    if (p->gap == nullptr || p->gap->state != 3) continue;
    const double dx = ProbeX(p);
    const double dy = ProbeY(p);
    Line2D shifted;
    shifted.CreateSegmnt(dPOINT(p->x - dx, p->y - dy), dPOINT(q->x - dx, q->y - dy), true);

    const dPOINT* before = i == 0 ? upper_mod[n - 2] : upper_mod[i - 1];
    Line2D previous;
    previous.CreateSegmnt(dPOINT(before->x, before->y), dPOINT(p->x, p->y), false);
    SlideCorner(shifted, previous, i);

    const dPOINT* after = i + 1 == n - 1 ? upper_mod[1] : upper_mod[i + 2];
    Line2D next;
    next.CreateSegmnt(dPOINT(q->x, q->y), dPOINT(after->x, after->y), false);
    SlideCorner(shifted, next, i + 1);
  }
  // A corner that slid out of the perimeter's box voids the whole move (the
  // caller rejects it); laying points along sides that may now run far off
  // would only cost time and memory.
  upper.CalcExtent();
  upper_mod.CalcExtent();
  if (!upper.Contained(upper_mod)) return;
  PerimMod_AddMinorVtx(region);
}

void Sidewall::SlideCorner(const Line2D& shifted, const Line2D& chord, std::size_t position) {
  dPOINT crossing;
  // A chord parallel to the shifted one gives the corner nowhere to slide
  // to: it stays where it is.
  if (shifted.IntersectSegment(chord, 0.0, false, 0.0, crossing) == 0) return;
  const std::size_t n = upper_mod.size();
  dPOINT* corner = upper_mod[position];
  // The first and the closing point are one corner.
  dPOINT* twin = position == 0 ? upper_mod[n - 1] : position == n - 1 ? upper_mod[0] : nullptr;
  for (dPOINT* p : {corner, twin}) {
    if (p == nullptr) continue;
    p->x = crossing.x;
    p->y = crossing.y;
    p->moved = true;
  }
}

void Sidewall::UpdateMajorVtxClearance() {
  ScanMinorVtxClearance();
  CreateSprtPerimMod();
  ResolveAmbiguousSidewallDetection();
}

void Sidewall::ScanMinorVtxClearance() {
  dPOINT* stretch_start = nullptr;
  bool minor_hit = false;
  for (dPOINT* p : upper) {
    if (p->major) {
      if (stretch_start != nullptr && stretch_start->gap != nullptr) {
        if (minor_hit) {
          stretch_start->gap->state = 3;
        } else if (stretch_start->gap->state == 3) {
          // Only the corner's own probe met a wall: undecided.
          stretch_start->gap->state = 2;
        }
      }
      stretch_start = p;
      minor_hit = false;
    } else if (p->gap != nullptr && p->gap->state == 3) {
      minor_hit = true;
    }
  }
  if (upper.size() >= 2 && upper.front()->gap != nullptr && upper.back()->gap != nullptr) {
    upper.back()->gap->state = upper.front()->gap->state;
  }
}

void Sidewall::CreateSprtPerimMod() {
  for (const dPOINT* p : upper) {
    if (p->major) upper_mod.push_back(Keep(dPOINT(*p)));
  }
  for (const dPOINT* p : lower) {
    if (p->major) lower_mod.push_back(Keep(dPOINT(*p)));
  }
}

void Sidewall::ResolveAmbiguousSidewallDetection() {
  for (POLYGON* polygon : {&upper_mod, &lower_mod}) {
    for (auto it = polygon->begin(); it != polygon->end(); ++it) {
      SidewallGapVect* probe = (*it)->gap;
      if (probe == nullptr || probe->state != 2) continue;
      const auto before = polygon->GetPrevIterator(it);
      const bool wall_before =
          before != polygon->end() && (*before)->gap != nullptr && (*before)->gap->state == 3;
      probe->state = wall_before ? 1 : 3;
    }
  }
}

void Sidewall::PerimMod_AddMinorVtx(REGION& region) {
  if (upper_mod.empty()) return;
  std::vector<dPOINT*> rebuilt;
  for (std::size_t i = 0; i + 1 < upper_mod.size(); ++i) {
    dPOINT* p = upper_mod[i];
    const dPOINT* q = upper_mod[i + 1];
    const auto r = upper.GetItertrVtxNo(p->index);
    const auto m = upper.GetItertrNextMajVtx(r);
    rebuilt.push_back(p);
    const bool side_as_it_was = !p->moved && !q->moved && r != upper.end() && m != upper.end() &&
                                (*r)->major && (*m)->major && (*m)->index == q->index;
    if (side_as_it_was) {
      for (auto it = r + 1; it != m; ++it) rebuilt.push_back(Keep(dPOINT(**it)));
    } else {
      AddMinorVtxToModSide(region, rebuilt, p, q);
    }
  }
  rebuilt.push_back(upper_mod.back());
  upper_mod.assign(rebuilt.begin(), rebuilt.end());
  DeleteLowerSupportPerimeterMod();
  CreateLowerSupportPerimeterMod(region);
}

void Sidewall::AddMinorVtxToModSide(REGION& region, std::vector<dPOINT*>& out, const dPOINT* from,
                                    const dPOINT* to) {
  const VECTR side(*from, *to);
  const double length = side.Length();
  // A side of no length has no direction: its points sit on its start.
  const VECTR unit = length > 0.0 ? side.UnitVector() : VECTR();
  const double ux = unit.end.x - unit.start.x;
  const double uy = unit.end.y - unit.start.y;
  const double stop = length - kMinorSpacing - kMinorEndGap;
  for (int k = 1;; ++k) {
    const double along = kMinorSpacing * k;
    dPOINT* point = Keep(dPOINT(from->x + along * ux, from->y + along * uy));
    SetToDownFacingRegionZ(region, point);
    out.push_back(point);
    // Written so that a side of no finite length ends after its first point.
    if (!(along < stop)) break;
  }
}

void Sidewall::DeleteLowerSupportPerimeterMod() {
  const std::unordered_set<const dPOINT*> doomed(lower_mod.begin(), lower_mod.end());
  lower_mod.clear();
  std::erase_if(points_,
                [&doomed](const std::unique_ptr<dPOINT>& p) { return doomed.count(p.get()) != 0; });
}

void Sidewall::CreateLowerSupportPerimeterMod(REGION& region) {
  for (dPOINT* p : upper_mod) {
    dPOINT copy(*p);
    p->region = GetClosestUpfacingRegionPtr(region, p);
    copy.z = UpFacingBelow(p, p->z);
    lower_mod.push_back(Keep(std::move(copy)));
  }
}

// ---------------------------------------------------------------- drop-offs

void Sidewall::EliminateBuriedVertices(POLYGON& polygon) {
  const std::size_t n = polygon.size();
  if (n < 2) return;
  const double margin = kBuriedMarginMm / kMillimetresPerThou;
  for (dPOINT* p : polygon) p->buried = BuriedInPart(p, margin);
  if (polygon.front()->buried || polygon.back()->buried) {
    polygon.front()->buried = polygon.back()->buried = true;
  }
  if (clearance <= 0.0) return;
  for (std::size_t i = 0; i < n; ++i) {
    if (!polygon[i]->buried) continue;
    const std::size_t before = i == 0 ? n - 2 : i - 1;
    if (!polygon[before]->buried) {
      CreateDropOffClearance(polygon, polygon.begin() + static_cast<std::ptrdiff_t>(before), true);
    }
    const std::size_t after = i == n - 1 ? 1 : i + 1;
    if (!polygon[after]->buried) {
      CreateDropOffClearance(polygon, polygon.begin() + static_cast<std::ptrdiff_t>(after), false);
    }
  }
}

void Sidewall::CreateDropOffClearance(POLYGON& polygon, POLYGON::iterator from, bool backward) {
  const std::size_t n = polygon.size();
  if (n < 2 || from == polygon.end()) return;
  const double drop_off = clearance;
  // The walk goes round the closed polygon, the first and the closing point
  // being one point; once it has been all the way round, further steps
  // would mark nothing new.
  std::size_t j = static_cast<std::size_t>(from - polygon.begin());
  for (std::size_t marked = 0; marked < n; ++marked) {
    if (marked > 0 && !(drop_off > kMinorSpacing * static_cast<double>(marked))) break;
    polygon[j]->excluded = true;
    if (j == 0) polygon[n - 1]->excluded = true;
    if (j == n - 1) polygon[0]->excluded = true;
    if (backward) {
      j = j == 0 || j == n - 1 ? n - 2 : j - 1;
    } else {
      j = j == n - 1 ? 1 : j + 1;
    }
  }
}

void Sidewall::CreateUpFacingRgnDropOffClearance() {
  const std::size_t n = std::min(upper_mod.size(), lower_mod.size());
  if (n < 3) return;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const dPOINT* u = upper_mod[i];
    const dPOINT* v = upper_mod[i + 1];
    if (!Usable(u) || !Usable(v) || u->region == v->region) continue;
    const double z0 = lower_mod[i]->z;
    const double z1 = lower_mod[i + 1]->z;
    const double z2 = lower_mod[i + 2 < n ? i + 2 : 1]->z;
    const double zp = lower_mod[i == 0 ? n - 2 : i - 1]->z;
    if (std::fabs(z1 - z0) <= kStepHeight && std::fabs(z0 - zp) <= kStepHeight &&
        std::fabs(z2 - z0) <= kStepHeight) {
      continue;
    }
    // A rising floor is cleared backward from the point after the step, a
    // level or falling one forward from the point before it.
    if (z1 - z0 > 0.0 || z0 - zp > 0.0 || z2 - z0 > 0.0) {
      CreateDropOffClearance(upper_mod, upper_mod.begin() + static_cast<std::ptrdiff_t>(i + 1),
                             true);
    } else {
      CreateDropOffClearance(upper_mod, upper_mod.begin() + static_cast<std::ptrdiff_t>(i), false);
    }
  }
}

void Sidewall::EliminateStrands() {
  // A curtain of one or two points would be a loose strand.
  constexpr std::size_t kShortestRun = 3;
  std::size_t run = 0;
  for (std::size_t i = 0; i < upper_mod.size(); ++i) {
    if (Usable(upper_mod[i])) {
      ++run;
      continue;
    }
    if (run > 0 && run < kShortestRun) {
      for (std::size_t k = i - run; k < i; ++k) upper_mod[k]->excluded = true;
    }
    run = 0;
  }
}

// ---------------------------------------------------------------- sierras

void Sidewall::AddSierras(REGION& region) {
  const PARAMETERS& params = region.params;
  const int lift = params.con_value("Top Intersect") + params.con_value("Z Compensation");
  const int top_contact = params.con_value("Top Contact");
  const int top_height = params.con_value("Top Height");
  const double top_period = params.con_value("Top Space") * 0.5 + top_contact;
  for (std::size_t k = 0; k < upper_mod.size(); ++k) {
    dPOINT* p = upper_mod[k];
    p->z += lift;
    // A period of no length has no teeth.
    if (!(top_period > 0.0) || SierraPhase(k, top_period) < top_contact) continue;
    const double above_floor = p->z - UpFacingBelow(p, p->z);
    p->z -= std::min(static_cast<double>(top_height), kSierraDepthShare * above_floor);
  }

  const int bottom_contact = params.con_value("Bottom Contact");
  const int bottom_height = params.con_value("Bottom Height");
  const double bottom_gap = params.con_value("Bottom Space") * 0.5;
  const double bottom_period = bottom_gap + bottom_contact;
  if (!(bottom_period > 0.0)) return;
  for (std::size_t k = 0; k < lower_mod.size(); ++k) {
    dPOINT* p = lower_mod[k];
    if (SierraPhase(k, bottom_period) > bottom_gap || !(p->z > 0.0)) continue;
    const double below_surface = GetDownFacingRegionZ(region, p) - p->z;
    p->z += std::min(static_cast<double>(bottom_height), kSierraDepthShare * below_surface);
  }
}

// ---------------------------------------------------------------- curtain

void Sidewall::BuildSupport(REGION& region) {
  const std::size_t n = std::min(upper_mod.size(), lower_mod.size());
  for (std::size_t i = 0; i + 1 < n; ++i) {
    if (!Usable(upper_mod[i]) || !Usable(upper_mod[i + 1])) continue;
    AddTriangle(region, lower_mod[i], upper_mod[i + 1], upper_mod[i]);
    AddTriangle(region, lower_mod[i], lower_mod[i + 1], upper_mod[i + 1]);
  }
}

void Sidewall::AddTriangle(REGION& region, const dPOINT* a, const dPOINT* b, const dPOINT* c) {
  const N2_VERTEX va = ToVertex(a);
  const N2_VERTEX vb = ToVertex(b);
  const N2_VERTEX vc = ToVertex(c);
  region.add_tri(&va, &vb, &vc, kFacingBody, kKeepOrientation);
}

// ---------------------------------------------------------------- heights

void Sidewall::SetToDownFacingRegionZ(REGION& region, dPOINT* point) {
  point->z = GetDownFacingRegionZ(region, point);
}

int Sidewall::GetDownFacingRegionZ(REGION& region, const dPOINT* point) {
  const N2_VERTEX v = ToVertex(point);
  int z = 0;
  region.GetZ_Value(&v, &z);
  return z;
}

void Sidewall::SetToClosestUpfacing(REGION& region, dPOINT* point) {
  point->z = GetClosestUpfacingZ(region, point);
}

int Sidewall::GetClosestUpfacingZ(REGION& region, const dPOINT* point) {
  N2_VERTEX v = ToVertex(point);
  set_to_closest_upfacing(region, &v);
  return v.z;
}

void* Sidewall::GetClosestUpfacingRegionPtr(REGION& region, const dPOINT* point) {
  const N2_VERTEX v = ToVertex(point);
  return region.closest_upfacing(&v);
}
