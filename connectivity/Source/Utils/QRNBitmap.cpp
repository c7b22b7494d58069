/*
 * Reads BMP images of 1 to 32 bits per pixel into one array of pixels and writes that array back
 * as 24-bit colour or 8-bit grey. Reading takes the file into memory and checks the header, masks,
 * palette and pixel range in that order, each check covering the reads after it, before pixels are
 * allocated. A failure goes through Fail, which leaves an empty bitmap. Both writers build the
 * complete file in a byte vector with PutHeaders, add the rows from the bottom up and hand it to
 * WriteWhole. RowSize gives the padded row length on both sides.
 */
#include "connectivity/Source/Utils/QRNBitmap.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <iterator>
#include <limits>

namespace VarEze {

namespace {

constexpr std::uint16_t kSignature = 0x4D42;  // "BM" read as a little-endian number
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;  // the smallest header we read
constexpr std::uint32_t kNoCompression = 0;
constexpr std::uint32_t kBitFields = 3;
// Masks follow a 40-byte header; from 52 bytes on they are part of it, from
// 56 bytes on with the alpha mask.
constexpr std::uint32_t kMasksSize = 12;
constexpr std::uint32_t kHeaderWithAlphaMask = 56;
constexpr std::uint32_t kPaletteEntrySize = 4;
constexpr int kGreyLevels = 256;
// 72 dots per inch, in dots per metre.
constexpr std::uint32_t kDotsPerMetre = 2835;

// Neither this nor U32 checks its range, and a span's index operator does not have to, so the
// caller must have compared the size first.
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
  // shifted into the sign bit.
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;  // the channel's largest value; 0 for no channel

  std::uint8_t Of(std::uint32_t value) const {
    if (max == 0) return 0;
    // 64 bits are needed because a 32-bit wide channel times 255 does not fit 32. Adding max / 2
    // rounds to nearest: in a five-bit channel 16 gives (4080 + 15) / 31 = 132, and 31 gives 255.
    const std::uint64_t v = (value & mask) >> shift;
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
  }
};

// A mask must be one run of set bits; an empty mask is a missing channel.
bool MakeChannel(std::uint32_t mask, Channel& channel) {
  channel = Channel{};
  if (mask == 0) return true;
  channel.mask = mask;
  channel.shift = std::countr_zero(mask);
  channel.max = mask >> channel.shift;
  // A run of ones plus one shares no bit with the run. Mask 0xF800 shifts down to 0x1F, and 0x1F &
  // 0x20 is 0; mask 0x0500 shifts down to 5, and 5 & 6 is 4, so it is refused. A full 32-bit mask
  // wraps to 0 and passes.
  return (channel.max & (channel.max + 1)) == 0;
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// File header and 40-byte info header of an uncompressed, bottom-up image
// whose palette has the given number of entries. False when the file would
// not fit the format's 32-bit sizes.
bool PutHeaders(std::vector<std::uint8_t>& out, int width, int height, int bitsPerPixel,
                std::uint32_t paletteEntries, std::uint64_t rowSize) {
  // A colour image has no palette, so its pixels start at 14 + 40 = 54; the grey one has 256
  // entries of 4 bytes and starts at 1078.
  const std::uint64_t dataOffset =
      kFileHeaderSize + kInfoHeaderSize + paletteEntries * kPaletteEntrySize;
  const std::uint64_t dataSize = rowSize * static_cast<std::uint64_t>(height);
  // Tested before the first byte is appended, so a refusal leaves out empty and no file is
  // created.
  if (dataOffset + dataSize > std::numeric_limits<std::uint32_t>::max()) return false;
  out.reserve(static_cast<std::size_t>(dataOffset + dataSize));
  Put16(out, kSignature);
  Put32(out, static_cast<std::uint32_t>(dataOffset + dataSize));
  Put32(out, 0);  // two reserved 16-bit fields
  Put32(out, static_cast<std::uint32_t>(dataOffset));
  Put32(out, kInfoHeaderSize);
  Put32(out, static_cast<std::uint32_t>(width));
  // A positive height declares the rows to be stored from the bottom up, which is why both writers
  // count y downwards.
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);  // planes
  Put16(out, static_cast<std::uint16_t>(bitsPerPixel));
  Put32(out, kNoCompression);
  Put32(out, static_cast<std::uint32_t>(dataSize));
  Put32(out, kDotsPerMetre);
  Put32(out, kDotsPerMetre);
  Put32(out, paletteEntries);  // colours used
  Put32(out, 0);               // all colours important
  return true;
}

// An existing file is truncated at once, so a failed write can leave a partial file behind. The
// explicit close makes errors of the final flush show up in fail().
bool WriteWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  out.close();
  return !out.fail();
}

std::uint64_t RowSize(int width, int bitsPerPixel) {
  // Rows are rounded up to whole 32-bit words: three pixels of 24 bits are 72 bits, (72 + 31) / 32
  // = 3 words, 12 bytes. The 64-bit product keeps large widths from overflowing.
  return (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(bitsPerPixel) + 31) / 32 *
         4;
}

}  // namespace

