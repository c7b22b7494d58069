/*
 * Implements Blowfish: the key schedule fills the P-array and S-boxes once at construction, and
 * the block and stream calls then only read them. The stream calls split their data into 8-byte
 * blocks, padding or buffering a short last one, and hand whole blocks to a loop that works
 * several at a time. Blocks do not depend on each other, so the grouping does not affect the
 * result. The block functions, the multi-lane loop and the plain word form are separate codings of
 * the same rounds and must stay in step.
 */
#include "korvoit/base/BlowFishEnc.h"

#include "korvoit/base/BlowFishTables.h"
#include "korvoit/base/cipher_block.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <type_traits>
#include <utility>

namespace {

// The largest stream length whose rounded-up length still fits an int.
constexpr int kMaxStreamLength = INT_MAX & ~(BlowFishEnc::kBlockSize - 1);

std::uint32_t LoadLittleEndian(const std::uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t value = 0;
    // memcpy allows p to have any alignment, which a cast to a 32-bit pointer would not.
    std::memcpy(&value, p, sizeof value);
    return value;
  }
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

void StoreLittleEndian(std::uint32_t value, std::uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &value, sizeof value);
    return;
  }
  p[0] = static_cast<std::uint8_t>(value);
  p[1] = static_cast<std::uint8_t>(value >> 8);
  p[2] = static_cast<std::uint8_t>(value >> 16);
  p[3] = static_cast<std::uint8_t>(value >> 24);
}

std::uint32_t LoadBigEndian(const std::uint8_t* p) {
  // Each byte is widened to unsigned before shifting; as a plain int, a top byte of 0x80 or more
  // shifted by 24 would not fit. Bytes 01 23 45 67 give 0x01234567 here and 0x67452301 in
  // LoadLittleEndian.
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
         std::uint32_t{p[3]};
}

void StoreBigEndian(std::uint32_t value, std::uint8_t* p) {
  p[0] = static_cast<std::uint8_t>(value >> 24);
  p[1] = static_cast<std::uint8_t>(value >> 16);
  p[2] = static_cast<std::uint8_t>(value >> 8);
  p[3] = static_cast<std::uint8_t>(value);
}

// The rounds of one block on the P-array p and the four S-boxes s, unrolled
// in pairs. Free functions over plain pointers, so that the stream loops
// inline them and keep the tables' addresses in registers.
using SBox = std::array<std::uint32_t, 256>;
constexpr int kCipherRounds = 16;

inline std::uint32_t RoundFunction(const SBox* s, std::uint32_t x) {
  // The bytes of x, highest first, index boxes 0 to 3: 0x01020304 picks s[0][1], s[1][2], s[2][3]
  // and s[3][4]. The sums wrap modulo 2^32, which the cipher requires, so the type must stay an
  // unsigned 32-bit one.
  return ((s[0][x >> 24] + s[1][(x >> 16) & 0xFF]) ^ s[2][(x >> 8) & 0xFF]) + s[3][x & 0xFF];
}

inline void EncipherBlock(const std::uint32_t* p, const SBox* s, std::uint32_t& left,
                          std::uint32_t& right) {
  std::uint32_t l = left ^ p[0];
  std::uint32_t r = right;
  // Each pass does two rounds with the halves trading roles, so no swap is needed between them.
  // The passes use p[1] and p[2] up to p[15] and p[16], leaving p[17] for the end.
  for (int i = 1; i < kCipherRounds; i += 2) {
    r ^= RoundFunction(s, l) ^ p[i];
    l ^= RoundFunction(s, r) ^ p[i + 1];
  }
  r ^= p[kCipherRounds + 1];
  // The halves leave crossed over; this exchange is part of the cipher, and DecipherBlock undoes
  // it by taking left as its first half.
  left = r;
  right = l;
}

inline void DecipherBlock(const std::uint32_t* p, const SBox* s, std::uint32_t& left,
                          std::uint32_t& right) {
  std::uint32_t l = left ^ p[kCipherRounds + 1];
  std::uint32_t r = right;
  // The same rounds with the subkeys in reverse: p[17] above, then p[16] and p[15] down to p[2]
  // and p[1], and p[0] last.
  for (int i = kCipherRounds; i > 1; i -= 2) {
    r ^= RoundFunction(s, l) ^ p[i];
    l ^= RoundFunction(s, r) ^ p[i - 1];
  }
  r ^= p[0];
  left = r;
  right = l;
}

