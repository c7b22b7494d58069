// printer-sim: a simulated printer on a loopback address, for trying the
// application and the library without a printer and without a network.
//
//   printer-sim --address 127.0.0.2 --model 10002
//   printer-sim --address 127.0.0.3 --model 10001      (a Korvo 2 on port 30308)
//
// Prints a line with "ready" once it listens, logs every file put to it with
// its length and SHA-256, and runs until interrupted, until --seconds have
// passed or until the test that started it is gone (platform/lifeline). On a
// port another program holds it exits at once with status 1, saying
// "address in use".
#include "tools/printer-sim/printer_simulator.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/lifeline/peer_lifeline.h"

namespace {

// An hour unless told otherwise: the simulator never runs unbounded.
constexpr long kDefaultSeconds = 3600;

void Usage() {
  std::fprintf(stderr,
               "usage: printer-sim [--address A] [--model ID] [--name N] [--hardware-id H]\n"
               "                   [--control-port P] [--data-port P] [--discovery-port P]\n"
               "                   [--split BYTES] [--split-pause MS] [--coalesce] [--delay MS]\n"
               "                   [--refuse] [--close-after N] [--silent-discovery]\n"
               "                   [--refuse-data] [--hold-data] [--drop-data-after BYTES]\n"
               "                   [--close-data-after-file] [--reset-data-after-file]\n"
               "                   [--withhold-transfer-status]\n"
               "                   [--build-step PERCENT] [--no-terminator] [--discard-files]\n"
               "                   [--seconds S]\n"
               "ID: 20, 10001, 10002, 10004, 10005, 30000, 30001, 30002 (default 10002).\n"
               "A must lie in 127.0.0.0/8. A Korvo 2 (10001) listens on port 30308 unless\n"
               "--control-port says otherwise; --no-terminator makes it end no answer with\n"
               "a NUL byte.\n");
}

bool ReadNumber(const char* text, long low, long high, long& value) {
  char* end = nullptr;
  value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= low && value <= high;
}

}  // namespace

int main(int argc, char** argv) {
  printer_sim::SimulatorOptions options;
  long seconds = kDefaultSeconds;
  bool controlPortGiven = false;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const bool hasValue = i + 1 < argc;
    long number = 0;
    const auto numberArg = [&](long low, long high) {
      return hasValue && ReadNumber(argv[++i], low, high, number);
    };
    if (flag == "--address" && hasValue) {
      options.address = argv[++i];
    } else if (flag == "--name" && hasValue) {
      options.deviceName = argv[++i];
    } else if (flag == "--model" && numberArg(1, 99999)) {
      options.model = static_cast<VarEze::QRNDeviceTypeId>(number);
    } else if (flag == "--hardware-id" && hasValue) {
      options.hardwareId = argv[++i];
    } else if (flag == "--control-port" && numberArg(1, 65535)) {
      options.controlPort = static_cast<std::uint16_t>(number);
      controlPortGiven = true;
    } else if (flag == "--drop-data-after" && numberArg(0, 1L << 40)) {
      options.dropDataAfterBytes = static_cast<std::size_t>(number);
    } else if (flag == "--build-step" && numberArg(1, 100)) {
      options.buildStepPercent = static_cast<int>(number);
    } else if (flag == "--refuse-data") {
      options.refuseData = true;
    } else if (flag == "--hold-data") {
      options.holdData = true;
    } else if (flag == "--close-data-after-file") {
      options.closeDataAfterLastByte = true;
    } else if (flag == "--reset-data-after-file") {
      options.resetDataAfterLastByte = true;
    } else if (flag == "--withhold-transfer-status") {
      options.withholdTransferStatus = true;
    } else if (flag == "--no-terminator") {
      options.unterminatedAnswers = true;
    } else if (flag == "--discard-files") {
      options.discardFiles = true;
    } else if (flag == "--data-port" && numberArg(0, 65535)) {
      options.dataPort = static_cast<std::uint16_t>(number);
    } else if (flag == "--discovery-port" && numberArg(0, 65535)) {
      options.discoveryPort = static_cast<std::uint16_t>(number);
    } else if (flag == "--split" && numberArg(0, 1 << 20)) {
      options.splitBytes = static_cast<std::size_t>(number);
    } else if (flag == "--split-pause" && numberArg(0, 10000)) {
      options.splitPause = std::chrono::milliseconds(number);
    } else if (flag == "--delay" && numberArg(0, 60000)) {
      options.answerDelay = std::chrono::milliseconds(number);
    } else if (flag == "--close-after" && numberArg(0, 1000000)) {
      options.closeAfterAnswers = static_cast<int>(number);
    } else if (flag == "--seconds" && numberArg(1, 7 * 24 * 3600)) {
      seconds = number;
    } else if (flag == "--coalesce") {
      options.coalesce = true;
    } else if (flag == "--refuse") {
      options.refuseControl = true;
    } else if (flag == "--silent-discovery") {
      options.answerDiscovery = false;
    } else {
      Usage();
      return 2;
    }
  }
  if (options.model == VarEze::QRNDeviceTypeId::KORVO_2 && !controlPortGiven) {
    options.controlPort = VarEze::kQRNKorvo2ControlPort;
  }
  options.log = [](const std::string& line) {
    std::printf("printer-sim: %s\n", line.c_str());
    std::fflush(stdout);
  };

  // The signals are taken in this thread only: block them before the
  // simulator starts its thread, which inherits the mask.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  peer_lifeline::stopWhenStarterEnds();

  printer_sim::PrinterSimulator simulator(options);
  std::string error;
  if (!simulator.Start(error)) {
    std::fprintf(stderr, "printer-sim: %s\n", error.c_str());
    return 1;
  }
  const timespec limit{static_cast<std::time_t>(seconds), 0};
  const int received = sigtimedwait(&signals, nullptr, &limit);
  simulator.Stop();
  std::printf("printer-sim: %s\n", received > 0 ? "stopped" : "time is up");
  return 0;
}