QRNBitmap::QRNBitmap(int width, int height) {
  // A size that is not positive leaves the bitmap without pixels, and both writers return false
  // for that.
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
}

bool QRNBitmap::Fail(std::string* error, const std::string& reason) {
  width_ = 0;
  height_ = 0;
  // Dropping the pixels along with the size means a failed read leaves neither the previous
  // picture nor half of the new one. The constant false lets callers fail in a single return
  // statement.
  pixels_.clear();
  if (error != nullptr) *error = reason;
  return false;
}

bool QRNBitmap::ReadFromFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return Fail(error, "cannot open " + path);
  // Read in one piece: byte by byte costs a millisecond per status picture.
  const std::streamoff length = in.tellg();
  // tellg gives -1 on failure, which must not reach the vector's size. An empty file passes here
  // and is refused by ReadFromBytes for its missing signature.
  if (length < 0) return Fail(error, "cannot read " + path);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), length))
    return Fail(error, "cannot read " + path);
  return ReadFromBytes(bytes, error);
}

bool QRNBitmap::ReadFromBytes(std::span<const std::uint8_t> b, std::string* error) {
  const std::uint64_t size = b.size();
  if (size < 2 || U16(b, 0) != kSignature) return Fail(error, "not a BMP file");
  // From 54 bytes on, the fixed fields can be read without further checks; the last one used ends
  // at byte 50.
  if (size < kFileHeaderSize + kInfoHeaderSize)
    return Fail(error, "file too short for a BMP header");
  const std::uint64_t dataOffset = U32(b, 10);
  const std::uint32_t headerSize = U32(b, 14);
  if (headerSize < kInfoHeaderSize || kFileHeaderSize + headerSize > size)
    return Fail(error, "unsupported or truncated info header");
  const std::int32_t width = static_cast<std::int32_t>(U32(b, 18));
  const std::int32_t rawHeight = static_cast<std::int32_t>(U32(b, 22));
  const std::uint16_t planes = U16(b, 26);
  const int bits = U16(b, 28);
  const std::uint32_t compression = U32(b, 30);
  const std::uint32_t coloursUsed = U32(b, 46);
  // The smallest 32-bit number is refused because its negation, needed for a top-down image, does
  // not fit the type.
  if (width <= 0 || rawHeight == 0 || rawHeight == std::numeric_limits<std::int32_t>::min())
    return Fail(error, "bad image size");
  const bool topDown = rawHeight < 0;
  const std::int32_t height = topDown ? -rawHeight : rawHeight;
  if (planes != 1) return Fail(error, "bad plane count");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return Fail(error, "unsupported bit depth " + std::to_string(bits));
  const bool bitFields = compression == kBitFields && (bits == 16 || bits == 32);
  if (compression != kNoCompression && !bitFields) return Fail(error, "unsupported compression");

  // Colour masks of 16- and 32-bit images.
  std::uint64_t tablesStart = kFileHeaderSize + headerSize;
  Channel red, green, blue, alpha;
  if (bits == 16 && !bitFields) {
    // The top bit of a 5-5-5 pixel belongs to no channel, and alpha stays a missing channel, so it
    // reads as 0.
    MakeChannel(0x7C00, red);  // 5-5-5
    MakeChannel(0x03E0, green);
    MakeChannel(0x001F, blue);
  } else if (bitFields) {
    const std::uint64_t masksAt = kFileHeaderSize + kInfoHeaderSize;
    // The masks start at byte 54 either way. After a 40-byte header they are extra data, so what
    // follows moves to 54 + 12 = 66; in a longer header headerSize already counts them.
    if (headerSize == kInfoHeaderSize) tablesStart += kMasksSize;
    if (masksAt + kMasksSize > size) return Fail(error, "truncated colour masks");
    std::uint32_t alphaMask = 0;
    // No size check is needed: the alpha mask ends at byte 70, and a header of at least 56 bytes
    // was already found to lie inside the file.
    if (headerSize >= kHeaderWithAlphaMask) alphaMask = U32(b, masksAt + kMasksSize);
    if (!MakeChannel(U32(b, masksAt), red) || !MakeChannel(U32(b, masksAt + 4), green) ||
        !MakeChannel(U32(b, masksAt + 8), blue) || !MakeChannel(alphaMask, alpha))
      return Fail(error, "bad colour mask");
  }

  // The palette of 1-, 4- and 8-bit images lies between the headers and the
  // pixels.
  std::vector<QRNPixel> palette;
  if (bits <= 8) {
    const std::uint64_t largest = std::uint64_t{1} << bits;
    // Zero in the header stands for a full palette: 2, 16 or 256 entries.
    const std::uint64_t entries = coloursUsed != 0 ? coloursUsed : largest;
    if (entries > largest) return Fail(error, "palette larger than the bit depth allows");
    // The palette must end before the pixels as well as before the end of the file. Bounding the
    // entry count first keeps this sum small.
    if (tablesStart + entries * kPaletteEntrySize > std::min(size, dataOffset))
      return Fail(error, "truncated palette");
    palette.resize(static_cast<std::size_t>(entries));
    for (std::size_t i = 0; i < palette.size(); ++i) {
      const std::size_t at = static_cast<std::size_t>(tablesStart) + i * kPaletteEntrySize;
      // Palette entries are stored as blue, green, red and a fourth byte, the same order as
      // QRNPixel, so they are copied without swapping.
      palette[i] = QRNPixel{b[at], b[at + 1], b[at + 2], b[at + 3]};
    }
  }

  // Every row, with its padding to four bytes, must lie inside the file.
  const std::uint64_t rowSize = RowSize(width, bits);
  // The order matters: dataOffset is compared with size before the subtraction, which would
  // otherwise wrap. Dividing by rowSize, at least 4 here, avoids a product that could overflow. It
  // also ties the allocation below to the real file size, so a tiny file cannot ask for a huge
  // image.
  if (dataOffset < tablesStart || dataOffset > size || rowSize > size - dataOffset ||
      static_cast<std::uint64_t>(height) > (size - dataOffset) / rowSize)
    return Fail(error, "pixel data shorter than the image");

  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), QRNPixel{});
  for (std::int32_t r = 0; r < height; ++r) {
    const std::uint8_t* row = b.data() + dataOffset + static_cast<std::uint64_t>(r) * rowSize;
    // Row 0 of the array is the top of the picture. In a bottom-up image of height 4, the first
    // stored row goes to y = 3.
    const int y = topDown ? r : height - 1 - r;
    for (int x = 0; x < width; ++x) {
      QRNPixel& pixel = pixels_[Index(x, y)];
      switch (bits) {
        case 1:
        case 4:
        case 8: {
          const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bits);
          // With 4 bits, x = 2 starts at bit 8 and gets shift 4, the high half of byte 1; x = 3
          // starts at bit 12 and gets shift 0, the low half.
          const int shift =
              8 - bits - static_cast<int>(bit % 8);  // the leftmost pixel in the high bits
          const std::size_t index = (row[bit / 8] >> shift) & ((1u << bits) - 1);
          // A palette may be shorter than the bit depth allows, so an index can lie past its end.
          // This is found after some pixels are filled in, and Fail discards them.
          if (index >= palette.size()) return Fail(error, "pixel index outside the palette");
          pixel = palette[index];
          break;
        }
        case 16: {
          const std::uint32_t v = static_cast<std::uint32_t>(row[2 * x] | (row[2 * x + 1] << 8));
          pixel = QRNPixel{blue.Of(v), green.Of(v), red.Of(v), alpha.Of(v)};
          break;
        }
        case 24:
          pixel = QRNPixel{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
          break;
        default: {
          const std::uint8_t* p = row + 4 * static_cast<std::size_t>(x);
          if (!bitFields) {
            // Without masks the bytes already stand in QRNPixel's order, and the fourth is kept as
            // it is.
            pixel = QRNPixel{p[0], p[1], p[2], p[3]};
          } else {
            const std::uint32_t v =
                static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
            pixel = QRNPixel{blue.Of(v), green.Of(v), red.Of(v), alpha.Of(v)};
          }
        }
      }
    }
  }
  return true;
}

