/*
 * Reads a binary slice file into layers of vector blocks and fills the contours that need
 * material. loadSli works in two phases: it reads the header and then the blocks in file order,
 * growing the extents and planning fills on the way, and once the file is closed makePlannedFills
 * makes those fills on the task pool. Words pass through vectorBuffer, which the next vector block
 * overwrites, so readVectorBlock copies them out first. A plan points at its layer and at slots
 * reserved behind its contour, which keeps the block order independent of the threads. Every
 * failure of a load leaves through fail, which drops the layers.
 */
#include "korvoit/job/sli.h"

#include "korvoit/base/task_pool.h"
#include "korvoit/job/KorvoitLog.h"
#include "korvoit/zsliceNT/slice_api.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sstream>

namespace {

struct SliBlockCode {
  int code;
  const char* name;
};

// Names of the block codes, as slice files and build logs know them.
constexpr SliBlockCode SliToBlockCodes[] = {
    {0, "L"},
    {1, "LB"},
    {2, "LH"},
    {3, "NFUB"},
    {4, "UH"},
    {5, "NFUF"},
    {6, "NFDB"},
    {7, "DH"},
    {8, "NFDF"},
    {9, "DB"},
    {10, "DH"},
    {11, "DF"},
    {12, "UB"},
    {13, "UH"},
    {14, "UF"},
    {15, "NFUBC"},
    {16, "NFDBC"},
    {17, "FDBC"},
    {18, "FUBC"},
    {19, ">"},
    {20, "@"},
    {21, "LASER"},
    {22, "LBP"},
    {221, "LBPADD"},
    {222, "LBPIN"},
    {23, "LLB"},
    {24, "LDB"},
    {25, "LUB"},
    {26, "SB"},
    {27, "LSB"},
    {28, "SDIB"},
    {29, "SUIB"},
    {30, "KORVOSPB"},
    {31, "KORVO_RAFT_PLATFORM_LAYER_HATCH"},
    {32, "KORVO_RAFT_LAYER_HATCH"},
    {33, "KORVO_RAFT_PART_LAYER_HATCH"},
    {34, "KORVO_RAFT_PLATFORM_LAYER"},
    {35, "KORVO_RAFT_LAYER"},
    {36, "KORVO_RAFT_PART_LAYER"},
    {37, "SSB"},
    {225, "SKBIN"},
    {227, "SKBOUT"},
};

// Contour blocks that become segment lists; the others keep their pairs.
constexpr int kConvertedCodes[] = {kSliLB,       kSliDB,    kSliUB,           kSliLBP,
                                   kSliLBPADD,   kSliLBPIN, kSliRaftPlatform, kSliRaft,
                                   kSliRaftPart, kSliSSB,   kSliSKBOUT};

// The header is text up to this byte, the first of the format's marker.
constexpr int kHeaderEnd = 0x1A;
// A byte that never occurs in header text: the file is not a slice file.
constexpr int kNotHeaderText = 0xFF;
// Longest header text the format allows.
constexpr std::size_t kMaxHeaderBytes = 65556;
// The marker bytes after 0x1A, then machine type, reserved and version.
constexpr std::size_t kMarkerTailBytes = 6;
// Machine type (4), reserved (8) and version (4) make 16 bytes; with the 6 marker bytes the header
// reader takes 22 in one read.
constexpr std::size_t kPreambleBytes = 4 + 8 + 4;
// After the tag of a layer block: z and three words.
constexpr std::size_t kLayerHeaderBytes = 16;

// Words of the first blocks fit without growing; a larger block grows the
// buffer with this much room to spare.
constexpr std::size_t kInitialVectorBufferFloats = 100000;
constexpr std::size_t kVectorBufferSlack = 4096;

// The word that ends a contour (2^32 as a float).
constexpr float kTerminator = 4294967296.0f;
// Coordinates are taken rounded up to whole ten-thousandths, as the slicer
// wrote them.
constexpr float kCoordinateScale = 10000.0f;
// Extents start inverted, so the first point sets both minimum and maximum; with no point read,
// the minimum stays above the maximum.
constexpr float kExtentStart = 1e30f;

// Building the word from bytes makes the result independent of the host's byte order. Each byte is
// widened before its shift, as shifting a promoted int by 24 could reach the sign bit.
std::uint32_t LittleEndian32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

float FloatOf(std::uint32_t bits) { return std::bit_cast<float>(bits); }

bool IsConverted(int code) {
  return std::find(std::begin(kConvertedCodes), std::end(kConvertedCodes), code) !=
         std::end(kConvertedCodes);
}

// Reads one value after the option when it is there; keeps v otherwise.
template <typename T>
void ReadValue(std::istringstream& in, T& v) {
  // A failed extraction may write zero into its target, so a temporary protects the value in v.
  // The failure also sticks to the stream: in a row of reads, the ones after a failed read keep
  // their old values too.
  T value{};
  if (in >> value) v = value;
}

}  // namespace

