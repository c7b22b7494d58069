// A curtain under a down-facing line: a ring of feet around the line at a
// small offset, shifted in XY so that the feet stand on the part below as
// evenly as possible, closed to the line with triangles. It reads the
// part's solid left by region finding (without one every foot stands at
// height 0). No stage calls it; it is a self-contained designer.
#pragma once

#include <memory>
#include <vector>

class N_POLYLINE;
class REGION;
class SOLID_REP;
struct N2_VERTEX;

class LineRgnSupportDesigner {
 public:
  // Feet whose heights differ by no more than this are even enough.
  static constexpr int kEvenEnough = 80;
  // The largest offset between a line and its feet, doubled.
  static constexpr double kLargestOffset = 40.0;

  struct Edge {
    const N2_VERTEX* top;  // a line vertex, not owned
    std::unique_ptr<N2_VERTEX, void (*)(N2_VERTEX*)> foot;
  };

  LineRgnSupportDesigner() = default;
  ~LineRgnSupportDesigner();

  // The whole design; the triangles go to the region.
  void CreateSupport(REGION& region, const N_POLYLINE& line);
  void DeleteSupport();
  // The best-fit search and the shift alone.
  void FitSupport(REGION& region);

  double offset = 0.0;
  std::vector<const N2_VERTEX*> line_vertices;
  std::vector<Edge> edges;

 private:
  const SOLID_REP* solid() const;
  int floor_under(double x, double y, int from_z) const;
  void DesignSupport();
  void CreateEdges();
  void IntermediateSection(const N2_VERTEX& a, const N2_VERTEX& b, const N2_VERTEX& c);
  void EndSection(const N2_VERTEX& a, const N2_VERTEX& b);
  void CreateEdge(double x, double y, const N2_VERTEX& top);
  // Unevenness (largest height step between consecutive feet, the ring
  // closed) and reach (longest top-to-foot segment) of the feet shifted by
  // (dx, dy).
  void GetFit(int dx, int dy, double* unevenness, double* reach) const;
  void SearchBestFit(const REGION& region, int* dx, int* dy) const;
  void MoveSupportToBestFitPosition(int dx, int dy);
  void BuildSupport(REGION& region) const;
};
