// Where the transport hands everything that arrives: datagrams, bytes read on
// TCP connections, connection state changes, finished data writes and the end
// of a discovery run that found nothing. The connectivity manager is the one
// receiver in the running library; tests put their own in its place.
//
// Every call runs synchronously on the transport's thread (a discovery run's
// thread, the pool thread, or a thread that closed a connection) and must not
// wait for work that needs that thread.
#pragma once

#include "connectivity/Source/QRNConnectionTypes.h"
#include "connectivity/Source/QRNNotificationPayloads.h"

#include <cstdint>
#include <string>

namespace VarEze {

class IQRNTransportEvents {
 public:
  virtual ~IQRNTransportEvents() = default;

  // One discovery answer (at most 1024 bytes) and who sent it.
  virtual void HandleUDPData(const std::string& datagram, const std::string& senderAddress,
                             const std::uint16_t& senderPort) = 0;
  // One chunk read on a TCP connection, as it came.
  virtual void HandleReceivedData(const QRNConnectionPurpose& purpose, const std::string& bytes,
                                  const std::string& peerAddress,
                                  const std::uint16_t& peerPort) = 0;
  // A connection connected (3002), could not connect (3004) or was
  // disconnected (3003).
  virtual void SetDeviceConnectionState(const QRNConnectionPurpose& purpose,
                                        const QRNConnectionState& state,
                                        const std::string& peerAddress,
                                        const std::uint16_t& peerPort) = 0;
  // The connection broke off (its peer reset it, or a read or write on it
  // failed) instead of being closed in order; its 3003 follows.
  virtual void ConnectionBroken(const QRNConnectionPurpose& purpose, const std::string& peerAddress,
                                const std::uint16_t& peerPort) = 0;
  // A data connection finished one write.
  virtual void DataWritten(const QRNDataWriteNotice& notice) = 0;
  // A discovery run reached its end without anyone answering.
  virtual void DiscoveryFoundNothing() = 0;
};

// `events`, or the connectivity manager when it is null: transport objects
// made by the library itself reach the manager only when an event comes, so
// they can be made while the manager is still being built.
IQRNTransportEvents& TransportEventsOrManager(IQRNTransportEvents* events);

}  // namespace VarEze