// constructed_ can copy working because working is declared earlier in the class and so is
// initialised first. loadSli restores working from that copy, so each load starts from the job's
// pattern.
sli::sli(std::string path_, int extruder_, float interiorSpacing_, float upSpacing_,
         float downSpacing_, float downAngle_, float minFillVector_, float fillRetraction_,
         float hatchRetraction_, bool newRetraction_, int pattern_, int diamondLayers_,
         float raftPlatformSpacing_, float raftSpacing_, float raftInterfaceSpacing_,
         float spanningDownSpacing_)
    : path(std::move(path_)),
      extruder(extruder_),
      interiorSpacing(interiorSpacing_),
      upSpacing(upSpacing_),
      downSpacing(downSpacing_),
      downAngle(downAngle_),
      minFillVector(minFillVector_),
      fillRetraction(fillRetraction_),
      hatchRetraction(hatchRetraction_),
      newRetraction(newRetraction_),
      pattern(pattern_),
      diamondLayers(diamondLayers_),
      raftPlatformSpacing(raftPlatformSpacing_),
      raftSpacing(raftSpacing_),
      raftInterfaceSpacing(raftInterfaceSpacing_),
      spanningDownSpacing(spanningDownSpacing_),
      working(sliWorkingPatternFromJob(pattern_)),
      minX(kExtentStart),
      maxX(-kExtentStart),
      minY(kExtentStart),
      maxY(-kExtentStart),
      minZ(kExtentStart),
      maxZ(-kExtentStart),
      constructed_(working) {}

// Names are not unique: codes 7 and 10 both give DH, 4 and 13 both give UH, so a name cannot be
// turned back into a code. A code outside the table, such as 226, gives an empty string.
std::string sli::GetSLIBlockName(int code) {
  for (const SliBlockCode& entry : SliToBlockCodes) {
    if (entry.code == code) return entry.name;
  }
  return {};
}

// Joins each point to the one before it in its chain: (0,0), (1,0), (1,1), (-1,-1) gives the
// segments 0,0,1,0 and 1,0,1,1. A chain of one point gives nothing, and a loop is closed only if
// its first point is repeated at the end.
std::vector<float> sli::convertPolygonToVector(std::span<const float> points) {
  std::vector<float> segments;
  if (points.size() < 2) return segments;
  // An upper bound: each pair of floats adds at most one segment of four.
  segments.reserve(2 * points.size());
  bool chainOpen = false;
  float px = 0.0f, py = 0.0f;
  for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
    const float x = points[i];
    const float y = points[i + 1];
    if (x == -1.0f && y == -1.0f) {
      chainOpen = false;
      continue;
    }
    if (chainOpen) segments.insert(segments.end(), {px, py, x, y});
    px = x;
    py = y;
    chainOpen = true;
  }
  return segments;
}

