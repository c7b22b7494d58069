// The slice file reader of the build-file generator. Loading a slice file
// gives its layers in file order, each with its Z and its vector blocks:
// contour blocks become segment lists (x1, y1, x2, y2 per segment), and the
// blocks that get material inside them are followed by fill blocks that the
// contour hatcher makes. Every other block keeps its point pairs as read,
// (-1, -1) standing for a contour's end. All lengths are millimetres.
#pragma once

#include "korvoit/job/NewHatch.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

class LineWidthBatch;

// Block codes of a slice file (the slicer's tags; the generator's move
// types). Only the codes the reader treats specially are named.
inline constexpr int kSliLayer = 0;               // L: starts a layer
inline constexpr int kSliLB = 1;                  // layer border
inline constexpr int kSliLH = 2;                  // interior fill
inline constexpr int kSliDB = 9;                  // down-facing border
inline constexpr int kSliDF = 11;                 // down fill
inline constexpr int kSliUB = 12;                 // up-facing border
inline constexpr int kSliUF = 14;                 // up fill
inline constexpr int kSliLBP = 22;                // first boundary of a layer
inline constexpr int kSliRaftPlatformHatch = 31;  // KORVO_RAFT_PLATFORM_LAYER_HATCH
inline constexpr int kSliRaftHatch = 32;          // KORVO_RAFT_LAYER_HATCH
inline constexpr int kSliRaftPartHatch = 33;      // KORVO_RAFT_PART_LAYER_HATCH
inline constexpr int kSliRaftPlatform = 34;       // KORVO_RAFT_PLATFORM_LAYER
inline constexpr int kSliRaft = 35;               // KORVO_RAFT_LAYER
inline constexpr int kSliRaftPart = 36;           // KORVO_RAFT_PART_LAYER
inline constexpr int kSliSSB = 37;                // soluble support
inline constexpr int kSliLBPADD = 221;            // further boundaries
inline constexpr int kSliLBPIN = 222;             // innermost boundary
inline constexpr int kSliSKF = 226;               // skirt fill
inline constexpr int kSliSKBOUT = 227;            // skirt

inline constexpr double kSliMillimetresPerInch = 25.4;

// The largest build plate of the printers we slice for (6 inches square, the
// configurations' BuildExtentX/Y) in millimetres. A coordinate of a slice
// file lies within twice that of the origin, wherever the plate's origin is;
// one fill covers at most twice the plate's area.
inline constexpr double kSliLargestPlateMm = 152.4;
inline constexpr double kSliMaxCoordinateMm = 2.0 * kSliLargestPlateMm;
inline constexpr double kSliMaxFillAreaMm2 = 2.0 * kSliLargestPlateMm * kSliLargestPlateMm;
// The fill pieces of one file: that plate's whole volume filled solid with
// hexagonal dashes at 0.45 mm in layers of 0.07 mm gives about 216 million
// (3.5 GB); a file asking for more is corrupt.
inline constexpr std::uint64_t kSliMaxFillPiecesPerLoad = 256'000'000;

// Results of sli::loadSli (the generator reports 8 minus the result).
inline constexpr int kSliLoaded = 0;
inline constexpr int kSliCannotOpen = -1;
inline constexpr int kSliBadHeader = -2;
// A block that does not fit the file: cut short, a count that is negative,
// odd or larger than what is left, a block before the first layer, a point
// outside every printer's build volume or a fill larger than any build
// plate. The reader then keeps no layers, so a damaged file never prints
// half a part.
inline constexpr int kSliCorrupt = -3;
// What sli::ReadBinarySLIBlock answers at the end of the file.
inline constexpr int kSliEndOfFile = -5;

// Hatch patterns of a job, as the job file and the generator number them.
inline constexpr int kHatchPatternHexagonal = 0;
inline constexpr int kHatchPatternLines = 1;
inline constexpr int kHatchPatternDiamond = 2;
inline constexpr int kHatchPatternCross = 3;
inline constexpr int kHatchPatternSpiral = 4;

