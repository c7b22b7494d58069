// korvoit-crypt: enciphers or deciphers one of the slicing tool's files with
// the tool's key. The build uses it for the shipped configuration files;
// people use it to read a build file.
#include "korvoit/base/CryptFile.h"
#include "korvoit/base/KeyText.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Exit statuses: success, a failed file operation, a wrong command line.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

void PrintUsage(std::FILE* stream) {
  std::fputs(
      "usage: korvoit-crypt encipher|decipher IN OUT [--trailer]\n"
      "  Enciphers or deciphers IN into OUT with the slicing tool's key\n"
      "  (KORVOIT_KEY_TEXT overrides the built-in key text).\n"
      "  Default layout: the whole file, zero-padded to a multiple of 8 bytes\n"
      "  (work STL, build file). --trailer: the configuration layout, with a\n"
      "  4-byte pad-count trailer.\n",
      stream);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    PrintUsage(stdout);
    return kExitOk;
  }

  const char* command = nullptr;
  const char* paths[2] = {nullptr, nullptr};
  int pathCount = 0;
  CryptLayout layout = CryptLayout::Whole;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--trailer") == 0) {
      layout = CryptLayout::Trailer;
    } else if (!command) {
      command = arg;
    } else if (pathCount < 2) {
      paths[pathCount++] = arg;
    } else {
      pathCount = 3;  // one path too many
      break;
    }
  }
  const bool encipher = command && std::strcmp(command, "encipher") == 0;
  const bool decipher = command && std::strcmp(command, "decipher") == 0;
  if ((!encipher && !decipher) || pathCount != 2) {
    PrintUsage(stderr);
    return kExitUsage;
  }

  const std::string key = KorvoitCipherKey();
  const CryptResult result = encipher ? EncipherFile(paths[0], paths[1], layout, key)
                                      : DecipherFile(paths[0], paths[1], layout, key);
  if (!result.ok()) {
    std::fprintf(stderr, "korvoit-crypt: cannot %s: %s\n", command, result.message.c_str());
    return kExitFailed;
  }
  return kExitOk;
}