// The shoelace sum, meaningful only for closed loops. A square of side 2 run counterclockwise adds
// 0, 4, 4 and 0, giving 4; run clockwise it gives -4, so loops of opposite direction subtract from
// each other.
float sli::calcVectorBoundaryArea(std::span<const float> segments) {
  float sum = 0.0f;
  for (std::size_t i = 0; i + 4 <= segments.size(); i += 4) {
    sum += segments[i] * segments[i + 3] - segments[i + 1] * segments[i + 2];
  }
  return sum / 2.0f;
}

SliExtents sli::getExtents() const { return {minX, maxX, minY, maxY, minZ, maxZ}; }

// Call this before loadSli: units selects the coordinate limit in readVectorBlock and the
// hatcher's unit factor in makePlannedFills.
void sli::SetUnits(int u) { units = u == 1 ? 1 : 0; }

// Needs the header to have been read, and compares the number in the header text, not the binary
// version of the preamble. A header without the option never matches.
bool sli::verifySLIVersion(const std::string& text) const {
  constexpr const char* kVersionOption = "-VER";
  constexpr double kVersionTolerance = 1e-4;
  const std::size_t at = headerText.find(kVersionOption);
  if (at == std::string::npos) return false;
  const double inFile = std::strtod(headerText.c_str() + at + std::strlen(kVersionOption), nullptr);
  const double wanted = std::strtod(text.c_str(), nullptr);
  return std::fabs(inFile - wanted) <= kVersionTolerance;
}

int sli::OpenBinarySLI(bool write) {
  // Opening a stream that is already open fails, so a file left from an earlier call is closed
  // first.
  if (file_.is_open()) file_.close();
  file_.clear();
  if (write) {
    file_.open(path, std::ios::out | std::ios::binary | std::ios::trunc);
    return file_.is_open() ? 0 : -1;
  }
  std::error_code ec;
  // Keeps out directories, which some platforms let a stream open for reading.
  if (!std::filesystem::is_regular_file(path, ec)) return -1;
  file_.open(path, std::ios::in | std::ios::binary);
  if (!file_.is_open()) return -1;
  // ReadBinarySLIBlock checks each announced word count against this size.
  fileSize_ = std::filesystem::file_size(path, ec);
  if (ec) {
    file_.close();
    return -1;
  }
  return 0;
}

int sli::CloseBinarySLI() {
  if (!file_.is_open()) return 0;
  // Reading up to the end leaves the fail bit set. Without clearing it, a good close after a
  // complete read would be reported as -4.
  file_.clear();
  file_.close();
  return file_.fail() ? -4 : 0;
}

int sli::ReadBinarySLIHeader() {
  headerText.clear();
  for (;;) {
    // Kept as an int so that the byte 0xFF (255) stays distinct from the end-of-file value.
    const int c = file_.get();
    if (c == std::char_traits<char>::eof()) {
      lastError = "no end of the header text";
      return kSliBadHeader;
    }
    if (c == kHeaderEnd) break;
    if (c == kNotHeaderText) {
      lastError = "not a slice file (byte 0xFF in the header text)";
      return kSliBadHeader;
    }
    if (headerText.size() >= kMaxHeaderBytes) {
      lastError = "header text longer than " + std::to_string(kMaxHeaderBytes) + " bytes";
      return kSliBadHeader;
    }
    headerText.push_back(static_cast<char>(c));
  }

  unsigned char preamble[kMarkerTailBytes + kPreambleBytes];
  file_.read(reinterpret_cast<char*>(preamble), sizeof preamble);
  if (static_cast<std::size_t>(file_.gcount()) != sizeof preamble) {
    lastError = "the binary preamble is cut short";
    return kSliBadHeader;
  }
  if (vectorBuffer.size() < kInitialVectorBufferFloats) {
    vectorBuffer.resize(kInitialVectorBufferFloats);
  }
  const unsigned char* p = preamble + kMarkerTailBytes;
  preambleMachineType = static_cast<std::int32_t>(LittleEndian32(p));
  // The reserved field is 64 bits wide with its low word first: bytes 4 to 7 are the low half, 8
  // to 11 the high half.
  preambleReserved = static_cast<std::int64_t>(
      LittleEndian32(p + 4) | static_cast<std::uint64_t>(LittleEndian32(p + 8)) << 32);
  version = FloatOf(LittleEndian32(p + 12));
  // Must follow the preamble, because a -crc option in the text replaces the reserved value just
  // read.
  parseHeaderValues();
  return 0;
}

