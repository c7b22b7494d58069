// The shelf's store file found at start: opened (moved aside when it is
// unusable) and its entities loaded.
#include <QString>

#include "app/adapters/store/SqliteApplicationStore.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz_support::TempFile file(data, size, "Velmora_Print.storedata");
  SqliteApplicationStore store(QString::fromStdString(file.folder()));
  store.open(nullptr);
  return 0;
}
