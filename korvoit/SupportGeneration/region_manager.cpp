/*
 * Reads a part's support regions from a region definition file into owned lists, culls and orders
 * them, and writes them back in the same layout. read_odf dispatches on section words and ends in
 * link_upfacing, which sorts the up-facing list and points regions into it; dump is the matching
 * writer. The lists hold untyped pointers, so the R, S and C casts must fit the list they are used
 * on. Grid size and inch flag are process-wide, so reading one file changes them for whatever runs
 * next.
 */
#include "korvoit/SupportGeneration/region_manager.h"

#include "korvoit/SupportGeneration/asg_error.h"
#include "korvoit/SupportGeneration/compressed.h"
#include "korvoit/SupportGeneration/file_utils.h"
#include "korvoit/SupportGeneration/line_region.h"
#include "korvoit/SupportGeneration/mesh_state.h"
#include "korvoit/SupportGeneration/point_region.h"
#include "korvoit/SupportGeneration/region.h"
#include "korvoit/SupportGeneration/slc_file.h"
#include "korvoit/SupportGeneration/solid_rep.h"
#include "korvoit/SupportGeneration/support_stl.h"
#include "korvoit/SupportGeneration/support_stl_groups.h"
#include "korvoit/SupportGeneration/surface_grid.h"
#include "korvoit/SupportGeneration/surface_region.h"
#include "korvoit/SupportGeneration/units.h"
#include "korvoit/base/heap_sort.h"
#include "korvoit/base/held_output.h"
#include "korvoit/base/stdio_file.h"

#include "platform/Foundation/ProcessExit.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr AsgError kTroubleOpening = 4;
constexpr AsgError kTroubleReading = 5;
constexpr AsgError kSuffixMismatch = 12;
constexpr AsgError kBadParameters = 27;
constexpr AsgError kUnknownSection = 32;

// Status with which the process ends when a component file is empty.
constexpr int kEmptyComponentExit = 1;

// Longest section word the reader keeps; longer runs of non-blank bytes are
// not a keyword and are reported cut to this length.
constexpr std::size_t kMaxWordLength = 1024;

// The end is found by comparing with last, so loops must step through here instead of following
// next themselves.
LIST_ITEM* step(const LIST& list, const LIST_ITEM* it) {
  return it == list.last ? nullptr : it->next;
}

REGION* R(void* data) { return static_cast<REGION*>(data); }
SURFACE_GRID* S(void* data) { return static_cast<SURFACE_GRID*>(data); }
COMPONENT* C(void* data) { return static_cast<COMPONENT*>(data); }

// The next white-space-delimited word; the delimiter after it stays unread.
// False at the end of the stream.
bool read_word(std::FILE* stream, std::string& word) {
  word.clear();
  int c;
  do {
    c = std::fgetc(stream);
  } while (c != EOF && std::isspace(c));
  if (c == EOF) return false;
  while (c != EOF && !std::isspace(c)) {
    if (word.size() < kMaxWordLength) word.push_back(static_cast<char>(c));
    c = std::fgetc(stream);
  }
  // Pushed back so that callers can skip exactly one delimiter. After "SURFACE " the binary body
  // starts right behind the blank, and a body whose first byte happens to equal a blank must not
  // lose it.
  if (c != EOF) std::ungetc(c, stream);
  return true;
}

void skip(std::FILE* stream, int count) {
  for (int i = 0; i < count; ++i) std::fgetc(stream);
}

