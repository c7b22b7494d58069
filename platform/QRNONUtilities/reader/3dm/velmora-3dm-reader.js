#!@VELMORA_NODE@
// velmora-3dm-reader: reads one 3DM file for the application in a process of
// its own, as velmora-model-reader reads OBJ and 3DS files
// (platform/QRNONUtilities/QRNModelReaderProcess.h). The build lays it beside
// velmora-print with the reader library, rhino3dm (OpenNURBS built for
// WebAssembly), in the folder "rhino3dm" beside it.
//
// The request is the command line, the file is standard input (read from its
// start), the reply goes to standard output, both as
// platform/QRNONUtilities/QRNModelReaderProtocol.h writes and reads them. The
// application reads the reply as outside input: nothing here is trusted
// there.
//
// What is read: every mesh object, and the meshes that Breps and Extrusions
// hold when they were saved with them (render meshes; the library meshes
// nothing itself), one mesh per object, placed blocks among them, in
// millimetres whatever unit the file states. A file with no such mesh is
// refused as one that holds no mesh.
//
// Bounded besides the request's bounds: the file's chunks are walked where
// the library walks them before it reads a byte (chunksInReach), blocks
// nest no deeper than kMaxBlockDepth, and no more than kMaxVisits objects
// and placements are walked, all counted before the walk. The triangles
// that blocks place count against the request's triangle bound as the
// triangles of any file do, and the copying of them is given processor
// time of its own
// (kMillisecondsPerMillionTriangles). The process ends as soon as the
// application does (watchBounds).
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const { Worker } = require('worker_threads');

// Reply statuses (platform/QRNONUtilities/ModelLoadError.h).
const kSuccess = 0;
const kReadError = 0x201;
const kMalformed = 0x301;
const kNoMesh = 0x303;
const kTooManyTriangles = 0x501;

// Exit statuses: velmora-model-reader's (QRNModelReaderChild.cpp), and one
// for a reader library that cannot be loaded, the shell's "cannot run".
const kRequestRefused = 2;
const kFileUnread = 3;
const kReplyUnwritten = 4;
const kNoLibrary = 127;

// The longest mesh name a reply carries (kMeshReplyMaxName).
const kMaxNameBytes = 256;
// Blocks placed within blocks: deeper than any drawing nests them, and a
// block that places itself ends here.
const kMaxBlockDepth = 32;
// Objects and block members placed in all: blocks that place blocks
// multiply without a byte more (30 blocks deep, each placing the one below
// twice, would be a billion). They are counted before any is walked, each
// block's once, and each one walked costs a few microseconds of processor
// time (a million cost 4 s), so the walk stays well within the 3DM
// reader's floor of seconds. The placements themselves are bounded by the
// triangles they place (a plate of 150 copies is 300 visits); a file of
// many small placements is refused here (a 20-triangle block placed
// 700 x 700 times in 500 KB, 9.8 M triangles, would take the application
// 29 s and 1.1 GB).
const kMaxVisits = 200000;
// The processor time this program's own work on the meshes takes beyond
// the library's read, per million triangles they hold: copying the placed
// meshes into the reply and writing it. A plate of 10 M triangles placed
// by blocks from 370 KB takes 1.6 s to 2 s of it besides the 0.7 s of its
// start and read. The processor bound grows by this once the library's part
// is done (watchBounds), never while the library reads.
const kMillisecondsPerMillionTriangles = 250;
// How often the bounds are looked at.
const kWatchMilliseconds = 5;

// Millimetres per unit of the file's unit system, by the library's names.
// No unit, an unset one and custom units (whose scale the library does not
// give) read as millimetres, as files of the other formats do.
const kMillimetresPerUnit = {
  Angstroms: 1e-7,
  Nanometers: 1e-6,
  Microns: 1e-3,
  Millimeters: 1,
  Centimeters: 10,
  Decimeters: 100,
  Meters: 1e3,
  Dekameters: 1e4,
  Hectometers: 1e5,
  Kilometers: 1e6,
  Megameters: 1e9,
  Gigameters: 1e12,
  Microinches: 25.4e-6,
  Mils: 25.4e-3,
  Inches: 25.4,
  Feet: 304.8,
  Yards: 914.4,
  Miles: 1609344,
  PrinterPoints: 25.4 / 72,
  PrinterPicas: 25.4 / 6,
  NauticalMiles: 1852000,
  AstronomicalUnits: 1.495978707e14,
  LightYears: 9.4607304725808e18,
  Parsecs: 3.0856775814913673e19,
};

