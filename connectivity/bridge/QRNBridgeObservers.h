// The four kinds of printer event the application can observe through the
// bridge. The bridge calls its observers synchronously on the library thread
// that raised the event (the bridge's delivery thread for an event raised
// while a command ran), never on a thread that gives a command, such as the
// application's main thread: an observer copies what it needs, hands
// user-interface work to its own main thread and returns promptly, since the
// library thread waits for it.
//
// An observer must live until it is detached (QRNBridgeVarEzeWrapper's
// Detach*Observer, which waits for the calls still running on it) or the
// bridge is shut down.
#pragma once

#include "connectivity/bridge/QRNBridgePayloads.h"

class QRNBridgeDeviceDiscoveryObserver {
 public:
  virtual ~QRNBridgeDeviceDiscoveryObserver() = default;
  // The device index whose table row changed; -1 for a discovery run that
  // found no printer. The int is lent for the call only.
  virtual void deviceDiscoveredCallBack(const int* deviceIndex) = 0;
};

class QRNBridgeVitalParametersObserver {
 public:
  virtual ~QRNBridgeVitalParametersObserver() = default;
  // One object per event, shared by every observer of that event.
  virtual void UpdateActionVitalParametersObserver(const QRNBridgeCmdIdentifier& identifier) = 0;
};

class QRNBridgeDeviceStateChangeObserver {
 public:
  virtual ~QRNBridgeDeviceStateChangeObserver() = default;
  // The device index whose control connection opened, failed to open or
  // closed; lent for the call only.
  virtual void CallBackUpdateActionDeviceConnected(const int* deviceIndex) = 0;
  virtual void CallBackUpdateActionDeviceConnectFailed(const int* deviceIndex) = 0;
  virtual void CallBackUpdateActionDeviceDisconnected(const int* deviceIndex) = 0;
};

class QRNBridgeErrorNotificationObserver {
 public:
  virtual ~QRNBridgeErrorNotificationObserver() = default;
  // A response made for this observer alone.
  virtual void UpdateActionErrorNotificationObserver(const QRNBridgeErrorResponse& response) = 0;
};
