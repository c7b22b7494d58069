// Z ranges: the build height divided into stretches, each with its own layer
// thickness and its own border and fill offsets. Everything that turns a
// height into a layer number, or a layer number into a height, goes through
// the run's RANGELIST.
//
// Ownership: a RANGELIST owns its ranges (one heap object each); deleting a
// listed range unlinks it first.
#pragma once

class RANGELIST;

// Heights at or above this stand for "no upper limit".
inline constexpr double RANGE_UNLIMITED_Z = 1e100;
// The highest layer number a run can address; unlimited heights and layer
// numbers beyond it are clamped to it.
inline constexpr int RANGE_LAST_LAYER = 16383;

class RANGE {
 public:
  RANGE* next = nullptr;        // following (higher) range
  RANGELIST* parent = nullptr;  // the list holding the range; null outside one
  RANGE* prev = nullptr;
  int lmin;     // layer number at the range's lower height
  double zmin;  // lower height, slice units
  double zs;    // layer thickness
  double dfo;   // down-facing fill offset
  double dho;   // down-facing hatch offset
  double lbo;   // layer border offset
  double lho;   // layer hatch offset
  double ufo;   // up-facing fill offset
  double uho;   // up-facing hatch offset
  int rmInterior;

  RANGE(int lmin, double zmin, double zs, double lbo, double lho, double dho, double uho,
        double dfo, double ufo, int rmInterior);
  // Unlinks the range from its list.
  ~RANGE();
  RANGE(const RANGE&) = delete;
  RANGE& operator=(const RANGE&) = delete;

  // Debug text through dump(); ends the run (#1119) on broken links.
  void dump_range() const;
};

class RANGELIST {
 public:
  RANGE* first = nullptr;
  RANGE* last = nullptr;  // ranges in rising zmin

  RANGELIST() = default;
  // Deletes every range.
  ~RANGELIST();
  RANGELIST(const RANGELIST&) = delete;
  RANGELIST& operator=(const RANGELIST&) = delete;

  // Links range at the tail and takes ownership (null is ignored). A range
  // with the same zmin as the last replaces it; a lower zmin deletes range
  // and ends the run (#1120).
  void append_range(RANGE* range);

  // The range of layer n: the last range whose lmin is below n (the first
  // when none), so layer lmin of a range still belongs to the one below.
  // Null for an empty list.
  RANGE* get_range(int n) const;
  // The range of height z: the last range whose zmin <= z (the first when
  // none); with direction < 0 a height exactly at a range's start belongs to
  // the range below. Null for an empty list.
  RANGE* get_range(double z, int direction) const;

  // The layer number of height z: direction > 0 rounds up, < 0 down (whole
  // slice units only). Negative heights count as 0; unlimited heights and
  // numbers beyond RANGE_LAST_LAYER give RANGE_LAST_LAYER. 0 for an empty
  // list.
  int get_layer_number(double z, int direction) const;

  // The height at layer position p plus fraction f, rounded to whole units;
  // RANGE_UNLIMITED_Z for p at or above it. 0 for an empty list.
  double get_zlevel(double p, double f) const;

  // Debug text through dump(); ends the run (#1123 to #1127) on broken links.
  void dump_rangelist() const;
};
