#include "dpoint.h"

#include <memory>
#include <utility>

namespace {

// One thousandth of an inch in millimetres: probe clearances are given in
// millimetres and the probe is laid out in thousandths of an inch.
constexpr double kMillimetresPerThou = 0.0254;

SidewallGapVect* CopyOf(const SidewallGapVect* probe) {
  return probe ? new SidewallGapVect(*probe) : nullptr;
}

}  // namespace

dPOINT::dPOINT(const dPOINT& other)
    : x(other.x),
      y(other.y),
      z(other.z),
      index(other.index),
      major(other.major),
      turn(other.turn),
      moved(other.moved),
      buried(other.buried),
      excluded(other.excluded),
      region(other.region),
      gap(CopyOf(other.gap)) {}

dPOINT& dPOINT::operator=(const dPOINT& other) {
  if (this == &other) return *this;
  // Copy the probe first so a failed allocation leaves this point unchanged.
  std::unique_ptr<SidewallGapVect> probe(CopyOf(other.gap));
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
  delete gap;
  gap = probe.release();
  return *this;
}

dPOINT::dPOINT(dPOINT&& other) noexcept
    : x(other.x),
      y(other.y),
      z(other.z),
      index(other.index),
      major(other.major),
      turn(other.turn),
      moved(other.moved),
      buried(other.buried),
      excluded(other.excluded),
      region(other.region),
      gap(std::exchange(other.gap, nullptr)) {}

dPOINT& dPOINT::operator=(dPOINT&& other) noexcept {
  if (this == &other) return *this;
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
  delete gap;
  gap = std::exchange(other.gap, nullptr);
  return *this;
}

dPOINT::~dPOINT() { delete gap; }

void dPOINT::DeleteSidewallGapVect() {
  delete gap;
  gap = nullptr;
}

SidewallGapVect::SidewallGapVect(const dPOINT& a, const dPOINT& b, double clearance)
    : vect(VECTR(a, b).OrthoUnitVectorCW() * (clearance / kMillimetresPerThou)), state(1) {}
