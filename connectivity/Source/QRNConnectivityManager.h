// The hub of the connectivity library, one per process: it owns the chain of
// notification subjects and the active connectivity facility, receives
// everything the transport reports, and raises the library's notifications.
//
// Raising runs the observers synchronously on the raising thread. The error
// rule: every printer message is read with an error record of its own, and
// an error notification is raised only when that record holds a non-zero
// error code; a message that fails without a code is dropped with the
// codec's log lines alone.
#pragma once

#include "connectivity/Source/IQRNConnectivity.h"
#include "connectivity/Source/IQRNSubject.h"
#include "connectivity/Source/IQRNTransportEvents.h"
#include "connectivity/Source/QRNMsgErrorPayload.h"
#include "connectivity/Source/QRNNotificationPayloads.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>
#include "connectivity/Source/QRNKorvo2MessageSplitter.h"

namespace VarEze {

class QRNDeviceDetectedInNetworkObserver;

class QRNConnectivityManager final : public IQRNTransportEvents {
 public:
  static constexpr const char* LOG_TAG = "QRNConnectivityManager";

  // Made by the first call (the library's initialisation makes it before any
  // other thread uses the library): the twelve subjects in their order, the
  // manager's own observer that puts detected printers into the device
  // table, then the network facility on Boost.Asio, whose pool threads start
  // now.
  static QRNConnectivityManager* GetInstance();
  // Destroys the chain and the process-wide instance; the facility stays.
  static void Destroy(QRNConnectivityManager* manager);

  QRNConnectivityManager(const QRNConnectivityManager&) = delete;
  QRNConnectivityManager& operator=(const QRNConnectivityManager&) = delete;
  ~QRNConnectivityManager() override;

  // 1 for none; makes an empty chain's head; 0 when already the head;
  // otherwise appends it to the chain.
  int AttachSubject(std::unique_ptr<IQRNSubject> subject);
  // The head of the chain: raisers call Trigger and attachers AttachObserver
  // on it with the subject's type. Null after DestroySubjects.
  IQRNSubject* GetSubjectChain() const { return subjectChain_.get(); }
  void DestroySubjects();

  void SwitchToNetworkConnectivityFacility(QRNAPILibrary library);
  void SwitchToUSBConnectivityFacility();
  void SwitchToBluetoothConnectivityFacility();
  IQRNConnectivity* GetConnectivityHandle() const { return connectivityFacility_.load(); }
  void DestroyNetworkConnectivity() {}
  void DestroyUSBConnectivity() {}
  void DestroyBluetoothConnectivity() {}

  // Raises the vital-parameters notification {code, device index}.
  void RaiseVitalParameter(QRNVitalParameterCode code, int deviceIndex);
  // Raises the error notification {method, device index, error} by the error
  // rule: only when the record holds a code. Returns whether it was raised.
  bool RaiseErrorNotification(QRNMsgMethod method, int deviceIndex,
                              const QRNMsgErrorPayload& error);
  // Runs the observers of the subject of `subjectType` with `payload`.
  void Trigger(const std::type_info& subjectType, void* payload);

  // Held while one chunk of a control connection is dispatched.
  std::recursive_mutex& GetDispatchMutex() { return dispatchMutex_; }

  // Transport events: the dispatch of everything a printer sends.

  // A discovery answer becomes a printer object, which the manager's own
  // observer puts into the device table.
  void HandleUDPData(const std::string& datagram, const std::string& senderAddress,
                     const std::uint16_t& senderPort) override;
  // A chunk of a data connection goes to the printer's transfer session. A
  // chunk of a control connection is framed by the printer object; each
  // complete message is checked, stored in the printer and announced, in
  // arrival order, as soon as it is complete. A printer that overflows its
  // framing has its control connection closed.
  void HandleReceivedData(const QRNConnectionPurpose& purpose, const std::string& bytes,
                          const std::string& peerAddress, const std::uint16_t& peerPort) override;
  // Announces the change to every connection-state observer, then tells the
  // facility, whatever connection it was: a failed connection the pool is
  // not told of would stay listed and be handed out again. A printer's
  // control connection then sets its row's flag and raises 10, 11 or 12; a
  // data connection that comes up starts the printer's transfer (3001), one
  // that cannot be made ends it.
  void SetDeviceConnectionState(const QRNConnectionPurpose& purpose,
                                const QRNConnectionState& state, const std::string& peerAddress,
                                const std::uint16_t& peerPort) override;
  // A printer that breaks off the data connection of a put before its word
  // on the transfer did not take the file: the put ends failed (3005) at
  // once. Its orderly close is no such sign (its word may still come).
  void ConnectionBroken(const QRNConnectionPurpose& purpose, const std::string& peerAddress,
                        const std::uint16_t& peerPort) override;
  void DataWritten(const QRNDataWriteNotice& notice) override;
  void DiscoveryFoundNothing() override;

 private:
  QRNConnectivityManager();

  // Route of HandleReceivedData for control connections.
  void DispatchControlChunk(const std::string& bytes, const std::string& peerAddress,
                            std::uint16_t peerPort);

  // Route of HandleReceivedData for the Korvo 2's one connection: short-key
  // messages, control and transfer alike, without the dispatch mutex.
  void DispatchKorvo2Chunk(const std::string& bytes, const std::string& peerAddress);
  void HandleKorvo2Message(const std::string& message, const std::string& peerAddress);
  // The Korvo 2 connection to that address closed or failed: its unfinished
  // message goes, and a transfer still owed bytes cannot complete.
  void Korvo2LinkDown(const std::string& peerAddress);
  // A control connection's state for the printer's row: the row marked, the
  // code raised and the subject told. The Korvo 2's port concerns a Korvo 2
  // row only: probing that port at another printer's address changes
  // nothing of that printer.
  void ReportControlLinkState(QRNConnectionState state, const std::string& peerAddress,
                              std::uint16_t peerPort);
  std::unique_ptr<IQRNSubject> subjectChain_;
  std::mutex korvo2Lock_;
  std::map<std::string, QRNKorvo2MessageSplitter> korvo2Splitters_;  // by address
  std::unique_ptr<QRNDeviceDetectedInNetworkObserver> discoveryObserver_;
  std::atomic<IQRNConnectivity*> connectivityFacility_{nullptr};
  std::recursive_mutex dispatchMutex_;
};

}  // namespace VarEze
