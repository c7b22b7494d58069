// OpenSSL's Blowfish serves as the reference implementation here; its BF_*
// calls are deprecated in OpenSSL 3 but remain the plain ECB oracle we need.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/blowfish.h>

#include "korvoit/base/BlowFishEnc.h"
#include "korvoit/base/BlowFishTables.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes FromHex(const std::string& hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::uint32_t BigEndianWord(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

std::uint32_t LittleEndianWord(const std::uint8_t* p) {
  return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
}

// Reverses the bytes of each 32-bit half of every block: converts between the
// stream's little-endian halves and the published big-endian ones.
Bytes SwapHalves(Bytes data) {
  for (std::size_t i = 0; i + 4 <= data.size(); i += 4) {
    std::swap(data[i], data[i + 3]);
    std::swap(data[i + 1], data[i + 2]);
  }
  return data;
}

Bytes RandomBytes(std::mt19937& rng, std::size_t n) {
  std::uniform_int_distribution<int> byte(0, 255);
  Bytes bytes(n);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(byte(rng));
  return bytes;
}

std::unique_ptr<BlowFishEnc> CipherFor(const Bytes& key) {
  return std::make_unique<BlowFishEnc>(key.data(), key.size());
}

Bytes OpenSslEncipher(const Bytes& key, const Bytes& plain) {
  BF_KEY schedule;
  BF_set_key(&schedule, static_cast<int>(key.size()), key.data());
  Bytes out(plain.size());
  for (std::size_t i = 0; i < plain.size(); i += 8)
    BF_ecb_encrypt(plain.data() + i, out.data() + i, &schedule, BF_ENCRYPT);
  return out;
}

// Buffer form (big-endian halves) of our cipher over a copy of data.
Bytes BufferEncipher(const BlowFishEnc& cipher, Bytes data) {
  cipher.Encipher(reinterpret_cast<char*>(data.data()), static_cast<int>(data.size()));
  return data;
}

// Stream form (little-endian halves) of our cipher over a copy of data.
Bytes StreamEncipher(BlowFishEnc& cipher, Bytes data) {
  cipher.encryptStream(data);
  return data;
}

struct PublishedVector {
  const char* key;
  const char* plain;
  const char* cipher;
};

// Published Blowfish ECB test vectors, blocks written big-endian.
constexpr PublishedVector kPublishedVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"1111111111111111", "0123456789ABCDEF", "7D0CC630AFDA1EC7"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
};

TEST(BlowFishTables, StartWithTheDigitsOfPi) {
  EXPECT_EQ(bf_P[0], 0x243F6A88u);
  EXPECT_EQ(bf_P[1], 0x85A308D3u);
  EXPECT_EQ(bf_P[17], 0x8979FB1Bu);
  EXPECT_EQ(bf_S[0], 0xD1310BA6u);
  EXPECT_EQ(bf_S[1023], 0x3AC372E6u);
}

TEST(BlowFishEnc, MatchesPublishedVectorsInEveryForm) {
  for (const auto& v : kPublishedVectors) {
    SCOPED_TRACE(std::string("key ") + v.key + " plain " + v.plain);
    const Bytes key = FromHex(v.key);
    const Bytes plain = FromHex(v.plain);
    const Bytes expected = FromHex(v.cipher);
    auto cipher = CipherFor(key);

    // Buffer form: big-endian halves, exactly as the vectors are written.
    Bytes block = BufferEncipher(*cipher, plain);
    EXPECT_EQ(block, expected);
    cipher->Decipher(reinterpret_cast<char*>(block.data()), 8);
    EXPECT_EQ(block, plain);

    // Word forms: the loop and the unrolled hot path.
    std::uint32_t left = BigEndianWord(plain.data());
    std::uint32_t right = BigEndianWord(plain.data() + 4);
    std::uint32_t left2 = left;
    std::uint32_t right2 = right;
    cipher->Encipher(left, right);
    cipher->BlowFishEnc_encipher(left2, right2);
    EXPECT_EQ(left, BigEndianWord(expected.data()));
    EXPECT_EQ(right, BigEndianWord(expected.data() + 4));
    EXPECT_EQ(left2, left);
    EXPECT_EQ(right2, right);
    cipher->Decipher(left, right);
    cipher->BlowFishEnc_decipher(left2, right2);
    EXPECT_EQ(left, BigEndianWord(plain.data()));
    EXPECT_EQ(right, BigEndianWord(plain.data() + 4));
    EXPECT_EQ(left2, left);
    EXPECT_EQ(right2, right);

    // Stream form: the same block with each half stored little-endian.
    EXPECT_EQ(StreamEncipher(*cipher, SwapHalves(plain)), SwapHalves(expected));
  }
}

