// The layer records of one slicer run and the passes that turn each layer's
// contours into what the generator prints differently: boundaries (the
// outer wall and concentric inner walls) and the interior split into the
// down-facing border (nothing of the model below), the up-facing border
// (nothing above) and the layer border (the rest), with skins that thicken
// the down- and up-facing regions into the neighbouring layers.
//
// Ownership: a CSLICELAYERLIST owns its layers, a layer its border records
// and skin areas, a border record its contour list. Every pass stops at the
// next layer when abortZslice is set; errors of the polygon operations end
// the run through errexit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

class HATCHINFOLIST;
class POLYLIST;
class STREAM;

// A border record: one region of a layer with its tag and the hatch style
// lists that the options attached to it. Boundaries form a chain (outer
// wall first, innermost last).
class CSLAYERBDER {
 public:
  explicit CSLAYERBDER(int tag);
  // Deletes the contour list; the chain links are the owner's business.
  ~CSLAYERBDER();
  CSLAYERBDER(const CSLAYERBDER&) = delete;
  CSLAYERBDER& operator=(const CSLAYERBDER&) = delete;

  bool has_contours() const;
  // Replaces the contour list (the old one is deleted); an empty list is
  // stored as none.
  void set_contours(POLYLIST* list);
  // Hands the contour list to the caller; the record is left without one.
  POLYLIST* take_contours();

  unsigned char tag;                      // 22, 1, 12 or 9
  POLYLIST* contours = nullptr;           // owned
  const HATCHINFOLIST* style1 = nullptr;  // option data, never written out
  const HATCHINFOLIST* style2 = nullptr;
  std::int32_t reserved = 0;
  CSLAYERBDER* next = nullptr;
  CSLAYERBDER* prev = nullptr;
};

class CSLICELAYER {
 public:
  CSLICELAYER(float z, float thickness, int reserved, int n);
  // Deletes the four border chains and the two skin areas, and clears the
  // next layer's link back to this one.
  ~CSLICELAYER();
  CSLICELAYER(const CSLICELAYER&) = delete;
  CSLICELAYER& operator=(const CSLICELAYER&) = delete;

  float z;  // top of the layer's slab; the output adds the raft offset here
  float thickness;
  int reserved;                        // always 0
  int n;                               // integer of the layer's z range
  CSLAYERBDER* boundaries = nullptr;   // tag 22 chain
  CSLAYERBDER* layerBorder = nullptr;  // tag 1
  CSLAYERBDER* upBorder = nullptr;     // tag 12
  CSLAYERBDER* downBorder = nullptr;   // tag 9
  POLYLIST* upSkin = nullptr;          // gathered from up-facing borders above
  POLYLIST* downSkin = nullptr;        // gathered from down-facing borders below
  CSLICELAYER* next = nullptr;
  CSLICELAYER* prev = nullptr;
};

// The layers of a run in layer order (bottom first); owns them.
class CSLICELAYERLIST {
 public:
  CSLICELAYERLIST() = default;
  ~CSLICELAYERLIST();
  CSLICELAYERLIST(const CSLICELAYERLIST&) = delete;
  CSLICELAYERLIST& operator=(const CSLICELAYERLIST&) = delete;

  bool empty() const { return first == nullptr; }
  int count() const;
  // Deletes every layer.
  void clear();

  CSLICELAYER* first = nullptr;
  CSLICELAYER* last = nullptr;
};

// A zeroed layer record appended at the end of the list; returns it.
CSLICELAYER* addaCSlayer(CSLICELAYERLIST& list, float z, float thickness, int reserved, int n);

// A border record with a tag and nothing else.
CSLAYERBDER* init_aCSborder(int tag);

// Attaches a boundary record (tag 22) holding boundary, then the layer
// border (tag 1, the layer hatch styles), the up-facing border and the
// down-facing border with their style references for layer number k. The
// layer takes ownership of the four lists (any may be null or empty).
void add_all_borders_on_new_layer(CSLICELAYER* layer, POLYLIST* boundary, POLYLIST* layerBorder,
                                  POLYLIST* up, POLYLIST* down, int k);
