// The process-wide generator with its plain functions, the stand-alone
// estimate of a build file and the whole-file cipher helpers.
#include "korvoit/job/GeneratorInterface.h"

#include "korvoit/base/BlowFishEnc.h"
#include "korvoit/base/CryptFile.h"
#include "korvoit/job/CconvergekorvoApp.h"
#include "korvoit/job/JobFiles.h"
#include "korvoit/job/JobRunnerState.h"

#include <atomic>
#include <cstdint>
#include <sstream>

namespace {

// Material records of CreateKorvoFile: density (g/cm3) and length factor
// (2 pi (d / 2)^2, mm2) for 1.71 mm ABS and PLA and 1.7 mm anything else.
constexpr float kAbsDensity = 1.05f;
constexpr float kPlaDensity = 1.25f;
constexpr float kOtherDensity = 1.0f;
constexpr float kLengthFactor171 = 4.593165874f;
constexpr float kLengthFactor170 = 4.539601802f;
constexpr int kMaterialAbs = 0;
constexpr int kMaterialPla = 1;

// Moves of a loaded build file are shifted into printer coordinates: the
// KorvoPro's plate origin lies 200 mm and 150 mm from its centre, the other
// printers' 69.85 mm (2.75 inches) in both directions.
constexpr int kKorvoProModel = 5;
constexpr float kProShiftX = 200.0f;
constexpr float kProShiftY = 150.0f;
constexpr float kPlateShift = 69.85f;

// GetKorvoData marks a move made with the extruders off by adding this to
// its type.
constexpr float kExtruderOffMark = 512.0f;
// Must match the number of values GetKorvoData inserts for each point, since the buffer's capacity
// is computed from it.
constexpr std::size_t kFloatsPerMove = 5;

// encryptKorvoFile works through its input in pieces of this size.
constexpr std::size_t kCipherFilePiece = 1024;

// Length of the data once filled up to whole cipher blocks of 8 bytes: 13 bytes need 16.
std::size_t PaddedLength(std::size_t length) {
  return static_cast<std::size_t>(RoundUpToCipherBlock(length));
}

MATERIAL_PROPERTIES MaterialRecord(int type, int code) {
  MATERIAL_PROPERTIES record;
  record.materialType = type;
  record.materialCode = code;
  // A record of type -1 stands for no material: only its type and code are set here, and density
  // and length factor are left as the record was constructed.
  if (type == -1) return record;
  record.density = type == kMaterialAbs   ? kAbsDensity
                   : type == kMaterialPla ? kPlaDensity
                                          : kOtherDensity;
  record.lengthFactor =
      type == kMaterialAbs || type == kMaterialPla ? kLengthFactor171 : kLengthFactor170;
  record.spare = 0.0f;
  return record;
}

}  // namespace

// ---- Members ----------------------------------------------------------------

CconvergekorvoApp& CconvergekorvoApp::Instance() {
  // The generator is made on first use, so any of the plain functions that go through here may be
  // the first call.
  std::unique_ptr<CconvergekorvoApp>& instance = Velmora::state().Instance;
  if (!instance) instance = std::make_unique<CconvergekorvoApp>();
  return *instance;
}

// Settings, slice files and a loaded build file go with the generator, and the next Instance call
// starts a new one. A reference obtained earlier must not be used after this.
void CconvergekorvoApp::ConvergeDestroy() { Velmora::state().Instance.reset(); }

int CconvergekorvoApp::AddSliceModelFile(const std::string& path, int printer, int material,
                                         float thickness, int extruder, int pattern,
                                         float interiorSpacing, int diamondLayers) {
  return Instance().AddSliceModel(path, printer, material, thickness, extruder, pattern,
                                  interiorSpacing, diamondLayers);
}

