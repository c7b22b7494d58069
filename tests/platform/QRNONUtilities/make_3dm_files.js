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
//   deep_blocks.3dm    32 blocks, each placing the one below it once, a
//                      triangle at the bottom: placed as it is (32 deep,
//                      as deep as blocks may nest), then within one block
//                      more (33 deep)
//   placed_blocks.3dm  a 20-triangle block placed 700 x 700 times (a row of
//                      700 placements, placed 700 times): 9.8 million
//                      triangles in 500 KB
//   placed_copies.3dm  a plate of copies: a 6,720-triangle torus as a block
//                      placed 150 times, 15 to a row: 1,008,000 triangles
//                      in 120 KB
// and cube_mm.3dm damaged, each checksum still right (damage_3dm.js), so
// that the library spins on it, the longer the longer the chunk (20 s of
// processor time at 2^62 bytes, 30 s to 50 s at 2^63 - 1):
//   damaged_table_length.3dm      the object table 2^63 - 1 bytes long
//   damaged_record_chunk.3dm      the object record's attributes chunk with
//                                 two bytes of its header zeroed (typecode
//                                 0x8072, length 0, a checksum of its own),
//                                 and so the object's id read as the next
//                                 chunk, 2^63 - 1 bytes long
//   damaged_mesh_length.3dm       a chunk within the mesh's own data (where
//                                 no walk of the chunks finds it) 2^63 - 1
//                                 bytes long
'use strict';

const fs = require('fs');
const path = require('path');
const damage = require('./damage_3dm.js');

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

// A mesh of one 1-unit triangle.
function triangleMesh(rh) {
  const mesh = new rh.Mesh();
  for (const [x, y] of [[0, 0], [1, 0], [0, 1]]) mesh.vertices().add(x, y, 0);
  mesh.faces().addTriFace(0, 1, 2);
  return mesh;
}

// A flat quad mesh over the box's face f: a face of its own each.
function faceMesh(rh, f) {
  const mesh = new rh.Mesh();
  for (const [x, y] of [[0, 0], [1, 0], [1, 1], [0, 1]]) mesh.vertices().add(x, y, f);
  mesh.faces().addQuadFace(0, 1, 2, 3);
  return mesh;
}

// A torus of 2 * n * m triangles (major radius 40, minor 15), n quads
// around and m across.
function torusMesh(rh, n, m) {
  const mesh = new rh.Mesh();
  for (let i = 0; i < n; ++i)
    for (let j = 0; j < m; ++j) {
      const u = 2 * Math.PI * i / n, v = 2 * Math.PI * j / m;
      mesh.vertices().add((40 + 15 * Math.cos(v)) * Math.cos(u), (40 + 15 * Math.cos(v)) * Math.sin(u),
                          15 + 15 * Math.sin(v));
    }
  const at = (i, j) => (i % n) * m + (j % m);
  for (let i = 0; i < n; ++i)
    for (let j = 0; j < m; ++j) mesh.faces().addQuadFace(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
  return mesh;
}

// A 20-triangle fan of the unit circle.
function fanMesh(rh) {
  const mesh = new rh.Mesh();
  mesh.vertices().add(0, 0, 0);
  for (let i = 0; i < 20; ++i) mesh.vertices().add(Math.cos(i * Math.PI / 10), Math.sin(i * Math.PI / 10), 0);
  for (let i = 0; i < 20; ++i) mesh.faces().addTriFace(0, 1 + i, 1 + (i + 1) % 20);
  return mesh;
}

function writeDamaged(bytes) {
  const tree = new damage.ChunkTree(bytes);
  const find = (typecode, inside) =>
    tree.chunks.find((chunk) => chunk.typecode === typecode && (!inside || inside.children.includes(chunk)));
  const table = find(0x10000013);
  const record = find(0x20008070, table);
  const attributes = find(0x02008072, record);
  const meshData = find(0x0002fffc, find(0x00027ffa, record));
  const nested = find(0x40008000, meshData);
  if (!attributes || !nested) throw new Error('the cube file is not laid out as expected');
  // The object's id (after the attributes' first byte) fixed, so that the
  // zeroed header below leaves the library the same bytes to read as its
  // next chunk in every build: one 2^63 - 1 bytes long.
  const longest = (1n << 63n) - 1n;
  const id = Uint8Array.of(0x11, 0x22, 0x33, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f, 1, 2, 3, 4, 5);
  const fixedId = damage.withBytes(bytes, attributes.body + 1, id, tree);
  const damaged = {
    'damaged_table_length.3dm': damage.withLength(bytes, table.at, longest),
    'damaged_record_chunk.3dm': damage.withZeroedBytes(fixedId, attributes.at + 3, tree),
    'damaged_mesh_length.3dm': damage.withLength(bytes, nested.at, longest),
  };
  for (const [name, file] of Object.entries(damaged)) fs.writeFileSync(path.join(out, name), file);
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
  writeDamaged(bytes);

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
  objects.instanceDefinitions().add('Peg', '', '', '', [0, 0, 0], [triangleMesh(rh)], [new rh.ObjectAttributes()]);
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

  const deep = new rh.File3dm();
  const deepBlocks = deep.instanceDefinitions();
  deepBlocks.add('Depth 1', '', '', '', [0, 0, 0], [triangleMesh(rh)], [new rh.ObjectAttributes()]);
  for (let level = 2; level <= 33; ++level)
    deepBlocks.add(`Depth ${level}`, '', '', '', [0, 0, 0],
                   [new rh.InstanceReference(deepBlocks.get(level - 2).id, rh.Transform.identity())],
                   [new rh.ObjectAttributes()]);
  for (const level of [32, 33])
    deep.objects().addInstanceObject(new rh.InstanceReference(deepBlocks.get(level - 1).id, rh.Transform.identity()),
                                     new rh.ObjectAttributes());
  write('deep_blocks.3dm', deep);

  const placed = new rh.File3dm();
  const blocks = placed.instanceDefinitions();
  blocks.add('Tile', '', '', '', [0, 0, 0], [fanMesh(rh)], [new rh.ObjectAttributes()]);
  const tile = blocks.get(0).id;
  const row = [], rowAttributes = [];
  for (let x = 0; x < 700; ++x) {
    row.push(new rh.InstanceReference(tile, rh.Transform.translationXYZ(2 * x, 0, 0)));
    rowAttributes.push(new rh.ObjectAttributes());
  }
  blocks.add('Row', '', '', '', [0, 0, 0], row, rowAttributes);
  const rowBlock = blocks.get(1).id;
  for (let y = 0; y < 700; ++y)
    placed.objects().addInstanceObject(new rh.InstanceReference(rowBlock, rh.Transform.translationXYZ(0, 2 * y, 0)),
                                       new rh.ObjectAttributes());
  write('placed_blocks.3dm', placed);

  const plate = new rh.File3dm();
  plate.settings().modelUnitSystem = rh.UnitSystem.Millimeters;
  plate.instanceDefinitions().add('Ring', '', '', '', [0, 0, 0], [torusMesh(rh, 56, 60)], [new rh.ObjectAttributes()]);
  const ring = plate.instanceDefinitions().get(0).id;
  for (let copy = 0; copy < 150; ++copy) {
    const [x, y] = [110 * (copy % 15), 110 * Math.floor(copy / 15)];
    plate.objects().addInstanceObject(new rh.InstanceReference(ring, rh.Transform.translationXYZ(x, y, 0)),
                                      named(rh, `Ring ${copy + 1}`));
  }
  write('placed_copies.3dm', plate);
});