// Works on headerText alone. An option that is missing leaves its value as it was, while the flags
// at the end are set to true or false on every call.
void sli::parseHeaderValues() {
  SliHeaderValues& v = headerValues;
  std::istringstream in;
  // Plain substring search, as the slicer's own tools look options up.
  const auto find = [&](const char* option) {
    const std::size_t at = headerText.find(option);
    if (at == std::string::npos) return false;
    // Giving the stream new text does not reset its state, so an end or failure met by the
    // previous option must be cleared first.
    in.clear();
    in.str(headerText.substr(at + std::strlen(option)));
    return true;
  };
  std::string skip;
  if (find("-stlFile")) ReadValue(in, v.stlFile);
  if (find("-messageFile")) ReadValue(in, v.messageFile);
  if (find("-sliceFile")) ReadValue(in, v.sliceFile);
  if (find("-zs")) ReadValue(in, v.zs);
  if (find("-res")) ReadValue(in, v.res);
  if (find("-min_ns_width")) ReadValue(in, v.minNsWidth);
  if (find("-eps")) ReadValue(in, v.eps);
  if (find("-min_ts_width")) ReadValue(in, v.minTsWidth);
  if (find("-crc")) {
    long crc = 0;
    if (in >> crc) preambleReserved = crc;
  }
  if (find("-machineType")) ReadValue(in, v.machineType);
  if (find("-zcorrect")) ReadValue(in, v.zcorrect);
  if (find("-mb")) {
    ReadValue(in, v.mbCount);
    ReadValue(in, v.mbValue);
  }
  if (find("-shell")) {
    ReadValue(in, v.shell[0]);
    ReadValue(in, v.shell[1]);
  }
  // One word stands between the option and its two numbers and is passed over.
  if (find("-kestrava")) {
    in >> skip;
    ReadValue(in, v.kestrava[0]);
    ReadValue(in, v.kestrava[1]);
  }
  if (find("-dovrel")) ReadValue(in, v.dovrel);
  // Each of the three numbers follows a word of its own: "-range a 1 b 2 c 3" would give 1, 2 and
  // 3.
  if (find("-range")) {
    for (float& value : v.range) {
      in >> skip;
      ReadValue(in, value);
    }
  }
  const std::pair<const char*, bool*> flags[] = {
      {"-asgstl", &v.asgstl},   {"-raw", &v.raw},
      {"-tamsel", &v.tamsel},   {"-patternStyle", &v.patternStyle},
      {"-zSmooth", &v.zSmooth}, {"-sbsf", &v.sbsf},
      {"-highRes", &v.highRes}, {"-zFilter", &v.zFilter},
      {"-lbp", &v.lbp},         {"-newBool", &v.newBool},
      {"-newComp", &v.newComp}, {"-lo", &v.lo}};
  for (const auto& [option, flag] : flags) *flag = headerText.find(option) != std::string::npos;
}