int CconvergekorvoApp::CreateKorvoFile(const std::string& path, float float1, float float2,
                                       int int1, bool flag, int type1, int code1, int type2,
                                       int code2, int type3, int code3, float thickness,
                                       int supports, int raft, int sidewalks, int densityCode,
                                       int printer) {
  // Record 0 is a filler without material, so that the index of each other record equals its
  // extruder number, 1 to 3.
  const MATERIAL_PROPERTIES records[kMaterialRecords] = {
      MaterialRecord(-1, -1), MaterialRecord(type1, code1), MaterialRecord(type2, code2),
      MaterialRecord(type3, code3)};
  return ConvergeKorvo(path, float1, float2, int1, flag, records, thickness, supports, raft,
                       sidewalks, densityCode, printer);
}

int CconvergekorvoApp::encryptKorvo(std::ifstream& file, std::ostream& text, const std::string& key,
                                    int direction, std::size_t& size) {
  // The caller opens the stream, so a path that could not be opened shows up here as result 1.
  if (!file.is_open()) return 1;
  // The stream must have been opened at its end, as LoadKorvoFile does with std::ios::ate, because
  // the read position is taken as the file size.
  const std::streamoff end = file.tellg();
  if (end < 0) return 1;
  size = static_cast<std::size_t>(end);
  // The cipher works on whole blocks, so the buffer is rounded up and its tail stays zero: a file
  // of 13 bytes gets a buffer of 16 with three zeros at the end.
  std::vector<std::uint8_t> buffer(PaddedLength(size), 0);
  file.seekg(0);
  file.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(size));
  // A short read is caught here, before the cipher runs, so nothing of an incomplete file reaches
  // text. The size has already been handed to the caller by then.
  const bool complete = file.gcount() == static_cast<std::streamsize>(size);
  file.close();
  if (!complete) return 1;
  BlowFishEnc cipher(key.c_str());
  // CIPHER selects deciphering despite its name; every other value enciphers.
  if (direction == CIPHER)
    cipher.decryptStream(buffer);
  else
    cipher.encryptStream(buffer);
  text.write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(size));
  return 0;
}

int CconvergekorvoApp::encryptKorvoFile(const std::string& inputPath, const std::string& outputPath,
                                        const std::string& key, int direction) {
  std::vector<std::uint8_t> input;
  if (!ReadFileBytes(inputPath, input).ok()) return 1;
  // One cipher object, and so one key setup, serves all pieces.
  BlowFishEnc cipher(key.c_str());
  std::vector<std::uint8_t> output;
  output.reserve(PaddedLength(input.size()));
  std::vector<std::uint8_t> piece;
  // The piece size is a multiple of the 8-byte block, so only the last piece can need padding. An
  // input of 1030 bytes is taken as 1024 and 6, and the 6 fill up to 8 when enciphered, 1032 in
  // all. An empty input skips the loop and an empty file is written.
  for (std::size_t at = 0; at < input.size(); at += kCipherFilePiece) {
    const std::size_t length = std::min(kCipherFilePiece, input.size() - at);
    piece.assign(input.begin() + static_cast<std::ptrdiff_t>(at),
                 input.begin() + static_cast<std::ptrdiff_t>(at + length));
    if (direction == CIPHER)
      cipher.decryptStream(piece);
    else
      cipher.encryptStream(piece);
    output.insert(output.end(), piece.begin(), piece.end());
  }
  if (direction == CIPHER) {
    // The padding of the enciphered file: at most one block's worth of zeros.
    for (std::size_t dropped = 0;
         dropped + 1 < BlowFishEnc::kBlockSize && !output.empty() && output.back() == 0; ++dropped)
      output.pop_back();
  }
  // The reason for a failed write is dropped; the caller learns only the result 1.
  std::string why;
  return Velmora::WriteFileReplacing(outputPath, output, why) ? 0 : 1;
}

int CconvergekorvoApp::runStandAloneBTE(const std::string& path, float& minutes, float& material) {
  float minX, minY, minZ, maxX, maxY, maxZ;
  int vertices = 0;
  const int result =
      LoadKorvoFile(path, minutes, material, vertices, minX, minY, minZ, maxX, maxY, maxZ);
  // Only the two totals are wanted, so the loaded moves are released at once and a following
  // GetKorvoData returns 1. A file loaded earlier for GetKorvoData is lost as well.
  writer.reset();
  return result;
}

