// The region manager's operations for editing a part's regions and writing
// support files of chosen regions. No stage of the tool calls them; the
// support flow reads, designs and writes every region (region_manager.cpp).
#include "korvoit/SupportGeneration/region_manager.h"

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/component.h"
#include "korvoit/SupportGeneration/n_polyline.h"
#include "korvoit/SupportGeneration/n_polylist.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/support_stl.h"
#include "korvoit/SupportGeneration/support_stl_groups.h"
#include "korvoit/SupportGeneration/surface_grid.h"
#include "korvoit/SupportGeneration/surface_region.h"
#include "korvoit/SupportGeneration/units.h"
#include "korvoit/base/stdio_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr AsgError kNotImplemented = 28;

LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  return it == list.last ? nullptr : it->next;
}

REGION* R(void* data) { return static_cast<REGION*>(data); }

// The cast follows the type tag, so it relies on GetRegionType answering Surface for
// SURFACE_REGION objects alone. Null is let through, so the result of region(index) can be passed
// in untested.
SURFACE_REGION* as_surface(REGION* region) {
  return region != nullptr && region->GetRegionType() == REGION_TYPE::Surface
             ? static_cast<SURFACE_REGION*>(region)
             : nullptr;
}

// Serves lists of different types; the caller casts the result to the type its list holds. A
// negative or too large index gives null.
void* nth_data(const LIST& list, int index) {
  if (index < 0) return nullptr;
  LIST_ITEM* it = list.first;
  for (int i = 0; it != nullptr && i < index; ++i) it = step(list, it);
  return it != nullptr ? it->data : nullptr;
}

// The text zero padded to size bytes, then (with a marker) the marker and the
// count.
bool write_head(std::FILE* stream, std::string_view text, std::size_t text_bytes, bool marker,
                std::uint32_t count) {
  std::array<unsigned char, kSupportStlPlainHeaderBytes> head{};
  // Longer text is cut and shorter text leaves zeros behind it. text_bytes must not exceed the
  // size of head: 80 without a marker, 76 with one, which leaves the last four bytes for it.
  std::memcpy(head.data(), text.data(), std::min(text.size(), text_bytes));
  if (marker) {
    // The marker is derived from the count, so the count has to be final before the head is
    // written.
    const std::uint32_t crc = support_stl_marker(count);
    std::memcpy(head.data() + kSupportStlMarkerOffset, &crc, sizeof crc);
  }
  return std::fwrite(head.data(), head.size(), 1, stream) == 1 &&
         std::fwrite(&count, sizeof count, 1, stream) == 1;
}

N_POLYLINE* first_outline_polygon(void* data) {
  const SURFACE_REGION* surface = as_surface(R(data));
  if (surface == nullptr || !surface->outline || surface->outline->polylines.first == nullptr)
    return nullptr;
  return static_cast<N_POLYLINE*>(surface->outline->polylines.first->data);
}

double first_polygon_area(void* data) {
  N_POLYLINE* polygon = first_outline_polygon(data);
  return polygon != nullptr ? polygon->calculate_area() : 0.0;
}

double first_polygon_length(void* data) {
  N_POLYLINE* polygon = first_outline_polygon(data);
  return polygon != nullptr ? polygon->length() : 0.0;
}

}  // namespace

// ------------------------------------------------------------ grouped writer

int REGION_MANAGER::start_stl(std::FILE* stream) {
  if (stream == nullptr) return -1;
  stl_files.push_back(std::make_unique<STL_FILE>(stream));
  // The handle is the position in stl_files. Ended groups keep their place, so a handle is not
  // given out twice until clear() empties the vector.
  return static_cast<int>(stl_files.size()) - 1;
}