// A block is a tag byte followed either by the fixed layer header (tag 0) or by a word count and
// that many 4-byte words. The tag is read as 0 to 255, so the negative result codes cannot be
// mistaken for a block.
int sli::ReadBinarySLIBlock() {
  const std::uint64_t at = static_cast<std::uint64_t>(file_.tellg());
  const int code = file_.get();
  if (code == std::char_traits<char>::eof()) return kSliEndOfFile;
  const auto corrupt = [&](const std::string& why) {
    lastError = "block " + std::to_string(code) + " at byte " + std::to_string(at) + ": " + why;
    return kSliCorrupt;
  };

  if (code == kSliLayer) {
    unsigned char header[kLayerHeaderBytes];
    file_.read(reinterpret_cast<char*>(header), sizeof header);
    if (static_cast<std::size_t>(file_.gcount()) != sizeof header) {
      return corrupt("layer header cut short");
    }
    // Only z is taken; the other three words of the layer header are read past.
    blockZ = FloatOf(LittleEndian32(header));
    blockCount = 0;
    return code;
  }

  unsigned char countBytes[4];
  file_.read(reinterpret_cast<char*>(countBytes), sizeof countBytes);
  if (file_.gcount() != sizeof countBytes) return corrupt("word count cut short");
  const auto n = static_cast<std::int32_t>(LittleEndian32(countBytes));
  // Coordinates come in pairs (contours) or fours (vectors): an odd count
  // is not a slice file's.
  if (n < 0 || n % 2 != 0) return corrupt("impossible word count " + std::to_string(n));
  // What remains after the tag and the count. With 100 bytes left, 24 words pass and 26 (104
  // bytes) are refused. The check comes before the buffer grows, so a damaged count cannot cause a
  // huge allocation.
  const std::uint64_t left = fileSize_ - (at + 1 + sizeof countBytes);
  if (static_cast<std::uint64_t>(n) * 4 > left) {
    return corrupt(std::to_string(n) + " words announced, " + std::to_string(left / 4) +
                   " left in the file");
  }
  const auto words = static_cast<std::size_t>(n);
  if (words > vectorBuffer.size()) vectorBuffer.resize(words + kVectorBufferSlack);
  file_.read(reinterpret_cast<char*>(vectorBuffer.data()), static_cast<std::streamsize>(words * 4));
  if (static_cast<std::size_t>(file_.gcount()) != words * 4) return corrupt("words cut short");
  const auto* bytes = reinterpret_cast<const unsigned char*>(vectorBuffer.data());
  for (std::size_t i = 0; i < words; ++i) {
    const float v = FloatOf(LittleEndian32(bytes + 4 * i));
    // Rounding goes towards positive infinity: 1.23456 becomes 1.2346, but -1.23456 becomes
    // -1.2345. The terminator bypasses it because readVectorBlock compares it exactly.
    vectorBuffer[i] = v == kTerminator ? v : std::ceil(v * kCoordinateScale) / kCoordinateScale;
  }
  blockCount = n;
  return code;
}

// Copies the block out of vectorBuffer and widens the X and Y extents by its points. Relies on
// blockCount and vectorBuffer still holding the block that ReadBinarySLIBlock read last.
std::unique_ptr<_VECTOR_INFO> sli::readVectorBlock(int code) {
  // Points beyond this lie outside every printer's build volume: a corrupt
  // file, whose fills would be larger than any plate.
  const double maxCoordinate =
      units == 1 ? kSliMaxCoordinateMm : kSliMaxCoordinateMm / kSliMillimetresPerInch;
  auto block = std::make_unique<_VECTOR_INFO>();
  block->type = code;
  block->name = GetSLIBlockName(code);
  block->points.reserve(static_cast<std::size_t>(blockCount));
  for (int i = 0; i + 1 < blockCount; i += 2) {
    const float x = vectorBuffer[i];
    const float y = vectorBuffer[i + 1];
    // Only a pair of terminators ends a contour; the marker skips the extents below. A lone
    // terminator is far beyond the coordinate limit and fails the block.
    if (x == kTerminator && y == kTerminator) {
      block->points.insert(block->points.end(), {-1.0f, -1.0f});
      continue;
    }
    // Written as a negated test so that a NaN, for which every comparison is false, is refused as
    // well. The limit is 304.8 in millimetres, or 12 in inches.
    if (!(std::fabs(x) <= maxCoordinate && std::fabs(y) <= maxCoordinate)) {
      lastError = "block " + std::to_string(code) + ": point (" + std::to_string(x) + ", " +
                  std::to_string(y) + ") outside every build volume";
      return nullptr;
    }
    block->points.insert(block->points.end(), {x, y});
    if (x < minX) minX = x;
    if (x > maxX) maxX = x;
    if (y < minY) minY = y;
    if (y > maxY) maxY = y;
  }
  // Counts floats, contour ends included: two contours of four points each give 20.
  block->count = static_cast<int>(block->points.size());
  return block;
}