// The reader works with patterns 0 to 2 only; cross and spiral are lines
// whose angle changes from layer to layer.
struct SliWorkingPattern {
  int pattern = kHatchPatternLines;
  bool crossFlag = false;
  bool spiralFlag = false;
  friend bool operator==(const SliWorkingPattern&, const SliWorkingPattern&) = default;
};
// The job's hatch pattern as the reader's working pattern and flags.
SliWorkingPattern sliWorkingPatternFromJob(int jobPattern);
// The hatcher's pass for the fills of a multi-pass block under a working
// pattern: hexagonal and diamond dashes; plain lines for anything else.
int hatchPassForPattern(int workingPattern);

// One fill to make: the hatcher's pass and the angle of its lines.
struct SliFillPass {
  int pass = kHatchPassLines;
  float angle = 0.0f;
  friend bool operator==(const SliFillPass&, const SliFillPass&) = default;
};
// The fills of a block of `code` on layer k: angle is the block's own angle.
std::vector<SliFillPass> sliFillPasses(int code, const SliWorkingPattern& working, bool multiPass,
                                       int k, float angle);

// Contours of fills are inset with the slicer's own offsetting
// (lineWidthOnTheFly); kInsetDone is its success. Where the offset leaves
// nothing, fills pull in the ends of their lines instead.
inline constexpr int kInsetDone = 0;

// One vector block.
struct _VECTOR_INFO {
  int type = 0;
  std::string name;
  int count = 0;       // floats in points
  int insetCount = 0;  // floats in inset
  std::vector<float> points;
  std::vector<float> inset;  // only while the block's fills are made
  bool isFill = false;
};

// One layer.
struct _SLI_INFO {
  float z = 0.0f;
  // In the order made; a null entry is a fill that gave no line.
  std::vector<std::unique_ptr<_VECTOR_INFO>> blocks;
};

struct SliExtents {
  float minX, maxX, minY, maxY, minZ, maxZ;
};

// Values picked out of the header text; nothing in loading or in the
// generator depends on them.
struct SliHeaderValues {
  std::string stlFile, messageFile, sliceFile;
  float zs = 0.0f;
  int res = 0;
  float minNsWidth = 0.0f, eps = 0.0f, minTsWidth = 0.0f;
  int machineType = 27;
  int zcorrect = 0;
  int mbCount = 0;
  float mbValue = 0.0f;
  float shell[2] = {0.0f, 0.0f};
  float kestrava[2] = {0.0f, 0.0f};
  int dovrel = -1;
  float range[3] = {0.0f, 0.0f, 0.0f};
  bool asgstl = false, raw = false, tamsel = false, patternStyle = false, zSmooth = false,
       sbsf = false, highRes = false, zFilter = false, lbp = false, newBool = false,
       newComp = false, lo = false;
};

class sli {
 public:
  sli(std::string path, int extruder, float interiorSpacing, float upSpacing, float downSpacing,
      float downAngle, float minFillVector, float fillRetraction, float hatchRetraction,
      bool newRetraction, int pattern, int diamondLayers, float raftPlatformSpacing,
      float raftSpacing, float raftInterfaceSpacing, float spanningDownSpacing);
  sli(const sli&) = delete;
  sli& operator=(const sli&) = delete;

  // Loads the whole file ((0, 0); other ranges load it whole as well).
  // kSliLoaded, kSliCannotOpen, kSliBadHeader or kSliCorrupt; on failure no
  // layers are kept and lastError says why (also logged).
  int loadSli(int first, int last);
  SliExtents getExtents() const;

  // The name of a block code; empty for codes the file format does not name.
  static std::string GetSLIBlockName(int code);
  // Point pairs, chains ended by (-1, -1), as a segment list without
  // closing segments.
  static std::vector<float> convertPolygonToVector(std::span<const float> points);
  // Half the sum of x1·y2 - y1·x2 over the segments of a segment list.
  static float calcVectorBoundaryArea(std::span<const float> segments);

  // Plain lines (spacing in inches) through each closed loop of the block's
  // segment list, every loop hatched by itself over its own bounds: the
  // pieces of all loops in block order (none for a spacing <= 0).
  std::vector<float> DoHatch(NEWHATCH& hatcher, float angle, float spacing,
                             const _VECTOR_INFO& block);
  // The block's hatch as a fill block of its fill code, or null when the
  // code has no fill or no loop gave a line.
  std::unique_ptr<_VECTOR_INFO> setupHatchData(const _VECTOR_INFO& block, NEWHATCH& hatcher,
                                               float angle, float spacing);