int REGION_MANAGER::write_stl(int region_index, int handle) {
  if (handle < 0 || handle >= static_cast<int>(stl_files.size()) ||
      stl_files[static_cast<std::size_t>(handle)]->stream == nullptr)
    return -1;
  // Only the index is stored and end_stl looks it up, so sorting or deleting regions in between
  // changes what gets written. An index added twice is counted and written twice.
  stl_files[static_cast<std::size_t>(handle)]->regions.push_back(region_index);
  return 0;
}

int REGION_MANAGER::end_stl(int handle) {
  if (handle < 0 || handle >= static_cast<int>(stl_files.size())) return -1;
  STL_FILE& group = *stl_files[static_cast<std::size_t>(handle)];
  // An ended group's stream is closed; writing to it again would be a use
  // after close.
  if (group.stream == nullptr) return -1;
  // The sum comes first because the count stands ahead of the triangles in the file. Both loops
  // use the same lookup, so an index naming no region is missing from count and output alike.
  std::uint32_t count = 0;
  for (int index : group.regions) {
    if (const REGION* r = region(index)) count += static_cast<std::uint32_t>(r->triangles.size());
  }
  write_head(group.stream, kSupportStlHeaderText, kSupportStlTextBytes, true, count);
  for (int index : group.regions) {
    if (const REGION* r = region(index)) r->dump_stl(group.stream, true);
  }
  const int closed = std::fclose(group.stream);
  // Null marks the group as ended, for write_stl and for a second end_stl.
  group.stream = nullptr;
  return closed == 0 ? 0 : -1;
}

int REGION_MANAGER::write_stl(const std::string& file_name, int mode,
                              const std::vector<int>& flags) {
  StdioFile file(std::fopen(file_name.c_str(), "wb"));
  if (!file) return 1;
  std::vector<const REGION*> chosen;
  std::uint32_t count = 0;
  int index = 0;
  // index advances in the loop header, so it keeps step with the list when continue skips a
  // region. With three regions and flags {1, 0}, a mode other than 2 picks only the first.
  for (LIST_ITEM* it = regions.first; it != nullptr; it = step(regions, it), ++index) {
    const bool flagged =
        index < static_cast<int>(flags.size()) && flags[static_cast<std::size_t>(index)] == 1;
    if (mode != 2 && !flagged) continue;
    chosen.push_back(R(it->data));
    count += static_cast<std::uint32_t>(R(it->data)->triangles.size());
  }
  bool written = mode == 2 ? write_head(file.get(), kEditedSupportStlHeaderText,
                                        kSupportStlTextBytes, true, count)
                           : write_head(file.get(), kEditedSupportStlHeaderText,
                                        kSupportStlPlainHeaderBytes, false, count);
  for (const REGION* r : chosen) r->dump_stl(file.get(), true);
  written = written && std::ferror(file.get()) == 0;
  // fclose stands first, so the file is closed even after a failed write.
  return std::fclose(file.release()) == 0 && written ? 0 : 1;
}

// ------------------------------------------------------------ region editing

int REGION_MANAGER::combine_surfaceRegions(int first, int second) {
  SURFACE_REGION* a = as_surface(region(first));
  SURFACE_REGION* b = as_surface(region(second));
  // a == b must be refused, or the region would be joined to itself and then deleted.
  if (a == nullptr || b == nullptr || a == b || a->x_inc != b->x_inc || a->y_inc != b->y_inc)
    return -1;
  a->join(*b);
  a->gusset_bases.join(&b->gusset_bases);
  for (auto lists :
       {std::pair{&a->support_lines, &b->support_lines},
        std::pair{&a->brace_lines, &b->brace_lines}, std::pair{&a->hatch_lines, &b->hatch_lines},
        std::pair{&a->brace_bottom_lines, &b->brace_bottom_lines}}) {
    // The extents are worked out again after each join, because they described the first list
    // alone.
    lists.first->polylines.join(&lists.second->polylines);
    lists.first->calculate_extents();
  }
  // Comes last, since the joins read from b. When second is below first, the survivor moves down
  // one index: combining 3 and 1 leaves it at 2.
  delete_region(second);
  return 0;
}