// The environment variable that names the descriptor of the lifeline: the
// read end of a pipe whose write end only the application holds
// (platform/lifeline/peer_lifeline.h).
const kLifelineVariable = 'VELMORA_PEER_LIFELINE';

// <format> <file bytes> <max triangles> <milliseconds> <memory bytes>
// <max meshes>; null for anything else.
function readRequest(args) {
  if (args.length !== 6 || args[0] !== '3dm') return null;
  // Past 2^53 a bound only rounds.
  const numbers = args.slice(1).map((word) => (/^[0-9]{1,20}$/.test(word) ? Number(word) : NaN));
  if (numbers.some(Number.isNaN)) return null;
  const [fileBytes, maxTriangles, milliseconds, memoryBytes, maxMeshes] = numbers;
  if (maxMeshes < 1) return null;
  return { fileBytes, maxTriangles, milliseconds, memoryBytes, maxMeshes };
}

// The process's bounds, watched from a thread of its own: the library runs
// on the main thread without a break. A WebAssembly runtime reserves far more
// address space than it uses, so the resident size is bounded, not the
// address space; the processor time as velmora-model-reader's, and the
// more that the function returned allows (allowTriangles: once the library
// has read the file and the triangles to copy are counted, their share).
// Past either, or once the lifeline reads as ended (the application is
// gone, however it ended), the process ends at once (no reply: the
// application counts the file as one that cannot be read). The lifeline is
// opened anew without blocking, so that a look at it never holds the watch
// up.
function watchBounds(request) {
  const watch = `
    const fs = require('fs');
    const { workerData: bound } = require('worker_threads');
    const more = new Int32Array(bound.more);
    let lifeline = null;
    if (/^[0-9]+$/.test(bound.lifeline)) {
      try {
        lifeline = fs.openSync('/proc/self/fd/' + bound.lifeline, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
        if (!fs.fstatSync(lifeline).isFIFO()) lifeline = null;
      } catch (error) {
        lifeline = null;  // a descriptor that is no pipe is no lifeline
      }
    }
    const byte = Buffer.alloc(1);
    setInterval(() => {
      const cpu = process.cpuUsage();
      if (process.memoryUsage.rss() > bound.memoryBytes ||
          (cpu.user + cpu.system) / 1000 > bound.milliseconds + Atomics.load(more, 0))
        process.kill(process.pid, 'SIGKILL');
      if (lifeline === null) return;
      try {
        if (fs.readSync(lifeline, byte, 0, 1, null) === 0) process.kill(process.pid, 'SIGKILL');
      } catch (error) {
        if (error.code !== 'EAGAIN') lifeline = null;
      }
    }, ${kWatchMilliseconds});`;
  const bounds = {
    memoryBytes: request.memoryBytes,
    milliseconds: request.milliseconds,
    more: new SharedArrayBuffer(4),
    lifeline: process.env[kLifelineVariable] || '',
  };
  new Worker(watch, { eval: true, workerData: bounds }).unref();
  const more = new Int32Array(bounds.more);
  return (triangles) => {
    const milliseconds = Math.ceil(triangles / 1e6 * kMillisecondsPerMillionTriangles);
    Atomics.store(more, 0, Math.min(milliseconds, 0x7fffffff));
  };
}

