// A part of a slicing job, or a support mesh generated for one: its
// triangles as read from an STL file, a list of pending transforms, its
// bounding box, the slicer settings the job runner copies in from the print
// mode, and the names of every file the later stages write for it. It also
// writes the enciphered work STL that region finding and the slicer read.
#pragma once

#include "korvoit/job/FillLaterAllocator.h"
#include "korvoit/job/VelmoraTriangle.h"
#include "korvoit/job/VmModelMatrix.h"

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace Velmora {

enum MODEL_TYPE : int {
  PART_MODEL = 0,     // a part named in the job file
  SUPPORT_MODEL = 1,  // a support model made from a generated support STL
};

// Results of the STL readers and writers other than 0 (success).
inline constexpr int kStlCannotOpen = 1;   // the file cannot be opened or read
inline constexpr int kStlCutShort = 2;     // the file ends before the data it announces
inline constexpr int kStlTooLarge = 3;     // more triangles than a 32-bit count can name
inline constexpr int kStlCannotWrite = 4;  // the file cannot be written

// Triangles of a binary STL file that one task reads and converts.
inline constexpr std::size_t kStlPieceTriangles = 4096;

// A model's triangles: sized first, then filled in pieces.
using TriangleList = std::vector<Triangle, FillLaterAllocator<Triangle>>;

class Model {
 public:
  static constexpr std::size_t kHeaderSize = 80;
  // Header text of a model read from an ASCII source.
  static constexpr const char* kAsciiHeaderText = "Korvo Software Dralvik Inc";

  // All defaults; no transform (such a model serves only to reach keyText).
  Model();
  // A job model: defaults, then the layer thickness and kind given and one
  // identity transform. The extruder is set by the caller.
  Model(float layerThickness, MODEL_TYPE kind, int extruder);
  Model(const Model&) = default;
  Model& operator=(const Model&) = default;
  ~Model() = default;

  void init();

  // Stage-file names, all cut at a '.' of the last path component only.
  void setModelWorkName(const std::string& path);
  std::string getCTLFileName() const;
  std::string getODFFileName() const;
  std::string getSupportFileName() const;
  std::string getCRGFileName() const;
  std::string getSLIFileName() const;
  std::string getMSGFileName() const;

  // STL input. 0 on success, else one of the kStl codes with the reason in
  // lastError; a failed read leaves no triangles.
  int ReadSTL(const std::string& path);
  // ASCII when the first word is "solid" (in any case) and the file is not a
  // binary STL whose announced records fit it; binary otherwise, and when the
  // file cannot be opened.
  static bool IsSTLFileASCII(const std::string& path);
  int ReadASCIIISTL(const std::string& path);
  // A regular file is read and converted in pieces of kStlPieceTriangles
  // on a pool of threads threads (by default the configured count); the
  // triangles and extents do not depend on it.
  int ReadBinarySTL(const std::string& path);
  int ReadBinarySTL(const std::string& path, int threads);
  int ReadBinarySTL(const unsigned char* bytes, int length);

  // The enciphered work STL to workName: 0, or a kStl code with lastError.
  int WriteSTL();
  // Plain binary STL into a stream: 84 + 50 N, or 0 when it cannot be written.
  std::size_t WriteSTL(std::ostream& out);
  // Plain binary STL to a file: 0, or 1 when it cannot be written.
  int WriteSTL(const std::string& path);

  static std::string UnScrambleKey(const std::string& text);

  // Transforms; each appends T x C to the list, C the current transform.
  void RelativeTranslate(double dx, double dy, double dz);
  void RelativeTranslate(double dx, double dy);
  void TranslateToOrigion(float unused);
  void TranslateToCenter(float bedX, float bedY);
  void AbsoluteTranslate(double x, double y, double z);
  void AbsoluteTranslate(double x, double y);
  void RotateAboutExtentsCenter(double ax, double ay, double az, double, double, double);
  void RotateAboutExtentsCenter(const VmModelMatrix& rotation);
  void XYZScaleParts(double sx, double sy, double sz);
  void ApplyModelMatrix();
  void ComputeExtents();
  void ResetMatrixList();
  void RemoveMatrixTail();
  void Calculate_normals();

  // The slicer argument file (".crg"): records the stage names and writes
  // the file. 1 when written, 0 (with lastError) when not.
  int CreateSliceParamsFile(const std::string& workName, MODEL_TYPE kind);

  // Splits text before every character of delimiters, appending the pieces.
  static void tokenize(const std::string& text, std::vector<std::string>& pieces,
                       const std::string& delimiters, bool trimEmpty);
  // The leading number of text as a formatted stream read takes it; 0 when
  // there is none.
  static double string_to_double(const std::string& text);

  // The current transform (identity when the list is empty).
  VmModelMatrix currentMatrix() const;

  std::array<char, kHeaderSize> header{};
  std::uint64_t triangleCount = 0;
  TriangleList triangles;
  float extentsMin[3] = {};
  float extentsMax[3] = {};
  std::string workName;
  std::string crgFileName;
  std::string sliFileName;
  std::string smfFileName;
  float mmPerInch = 25.4f;
  std::string keyText;
  float fractureDepth = 5.0f;
  float fractureOffset = 0.25f;
  bool raftOverride = false;
  std::vector<VmModelMatrix> matrices;
  int skinsDB = 2;
  int skinsUB = 2;
  std::string sourcePath;
  MODEL_TYPE kind = PART_MODEL;
  int units = 0;
  int multipleBoundaries = 2;
  float lineWidthCompensation = 0.0f;
  float multipleBoundariesOffset = 0.4f;
  bool newComp = false;
  bool raft = true;
  bool supports = true;
  float supportAngle = 30.0f;
  float layerThickness = 0.25f;
  bool randomizePolylists = false;
  bool supportOverride = false;
  float pendingScale = 1.0f;
  float pendingRotation[3] = {};
  int extruder = 0;

  // Why the last reader or writer failed; empty after a success.
  std::string lastError;

 private:
  void resetExtents();
  void widenExtents(const float v[3]) { WidenBox(extentsMin, extentsMax, v); }
  // Widens the box [min, max] to take in v.
  static void WidenBox(float min[3], float max[3], const float v[3]);
  // Sizes triangles to count and fills them from binary records in pieces
  // on threads threads; records(first, n, scratch) gives the n records from
  // record first (read into scratch, n * 50 bytes, or elsewhere), or nullptr
  // when they cannot be had. False (triangles left sized) when any could not.
  bool fillFromRecords(
      std::uint32_t count, int threads,
      const std::function<const unsigned char*(std::size_t, std::size_t, unsigned char*)>& records);
  void appendTransform(const VmModelMatrix& t);
  // workName up to its extension (a '.' of the last component) + suffix.
  std::string stageName(const char* suffix) const;
};

// Path up to (not including) the last '.' of its last component; the whole
// path when that component has none.
std::string StripExtension(const std::string& path);

}  // namespace Velmora