TEST(BlowFishEnc, MatchesOpenSslOnRandomKeysAndData) {
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> keyLength(1, 72);
  for (int trial = 0; trial < 200; ++trial) {
    // Short keys exercise the cyclic use of key bytes.
    const std::size_t length =
        trial < 8 ? static_cast<std::size_t>(trial + 1) : static_cast<std::size_t>(keyLength(rng));
    const Bytes key = RandomBytes(rng, length);
    // 1 to 20 blocks: the stream form works several blocks at once and the
    // rest one by one.
    const Bytes plain = RandomBytes(rng, 8 * static_cast<std::size_t>(1 + trial % 20));
    SCOPED_TRACE("trial " + std::to_string(trial) + ", key length " + std::to_string(length));
    auto cipher = CipherFor(key);

    const Bytes reference = OpenSslEncipher(key, plain);
    EXPECT_EQ(BufferEncipher(*cipher, plain), reference);
    EXPECT_EQ(StreamEncipher(*cipher, SwapHalves(plain)), SwapHalves(reference));

    Bytes back = SwapHalves(reference);
    cipher->decryptStream(back);
    EXPECT_EQ(back, SwapHalves(plain));
  }
}

TEST(BlowFishEnc, TextKeyMatchesTheSameBytes) {
  const std::string text = "a text key of some length";
  BlowFishEnc fromText(text.c_str());
  const Bytes key(text.begin(), text.end());
  const Bytes plain = FromHex("0123456789ABCDEFFEDCBA9876543210");
  EXPECT_EQ(fromText.keyTextLength(), text.size());
  EXPECT_EQ(BufferEncipher(fromText, plain), OpenSslEncipher(key, plain));
}

TEST(BlowFishEnc, ShortKeysRepeatCyclically) {
  const Bytes plain = FromHex("0011223344556677");
  BlowFishEnc one("ab");
  BlowFishEnc repeated("abababababab");
  BlowFishEnc other("ba");
  EXPECT_EQ(BufferEncipher(one, plain), BufferEncipher(repeated, plain));
  EXPECT_NE(BufferEncipher(one, plain), BufferEncipher(other, plain));

  BlowFishEnc three("xyz");
  EXPECT_EQ(BufferEncipher(three, plain), OpenSslEncipher(Bytes{'x', 'y', 'z'}, plain));
}

TEST(BlowFishEnc, LongKeyTextIsCutTo99Characters) {
  std::string text;
  for (int i = 0; i < 120; ++i) text.push_back(static_cast<char>('A' + i % 26));
  BlowFishEnc full(text.c_str());
  BlowFishEnc cut(text.substr(0, 99).c_str());
  EXPECT_EQ(full.keyTextLength(), 99u);
  const Bytes plain = FromHex("0123456789ABCDEF");
  EXPECT_EQ(BufferEncipher(full, plain), BufferEncipher(cut, plain));
}

TEST(BlowFishEnc, EmptyKeyActsAsZeroKey) {
  // With no key bytes the tables stay as published, the same as the
  // all-zero key of the first published vector.
  BlowFishEnc empty("");
  BlowFishEnc null(nullptr);
  const Bytes zero(8, 0);
  const Bytes expected = FromHex("4EF997456198DD78");
  EXPECT_EQ(empty.keyTextLength(), 0u);
  EXPECT_EQ(BufferEncipher(empty, zero), expected);
  EXPECT_EQ(BufferEncipher(null, zero), expected);
}

