// Damages 3DM files for the tests, as a torn write or a fuzzer would, with
// every checksum of the format made right again, so that the damage gets
// past the library's checks into its parsing:
//   - a chunk's length set far past the end of the file;
//   - two bytes of the object table zeroed.
//
// A 3DM file is a 32-byte header ("3D Geometry File Format " and the
// version, right-aligned in 8 characters) and then chunks: a u32 typecode
// and a length (u32 before version 50, i64 from it; little-endian). A
// typecode with the top bit set is a short chunk: its length field is its
// value and nothing follows. Any other chunk's body follows its header;
// with bit 0x8000 set, the last four bytes of the body are a CRC-32 of the
// bytes written into the chunk itself, leaving out the chunks nested in it,
// headers and all. Tables (0x1000xxxx), most of their records (0x2000xxxx)
// and an object's class chunk (0x00027ffa) are chunks end to end; the data
// of an object holds its nested chunks wherever its writer put them, found
// here as chunks whose own checksums hold.
//
//   node damage_3dm.js <3dm file> <count> <seed> <output folder>
// or, from a script, damagedFiles, withLength and withZeroedBytes below.
'use strict';

const zlib = require('zlib');

const kHeaderBytes = 32;
const kShort = 0x80000000;
const kCrc = 0x8000;
const kTable = 0x10000000;
const kRecord = 0x20000000;
const kObjectTable = 0x10000013;
const kClass = 0x00027ffa;
// Typecodes of the chunks an object's writer nests in its data.
const kNestedInData = new Set([0x40008000, kClass, 0x0002fffb, 0x0002fffc, 0x0002fffd, 0x80027fff]);

function lengthBytes(bytes) {
  const version = Number(Buffer.from(bytes.subarray(24, 32)).toString('latin1').trim());
  return version >= 50 ? 8 : 4;
}

// A deterministic generator of numbers in [0, 1).
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

class ChunkTree {
  constructor(bytes) {
    this.bytes = bytes;
    this.view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    this.lengthBytes = lengthBytes(bytes);
    this.chunks = [];
    const flatten = (chunk) => {
      this.chunks.push(chunk);
      chunk.children.forEach(flatten);
    };
    for (const chunk of this.chunksBetween(kHeaderBytes, bytes.length) || []) flatten(this.build(chunk));
  }

  header(at, end) {
    const headerEnd = at + 4 + this.lengthBytes;
    if (headerEnd > end) return null;
    const typecode = this.view.getUint32(at, true);
    const length = this.lengthBytes === 8 ? Number(this.view.getBigInt64(at + 4, true))
                                          : this.view.getInt32(at + 4, true);
    const chunk = { at, typecode, length, body: headerEnd, end: headerEnd, short: true, crc: false, children: [] };
    if ((typecode & kShort) >>> 0) return chunk;
    if (length < 0 || headerEnd + length > end) return null;
    chunk.short = false;
    chunk.end = headerEnd + length;
    chunk.crc = (typecode & kCrc) !== 0;
    return chunk.crc && length < 4 ? null : chunk;
  }

  // The chunks from `at` to `end` end to end, or null when they are not.
  chunksBetween(at, end) {
    const found = [];
    while (at < end) {
      const chunk = this.header(at, end);
      if (!chunk) return null;
      found.push(chunk);
      at = chunk.end;
    }
    return found;
  }

  dataEnd(chunk) { return chunk.crc ? chunk.end - 4 : chunk.end; }

  // The chunk with the chunks nested in it.
  build(chunk) {
    if (chunk.short) return chunk;
    const top = (chunk.typecode & 0xf0000000) >>> 0;
    const laidOut = top === kTable || top === kRecord || chunk.typecode === kClass
        ? this.chunksBetween(chunk.body, this.dataEnd(chunk)) : null;
    if (laidOut) {
      chunk.children = laidOut.map((child) => this.build(child));
      return chunk;
    }
    if (chunk.typecode === 1 || chunk.typecode === 0x00007fff) return chunk;  // comment, end of file
    // Data: the chunks nested in it are those whose checksums hold.
    for (let at = chunk.body; at + 4 + this.lengthBytes <= this.dataEnd(chunk);) {
      let nested = kNestedInData.has(this.view.getUint32(at, true))
          ? this.header(at, this.dataEnd(chunk)) : null;
      if (nested && !nested.short) {
        nested = this.build(nested);
        const holds = nested.crc ? this.crcHolds(nested) : nested.typecode === kClass && nested.children.length > 0;
        if (!holds) nested = null;
      }
      if (nested) {
        chunk.children.push(nested);
        at = nested.end;
      } else {
        ++at;
      }
    }
    return chunk;
  }

