// The software-update manifest.
#include <QByteArray>

#include "app/core/account/SoftwareValidatorDataParser.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SoftwareValidatorDataParser parser;
  parser.pleaseParseInputData(
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), nullptr);
  // Runs on the same parser whatever came of the parse. The version is fixed, so only the manifest
  // differs from run to run.
  parser.compareMacOsVersionWithDataBaseVersion(QStringLiteral("1.2.3"));
  return 0;
}