int CconvergekorvoApp::LoadKorvoFile(const std::string& path, float& minutes, float& material,
                                     int& vertexCount, float& minX, float& minY, float& minZ,
                                     float& maxX, float& maxY, float& maxZ) {
  // The previous file is dropped before the new one is tried, so after a failed load there is
  // nothing left to fetch.
  writer.reset();
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  std::stringstream text;
  std::size_t size = 0;
  // The build file is deciphered into memory with the generator's own key text. On failure the
  // output arguments keep the values the caller gave them.
  if (encryptKorvo(file, text, keyText, CIPHER, size) != 0) return 1;
  writer = std::make_unique<kvf>(path, this, false);
  // The progress function is handed over as a callback, which lets GetKorvoProgress follow the
  // load from elsewhere.
  writer->loadKorvo(text, 0, 0, true, updateLoadKorvoProgress, layerThickness);
  minutes = writer->GetTotalMinutes();
  material = writer->GetTotalMaterial();

  const bool pro = global.Model == kKorvoProModel;
  // A file X of -50 becomes 150 on the KorvoPro and 19.85 on the other printers. Z is not shifted.
  const float shiftX = pro ? kProShiftX : kPlateShift;
  const float shiftY = pro ? kProShiftY : kPlateShift;
  minX = writer->moveMinX + shiftX;
  maxX = writer->moveMaxX + shiftX;
  minY = writer->moveMinY + shiftY;
  maxY = writer->moveMaxY + shiftY;
  minZ = writer->moveMinZ;
  maxZ = writer->moveMaxZ;
  vertexCount = 0;
  // The points are moved in place, so GetKorvoData later delivers them in the same printer
  // coordinates as the extents. This must happen once per load, or the shift would add up. The
  // writer's own extents stay unshifted.
  for (KVF_VECTOR_BLOCK_INFO& block : writer->blocks) {
    for (KVF_VERTICES& point : block.points) {
      point.x += shiftX;
      point.y += shiftY;
      // Counts every point of every block, so GetKorvoData will return five times this many
      // floats: 500 for 100 points.
      ++vertexCount;
    }
  }
  return 0;
}

int CconvergekorvoApp::GetKorvoData(std::vector<float>& buffer) {
  if (!writer) return 1;
  std::size_t moves = 0;
  // Counted first so that the buffer is allocated once instead of growing during the copy.
  for (const KVF_VECTOR_BLOCK_INFO& block : writer->blocks) moves += block.points.size();
  buffer.clear();
  buffer.reserve(kFloatsPerMove * moves);
  for (const KVF_VECTOR_BLOCK_INFO& block : writer->blocks) {
    for (const KVF_VERTICES& point : block.points) {
      // The order is x, y, z, type, extruder. A point of type 3 made with the extruders off is
      // stored as 515, so a reader has to take the mark off again to get the type.
      buffer.insert(buffer.end(),
                    {point.x, point.y, point.z,
                     static_cast<float>(point.type) + (point.extruderOff ? kExtruderOffMark : 0.0f),
                     static_cast<float>(point.extruder)});
    }
  }
  // Handing the moves over releases them: a second call without a new load returns 1 and leaves
  // the buffer alone.
  writer.reset();
  return 0;
}

// ---- Plain functions --------------------------------------------------------

void SetFirmwareVersion(const std::string& version) {
  CconvergekorvoApp::Instance().SetFirmwareVersion(version);
}

void SetMinFirmwareVersion(const std::string& version) {
  CconvergekorvoApp::Instance().SetMinFirmwareVersion(version);
}

void SetXandYsize(float x, float y) { CconvergekorvoApp::Instance().SetXandYsize(x, y); }

void SetPlatformCenterOffsets(float x, float y) {
  CconvergekorvoApp::Instance().SetPlatformCenterOffsets(x, y);
}

void SetAdvancedParams(bool supportBorders, bool fineMode, float perf1, float perf2) {
  CconvergekorvoApp::Instance().SetAdvancedParams(supportBorders, fineMode, perf1, perf2);
}

void OverrideBuildTemp(int temperature) {
  CconvergekorvoApp::Instance().OverrideBuildTemp(temperature);
}