// The stream loops work kStreamLanes independent blocks at once, their
// rounds interleaved: a block's round waits on the table loads of the round
// before, and the loads of the other blocks fill that wait.
constexpr std::size_t kStreamLanes = 8;

template <bool kEncipher, std::size_t kLanes>
inline void CipherLittleEndianBlocks(const std::uint32_t* p, const SBox* s, std::uint8_t* data) {
  std::uint32_t l[kLanes];
  std::uint32_t r[kLanes];
  for (std::size_t b = 0; b < kLanes; ++b) {
    // kEncipher is a template argument, so the choice of subkey is settled at compile time and
    // costs nothing per block.
    l[b] = LoadLittleEndian(data + 8 * b) ^ p[kEncipher ? 0 : kCipherRounds + 1];
    r[b] = LoadLittleEndian(data + 8 * b + 4);
  }
  for (int i = 1; i < kCipherRounds; i += 2) {
    // Maps the loop counter to the subkey order of the direction: at i = 1 enciphering takes p[1]
    // and p[2], deciphering p[16] and p[15]; at i = 15 it is p[15] and p[16] against p[2] and
    // p[1].
    const std::uint32_t first = p[kEncipher ? i : kCipherRounds + 1 - i];
    const std::uint32_t second = p[kEncipher ? i + 1 : kCipherRounds - i];
    // The right halves of the whole group must be finished before the next loop, which feeds them
    // into the round function for the left halves.
    for (std::size_t b = 0; b < kLanes; ++b) r[b] ^= RoundFunction(s, l[b]) ^ first;
    for (std::size_t b = 0; b < kLanes; ++b) l[b] ^= RoundFunction(s, r[b]) ^ second;
  }
  for (std::size_t b = 0; b < kLanes; ++b) {
    r[b] ^= p[kEncipher ? kCipherRounds + 1 : 0];
    // r is stored first and l second, the same final exchange as in EncipherBlock and
    // DecipherBlock.
    StoreLittleEndian(r[b], data + 8 * b);
    StoreLittleEndian(l[b], data + 8 * b + 4);
  }
}

template <bool kEncipher>
void CipherLittleEndianStream(const std::uint32_t* p, const SBox* s, std::uint8_t* data,
                              std::size_t length) {
  constexpr std::size_t kBlock = BlowFishEnc::kBlockSize;
  std::size_t offset = 0;
  // Takes 64 bytes per step, then single blocks. A length of 100 gives one group, four single
  // blocks and 4 bytes left untouched, so callers must deal with a partial block themselves.
  for (; offset + kStreamLanes * kBlock <= length; offset += kStreamLanes * kBlock)
    CipherLittleEndianBlocks<kEncipher, kStreamLanes>(p, s, data + offset);
  for (; offset + kBlock <= length; offset += kBlock)
    CipherLittleEndianBlocks<kEncipher, 1>(p, s, data + offset);
}

}  // namespace

// strnlen stops at the key limit, so a text without a terminator is not read beyond it. A null
// text becomes length 0.
BlowFishEnc::BlowFishEnc(const char* keyText)
    : BlowFishEnc(reinterpret_cast<const unsigned char*>(keyText),
                  keyText ? strnlen(keyText, kMaxKeyTextLength) : 0) {}

BlowFishEnc::BlowFishEnc(const unsigned char* key, std::size_t length)
    : P_(std::make_unique<PArray>()), S_(std::make_unique<SBoxes>()) {
  // Both key members must be set before KeySchedule, which reads them. The copy is skipped for
  // length 0, where key may be null.
  keyLength_ = key ? std::min(length, kMaxKeyTextLength) : 0;
  if (keyLength_ > 0) std::memcpy(keyText_.data(), key, keyLength_);
  KeySchedule();
}

// The body runs before the unique_ptr members free their tables, so the memory is still owned
// while it is wiped. The class can be neither copied nor implicitly moved, so both pointers are
// set here.
BlowFishEnc::~BlowFishEnc() {
  // The subkeys are as secret as the key they were made from.
  SecureZero(P_->data(), sizeof(PArray));
  SecureZero(S_->data(), sizeof(SBoxes));
}

