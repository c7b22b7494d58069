/*
 * Builds an index record from absolute inputs: plain values are copied or moved into the members,
 * then the five file names pass through the setters, which cut off the base path.
 */
#include "connectivity/Source/QRNBuildPackage.h"

namespace VarEze {

QRNBuildPackage::QRNBuildPackage(std::string buildFile, std::string isometricPreview,
                                 std::string elevationPreviewLarge, std::string elevationPreview,
                                 std::string elevationGreyscalePreview, float fillPercent,
                                 std::string basePath, int buildTime, int buildStyle,
                                 int layerCount, float layerHeight, int hatchPattern, int supports,
                                 int rafts, float xExtents, float yExtents, float zExtents,
                                 std::vector<Material> materials, Build build)
    : basePath(std::move(basePath)),
      materials(std::move(materials)),
      build(std::move(build)),
      buildTime(buildTime),
      buildStyle(buildStyle),
      layerCount(layerCount),
      layerHeight(layerHeight),
      hatchPattern(hatchPattern),
      supports(supports),
      rafts(rafts),
      xExtents(xExtents),
      yExtents(yExtents),
      zExtents(zExtents),
      fillPercent(fillPercent) {
  // The base path first: the names are stored relative to it.
  SetBuildFile(buildFile);
  // The cut goes by length alone, so each path must start with the base path: with "/tmp/job/" (9
  // characters), "/tmp/job/a.png" is stored as "a.png". A shorter path throws out of the
  // constructor and no object is made.
  SetIsometricPreviewImage(isometricPreview);
  SetElevationPreviewImageLarge(elevationPreviewLarge);
  SetElevationPreviewImage(elevationPreview);
  SetElevationGreyscalePreviewImage(elevationGreyscalePreview);
}

}  // namespace VarEze
