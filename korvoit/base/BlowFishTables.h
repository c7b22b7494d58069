// The published initial values of the Blowfish cipher: the P-array and the
// four S-boxes, taken from the hexadecimal digits of pi. The key schedule
// starts from these and mixes the key in.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Number of subkeys: one per round plus two for the final whitening.
inline constexpr std::size_t kBlowFishPWords = 18;
// Four S-boxes of 256 words each, box 0 first.
inline constexpr std::size_t kBlowFishSBoxes = 4;
inline constexpr std::size_t kBlowFishSBoxWords = 256;

extern const std::array<std::uint32_t, kBlowFishPWords> bf_P;
extern const std::array<std::uint32_t, kBlowFishSBoxes * kBlowFishSBoxWords> bf_S;
