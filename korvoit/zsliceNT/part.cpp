// The part base: the triangle chain, the chain of stored contour layers, the
// z window, the intermediate triangle file and the debug dumps.
#include "korvoit/zsliceNT/part.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "korvoit/zsliceNT/contour_boolean.h"
#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/slice_numeric.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/triangle.h"
#include "korvoit/zsliceNT/triangle_records.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "korvoit/zsliceNT/zrange.h"

using korvoit::slicer::state;

namespace {

// For printing only: where unsigned long is narrower than a pointer the upper bits are lost, so
// the link checks below compare the pointers themselves and not these numbers.
unsigned long address(const void* p) {
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(p));
}

const char* type_name(int type) {
  switch (type) {
    case PART_TYPE_TRIANGLES:
      return "triangles";
    case PART_TYPE_POLYLINES:
      return "polylines";
    default:
      return "?";
  }
}

// Layer thickness of the range that holds z (0 without ranges).
double range_thickness(double z, int direction) {
  // No range list and no range at z both end as null, so the thickness is 0 and zlow and zhigh
  // then widen by nothing.
  const RANGE* r =
      state().ui->rangelist != nullptr ? state().ui->rangelist->get_range(z, direction) : nullptr;
  return r != nullptr ? r->zs : 0.0;
}

}  // namespace

PART::PART(STREAM* file_, int type_) : type(type_), file(file_) {}

PART::~PART() {
  delete_all_triangles();
  while (polylists.first != nullptr) delete polylists.first;  // unlinks itself
}

void PART::get_part(const std::string&) {}
POLYLIST* PART::slice_part(int, double, double, POLYLIST**) { return nullptr; }
POLYLIST* PART::zsmooth_slice_part(int, double, double) { return nullptr; }
void PART::read_part(double) {}
void PART::dump_part() {}

// The old links of t are overwritten, so t must not be on another chain at this time. Nothing is
// compared here: the chain stays sorted only when triangles arrive in order.
void PART::append_triangle(TRIANGLE* t) {
  t->parent = this;
  t->next = nullptr;
  t->prev = last;
  if (last != nullptr)
    last->next = t;
  else
    first = t;
  last = t;
}

void PART::delete_triangle(TRIANGLE* t) { delete unlink_triangle(t); }

// t must be on this chain: a triangle without neighbours is taken for the only one, and first and
// last both become null. Its parent pointer is left as it was.
TRIANGLE* PART::unlink_triangle(TRIANGLE* t) {
  if (t->prev != nullptr)
    t->prev->next = t->next;
  else
    first = t->next;
  if (t->next != nullptr)
    t->next->prev = t->prev;
  else
    last = t->prev;
  t->prev = nullptr;
  t->next = nullptr;
  return t;
}

void PART::delete_all_triangles() {
  while (first != nullptr) {
    // The head moves on before the delete, because t->next can't be read afterwards. The prev
    // links of the remaining triangles go stale meanwhile, which is harmless as they are all
    // freed.
    TRIANGLE* t = first;
    first = t->next;
    delete t;
  }
  last = nullptr;
}

void PART::sort_part() {
  if (first == nullptr) return;
  // The merge sort works on a ring; open it again at the new head.
  first->prev = last;
  // Together with the line above this closes the ring; a single triangle then points to itself
  // both ways.
  last->next = first;
  first = TRIANGLE::sort_triangles(first);
  // In a ring the triangle before the head is the tail, so last has to be read before the next two
  // lines cut the ring open.
  last = first->prev;
  first->prev = nullptr;
  last->next = nullptr;
}

namespace {

// Records gathered for one write (40 KiB): a write per record cost more
// than gathering them.
constexpr std::size_t kRecordsPerWrite = 1024;

// Writes the records in turn and flushes them; a failed write ends the run.
template <class EachRecord>
void write_records(STREAM* file, EachRecord&& each_record) {
  // A missing stream is not an error yet; it becomes a null out, which ends the run at the first
  // block or, with no records at all, at the final flush check.
  FILE* out = file != nullptr ? file->file : nullptr;
  const char* name = file != nullptr ? file->name.c_str() : "";
  const auto fail = [name] {
    errexit("ERROR #3025:  Error writing intermediate triangle file \"%s\"", name);
  };
  std::vector<TRIPART_RECORD> block;
  block.reserve(kRecordsPerWrite);
  // Writes what has gathered and empties the block, whose reserved memory is reused. For example,
  // 2500 records go out as two blocks of 1024 and a last one of 452.
  const auto write_block = [&] {
    if (block.empty()) return;
    if (out == nullptr ||
        std::fwrite(block.data(), sizeof block[0], block.size(), out) != block.size())
      fail();
    block.clear();
  };
  each_record([&](const TRIPART_RECORD& record) {
    block.push_back(record);
    if (block.size() == kRecordsPerWrite) write_block();
  });
  // The remainder that never filled a block goes out here; without this call up to 1023 records
  // would be lost.
  write_block();
  // A full disk may only show when the buffer goes out.
  if (out == nullptr || std::fflush(out) != 0) fail();
}

}  // namespace

