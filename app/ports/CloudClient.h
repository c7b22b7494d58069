// What the application asks of the maker's cloud service today: the server
// URL table of the current environment, and the software-update manifest
// rated against the application's version.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

struct SoftwareUpdateRating {
  static constexpr int kUpToDate = 1;
  static constexpr int kUpdateRequired = 2;
  static constexpr int kUpdateAvailable = 3;
  int rating = kUpToDate;
  QString latestDesktopVersion;
};

class CloudClient {
 public:
  virtual ~CloudClient() = default;
  // Reads the environment key and the user defaults into the URL table.
  virtual void createUrlTable() = 0;
  // Fetches and rates the update manifest off the main thread; `done` runs
  // on the main thread unless `context` is gone by then. A manifest that
  // cannot be read rates up to date.
  virtual void checkForSoftwareUpdates(QObject* context, std::function<void(SoftwareUpdateRating)> done) = 0;
};