void BlowFishEnc::KeySchedule() {
  std::copy(bf_P.begin(), bf_P.end(), P_->begin());
  // bf_S is one flat run of words; box 2, for example, starts at word 512.
  for (std::size_t box = 0; box < S_->size(); ++box)
    std::copy_n(bf_S.begin() + box * kSBoxWords, kSBoxWords, (*S_)[box].begin());

  // Mix the key into the P-array, its bytes taken cyclically, most
  // significant first. With no key bytes the P-array stays as published.
  if (keyLength_ > 0) {
    // j carries on from one subkey to the next: a three-byte key abc gives abca, then bcab. The 18
    // subkeys take 72 bytes in total, so key bytes after the 72nd do not enter the tables.
    std::size_t j = 0;
    for (std::uint32_t& subkey : *P_) {
      std::uint32_t data = 0;
      for (int k = 0; k < 4; ++k) {
        // Where char is signed, the cast keeps a byte of 0x80 or more from being sign-extended
        // over the bytes already gathered.
        data = data << 8 | static_cast<unsigned char>(keyText_[j]);
        j = (j + 1) % keyLength_;
      }
      subkey ^= data;
    }
  }

  // Replace every subkey and S-box entry, pair by pair, with the chained
  // encipherment of the all-zero block under the tables as they stand.
  std::uint32_t left = 0;
  // left and right are never reset, so each result is the input of the next encipherment: 9 runs
  // for the P-array and 512 for the S-boxes, 521 in all.
  std::uint32_t right = 0;
  for (std::size_t i = 0; i < kPWords; i += 2) {
    BlowFishEnc_encipher(left, right);
    (*P_)[i] = left;
    (*P_)[i + 1] = right;
  }
  // Must follow the P-array loop: it starts from that loop's last pair and enciphers under the
  // finished subkeys.
  for (auto& box : *S_) {
    for (std::size_t i = 0; i < kSBoxWords; i += 2) {
      BlowFishEnc_encipher(left, right);
      box[i] = left;
      box[i + 1] = right;
    }
  }
}

// Computes the same value as RoundFunction from the class's own tables; the word forms of Encipher
// and Decipher use it.
std::uint32_t BlowFishEnc::F(std::uint32_t x) const {
  const SBoxes& s = *S_;
  const std::uint32_t a = x >> 24;
  const std::uint32_t b = (x >> 16) & 0xFF;
  const std::uint32_t c = (x >> 8) & 0xFF;
  const std::uint32_t d = x & 0xFF;
  return ((s[0][a] + s[1][b]) ^ s[2][c]) + s[3][d];
}

void BlowFishEnc::BlowFishEnc_encipher(std::uint32_t& left, std::uint32_t& right) const {
  static_assert(kCipherRounds == kRounds && std::is_same_v<SBoxes::value_type, SBox>,
                "the block functions work on the class's tables");
  EncipherBlock(P_->data(), S_->data(), left, right);
}

void BlowFishEnc::BlowFishEnc_decipher(std::uint32_t& left, std::uint32_t& right) const {
  DecipherBlock(P_->data(), S_->data(), left, right);
}

void BlowFishEnc::Encipher(std::uint32_t& left, std::uint32_t& right) const {
  const PArray& p = *P_;
  std::uint32_t l = left;
  std::uint32_t r = right;
  for (int i = 0; i < kRounds; ++i) {
    l ^= p[i];
    r ^= F(l);
    std::swap(l, r);
  }
  // The loop also swaps after its last round; this takes that swap back, so p[16] goes to the
  // right half and p[17] to the left. The result equals BlowFishEnc_encipher.
  std::swap(l, r);
  r ^= p[kRounds];
  l ^= p[kRounds + 1];
  left = l;
  right = r;
}

void BlowFishEnc::Decipher(std::uint32_t& left, std::uint32_t& right) const {
  const PArray& p = *P_;
  std::uint32_t l = left;
  std::uint32_t r = right;
  // Uses p[17] down to p[2] in the rounds, which leaves p[1] and p[0] for the two closing steps.
  for (int i = kRounds + 1; i > 1; --i) {
    l ^= p[i];
    r ^= F(l);
    std::swap(l, r);
  }
  std::swap(l, r);
  r ^= p[1];
  l ^= p[0];
  left = l;
  right = r;
}

void BlowFishEnc::Encipher(char* buffer, int length) const {
  // The length is checked before any block is touched, so a bad length never leaves the buffer
  // half enciphered. Length 0 passes and does nothing.
  if (length < 0 || length % kBlockSize != 0) return;
  auto* bytes = reinterpret_cast<std::uint8_t*>(buffer);
  for (int offset = 0; offset < length; offset += kBlockSize) {
    // The stream calls load halves little-endian, so data enciphered by this form must be
    // deciphered by its counterpart below, not by decryptStream.
    std::uint32_t left = LoadBigEndian(bytes + offset);
    std::uint32_t right = LoadBigEndian(bytes + offset + 4);
    BlowFishEnc_encipher(left, right);
    StoreBigEndian(left, bytes + offset);
    StoreBigEndian(right, bytes + offset + 4);
  }
}

