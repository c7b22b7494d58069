// dPOINT: a double-precision point of support design that can carry the
// bookkeeping of the sidewall clearance work (perimeter position, corner
// classification, flags and a clearance probe it owns).
#pragma once

#include <cstdint>

class SidewallGapVect;

class dPOINT {
 public:
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  std::int32_t index = -1;       // position in its perimeter
  bool major = false;            // a corner of the perimeter
  std::int32_t turn = 0;         // 1 straight, 2 turning right, 3 turning left
  bool moved = false;            // moved off a sidewall
  bool buried = false;           // lies inside the part
  bool excluded = false;         // no support is built here
  void* region = nullptr;        // up-facing region below; compared for identity only
  SidewallGapVect* gap = nullptr;  // clearance probe, owned

  dPOINT() = default;
  dPOINT(double px, double py) : x(px), y(py) {}
  dPOINT(double px, double py, double pz) : x(px), y(py), z(pz) {}
  // Copies every field; the probe is copied deeply.
  dPOINT(const dPOINT& other);
  dPOINT& operator=(const dPOINT& other);
  // Moves take the probe over.
  dPOINT(dPOINT&& other) noexcept;
  dPOINT& operator=(dPOINT&& other) noexcept;
  ~dPOINT();

  SidewallGapVect* GetSidewallGapVect() const { return gap; }
  // Stores the probe and takes ownership of it. An old probe is not deleted:
  // a caller replacing one deletes it first (DeleteSidewallGapVect) or has
  // taken it over.
  void SetSidewallGapVect(SidewallGapVect* probe) { gap = probe; }
  // Deletes the probe; gap becomes null.
  void DeleteSidewallGapVect();

 private:
  // Copies every field but the probe.
  void copy_plain_fields(const dPOINT& other);
};

// VECTR and SidewallGapVect (a dPOINT's probe is a vector) come with dPOINT.
#include "korvoit/SupportGeneration/vectr.h"
