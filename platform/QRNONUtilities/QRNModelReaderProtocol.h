// What the application and the reader program say to each other when a
// model file is read in a process of its own (QRNModelReaderProcess.h is
// the application's side, QRNModelReaderChild.h the program's): both
// directions, each written and read here. The 3DM reader program
// (reader/3dm/velmora-3dm-reader.js) reads the same request and writes the
// same reply in JavaScript; its replies are read here too.
//
// The request is the program's command line:
//   <program> <format> <file bytes> <max triangles> <milliseconds> <memory bytes>
//             <max meshes>
// with the model file as its standard input (read from its start) and its
// reply as its standard output. A reply holds no more meshes than the
// request allows: the program joins the file's meshes past the last one
// allowed into it.
//
// The reply is binary, little-endian throughout:
//   "VMR1", u32 status (0 or a ModelLoadError code), u32 mesh count, then
//   per mesh: u32 name bytes, the name (UTF-8), u32 vertex count, u32
//   triangle count, u8 1 when vertex colours follow, vertex count x three
//   f32 (x, y, z), [vertex count x four u8 (red, green, blue, alpha)],
//   triangle count x three u32 vertex indexes;
// and nothing after the last mesh. A reply with a status other than 0 has
// no meshes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/QRNONUtilities/QRNRawMesh.h"

struct QRNModelReaderRequest {
  std::string format;  // "obj" or "3ds"; "3dm" for velmora-3dm-reader
  std::uint64_t fileBytes = 0;
  std::uint64_t maxTriangles = 0;
  std::uint64_t milliseconds = 0;  // processor time
  std::uint64_t memoryBytes = 0;   // address space
  std::uint64_t maxMeshes = 1;     // in the reply; at least 1
};

// The command line's arguments after the program's name, and back; false
// for arguments that are not a request.
std::vector<std::string> WriteReaderRequest(const QRNModelReaderRequest& request);
bool ReadReaderRequest(int argc, const char* const* argv, QRNModelReaderRequest& request);

// The longest mesh name a reply carries; the writer cuts longer ones.
inline constexpr std::size_t kMeshReplyMaxName = 256;

std::vector<std::uint8_t> WriteMeshReply(int status, const std::vector<QRNRawMesh>& meshes);

// Reads a reply: false for anything but a whole reply of the form above (a
// count larger than the bytes left, more meshes than max_meshes, a name
// longer than the writer writes, bytes after the last mesh). Indexes and
// coordinates are as the reply has them: the mesh builder checks them.
bool ReadMeshReply(std::span<const std::uint8_t> bytes, std::uint64_t max_meshes, int& status,
                   std::vector<QRNRawMesh>& meshes);
