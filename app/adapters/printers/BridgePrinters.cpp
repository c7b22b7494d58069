#include "app/adapters/printers/BridgePrinters.h"

#include <algorithm>

#include "app/adapters/printers/BridgeWorker.h"
#include "app/adapters/printers/PrinterSnapshots.h"
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"

namespace {

// A file transfer's progress (the bridge's status code 3003).
constexpr int kFileTransferProgress = 3003;

// Adds the observer once; removes it.
template <class Observer>
void attachOnce(std::vector<Observer*>& list, Observer* observer) {
  if (observer && std::find(list.begin(), list.end(), observer) == list.end()) list.push_back(observer);
}

template <class Observer>
void detach(std::vector<Observer*>& list, Observer* observer) {
  list.erase(std::remove(list.begin(), list.end(), observer), list.end());
}

// Calls each observer still attached when its turn comes: an observer may
// detach itself or another from its call.
template <class Observer, class Call>
void notify(const std::vector<Observer*>& list, Call&& call) {
  const std::vector<Observer*> snapshot = list;
  for (Observer* observer : snapshot) {
    if (std::find(list.begin(), list.end(), observer) != list.end()) call(observer);
  }
}

}  // namespace

struct BridgePrinters::Listeners {
  bool live = true;
  std::vector<PrinterDiscoveryObserver*> discovery;
  std::vector<PrinterStatusObserver*> status;
  std::vector<PrinterErrorObserver*> errors;
};

// Registered with the bridge. Its calls come on library threads: each takes
// a copy of what it was lent and posts it to the worker, nothing more.
class BridgePrinters::LibraryObserver final : public QRNBridgeDeviceDiscoveryObserver,
                                              public QRNBridgeVitalParametersObserver,
                                              public QRNBridgeErrorNotificationObserver {
 public:
  LibraryObserver(QRNBridgeVarEzeWrapper& bridge, BridgeWorker& worker, std::shared_ptr<Listeners> listeners)
      : bridge_(bridge), worker_(worker), listeners_(std::move(listeners)) {}

  void deviceDiscoveredCallBack(const int* deviceIndex) override {
    if (!deviceIndex) return;
    const int index = *deviceIndex;
    worker_.post([&bridge = bridge_, &worker = worker_, listeners = listeners_, index] {
      std::optional<PrinterSnapshot> printer;
      if (index >= 0) printer = PrinterSnapshots::read(bridge, index);
      worker.deliver([listeners, index, printer] {
        if (!listeners->live) return;
        notify(listeners->discovery, [&](PrinterDiscoveryObserver* o) { o->deviceDiscovered(index, printer); });
      });
    });
  }

  void UpdateActionVitalParametersObserver(const QRNBridgeCmdIdentifier& identifier) override {
    PrinterEvent event;
    event.code = identifier.cmdType;
    event.deviceIndex = static_cast<int>(identifier.deviceHandle);
    worker_.post([&bridge = bridge_, &worker = worker_, listeners = listeners_, event]() mutable {
      event.printer = PrinterSnapshots::read(bridge, event.deviceIndex);
      if (event.code == kFileTransferProgress) {
        event.transferPercent = PrinterSnapshots::transferPercent(bridge, event.deviceIndex);
      }
      worker.deliver([listeners, event] {
        if (!listeners->live) return;
        notify(listeners->status, [&](PrinterStatusObserver* o) { o->printerStatusChanged(event); });
      });
    });
  }

  void UpdateActionErrorNotificationObserver(const QRNBridgeErrorResponse& response) override {
    PrinterError error;
    error.method = response.cmd;
    error.deviceIndex = response.deviceIndex;
    error.errorCode = response.errorDetails.errorCode;
    error.message = QString::fromStdString(response.errorDetails.errorMessage);
    // Behind the events before it, through the worker.
    worker_.post([&worker = worker_, listeners = listeners_, error] {
      worker.deliver([listeners, error] {
        if (!listeners->live) return;
        notify(listeners->errors, [&](PrinterErrorObserver* o) { o->printerErrorNotified(error); });
      });
    });
  }

 private:
  QRNBridgeVarEzeWrapper& bridge_;
  BridgeWorker& worker_;
  std::shared_ptr<Listeners> listeners_;
};

BridgePrinters::BridgePrinters(QRNBridgeVarEzeWrapper& bridge, BridgeWorker& worker)
    : bridge_(bridge),
      worker_(worker),
      listeners_(std::make_shared<Listeners>()),
      libraryObserver_(std::make_unique<LibraryObserver>(bridge, worker, listeners_)) {
  bridge_.AttachDeviceDiscoveryObserver(libraryObserver_.get());
  bridge_.AttachVitalParametersObserver(libraryObserver_.get());
  bridge_.AttachErrorNotificationObserver(libraryObserver_.get());
}

BridgePrinters::~BridgePrinters() {
  listeners_->live = false;
  detachFromBridge();
}

void BridgePrinters::detachFromBridge() {
  if (!libraryObserver_) return;
  bridge_.DetachDeviceDiscoveryObserver(libraryObserver_.get());
  bridge_.DetachVitalParametersObserver(libraryObserver_.get());
  bridge_.DetachErrorNotificationObserver(libraryObserver_.get());
  libraryObserver_.reset();
}