  // The bytes written into the chunk itself, as `bytes` has them: its data
  // less its nested chunks.
  direct(chunk, bytes = this.bytes) {
    const parts = [];
    let at = chunk.body;
    for (const child of chunk.children) {
      parts.push(bytes.subarray(at, child.at));
      at = child.end;
    }
    parts.push(bytes.subarray(at, this.dataEnd(chunk)));
    return Buffer.concat(parts);
  }

  crcHolds(chunk) {
    return zlib.crc32(this.direct(chunk)) === this.view.getUint32(chunk.end - 4, true);
  }

  // The innermost chunk with a checksum whose own bytes hold `at`.
  checksummed(at) {
    for (const chunk of this.chunks) {
      if (!chunk.crc || at < chunk.body || at >= chunk.end - 4) continue;
      if (!chunk.children.some((child) => at >= child.at && at < child.end)) return chunk;
    }
    return null;
  }
}

// A copy of the file with the length of the chunk at `at` set to `length`
// (a BigInt). A chunk's header is in no checksum: none needs mending.
function withLength(original, at, length) {
  const bytes = Uint8Array.from(original);
  const view = new DataView(bytes.buffer);
  if (lengthBytes(original) === 8) view.setBigInt64(at + 4, BigInt.asIntN(64, length), true);
  else view.setInt32(at + 4, Number(BigInt.asIntN(32, length)), true);
  return bytes;
}

// A copy of the file with the bytes at `at` replaced, and the checksums
// that cover them, if any do, made right.
function withBytes(original, at, replacement, tree = new ChunkTree(original)) {
  const bytes = Uint8Array.from(original);
  bytes.set(replacement, at);
  const view = new DataView(bytes.buffer);
  const owners = new Set();
  for (let byte = at; byte < at + replacement.length; ++byte) owners.add(tree.checksummed(byte));
  for (const owner of owners)
    if (owner && tree.crcHolds(owner)) view.setUint32(owner.end - 4, zlib.crc32(tree.direct(owner, bytes)), true);
  return bytes;
}

// A copy of the file with the two bytes at `at` zeroed, checksums made right.
function withZeroedBytes(original, at, tree = new ChunkTree(original)) {
  return withBytes(original, at, new Uint8Array(2), tree);
}

// Lengths far past the end of a file of `size` bytes: some only just out
// of reach, some near the largest a length can be.
function farLength(size, pick) {
  switch (pick(4)) {
    case 0: return BigInt(size + 1 + pick(1 << 30));
    case 1: return (1n << 62n) + BigInt(pick(1 << 30));
    case 2: return (1n << 63n) - 1n - BigInt(pick(1 << 30));
    default: return (1n << 32n) + BigInt(pick(1 << 30));
  }
}

// count damaged copies of a 3DM file, alternately of each kind, the same
// for the same seed: { kind, at, bytes }. A checksum is made right only
// where the walk reproduces it.
function damagedFiles(original, count, seed) {
  const next = random(seed);
  const pick = (n) => Math.floor(next() * n);
  const tree = new ChunkTree(original);
  const long = tree.chunks.filter((chunk) => !chunk.short);
  const table = tree.chunks.find((chunk) => chunk.typecode === kObjectTable);
  const out = [];
  while (out.length < count) {
    if (out.length % 2 === 0 || !table || table.length < 2) {
      const { at } = long[pick(long.length)];
      out.push({ kind: 'length', at, bytes: withLength(original, at, farLength(original.length, pick)) });
    } else {
      const at = table.body + pick(table.length - 1);
      out.push({ kind: 'zeroed', at, bytes: withZeroedBytes(original, at, tree) });
    }
  }
  return out;
}

// node damage_3dm.js <3dm file> <count> <seed> <output folder>
if (require.main === module) {
  const fs = require('fs');
  const path = require('path');
  const [file, count, seed, out] = process.argv.slice(2);
  const base = path.basename(file, '.3dm');
  fs.mkdirSync(out, { recursive: true });
  damagedFiles(new Uint8Array(fs.readFileSync(file)), Number(count), Number(seed)).forEach(
      ({ kind, at, bytes }, i) => fs.writeFileSync(path.join(out, `${base}_${i}_${kind}_${at}.3dm`), bytes));
}

module.exports = { ChunkTree, damagedFiles, withBytes, withLength, withZeroedBytes };