// Callers may pass lastError itself as the reason; assigning a string to itself leaves it intact.
int sli::fail(int code, const std::string& why) {
  lastError = why;
  layers.clear();
  CloseBinarySLI();
  KorvoitLogf("sli: %s: %s", path.c_str(), why.c_str());
  return code;
}

// Whole files only: the generator always asks for (0, 0), and a layer range
// would need the layer step, which only the header knows.
int sli::loadSli(int first, int last) {
  layers.clear();
  lastError.clear();
  // Puts back the pattern and counters that planning may have moved on, so that loading again does
  // not continue from the state of the previous file.
  working = constructed_;
  remainingDiamondLayers_ = working.pattern == kHatchPatternLines ? diamondLayers : 0;
  previousDownLayer_ = 0;
  minX = minY = kExtentStart;
  maxX = maxY = -kExtentStart;
  // For any other range the Z extents carry on from what they held, while X and Y start afresh.
  if (first == 0 && last == 0) {
    minZ = kExtentStart;
    maxZ = -kExtentStart;
  }
  // Settings come in millimetres, and the hatching lengths are in inches: 2.54 becomes 0.1.
  minFillInches_ = minFillVector / kSliMillimetresPerInch;

  if (OpenBinarySLI(false) != 0) return fail(kSliCannotOpen, "cannot open the slice file");
  if (const int rc = ReadBinarySLIHeader(); rc != 0) return fail(rc, lastError);

  // The file is read in order; the fills it asks for are planned on the way
  // and made afterwards, layer by layer on the task pool.
  std::vector<PlannedFills> planned;
  std::unique_ptr<_SLI_INFO> layer;
  int k = 0;  // layer counter: 1 for the first layer
  for (;;) {
    const int code = ReadBinarySLIBlock();
    if (code == kSliEndOfFile) break;
    if (code < 0) return fail(code, lastError);
    if (code == kSliLayer) {
      // Moving the pointer leaves the layer object at its address, so plans made for it stay valid
      // while the list of layers grows.
      if (layer) layers.push_back(std::move(layer));
      ++k;
      layer = std::make_unique<_SLI_INFO>();
      layer->z = blockZ;
      minZ = std::min(minZ, blockZ);
      maxZ = std::max(maxZ, blockZ);
      continue;
    }
    // Without a layer there is neither a Z nor a place to keep the block.
    if (!layer) return fail(kSliCorrupt, "a vector block before the first layer");
    std::unique_ptr<_VECTOR_INFO> block = readVectorBlock(code);
    if (!block) return fail(kSliCorrupt, lastError);
    if (IsConverted(code)) {
      addConvertedBlock(std::move(block), *layer, k, planned);
    } else {
      layer->blocks.push_back(std::move(block));
    }
  }
  // No further layer tag follows the last layer, so it is added here.
  if (layer) layers.push_back(std::move(layer));
  CloseBinarySLI();
  if (!makePlannedFills(planned))
    return fail(kSliCorrupt, "fills larger than any build plate holds");
  return kSliLoaded;
}