void BridgePrinters::attachDiscoveryObserver(PrinterDiscoveryObserver* observer) {
  attachOnce(listeners_->discovery, observer);
}
void BridgePrinters::detachDiscoveryObserver(PrinterDiscoveryObserver* observer) {
  detach(listeners_->discovery, observer);
}
void BridgePrinters::attachStatusObserver(PrinterStatusObserver* observer) { attachOnce(listeners_->status, observer); }
void BridgePrinters::detachStatusObserver(PrinterStatusObserver* observer) { detach(listeners_->status, observer); }
void BridgePrinters::attachErrorObserver(PrinterErrorObserver* observer) { attachOnce(listeners_->errors, observer); }
void BridgePrinters::detachErrorObserver(PrinterErrorObserver* observer) { detach(listeners_->errors, observer); }

template <class Command>
void BridgePrinters::command(Command&& run) {
  if (shutDown_) return;
  worker_.post([&bridge = bridge_, run = std::forward<Command>(run)] { run(bridge); });
}

void BridgePrinters::startDeviceDiscovery() {
  command([](QRNBridgeVarEzeWrapper& bridge) { bridge.StartDeviceDiscovery(); });
}

void BridgePrinters::manuallyAddDevice(const QString& address) {
  command([address = address.toStdString()](QRNBridgeVarEzeWrapper& bridge) {
    bridge.ExecuteManuallyAddDeviceCmd(address);
  });
}

void BridgePrinters::connectDevice(int deviceIndex) {
  command([deviceIndex](QRNBridgeVarEzeWrapper& bridge) { bridge.ExecuteDeviceConnectCmd(deviceIndex); });
}

void BridgePrinters::disconnectDevice(int deviceIndex) {
  command([deviceIndex](QRNBridgeVarEzeWrapper& bridge) { bridge.ExecuteDeviceDisconnectCmd(deviceIndex); });
}

void BridgePrinters::getDeviceState(int deviceIndex) {
  command([deviceIndex](QRNBridgeVarEzeWrapper& bridge) { bridge.ExecuteGetDeviceStateCommand(deviceIndex); });
}

void BridgePrinters::getDeviceInfo(int deviceIndex) {
  command([deviceIndex](QRNBridgeVarEzeWrapper& bridge) { bridge.ExecuteGetDeviceInfoCmd(deviceIndex); });
}

void BridgePrinters::getAllDeviceProperties(int deviceIndex) {
  command([deviceIndex](QRNBridgeVarEzeWrapper& bridge) { bridge.ExecuteGetAllDevicePropertiesCmd(deviceIndex); });
}

void BridgePrinters::getCartridgeInfo(int deviceIndex) {
  command([deviceIndex](QRNBridgeVarEzeWrapper& bridge) { bridge.ExecuteGetCartriadgeInfoCmd(deviceIndex); });
}

void BridgePrinters::getExtruderTemperature(int deviceIndex) {
  command([deviceIndex](QRNBridgeVarEzeWrapper& bridge) { bridge.ExecuteGetExtruderTempCmd(deviceIndex); });
}

void BridgePrinters::wakeUpDevice(int deviceIndex) {
  command([deviceIndex](QRNBridgeVarEzeWrapper& bridge) { bridge.ExecuteDeviceWakeupCmd(deviceIndex); });
}

void BridgePrinters::getBuildStatus(int deviceIndex) {
  command([deviceIndex](QRNBridgeVarEzeWrapper& bridge) { bridge.ExecuteGetBuildStatusCmd(deviceIndex); });
}

void BridgePrinters::putFile(int deviceIndex, const QString& filePath, const QString& fileName) {
  command([deviceIndex, path = filePath.toStdString(), name = fileName.toStdString()](QRNBridgeVarEzeWrapper& bridge) {
    bridge.ExecutePutFileCmd(deviceIndex, path, name);
  });
}

void BridgePrinters::abortFileTransfer(int deviceIndex) {
  command([deviceIndex](QRNBridgeVarEzeWrapper& bridge) { bridge.ExecuteFileTransferAbortCmd(deviceIndex); });
}

void BridgePrinters::startBuild(int deviceIndex, const QString& fileName) {
  command([deviceIndex, name = fileName.toStdString()](QRNBridgeVarEzeWrapper& bridge) {
    bridge.ExecuteBuildStartCmd(deviceIndex, name);
  });
}

void BridgePrinters::pauseBuild(int deviceIndex) {
  command([deviceIndex](QRNBridgeVarEzeWrapper& bridge) { bridge.ExecuteBuildPauseCmd(deviceIndex); });
}

void BridgePrinters::resumeBuild(int deviceIndex) {
  command([deviceIndex](QRNBridgeVarEzeWrapper& bridge) { bridge.ExecuteBuildResumeCmd(deviceIndex); });
}

void BridgePrinters::abortBuild(int deviceIndex) {
  command([deviceIndex](QRNBridgeVarEzeWrapper& bridge) { bridge.ExecuteBuildAbortCmd(deviceIndex); });
}

void BridgePrinters::renameDevice(int deviceIndex, const QString& name) {
  command([deviceIndex, name = name.toStdString()](QRNBridgeVarEzeWrapper& bridge) {
    bridge.ExecuteDeviceRenameCmd(deviceIndex, name);
  });
}

void BridgePrinters::shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  listeners_->live = false;
  worker_.stop();
  bridge_.Shutdown();
  detachFromBridge();
}
