/*
 * Writes a slice file as a text header, a binary preamble and one block per layer. The whole-list
 * path (writeKVFSliceFile) and the one-layer-at-a-time path (beginKVFSliceFile, then
 * writeKVFSliceLayer) both go through output_layer, so their blocks have the same form. The order
 * of records inside a block depends on state().firstLayerLBP, which each layer sets for the next
 * one, so layers must be written in sequence after the header step has set it to 1. A failed layer
 * header ends the run at once, while errors in the header text and preamble surface when
 * checkSliceFileWritten tests the stream.
 */
#include "korvoit/zsliceNT/slice_file.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "korvoit/zsliceNT/errexit.h"
#include "korvoit/zsliceNT/layer_tasks.h"
#include "korvoit/zsliceNT/parameter.h"
#include "korvoit/zsliceNT/slice_layer.h"
#include "korvoit/zsliceNT/slicer_state.h"
#include "korvoit/zsliceNT/stream.h"
#include "korvoit/zsliceNT/userinfo.h"
#include "korvoit/zsliceNT/zrange.h"

using korvoit::slicer::state;

namespace {

// Columns the "!" at the start of a parameter line counts for.
constexpr int kParameterLineIndent = 2;

bool is_open(const STREAM* stream) { return stream != nullptr && stream->file != nullptr; }

const char* line_end(int carriage, const STREAM* stream) {
  return carriage != 0 && stream != nullptr && stream->format == STREAM_FORMAT_BINARY ? "\r\n"
                                                                                      : "\n";
}

std::string format_whole(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.0lf", value);
  return text;
}

// Shifting out the lowest byte first fixes the byte order whatever the host uses: 0x01020304 is
// stored as 04 03 02 01.
void put_u32(std::vector<unsigned char>& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// Copies the bit pattern, not the value, so 1.0f becomes 0x3F800000 and is stored as 00 00 80 3F.
void put_float(std::vector<unsigned char>& bytes, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  put_u32(bytes, bits);
}

// The integer z of a 16-bit slice file: the float truncated toward zero,
// held inside the 32-bit range (slice units never come near its ends).
std::int32_t truncated_z(float z) {
  // NaN would pass both range tests below, and casting it to an integer is undefined, so it is
  // caught first.
  if (std::isnan(z)) return 0;
  constexpr float kLow = static_cast<float>(std::numeric_limits<std::int32_t>::min());
  constexpr float kHigh = 2147483520.0f;  // largest float below 2^31
  if (z <= kLow) return std::numeric_limits<std::int32_t>::min();
  // 2^31 itself does not fit in 32 signed bits, so larger values stop at 2147483520. In between,
  // the cast drops the fraction: -2.7 gives -2.
  if (z >= kHigh) return static_cast<std::int32_t>(kHigh);
  return static_cast<std::int32_t>(z);
}

bool write_bytes(STREAM* stream, const std::vector<unsigned char>& bytes) {
  if (!is_open(stream)) return false;
  return std::fwrite(bytes.data(), 1, bytes.size(), stream->file) == bytes.size();
}

// A write can fail without setting errno. EIO then takes the place of 0, so the message does not
// report success.
[[noreturn]] void write_failed(int error) {
  errexit("%s", std::strerror(error != 0 ? error : EIO));
}

}  // namespace

const char* slice_line_end(const STREAM* stream) {
  return line_end(state().ui != nullptr ? state().ui->carriage : 0, stream);
}

void USERINFO::write_userinfo(STREAM* stream) {
  if (!is_open(stream)) return;
  std::string text = kSliceHeaderTag;
  text += " -VER " + version;
  text += " -RES " + format_whole(res);
  if (small_spot != 0) text += " -SBeam 1 ";
  if (borin_style != 0) text += " -BORIN 1 ";
  // A run without z ranges still writes the option, as "-ZS 0".
  const RANGE* firstRange = rangelist != nullptr ? rangelist->first : nullptr;
  text += " -ZS " + format_whole(firstRange != nullptr ? firstRange->zs : 0.0);
  if (axis == 0)
    text += " -X";
  else if (axis == 1)
    text += " -Y";
  text += line_end(carriage, stream);
  text += "!";  // the first parameter line starts here
  std::fputs(text.c_str(), stream->file);
  // The wrap counter restarts here, so this must run before write_parameterlist on the same
  // stream.
  stream->count = 0;
}

STREAM* PARAMETER::write_parameter(STREAM* stream) const {
  if (!is_open(stream)) return stream;
  // The 2 covers the dash and the space after the name, and each value adds one space. A
  // three-letter name with values "10" and "5" takes 5 + 3 + 2 = 10 columns.
  int width = static_cast<int>(name().size()) + 2;
  for (const std::string& v : values()) width += static_cast<int>(v.size()) + 1;

  std::string text;
  // A parameter is never split: if it would reach column 80 it moves whole to a new line. At count
  // 72 a width of 10 gives 82, so the line is wrapped and count ends at 2 + 10 = 12.
  if (stream->count + width >= kSliceHeaderWrapColumn) {
    text += slice_line_end(stream);
    text += "!";
    stream->count = kParameterLineIndent;
  } else if (stream->count == 0) {
    text += "!";
    stream->count = kParameterLineIndent;
  }
  text += "-" + name() + " ";
  for (const std::string& v : values()) text += v + " ";
  std::fputs(text.c_str(), stream->file);
  stream->count += width;
  return stream;
}

void PARAMETERLIST::write_parameterlist(STREAM* stream) const {
  if (!is_open(stream)) return;
  // The header line was followed by a lone "!", which this newline closes. The first parameter
  // then finds count at 0 and puts its own "!" in front.
  std::fputs("\n", stream->file);
  for (const PARAMETER* p = first; p != nullptr; p = p->next) p->write_parameter(stream);
  std::fputs(slice_line_end(stream), stream->file);
}

float slice_version_value(const std::string& version) {
  float value = 0.0f;
  // Only the leading number is read, so "4.00b" also gives 4.0.
  if (std::sscanf(version.c_str(), "%f", &value) != 1) return 0.0f;
  return value;
}

void writeSlicePreamble(STREAM* stream, std::int32_t machineType, float version) {
  constexpr int kReservedBytes = 8;
  std::vector<unsigned char> bytes(std::begin(ctrlz_block), std::end(ctrlz_block));
  put_u32(bytes, static_cast<std::uint32_t>(machineType));
  bytes.insert(bytes.end(), kReservedBytes, 0);
  put_float(bytes, version);
  // The block is 7 + 4 + 8 + 4 = 23 bytes. The result is not passed on, but a failed fwrite leaves
  // the stream's error flag set for checkSliceFileWritten.
  write_bytes(stream, bytes);
}

void writeSliceTextHeader(STREAM* stream) {
  if (state().ui == nullptr) return;
  state().ui->write_userinfo(stream);
  state().ui->parameterList.write_parameterlist(stream);
}

void writeSliceFileHeader(STREAM* stream, float version) {
  if (state().ui == nullptr) return;
  writeSliceTextHeader(stream);
  writeSlicePreamble(stream, state().ui->machineType, version);
}

int writeLayerBlockHeader(STREAM* stream, float z, std::int32_t layerFlag) {
  std::vector<unsigned char> bytes;
  bytes.push_back(static_cast<unsigned char>(SLI_L));
  // Without a run record the float form is used. Both forms take four bytes, so the header is 17
  // bytes either way; only the meaning of the z field changes.
  if (state().ui == nullptr || state().ui->HiFi != 0)
    put_float(bytes, z);
  else
    put_u32(bytes, static_cast<std::uint32_t>(truncated_z(z)));
  put_u32(bytes, static_cast<std::uint32_t>(layerFlag));
  put_u32(bytes, 0);
  put_u32(bytes, 0);
  return write_bytes(stream, bytes) ? 0 : 1;
}

void checkSliceFileWritten(STREAM* stream) {
  if (!is_open(stream)) return;
  // Clearing errno keeps a stale code from an unrelated call out of the message. ferror also
  // catches writes that failed earlier, for which errno may still be 0 here.
  errno = 0;
  const bool flushed = std::fflush(stream->file) == 0;
  const int error = errno;
  if (!flushed || std::ferror(stream->file) != 0) write_failed(error);
}

float sliceZOffset(int raftLayerCount, const CSLICELAYER* firstLayer) {
  if (raftLayerCount <= 0 || firstLayer == nullptr) return 0.0f;
  return static_cast<float>(raftLayerCount) * firstLayer->thickness;
}

namespace {

// One layer's block; its border records were prepared already when
// prepared is set.
void output_layer(CSLICELAYER* layer, STREAM* stream, float zOffset, bool prepared) {
  // outputDBUBLBs would smooth and clear the borders a second time, so prepared layers take the
  // writing half only.
  const auto borders = [&] {
    return prepared ? writeDBUBLBs(layer, stream) : outputDBUBLBs(layer, stream);
  };
  // The sum stays in the layer, so a layer must pass through here once; a second pass would add
  // the offset again.
  layer->z += zOffset;
  errno = 0;
  if (writeLayerBlockHeader(stream, layer->z, state().ui->layerFlag) != 0) {
    // A closed stream fails before any system call sets errno, so EBADF is given in its place.
    write_failed(is_open(stream) ? errno : EBADF);
  }
  int boundariesWritten = 0;
  // Boundaries lead the block only without raft layers and with the flag set, as on the first
  // layer. With raft layers the borders lead on every layer.
  if (state().ui->raftLayers <= 0 && state().firstLayerLBP != 0) {
    boundariesWritten = outputLBPs(layer, stream);
    borders();
  } else {
    borders();
    boundariesWritten = outputLBPs(layer, stream);
  }
  // Once a layer has written boundaries, the next starts with its borders. A layer that wrote none
  // sets the flag back to 1, so without raft layers the next one leads with boundaries again.
  state().firstLayerLBP = boundariesWritten > 0 ? 0 : 1;
}

}  // namespace

int outputKVFSLILayer(PART* /*part*/, CSLICELAYER* layer, STREAM* stream, float zOffset) {
  output_layer(layer, stream, zOffset, false);
  return 0;
}

void beginKVFSliceFile(STREAM* stream) {
  // The flag lives in the shared state and outlasts a file, so without this the first layer's
  // order would depend on the last layer written before.
  state().firstLayerLBP = 1;
  writeSliceFileHeader(stream, slice_version_value(state().ui->version));
}

void writeKVFSliceLayer(CSLICELAYER* layer, STREAM* stream, float zOffset) {
  output_layer(layer, stream, zOffset, true);
  deleteLayerRecords(layer);
}

void writeKVFSliceFile(PART* /*part*/, CSLICELAYERLIST& layers, STREAM* stream, float zOffset,
                       bool bordersPrepared) {
  if (layers.empty()) return;
  beginKVFSliceFile(stream);
  // The borders of every layer are smoothed and cleared side by side; the
  // file is then written layer by layer, in order.
  std::vector<CSLICELAYER*> all;
  for (CSLICELAYER* layer = layers.first; layer != nullptr; layer = layer->next)
    all.push_back(layer);
  if (!bordersPrepared)
    forEachLayerTask(all.size(), [&](std::size_t i) { prepareDBUBLBs(all[i]); });
  for (CSLICELAYER* layer : all) {
    // An abort keeps the blocks written so far, and they are still checked below.
    if (state().abortZslice != 0) break;
    output_layer(layer, stream, zOffset, true);
  }
  checkSliceFileWritten(stream);
}
