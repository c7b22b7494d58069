// The application shell's process-wide state, one record: the store pages'
// navigation records, the named value transformers, the secret store, the
// shared cookie storage and the menus' drawn row images. Made on first use,
// on the main thread.
#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

#include <memory>

#include "app/Common/Models/StoreNavigationRecords.h"
#include "app/Common/Services/CookiesManager.h"
#include "app/Common/Services/QRNSecretStore.h"
#include "app/Common/Utilities/QRNValueTransformer.h"

namespace VelmoraApp {

struct AppProcessState {
  StoreNavigation::SharedRecords storeNavigation;
  QRNValueTransformerRegistry valueTransformers;
  // The secret service when the session has a bus, else memory.
  std::unique_ptr<QRNSecretStore> secrets = QRNSecretStore::makeForSession();
  QRNSharedCookieStorage cookies;
  QHash<QString, QIcon> menuRowImages;
};

AppProcessState& State();

}  // namespace VelmoraApp
