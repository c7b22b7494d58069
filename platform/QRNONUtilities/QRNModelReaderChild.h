// The reader program's side of reading a model file in a process of its
// own (QRNModelReaderProtocol.h): it bounds itself before it reads a byte
// (CPU time, address space, no core file), ends as soon as the application
// does (its lifeline, QRNModelReaderProcess.cpp), reads the file from its
// standard input, has it read and writes the reply.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/QRNONUtilities/QRNModelReaderProtocol.h"

// Reads the meshes of a file: 0 or a ModelLoadError code.
using QRNModelReaderFunction =
    std::function<int(const QRNModelReaderRequest& request, std::span<const std::uint8_t> file,
                      std::vector<QRNRawMesh>& meshes)>;

// The program's main. Ends the process: with status 0 once the reply is
// written, else non-zero (a request it cannot take, a file it cannot
// read, a reply it cannot write).
[[noreturn]] void ModelReaderMain(int argc, char** argv, const QRNModelReaderFunction& read);
