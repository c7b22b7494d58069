// Test doubles of the cloud models' ports and of the main window's progress
// overlay, as print at home and the deletion queue use them.
// Each keeps what it was asked and answers when the test says.
#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>

#include <functional>
#include <vector>

#include "app/core/shell/ProgressIndicator.h"
#include "app/ports/CloudModelDeletion.h"
#include "app/ports/CreationDetails.h"
#include "app/ports/LinkDownloader.h"

class FakeCreationDetails : public CreationDetails {
 public:
  void fetchCreationDetails(const QString& reference, QObject*,
                            std::function<void(bool, const CloudCreationRecord&)> done) override {
    asked.append(reference);
    pending.push_back(std::move(done));
  }
  void answer(bool success, const CloudCreationRecord& creation = {}) {
    auto done = std::move(pending.front());
    pending.erase(pending.begin());
    done(success, creation);
  }
  QStringList asked;
  std::vector<std::function<void(bool, const CloudCreationRecord&)>> pending;
};

class FakeLinkDownloader : public LinkDownloader {
 public:
  void download(const QUrl& url, const QString& folder, QObject*,
                std::function<void(const LinkDownloadResult&)> done) override {
    links.append(url.toString());
    folders.append(folder);
    pending.push_back(std::move(done));
  }
  // Ends the oldest download: a whole file in its folder, or a failure.
  void answer(bool success, const QByteArray& content = "solid x\nendsolid x\n") {
    auto done = std::move(pending.front());
    const QString folder = folders.at(static_cast<int>(links.size() - pending.size()));
    pending.erase(pending.begin());
    LinkDownloadResult result;
    result.success = success;
    if (success) {
      result.temporaryPath = QDir(folder).filePath(QStringLiteral(".download-%1").arg(++made));
      QFile file(result.temporaryPath);
      file.open(QIODevice::WriteOnly);
      file.write(content);
    } else {
      result.error = QStringLiteral("refused");
    }
    done(result);
  }
  QStringList links;
  QStringList folders;
  std::vector<std::function<void(const LinkDownloadResult&)>> pending;
  int made = 0;
};

class FakeCloudModelDeletion : public CloudModelDeletion {
 public:
  void deleteCreation(const QString& reference, bool isAuthor, QObject*, std::function<void(bool)> done) override {
    asked.append(QStringLiteral("%1 %2").arg(reference, isAuthor ? QStringLiteral("author") : QStringLiteral("shelf")));
    pending.push_back(std::move(done));
  }
  // Ends the oldest deletion still waiting; a cancelled one still answers
  // (what a caller must not take as its outcome).
  void answer(bool success) {
    auto done = std::move(pending.front());
    pending.erase(pending.begin());
    done(success);
  }
  void cancelDeletions() override { ++cancelled; }
  QStringList asked;
  std::vector<std::function<void(bool)>> pending;
  int cancelled = 0;
};

class RecordingProgress : public ProgressIndicator {
 public:
  void showProgressIndicatorWithText(const QString& text) override {
    shown.append(text);
    ++count;
  }
  void hideProgressIndicator() override {
    ++hidden;
    --count;
  }
  QStringList shown;
  int hidden = 0;
  int count = 0;
};
