// The software-update check: fetches the maker's update manifest (the test
// manifest when the settings list's selector says so), reads the latest and
// minimum versions of the desktop and mobile clients and of the printer
// firmware, stores the standard line's firmware versions in the
// application-state record, and rates the desktop client: 2 when the
// running version is below the minimum, else 3 when it is below the latest,
// else 1; a manifest that cannot be fetched or read rates 1. Versions are
// compared component by component ("1.10" is newer than "1.9"). The
// fetch never blocks the main thread. Main thread only.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

#include "app/core/account/SoftwareUpdate.h"
#include "app/ports/CloudClient.h"
#include "app/ports/SoftwareVersions.h"

class SettingsList;
class VPStorageManager;
class WebDocumentFetcher;

class SoftwareUpdateManager : public QObject, public CloudClient, public SoftwareVersions {
  Q_OBJECT
 public:
  // The settings-list key of the manifest selector and its two values.
  static constexpr const char* kSelectorKey = "com.velmora.kSoftwareUpdateCheckLinkConfigApp";
  static constexpr const char* kProductionSelector = "18c4b0e3-5a7d-4c2f-b691-e02f8d4a7b35";
  static constexpr const char* kTestSelector = "a0d7c6f1-2e94-4b8a-8f03-5c1b7e9d2a64";

  struct Context {
    WebDocumentFetcher* fetcher = nullptr;
    SettingsList* settings = nullptr;
    // Where the firmware versions are kept; none in some tests.
    VPStorageManager* storage = nullptr;
    // The running application's version.
    QString applicationVersion;
    QUrl productionManifest;
    QUrl testManifest;
  };

  explicit SoftwareUpdateManager(Context context, QObject* parent = nullptr);
  ~SoftwareUpdateManager() override;
  // The store comes later than the checker at launch.
  void setStorage(VPStorageManager* storage) { context_.storage = storage; }

  // The manifest addresses do not follow the server environment: nothing
  // to read.
  void createUrlTable() override {}
  // One check; `done` gets the rating on the main thread unless `context`
  // is gone by then.
  void checkForSoftwareUpdates(QObject* context, std::function<void(SoftwareUpdateRating)> done) override;
  // The rating of a read manifest against the running version.
  static int rate(const QString& current, const QString& latest, const QString& minimum);

  QString get_MAC_ClientVersion() const override;
  QString get_Min_MAC_ClientVersion() const override;
  QString get_iOS_ClientVersion() const override;
  QString get_iOS_ClientMINVersion() const override;
  QString get_FW_Version() const override;
  QString get_FW_Min_Version() const override;
  QString get_FW_Version_Vrd() const override;
  QString get_FW_Min_Version_Vrd() const override;

  // Whether the running version is below the mobile client's minimum of
  // the last check (component by component); NO before a check or when the
  // manifest names no minimum.
  bool isNewAppDownloadRequired() const;

  bool success() const { return success_; }
  const QString& xmlFromURL() const { return xmlFromURL_; }

 signals:
  // A check has ended; the getters answer from its manifest.
  void versionsChanged();

 private:
  QUrl manifestUrl();
  void storeFirmwareVersions();

  Context context_;
  bool success_ = false;
  QString xmlFromURL_;
  std::unique_ptr<SoftwareUpdate> softwareUpdate_;
};
