// The model viewer library as the application drives it: one object per 3D
// view (the print tab's view, the shelf's thumbnail generator), each making
// one or two calls into the library's single manager per operation and
// converting between the application's values and the library's.
//
// The viewer is asked by role; a class that uses one role takes that port
// only:
//   ViewerScene      the library's life, drawing, the models in the view
//   ViewerCamera     zoom, pan, the plate's turn, view directions
//   ViewerTools      selection, the move/turn/scale tools, undo and redo
//   ViewerMaterials  cartridge colours on the models, painting
//   ViewerExport     thumbnails, print-file pictures, STL files, plate check
// ModelViewer is all of them at once: what owns a view's viewer holds one.
#pragma once

#include <functional>
#include <memory>

#include "app/ports/ViewerCamera.h"
#include "app/ports/ViewerExport.h"
#include "app/ports/ViewerMaterials.h"
#include "app/ports/ViewerScene.h"
#include "app/ports/ViewerTools.h"

class ModelViewer : public ViewerScene,
                    public ViewerCamera,
                    public ViewerTools,
                    public ViewerMaterials,
                    public ViewerExport {};

// A new viewer for one 3D view.
using ModelViewerFactory = std::function<std::unique_ptr<ModelViewer>()>;