// Whether every chunk where the library reads one chunk after another lies
// within the bytes left, before the library reads the file: the top level
// to the end-of-file chunk, each table's records to the table's end, each
// object record's chunks to the record's end and the chunks of each
// object's class chunk (the one an object record holds, or the one another
// record starts with) to the class's end. A 3DM file is a 32-byte header
// ("3D Geometry File Format " and its version in 8 characters) and chunks:
// a u32 typecode and a length (u32 before version 50, u64 from it),
// little-endian; a typecode with its top bit set has no body (the length is
// its value), one with bit 0x8000 ends its body with a CRC-32 of the body's
// own bytes (the chunks' headers are in no checksum). The library takes a
// length far past the end as true and spins on it, half a minute at
// 2^63 bytes, and reads a checksummed chunk shorter than its checksum over
// and over. Chunks within an object's own data lie where only its reader
// knows: the processor-time bound ends what spins there. A header that
// cannot be read leaves the file to the library.
function chunksInReach(file) {
  const kHeaderBytes = 32;
  const kShort = 0x80000000;
  const kChecksummed = 0x8000;
  const kEndOfFile = 0x00007fff;
  const kEndOfTable = 0xffffffff;
  const kObjectRecord = 0x20008070;
  const kObjectRecordEnd = 0x8200007f;
  const kClass = 0x00027ffa;
  const kClassEnd = 0x80027fff;
  const version = Buffer.from(file.subarray(24, kHeaderBytes)).toString('latin1');
  if (file.length < kHeaderBytes || !/^ *[0-9]+$/.test(version)) return true;
  const lengthBytes = Number(version) >= 50 ? 8 : 4;
  const view = new DataView(file.buffer, file.byteOffset, file.byteLength);
  // The chunk at `at`, within `end`: { typecode, body, end, dataEnd }; null
  // for one past `end` or shorter than its checksum; undefined where no
  // header fits.
  const chunkAt = (at, end) => {
    if (end - at < 4 + lengthBytes) return undefined;
    const typecode = view.getUint32(at, true);
    const body = at + 4 + lengthBytes;
    if (typecode >= kShort) return { typecode, body, end: body, dataEnd: body };
    const length = lengthBytes === 8 ? view.getBigUint64(at + 4, true) : BigInt(view.getUint32(at + 4, true));
    const checksummed = (typecode & kChecksummed) !== 0;
    if (length > BigInt(end - body) || (checksummed && length < 4n)) return null;
    const chunkEnd = body + Number(length);
    return { typecode, body, end: chunkEnd, dataEnd: checksummed ? chunkEnd - 4 : chunkEnd };
  };
  // The chunks from `at` on, one after another, up to the one typed `last`
  // or to `end`; within(chunk) looks into each.
  const walk = (at, end, last, within) => {
    for (;;) {
      const chunk = chunkAt(at, end);
      if (chunk === undefined) return true;
      if (chunk === null || (within && !within(chunk))) return false;
      if (chunk.typecode === last) return true;
      at = chunk.end;
    }
  };
  const objectClass = (chunk) => chunk.typecode !== kClass || walk(chunk.body, chunk.end, kClassEnd, null);
  const record = (chunk) => {
    if (chunk.typecode === kObjectRecord) return walk(chunk.body, chunk.dataEnd, kObjectRecordEnd, objectClass);
    if (chunk.dataEnd - chunk.body < 4 || view.getUint32(chunk.body, true) !== kClass) return true;
    const first = chunkAt(chunk.body, chunk.dataEnd);
    return first !== null && (first === undefined || objectClass(first));
  };
  const table = (chunk) => chunk.typecode >>> 28 !== 1 || walk(chunk.body, chunk.end, kEndOfTable, record);
  return walk(kHeaderBytes, file.length, kEndOfFile, table);
}

// The file, read from its start through the descriptor the application
// opened; null when it is shorter than the request says.
function readFile(size) {
  const bytes = new Uint8Array(size);
  for (let done = 0; done < size;) {
    const n = fs.readSync(0, bytes, done, size - done, done);
    if (n <= 0) return null;
    done += n;
  }
  return bytes;
}

function isType(geometry, type) {
  return geometry.objectType.value === type.value;
}

// One mesh of the library as plain arrays in the file's coordinates, copied
// out of the library's memory (which moves when it grows). Quads come as two
// triangles.
function meshArrays(mesh) {
  const buffers = mesh.toThreejsBuffers(false);
  const positions = new Float32Array(buffers.position);
  const triangles = new Uint32Array(buffers.index);
  const vertices = positions.length / 3;
  let colours = null;
  if (buffers.color && buffers.color.length === 3 * vertices) {
    colours = new Uint8Array(4 * vertices);
    for (let v = 0; v < vertices; ++v) {
      for (let k = 0; k < 3; ++k) {
        const c = buffers.color[3 * v + k];
        colours[4 * v + k] = Number.isFinite(c) ? Math.round(Math.min(Math.max(c, 0), 1) * 255) : 0;
      }
      colours[4 * v + 3] = 255;
    }
  }
  return { positions, triangles, colours };
}

