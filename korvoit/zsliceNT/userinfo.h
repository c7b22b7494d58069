// USERINFO: the options and open files of one slicer run, reachable
// process-wide through `ui`. Every other unit of the slicer reads its settings
// from here. One record exists per slicer run, per raft write and per
// line-width request; the abort path leaves the failed run's record in `ui`
// (its files closed) until the next activity replaces it.
#pragma once

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "korvoit/zsliceNT/parameter.h"

class STREAM;
class RANGELIST;
class TRANSFORMATION;
class HATCHINFOLIST;
class POLYLIST;
class PART;

// One `drain` option: seven values as given (value 3 is a z), an int 0, and
// that z converted for the run. Nothing else in the slicer reads drains.
struct DRAIN {
  float values[7] = {0, 0, 0, 0, 0, 0, 0};
  int zero = 0;
  double z = 0.0;
};

// Makes the drain record of seven option values (z converted as the run
// record's mode asks) and sets the run's drain flag.
DRAIN new_drain(const float values[7]);
// Appends the record at the end of the drain list.
void append_drain(std::vector<DRAIN>& list, const DRAIN& drain);

// Input kinds (`data`).
enum : int { DATA_TRIANGLES = 0, DATA_SEGMENTS = 1, DATA_POLYLINES = 2 };
// Cut styles (`style`).
enum : int {
  STYLE_UNDERSIZE = -2,
  STYLE_LOWCUT = -1,
  STYLE_MIDCUT = 0,
  STYLE_HIGHCUT = 1,
  STYLE_OVERSIZE = 2
};

class USERINFO {
 public:
  // Every default; the identity transformation and the range list with its
  // one default range (layer 0, z 0, thickness -1, offsets 0).
  USERINFO();
  // With any of the support-mesh, slice, message or raft files: destroys the
  // lists, closes the argument and intermediate triangle files, deletes the
  // temporary file, prints the run's end line when a slice file is open (the
  // slice file is deleted first when the abort flag is set) and closes the
  // remaining files, the message file last.
  ~USERINFO();
  USERINFO(const USERINFO&) = delete;
  USERINFO& operator=(const USERINFO&) = delete;

  // Reads every option of the argument vector (argc entries; entry 0 is the
  // program name) and of the argument files it names, then applies the
  // end-of-options processing. Errors end the run through errexit. Call it
  // on the record installed as `ui`: the unit conversion and the abort path
  // work on `ui`.
  void getInfo(int argc, const char* const* argv);

  // Adjusts the layer range to the part's lowest and highest z (the part's
  // extent as it was read, in slice units or HiFi CAD units): the bottom
  // layer becomes number 1, zmin/zmax are clipped, lmin/lmax/nz set; returns
  // nz, the number of layers.
  int update_userinfo_inzslice(double partZmin, double partZmax);

  // The debug dump of the record (through dump).
  void dumpAll();

  // Derive the shell ("_2.sli") or raft ("_raft.sli") slice-file name from
  // the slice file name, store it in name and open it for binary writing.
  void openShellFile(std::string& name);
  void openRaftFile(std::string& name);

  // The first text line of a slice or message file: the record's version,
  // resolution and first layer thickness, ending with the "!" that starts
  // the parameter list (slice_file.cpp).
  void write_userinfo(STREAM* stream);

  // The sending step of dump: the log stream (and the message file when
  // open), else the message file, else standard output.
  void gdump(const char* format, va_list args);
  void gdump_text(const std::string& text);
  // The fatal error path of the run (see errexit): prints the message and
  // the abort line, closes every file of the record, deletes the partial
  // outputs and throws SliceAbort.
  [[noreturn]] void gerrexit(const char* format, va_list args);
  [[noreturn]] void abort_run(const std::string& message);

  // True when any of the support-mesh, slice and message files is open
  // (dump writes only then).
  bool has_output() const;

  // Name of this record's temporary intermediate triangle file; created
  // (mkstemp, "csXXXXXX") on first use beside the run's outputs: in the
  // folder of the slice file, or of the model file while no slice file is
  // named. Empty when it cannot be created or no output is named.
  const std::string& temporaryFileName();
  // The mkstemp template of that name (for messages when it fails); empty
  // while no output is named.
  std::string temporaryFileTemplate() const;