void sli::addConvertedBlock(std::unique_ptr<_VECTOR_INFO> block, _SLI_INFO& layer, int k,
                            std::vector<PlannedFills>& planned) {
  // A plan is added even for a block that gets no fills, because makeFills also converts the
  // contour to segments.
  PlannedFills& plan = planned.emplace_back();
  plan.layer = &layer;
  // Taken before the block is added, so it is the block's own index. With two blocks present and
  // two passes planned, the contour goes to 2, the fills to 3 and 4, and the list grows to five.
  plan.at = layer.blocks.size();
  // Read now, as the block is moved away on the next line.
  const int code = block->type;
  layer.blocks.push_back(std::move(block));
  // A slot for each fill, null until it is made (and when it gives no line).
  if (planFills(code, k, plan)) layer.blocks.resize(layer.blocks.size() + plan.passes.size());
}

bool sli::makePlannedFills(const std::vector<PlannedFills>& planned) {
  if (planned.empty()) return true;
  // Runs of plans that share a layer: each run is one task with a hatcher of
  // its own; a task changes only its layer's blocks.
  std::vector<std::size_t> starts;
  // Plans for layers A, A, B give starts 0 and 2, and the closing 3 below lets run r always span
  // starts[r] to starts[r + 1]. Plans of one layer are adjacent because the file is read in order,
  // so no two tasks touch the same layer.
  for (std::size_t i = 0; i < planned.size(); ++i)
    if (i == 0 || planned[i].layer != planned[i - 1].layer) starts.push_back(i);
  starts.push_back(planned.size());
  const std::size_t runs = starts.size() - 1;
  // One string per plan lets tasks write without a lock and lets the reports be written in file
  // order afterwards, whichever task ends first.
  std::vector<std::string> reports(planned.size());
  std::atomic<bool> tooLarge{false};
  std::atomic<std::uint64_t> pieces{0};  // of all fills made so far
  const LineWidthBatch insets;
  // More threads than runs would have nothing to do.
  const auto threads =
      std::min<std::size_t>(runs, static_cast<std::size_t>(korvoit::configured_thread_count()));
  // A hatcher's buffers are large and its lines do not depend on what it
  // hatched before: a task takes one from the shelf and puts it back, so
  // there are never more than threads of them.
  std::mutex shelfLock;
  std::vector<std::unique_ptr<NEWHATCH>> shelf;
  korvoit::TaskPool(static_cast<int>(threads)).run(runs, [&](std::size_t run) {
    std::unique_ptr<NEWHATCH> hatcher;
    {
      // The lock covers only the shelf; making a hatcher and hatching happen outside it, so tasks
      // do not wait for each other's work.
      const std::lock_guard<std::mutex> lock(shelfLock);
      if (!shelf.empty()) {
        hatcher = std::move(shelf.back());
        shelf.pop_back();
      }
    }
    if (!hatcher) {
      hatcher = std::make_unique<NEWHATCH>(false);
      hatcher->unitFactor = units == 1 ? kHatchUnitFactorMillimetres : kHatchUnitFactorInches;
    }
    // Testing the flag before each plan makes the other tasks stop soon after one has found the
    // file too large.
    for (std::size_t i = starts[run]; i < starts[run + 1] && !tooLarge; ++i) {
      const PlannedFills& plan = planned[i];
      if (!makeFills(plan, *hatcher, insets, reports[i])) tooLarge = true;
      // A piece is four floats. Slots whose fill gave no line are null and count for nothing.
      std::uint64_t made = 0;
      for (std::size_t slot = 1; slot <= plan.passes.size(); ++slot)
        if (const auto& fill = plan.layer->blocks[plan.at + slot]) made += fill->points.size() / 4;
      // The atomic addition returns the total including this plan, so the limit holds across
      // threads: 255,999,990 pieces plus 20 more exceeds 256,000,000 and fails the load.
      if ((pieces += made) > kSliMaxFillPiecesPerLoad) tooLarge = true;
    }
    const std::lock_guard<std::mutex> lock(shelfLock);
    shelf.push_back(std::move(hatcher));
  });
  // Reports are written even when the load is about to fail; those of plans that were skipped are
  // still empty strings.
  for (const std::string& report : reports) insets.writeReport(report);
  return !tooLarge;
}