// The meshes an object's own geometry holds: a mesh is one, a Brep holds
// one for each face and an Extrusion one when they were saved with them.
// SubDs are left out: the library gives no access to their meshes. Curves,
// points and annotations have no surface.
function meshesOf(rh, geometry) {
  if (isType(geometry, rh.ObjectType.Mesh)) return [meshArrays(geometry)];
  const held = [];
  if (isType(geometry, rh.ObjectType.Brep)) {
    const faces = geometry.faces();
    for (let f = 0; f < faces.count; ++f) {
      const mesh = faces.get(f).getMesh(rh.MeshType.Any);
      if (mesh) held.push(meshArrays(mesh));
    }
  } else if (isType(geometry, rh.ObjectType.Extrusion)) {
    const mesh = geometry.getMesh(rh.MeshType.Any);
    if (mesh) held.push(meshArrays(mesh));
  }
  return held;
}

class TooManyTriangles extends Error {}
class Malformed extends Error {}

// 4x4 row-major transforms.
function multiply(a, b) {
  const m = new Float64Array(16);
  for (let r = 0; r < 4; ++r)
    for (let c = 0; c < 4; ++c)
      for (let k = 0; k < 4; ++k) m[4 * r + c] += a[4 * r + k] * b[4 * k + c];
  return m;
}

// Walks the model's objects into placed meshes. What each object places
// is counted first, each block's placements once however often it is
// placed (count), against the request's triangle bound and kMaxVisits, so
// that a file of too many is refused before a single placement is walked
// or a placed mesh built (joined). Each object is asked for its meshes or
// its block once; held counts the triangles so described.
class Placer {
  constructor(rh, model, maxTriangles) {
    this.rh = rh;
    this.model = model;
    this.maxTriangles = maxTriangles;
    this.triangles = 0;
    this.held = 0;
    this.visits = 0;
    this.blocks = new Map();  // block id -> what its members place
    this.inside = new Map();  // block id -> { visits, triangles, depth } of its members
  }

  // What a geometry places: the block it names, where; or its own meshes.
  describe(geometry) {
    if (isType(geometry, this.rh.ObjectType.InstanceReference))
      return { block: geometry.parentIdefId, xform: Float64Array.from(geometry.xform.toFloatArray(true)) };
    const meshes = meshesOf(this.rh, geometry);
    for (const arrays of meshes) this.held += arrays.triangles.length / 3;
    return { meshes };
  }

  // Counts what `item` places among everything placed: more than the
  // bounds allow is too many triangles.
  count(item) {
    const placed = this.placements(item, 0);
    this.visits += placed.visits;
    this.triangles += placed.triangles;
    if (this.visits > kMaxVisits || this.triangles > this.maxTriangles) throw new TooManyTriangles();
  }

  // What `item` places where it lies `depth` blocks deep: { visits,
  // triangles, depth }, the last the blocks nested below it. Blocks nested
  // kMaxBlockDepth deep (a block that places itself among them) are damage.
  placements(item, depth) {
    if (item.block === undefined) {
      let triangles = 0;
      for (const arrays of item.meshes) triangles += arrays.triangles.length / 3;
      return { visits: 1, triangles, depth: 0 };
    }
    if (depth >= kMaxBlockDepth) throw new Malformed('blocks nested too deep');
    let inside = this.inside.get(item.block);
    if (!inside) {
      inside = { visits: 0, triangles: 0, depth: 0 };
      for (const member of this.members(item.block)) {
        const placed = this.placements(member, depth + 1);
        inside.visits += placed.visits;
        inside.triangles += placed.triangles;
        inside.depth = Math.max(inside.depth, placed.depth);
      }
      this.inside.set(item.block, inside);
    }
    if (depth + inside.depth + 1 > kMaxBlockDepth) throw new Malformed('blocks nested too deep');
    return { visits: 1 + inside.visits, triangles: inside.triangles, depth: inside.depth + 1 };
  }

  // The placed meshes of what `item` describes, once counted: out gets
  // { arrays, transform or null } for each.
  place(item, transform, out) {
    if (item.block !== undefined) {
      const combined = transform ? multiply(transform, item.xform) : item.xform;
      for (const member of this.members(item.block)) this.place(member, combined, out);
      return;
    }
    for (const arrays of item.meshes) out.push({ arrays, transform });
  }

