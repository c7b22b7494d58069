// The cloud side of a shelf sync: the account's creation list, the
// download of one model file and the upload of one local model. Every call
// reports exactly once, on the main thread, unless the handle it returns is
// destroyed first: then it stops and reports nothing. Main thread only.
#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include "app/ports/Alerts.h"
#include "app/ports/CloudCreationRecord.h"

// A running call; destroying it cancels the call.
class CloudShelfCall {
 public:
  virtual ~CloudShelfCall() = default;
};

struct CloudCreationList {
  QList<CloudCreationRecord> creations;
  // False when the service counts more creations than it listed: such a
  // list cannot tell which local rows the cloud no longer holds.
  bool complete = true;
};

struct CloudDownloadRequest {
  QString fileReference;
  // Where the file is to lie; its folder exists.
  QString targetPath;
  // Asked just before the fetched file takes its name: false leaves
  // nothing behind (the user signed out meanwhile).
  std::function<bool()> mayWrite;
};

enum class CloudDownloadOutcome { Downloaded, Failed, Dropped };

struct CloudUploadRequest {
  QString modelName;
  QString modelPath;
  QString modelThumbnailPath;
};

class CloudShelf {
 public:
  // A failed fetch is retried with a fresh link up to this many fetches.
  static constexpr int kDownloadFetches = 3;

  virtual ~CloudShelf() = default;
  // The signed-in account's creations, or the text of the failure.
  virtual std::unique_ptr<CloudShelfCall> requestCreationList(
      std::function<void(const std::optional<CloudCreationList>& list, const QString& failure)> done) = 0;
  // Asks for a download link of the file and fetches it to the target path
  // (streamed to a temporary file that takes the name at the end).
  virtual std::unique_ptr<CloudShelfCall> downloadModel(
      CloudDownloadRequest request, std::function<void(CloudDownloadOutcome outcome, const QString& failure)> done) = 0;
  // The new creation's reference, or the error (its code the service's).
  virtual std::unique_ptr<CloudShelfCall> uploadModel(
      CloudUploadRequest request, std::function<void(const QString& reference, const AppError& error)> done) = 0;
};
