// The Print press's pipeline over the real bridge, wired as the application
// wires it: the bridge's worker, printers and packer, the printer list, the
// job table, the print-job machine with its blocking popups, the status
// router, and the print request flow over the given slicer runner, alerts,
// support folder and print settings. The bridge's print test and the Print
// press benchmark build it alike (no test framework here). Main thread only;
// the runner and the alerts outlive it.
#pragma once

#include <QString>

#include <optional>

#include "app/adapters/printers/BridgePrintFilePacker.h"
#include "app/adapters/printers/BridgePrinters.h"
#include "app/adapters/printers/BridgeWorker.h"
#include "app/adapters/system/QTimerScheduler.h"
#include "app/core/print/BlockingPopupFlow.h"
#include "app/core/print/PrintJobMachine.h"
#include "app/core/print/PrintRequestFlow.h"
#include "app/core/printers/PrintJobTable.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/QRNVitalParametersCallBack.h"
#include "app/ports/Alerts.h"
#include "app/ports/SlicerRunner.h"
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"
#include "tests/app/fakes/fixed_print_settings.h"

// Keeps the index of the first printer discovery reports.
struct FirstDiscoveredPrinter : PrinterDiscoveryObserver {
  void deviceDiscovered(int deviceIndex, const std::optional<PrinterSnapshot>&) override {
    if (deviceIndex >= 0 && index < 0) index = deviceIndex;
  }
  int index = -1;
};

struct BridgePrintPipeline {
  BridgePrintPipeline(SlicerRunner& slicer, IAlerts& alerts, const QString& supportFolder, PrintSettingsValues given)
      : machine({{&printers, &printerList, &jobs, &alerts}, &scheduler}),
        settings(given),
        flow(requestContext(slicer, alerts, supportFolder)) {
    printers.attachStatusObserver(&router);
    printers.attachStatusObserver(&machine);
  }
  BridgePrintPipeline(const BridgePrintPipeline&) = delete;
  BridgePrintPipeline& operator=(const BridgePrintPipeline&) = delete;

  // Discovers the first printer, connects it and makes it the current
  // Korvo 3; wait(done) runs the events until done() holds and says whether
  // it did. The printer's index, or -1.
  template <class Wait>
  int connectFirstPrinter(Wait wait) {
    printers.attachDiscoveryObserver(&discovered);
    printers.startDeviceDiscovery();
    if (!wait([this] { return discovered.index >= 0; })) return -1;
    printers.connectDevice(discovered.index);
    if (!wait([this] { return printerList.count() == 1 && printerList.at(0)->printerState >= 0; })) return -1;
    printerList.setCurrentPrinterIndex(0);
    printerList.setCurrentPrinter(CurrentPrinterKind::Korvo3);
    return discovered.index;
  }

  // Detaches the observers and shuts the bridge's printers down.
  void shutdown() {
    printers.detachStatusObserver(&machine);
    printers.detachStatusObserver(&router);
    printers.detachDiscoveryObserver(&discovered);
    printers.shutdown();
  }

  BridgeWorker worker;
  BridgePrinters printers{*QRNBridgeVarEzeWrapper::sharedWrapper(), worker};
  BridgePrintFilePacker packer{*QRNBridgeVarEzeWrapper::sharedWrapper(), worker};
  QTimerScheduler scheduler;
  PrinterListModel printerList;
  PrintJobTable jobs;
  PrintJobMachine machine;
  BlockingPopupFlow popups{machine};
  QRNVitalParametersCallBack router{printers, printerList, jobs, scheduler};
  FixedPrintSettings settings;
  PrintRequestFlow flow;
  FirstDiscoveredPrinter discovered;

 private:
  PrintRequestFlow::Context requestContext(SlicerRunner& slicer, IAlerts& alerts, const QString& supportFolder) {
    PrintRequestFlow::Context context;
    context.printers = &printers;
    context.packer = &packer;
    context.slicer = &slicer;
    context.alerts = &alerts;
    context.printerList = &printerList;
    context.jobs = &jobs;
    context.popups = &popups;
    context.machine = &machine;
    context.applicationSupportFolder = supportFolder;
    context.printSettings = &settings;
    return context;
  }
};