void BlowFishEnc::Decipher(char* buffer, int length) const {
  if (length < 0 || length % kBlockSize != 0) return;
  auto* bytes = reinterpret_cast<std::uint8_t*>(buffer);
  for (int offset = 0; offset < length; offset += kBlockSize) {
    std::uint32_t left = LoadBigEndian(bytes + offset);
    std::uint32_t right = LoadBigEndian(bytes + offset + 4);
    BlowFishEnc_decipher(left, right);
    StoreBigEndian(left, bytes + offset);
    StoreBigEndian(right, bytes + offset + 4);
  }
}

void BlowFishEnc::EncipherStreamBlocks(std::uint8_t* data, std::size_t length) const {
  CipherLittleEndianStream<true>(P_->data(), S_->data(), data, length);
}

void BlowFishEnc::DecipherStreamBlocks(std::uint8_t* data, std::size_t length) const {
  CipherLittleEndianStream<false>(P_->data(), S_->data(), data, length);
}

int BlowFishEnc::GetOutputLength(int n) const {
  // The upper bound is 2147483640, the largest multiple of 8 in a 32-bit int; anything above would
  // round up past INT_MAX. Otherwise 0 stays 0, 1 gives 8 and 13 gives 16.
  if (n < 0 || n > kMaxStreamLength) return -1;
  return static_cast<int>(RoundUpToCipherBlock(static_cast<std::size_t>(n)));
}

int BlowFishEnc::encryptStream(const char* src, int len, char* dst) {
  const int rounded = GetOutputLength(len);
  if (rounded < 0) return -1;
  // memmove allows src and dst to overlap. It must come before the zero fill, which could
  // otherwise overwrite source bytes not yet moved.
  if (src != dst && len > 0) std::memmove(dst, src, static_cast<std::size_t>(len));
  auto* bytes = reinterpret_cast<std::uint8_t*>(dst);
  // A len of 13 gets 3 zero bytes. The output does not record len, so a caller who needs the exact
  // size back must keep it.
  if (rounded > len) std::memset(bytes + len, 0, static_cast<std::size_t>(rounded - len));
  EncipherStreamBlocks(bytes, static_cast<std::size_t>(rounded));
  return rounded;
}

int BlowFishEnc::decryptStream(const char* src, int len, char* dst) {
  if (len < 0) return -1;
  const auto length = static_cast<std::size_t>(len);
  if (src != dst && length > 0) std::memmove(dst, src, length);
  auto* bytes = reinterpret_cast<std::uint8_t*>(dst);
  // A len of 20 splits into 16 bytes deciphered in place and a tail of 4.
  const std::size_t whole = length / kBlockSize * kBlockSize;
  DecipherStreamBlocks(bytes, whole);

  // A cut-off last block: decipher a zero-filled copy so nothing past the
  // caller's len bytes is read or written.
  const std::size_t tail = length - whole;
  if (tail > 0) {
    std::array<std::uint8_t, kBlockSize> block{};
    // The missing cipher bytes count as zero, and a block depends on all 8 of its bytes, so the
    // tail generally does not come back as the original text.
    std::memcpy(block.data(), bytes + whole, tail);
    DecipherStreamBlocks(block.data(), block.size());
    std::memcpy(bytes + whole, block.data(), tail);
  }
  return len;
}

std::size_t BlowFishEnc::encryptStream(std::vector<std::uint8_t>& buffer) {
  // Resizing may reallocate, so pointers into the buffer taken before the call may no longer be
  // valid.
  buffer.resize(RoundUpToCipherBlock(buffer.size()), 0);
  EncipherStreamBlocks(buffer.data(), buffer.size());
  return buffer.size();
}

std::size_t BlowFishEnc::decryptStream(std::vector<std::uint8_t>& buffer) {
  const std::size_t length = buffer.size();
  buffer.resize(RoundUpToCipherBlock(length), 0);
  DecipherStreamBlocks(buffer.data(), buffer.size());
  // The buffer keeps its rounded size: 13 bytes on entry return 13 but leave 16 in the vector.
  return length;
}
