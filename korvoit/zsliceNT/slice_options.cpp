// Option reading of a slicer run (USERINFO::getInfo): every option of the
// command line and of the argument files, then the checks and defaults that
// follow the last option.
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/hatchinfo.h"
#include "korvoit/zsliceNT/polylist.h"
#include "korvoit/zsliceNT/slice_numeric.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/transformation.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "korvoit/zsliceNT/zrange.h"

namespace {

// Option groups whose order matters: `res` must come before the window and
// hatch options, the tolerance options, the ranges and the z window, and so on.
constexpr const char* kWindowGroup = "hx,hy,ha,ht,fx,fy,h,lh,dh,uh,f,df,uf,xmin,xmax,ymin,ymax";
constexpr const char* kEpsGroup = "eps,overcure,mat";
constexpr const char* kRangeGroup = "range,zs,lbo,lho,dho,uho,ho,dfo,ufo";
constexpr const char* kZGroup = "zmin,zmax";
constexpr const char* kTransformGroup = "sz,scl,rx,ry,axis";

// Default hatch spacing (CAD units) of layer hatches and of fills.
constexpr double kDefaultHatchSpacing = 0.05;
constexpr double kDefaultFillSpacing = 0.005;

// Given resolutions below this are "fine": they normalise to the internal
// resolution kFineResolution, the others to kCoarseResolution.
constexpr double kFineResolutionLimit = 1000.0;
constexpr double kFineResolution = 400.0;
constexpr double kCoarseResolution = 10000.0;

// Shell style settings (fine resolution in millimetres / otherwise inches):
// hatch spacing and transition 1/8 inch, bond 0.018 inch, minimum width
// 0.01 inch.
constexpr double kShellSpacingFine = 3.175;
constexpr double kShellSpacingCoarse = 0.125;
constexpr double kShellBondFine = 0.4572;
constexpr double kShellBondCoarse = 0.018;
constexpr double kShellMinWidthFine = 0.254;
constexpr double kShellMinWidthCoarse = 0.01;
// Style tag the shell's three hatch styles carry.
constexpr int kShellHatchStyle = 1;

// A first range without a thickness gets this one (slice units).
constexpr double kFallbackThickness = 0.01;

// Bytes of the pipe buffer of the `pipe` option.
constexpr std::size_t kPipeBufferBytes = 4096;
// Rotation of hatch alternation when `alt` has no value.
constexpr int kDefaultAlternation = 8;

// Numbers of our own for value-required options that have no message of
// their own: a missing value is an error, never a read past the values.
constexpr int kUnitsNeedsValue = 1104;
constexpr int kSmallSpotNeedsValue = 1105;
constexpr int kBorinStyleNeedsValue = 1106;
constexpr int kDhflagNeedsValue = 1107;
constexpr int kUhflagNeedsValue = 1108;
constexpr int kRangeNeedsValues = 1109;
constexpr int kArgumentFileUnreadable = 1117;

// Values of the `range` option: z, label, thickness, label, border offset,
// label, n.
constexpr int kRangeValueCount = 7;

struct ParseState {
  int next = 1;  // index of the next command-line argument
  int unknownMode = 0;
  // Format and byte order for files opened later (last set by stlFile,
  // sliceFile or byteorder): 0 means detect, i.e. read the file as it is.
  int currentFormat = STREAM_FORMAT_UNKNOWN;
  int currentByteorder = 0;
  bool windowGiven = false;
  bool epsGiven = false;
  bool rangeGiven = false;
  bool zGiven = false;
  bool transformGiven = false;
};

double to_double(const char* text) { return text ? std::strtod(text, nullptr) : 0.0; }

int to_int(const char* text) {
  if (text == nullptr) return 0;
  const long value = std::strtol(text, nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

char first_lower(const char* text) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
}

bool same_name(const std::unique_ptr<STREAM>& stream, const char* name) {
  return stream != nullptr && strieq(stream->name.c_str(), name);
}

class OptionReader {
 public:
  OptionReader(USERINFO& info, ParseState& state, const PARAMETER& p)
      : u_(info), s_(state), p_(p), name_(p.name().c_str()) {}

  void apply();

 private:
  const char* v(int i) const { return p_.value(i); }
  bool has(int i) const { return p_.value(i) != nullptr; }
  bool is(const char* option) const { return strieq(name_, option) != 0; }

  void needs_value(int number) const {
    if (!has(0)) errexit("ERROR #%d:  Option \"%s\" needs a value", number, name_);
  }
  void needs_two_values(int number) const {
    if (!has(1)) errexit("ERROR #%d:  Option \"%s\" needs two values", number, name_);
  }
  // A flag: no value means true; "t" or "f" by the first letter.
  int flag(int badValueNumber) const {
    if (!has(0)) return 1;
    const char c = first_lower(v(0));
    if (c == 't') return 1;
    if (c == 'f') return 0;
    errexit("ERROR #%d:  Option \"%s\" has a bad value of \"%s\"", badValueNumber, name_, v(0));
  }
  void must_precede(int number, bool given, const char* group) const {
    if (given) errexit("ERROR #%d:  Option \"%s\" must preceed %s", number, name_, group);
  }
  void must_precede_range_and_z(int number) const {
    if (s_.rangeGiven || s_.zGiven)
      errexit("ERROR #%d:  Option \"%s\" must preceed %s,%s", number, name_, kRangeGroup, kZGroup);
  }
  // A range offset option: after the z window it is #orderNumber, without
  // a value #missingNumber.
  double range_offset(int orderNumber, int missingNumber) {
    must_precede(orderNumber, s_.zGiven, kZGroup);
    if (!has(0)) errexit("ERROR #%d:  No material file", missingNumber);
    s_.rangeGiven = true;
    return ctos(to_double(v(0)), CTOS_AXIS_X, CTOS_ROUND);
  }
  double cad(double value) const { return u_.HiFi ? value : ctos(value, CTOS_AXIS_X, CTOS_ROUND); }
  double converted(int i, double fallback) const {
    return ctos(has(i) ? to_double(v(i)) : fallback, CTOS_AXIS_X, CTOS_ROUND);
  }
  void rotate_or_scale(double rx, double ry, double rz, double sx, double sy, double sz) {
    u_.transformation->update_transformation(rx, ry, rz, sx, sy, sz, 0, 0, 0);
  }
  void translate(double tx, double ty, double tz) {
    u_.transformation->update_transformation(0, 0, 0, 1, 1, 1, tx, ty, tz);
  }
  bool nontriangular() const { return u_.data != DATA_TRIANGLES; }

  bool apply_general();
  bool apply_flags();
  bool apply_files();
  bool apply_placement();
  bool apply_ranges();
  bool apply_hatches();
  bool apply_misc();

  void option_res();
  void option_range();
  void option_shell();
  void open_slice_file();
  void open_message_file();
  void open_argument_file();
  void open_intermediate_file();
  void add_hatch(std::unique_ptr<HATCHINFOLIST>& list, double angle, double spacing, double offset,
                 double shift);

  USERINFO& u_;
  ParseState& s_;
  const PARAMETER& p_;
  const char* name_;
};

void OptionReader::apply() {
  if (apply_general() || apply_flags() || apply_files() || apply_placement() || apply_ranges() ||
      apply_hatches() || apply_misc())
    return;
  if (s_.unknownMode) {
    std::printf("\n!!! Unknown parameter %s ignored.\n", name_);
    std::fflush(stdout);
    return;
  }
  errexit("ERROR #1103:  Option \"%s\" is unknown", name_);
}

bool OptionReader::apply_general() {
  if (is("fracture")) {
    if (has(0)) u_.fracture[0] = static_cast<float>(to_double(v(0)));
    if (has(1)) u_.fracture[1] = static_cast<float>(to_double(v(1)));
  } else if (is("soluble")) {
    u_.soluble = 1;
  } else if (is("skirt")) {
    if (has(0)) u_.skirtDistance = static_cast<float>(to_double(v(0)));
    if (has(1)) u_.skirtDepth = to_int(v(1));
    if (has(2)) u_.skirtOffset = static_cast<float>(to_double(v(2)));
    if (u_.skirtDistance > 0 && u_.skirtDepth > 0) u_.skirt = 1;
  } else if (is("raft")) {
    needs_value(1030);
    u_.raftLayers = to_int(v(0));
  } else if (is("kvf")) {
    u_.kvf = 1;
  } else if (is("RandomizePolylists")) {
    u_.randomize = 1;
  } else if (is("kvfSupports")) {
    u_.kvfSupports = 1;
  } else if (is("small_spot")) {
    needs_value(kSmallSpotNeedsValue);
    if (to_int(v(0)) == 1) u_.small_spot = 1;
  } else if (is("borin_style")) {
    needs_value(kBorinStyleNeedsValue);
    if (to_int(v(0)) == 1) u_.borin_style = 1;
  } else if (is("debug")) {
    u_.debug = has(0) ? to_int(v(0)) : -1;
  } else if (is("data")) {
    must_precede(1014, s_.transformGiven, kTransformGroup);
    needs_value(1015);
    switch (first_lower(v(0))) {
      case 't':
        u_.data = DATA_TRIANGLES;
        break;
      case 's':
        u_.data = DATA_SEGMENTS;
        break;
      case 'p':
        u_.data = DATA_POLYLINES;
        break;
      default:
        errexit("ERROR #1016:  Option \"%s\" has a bad value of \"%s\"", name_, v(0));
    }
  } else if (is("byteorder")) {
    needs_value(1017);
    s_.currentByteorder = to_int(v(0)) != 0;
  } else if (is("lmin")) {
    needs_value(1028);
  } else if (is("lmax")) {
    needs_value(1029);
    u_.lmax = to_int(v(0));
  } else if (is("xmin") || is("xmax") || is("ymin") || is("ymax")) {
    const bool isX = name_[0] == 'x' || name_[0] == 'X';
    const bool isMax = first_lower(name_ + 2) == 'a';
    needs_value(1022 + (isX ? 0 : 2) + (isMax ? 1 : 0));
    const double value = ctos(to_double(v(0)), isX ? CTOS_AXIS_X : CTOS_AXIS_Y, CTOS_ROUND);
    (isMax ? u_.max : u_.min)[isX ? 0 : 1] = value;
    s_.windowGiven = true;
  } else if (is("zmin") || is("zmax")) {
    const bool isMax = is("zmax");
    needs_value(isMax ? 1027 : 1026);
    const double value = to_double(v(0));
    (isMax ? u_.max : u_.min)[2] = u_.HiFi ? value : ctos(value, CTOS_AXIS_Z, CTOS_SNAP);
    s_.zGiven = true;
  } else if (is("nhatch")) {
    needs_value(1030);
    u_.nhatch = to_int(v(0));
  } else if (is("minimum_area")) {
    needs_value(1030);
    u_.minimum_area = sq(to_double(v(0)) * u_.res);
  } else if (is("min_ns_width") || is("min_ts_width")) {
    needs_value(1030);
    const double value = to_double(v(0));
    (is("min_ns_width") ? u_.min_ns_width : u_.min_ts_width) = u_.HiFi ? value : value * u_.res;
  } else if (is("shortest")) {
    needs_value(1030);
    u_.shortest = to_double(v(0)) * u_.res;
  } else if (is("style")) {
    if (!has(0)) errexit("ERROR #1031:  Option \"%s\" needs a value", name_);
    switch (first_lower(v(0))) {
      case 'h':
        u_.style = STYLE_HIGHCUT;
        break;
      case 'l':
        u_.style = STYLE_LOWCUT;
        break;
      case 'm':
        u_.style = STYLE_MIDCUT;
        break;
      case 'o':
        u_.style = STYLE_OVERSIZE;
        break;
      case 'u':
        u_.style = STYLE_UNDERSIZE;
        break;
      default:
        errexit("ERROR #1032:  Option \"%s\" has a bad value of \"%s\"", name_, v(0));
    }
  } else if (is("res")) {
    option_res();
  } else if (is("tile")) {
    u_.tileGiven = true;
    for (int i = 0; i < 4; ++i) u_.tileValues[i] = converted(i, 0.0);
  } else if (is("overcure")) {
    must_precede_range_and_z(1038);
    needs_value(1039);
    s_.epsGiven = true;
  } else if (is("units")) {
    needs_value(kUnitsNeedsValue);
    u_.unit = to_int(v(0));
  } else if (is("eps")) {
    must_precede_range_and_z(1042);
    needs_value(1043);
    u_.eps = to_double(v(0));
    s_.epsGiven = true;
  } else {
    return false;
  }
  return true;
}

void OptionReader::option_res() {
  if (s_.windowGiven || s_.epsGiven || s_.rangeGiven || s_.zGiven)
    errexit("ERROR #1034:  Option \"%s\" must preceed %s,%s,%s,%s", name_, kWindowGroup, kEpsGroup,
            kRangeGroup, kZGroup);
  if (!has(0)) errexit("ERROR #1035:  Option \"%s\" needs a value", name_);
  const double given = to_double(v(0));
  u_.res = given;
  if (u_.highRes && !u_.asgstl) {
    const double target = given < kFineResolutionLimit ? kFineResolution : kCoarseResolution;
    u_.resScale = static_cast<float>(target / given);
    // The given resolution times the single-precision scale is the target
    // only up to rounding (300 x 1.3333334 = 400.0000119); the internal
    // resolution is the target itself.
    u_.res = target;
  }
  u_.overcure *= u_.res;
}

bool OptionReader::apply_flags() {
  struct FlagOption {
    const char* name;
    int badValue;
    int USERINFO::*field;
  };
  static const FlagOption kFlags[] = {
      {"carriage", 1018, &USERINFO::carriage}, {"reorient", 1019, &USERINFO::reorient},
      {"bo", 1020, &USERINFO::bordersonly},    {"lo", 1021, &USERINFO::layeronly},
      {"newComp", 1033, &USERINFO::newComp},   {"newBool", 1033, &USERINFO::newBool},
      {"lbp", 1033, &USERINFO::lbp},           {"zFilter", 1033, &USERINFO::zFilter},
      {"zNosnap", 1033, &USERINFO::zNosnap},   {"raw", 1033, &USERINFO::raw},
      {"s", 1058, &USERINFO::screen2},         {"follow", 1062, &USERINFO::follow},
      {"mirror", 1068, &USERINFO::mirror},
  };
  for (const FlagOption& option : kFlags) {
    if (is(option.name)) {
      u_.*option.field = flag(option.badValue);
      return true;
    }
  }
  if (is("pipe")) {
    u_.pipe = flag(1033);
    if (u_.pipe) u_.pipeBuffer.assign(kPipeBufferBytes, '\0');
  } else if (is("HiFi")) {
    if (has(0)) {
      u_.HiFi = flag(1033);
      u_.version = "4.00";
      u_.newBool = 1;
      u_.style = STYLE_HIGHCUT;
    } else {
      u_.HiFi = 1;
    }
  } else if (is("highRes")) {
    u_.highRes = static_cast<unsigned char>(flag(1033));
  } else if (is("zSmooth")) {
    u_.zSmooth = has(0) ? (flag(1033) && !u_.HiFi) : 1;
  } else if (is("rmInterior")) {
    if (!has(0)) errexit("ERROR #1033:  Option \"%s\" has a bad value", name_);
    u_.rmInterior = to_int(v(0));
  } else {
    return false;
  }
  return true;
}

bool OptionReader::apply_files() {
  if (is("stlFile")) {
    needs_value(1044);
    u_.stlFile = v(0);
    s_.currentFormat = !has(1)                    ? STREAM_FORMAT_UNKNOWN
                       : first_lower(v(1)) == 'a' ? STREAM_FORMAT_ASCII
                                                  : STREAM_FORMAT_BINARY;
    s_.currentByteorder = has(2) ? to_int(v(2)) != 0 : 0;
  } else if (is("sliceFile")) {
    open_slice_file();
  } else if (is("messageFile")) {
    open_message_file();
  } else if (is("p")) {
    open_argument_file();
  } else if (is("i")) {
    open_intermediate_file();
  } else if (is("asgstl")) {
    u_.asgstl = 1;
    u_.asgstlFile = std::make_unique<STREAM>(u_.stlFile, 1, s_.currentFormat, s_.currentByteorder);
  } else {
    return false;
  }
  return true;
}

void OptionReader::open_slice_file() {
  if (has(0)) {
    if (same_name(u_.sliceFile, v(0)))
      errexit("ERROR #1053:  \"%s\" is a duplicate file name", v(0));
    s_.currentFormat =
        has(1) && first_lower(v(1)) == 'a' ? STREAM_FORMAT_ASCII : STREAM_FORMAT_BINARY;
    s_.currentByteorder = has(2) ? to_int(v(2)) != 0 : 0;
    u_.sliceFile = std::make_unique<STREAM>(v(0), 0, s_.currentFormat, s_.currentByteorder);
    u_.sliceFileName = v(0);
    return;
  }
  if (u_.stlFile.empty()) errexit("ERROR #1052:  Option \"%s\" needs a value", name_);
  // The derived name is the run's slice file name too, so the abort path
  // and the companion files find it.
  u_.sliceFileName = strtailZ(u_.stlFile, '.', ".sli");
  u_.sliceFile = std::make_unique<STREAM>(u_.sliceFileName, 0, STREAM_FORMAT_BINARY, 0);
}

void OptionReader::open_message_file() {
  std::string name;
  if (has(0)) {
    if (same_name(u_.messageFile, v(0)))
      errexit("ERROR #1055:  \"%s\" is a duplicate file name", v(0));
    name = v(0);
  } else {
    if (u_.stlFile.empty()) errexit("ERROR #1054:  Option \"%s\" needs a value", name_);
    name = strtailZ(u_.stlFile, '.', ".msg");
  }
  u_.messageFile = std::make_unique<STREAM>(name, 0, STREAM_FORMAT_ASCII, 0);
}

void OptionReader::open_argument_file() {
  std::string name;
  if (has(0)) {
    if (same_name(u_.parameterFile, v(0)))
      errexit("ERROR #1057:  \"%s\" is a duplicate file name", v(0));
    name = v(0);
  } else {
    if (u_.stlFile.empty()) errexit("ERROR #1056:  Option \"%s\" needs a value", name_);
    name = strtailZ(u_.stlFile, '.', ".arg");
  }
  u_.parameterFile = std::make_unique<STREAM>(name, 1, STREAM_FORMAT_ASCII, 0);
  // A run whose options cannot be read must not go on with defaults.
  if (u_.parameterFile->file == nullptr)
    errexit("ERROR #%d:  Cannot open argument file \"%s\"", kArgumentFileUnreadable, name.c_str());
}

void OptionReader::open_intermediate_file() {
  if (has(0)) {
    if (same_name(u_.triangleFile, v(0)))
      errexit("ERROR #1059:  \"%s\" is a duplicate file name", v(0));
    u_.triangleFile = std::make_unique<STREAM>(v(0), 0, STREAM_FORMAT_BINARY, s_.currentByteorder);
    return;
  }
  // Without a name the temporary file takes the open one's place. It is
  // made once the options are read (end_of_options): its folder is that of
  // the run's outputs, which options after this one may still name.
  u_.triangleFile.reset();
}

bool OptionReader::apply_placement() {
  if (is("axis")) {
    if (!has(0)) errexit("ERROR #1063:  Option \"%s\" needs a value", name_);
    const char c = first_lower(v(0));
    if (c != 'x' && c != 'y' && c != 'z')
      errexit("ERROR #1064:  Option \"%s\" has a bad value of \"%s\"", name_, v(0));
    if (c != 'z' && nontriangular())
      errexit("ERROR #1065:  Only z slice axis permitted for nontriangular data\n");
    u_.axis = c - 'x';
    s_.transformGiven = true;
  } else if (is("x") || is("y") || is("z")) {
    const int axis = first_lower(name_) - 'x';
    if (axis == 0 && nontriangular())
      errexit("ERROR #1066:  Only z slice axis permitted for nontriangular data\n");
    if (axis == 1 && nontriangular())
      errexit("ERROR #1067:  Only z slice axis permitted for nontriangular data\n");
    u_.axis = axis;
    s_.transformGiven = true;
  } else if (is("rx")) {
    needs_value(1069);
    if (nontriangular())
      errexit("ERROR #1070:  Option \"rx\" not allowed with nontriangular data\n");
    rotate_or_scale(to_double(v(0)), 0, 0, 1, 1, 1);
    s_.transformGiven = true;
  } else if (is("ry")) {
    needs_value(1071);
    if (nontriangular())
      errexit("ERROR #1072:  Option \"ry\" not allowed with nontriangular data\n");
    rotate_or_scale(0, to_double(v(0)), 0, 1, 1, 1);
    s_.transformGiven = true;
  } else if (is("rz")) {
    needs_value(1073);
    rotate_or_scale(0, 0, to_double(v(0)), 1, 1, 1);
  } else if (is("sx")) {
    needs_value(1074);
    rotate_or_scale(0, 0, 0, to_double(v(0)), 1, 1);
  } else if (is("sy")) {
    needs_value(1075);
    rotate_or_scale(0, 0, 0, 1, to_double(v(0)), 1);
  } else if (is("sz")) {
    needs_value(1076);
    const double factor = to_double(v(0));
    if (factor < 0 && nontriangular())
      errexit("ERROR #1077:  Negative \"sz\" not allowed with nontriangular data");
    rotate_or_scale(0, 0, 0, 1, 1, factor);
    s_.transformGiven = true;
  } else if (is("scl")) {
    needs_value(1078);
    const double factor = to_double(v(0));
    if (factor < 0 && nontriangular())
      errexit("ERROR #1079:  Negative \"scl\" not allowed with nontriangular data");
    rotate_or_scale(0, 0, 0, factor, factor, factor);
    s_.transformGiven = true;
  } else if (is("tx")) {
    needs_value(1080);
    translate(to_double(v(0)), 0, 0);
  } else if (is("ty")) {
    needs_value(1081);
    translate(0, to_double(v(0)), 0);
  } else if (is("tz")) {
    needs_value(1082);
    translate(0, 0, to_double(v(0)));
  } else {
    return false;
  }
  return true;
}

bool OptionReader::apply_ranges() {
  RANGE* current = u_.rangelist->last;
  if (is("range")) {
    option_range();
  } else if (is("zs")) {
    must_precede(1085, s_.zGiven, kZGroup);
    needs_value(1086);
    const double value = to_double(v(0));
    current->zs = u_.HiFi ? value : ctos(value, CTOS_AXIS_Z, CTOS_ROUND);
    u_.thicknessCopy = static_cast<float>(current->zs);
    s_.rangeGiven = true;
  } else if (is("lbo")) {
    current->lbo = range_offset(1087, 1088);
  } else if (is("lho")) {
    current->lho = range_offset(1089, 1090);
  } else if (is("dho")) {
    current->dho = range_offset(1091, 1092);
  } else if (is("uho")) {
    current->uho = range_offset(1093, 1094);
  } else if (is("ho")) {
    const double offset = range_offset(1095, 1096);
    current->lho = current->dho = current->uho = offset;
  } else if (is("dfo")) {
    current->dfo = range_offset(1097, 1098);
  } else if (is("ufo")) {
    current->ufo = range_offset(1099, 1100);
  } else if (is("fo")) {
    const double offset = range_offset(1101, 1102);
    current->dfo = current->ufo = offset;
  } else {
    return false;
  }
  return true;
}

void OptionReader::option_range() {
  must_precede(1083, s_.zGiven, kZGroup);
  if (p_.nvalues() < kRangeValueCount)
    errexit("ERROR #%d:  Option \"%s\" needs %d values", kRangeNeedsValues, name_,
            kRangeValueCount);
  const double givenZ = to_double(v(0));
  const double z = u_.HiFi ? givenZ : ctos(givenZ, CTOS_AXIS_Z, CTOS_SNAP);
  RANGE* previous = u_.rangelist->last;
  if (z < previous->zmin) errexit("ERROR #1084:  Range \"%s\" is out of order\n", v(0));
  if (previous->zs == -1) previous->zs = kFallbackThickness;
  const double layers = (z - previous->zmin) / previous->zs;
  const int lmin = previous->lmin + static_cast<int>(u_.HiFi ? std::trunc(layers) : round1(layers));
  const double thickness =
      u_.HiFi ? to_double(v(2)) : ctos(to_double(v(2)), CTOS_AXIS_Z, CTOS_ROUND);
  const double borderOffset = cad(to_double(v(4)));
  // The hatch and fill offsets carry over from the range below.
  u_.rangelist->append_range(new RANGE(lmin, z, thickness, borderOffset, previous->lho,
                                       previous->dho, previous->uho, previous->dfo, previous->ufo,
                                       to_int(v(6))));
  s_.rangeGiven = true;
}

void OptionReader::add_hatch(std::unique_ptr<HATCHINFOLIST>& list, double angle, double spacing,
                             double offset, double shift) {
  if (!list) list = std::make_unique<HATCHINFOLIST>();
  list->append_hatchinfo(new HATCHINFO(angle, spacing, offset, shift));
}

bool OptionReader::apply_hatches() {
  static const char* const kPatternOptions[] = {"hx", "hy", "ha", "ht", "fx", "fy"};
  static const char* const kStyleOptions[] = {"h", "lh", "dh", "uh", "f", "df", "uf"};
  for (const char* option : kPatternOptions) {
    if (!is(option)) continue;
    const double spacing =
        converted(0, first_lower(name_) == 'h' ? kDefaultHatchSpacing : kDefaultFillSpacing);
    const double offset = converted(1, 0.0);
    const double shift = converted(2, 0.0);
    const char kind = first_lower(name_ + 1);
    if (first_lower(name_) == 'f') {
      const double angle = kind == 'x' ? 0 : 90;
      add_hatch(u_.downFillList, angle, spacing, offset, shift);
      add_hatch(u_.upFillList, angle, spacing, offset, shift);
    } else if (kind == 'x' || kind == 'y') {
      add_hatch(u_.layerHatchList, kind == 'x' ? 0 : 90, spacing, offset, shift);
    } else {
      for (double angle : {0.0, 60.0, 120.0}) {
        if (kind == 'a' && angle == 0.0) continue;
        add_hatch(u_.layerHatchList, angle, spacing, offset, shift);
        add_hatch(u_.downHatchList, angle, spacing, offset, shift);
        add_hatch(u_.upHatchList, angle, spacing, offset, shift);
      }
    }
    s_.windowGiven = true;
    return true;
  }
  for (const char* option : kStyleOptions) {
    if (!is(option)) continue;
    const bool hatch = is("h") || first_lower(name_ + 1) == 'h';
    const double angle = has(0) ? to_double(v(0)) : 0.0;
    const double spacing = converted(1, hatch ? kDefaultHatchSpacing : kDefaultFillSpacing);
    const double offset = converted(2, 0.0);
    const double shift = converted(3, 0.0);
    if (is("h") || is("lh")) add_hatch(u_.layerHatchList, angle, spacing, offset, shift);
    if (is("h") || is("dh")) add_hatch(u_.downHatchList, angle, spacing, offset, shift);
    if (is("h") || is("uh")) add_hatch(u_.upHatchList, angle, spacing, offset, shift);
    if (is("f") || is("df")) add_hatch(u_.downFillList, angle, spacing, offset, shift);
    if (is("f") || is("uf")) add_hatch(u_.upFillList, angle, spacing, offset, shift);
    s_.windowGiven = true;
    return true;
  }
  if (is("hsub")) {
    needs_two_values(1060);
    u_.hatchSub[0] = converted(0, 0.0);
    u_.hatchSub[1] = converted(1, 0.0);
  } else if (is("fsub")) {
    needs_two_values(1061);
    u_.fillSub[0] = converted(0, 0.0);
    u_.fillSub[1] = converted(1, 0.0);
  } else if (is("nofill")) {
    needs_two_values(1060);
    u_.nofillStart = to_double(v(0));
    u_.nofillEnd = to_double(v(1));
  } else if (is("alt")) {
    u_.alt = has(0) ? to_int(v(0)) : kDefaultAlternation;
  } else if (is("shell")) {
    option_shell();
  } else {
    return false;
  }
  return true;
}

void OptionReader::option_shell() {
  u_.shell = 1;
  const bool fine = u_.res / u_.resScale < kFineResolutionLimit;
  if (has(0)) u_.shellValues[0] = converted(0, 0.0);
  double spacing = fine ? kShellSpacingFine : kShellSpacingCoarse;
  if (has(1)) {
    spacing = to_double(v(1));
    u_.shellValues[1] = spacing;
  }
  const double convertedSpacing = ctos(spacing, CTOS_AXIS_X, CTOS_ROUND);
  u_.shellHatchList = std::make_unique<HATCHINFOLIST>();
  for (double angle : {0.0, 60.0, 120.0})
    u_.shellHatchList->append_hatchinfo(new HATCHINFO(angle, convertedSpacing, kShellHatchStyle));
  u_.z_unicast_transition =
      ctos(fine ? kShellSpacingFine : kShellSpacingCoarse, CTOS_AXIS_X, CTOS_ROUND);
  u_.z_unicast_bond = ctos(fine ? kShellBondFine : kShellBondCoarse, CTOS_AXIS_X, CTOS_ROUND);
  u_.shellStyleMode = 2;
  u_.hatchPassMode = 3;
  u_.min_ts_width = ctos(fine ? kShellMinWidthFine : kShellMinWidthCoarse, CTOS_AXIS_X, CTOS_ROUND);
}

bool OptionReader::apply_misc() {
  if (is("dhflag")) {
    needs_value(kDhflagNeedsValue);
    u_.dhflag = to_int(v(0));
  } else if (is("uhflag")) {
    needs_value(kUhflagNeedsValue);
    u_.uhflag = to_int(v(0));
  } else if (is("sbsf")) {
    if (has(0)) {
      u_.sbsfFlag = 1;
      u_.sbsfValue = to_int(v(0));
    } else {
      u_.sbsfValue = 0;
    }
  } else if (is("machineType")) {
    u_.machineType = has(0) ? to_int(v(0)) : 0;
  } else if (is("patternStyle")) {
    u_.patternStyle = has(0) ? to_int(v(0)) : 0;
  } else if (is("crc")) {
    u_.crc = has(0) ? std::strtoll(v(0), nullptr, 10) : 0;
  } else if (is("mb")) {
    u_.mbFlag = 1;
    if (has(0)) u_.mbCount = to_int(v(0));
    if (has(1)) u_.mbStep = cad(to_double(v(1)));
    if (has(2)) u_.downSkinCount = to_int(v(2));
    if (has(3)) u_.upSkinCount = to_int(v(3));
    if (has(4) && strieq(v(4), "True")) u_.mbTrue = 1;
  } else if (is("z_unicast_bond")) {
    if (has(0)) u_.z_unicast_bond = converted(0, 0.0);
  } else if (is("unicast_xy_overshoot")) {
    if (has(0)) u_.unicast_xy_overshoot = converted(0, 0.0);
  } else if (is("z_unicast_transition")) {
    if (has(0)) u_.z_unicast_transition = converted(0, 0.0);
  } else if (is("zcorrect")) {
    if (has(0)) u_.zcorrect = to_int(v(0));
  } else if (is("qb") || is("ob") || is("ib")) {
    (is("qb") ? u_.qbFlag : is("ob") ? u_.mbFlag : u_.ibFlag) = 1;
    if (has(0)) u_.mbStep = u_.HiFi ? 0.0 : converted(0, 0.0);
  } else if (is("dovrel")) {
    u_.dovrel = has(0) ? to_int(v(0)) : 0;
  } else if (is("tamsel")) {
    u_.tamsel = 1;
    if (has(0) && to_int(v(0)) == 2) u_.shellStyleMode = 2;
  } else if (is("lspot")) {
    u_.lspot = 1;
  } else if (is("kestrava")) {
    u_.kestravaFlag = 1;
    u_.kestravaMode = has(0) && to_int(v(0)) == 1;
    if (has(1)) u_.kestravaValues[0] = static_cast<float>(cad(to_double(v(1))));
    u_.kestravaValues[1] = has(2) ? static_cast<float>(cad(to_double(v(2)))) : 0.0f;
  } else if (is("drain")) {
    float values[7] = {0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 7; ++i) values[i] = static_cast<float>(to_double(v(i)));
    append_drain(u_.drainList, new_drain(values));
  } else {
    return false;
  }
  return true;
}

// Checks and defaults once every option has been read.
void end_of_options(USERINFO& u, ParseState& s) {
  if (u.raw) {
    u.layeronly = 1;
    u.bordersonly = 1;
    if (u.style != STYLE_LOWCUT && u.style != STYLE_MIDCUT && u.style != STYLE_HIGHCUT)
      u.style = STYLE_LOWCUT;
    u.reorient = 0;
  }
  RANGE* first = u.rangelist->first;
  if (first != nullptr && first->zs == -1) first->zs = kFallbackThickness;
  if (u.mirror == -1) u.mirror = u.axis == 2 ? 0 : 1;

  // Default companion files beside the model; a run without a model file
  // gets none (the run reports the missing slice file).
  if (!u.internal && !u.stlFile.empty()) {
    if (!u.sliceFile) {
      u.sliceFileName = strtailZ(u.stlFile, '.', ".sli");
      u.sliceFile = std::make_unique<STREAM>(u.sliceFileName, 0, STREAM_FORMAT_BINARY, 0);
    }
    if (!u.messageFile)
      u.messageFile =
          std::make_unique<STREAM>(strtailZ(u.stlFile, '.', ".msg"), 0, STREAM_FORMAT_ASCII, 0);
  }
  if (!u.triangleFile)
    u.triangleFile = std::make_unique<STREAM>(u.temporaryFileName(), 0, STREAM_FORMAT_BINARY,
                                              s.currentByteorder);

  if (u.min[0] > 0 || u.min[1] > 0 || u.maxdim[0] > u.max[0] || u.maxdim[0] > u.max[1]) {
    auto window = std::make_unique<POLYLIST>(0, 0.0, 0.0);
    POLYLINE* rectangle = window->append_polyline(new POLYLINE());
    const DPOINT corners[4] = {
        {u.min[0], u.min[1]}, {u.max[0], u.min[1]}, {u.max[0], u.max[1]}, {u.min[0], u.max[1]}};
    for (const DPOINT& corner : corners) rectangle->append_vertex(new VERTEX(corner, 0), 1);
    rectangle->close_polyline();
    window->update_extents(rectangle->min, rectangle->max);
    u.window = std::move(window);
  }
  u.epsSquared = u.eps * u.eps;
}

}  // namespace

void USERINFO::getInfo(int argc, const char* const* argv) {
  ParseState state;
  for (;;) {
    std::unique_ptr<PARAMETER> option;
    if (parameterFile) {
      option = PARAMETER::read_parameter(parameterFile->file);
      if (!option) {
        // The argument file is exhausted: the command line goes on.
        parameterFile.reset();
        continue;
      }
    } else {
      option = PARAMETER::get_parameter(argc, argv, &state.next, &state.unknownMode);
      if (!option) break;
    }
    PARAMETER* current = option.get();
    parameterList.append_parameter(std::move(option));
    OptionReader(*this, state, *current).apply();
  }
  end_of_options(*this, state);
}
