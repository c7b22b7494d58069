// The printers port over the connectivity bridge. It owns the observers it
// registers with the bridge: they copy each event on the library thread
// that raised it and hand it to the worker, which reads the printer's values
// and hands both to the main thread, where the port's observers hear them.
// Commands run on the worker. Library threads never touch an object of the
// application, and nothing the main thread does waits for the library
// except shutdown().
#pragma once

#include <QString>

#include <memory>
#include <vector>

#include "app/ports/Printers.h"

class BridgeWorker;
class QRNBridgeVarEzeWrapper;

class BridgePrinters : public Printers {
 public:
  // Registers with the bridge at once; the worker outlives this object.
  BridgePrinters(QRNBridgeVarEzeWrapper& bridge, BridgeWorker& worker);
  // Detaches from the bridge, waiting for calls still running on library
  // threads; events still on their way are dropped.
  ~BridgePrinters() override;

  void attachDiscoveryObserver(PrinterDiscoveryObserver* observer) override;
  void detachDiscoveryObserver(PrinterDiscoveryObserver* observer) override;
  void attachStatusObserver(PrinterStatusObserver* observer) override;
  void detachStatusObserver(PrinterStatusObserver* observer) override;
  void attachErrorObserver(PrinterErrorObserver* observer) override;
  void detachErrorObserver(PrinterErrorObserver* observer) override;

  void startDeviceDiscovery() override;
  void manuallyAddDevice(const QString& address) override;
  void connectDevice(int deviceIndex) override;
  void disconnectDevice(int deviceIndex) override;
  void getDeviceState(int deviceIndex) override;
  void getDeviceInfo(int deviceIndex) override;
  void getAllDeviceProperties(int deviceIndex) override;
  void getCartridgeInfo(int deviceIndex) override;
  void getExtruderTemperature(int deviceIndex) override;
  void wakeUpDevice(int deviceIndex) override;
  void getBuildStatus(int deviceIndex) override;
  void putFile(int deviceIndex, const QString& filePath, const QString& fileName) override;
  void abortFileTransfer(int deviceIndex) override;
  void startBuild(int deviceIndex, const QString& fileName) override;
  void pauseBuild(int deviceIndex) override;
  void resumeBuild(int deviceIndex) override;
  void abortBuild(int deviceIndex) override;
  void renameDevice(int deviceIndex, const QString& name) override;

  // The worker stops (the running command finishes, the others are
  // dropped), then the bridge ends the library; events raised on the way
  // are dropped.
  void shutdown() override;

 private:
  class LibraryObserver;
  struct Listeners;

  // Runs a bridge command on the worker.
  template <class Command>
  void command(Command&& run);
  void detachFromBridge();

  QRNBridgeVarEzeWrapper& bridge_;
  BridgeWorker& worker_;
  // Shared with the jobs and deliveries on their way, which may outlive
  // this object; used on the main thread only.
  std::shared_ptr<Listeners> listeners_;
  std::unique_ptr<LibraryObserver> libraryObserver_;
  bool shutDown_ = false;
};
