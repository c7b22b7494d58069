// Test double of the cloud side of the shelf sync: every call is kept with
// its completion, for the test to answer when it chooses; a call whose
// handle was destroyed is marked cancelled.
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "app/ports/CloudShelf.h"

// Turns each request into a shared Call that holds its arguments and completion, and gives the
// caller a handle to it. The test finds calls by kind and answers them through the static
// functions, in whatever order it likes. The list keeps a Call after its handle is gone, so a
// cancelled one can still be inspected, or answered late to check that the caller copes.
class FakeCloudShelf : public CloudShelf {
 public:
  struct Call {
    enum class Kind { List, Download, Upload } kind;
    CloudDownloadRequest download;
    CloudUploadRequest upload;
    std::function<void(const std::optional<CloudCreationList>&, const QString&)> listDone;
    std::function<void(CloudDownloadOutcome, const QString&)> downloadDone;
    std::function<void(const QString&, const AppError&)> uploadDone;
    // Set when the handle goes before an answer. A late answer sets answered as well, so both can
    // be true.
    bool cancelled = false;
    bool answered = false;
  };

  std::unique_ptr<CloudShelfCall> requestCreationList(
      std::function<void(const std::optional<CloudCreationList>&, const QString&)> done) override {
    auto call = add(Call::Kind::List);
    call->listDone = std::move(done);
    return std::make_unique<Handle>(call);
  }
  std::unique_ptr<CloudShelfCall> downloadModel(
      CloudDownloadRequest request, std::function<void(CloudDownloadOutcome, const QString&)> done) override {
    auto call = add(Call::Kind::Download);
    call->download = std::move(request);
    call->downloadDone = std::move(done);
    return std::make_unique<Handle>(call);
  }
  std::unique_ptr<CloudShelfCall> uploadModel(CloudUploadRequest request,
                                              std::function<void(const QString&, const AppError&)> done) override {
    auto call = add(Call::Kind::Upload);
    call->upload = std::move(request);
    call->uploadDone = std::move(done);
    return std::make_unique<Handle>(call);
  }

  std::vector<std::shared_ptr<Call>> of(Call::Kind kind, bool openOnly = false) const {
    std::vector<std::shared_ptr<Call>> out;
    for (const auto& call : calls) {
      // Open means neither cancelled nor answered. The result is a snapshot in request order;
      // calls made later are not in it.
      if (call->kind == kind && (!openOnly || (!call->cancelled && !call->answered))) out.push_back(call);
    }
    return out;
  }
  std::vector<std::shared_ptr<Call>> downloads(bool openOnly = false) const {
    return of(Call::Kind::Download, openOnly);
  }

  // Answers: the fake writes the downloaded file itself, as the real
  // transfer does before it reports.
  static void answerList(const std::shared_ptr<Call>& call, const CloudCreationList& list) {
    // Marked before the completion runs, since that may destroy the handle, whose destructor would
    // otherwise mark the call cancelled. The other answers keep the same order.
    call->answered = true;
    call->listDone(list, QString());
  }
  static void failList(const std::shared_ptr<Call>& call, const QString& text) {
    call->answered = true;
    // No list at all tells a failure from an empty shelf, which answerList reports as a list
    // without entries.
    call->listDone(std::nullopt, text);
  }
  static void answerDownload(const std::shared_ptr<Call>& call, CloudDownloadOutcome outcome) {
    call->answered = true;
    // Only Failed carries a text; other outcomes come with an empty one.
    call->downloadDone(outcome, outcome == CloudDownloadOutcome::Failed ? QStringLiteral("failed") : QString());
  }
  static void answerUpload(const std::shared_ptr<Call>& call, const QString& reference, const AppError& error = {}) {
    call->answered = true;
    call->uploadDone(reference, error);
  }

  std::vector<std::shared_ptr<Call>> calls;

 private:
  class Handle : public CloudShelfCall {
   public:
    explicit Handle(std::shared_ptr<Call> call) : call_(std::move(call)) {}
    ~Handle() override {
      if (!call_->answered) call_->cancelled = true;
    }

   private:
    std::shared_ptr<Call> call_;
  };

  std::shared_ptr<Call> add(Call::Kind kind) {
    auto call = std::make_shared<Call>();
    call->kind = kind;
    // Listed before the request returns, with the completion filled in by the calling method right
    // after.
    calls.push_back(call);
    return call;
  }
};
