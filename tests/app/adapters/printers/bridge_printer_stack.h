// The application's printer observers over the real bridge, wired as the
// application wires them (the discovery observer, then the status router),
// for tests against a simulated printer on loopback. A test attaches its own
// observers after these, detaches them before close(), and closes the stack
// before it stops its simulator; the destructor closes a stack a failed
// assertion left open.
#pragma once

#include "app/adapters/printers/BridgePrinters.h"
#include "app/adapters/printers/BridgeWorker.h"
#include "app/adapters/system/QTimerScheduler.h"
#include "app/core/printers/PrintJobTable.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/QRNDeviceDIscoveryCallBack.h"
#include "app/core/printers/QRNVitalParametersCallBack.h"
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"
#include "tests/app/fakes/scripted_alerts.h"

struct BridgePrinterStack {
  BridgePrinterStack() {
    printers.attachDiscoveryObserver(&discovery);
    printers.attachStatusObserver(&router);
  }
  BridgePrinterStack(const BridgePrinterStack&) = delete;
  BridgePrinterStack& operator=(const BridgePrinterStack&) = delete;
  ~BridgePrinterStack() { close(); }

  void close() {
    if (closed_) return;
    closed_ = true;
    printers.detachStatusObserver(&router);
    printers.detachDiscoveryObserver(&discovery);
    printers.shutdown();
  }

  BridgeWorker worker;
  BridgePrinters printers{*QRNBridgeVarEzeWrapper::sharedWrapper(), worker};
  QTimerScheduler scheduler;
  ScriptedAlerts alerts;
  PrinterListModel list;
  PrintJobTable jobs;
  QRNDeviceDIscoveryCallBack discovery{printers, list, scheduler, alerts};
  QRNVitalParametersCallBack router{printers, list, jobs, scheduler};

 private:
  bool closed_ = false;
};
