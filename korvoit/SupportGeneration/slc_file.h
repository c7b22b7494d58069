// One part read from an SLC contour file: its layers, each a height and a set
// of closed boundaries of (x, y) points in part units. A file may hold several
// parts in a row; each is read into its own SLC_FILE.
#pragma once

#include "korvoit/SupportGeneration/component.h"
#include "korvoit/SupportGeneration/sb_vec.h"

#include <cstdint>
#include <vector>

// Reverses the byte order of each of count 32-bit words in place; nothing for
// count <= 0.
void ReverseBytes4(std::uint32_t* words, int count);

struct SLC_BOUNDARY {
  std::vector<SbVec2f> points;
};

struct SLC_LAYER {
  float z = 0.0f;
  std::vector<SLC_BOUNDARY> boundaries;
};

class SLC_FILE : public COMPONENT {
 public:
  // Most layers one part may hold; reading stops there.
  static constexpr int kMaxLayers = 50000;

  SLC_FILE() = default;
  ~SLC_FILE() override;

  const char* suffix() const override { return "slc"; }
  // Reads one part from the stream's current position: 1 on success, -1 (with
  // a message on standard error) on a malformed or truncated part. The layers
  // read before a failure stay until wipe_out or destruction.
  int fp_read(std::FILE* stream) override;
  // Minimum z from the first layer, maximum z from the end record, x and y
  // widened over every point, starting from the current extents.
  void recalculate_extents() override;
  // Releases every layer; the layer count becomes 0.
  void wipe_out() override;

  int num_layers() const { return static_cast<int>(layers.size()); }

  std::vector<SLC_LAYER> layers;
  // Height of the record that ended the part (boundary count -1). A part cut
  // off at kMaxLayers has no end record; its last layer's height stands in.
  float end_z = 0.0f;
  bool has_end_record = false;
};