TEST(BlowFishEnc, EncryptStreamPadsTheLastBlockWithZeros) {
  BlowFishEnc cipher("padding key");
  const std::string text = "thirteen byte";  // 13 bytes
  constexpr std::uint8_t kCanary = 0xA5;

  std::vector<char> out(24, static_cast<char>(kCanary));
  EXPECT_EQ(cipher.encryptStream(text.data(), 13, out.data()), 16);
  for (int i = 16; i < 24; ++i) EXPECT_EQ(static_cast<std::uint8_t>(out[i]), kCanary);

  // Expected: the text, three zero bytes, every block through the word form.
  Bytes padded(text.begin(), text.end());
  padded.resize(16, 0);
  for (int block = 0; block < 2; ++block) {
    std::uint32_t left = LittleEndianWord(padded.data() + 8 * block);
    std::uint32_t right = LittleEndianWord(padded.data() + 8 * block + 4);
    cipher.Encipher(left, right);
    EXPECT_EQ(LittleEndianWord(reinterpret_cast<std::uint8_t*>(out.data()) + 8 * block), left);
    EXPECT_EQ(LittleEndianWord(reinterpret_cast<std::uint8_t*>(out.data()) + 8 * block + 4), right);
  }

  std::vector<char> back(16, 'x');
  EXPECT_EQ(cipher.decryptStream(out.data(), 16, back.data()), 16);
  EXPECT_EQ(std::string(back.data(), 13), text);
  EXPECT_EQ(back[13], 0);
  EXPECT_EQ(back[14], 0);
  EXPECT_EQ(back[15], 0);

  // A whole number of blocks gets no padding and nothing past it is touched.
  std::vector<char> whole(24, static_cast<char>(kCanary));
  EXPECT_EQ(cipher.encryptStream("sixteen bytes!!!", 16, whole.data()), 16);
  for (int i = 16; i < 24; ++i) EXPECT_EQ(static_cast<std::uint8_t>(whole[i]), kCanary);

  // The vector form grows the buffer to whole blocks itself.
  Bytes vec(text.begin(), text.end());
  EXPECT_EQ(cipher.encryptStream(vec), 16u);
  ASSERT_EQ(vec.size(), 16u);
  EXPECT_EQ(0, std::memcmp(vec.data(), out.data(), 16));
}

TEST(BlowFishEnc, DecryptStreamRoundTripsAndStaysWithinItsLength) {
  BlowFishEnc cipher("round trip key");
  std::mt19937 rng(7);
  constexpr std::uint8_t kCanary = 0x5A;
  for (int n : {1, 7, 9, 13, 1000}) {
    SCOPED_TRACE("length " + std::to_string(n));
    const Bytes plain = RandomBytes(rng, static_cast<std::size_t>(n));
    Bytes sealed = plain;
    const std::size_t rounded = cipher.encryptStream(sealed);
    ASSERT_EQ(static_cast<int>(rounded), cipher.GetOutputLength(n));

    // Whole ciphertext into a separate buffer: the text and its zero padding.
    std::vector<char> out(rounded);
    EXPECT_EQ(cipher.decryptStream(reinterpret_cast<const char*>(sealed.data()),
                                   static_cast<int>(rounded), out.data()),
              static_cast<int>(rounded));
    EXPECT_EQ(0, std::memcmp(out.data(), plain.data(), plain.size()));
    for (std::size_t i = plain.size(); i < rounded; ++i) EXPECT_EQ(out[i], 0);

    // Only n bytes into a buffer with bytes after them: those stay as they
    // were, and every whole block still deciphers.
    const std::size_t whole = static_cast<std::size_t>(n) / 8 * 8;
    std::vector<char> bounded(static_cast<std::size_t>(n) + 8, static_cast<char>(kCanary));
    EXPECT_EQ(cipher.decryptStream(reinterpret_cast<const char*>(sealed.data()), n, bounded.data()),
              n);
    EXPECT_EQ(0, std::memcmp(bounded.data(), plain.data(), whole));
    for (std::size_t i = static_cast<std::size_t>(n); i < bounded.size(); ++i)
      EXPECT_EQ(static_cast<std::uint8_t>(bounded[i]), kCanary);

    // In place in a heap block of exactly n bytes: the sanitizer sees any
    // access past it.
    auto exact = std::make_unique<char[]>(static_cast<std::size_t>(n));
    std::memcpy(exact.get(), sealed.data(), static_cast<std::size_t>(n));
    EXPECT_EQ(cipher.decryptStream(exact.get(), n, exact.get()), n);
    EXPECT_EQ(0, std::memcmp(exact.get(), plain.data(), whole));
  }
}

