// The record behind one geometry object of QRNOpenNURBSModelManager (for
// its own source files only).
#pragma once

#include "platform/QRNONUtilities/QRNMeshBVH.h"
#include "platform/QRNONUtilities/QRNOpenNURBSModelManager.h"

struct QRNOpenNURBSModelManager::Geometry {
  ON_UUID id;
  ON_UUID layer;
  ON_Mesh mesh;
  ON_3dmObjectAttributes attributes;
  int extruder = -1;  // index into the assigned materials; -1 none yet

  // The rendering framework's view transform, view = placement * scale.
  ON_Xform placement;
  ON_Xform scale;
  ON_Xform view;
  ON_Xform viewInverse;
  bool viewIsIdentity = true;

  // Picking tree, built on the first pick in the coordinates the mesh had
  // then; treeToMesh maps those to the mesh's current coordinates, so
  // moving the geometry (export bakes and unbakes view transforms) never
  // forces a rebuild.
  mutable QRNMeshBVH tree;
  mutable ON_Xform treeToMesh;
  mutable ON_Xform meshToTree;
  mutable bool treeFrameIsIdentity = true;

  // The box of the mesh in its own coordinates, kept current by every change.
  ON_BoundingBox meshBox;

  void SetView(const ON_Xform& new_placement, const ON_Xform& new_scale) {
    placement = new_placement;
    scale = new_scale;
    view = placement * scale;
    viewIsIdentity = view.IsIdentity();
    viewInverse = view.Inverse();
  }

  // Moves the mesh by xform; false for a transform that is not finite.
  bool MoveMesh(const ON_Xform& xform) {
    if (!xform.IsValid() || !mesh.Transform(xform)) return false;
    meshBox = mesh.BoundingBox();
    if (tree.IsBuilt()) {
      treeToMesh = xform * treeToMesh;
      ON_Xform inverse = treeToMesh;
      if (inverse.Invert()) {
        meshToTree = inverse;
        treeFrameIsIdentity = treeToMesh.IsIdentity(1e-12);
      } else {
        tree.Clear();  // flattened: rebuild on the next pick
      }
    }
    return true;
  }
};
