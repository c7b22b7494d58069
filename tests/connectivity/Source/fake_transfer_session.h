// Transfer sessions that only record what is asked of them, for tests of the
// printers and the dispatch: which sessions were made, for what, and whether
// they were started, fed and aborted.
#pragma once

#include "connectivity/Source/IQRNFileTransferSession.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace fake_transfer_session {

// What happened to one session.
struct Record {
  VarEze::QRNFileTransferSessionRequest request;
  std::atomic<int> starts{0};
  std::atomic<int> aborts{0};
  std::atomic<bool> deleted{false};
  std::mutex lock;
  std::condition_variable started;
  std::string received;  // under lock

  std::string Received() {
    const std::lock_guard<std::mutex> guard(lock);
    return received;
  }
  void Start() {
    {
      const std::lock_guard<std::mutex> guard(lock);
      ++starts;
    }
    started.notify_all();
  }
  // Whether the session was started `count` times before the time was up.
  bool WaitForStarts(int count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> guard(lock);
    return started.wait_for(guard, timeout, [&] { return starts.load() >= count; });
  }
};

class FakeSession final : public VarEze::IQRNFileTransferSession {
 public:
  FakeSession(std::shared_ptr<Record> record, VarEze::QRNFileTransferState state,
              std::uint64_t length)
      : record_(std::move(record)), state_(state), length_(length) {}
  ~FakeSession() override { record_->deleted = true; }

  void StartTransfer() override {
    if (state_ == VarEze::QRNFileTransferState::STARTED) return;
    state_ = VarEze::QRNFileTransferState::STARTED;
    record_->Start();
  }
  void AbortTransfer() override {
    if (state_ == VarEze::QRNFileTransferState::ABORTED) return;
    ++record_->aborts;
    state_ = VarEze::QRNFileTransferState::ABORTED;
  }
  void ProcessReceivedData(const std::string& bytes) override {
    const std::lock_guard<std::mutex> guard(record_->lock);
    record_->received += bytes;
  }
  int GetFileTransferStatus(std::uint64_t& done, std::uint64_t& total) override {
    done = record_->Received().size();
    total = length_;
    return record_->request.operation == VarEze::QRNFileTransferOperation::FILE_PUT ? 0 : 1;
  }
  VarEze::QRNFileTransferState GetCurrentState() override { return state_; }
  std::uint64_t GetFileLength() override { return length_; }

 private:
  std::shared_ptr<Record> record_;
  std::atomic<VarEze::QRNFileTransferState> state_;
  const std::uint64_t length_;
};

// Makes fake sessions in the state and of the length set, and keeps their
// records in the order they were made.
class Maker {
 public:
  VarEze::QRNFileTransferState initialState = VarEze::QRNFileTransferState::READY;
  std::uint64_t fileLength = 0;

  VarEze::QRNFileTransferSessionFactory Factory() {
    return [this](const VarEze::QRNFileTransferSessionRequest& request)
               -> std::unique_ptr<VarEze::IQRNFileTransferSession> {
      auto record = std::make_shared<Record>();
      record->request = request;
      {
        const std::lock_guard<std::mutex> guard(lock_);
        records_.push_back(record);
      }
      return std::make_unique<FakeSession>(record, initialState, fileLength);
    };
  }

  std::vector<std::shared_ptr<Record>> Records() {
    const std::lock_guard<std::mutex> guard(lock_);
    return records_;
  }

 private:
  std::mutex lock_;
  std::vector<std::shared_ptr<Record>> records_;
};

}  // namespace fake_transfer_session
