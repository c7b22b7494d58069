/*
 * Picks the stored key text from the environment or the build and turns it into the cipher key,
 * afresh on each call.
 */
#include "korvoit/base/KeyText.h"

#include <cstddef>
#include <cstdlib>

#ifndef KORVOIT_DEFAULT_KEY_TEXT
#error "KORVOIT_DEFAULT_KEY_TEXT must be defined by the build"
#endif

std::string KorvoitKeyText() {
  const char* overridden = std::getenv(kKeyTextVariable);
  if (overridden && *overridden) return overridden;
  return KORVOIT_DEFAULT_KEY_TEXT;
}

std::string UnScrambleKey(const std::string& stored) {
  const std::size_t n = stored.size();
  std::string key;
  key.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<unsigned char>(stored[n - 1 - i]);
    // For stored "ba", i = 0 gives 'a' and i = 1 gives 'b' + 1, so the key is "ac".
    const auto k = static_cast<unsigned char>(c + i);  // modulo 256
    if (k == 0) break;
    key.push_back(static_cast<char>(k));
  }
  return key;
}

std::string KorvoitCipherKey() { return UnScrambleKey(KorvoitKeyText()); }