  // True when the number after "-VER" in the header equals the number in
  // text within 1e-4.
  bool verifySLIVersion(const std::string& text) const;
  int OpenBinarySLI(bool write);
  int CloseBinarySLI();
  void SetUnits(int u);  // 1 millimetres, otherwise inches

  int ReadBinarySLIHeader();
  // The code of the next block (its words in vectorBuffer), kSliEndOfFile,
  // or kSliCorrupt.
  int ReadBinarySLIBlock();

  // Settings.
  std::string path;
  int extruder;
  float interiorSpacing, upSpacing, downSpacing, downAngle, minFillVector;
  float fillRetraction, hatchRetraction;
  bool newRetraction;
  int pattern;
  int diamondLayers;
  float raftPlatformSpacing, raftSpacing, raftInterfaceSpacing, spanningDownSpacing;
  bool wssBorders = true;
  bool wssHatchUnsorted = true;  // SSB blocks get an interior fill
  bool skinInset = false;        // skirt fills pulled in by fillRetraction; nothing sets it
  int units = 1;
  SliWorkingPattern working;

  // State.
  std::string headerText;
  std::int32_t preambleMachineType = 0;
  std::int64_t preambleReserved = 0;
  float version = 0.0f;
  SliHeaderValues headerValues;
  std::vector<float> vectorBuffer;
  int blockCount = 0;
  float blockZ = 0.0f;
  std::vector<std::unique_ptr<_SLI_INFO>> layers;
  float minX, maxX, minY, maxY, minZ, maxZ;
  std::string lastError;

 private:
  int fail(int code, const std::string& why);
  void parseHeaderValues();
  // The block of the last read (null, lastError set, for a point outside
  // every build volume).
  std::unique_ptr<_VECTOR_INFO> readVectorBlock(int code);
  // The fills of one converted block, planned while the file is read (the
  // pattern, diamond and down-layer state and the extents as they stand at
  // the block) and made later, apart from the reading: the fill blocks go
  // to the slots kept for them right after the block.
  struct PlannedFills {
    _SLI_INFO* layer = nullptr;
    std::size_t at = 0;  // the block's index in layer->blocks; its fills follow
    int code = 0;
    float insetMm = 0.0f;
    float spacingInches = 0.0f;
    float insetInches = 0.0f;
    bool unsorted = false;
    std::vector<SliFillPass> passes;
    float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
  };
  void addConvertedBlock(std::unique_ptr<_VECTOR_INFO> block, _SLI_INFO& layer, int k,
                         std::vector<PlannedFills>& planned);
  // Makes the planned fills of every layer (on the task pool); false when a
  // fill would cover more than any build plate.
  bool makePlannedFills(const std::vector<PlannedFills>& planned);
  // Decides a block's fills; false when its code gets none.
  bool planFills(int code, int k, PlannedFills& plan);
  // Converts the block and makes its planned fills; may run for several
  // blocks at once (each with a hatcher of its own). False when a fill would
  // cover more than any build plate.
  bool makeFills(const PlannedFills& plan, NEWHATCH& hatcher, const LineWidthBatch& insets,
                 std::string& report) const;
  // The extents the fills of a block use (those read up to it).
  struct FillExtents {
    float minX, maxX, minY, maxY;
  };
  // One fill of block (spacing and inset in inches): the new fill block, or
  // null when the hatcher made no line; tooLarge is set when the fill would
  // cover more than any build plate.
  std::unique_ptr<_VECTOR_INFO> setupFillData(const _VECTOR_INFO& block, NEWHATCH& hatcher,
                                              int pass, float angle, float spacing, float inset,
                                              const FillExtents& extents, bool& tooLarge) const;
  // The hatcher's result.
  int DoFill(NEWHATCH& hatcher, float angle, float spacing, const _VECTOR_INFO& block, float inset,
             int pass, const FillExtents& extents) const;

  SliWorkingPattern constructed_;  // the working pattern before loading
  int remainingDiamondLayers_ = 0;
  int previousDownLayer_ = 0;
  double minFillInches_ = 0.0;
  std::fstream file_;
  std::uint64_t fileSize_ = 0;
};