void PART::write_tripart() {
  write_records(file, [this](auto&& put) {
    for (const TRIANGLE* t = first; t != nullptr; t = t->next) put(TRIPART_RECORD::pack(*t));
  });
}

void PART::write_tripart(const TRIANGLE_RECORDS& records) {
  write_records(file, [&records](auto&& put) {
    for (std::size_t i = 0; i < records.size(); ++i) put(records[i]);
  });
}

namespace {

// Parked triangles read from the intermediate file at once (20 KiB).
constexpr std::size_t kRecordsPerRead = 512;

}  // namespace

// Hands out records from the read-ahead block and refills it once it is used up. The file position
// therefore runs ahead of the records handed out, and reading the stream elsewhere in between
// would skip triangles.
bool TRIPART::next_record(TRIPART_RECORD& record) {
  if (read_ahead_next == read_ahead_end) {
    if (file == nullptr) return false;
    read_ahead.resize(kRecordsPerRead * sizeof record);
    const std::size_t got = file->fread_(read_ahead.data(), 1, read_ahead.size(), 0);
    // A record cut short by the end of the file is no record.
    read_ahead_end = got - got % sizeof record;
    read_ahead_next = 0;
    if (read_ahead_end == 0) return false;
  }
  // Copied rather than cast, since a position in a byte buffer need not be aligned for the record
  // type.
  std::memcpy(&record, read_ahead.data() + read_ahead_next, sizeof record);
  read_ahead_next += sizeof record;
  return true;
}

void TRIPART::read_part(double z) {
  TRIPART_RECORD record;
  for (;;) {
    if (!next_record(record)) return;
    auto t = std::make_unique<TRIANGLE>();
    record.unpack(*t);
    // The cut marks only attributes 1 and 2; setting the others to plain
    // surface here leaves the triangles untouched while layers are cut.
    if (t->attribute != 1 && t->attribute != 2) t->attribute = 0;
    TRIANGLE* added = t.release();
    // Appended before the height test, because the record is already consumed and could not be
    // fetched again. The chain may thus end with one triangle that begins at or above z: at z 0.4,
    // one from 0.4 to 0.8 is kept and ends the call.
    append_triangle(added);
    // Up-facing triangles that end at z still close the layer below it.
    const bool more = z > added->bottom_z() || (z >= added->top_z() && added->znorm > 0);
    if (!more) return;
  }
}

double PART::zlow() {
  const double zmin = state().ui->min[CTOS_AXIS_Z];
  if (state().ui->layeronly) return zmin;
  // Only the window's own minimum is held at 0. A minimum of 0.05 with a layer of 0.1 still gives
  // -0.05 before rounding.
  if (zmin <= 0.0) return 0.0;
  const double z = zmin - range_thickness(zmin, -1);
  return state().ui->HiFi ? z : round1(z);
}

double PART::zhigh() {
  const double zmax = state().ui->max[CTOS_AXIS_Z];
  if (state().ui->layeronly) return zmax;
  // An unlimited top is returned as it is, so that adding a thickness can't move it past the limit
  // value.
  if (zmax >= RANGE_UNLIMITED_Z) return RANGE_UNLIMITED_Z;
  const double z = zmax + range_thickness(zmax, 1);
  return state().ui->HiFi ? z : round1(z);
}

POLYLIST* PART::finish_layer(POLYLIST* list) {
  if (list == nullptr) return nullptr;
  for (POLYLINE* p = list->head; p != nullptr; p = p->next) {
    // The polyline's box must be computed first, as the next line widens the list's box with it.
    p->minmax_polygon();
    list->update_extents(p->min, p->max);
  }
  const POLYLIST* window = state().ui->window.get();
  // A list that lies inside the window or just touches its edge skips the clipping and is returned
  // itself.
  if (window != nullptr && (list->min.x < window->min.x || list->min.y < window->min.y ||
                            list->max.x > window->max.x || list->max.y > window->max.y)) {
    // Layers may be cut at once: each clips against its own copy.
    const std::unique_ptr<POLYLIST> clip(new POLYLIST(window, 0));
    // The clip copy has to survive the call, because the unique_ptr frees it on return.
    return POLYLIST::intersect_polylists(list, clip.get(), KEEP_SECOND_OPERAND);
  }
  return list;
}