  // What a block's members place (a block the file does not hold: nothing).
  members(id) {
    let members = this.blocks.get(id);
    if (members) return members;
    members = [];
    const block = this.model.instanceDefinitions().findId(id);
    if (block) {
      for (const memberId of block.getObjectIds()) {
        const object = this.model.objects().findId(memberId);
        const geometry = object && object.geometry();
        if (geometry) members.push(this.describe(geometry));
      }
    }
    this.blocks.set(id, members);
    return members;
  }
}

// Placed meshes joined into one mesh, transformed and scaled to millimetres.
function joined(name, placed, scale) {
  if (placed.length === 1 && !placed[0].transform && scale === 1)
    return { name, ...placed[0].arrays };  // a mesh object as it is: nothing to copy
  let vertices = 0, triangles = 0;
  for (const { arrays } of placed) {
    vertices += arrays.positions.length / 3;
    triangles += arrays.triangles.length / 3;
  }
  const coloured = placed.every(({ arrays }) => arrays.colours);
  const mesh = {
    name,
    positions: new Float32Array(3 * vertices),
    triangles: new Uint32Array(3 * triangles),
    colours: coloured ? new Uint8Array(4 * vertices) : null,
  };
  let v = 0, t = 0;
  for (const { arrays, transform: m } of placed) {
    const p = arrays.positions;
    for (let i = 0; i < p.length; i += 3) {
      const x = p[i], y = p[i + 1], z = p[i + 2];
      const at = 3 * v + i;
      if (m) {
        const w = m[12] * x + m[13] * y + m[14] * z + m[15];
        const f = (w === 1 || w === 0 ? 1 : 1 / w) * scale;
        mesh.positions[at] = (m[0] * x + m[1] * y + m[2] * z + m[3]) * f;
        mesh.positions[at + 1] = (m[4] * x + m[5] * y + m[6] * z + m[7]) * f;
        mesh.positions[at + 2] = (m[8] * x + m[9] * y + m[10] * z + m[11]) * f;
      } else {
        mesh.positions[at] = x * scale;
        mesh.positions[at + 1] = y * scale;
        mesh.positions[at + 2] = z * scale;
      }
    }
    for (let i = 0; i < arrays.triangles.length; ++i) mesh.triangles[3 * t + i] = arrays.triangles[i] + v;
    if (coloured) mesh.colours.set(arrays.colours, 4 * v);
    v += p.length / 3;
    t += arrays.triangles.length / 3;
  }
  return mesh;
}

function millimetresPerUnit(rh, model) {
  const unit = model.settings().modelUnitSystem;
  for (const [name, millimetres] of Object.entries(kMillimetresPerUnit))
    if (rh.UnitSystem[name] && rh.UnitSystem[name].value === unit.value) return millimetres;
  return 1;
}

// The meshes of the file: [status, meshes]. allowTriangles(count) is told
// how many triangles are to be copied, before they are.
function readMeshes(rh, file, request, allowTriangles) {
  if (!chunksInReach(file)) return [kMalformed, []];
  const model = rh.File3dm.fromByteArray(file);
  if (!model) return [kMalformed, []];
  const scale = millimetresPerUnit(rh, model);
  const placer = new Placer(rh, model, request.maxTriangles);
  const objects = model.objects();
  const described = [];
  const found = [];
  try {
    for (let i = 0; i < objects.count; ++i) {
      const object = objects.get(i);
      const geometry = object && object.geometry();
      if (!geometry) continue;  // the table counts lights too
      const attributes = object.attributes();
      // A block's members show only where it is placed; a layout's objects
      // are no part of the model.
      if (attributes.isInstanceDefinitionObject) continue;
      if (attributes.activeSpace.value === rh.ActiveSpace.PageSpace.value) continue;
      described.push({ name: attributes.name || '', item: placer.describe(geometry) });
      // The objects' own meshes are all in the reply.
      if (placer.held > request.maxTriangles) throw new TooManyTriangles();
    }
    for (const { item } of described) placer.count(item);
    for (const { name, item } of described) {
      const placed = [];
      placer.place(item, null, placed);
      if (placed.length > 0) found.push({ name, placed });
    }
  } catch (error) {
    if (error instanceof TooManyTriangles) return [kTooManyTriangles, []];
    if (error instanceof Malformed) return [kMalformed, []];
    throw error;
  }
  allowTriangles(placer.triangles);
  const solid = found.filter(({ placed }) => placed.some(({ arrays }) => arrays.triangles.length > 0));
  if (solid.length === 0) return [kNoMesh, []];
  // No more meshes than the request allows: the objects past the last one
  // allowed are joined into it.
  const kept = solid.slice(0, request.maxMeshes - 1);
  const rest = solid.slice(request.maxMeshes - 1);
  if (rest.length > 0) kept.push({ name: rest[0].name, placed: rest.flatMap(({ placed }) => placed) });
  return [kSuccess, kept.map(({ name, placed }) => joined(name, placed, scale))];
}

