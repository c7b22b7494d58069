// The query of a design or store page request: its pieces, and the
// navigation XML it carries.
#include <QString>

#include "app/core/shell/xmlParseManager.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QString query =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QMap<QString, QString> pieces = xmlParseManager::parseQueryString(query);
  xmlParseManager parser;
  parser.parseXML(pieces.value(QStringLiteral("xml"), query));
  StoreNavigation::resetSharedRecords();
  return 0;
}