bool QRNBitmap::WriteToFile24(const std::string& path) const {
  if (pixels_.empty()) return false;
  const std::uint64_t rowSize = RowSize(width_, 24);
  std::vector<std::uint8_t> out;
  if (!PutHeaders(out, width_, height_, 24, 0, rowSize)) return false;
  for (int y = height_ - 1; y >= 0; --y) {
    const std::size_t rowStart = out.size();
    for (int x = 0; x < width_; ++x) {
      const QRNPixel& p = GetPixel(x, y);
      out.insert(out.end(), {p.blue, p.green, p.red});
    }
    // Fills the row with zeros up to its padded length: three pixels make 9 bytes and get 3 more.
    // The reader steps by the same RowSize.
    out.resize(rowStart + static_cast<std::size_t>(rowSize), 0);
  }
  return WriteWhole(path, out);
}

bool QRNBitmap::WriteToFileGrey8(const std::string& path) const {
  if (pixels_.empty()) return false;
  const std::uint64_t rowSize = RowSize(width_, 8);
  std::vector<std::uint8_t> out;
  if (!PutHeaders(out, width_, height_, 8, kGreyLevels, rowSize)) return false;
  // Entry i is the grey of level i, so the pixel bytes below are both palette indices and
  // brightness values.
  for (int i = 0; i < kGreyLevels; ++i) {
    const auto level = static_cast<std::uint8_t>(i);
    out.insert(out.end(), {level, level, level, 0});
  }
  for (int y = height_ - 1; y >= 0; --y) {
    const std::size_t rowStart = out.size();
    for (int x = 0; x < width_; ++x) {
      const QRNPixel& p = GetPixel(x, y);
      // The sum is an int, so it does not overflow a byte, and adding 1 rounds the mean to
      // nearest: 10, 10 and 12 give 33 / 3 = 11, while 10, 10 and 11 give 32 / 3 = 10.
      out.push_back(static_cast<std::uint8_t>((p.red + p.green + p.blue + 1) / 3));
    }
    out.resize(rowStart + static_cast<std::size_t>(rowSize), 0);
  }
  return WriteWhole(path, out);
}

}  // namespace VarEze