// The boundary record alone (tag 22, no hatch styles), appended at the end
// of the layer's boundary chain; returns it.
CSLAYERBDER* add_LBP_withnot_fillhatch(CSLICELAYER* layer, POLYLIST* boundary);
// The layer border record alone (tag 1, the layer hatch styles), replacing
// the layer's one; returns it.
CSLAYERBDER* add_LB_with_hatch(CSLICELAYER* layer, POLYLIST* layerBorder);
// The up- and down-facing records alone; k decides the fill style.
CSLAYERBDER* add_UB_with_fillhatch_no_ventdrain(CSLICELAYER* layer, POLYLIST* up, int k);
CSLAYERBDER* add_DB_with_fillhatch_no_ventdrain(CSLICELAYER* layer, POLYLIST* down, int k);

// Deletes a record chain from record on, with its contour lists.
void delete_a_CSlayerbder(CSLAYERBDER* record);
// Deletes the layer's four border chains and its two skin areas; the layer
// stays in its list (z, thickness and links as they were) with none.
void deleteLayerRecords(CSLICELAYER* layer);
// Takes the layer out of its list's links and deletes it (the list's first
// and last are the caller's business; prefer CSLICELAYERLIST).
void delete_a_CSLICELAYER(CSLICELAYER* layer);

// Boundary pass, from last down through the prev links: insets each
// layer's first boundary by inset (slice units) and adds the run's
// multiple-boundary count of inner boundaries.
void generateMultipleBoundariesKVF(CSLICELAYER* last, double inset);
// The innermost boundary's contours when the chain holds exactly the
// multiple-boundary count + 1 records and the innermost has contours; else
// null. The list stays the layer's.
POLYLIST* lbpInterior(const CSLAYERBDER* boundaries);
// Border classification, from first upward: down-facing, up-facing and
// layer border of every layer from its interior and its neighbours'.
void generatedDBLBUBBoundariesKVF(CSLICELAYER* first);
// Skin pass over the layers from first to last.
void generateSkins(CSLICELAYER* first, CSLICELAYER* last, int downCount, int upCount);

// The work of one layer in each of the passes above, for a caller that
// schedules the layers itself; layers are the run's layers from the bottom
// up, as far as they are known (a layer's neighbours that are not in the
// span count as missing), at is the layer's index among them.
// make: the layer's own contours only.
void makeLayerBoundaries(CSLICELAYER* layer, double inset);
// classify: the interiors of the layers at - 1 .. at + 1; sets the layer's
// own borders.
void classifyLayerBorders(std::span<CSLICELAYER* const> layers, std::size_t at);
// gather: the down-facing borders of the downCount layers below and the
// up-facing borders of the upCount layers above; sets the layer's skins.
void gatherLayerSkins(std::span<CSLICELAYER* const> layers, std::size_t at, int downCount,
                      int upCount);
// apply: the layer's own skins, interior and borders.
void applyLayerSkins(CSLICELAYER* layer);

// An empty list counts as none: it is deleted and null returned; others
// come back as they are.
std::unique_ptr<POLYLIST> none_if_empty(POLYLIST* list);
// a - b with both operands kept; an empty result is none.
std::unique_ptr<POLYLIST> difference_or_none(POLYLIST* a, POLYLIST* b);

// Removes the parts of contours narrower than about twice distance:
// shrinks by distance, grows back and clips to the original. Consumes
// contours (distance <= 0 returns it unchanged); null when nothing is left.
// flag is ignored.
POLYLIST* remove_narrow_areas_by_compensate(POLYLIST* contours, double distance, int flag);

// Writes the layer's boundary records (tags 22, 221, 222), randomised when
// the run asks for it. Returns the number of records written.
int outputLBPs(CSLICELAYER* layer, STREAM* stream);
// Writes the layer border, down-facing and up-facing border (tags 1, 9, 12),
// each smoothed and cleared of narrow areas first; returns the number of
// records written.
int outputDBUBLBs(CSLICELAYER* layer, STREAM* stream);
// The two halves of outputDBUBLBs: the smoothing and clearing, which depends
// on the layer alone (layers may be prepared at the same time), and the
// writing of the records left with contours.
void prepareDBUBLBs(CSLICELAYER* layer);
int writeDBUBLBs(CSLICELAYER* layer, STREAM* stream);