// The rest of the line without its line end; false when it is longer than
// the format allows (the whole line is consumed either way).
bool read_line(std::FILE* stream, std::string& line) {
  line.clear();
  bool fits = true;
  int c;
  while ((c = std::fgetc(stream)) != EOF && c != '\n') {
    // One place is reserved for the line end: with a limit of 1023, 1022 characters are kept and
    // the next one makes the line too long.
    if (line.size() + 1 >= kOdfComponentLineLimit) {
      fits = false;
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  return fits;
}

// COMPONENT lines may only name a file beside the region definition file.
bool plain_file_name(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // The length 3 keeps the NUL in the set; a plain literal would end before it. A carriage return
  // is refused too, so a line ended by CR LF names no file.
  return name.find_first_of(std::string("/\r\0", 3)) == std::string::npos;
}

// A grid size word: a whole number that fits the 16-bit process-wide size
// and gives boxes of at least one unit.
bool parse_grid_size(const std::string& word, short& grid) {
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(word.c_str(), &end, 10);
  // The number must reach the end of the word: "25" gives 25, while "25.4" stops at the dot and is
  // refused, leaving grid as it was.
  if (errno != 0 || end == word.c_str() || *end != '\0') return false;
  if (value < 1 || value > std::numeric_limits<short>::max()) return false;
  grid = static_cast<short>(value);
  return true;
}

// Sort keys of classify_sort_regions.
double outline_area(void* data) {
  const auto* surface = dynamic_cast<const SURFACE_REGION*>(R(data));
  return surface != nullptr ? surface->outline->area : 0.0;
}

std::int64_t outline_spread(void* data) {
  const auto* surface = dynamic_cast<const SURFACE_REGION*>(R(data));
  if (surface == nullptr) return 0;
  const N_POLYLIST& outline = *surface->outline;
  // Widened to 64 bits before subtracting, so that values far apart cannot overflow. An outline
  // from (10, 0) to (30, 40) gives 20 + 40 = 60.
  return (std::int64_t{outline.max[0]} - outline.min[0]) +
         (std::int64_t{outline.max[1]} - outline.min[1]);
}

double line_length(void* data) {
  auto* line = dynamic_cast<LINE_REGION*>(R(data));
  return line != nullptr ? line->line->length() : 0.0;
}

// "Greater" callbacks that put the larger key first.
int smaller_area(void* a, void* b) { return outline_area(a) < outline_area(b) ? 1 : 0; }
// Answering 1 for the smaller key turns the sort's ascending order into largest first. Equal keys
// answer 0 either way, which leaves their order to the sort.
int smaller_spread(void* a, void* b) { return outline_spread(a) < outline_spread(b) ? 1 : 0; }
int shorter_line(void* a, void* b) { return line_length(a) < line_length(b) ? 1 : 0; }

// Ascending lowest z: a belongs after b when b's lowest z is below a's.
int higher_floor(void* a, void* b) { return S(b)->compare_min_z(*S(a)); }

void largest_first(std::vector<void*>& group, int (*smaller)(void*, void*)) {
  UTL_heap_sort(group.data(), static_cast<int>(group.size()), smaller);
}

const char* plural(int count) { return count > 1 ? "S." : "."; }

}  // namespace

// ------------------------------------------------------------ lifecycle

REGION_MANAGER::REGION_MANAGER() : grid(korvoit::mesh::state().grid_size) {}

REGION_MANAGER::~REGION_MANAGER() { clear(); }

// Objects are deleted through the typed casts first, since dropping a void pointer runs no
// destructor. The lists are emptied after the loops, which still follow their items' links.
void REGION_MANAGER::clear() {
  for (LIST_ITEM* it = regions.first; it != nullptr; it = step(regions, it)) delete R(it->data);
  for (LIST_ITEM* it = upfacing.first; it != nullptr; it = step(upfacing, it)) delete S(it->data);
  for (LIST_ITEM* it = components.first; it != nullptr; it = step(components, it)) {
    delete C(it->data);
  }
  regions.clear();
  upfacing.clear();
  components.clear();
  stl_files.clear();
}

// ------------------------------------------------------------ reading

int REGION_MANAGER::read_odf(const std::string& file_name, std::FILE* stream,
                             bool load_components) {
  korvoit::mesh::State& mesh_state = korvoit::mesh::state();
  const std::string folder = path_component(file_name);
  int region_number = 0;
  int status = 0;
  // Setting status stops the loop at its next test, so the read ends even where take_region's
  // answer is ignored, as for POINT_RGN.
  auto corrupt = [&](const std::string& what) {
    ErrorMsg(kTroubleReading, file_name + ": " + what);
    status = -1;
  };
  // Numbers and appends a region read from the stream; false (and the
  // region dropped) when its record was short or corrupt.
  auto take_region = [&](std::unique_ptr<REGION> region, const char* tag) {
    // The failed record is named by the number it would have had: after two accepted regions, a
    // bad third one is reported as record 3.
    if (region->read_status != 0) {
      corrupt(std::string(tag) + " record " + std::to_string(region_number + 1));
      return false;
    }
    region->Count(++region_number);
    regions.append(region.release());
    return true;
  };

  std::string word;
  while (status == 0 && read_word(stream, word)) {
    if (word == "VERSION") {
      skip(stream, 1);
      if (std::fscanf(stream, "%f", &version) != 1) {
        corrupt("VERSION section");
        break;
      }
      if (mesh_state.debug) korvoit::print_output(stdout, "odf file version %4.4f\n", version);
    } else if (word == "GRIDSIZE") {
      skip(stream, 1);
      std::string value;
      short size = 0;
      if (!read_word(stream, value) || !parse_grid_size(value, size)) {
        corrupt("GRIDSIZE section");
        break;
      }
      // The process-wide state, this manager and the parameter set take the size together. dump
      // writes GRIDSIZE ahead of PARAMETERS, so re_initialization runs before file_read fills in
      // the file's own values.
      mesh_state.grid_size = size;
      grid = size;
      parameters.re_initialization(size);
      if (mesh_state.debug) korvoit::print_output(stdout, "grid_size %d \n", mesh_state.grid_size);
      skip(stream, 1);
    } else if (word == "LINE") {
      skip(stream, 1);
      if (!take_region(std::make_unique<LINE_REGION>(stream), "LINE")) break;
    } else if (word == "POINT_RGN") {
      skip(stream, 1);
      // The point is a temporary from which a LINE_REGION is built for the list; its status is
      // checked first, so no line comes from a broken record.
      auto point = std::make_unique<POINT_REGION>(stream);
      if (point->read_status != 0) {
        corrupt("POINT_RGN record " + std::to_string(region_number + 1));
        break;
      }
      take_region(std::make_unique<LINE_REGION>(point.get()), "POINT_RGN");
    } else if (word == "SURFACE") {
      skip(stream, 1);
      if (!take_region(std::make_unique<SURFACE_REGION>(stream), "SURFACE")) break;
    } else if (word == "UPFACING") {
      skip(stream, 1);
      auto surface = std::make_unique<SURFACE_GRID>(stream);
      if (surface->read_status != 0) {
        corrupt("UPFACING record " + std::to_string(upfacing.count + 1));
        break;
      }
      upfacing.append(surface.release());
    } else if (word == "COMPONENT") {
      skip(stream, 1);
      std::string name;
      const bool fits = read_line(stream, name);
      // The line has been consumed by now, so a component name that is not loaded cannot be
      // mistaken for section words.
      if (!load_components) continue;
      // Only a plain file beside the region definition file is loaded, so
      // the file cannot send the reader elsewhere.
      if (!fits || !plain_file_name(name)) {
        ErrorMsg(kTroubleOpening, name);
        continue;
      }
      // The answer is not used: a component that fails to load does not stop the regions from
      // being read, except that an empty file ends the process.
      read_components(folder + name, &components);
    } else if (word == "PARAMETERS") {
      // Two bytes, because dump writes a blank and a line end after the word PARAMETERS.
      skip(stream, 2);
      if (parameters.file_read(stream) != 0) {
        ErrorMsg(kBadParameters, "");
        fatal_exit(kBadParametersExit);
      }
    } else if (word == "UNITS") {
      std::string units;
      // INCH alone selects inches; MM, another word or a missing one selects millimetres.
      read_word(stream, units);
      *inch_part() = units == "INCH" ? 1 : 0;
    } else {
      // An unknown word does not fail the read: status stays 0 and reading goes on at the next
      // word.
      ErrorMsg(kUnknownSection, word);
    }
  }

  // Runs after a failed read as well, so the regions that were kept have their links set.
  link_upfacing();
  if (mesh_state.debug) {
    std::cout << *this << "\nREGION_MANAGER dump complete.\n" << std::endl;
  }
  return status != 0 ? -1 : regions.count;
}

void REGION_MANAGER::link_upfacing() {
  // Sorted before any link is taken, because each region stores a list position that a later sort
  // could invalidate.
  upfacing.sort(higher_floor);
  for (LIST_ITEM* it = regions.first; it != nullptr; it = step(regions, it)) {
    REGION* region = R(it->data);
    int x = 0, y = 0, top = 0;
    region->get_max(&x, &y, &top);
    region->upfacing_start = nullptr;
    for (LIST_ITEM* u = upfacing.first; u != nullptr; u = step(upfacing, u)) {
      int floor = 0;
      S(u->data)->get_min(&x, &y, &floor);
      // The test is strict: with lowest z values 10, 40 and 90, a region whose top is 50 starts at
      // the 10 entry, while one whose top is 10 keeps null.
      if (floor < top) {
        region->upfacing_start = u;
        break;
      }
    }
  }
}

// ------------------------------------------------------------ writing

int REGION_MANAGER::dump(std::FILE* stream, bool custom_draw) {
  std::fprintf(stream, "VERSION %4.4f ", static_cast<double>(version));
  std::fprintf(stream, "GRIDSIZE %d ", static_cast<int>(korvoit::mesh::state().grid_size));
  std::fputs(*inch_part() ? "UNITS INCH\n" : "UNITS MM\n", stream);
  std::fputs("PARAMETERS \n", stream);
  parameters.ascii_dump_all(stream);
  const std::string* previous = nullptr;
  for (LIST_ITEM* it = components.first; it != nullptr; it = step(components, it)) {
    const std::string& name = C(it->data)->name();
    // Neighbouring components with one name share a line. read_components appends every part of an
    // slc file under the same name, so a second line would load all of them again.
    if (previous != nullptr && *previous == name) continue;
    previous = &name;
    const std::size_t slash = name.rfind('/');
    // The folder is dropped because plain_file_name refuses a slash: a component named parts/a.slc
    // is written as a.slc.
    std::fprintf(stream, "COMPONENT %s\n",
                 (slash == std::string::npos ? name : name.substr(slash + 1)).c_str());
  }
  bool failed = false;
  for (LIST_ITEM* it = regions.first; it != nullptr; it = step(regions, it)) {
    REGION* region = R(it->data);
    // Called before failed is tested, so one failed record does not hold back later regions. The
    // up-facing loop below writes nothing more once failed is set.
    const int written =
        custom_draw ? region->ZD_CUSTOMDRAW_file_dump(stream) : region->file_dump(stream);
    failed = failed || written != 0;
  }
  for (LIST_ITEM* it = upfacing.first; it != nullptr; it = step(upfacing, it)) {
    failed = failed || std::fputs("UPFACING ", stream) < 0 || S(it->data)->file_dump(stream) != 0;
  }
  return failed || std::ferror(stream) != 0 ? 1 : 0;
}

int REGION_MANAGER::dump_to_file(const std::string& file_name, bool custom_draw) {
  StdioFile file(std::fopen(file_name.c_str(), "wb"));
  if (!file) return 1;
  const int written = dump(file.get(), custom_draw);
  // Buffered data may reach the disk only at the close, so a failed close counts as a failed
  // write. release() keeps the holder from closing the stream again.
  return std::fclose(file.release()) != 0 ? 1 : written;
}

int REGION_MANAGER::dump_odf(std::FILE* stream) { return dump(stream, false); }
int REGION_MANAGER::ZD_CUSTOMDRAW_dump_odf(std::FILE* stream) { return dump(stream, true); }
int REGION_MANAGER::dump_odf(const std::string& file_name) {
  return dump_to_file(file_name, false);
}
int REGION_MANAGER::ZD_CUSTOMDRAWdump_odf(const std::string& file_name) {
  return dump_to_file(file_name, true);
}

// ------------------------------------------------------------ the list

REGION* REGION_MANAGER::region(int index) const {
  if (index < 0) return nullptr;
  LIST_ITEM* it = regions.first;
  for (int i = 0; it != nullptr && i < index; ++i) it = step(regions, it);
  return it != nullptr ? R(it->data) : nullptr;
}

void REGION_MANAGER::delete_region(int index) {
  if (index < 0) return;
  LIST_ITEM* it = regions.first;
  for (int i = 0; it != nullptr && i < index; ++i) it = step(regions, it);
  if (it == nullptr) return;
  // The object goes first, while the item still holds its pointer. Later regions move down one
  // index.
  delete R(it->data);
  it->remove();
}

void REGION_MANAGER::remove_supported_using_solid(SOLID_REP* solid) {
  for (LIST_ITEM* it = regions.first; it != nullptr;) {
    // Taken before the item may be removed, as its links cannot be followed afterwards.
    LIST_ITEM* next = step(regions, it);
    if (R(it->data)->remove_supported(solid) != 0) {
      delete R(it->data);
      it->remove();
    }
    it = next;
  }
}

void REGION_MANAGER::remove_self_supporting_regions() {
  for (LIST_ITEM* it = regions.first; it != nullptr;) {
    LIST_ITEM* next = step(regions, it);
    if (R(it->data)->self_supporting() != 0) {
      delete R(it->data);
      it->remove();
    }
    it = next;
  }
}

void REGION_MANAGER::classify_sort_regions() {
  // Surface classes 1 to 4 in groups[0..3], everything else (lines) in
  // groups[4].
  std::vector<void*> groups[5];
  for (LIST_ITEM* it = regions.first; it != nullptr; it = step(regions, it)) {
    const int shape = R(it->data)->classify_by_shape();
    // Shape 3 goes to groups[2]; 0, 5 or anything else outside 1 to 4 goes to groups[4].
    groups[shape >= 1 && shape <= 4 ? shape - 1 : 4].push_back(it->data);
  }
  if (korvoit::mesh::state().verbose) {
    std::cout << " SR-1 " << groups[0].size() << " SR-2 " << groups[1].size() << " SR-3 "
              << groups[2].size() << " SR-4 " << groups[3].size() << " LR-1 " << groups[4].size()
              << std::endl;
  }
  largest_first(groups[0], smaller_area);
  largest_first(groups[1], smaller_area);
  largest_first(groups[2], smaller_spread);
  largest_first(groups[3], smaller_spread);
  largest_first(groups[4], shorter_line);
  // Only the list entries go; the vectors hold the region pointers until they are appended again
  // below. The numbers given by Count are not renewed.
  regions.clear();
  for (const auto& group : groups) {
    for (void* data : group) regions.append(data);
  }
}

float REGION_MANAGER::GetConversionFactorForRegionData() const {
  return static_cast<float>(get_conversion_factor());
}

// The leading :: names the free function; without it the call would find this member and recurse.
// append_stl below needs it for the same reason.
void REGION_MANAGER::create_stl_head(std::FILE*& stream, const std::string& path) const {
  ::create_stl_head(stream, path);
}

int REGION_MANAGER::append_stl(std::FILE* stream, REGION* region, bool sort_vertices) const {
  return ::append_stl(stream, region, sort_vertices);
}

// ------------------------------------------------------------ components

int read_components(const std::string& file_name, LIST* components) {
  std::string base, suffix;
  snap_name(file_name, base, suffix);
  std::error_code error;
  // A folder opens for reading on this system but reads as nothing.
  if (!std::filesystem::is_regular_file(file_name, error)) {
    ErrorMsg(kTroubleOpening, file_name);
    return 4;
  }
  StdioFile file(std::fopen(file_name.c_str(), "rb"));
  if (!file) {
    ErrorMsg(kTroubleOpening, file_name);
    return 4;
  }
  // One byte is read to tell an empty file from a filled one, then pushed back so that the readers
  // below see the file from its start.
  const int first = std::fgetc(file.get());
  if (first == EOF) {
    ErrorMsg(kTroubleOpening, file_name);
    file.reset();
    fatal_exit(kEmptyComponentExit);
  }
  std::ungetc(first, file.get());
  if (suffix == "ctl") {
    auto list = std::make_unique<COMPRESSED_STL>();
    // The list is appended only after a successful read; a failed one is reported and dropped, and
    // the answer is still 0.
    if (list->fp_read(file.get()) != -1) {
      list->name(file_name);
      components->append(list.release());
    } else {
      ErrorMsg(kTroubleReading, file_name);
    }
    return 0;
  }
  if (suffix == "slc") {
    while (true) {
      auto part = std::make_unique<SLC_FILE>();
      // -1 ends the loop, and the parts read before it stay. A file whose first part fails adds
      // nothing and still answers 0.
      if (part->fp_read(file.get()) == -1) break;
      part->name(file_name);
      components->append(part.release());
    }
    return 0;
  }
  // The suffix is judged last, so only a file that opened and held at least one byte gets here; an
  // empty file with a foreign suffix ends the process instead.
  ErrorMsg(kSuffixMismatch, "suffix unrecognized");
  return 12;
}

// ------------------------------------------------------------ debug dump

std::ostream& operator<<(std::ostream& out, const REGION_MANAGER& manager) {
  const LIST& components = manager.components;
  out << components.count << " COMPONENT" << plural(components.count);
  int position = 0;
  for (LIST_ITEM* it = components.first; it != nullptr; it = step(components, it)) {
    COMPONENT* component = C(it->data);
    float min[3], max[3];
    int cmin[3], cmax[3];
    component->get_min(&min[0], &min[1], &min[2]);
    component->get_max(&max[0], &max[1], &max[2]);
    component->get_converted_min(&cmin[0], &cmin[1], &cmin[2]);
    component->get_converted_max(&cmax[0], &cmax[1], &cmax[2]);
    out << "\nCOMPONENT#" << ++position << ":"
        << "\n\t" << component->name() << "\n\tUnconverted Min,Max\t" << min[0] << "," << min[1]
        << "," << min[2] << " : " << max[0] << "," << max[1] << "," << max[2]
        << "\n\tConverted Min,Max\t" << cmin[0] << "," << cmin[1] << "," << cmin[2] << " : "
        << cmax[0] << "," << cmax[1] << "," << cmax[2];
  }
  const LIST& upfacing = manager.upfacing;
  out << "\n" << upfacing.count << " UPFACING REGION" << plural(upfacing.count);
  position = 0;
  for (LIST_ITEM* it = upfacing.first; it != nullptr; it = step(upfacing, it)) {
    out << "\nUPFACING REGION#" << ++position << ":"
        << "\n"
        << *S(it->data);
  }
  const LIST& regions = manager.regions;
  out << "\n" << regions.count << " DOWNFACING REGION" << plural(regions.count);
  position = 0;
  for (LIST_ITEM* it = regions.first; it != nullptr; it = step(regions, it)) {
    out << "\nDOWNFACING REGION#" << ++position << ":"
        << "\n";
    R(it->data)->PrintOn(out);
  }
  return out;
}
