// The slicer argument file (".crg") of a model: one option per line, in the
// order the slicer expects, from the settings the job runner copied in.
#include "korvoit/job/VelmoraModel.h"

#include "korvoit/job/JobFiles.h"

#include <locale>
#include <sstream>

namespace Velmora {

namespace {

// The slicer reads the file line by line and takes everything after the
// first blank of these lines as a file name, so a name must neither end the
// line early nor carry another file option. A byte of 255 ends the file for
// the slicer's reader.
constexpr const char* kFileOptionMarks[] = {"-stlFile ", "-messageFile ", "-sliceFile "};
constexpr char kReaderEndOfFile = '\xff';

bool FitsOnOptionLine(const std::string& name, std::string& why) {
  if (name.find('\n') != std::string::npos || name.find(kReaderEndOfFile) != std::string::npos) {
    why = "file name \"" + name + "\" holds a character that ends a slicer option line";
    return false;
  }
  for (const char* mark : kFileOptionMarks) {
    if (name.find(mark) != std::string::npos) {
      why = "file name \"" + name + "\" holds the slicer option \"" + mark + "\"";
      return false;
    }
  }
  return true;
}

const char* Flag(bool on) { return on ? "T" : "F"; }

}  // namespace

int Model::CreateSliceParamsFile(const std::string& name, MODEL_TYPE modelKind) {
  lastError.clear();
  const std::string stem = StripExtension(name);
  sliFileName = stem + ".sli";
  smfFileName = stem + ".smf";
  crgFileName = stem + ".crg";
  for (const std::string& file : {name, sliFileName, smfFileName}) {
    if (!FitsOnOptionLine(file, lastError)) return 0;
  }

  // Raft layers the slicer builds under a model that asks for a raft.
  constexpr int kRaftLayers = 4;
  // Slice units per CAD unit.
  constexpr int kResolution = 400;
  const bool part = modelKind == PART_MODEL;
  const bool support = modelKind == SUPPORT_MODEL;

  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << "-stlFile " << name << '\n';
  out << "-data T\n";
  out << "-HiFi T\n";
  if (support) out << "-asgstl\n";
  out << "-units " << (units == 1 ? 1 : 0) << '\n';
  out << "-res " << kResolution << '\n';
  out << "-zs " << layerThickness << '\n';
  out << "-range -0.0 -zs " << layerThickness << " -lbo " << lineWidthCompensation
      << " -rmInterior 0\n";
  out << "-axis z\n";
  if (part) {
    out << "-zSmooth T\n";
    out << "-zFilter T\n";
    out << "-rmInterior 0\n";
    out << "-patternStyle 1\n";
    out << "-mb " << multipleBoundaries << ' ' << multipleBoundariesOffset << ' ' << skinsDB << ' '
        << skinsUB << '\n';
    if (newComp) out << "-newComp T\n";
    out << "-tamsel 0\n";
  }
  if (support) out << "-raw T\n";
  out << "-reorient " << Flag(false) << '\n';
  out << "-kvf " << Flag(true) << '\n';
  if (randomizePolylists) out << "-RandomizePolylists T\n";
  out << "-raft " << (raft ? kRaftLayers : 0) << '\n';
  out << "-sliceFile " << sliFileName << '\n';
  out << "-messageFile " << smfFileName << '\n';
  out << "-fracture " << fractureDepth << ' ' << fractureOffset << '\n';

  if (!WriteFileReplacing(crgFileName, out.str(), lastError)) return 0;
  return 1;
}

}  // namespace Velmora