int AddSliceModel(const std::string& path, int printerType, int material, float thickness,
                  int extruder, int hatchPattern, float interiorSpacing, int diamondLayers) {
  return CconvergekorvoApp::Instance().AddSliceModel(path, printerType, material, thickness,
                                                     extruder, hatchPattern, interiorSpacing,
                                                     diamondLayers);
}

int AddSliceSoluble(const std::string& path, int printerType, int material, float thickness,
                    int extruder, int hatchPattern, float interiorSpacing, bool wssBorders,
                    bool wssHatchUnsorted) {
  // The flags go to the shared generator without naming a slice file, so they are not tied to this
  // path.
  CconvergekorvoApp::Instance().SetWSSParams(wssBorders, wssHatchUnsorted);
  return AddSliceModel(path, printerType, material, thickness, extruder, hatchPattern,
                       interiorSpacing, 0);
}

int CreateKorvoFile(const std::string& path, float float1, float float2, int int1, bool flag,
                    int type1, int code1, int type2, int code2, int type3, int code3,
                    float layerThickness, int supportExtruder, int raftExtruder,
                    int sidewalkExtruder, int density, int printerType) {
  return CconvergekorvoApp::Instance().CreateKorvoFile(
      path, float1, float2, int1, flag, type1, code1, type2, code2, type3, code3, layerThickness,
      supportExtruder, raftExtruder, sidewalkExtruder, density, printerType);
}

void ConvergeAbort(int value) { CconvergekorvoApp::Instance().abortRequested = value == 1; }

void ConvergeDestroy() { CconvergekorvoApp::ConvergeDestroy(); }

float GetBTETime() { return CconvergekorvoApp::Instance().GetBTETime(); }

float GetExtruderLength(int extruder) {
  return CconvergekorvoApp::Instance().GetExtruderDistance(extruder);
}

float GetExtruderWeightInGrams(int extruder) {
  return CconvergekorvoApp::Instance().GetExtruderWeightInGrams(extruder);
}

int RunBTE(const std::string& path, float& minutes, float& material) {
  // Unlike LoadKorvoFile below, this does not set the progress back to 0 first, so an earlier
  // value can show until the loader reports.
  return CconvergekorvoApp::Instance().runStandAloneBTE(path, minutes, material);
}

int LoadKorvoFile(const std::string& path, float& minutes, float& material, int& vertexCount,
                  float& minX, float& minY, float& minZ, float& maxX, float& maxY, float& maxZ) {
  // Reset before the load starts, so that a thread polling the progress does not take the final
  // value of an earlier load for this one.
  updateLoadKorvoProgress(0);
  return CconvergekorvoApp::Instance().LoadKorvoFile(path, minutes, material, vertexCount, minX,
                                                     minY, minZ, maxX, maxY, maxZ);
}

int GetKorvoData(std::vector<float>& buffer) {
  return CconvergekorvoApp::Instance().GetKorvoData(buffer);
}

void updateLoadKorvoProgress(int percent) { Velmora::state().loadKorvoProgress.store(percent); }

// The value lives in the shared state and not in the generator, so polling does not create a
// generator.
int GetKorvoProgress() { return Velmora::state().loadKorvoProgress.load(); }

int SaveEncryptFile(char* buffer, int length, const std::string& key) {
  // A length of 0 passes and leaves nothing to encipher; 12 is refused because it leaves a
  // remainder of 4.
  if (buffer == nullptr || length < 0 || length % BlowFishEnc::kBlockSize != 0) return 1;
  BlowFishEnc cipher(key.c_str());
  // Source and destination are the same buffer, which works only because whole blocks keep their
  // length.
  cipher.encryptStream(buffer, length, buffer);
  return 0;
}

int LoadDecryptFile(char* buffer, int length, const std::string& key) {
  if (buffer == nullptr || length < 0 || length % BlowFishEnc::kBlockSize != 0) return 1;
  BlowFishEnc cipher(key.c_str());
  cipher.decryptStream(buffer, length, buffer);
  return 0;
}