TEST(BlowFishEnc, LengthsOutsideTheIntRangeAreRefused) {
  BlowFishEnc cipher("lengths");
  struct Case {
    int n;
    int expected;
  };
  for (const Case& c :
       {Case{0, 0}, Case{1, 8}, Case{8, 8}, Case{9, 16}, Case{-1, -1},
        Case{INT_MAX & ~7, INT_MAX & ~7}, Case{(INT_MAX & ~7) + 1, -1}, Case{INT_MAX, -1}}) {
    EXPECT_EQ(cipher.GetOutputLength(c.n), c.expected) << "n = " << c.n;
  }
  char buffer[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(cipher.encryptStream(buffer, -3, buffer), -1);
  EXPECT_EQ(cipher.decryptStream(buffer, -3, buffer), -1);
  EXPECT_EQ(cipher.encryptStream(buffer, INT_MAX, buffer), -1);
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[7], 8);
}

TEST(BlowFishEnc, BufferFormIgnoresPartialLengths) {
  BlowFishEnc cipher("partial");
  const Bytes original = FromHex("000102030405060708090A0B");
  for (int length : {12, 7, -8}) {
    Bytes data = original;
    cipher.Encipher(reinterpret_cast<char*>(data.data()), length);
    EXPECT_EQ(data, original) << "Encipher length " << length;
    cipher.Decipher(reinterpret_cast<char*>(data.data()), length);
    EXPECT_EQ(data, original) << "Decipher length " << length;
  }
}

TEST(BlowFishEnc, SameKeySameCiphertextAndByteOrderMatters) {
  BlowFishEnc first("shared key text");
  BlowFishEnc second("shared key text");
  const Bytes plain = FromHex("0123456789ABCDEF");

  Bytes streamed = StreamEncipher(first, plain);
  EXPECT_EQ(streamed, StreamEncipher(second, plain));

  // Little-endian stream halves and big-endian buffer halves disagree.
  const Bytes buffered = BufferEncipher(first, plain);
  EXPECT_NE(streamed, buffered);

  // In place through the same object and back.
  second.decryptStream(streamed);
  EXPECT_EQ(streamed, plain);
}

TEST(BlowFishEnc, WordFormsAgreeOnRandomBlocks) {
  BlowFishEnc cipher("words");
  std::mt19937 rng(99);
  for (int i = 0; i < 1000; ++i) {
    const std::uint32_t left = rng();
    const std::uint32_t right = rng();
    std::uint32_t l1 = left, r1 = right, l2 = left, r2 = right;
    cipher.Encipher(l1, r1);
    cipher.BlowFishEnc_encipher(l2, r2);
    ASSERT_EQ(l1, l2);
    ASSERT_EQ(r1, r2);
    cipher.BlowFishEnc_decipher(l1, r1);
    cipher.Decipher(l2, r2);
    ASSERT_EQ(l1, left);
    ASSERT_EQ(r1, right);
    ASSERT_EQ(l2, left);
    ASSERT_EQ(r2, right);
  }
}

}  // namespace

// The reference calls above are the only ones meant to pass the deprecation.
#undef OPENSSL_SUPPRESS_DEPRECATED
