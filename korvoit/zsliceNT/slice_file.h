// The slice file: a text header that records the run's options (the same
// lines open the message file), a binary preamble, then one layer block per
// layer, each a layer header followed by contour records
// (POLYLIST::write_polylist). The build-file generator reads these files
// back; every number is little-endian, coordinates are 32-bit floats in
// high-fidelity mode and 16-bit words otherwise.
#pragma once

#include <cstdint>
#include <string>

class CSLICELAYER;
class CSLICELAYERLIST;
class PART;
class STREAM;

// Block tags written by the layer slicer (names as the generator's reader
// knows them). Tags not listed here are known to the reader but written by
// nothing in the slicer.
inline constexpr int SLI_L = 0;                           // layer header
inline constexpr int SLI_LB = 1;                          // layer border
inline constexpr int SLI_DB = 9;                          // down-facing border
inline constexpr int SLI_UB = 12;                         // up-facing border
inline constexpr int SLI_LBP = 22;                        // first boundary of a layer
inline constexpr int SLI_SB = 26;                         // support vectors
inline constexpr int SLI_SDIB = 28;                       // support vectors
inline constexpr int SLI_SUIB = 29;                       // support vectors
inline constexpr int SLI_KORVOSPB = 30;                   // support contours
inline constexpr int SLI_KORVO_RAFT_PLATFORM_LAYER = 34;  // first raft layer
inline constexpr int SLI_KORVO_RAFT_LAYER = 35;           // middle raft layers
inline constexpr int SLI_KORVO_RAFT_PART_LAYER = 36;      // last raft layer
inline constexpr int SLI_SSB = 37;                        // soluble support
inline constexpr int SLI_LBPADD = 221;                    // further boundaries
inline constexpr int SLI_LBPIN = 222;                     // innermost of several boundaries
inline constexpr int SLI_SKBOUT = 227;                    // skirt

// The first text of every slice and message file.
inline constexpr const char* kSliceHeaderTag = "!SLICE= CONTOUR";
// Lines of the parameter list are wrapped before this column.
inline constexpr int kSliceHeaderWrapColumn = 80;
// The marker that ends the text header (byte 26, the text end of old
// systems, then the format's fixed bytes); the reader scans for its 0x1A.
inline constexpr unsigned char ctrlz_block[7] = {0x1A, 0x01, 0x02, 0x01, 0x02, 0x03, 0x04};

// The line end of header lines on this stream: "\r\n" when the run asked
// for carriage returns and the stream is a binary slice file, else "\n".
const char* slice_line_end(const STREAM* stream);

// The version text read as a number ("4.00" gives 4.0; text without a
// number gives 0.0), as the preamble stores it.
float slice_version_value(const std::string& version);

// The binary preamble after the text header: the marker block, the machine
// type, 8 reserved zero bytes and the version float.
void writeSlicePreamble(STREAM* stream, std::int32_t machineType, float version);

// The text header of the run record `ui` (header line and parameter list),
// as the message file starts.
void writeSliceTextHeader(STREAM* stream);
// Text header and preamble of a slice file of the run record `ui` with the
// given version float (the raft writer passes 0.0).
void writeSliceFileHeader(STREAM* stream, float version);

// A layer header: tag 0, z (a float in high-fidelity mode, else a signed
// 32-bit integer truncated toward zero), the layer flag and two zero words.
// Returns 0, or 1 when any of its fields could not be written.
int writeLayerBlockHeader(STREAM* stream, float z, std::int32_t layerFlag);

// Ends the run with the system's error text when anything written to the
// stream so far has failed (buffered data is flushed first). Writers call
// it before they close a slice file, so a full disk never leaves a cut-off
// file reported as written.
void checkSliceFileWritten(STREAM* stream);

// The z offset of the main slice file: raft layers times the thickness of
// the first layer, 0 without raft layers or without layers.
float sliceZOffset(int raftLayerCount, const CSLICELAYER* firstLayer);

// One layer block: adds zOffset to the layer's z (the sum stays in the
// layer), writes the layer header with the run's layer flag, then the
// boundary and border records in their order. part is not used. Returns 0;
// a failed write ends the run.
int outputKVFSLILayer(PART* part, CSLICELAYER* layer, STREAM* stream, float zOffset);

// A whole slice file of a layer list: the header and preamble with the
// run's version, then every layer while the run is not aborted.
// firstLayerLBP is set to 1 first. Nothing is written for an empty list.
// The layers' borders are smoothed and cleared of narrow areas first
// (prepareDBUBLBs) unless bordersPrepared says that was done already.
void writeKVFSliceFile(PART* part, CSLICELAYERLIST& layers, STREAM* stream, float zOffset,
                       bool bordersPrepared = false);

// The same file written while the run's layers are still being worked, one
// layer at a time in layer order (the layer flow's write step):
// beginKVFSliceFile writes the header and preamble and sets firstLayerLBP
// to 1, before the first layer; writeKVFSliceLayer writes a layer whose
// borders are prepared, as writeKVFSliceFile would, and then deletes its
// records (deleteLayerRecords): a written layer is not read again. The
// caller checks the file (checkSliceFileWritten) after the last layer.
void beginKVFSliceFile(STREAM* stream);
void writeKVFSliceLayer(CSLICELAYER* layer, STREAM* stream, float zOffset);
