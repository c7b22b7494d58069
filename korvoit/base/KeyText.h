// The one key setting of the slicing tool's file cipher. The key itself is
// never stored: every stage builds it at run time from the stored key text.
// Neither the key text nor the key may ever be written to a log or message.
#pragma once

#include <string>

// Environment variable that overrides the key text chosen at build time.
inline constexpr const char* kKeyTextVariable = "KORVOIT_KEY_TEXT";

// The stored key text: $KORVOIT_KEY_TEXT when set and not empty, else the
// value the build was configured with (16 characters).
std::string KorvoitKeyText();

// Builds the cipher key from a stored key text t of length n:
// k[i] = (t[n-1-i] + i) mod 256, the characters in reverse order, each
// raised by its position. The result ends at its first zero byte.
std::string UnScrambleKey(const std::string& stored);

// The cipher key every stage uses: UnScrambleKey(KorvoitKeyText()).
std::string KorvoitCipherKey();
