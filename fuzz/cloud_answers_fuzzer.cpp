// The cloud's JSON answers about creations: the details answer read into a
// creation record, whatever object of the answer stands where the creation
// does.
#include <QJsonDocument>
#include <QJsonObject>

#include "app/adapters/cloud/CreationDetailsReader.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QJsonDocument document = QJsonDocument::fromJson(
      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  const QJsonObject root = document.object();
  creationRecordFromDetails(root);
  const QJsonObject result = root.value(QLatin1String("VelmoraCreationGetResult")).toObject();
  creationRecordFromDetails(result.value(QLatin1String("Creation")).toObject());
  return 0;
}