int REGION_MANAGER::merge_close_regions(int distance) {
  int absorbed_total = 0;
  int absorbed = 0;
  // Passes repeat because a region that has grown may now reach one it passed over earlier. Each
  // absorption removes a region, so the passes come to an end.
  do {
    absorbed = 0;
    for (LIST_ITEM* it = regions.first; it != nullptr; it = step(regions, it)) {
      for (LIST_ITEM* other = step(regions, it); other != nullptr;) {
        // Only items behind the outer position are removed, so that position stays valid.
        LIST_ITEM* next = step(regions, other);
        if (R(it->data)->incorporate(R(other->data), distance) != 0) {
          delete R(other->data);
          other->remove();
          ++absorbed;
        }
        other = next;
      }
    }
    absorbed_total += absorbed;
  } while (absorbed > 0);
  return absorbed_total;
}

void REGION_MANAGER::remove_regions_on_upfacers(int tolerance) {
  for (LIST_ITEM* it = regions.first; it != nullptr;) {
    LIST_ITEM* next = step(regions, it);
    if (R(it->data)->touches_upfacing(tolerance) != 0) {
      delete R(it->data);
      it->remove();
    }
    it = next;
  }
}

void REGION_MANAGER::do_region_subtraction() {
  for (LIST_ITEM* it = regions.first; it != nullptr; it = step(regions, it)) {
    SURFACE_REGION* surface = as_surface(R(it->data));
    if (surface == nullptr) continue;
    // Taken once, before any subtraction changes this surface, and used against every other
    // surface.
    const std::vector<int> floors = surface->get_upfacing_array();
    for (LIST_ITEM* o = regions.first; o != nullptr; o = step(regions, o)) {
      const SURFACE_REGION* other = as_surface(R(o->data));
      // Subtraction works in place, so later surfaces are compared with earlier ones as already
      // reduced. Emptied regions stay listed until the second loop, because both loops here are
      // still walking the list.
      if (other != nullptr && other != surface) surface->subtract(*other, floors);
    }
  }
  for (LIST_ITEM* it = regions.first; it != nullptr;) {
    LIST_ITEM* next = step(regions, it);
    const SURFACE_REGION* surface = as_surface(R(it->data));
    if (surface != nullptr && surface->obliterated() != 0) {
      delete R(it->data);
      it->remove();
    }
    it = next;
  }
}

int REGION_MANAGER::split_region(int /*index*/, int* /*first*/, int* /*second*/) {
  ErrorMsg(kNotImplemented, "REGION_MANAGER::split_region(int,int*,int*)");
  return -1;
}

// ------------------------------------------------------------ accessors

SURFACE_GRID* REGION_MANAGER::upface(int index) const {
  return static_cast<SURFACE_GRID*>(nth_data(upfacing, index));
}

int REGION_MANAGER::GetUnits() const { return *inch_part() != 0 ? 1 : 0; }

COMPONENT* REGION_MANAGER::GetComponent(int index) const {
  return static_cast<COMPONENT*>(nth_data(components, index));
}

int REGION_MANAGER::Type(int index) const {
  const COMPONENT* component = GetComponent(index);
  if (component == nullptr) return 0;
  const std::string extension = GetNameExtensionOnly(component->name());
  if (extension == ".slc") return 2;
  if (extension == ".ctl") return 1;
  return 0;
}

std::string GetNameExtensionOnly(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  // part.v2.slc gives .slc. The whole path is searched, so without a dot in the file name one in a
  // folder name is found: a.b/part gives .b/part.
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

int compare_sr_area(void* a, void* b) {
  // Answering 1 for the smaller area makes the sort put larger areas first; a region without a
  // first polygon counts as 0.
  return first_polygon_area(a) < first_polygon_area(b) ? 1 : 0;
}

int compare_sr_1st_len(void* a, void* b) {
  return first_polygon_length(a) < first_polygon_length(b) ? 1 : 0;
}