  // ---- fields (defaults as the options leave them) ----
  unsigned char internal = 0;     // made by the raft writer: no default files
  int downSkinCount = 2;          // `mb` 3rd value
  int upSkinCount = 2;            // `mb` 4th value
  float thicknessCopy = 0.25f;    // last `zs` value
  int raftLayers = 0;             // `raft`
  unsigned char randomize = 0;    // `RandomizePolylists`
  unsigned char kvfSupports = 0;  // `kvfSupports`
  unsigned char kvf = 1;          // `kvf`
  std::string stlFile;            // model file name
  std::string sliceFileName;      // slice file name
  int alt = 1;                    // alternating sequencing rotation
  int axis = 2;                   // slice axis 0 x, 1 y, 2 z
  int bordersonly = 0;            // `bo`
  int byteorder = 1;
  int carriage = 0;           // "\r\n" line ends in binary slice files
  int data = DATA_TRIANGLES;  // input kind
  int debug = 0;              // bit 0 dump the record, bit 1 the part
  std::unique_ptr<HATCHINFOLIST> downFillList;
  std::unique_ptr<HATCHINFOLIST> downHatchList;
  int dhflag = 0;
  int uhflag = 0;
  double eps = 0.5;          // point tolerance
  double epsSquared = 0.25;  // eps * eps after the last option
  int booleanWork = 0;       // work flag of the contour booleans
  int follow = 0;
  std::unique_ptr<STREAM> asgstlFile;    // support-mesh input
  std::unique_ptr<STREAM> triangleFile;  // intermediate triangle file
  std::unique_ptr<HATCHINFOLIST> layerHatchList;
  std::unique_ptr<HATCHINFOLIST> shellHatchList;
  int layeronly = 0;                               // `lo`
  int lmax = INT_MAX;                              // last layer number
  int lmin = 1;                                    // first layer number
  std::unique_ptr<STREAM> auxFile;                 // opened by no option
  double max[3] = {327675.0, 327675.0, 327675.0};  // xmax, ymax, zmax
  double min[3] = {0.0, 0.0, 0.0};                 // xmin, ymin, zmin
  double maxdim[2] = {327675.0, 327675.0};         // [1]: largest value ctos accepts
  std::unique_ptr<STREAM> messageFile;
  double minimum_area = 200.0;
  double min_ts_width = 2.0;
  double min_ns_width = 2.0;
  int mirror = -1;  // -1 not given
  int nhatch = 3;
  int nz = -1;  // number of layers
  std::unique_ptr<STREAM> solubleFile;
  std::unique_ptr<STREAM> raftFile;
  std::unique_ptr<STREAM> shellFile;
  std::unique_ptr<STREAM> sliceFile;
  double overcure = 0.006;
  std::unique_ptr<STREAM> parameterFile;  // argument file being read
  PARAMETERLIST parameterList;            // every option read, in order
  std::unique_ptr<RANGELIST> rangelist;
  int raw = 0;
  int reorient = 1;
  double res = 400.0;  // slice units per CAD unit
  unsigned char highRes = 1;
  float resScale = 1.0f;            // internal resolution / given resolution
  std::unique_ptr<STREAM> logFile;  // opened by no option
  int pipe = 0;
  int screen2 = 0;  // `s`
  double shortest = 0.011;
  int style = STYLE_HIGHCUT;
  double hatchSub[2] = {0.0, 0.0};              // hatch start, finish subtraction
  double fillSub[2] = {0.0, 0.0};               // fill start, finish subtraction
  bool tileGiven = false;                       // `tile` given
  double tileValues[4] = {0.0, 0.0, 0.0, 0.0};  // size, gap, offset, shift
  std::unique_ptr<TRANSFORMATION> transformation;
  int unit = 1;  // `units`: 1 millimetres, 0 inches
  std::unique_ptr<HATCHINFOLIST> upFillList;
  std::unique_ptr<HATCHINFOLIST> upHatchList;
  std::unique_ptr<POLYLIST> window;  // rectangular clip window
  std::string version = "4.00";      // written to slice files
  double mbStep = 0.0;               // multiple-boundary step
  int mbFlag = 0;
  int ibFlag = 0;
  int qbFlag = 0;
  int mbCount = 0;  // multiple-boundary count
  int zcorrect = 0;
  unsigned char lspot = 0;
  int kestravaFlag = 0;
  int kestravaMode = 0;
  float kestravaValues[2] = {0.0f, 0.001f};
  int dovrel = 0;
  int tamsel = 0;
  double nofillStart = 0.0;
  double nofillEnd = 0.0;
  int shellStyleMode = 0;  // 2: shell style
  double z_unicast_bond = 0.0;
  double z_unicast_transition = 0.0;
  double unicast_xy_overshoot = 0.0;
  int hatchPassMode = 0;
  int asgstl = 0;  // support-mesh mode
  int drainFlag = 0;
  int newComp = 0;
  int newBool = 1;
  int HiFi = 1;  // high-fidelity mode
  int zSmooth = 1;
  int lbp = 0;
  int zFilter = 0;
  int rmInterior = 0;
  int zNosnap = 0;
  int patternStyle = 0;
  std::vector<DRAIN> drainList;
  std::vector<char> pipeBuffer;  // `pipe` true
  unsigned char shell = 0;
  double shellValues[2] = {0.0, 0.0};  // shell offset, hatch spacing as given
  int machineType = 0;
  std::int64_t crc = 0;
  int layerFlag = 0;  // written into every layer header
  int sbsfFlag = 0;
  int sbsfValue = 0;
  PART* part = nullptr;  // the run's part; owned by the run driver
  unsigned char mbTrue = 0;
  float fracture[2] = {0.0f, 0.0f};  // shell boundary offsets
  float skirtDistance = 0.0f;
  float skirtOffset = 0.25f;
  unsigned char skirt = 0;
  int skirtDepth = 0;
  unsigned char soluble = 0;
  int small_spot = 0;
  int borin_style = 0;

 private:
  void close_and_remove_temporary();
  std::string tempFileName_;
  bool tempFileMade_ = false;
};

// The line that ends an aborted run's messages ("\nSLICE ABORTED AT <time>!\n").
std::string slice_abort_line();
// The message of a run ended by an error ("ERROR: Slicer failure: <what>").
std::string slicer_failure_message(const std::string& what);
