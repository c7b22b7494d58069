// The vocabulary of the library's TCP connections: the state a connection is
// in, what it carries (purpose) and which transport it uses (type).
#pragma once

#include "connectivity/Source/QRNMsgDiscoveryPayload.h"

#include <cstdint>

namespace VarEze {

enum class QRNConnectionState : std::int32_t {
  SOCKET_CREATED = 3000,
  CONNECTING = 3001,
  CONNECTED = 3002,
  DISCONNECTED = 3003,
  // Only ever reported; no connection stores it.
  CONNECT_FAILED = 3004,
  INITIAL = 3005,
};

enum class QRNConnectionPurpose : std::int32_t {
  // JSON messages, each followed by one NUL byte.
  CONTROL = 4000,
  // Raw file bytes, written unchanged.
  DATA = 4001,
  DEFAULT = 4002,
};

// Types 2 to 4 are the secured transports, which have no working
// implementation; a connection without any implementation reports type 5.
inline constexpr QRNConnectionType kQRNNoImplementationConnection = 5;

// How the library reaches printers: one connectivity facility per mode.
enum class QRNCommunicationMode : std::int32_t {
  NETWORK = 7000,
  USB = 7001,
  BLUETOOTH = 7002,
};

// Which implementation a facility is made with: 9000 the Boost.Asio sockets
// (UDP discovery and the TCP pool), 9002 a discovery that never sends, 9003
// what the USB and Bluetooth switches pass. Any other value gives a network
// facility with neither manager.
enum class QRNAPILibrary : std::int32_t {
  BOOST_ASIO = 9000,
  DISCOVERY_STUB = 9002,
  LOCAL_LINK = 9003,
};

// The current models' control port; only connections to it get heartbeats.
inline constexpr std::uint16_t kQRNKeepAliveControlPort = 30304;

// The port of the current models' data connection, closed after their
// transfer-status message.
inline constexpr std::uint16_t kQRNDataPort = 30305;

}  // namespace VarEze
