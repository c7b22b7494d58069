// The printer half of the simulator: who the printer is and how it answers
// each control request, with a small state machine for builds (ready 0,
// printing 7, paused 8, build ended 11) and the files put to it kept in
// memory. It speaks as any model the library knows: the long keys of the
// current models (the Brondel's cartridges with batch numbers), or the short
// keys of the Korvo 2, whose discovery answer names only the printer and
// its hardware id.
//
// Not thread-safe: the simulator calls it from its one network thread and
// guards it for readers.
#pragma once

#include "connectivity/Source/QRNProtocol.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace printer_sim {

struct PrinterIdentity {
  VarEze::QRNDeviceTypeId model = VarEze::QRNDeviceTypeId::KORVO_3;
  std::string deviceName;
  std::string hardwareId;
  std::string firmwareVersion = "1.4.2";
  std::string address;
  std::uint16_t controlPort = 30304;
  std::uint16_t dataPort = 30305;
  // The colour codes its two cartridges report: red ABS and white PLA.
  std::array<int, 2> cartridgeColours{132, 86};
};

// Printer states as the printers report them.
inline constexpr int kStateReady = 0;
inline constexpr int kStatePrinting = 7;
inline constexpr int kStatePaused = 8;
inline constexpr int kStateBuildEnded = 11;

// The simulator's own error codes in error responses.
inline constexpr int kErrorUnsupportedRequest = 1;
inline constexpr int kErrorFileNotFound = 2;
inline constexpr int kErrorPrinterBusy = 3;
inline constexpr int kErrorNoBuild = 4;

class SimulatedPrinter {
 public:
  static bool IsSupportedModel(VarEze::QRNDeviceTypeId model);
  // The Korvo 2: short keys, one connection on port 30308.
  bool SpeaksShortKeys() const { return identity_.model == VarEze::QRNDeviceTypeId::KORVO_2; }
  static std::string ModelName(VarEze::QRNDeviceTypeId model);

  // `buildStepPercent`: how far a build gets per build-status request.
  SimulatedPrinter(PrinterIdentity identity, int buildStepPercent);

  enum class Transfer { None, Put, Get };
  struct Reply {
    std::string answer;
    // A put or get answer names the data port; the transfer follows there.
    Transfer transfer = Transfer::None;
    std::string fileName;
    // What a Korvo 2's PUT_FILE announced.
    std::uint64_t announcedBytes = 0;
  };
  // The greeting and identity a Korvo 2 sends on each new connection.
  std::string Korvo2Greeting() const;

  // The answer to a discovery request, or nothing for any other datagram.
  std::optional<std::string> AnswerDiscovery(const std::string& datagram) const;
  // The answer to one control request; nothing for text that is not a
  // message at all.
  std::optional<Reply> Answer(const std::string& request);
  // The transfer-status message a printer sends when a put ended.
  std::string TransferStatus(bool succeeded) const;

  // The ports really opened, which the answers name.
  void SetPorts(std::uint16_t controlPort, std::uint16_t dataPort);
  // A build gets no further than `percent` and keeps printing there, until
  // the hold is moved (100: no hold).
  void HoldBuildAt(int percent) { holdBuildAt_ = percent; }
  void StoreFile(const std::string& name, std::string bytes);
  const std::string* File(const std::string& name) const;
  const std::map<std::string, std::string>& Files() const { return files_; }
  int State() const { return state_; }
  const PrinterIdentity& Identity() const { return identity_; }

 private:
  // How a build request changes the state: an error code and text, or
  // nothing (0) when the request was taken.
  struct BuildOutcome {
    bool handled = false;
    int errorCode = 0;
    const char* errorText = "";
  };
  BuildOutcome ApplyBuildRequest(VarEze::QRNMsgMethod method, const std::string& name);
  std::optional<Reply> AnswerShort(const std::string& text);
  std::string ShortError(VarEze::QRNMsgMethod method, int code, const std::string& text) const;
  void AdvanceBuild();
  std::string DiscoveryText() const;
  std::string ErrorAnswer(VarEze::QRNMsgMethod method, int code, const std::string& text) const;
  std::string StateAnswer(VarEze::QRNMsgMethod method) const;
  std::string BuildStatusAnswer();
  std::string DataPortAnswer(VarEze::QRNMsgMethod method) const;
  std::optional<Reply> AnswerBuildRequest(VarEze::QRNMsgMethod method, const std::string& name);

  PrinterIdentity identity_;
  const int buildStepPercent_;
  int state_ = kStateReady;
  unsigned buildId_ = 0;
  int percent_ = 0;
  int holdBuildAt_ = 100;
  std::string buildFile_;
  std::map<std::string, std::string> files_;
};

}  // namespace printer_sim
