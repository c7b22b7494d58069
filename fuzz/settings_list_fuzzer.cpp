// Settings lists (binary and XML property lists) the program reads back.
#include <QByteArray>
#include <QVariantMap>

#include "app/adapters/system/PropertyList.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QVariantMap read;
  if (QRNReadPropertyListDictionary(bytes, read)) {
    QByteArray written;
    QRNWritePropertyListXml(read, written);
  }
  return 0;
}
