// Test support: the storage manager over a real object store in a fresh
// support folder, opened, and ways to make shelf rows and files quickly.
#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>

#include <memory>

#include "app/adapters/store/SqliteApplicationStore.h"
#include "app/core/shelf/ShelfFileImporter.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/ports/StoreEntities.h"
#include "tests/app/fakes/fake_secret_store.h"
#include "tests/app/fakes/scripted_alerts.h"
#include "tests/app/temp_folder.h"

struct ShelfStoreFixture {
  explicit ShelfStoreFixture(bool openNow = true) {
    QDir().mkpath(resources());
    reopen(openNow);
  }
  // A new session over the same folder, as after a restart.
  void reopen(bool openNow = true) {
    storage.reset();
    store = std::make_unique<SqliteApplicationStore>(support());
    VPStorageManager::Context context;
    context.repository = store.get();
    context.applicationSupport = support();
    context.resourcesDirectory = resources();
    context.alerts = &alerts;
    context.secrets = &secrets;
    context.cookies = cookies;
    context.signer = signer;
    context.account = account;
    context.firstLaunchSettings = [] {
      VPStorageManager::FirstLaunchSettings settings;
      settings.layers = 0.1925;
      settings.layerType = 0;
      settings.density = 1;
      settings.rafts = -1;
      settings.supports = -1;
      settings.patterns = 2;
      settings.firmwareVersion = QStringLiteral("2.4.1");
      settings.minFirmwareVersion = QStringLiteral("2.0");
      return settings;
    };
    storage = std::make_unique<VPStorageManager>(std::move(context));
    if (openNow) opened = storage->initializeApplicationStorageMac(&openError);
  }
  QString support() const { return temp.path() + QStringLiteral("/AS"); }
  // The file importer over this store.
  std::unique_ptr<ShelfFileImporter> makeImporter(IAlerts& questions, PrintFilePacker* packer) {
    ShelfFileImporter::Context context;
    context.applicationSupport = support();
    context.storage = storage.get();
    context.alerts = &questions;
    context.packer = packer;
    return std::make_unique<ShelfFileImporter>(std::move(context));
  }
  QString resources() const { return temp.path() + QStringLiteral("/resources"); }
  QString file(const QString& relative, const QByteArray& content = "solid x\nendsolid x\n") const {
    const QString path = temp.path() + QLatin1Char('/') + relative;
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(content);
    return path;
  }
  // A saved row with the given owner, origin and cloud reference; a cloud
  // row is the sync's downloaded copy.
  std::shared_ptr<QRNModel> row(const QString& name, StoreOptional<QString> owner, bool cloud,
                                StoreOptional<QString> reference = {}) {
    auto row = storage->insertModel();
    row->modelName = name;
    row->modelFileName = name + QStringLiteral(".stl");
    row->modelPath = support() + QStringLiteral("/PublicModels/") + name + QStringLiteral(".stl");
    row->username = owner;
    row->isFromCloud = cloud;
    if (cloud) row->modelOrigin = QRNModel::kOriginDownloaded;
    row->modelReference = reference;
    row->isThumbnailGenerated = true;
    row->isModelPresent = true;
    storage->saveChanges();
    return row;
  }
  QStringList names(const QList<std::shared_ptr<QRNModel>>& rows) const {
    QStringList out;
    for (const auto& r : rows) out.append(r->description());
    return out;
  }
  // Every row's name, as a new session reads the store.
  QStringList storedNames() {
    QStringList out = names(storage->retrieveModelsFromDatabase());
    out.sort();
    return out;
  }

  TempFolder temp;
  ScriptedAlerts alerts;
  FakeSecretStore secrets;
  // Given to the storage manager at the next reopen().
  LoginCookies* cookies = nullptr;
  OAuthTokenManager* signer = nullptr;
  Account* account = nullptr;
  std::unique_ptr<SqliteApplicationStore> store;
  std::unique_ptr<VPStorageManager> storage;
  bool opened = false;
  AppError openError;
};