// A name cut to the reply's longest, at a character's edge.
function nameBytes(name) {
  const bytes = Buffer.from(name, 'utf8');
  if (bytes.length <= kMaxNameBytes) return bytes;
  let end = kMaxNameBytes;
  while (end > 0 && (bytes[end] & 0xc0) === 0x80) --end;
  return bytes.subarray(0, end);
}

// The reply, little-endian throughout.
function writeReply(status, meshes) {
  if (status !== kSuccess) meshes = [];
  const names = meshes.map((mesh) => nameBytes(mesh.name));
  let size = 12;
  meshes.forEach((mesh, m) => {
    size += 4 + names[m].length + 9 + 4 * mesh.positions.length + 4 * mesh.triangles.length;
    if (mesh.colours) size += mesh.colours.length;
  });
  const out = Buffer.allocUnsafe(size);  // every byte is written below
  let at = out.write('VMR1', 0, 'latin1');
  at = out.writeUInt32LE(status, at);
  at = out.writeUInt32LE(meshes.length, at);
  const little = os.endianness() === 'LE';
  const words = (array) => {
    if (little) {
      out.set(new Uint8Array(array.buffer, array.byteOffset, array.byteLength), at);
      at += array.byteLength;
    } else {
      const write = array instanceof Float32Array ? 'writeFloatLE' : 'writeUInt32LE';
      for (const value of array) at = out[write](value, at);
    }
  };
  meshes.forEach((mesh, m) => {
    at = out.writeUInt32LE(names[m].length, at);
    at += names[m].copy(out, at);
    at = out.writeUInt32LE(mesh.positions.length / 3, at);
    at = out.writeUInt32LE(mesh.triangles.length / 3, at);
    at = out.writeUInt8(mesh.colours ? 1 : 0, at);
    words(mesh.positions);
    if (mesh.colours) {
      out.set(mesh.colours, at);
      at += mesh.colours.length;
    }
    words(mesh.triangles);
  });
  if (at !== size) throw new Error('reply size miscounted');
  return out;
}

function writeAll(bytes) {
  const pause = new Int32Array(new SharedArrayBuffer(4));
  for (let done = 0; done < bytes.length;) {
    try {
      done += fs.writeSync(1, bytes, done, bytes.length - done);
    } catch (error) {
      if (error.code !== 'EAGAIN') throw error;
      Atomics.wait(pause, 0, 0, 1);  // a full pipe the application drains
    }
  }
}

function cannotRun(why) {
  process.stderr.write(`velmora-3dm-reader: the reader library cannot be loaded: ${why}\n`);
  process.exit(kNoLibrary);
}

async function main() {
  const request = readRequest(process.argv.slice(2));
  if (!request) process.exit(kRequestRefused);
  const allowTriangles = watchBounds(request);

  // The library beside this program, by its path: never one found elsewhere.
  const library = path.join(__dirname, 'rhino3dm', 'rhino3dm.js');
  let rh;
  try {
    rh = await require(library)();
  } catch (error) {
    cannotRun(`${library}: ${error && error.message ? error.message.split('\n')[0] : error}`);
  }

  let file = null;
  try {
    file = readFile(request.fileBytes);
  } catch (error) {
    file = null;
  }
  if (!file) process.exit(kFileUnread);

  let status, meshes = [];
  try {
    [status, meshes] = readMeshes(rh, file, request, allowTriangles);
  } catch (error) {
    // The library aborted or trapped (out of memory among others), or no
    // room was left here: as a crash of velmora-model-reader. Anything else
    // it throws: a file it refuses.
    status = error instanceof WebAssembly.RuntimeError || error instanceof RangeError ? kReadError
                                                                                       : kMalformed;
    meshes = [];
  }
  try {
    writeAll(writeReply(status, meshes));
  } catch (error) {
    process.exit(kReplyUnwritten);
  }
  process.exit(0);
}

main().catch(() => process.exit(kReplyUnwritten));
