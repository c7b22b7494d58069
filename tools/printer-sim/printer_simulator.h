// A simulated printer on a loopback address of its own: answers discovery on
// UDP, accepts control connections, answers their requests (NUL-terminated
// JSON) as SimulatedPrinter decides, and serves the data connections of file
// puts and gets. As a Korvo 2 (model 10001, control port 30308 by custom) it
// greets each connection with "*HELLO*" and its discovery answer, speaks the
// short keys and takes files on that same connection. Knobs make it split, coalesce, delay, refuse
// or close, so tests can meet what a real network does to the library.
//
// Everything runs on one network thread of its own; what arrived is recorded
// for tests, which read it or wait for it under the simulator's lock.
// Connections it holds open without reading stay open until it stops.
#pragma once

#include "tools/printer-sim/simulated_printer.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace printer_sim {

struct SimulatorOptions {
  // Must lie in 127.0.0.0/8: the simulator never listens anywhere else.
  std::string address = "127.0.0.2";
  VarEze::QRNDeviceTypeId model = VarEze::QRNDeviceTypeId::KORVO_3;
  std::string deviceName;  // empty: "Velmora Sim <address>"
  std::string hardwareId;  // empty: made from the address
  // 0 for discovery and data: any free port (the simulator names it).
  std::uint16_t discoveryPort = 30303;
  std::uint16_t controlPort = 30304;
  std::uint16_t dataPort = 30305;

  bool answerDiscovery = true;
  // An empty datagram goes out before each discovery answer.
  bool emptyDatagramFirst = false;
  // No control port is opened: connecting is refused.
  bool refuseControl = false;
  // Each control write is cut into pieces of this many bytes (0: whole),
  // with this pause between pieces.
  std::size_t splitBytes = 0;
  std::chrono::milliseconds splitPause{0};
  // The answers to the requests of one read go out as one write.
  bool coalesce = false;
  // Wait this long before answering.
  std::chrono::milliseconds answerDelay{0};
  // Close a control connection once it got this many answers (0: never).
  int closeAfterAnswers = 0;
  int buildStepPercent = 10;
  // A build gets no further than this percentage until ReleaseBuild() (100:
  // never held): a test that waits on a printing printer finds it printing
  // however slowly the machine runs.
  int holdBuildAtPercent = 100;
  // The colour codes of its two cartridges (red ABS and white PLA).
  std::array<int, 2> cartridgeColours{132, 86};
  // Data connections: refused (nothing listens on the port the answers
  // name); accepted with a tiny receive buffer and never read, so that the
  // sender's writes back up; or, for a put, reset once this many bytes
  // came, without a word on the control connection (0: never).
  bool refuseData = false;
  bool holdData = false;
  std::size_t dropDataAfterBytes = 0;
  // The data faults (holding, dropping, the reset after the last byte)
  // meet only the first this many puts of a Korvo 3's data connections;
  // later puts go through, as to a printer that came back (0: every put).
  int faultyPuts = 0;
  // Once the last byte of a put came: its data connection (a Korvo 2's one
  // connection) is closed at once, before the printer's word on the
  // transfer, which a closed Korvo 2 connection can no longer carry; and
  // that word may be withheld altogether, as from a printer that hangs.
  bool closeDataAfterLastByte = false;
  bool withholdTransferStatus = false;
  // Once the last byte of a Korvo 3's put came: its data connection is
  // reset, the file is not kept and no word on it follows, as from a
  // printer that gave up at the very end (a data fault, see faultyPuts).
  bool resetDataAfterLastByte = false;
  // A simulated Korvo 2 ends its answers with no NUL byte (each goes as one
  // write of its own).
  bool unterminatedAnswers = false;
  // Files put to it are counted and acknowledged, not kept (a reader that
  // keeps up with any sender, for throughput measurements).
  bool discardFiles = false;

  // Receives one line per event ("ready ...", each file kept with its
  // length and SHA-256); null: silent.
  std::function<void(const std::string&)> log;
};

// Where a datagram came from.
struct Sender {
  std::string address;
  std::uint16_t port = 0;
};

// What arrived, as tests see it.
struct Observed {
  std::vector<std::string> datagrams;
  std::vector<Sender> datagramSenders;
  std::string controlBytes;  // every byte read on control connections, in order
  std::vector<std::string> requests;
  int controlConnections = 0;
  int closedControlConnections = 0;
  std::map<std::string, std::string> files;
  int printerState = 0;
};

class PrinterSimulator {
 public:
  explicit PrinterSimulator(SimulatorOptions options);
  PrinterSimulator(const PrinterSimulator&) = delete;
  PrinterSimulator& operator=(const PrinterSimulator&) = delete;
  ~PrinterSimulator();

  // Opens the sockets and starts the network thread; false with the reason
  // when something cannot be opened.
  bool Start(std::string& error);
  void Stop();

  std::uint16_t DiscoveryPort() const;
  std::uint16_t ControlPort() const;
  std::uint16_t DataPort() const;
  const SimulatorOptions& Options() const { return options_; }

  // Puts a file on the printer as if it had been sent before.
  void AddFile(const std::string& name, std::string bytes);
  // Closes every control connection now.
  void CloseControlConnections();
  // Lets a held build go on to its end.
  void ReleaseBuild();

  Observed Snapshot() const;
  // Waits until `condition` holds for what arrived, or the timeout passes.
  bool WaitFor(const std::function<bool(const Observed&)>& condition,
               std::chrono::milliseconds timeout) const;

 private:
  class Network;
  friend class Network;

  void Record(const std::function<void(Observed&)>& change);

  const SimulatorOptions options_;
  mutable std::mutex lock_;
  mutable std::condition_variable changed_;
  Observed observed_;
  SimulatedPrinter printer_;  // under lock_
  std::unique_ptr<Network> network_;
};

// The simulator's defaults for an address: "Velmora Sim 127.0.0.2" and a
// hardware id made from the address.
std::string DefaultDeviceName(const std::string& address);
std::string DefaultHardwareId(const std::string& address);

}  // namespace printer_sim
