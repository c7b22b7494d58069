// Hatch style records: one HATCHINFO is a family of parallel lines
// (direction, spacing, offset, per-layer shift), a HATCHINFOLIST an ordered
// list of them. The option parser fills them and the option dump prints them;
// the slicer itself does not hatch with them.
//
// Ownership: a list owns its records; a record is in at most one list and
// unlinks itself when deleted.
#pragma once

class HATCHINFOLIST;

class HATCHINFO {
 public:
  HATCHINFO* next = nullptr;
  HATCHINFOLIST* owner = nullptr;  // the list holding the record; null while unlisted
  HATCHINFO* prev = nullptr;
  double spacing;   // distance between neighbouring lines, slice units
  double angle;     // direction of the lines, degrees
  double offset;    // position of the first line
  double vector_x;  // cos(angle)
  double vector_y;  // sin(angle)
  double shift;     // movement of the lines from one layer to the next
  int style;        // 0 for four-value records; stored as given otherwise

  // The angle is brought into [0, 360) by one correction of 360 (so 720
  // stays 360). At multiples of 90 degrees the direction is rounded like a
  // slice coordinate (exact 0 and 1 outside high-fidelity mode).
  HATCHINFO(double angle, double spacing, double offset, double shift);
  // The same with offset and shift 0 and the given style.
  HATCHINFO(double angle, double spacing, int style);
  // Copy of the values, unlisted.
  HATCHINFO(const HATCHINFO& other);
  HATCHINFO& operator=(const HATCHINFO&) = delete;
  // Unlinks the record from its list.
  ~HATCHINFO();

  // Debug text through dump(); ends the run (#1110) on broken links.
  void dump_hatchinfo() const;

 private:
  void set_direction();
};

class HATCHINFOLIST {
 public:
  HATCHINFOLIST* ring = nullptr;  // another list, for alternation between lists
  HATCHINFO* first = nullptr;
  HATCHINFO* last = nullptr;

  HATCHINFOLIST() = default;
  // Deletes every record.
  ~HATCHINFOLIST();
  HATCHINFOLIST(const HATCHINFOLIST&) = delete;
  HATCHINFOLIST& operator=(const HATCHINFOLIST&) = delete;

  // Links the record at the end and takes ownership; null is ignored.
  void append_hatchinfo(HATCHINFO* record);

  // Debug text through dump(); ends the run (#1112 to #1116) on broken links.
  void dump_hatchinfolist() const;
};

// Deletes list and every list reached from it through ring until the walk is
// back at list (or the ring ends), each with its records.
void deleteHatchInfoList(HATCHINFOLIST* list);
