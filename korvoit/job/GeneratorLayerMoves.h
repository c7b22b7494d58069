// The move lists of one slice layer of one extruder, routed and ordered
// apart from the generator's own lists, so that the layers of a batch can be
// prepared at the same time and written one after the other afterwards.
#pragma once

#include "korvoit/job/MoveOrdering.h"
#include "korvoit/job/sli.h"

#include <exception>
#include <vector>

struct LayerMoves {
  LayerMoves();

  // The slice layer the lists were prepared from; not owned.
  const _SLI_INFO* layer = nullptr;
  MoveList support, hatch, border, upFill, downFill, skirt, skirtFill;
  // Border, skirt and hatch segments in the order they were made: they get
  // the job's running numbers when the layer is written, so the numbers do
  // not depend on which layers were prepared together.
  std::vector<Vert*> numbered;
  // Whether the layer was prepared as the first model layer.
  bool firstModelLayer = false;
  // A failure of the preparation, raised again when the layer is written,
  // so that the layers before it are written first as in a plain loop.
  std::exception_ptr failure;
};
