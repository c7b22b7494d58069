// What the application needs of the connectivity bridge at launch: register
// its discovery and status observers, and start printer discovery. The
// bridge calls the observers synchronously on its own threads; they copy
// what they need and return at once.
#pragma once

#include <cstdint>

class VarEzeBridge {
 public:
  // A device index whose table row changed; -1 for a run that found nothing.
  class DiscoveryObserver {
   public:
    virtual ~DiscoveryObserver() = default;
    virtual void deviceDiscoveredCallBack(int deviceIndex) = 0;
  };
  // A status code (connected, answers, transfer events, ...) of a printer.
  class VitalParametersObserver {
   public:
    virtual ~VitalParametersObserver() = default;
    virtual void updateActionVitalParameters(int cmdType, std::int64_t deviceHandle) = 0;
  };

  virtual ~VarEzeBridge() = default;
  virtual void attachDeviceDiscoveryObserver(DiscoveryObserver* observer) = 0;
  virtual void attachVitalParametersObserver(VitalParametersObserver* observer) = 0;
  // Discovery goes to VELMORA_DISCOVERY_TARGET when that is set.
  virtual void startDeviceDiscovery() = 0;
};
