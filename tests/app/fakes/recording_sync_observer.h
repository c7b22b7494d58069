// Test double of a shelf-sync observer: every report as a line of text.
#pragma once

#include <QRegularExpression>
#include <QStringList>

#include "app/ports/ShelfSync.h"
#include "app/ports/StoreEntities.h"

// Turns each sync callback into one line of text in events, so a test can compare the whole course
// of a sync with a list of strings. A row is named by its description() at the time of the call,
// so later changes to the row leave its line alone.
class RecordingSyncObserver : public ShelfSyncObserver {
 public:
  void didStartSync() override { events.append(QStringLiteral("start")); }
  void didFailSyncStart() override { events.append(QStringLiteral("refused")); }
  void didSuccessfullyLoadModelArray(const QList<std::shared_ptr<QRNModel>>& rows) override {
    // Only the number of rows is kept: three rows give "loaded 3".
    events.append(QStringLiteral("loaded %1").arg(rows.size()));
  }
  void didFailLoadModelWithError(const QString& text) override {
    events.append(QStringLiteral("list failed: ") + text);
  }
  void didStartDownloadOfModel(const std::shared_ptr<QRNModel>& row) override {
    events.append(QStringLiteral("fetching ") + row->description());
  }
  void didFinishDownloadOfModel(const std::shared_ptr<QRNModel>& row) override {
    events.append(QStringLiteral("downloaded ") + row->description());
  }
  void didFailDownloadOfModel(const std::shared_ptr<QRNModel>& row) override {
    events.append(QStringLiteral("download failed ") + row->description());
  }
  void didFinishSyncProcess() override { events.append(QStringLiteral("finished")); }
  void didFailSyncProcessWithError(const AppError& error) override {
    events.append(QStringLiteral("lost %1 %2 %3").arg(error.domain).arg(error.code).arg(error.description));
  }
  void modelUploadFailed(const std::shared_ptr<QRNModel>& row, const AppError& error) override {
    // Of the error only the code is kept, while a lost sync records domain and description too.
    events.append(QStringLiteral("upload failed %1 %2").arg(row->description()).arg(error.code));
  }
  QStringList only(const QString& prefix) const {
    // The prefix is read as a regular expression. The group ties each alternative to the start of
    // the line: "downloaded|lost" finds lines that begin with either word, where without it "lost"
    // would match anywhere.
    return events.filter(QRegularExpression(QStringLiteral("^(?:") + prefix + QLatin1Char(')')));
  }
  QStringList events;
};
