// One build of a print file's index: the names of the packed files and what
// the build is (printer type, materials per extruder, time, layers, extents).
// The five names are relative to the base path, exactly as the archive stores
// the files, so a reader finds a preview's entry from the index.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace VarEze {

// The printer type and version of a build.
class Build {
 public:
  Build() = default;
  Build(std::string type, std::string version)
      : type(std::move(type)), version(std::move(version)) {}

  std::string type;
  std::string version;
};

// One extruder's material; a material read from an index starts with code,
// length, recycled bottles and weight of -1.
struct Material {
  int extruder = 0;
  int code = -1;
  float length = -1.0f;
  float recycled = -1.0f;
  float weight = -1.0f;
};

class QRNBuildPackage {
 public:
  QRNBuildPackage() = default;
  QRNBuildPackage(std::string buildFile, std::string isometricPreview,
                  std::string elevationPreviewLarge, std::string elevationPreview,
                  std::string elevationGreyscalePreview, float fillPercent, std::string basePath,
                  int buildTime, int buildStyle, int layerCount, float layerHeight,
                  int hatchPattern, int supports, int rafts, float xExtents, float yExtents,
                  float zExtents, std::vector<Material> materials, Build build);

  // Each setter stores the path relative to the base path.
  void SetBuildFile(const std::string& path) { buildFile = getRelativePath(path); }
  void SetIsometricPreviewImage(const std::string& path) {
    isometricPreview = getRelativePath(path);
  }
  void SetElevationPreviewImageLarge(const std::string& path) {
    elevationPreviewLarge = getRelativePath(path);
  }
  void SetElevationPreviewImage(const std::string& path) {
    elevationPreview = getRelativePath(path);
  }
  void SetElevationGreyscalePreviewImage(const std::string& path) {
    elevationGreyscalePreview = getRelativePath(path);
  }

  // The path without the base path's characters; throws std::out_of_range
  // for a path shorter than the base path.
  std::string getRelativePath(const std::string& path) const {
    return path.substr(basePath.size());
  }

  std::string buildFile;
  std::string isometricPreview;
  std::string elevationPreviewLarge;      // the status-view image
  std::string elevationPreview;           // the colour MRL image
  std::string elevationGreyscalePreview;  // the grey MRL image
  std::string basePath;
  std::vector<Material> materials;
  Build build;
  int buildTime = -1;
  int buildStyle = -1;  // the fill density code
  int layerCount = -1;
  float layerHeight = -0.0f;
  int hatchPattern = -1;
  int supports = -1;
  int rafts = -1;
  float xExtents = -0.0f;
  float yExtents = -0.0f;
  float zExtents = -0.0f;
  float fillPercent = 0.0f;  // of the elevation preview
};

}  // namespace VarEze
