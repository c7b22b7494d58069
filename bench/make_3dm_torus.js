// Writes the benchmarks' torus (bench/bench_meshes.h: 2 * n * m triangles,
// major radius 40, minor 15, standing on the bed) as a 3DM mesh in
// millimetres, with the 3DM reader's own library:
//   node make_3dm_torus.js <folder of rhino3dm.js> <output file> <n> <m> [damaged]
// "damaged": the first chunk within the mesh's own data 2^63 - 1 bytes
// long, on which the library spins until the reader's processor time ends
// it (the tests' damage_3dm.js).
'use strict';

const fs = require('fs');
const path = require('path');
const damage = require('../tests/platform/QRNONUtilities/damage_3dm.js');

const [libraryFolder, out, nText, mText, kind] = process.argv.slice(2);
const n = Number(nText), m = Number(mText);

function damaged(bytes) {
  const tree = new damage.ChunkTree(bytes);
  const find = (typecode, inside) =>
    tree.chunks.find((chunk) => chunk.typecode === typecode && (!inside || inside.children.includes(chunk)));
  const record = find(0x20008070, find(0x10000013));
  const nested = find(0x40008000, find(0x0002fffc, find(0x00027ffa, record)));
  if (!nested) throw new Error('the torus file is not laid out as expected');
  return damage.withLength(bytes, nested.at, (1n << 63n) - 1n);
}

require(path.resolve(libraryFolder, 'rhino3dm.js'))().then((rh) => {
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
  const model = new rh.File3dm();
  model.settings().modelUnitSystem = rh.UnitSystem.Millimeters;
  model.objects().addMesh(mesh, null);
  const bytes = model.toByteArray();
  fs.writeFileSync(out, kind === 'damaged' ? damaged(bytes) : bytes);
});
