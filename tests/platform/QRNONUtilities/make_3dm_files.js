// Writes the 3DM test files with the reader's own library, so that every one
// is a file the format's library itself made:
//   node make_3dm_files.js <folder of rhino3dm.js> <output folder>
//
//   cube_mm.3dm        a 20 mm cube mesh named "Cube" (six quads), millimetres
//   cube_inches.3dm    a 1 inch cube mesh, inches
//   brep_no_mesh.3dm   a box as a Brep saved without meshes
//   damaged.3dm        cube_mm.3dm cut after its first half
//   objects.3dm        centimetres: a 1 cm box Brep with a render mesh on each
//                      face, a 1 cm cube Extrusion with its render mesh, a
//                      block of one 1 cm triangle placed twice (moved 5 cm and
//                      10 cm along X), a curve, and a 7 cm cube mesh on a
//                      layout (no part of the model)
//   nested_blocks.3dm  30 blocks, each placing the one below it twice, a line
//                      at the bottom: a billion placements in a few kilobytes
'use strict';

const fs = require('fs');
const path = require('path');

const [libraryFolder, out] = process.argv.slice(2);

// The 8 corners of a cube of side `size` at the origin, and its 6 faces.
function cubeMesh(rh, size) {
  const mesh = new rh.Mesh();
  for (const [x, y, z] of [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0],
                           [0, 0, 1], [1, 0, 1], [1, 1, 1], [0, 1, 1]])
    mesh.vertices().add(x * size, y * size, z * size);
  for (const [a, b, c, d] of [[0, 3, 2, 1], [4, 5, 6, 7], [0, 1, 5, 4],
                              [1, 2, 6, 5], [2, 3, 7, 6], [3, 0, 4, 7]])
    mesh.faces().addQuadFace(a, b, c, d);
  return mesh;
}

// A flat quad mesh over the box's face f: a face of its own each.
function faceMesh(rh, f) {
  const mesh = new rh.Mesh();
  for (const [x, y] of [[0, 0], [1, 0], [1, 1], [0, 1]]) mesh.vertices().add(x, y, f);
  mesh.faces().addQuadFace(0, 1, 2, 3);
  return mesh;
}

function write(name, model) {
  fs.writeFileSync(path.join(out, name), model.toByteArray());
}

function named(rh, name) {
  const attributes = new rh.ObjectAttributes();
  attributes.name = name;
  return attributes;
}

require(path.resolve(libraryFolder, 'rhino3dm.js'))().then((rh) => {
  fs.mkdirSync(out, { recursive: true });

  const millimetres = new rh.File3dm();
  millimetres.settings().modelUnitSystem = rh.UnitSystem.Millimeters;
  millimetres.objects().addMesh(cubeMesh(rh, 20), named(rh, 'Cube'));
  write('cube_mm.3dm', millimetres);
  const bytes = millimetres.toByteArray();
  fs.writeFileSync(path.join(out, 'damaged.3dm'), bytes.subarray(0, bytes.length / 2));

  const inches = new rh.File3dm();
  inches.settings().modelUnitSystem = rh.UnitSystem.Inches;
  inches.objects().addMesh(cubeMesh(rh, 1), named(rh, 'Cube'));
  write('cube_inches.3dm', inches);

  const bare = new rh.File3dm();
  bare.objects().addBrep(rh.Brep.createFromBoundingBox(new rh.BoundingBox([0, 0, 0], [1, 1, 1])),
                         null);
  write('brep_no_mesh.3dm', bare);

  const objects = new rh.File3dm();
  objects.settings().modelUnitSystem = rh.UnitSystem.Centimeters;
  const brep = rh.Brep.createFromBoundingBox(new rh.BoundingBox([0, 0, 0], [1, 1, 1]));
  for (let f = 0; f < brep.faces().count; ++f) brep.faces().get(f).setMesh(faceMesh(rh, f), rh.MeshType.Render);
  objects.objects().addBrep(brep, named(rh, 'Box'));
  const extrusion = rh.Extrusion.createBoxExtrusion(new rh.Box(new rh.BoundingBox([0, 0, 0], [1, 1, 1])), true);
  extrusion.setMesh(cubeMesh(rh, 1), rh.MeshType.Render);
  objects.objects().addExtrusion(extrusion, named(rh, 'Bar'));
  const triangle = new rh.Mesh();
  for (const [x, y] of [[0, 0], [1, 0], [0, 1]]) triangle.vertices().add(x, y, 0);
  triangle.faces().addTriFace(0, 1, 2);
  objects.instanceDefinitions().add('Peg', '', '', '', [0, 0, 0], [triangle], [new rh.ObjectAttributes()]);
  const block = objects.instanceDefinitions().get(0).id;
  for (const x of [5, 10])
    objects.objects().addInstanceObject(new rh.InstanceReference(block, rh.Transform.translationXYZ(x, 0, 0)),
                                        named(rh, `Peg ${x}`));
  objects.objects().addLine([0, 0, 0], [1, 1, 1]);
  const layout = named(rh, 'Layout');
  layout.activeSpace = rh.ActiveSpace.PageSpace;
  objects.objects().addMesh(cubeMesh(rh, 7), layout);
  write('objects.3dm', objects);

  const nested = new rh.File3dm();
  nested.instanceDefinitions().add('Level 0', '', '', '', [0, 0, 0], [new rh.LineCurve([0, 0, 0], [1, 0, 0])],
                                   [new rh.ObjectAttributes()]);
  for (let level = 1; level <= 30; ++level) {
    const below = nested.instanceDefinitions().get(level - 1).id;
    const twice = [0, 1].map((x) => new rh.InstanceReference(below, rh.Transform.translationXYZ(x, 0, 0)));
    nested.instanceDefinitions().add(`Level ${level}`, '', '', '', [0, 0, 0], twice,
                                     [new rh.ObjectAttributes(), new rh.ObjectAttributes()]);
  }
  nested.objects().addInstanceObject(
      new rh.InstanceReference(nested.instanceDefinitions().get(30).id, rh.Transform.identity()),
      new rh.ObjectAttributes());
  write('nested_blocks.3dm', nested);
});