// The two flags are counted apart: a layer with both kinds of repair prints two warnings and adds
// one to each counter.
void PART::report_layer_repairs(int layer, int missing_flag, int misoriented_flag) {
  if (missing_flag) {
    dump("WARNING #3004:  Missing segments recreated on layer %d\n", layer);
    ++missing;
  }
  if (misoriented_flag) {
    dump("WARNING #3005:  Misoriented segments reoriented on layer %d\n", layer);
    ++misoriented;
  }
}

void PART::dump_base_part() const {
  dump("PART %08lx: ", address(this));
  dump("type=%s file=%lx\n", type_name(type), address(file));
  dump("triangles=%ld\n", static_cast<long>(triangles));
  dump("downflats=%ld\n", static_cast<long>(downflats));
  dump("upflats=%ld\n", static_cast<long>(upflats));
  dump("downtilteds=%ld\n", static_cast<long>(downtilteds));
  dump("uptilteds=%ld\n", static_cast<long>(uptilteds));
  dump("verticals=%ld\n", static_cast<long>(verticals));
  dump("min=%lg %lg %lg\n", min[0], min[1], min[2]);
  dump("max=%lg %lg %lg\n", max[0], max[1], max[2]);
  dump("missing=%d\n", missing);
  dump("misoriented=%d\n", misoriented);
}

void TRIPART::dump_part() {
  dump_base_part();
  dump("PART %08lx:\n", address(this));
  dump("first=%lx last=%lx\n", address(first), address(last));
  // Both null is an empty chain and passes; just one null is an error. The checks below may then
  // use first and last without further tests.
  if ((first == nullptr) != (last == nullptr)) {
    errexit("ERROR #3015:  Corrupted list:  first=%lx last=%lx\n", address(first), address(last));
  }
  if (first == nullptr) return;
  if (first->prev != nullptr || last->next != nullptr) {
    errexit("ERROR #3016:  Corrupted list:  first->prev=%lx first=%lx last=%lx last->next=%lx\n",
            address(first->prev), address(first), address(last), address(last->next));
  }
  int n = 0;
  const TRIANGLE* t = first;
  for (; t != nullptr; t = t->next) {
    dump("#%d ", ++n);
    // Printed before its links are checked, so the triangle at fault is the last one in the dump.
    t->dump_triangle();
    if (t->parent != this) errexit("ERROR #3017:  Missing parent:  t=%lx\n", address(t));
    // This also stops a chain that loops back: the earlier triangle's prev names its own
    // predecessor, or null for the head, and not t.
    if (t->next != nullptr && t->next->prev != t) {
      errexit("ERROR #3018:  Corrupted list:  prev=%08lx next=%08lx", address(t->next->prev),
              address(t->next));
    }
    if (t->next == nullptr && t != last) {
      errexit("ERROR #3019:  Corrupted list:  t=%lx last=%lx\n", address(t), address(last));
    }
  }
}

void POLYPART::dump_part() {
  dump_base_part();
  dump("PART %08lx:\n", address(this));
  POLYLIST* head = polylists.first;
  POLYLIST* tail = polylists.last;
  dump("first=%lx last=%lx\n", address(head), address(tail));
  if ((head == nullptr) != (tail == nullptr)) {
    errexit("ERROR #3020:  Corrupted list:  first=%lx last=%lx\n", address(head), address(tail));
  }
  if (head == nullptr) return;
  if (head->prev != nullptr || tail->next != nullptr) {
    errexit("ERROR #3021:  Corrupted list:  first->prev=%lx first=%lx last=%lx last->next=%lx\n",
            address(head->prev), address(head), address(tail), address(tail->next));
  }
  int n = 0;
  for (const POLYLIST* pl = head; pl != nullptr; pl = pl->next) {
    dump("#%d ", ++n);
    pl->dump_polylist();
    // Layers name the chain as their owner and not the part, unlike triangles, whose parent is the
    // part.
    if (pl->owner != &polylists) errexit("ERROR #3022:  Missing parent:  pl=%lx\n", address(pl));
    if (pl->next != nullptr && pl->next->prev != pl) {
      errexit("ERROR #3023:  Corrupted list:  prev=%08lx next=%08lx", address(pl->next->prev),
              address(pl->next));
    }
    // Catches a chain that ends early, before reaching the layer recorded as the tail.
    if (pl->next == nullptr && pl != tail) {
      errexit("ERROR #3024:  Corrupted list:  pl=%lx last=%lx\n", address(pl), address(tail));
    }
  }
}
