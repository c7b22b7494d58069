// Reads a model file of a format we do not read ourselves (OBJ, 3DS, 3DM)
// through a reader program, in a process of its own: whatever the reader
// library does with a file (crashes, hangs, corrupts its heap, allocates
// without end) ends that process, never the application, and the file
// counts as one that cannot be read.
//
// The program (ModelReaderProgram; for 3DM Model3dmReaderProgram, a Node.js
// program over the format's own library) gets the file as its standard
// input and the bounds with its request (QRNModelReaderProtocol.h); it sets
// them on itself (processor time: ReaderProcessorMilliseconds). Here it is
// bounded again: it is killed once its wall time is over
// (ReaderMilliseconds: more for a larger file) or its reply grows larger
// than the limits allow, and it is always reaped before this returns. It
// holds a lifeline (platform/lifeline/peer_lifeline.h) whose write end only
// this call holds: if the application ends meanwhile, however, the program
// ends too. Its reply is outside input: counts are bounded by the bytes and
// the limits, indexes and coordinates are checked when the meshes are
// built (QRNMeshBuilder). Safe to call from any thread.
//
// A program that cannot be started (missing, not executable, not a program
// for this machine, a library it needs missing) is told apart from a file
// that cannot be read: kModelLoadReaderNotStarted, with the program and the
// reason kept for whoever tells the user (LastModelReaderStartFailure,
// QRNModelLoadLimits.h).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/QRNONUtilities/QRNModelFormat.h"
#include "platform/QRNONUtilities/QRNModelLoadLimits.h"
#include "platform/QRNONUtilities/QRNRawMesh.h"

// fd: the model file (read from its start, not closed), file_bytes its
// size as checked. 0 with the file's meshes; kModelLoadReaderNotStarted
// when the program cannot be started; kModelLoadReadError when it fails,
// crashes, runs out of time or memory or answers with anything but a reply;
// else the status the program answered (kModelLoadMalformed for a file the
// library refused, kModelLoadNoMesh for a 3DM file without a mesh,
// kModelLoadTooManyTriangles).
int ReadInReaderProcess(QRNModelFormat format, int fd, std::uint64_t file_bytes,
                        const QRNModelLoadLimits& limits, std::vector<QRNRawMesh>& meshes);

// The program's reply as the application takes it: 0 with its meshes, the
// status it answered, kModelLoadTooManyTriangles for more triangles than
// the limit, or kModelLoadReadError for anything but a reply (more meshes
// than the limit among them).
int ReadReaderReply(std::span<const std::uint8_t> bytes, const QRNModelLoadLimits& limits,
                    std::vector<QRNRawMesh>& meshes);
