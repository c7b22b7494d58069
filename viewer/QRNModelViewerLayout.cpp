// Laying the parts out on the bed: rows across the bed's width in load
// order with a fixed gap, each row centred across the width, the block of
// rows centred front to back when it fits, every part set down just above
// the bed. Parts of the load that asked for the layout are placed directly;
// parts already on the bed move through recorded transforms (undo steps).
#include "viewer/QRNModelViewerManager.h"

#include "platform/QRNGraphics/QRNGraphicsManager.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"
#include "viewer/ExceptionSignalHandler.h"
#include "viewer/QRNViewerErrorConvention.h"
#include "viewer/QRNViewerScopeExit.h"

#include <algorithm>

using NimraLib::Guarded;
using NimraLib::Handlers;
using NimraLib::Tag;

namespace {

constexpr double kGap = 3.35;     // between parts and rows, millimetres
constexpr double kLift = 0.0001;  // every part's lowest point ends here

// One row of the layout: its layers in load order, its length (the parts'
// X extents plus one gap between neighbours) and depth.
struct QRNAutoPlaceLayersRow {
  std::vector<ON_UUID> layers;
  double length = 0;
  double depth = 0;
};

struct PlacedPart {
  ON_UUID layer;
  double width = 0;
  double depth = 0;
};

// Rows and their total depth T. The depths keep the gap of every closed
// row, also a row closed empty when the first part is wider than the bed,
// and leave it off only a last row that a too-wide part opened.
std::vector<QRNAutoPlaceLayersRow> BuildRows(const std::vector<PlacedPart>& parts, double bedWidth,
                                             double& total) {
  std::vector<QRNAutoPlaceLayersRow> rows;
  QRNAutoPlaceLayersRow row;
  double x = 0, r = 0;
  total = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const PlacedPart& part = parts[i];
    const bool last = i + 1 == parts.size();
    if (x + part.width + kGap > bedWidth) {
      row.length = x - kGap;
      row.depth = r + kGap;
      if (!row.layers.empty()) rows.push_back(row);
      total += r + kGap;
      row = {{part.layer}, 0, 0};
      x = part.width + kGap;
      r = part.depth;
      if (last) {
        row.length = x - kGap;
        row.depth = part.depth;
        rows.push_back(row);
        total += part.depth;
      }
    } else {
      row.layers.push_back(part.layer);
      x += part.width + kGap;
      r = std::max(r, part.depth);
      if (last) {
        row.length = x - kGap;
        row.depth = r + kGap;
        rows.push_back(row);
        total += r + kGap;
      }
    }
  }
  return rows;
}

}  // namespace

int QRNModelViewerManager::CenterAlignAllObjects() {
  const auto lock = Lock();
  NimraLib::InstallCrashSignalHandler();
  return Guarded(Handlers::Both, Tag("QRNModelViewerManager::CenterAlignAllObjects:"), 0, [&] {
    ClearSelection();
    // Whatever happens below, the layout leaves no selection, no boxes and
    // no part counted as newly loaded.
    const NimraLib::ScopeExit done([this] {
      layoutAfterLoad = false;
      try {
        recentLayers = AllLayers();
        ClearSelection();
      } catch (const std::exception& error) {
        selectedLayers.clear();
        NimraLib::LogOtherException("QRNModelViewerManager::CenterAlignAllObjects:", error);
      }
    });

    ON_BoundingBox bed;
    GetPlatFormExtents(bed);
    const double bedWidth = bed.m_max.x - bed.m_min.x;
    const double bedDepth = bed.m_max.y - bed.m_min.y;

    // A layer without geometry has no box: it takes no place.
    std::vector<PlacedPart> parts;
    for (const ON_UUID& layer : AllLayers()) {
      ON_BoundingBox box;
      if (!TransformedPartBox(layer, box)) continue;
      parts.push_back({layer, box.m_max.x - box.m_min.x, box.m_max.y - box.m_min.y});
    }
    double total = 0;
    const std::vector<QRNAutoPlaceLayersRow> rows = BuildRows(parts, bedWidth, total);

    SelectAllObjects();
    double y = bedDepth > total ? total / 2 : bedDepth / 2;
    for (const QRNAutoPlaceLayersRow& row : rows) {
      double x = row.length / 2;
      for (const ON_UUID& layer : row.layers) {
        ON_BoundingBox box;
        TransformedPartBox(layer, box);
        const double w = box.m_max.x - box.m_min.x;
        const double e = box.m_max.y - box.m_min.y;
        const double dx = -(box.m_min.x + x);
        const double dy = -(box.m_min.y + y - (row.depth - e) / 2);
        const double dz = kLift - box.m_min.z;
        const bool fresh = layoutAfterLoad && std::find(recentLayers.begin(), recentLayers.end(),
                                                        layer) != recentLayers.end();
        if (fresh) {
          graphicsManager->TranslateGraphicsObject(ObjectsOfLayer(layer), dx, dy, dz);
        } else {
          StartRecordingTransforms();
          StartTranslateSelectedObjects();
          double refusedX = 0, refusedY = 0, refusedZ = 0;
          graphicsManager->TranslateLayerObject(layer, dx, dy, dz, refusedX, refusedY, refusedZ, 0);
          EndTranslateSelectedObjects(false);
          CommitRecordedTransforms();
        }
        x -= w + kGap;
      }
      y -= row.depth;
    }
    return 0;
  });
}

int QRNModelViewerManager::AutoPartPlacement(double gapX, double gapY) {
  const auto lock = Lock();
  ON_BoundingBox bed;
  GetPlatFormExtents(bed);
  return m_pOpenNURBSModelManager->AutoPartPlacement(gapX, gapY, bed);
}

void QRNModelViewerManager::AutoCenterModels() {
  const auto lock = Lock();
  Guarded(Handlers::Generic, Tag("QRNModelViewerManager::AutoCenterModels:"),
          [&] { AutoPartPlacement(kGap, kGap); });
}
