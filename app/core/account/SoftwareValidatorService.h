// A second, store-backed way of asking whether a newer desktop client
// exists: fetches the production update manifest, keeps four of its
// versions in the store's package-update row and answers whether the
// desktop version it names is newer than the running one (component by
// component). The manifest is fetched only while the network can be
// reached. Nothing in the application asks it today; the launch's check is
// SoftwareUpdateManager. Main thread only; the fetch never blocks.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class PackageUpdateStore;
class Reachability;
class WebDocumentFetcher;

class SoftwareValidatorService : public QObject {
  Q_OBJECT
 public:
  struct Context {
    WebDocumentFetcher* fetcher = nullptr;
    PackageUpdateStore* store = nullptr;
    QString applicationVersion;
    QUrl productionManifest;
    // The network probe; without one the network counts as reachable.
    const Reachability* reachability = nullptr;
  };

  explicit SoftwareValidatorService(Context context, QObject* parent = nullptr);

  // `done` gets the answer on the main thread unless `context` is gone; a
  // manifest that cannot be fetched, or an unreachable network (nothing is
  // fetched then), answers NO and leaves the store as it was.
  void validatePackageUpdatesforMac(QObject* context, std::function<void(bool)> done);
  // Whether the network can be reached now.
  bool reachable() const;

 private:
  Context context_;
};
