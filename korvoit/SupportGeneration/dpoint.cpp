/*
 * Copies a point together with a clearance probe of its own, or hands the probe on in a move,
 * which leaves the source's other fields as they were and its gap null.
 */
#include "korvoit/SupportGeneration/dpoint.h"

#include "korvoit/SupportGeneration/units.h"

#include <memory>
#include <utility>

namespace {

SidewallGapVect* CopyOf(const SidewallGapVect* probe) {
  return probe ? new SidewallGapVect(*probe) : nullptr;
}

}  // namespace

void dPOINT::copy_plain_fields(const dPOINT& other) {
  x = other.x;
  y = other.y;
  z = other.z;
  index = other.index;
  major = other.major;
  turn = other.turn;
  moved = other.moved;
  buried = other.buried;
  excluded = other.excluded;
  region = other.region;
}

dPOINT::dPOINT(const dPOINT& other) : gap(CopyOf(other.gap)) { copy_plain_fields(other); }

dPOINT& dPOINT::operator=(const dPOINT& other) {
  if (this == &other) return *this;
  // Copy the probe first so a failed allocation leaves this point unchanged.
  std::unique_ptr<SidewallGapVect> probe(CopyOf(other.gap));
  copy_plain_fields(other);
  delete gap;
  gap = probe.release();
  return *this;
}

dPOINT::dPOINT(dPOINT&& other) noexcept : gap(std::exchange(other.gap, nullptr)) {
  copy_plain_fields(other);
}

dPOINT& dPOINT::operator=(dPOINT&& other) noexcept {
  if (this == &other) return *this;
  copy_plain_fields(other);
  // Without the self test above, this would free the very probe that the exchange then hands back.
  delete gap;
  gap = std::exchange(other.gap, nullptr);
  return *this;
}

dPOINT::~dPOINT() { delete gap; }

void dPOINT::DeleteSidewallGapVect() {
  delete gap;
  gap = nullptr;
}

// For a at (0, 0), b at (10, 0) and clearance 5 the vector ends at (0, -5).
SidewallGapVect::SidewallGapVect(const dPOINT& a, const dPOINT& b, double clearance)
    : vect(VECTR(a, b).OrthoUnitVectorCW() * clearance), state(1) {}
