// The printers on the local network as the application sees them: printer
// discovery, the printer commands, sending a print file, and the events the
// printers raise (discoveries, status codes, errors). A printer is named by
// its device index, its row in the connectivity library's device table
// (-1: none); the application never holds a library object, only the
// copies of a printer's values that come with each event.
//
// Threads: every call is made on the main thread and returns at once; the
// work runs elsewhere. Observers are called on the main thread, in the order
// the printers raised the events, never inside the call that caused them.
// An observer detached on the main thread hears nothing more. After
// shutdown() no observer is called and commands do nothing.
#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// Device type ids of the printers the application follows.
inline constexpr int kDeviceTypeKorvo2 = 10001;
inline constexpr int kDeviceTypeKorvo3 = 10002;
inline constexpr int kDeviceTypeVerdalo = 10005;

struct CartridgeSnapshot {
  bool isPresent = false;
  std::int64_t identifier = 0;  // the cartridge type the printer reports
  std::int64_t material = 0;    // material code
  std::int64_t color = 0;       // colour code
  std::int64_t percentRemaining = 0;
};

struct BuildStatusSnapshot {
  QString fileName;
  int deviceState = 0;
  std::int64_t totalTime = 0;      // minutes
  std::int64_t timeRemaining = 0;  // minutes
  std::int64_t percentComplete = 0;
};

// A printer's values as the library held them when its event was handled.
struct PrinterSnapshot {
  int deviceIndex = -1;
  int deviceType = 0;  // 10001 Korvo 2, 10002 Korvo 3, 10005 Verdalo, other ids other models
  QString name;
  QString hardwareId;  // the printer's unique id
  QString address;
  // Free control connections the printer reported (-1 when it did not).
  int availableConnections = -1;
  // The printer's state (-1 before the first report); the values below are
  // read for a Korvo 2, a Korvo 3 or a Verdalo only (a Korvo 2 reports no
  // fans, temperatures or Bluetooth).
  int state = -1;
  QList<CartridgeSnapshot> cartridges;  // in the printer's order: left, right
  QString firmwareVersion;
  QString wifiSsid;
  bool printerFanOn = false;
  bool partsFanOn = false;
  bool bluetoothOn = false;
  int leftPrintJetTemp = 0;
  int rightPrintJetTemp = 0;
  int recycledBottles = -1;  // -1 for a Korvo 3, which counts none
  BuildStatusSnapshot buildStatus;

  bool isSupported() const {
    return deviceType == kDeviceTypeKorvo3 || deviceType == kDeviceTypeVerdalo || deviceType == kDeviceTypeKorvo2;
  }
  // The older model: one connection, opened by the library when it found the
  // printer at its address; it is never connected again by the application.
  bool isKorvo2() const { return deviceType == kDeviceTypeKorvo2; }
};

// One status code of a printer: 10 connected, 11 connect failed, 12
// disconnected, 2000-2007 answers, 2500-2505 build answers, 3001 and
// 3003-3006 file-send events, ...
struct PrinterEvent {
  int code = 0;
  int deviceIndex = -1;
  // The printer's values after the event; none when the index names no
  // printer any more.
  std::optional<PrinterSnapshot> printer;
  // For 3003: the percent of the file sent, cut toward zero (-1 while the
  // total is not known).
  int transferPercent = -1;
};

// A printer's refusal or a failed exchange.
struct PrinterError {
  int method = 0;  // the message method of the exchange
  int deviceIndex = -1;
  int errorCode = 0;
  QString message;  // plain text from the printer
};

class PrinterDiscoveryObserver {
 public:
  virtual ~PrinterDiscoveryObserver() = default;
  // A device table row that changed (index >= 0, with the printer's values)
  // or a discovery run that found nothing (-1, no values).
  virtual void deviceDiscovered(int deviceIndex, const std::optional<PrinterSnapshot>& printer) = 0;
};

class PrinterStatusObserver {
 public:
  virtual ~PrinterStatusObserver() = default;
  virtual void printerStatusChanged(const PrinterEvent& event) = 0;
};

class PrinterErrorObserver {
 public:
  virtual ~PrinterErrorObserver() = default;
  virtual void printerErrorNotified(const PrinterError& error) = 0;
};

class Printers {
 public:
  virtual ~Printers() = default;

  // Observers, called in the order they were attached; an observer attached
  // twice is called once.
  virtual void attachDiscoveryObserver(PrinterDiscoveryObserver* observer) = 0;
  virtual void detachDiscoveryObserver(PrinterDiscoveryObserver* observer) = 0;
  virtual void attachStatusObserver(PrinterStatusObserver* observer) = 0;
  virtual void detachStatusObserver(PrinterStatusObserver* observer) = 0;
  virtual void attachErrorObserver(PrinterErrorObserver* observer) = 0;
  virtual void detachErrorObserver(PrinterErrorObserver* observer) = 0;

  // A discovery run (broadcast, or to VELMORA_DISCOVERY_TARGET when that is
  // set) when none is running; or to one dotted IPv4 address.
  virtual void startDeviceDiscovery() = 0;
  virtual void manuallyAddDevice(const QString& address) = 0;

  // Commands for one printer; the answers come back as status codes and
  // errors.
  virtual void connectDevice(int deviceIndex) = 0;
  virtual void disconnectDevice(int deviceIndex) = 0;
  virtual void getDeviceState(int deviceIndex) = 0;
  virtual void getDeviceInfo(int deviceIndex) = 0;
  virtual void getAllDeviceProperties(int deviceIndex) = 0;
  virtual void getCartridgeInfo(int deviceIndex) = 0;
  virtual void getExtruderTemperature(int deviceIndex) = 0;
  virtual void getBuildStatus(int deviceIndex) = 0;
  // Wakes a printer that sleeps (the print tab's printer switch).
  virtual void wakeUpDevice(int deviceIndex) = 0;
  // Sends the file at filePath; the printer keeps it as fileName. Progress
  // and the end arrive as 3001, 3003 and then one of 3004, 3005, 3006.
  virtual void putFile(int deviceIndex, const QString& filePath, const QString& fileName) = 0;
  // Ends the file transfer to that printer.
  virtual void abortFileTransfer(int deviceIndex) = 0;
  virtual void startBuild(int deviceIndex, const QString& fileName) = 0;
  virtual void pauseBuild(int deviceIndex) = 0;
  virtual void resumeBuild(int deviceIndex) = 0;
  virtual void abortBuild(int deviceIndex) = 0;
  virtual void renameDevice(int deviceIndex, const QString& name) = 0;

  // Ends the printers' work in order: discovery stopped, every connection
  // closed, every thread of the library joined. Returns when that is done;
  // called once, when the program ends, before anything an observer uses is
  // destroyed.
  virtual void shutdown() = 0;
};
