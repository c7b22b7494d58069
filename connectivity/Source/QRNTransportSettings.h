// The timings, ports and targets of the transport, with the values printers
// and the application expect as defaults. Tests shorten the timings and point
// discovery at a loopback peer; nothing else changes them.
#pragma once

#include "connectivity/Source/QRNTransportClock.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace VarEze {

struct QRNKeepAliveSettings {
  // The keep-alive thread wakes this long after its previous sweep.
  std::chrono::milliseconds period{10000};
  // A connection that sent nothing for this long gets a heartbeat.
  std::chrono::seconds idleThreshold{10};
  // What the period and the idle time are measured on; null: the system's.
  std::shared_ptr<QRNTimerClock> clock;
};

struct QRNDiscoverySettings {
  // Printers listen for discovery requests here.
  std::uint16_t port = 30303;
  // A run ends this long after it started.
  std::chrono::milliseconds runLength{30000};
  // What the run length is measured on; null: the system's clock.
  std::shared_ptr<QRNTimerClock> clock;
  // Where a request without an address goes.
  std::string broadcastTarget = "255.255.255.255";
  // The machine's IPv4 addresses to send from (loopback ones are skipped);
  // empty: every interface of the machine.
  std::function<std::vector<std::string>()> interfaceAddresses;
};

// When this environment variable holds an IPv4 address, discovery sends
// only there, unicast, from the one local address that reaches it, and
// refuses every other target: a machine whose network must not be probed
// (a test machine, a lab) runs the library safely.
inline constexpr char kQRNDiscoveryTargetVariable[] = "VELMORA_DISCOVERY_TARGET";

}  // namespace VarEze
