// What the application needs of the connectivity bridge: register its
// discovery and status observers, start printer discovery, abort a print
// file's transfer and read a print file's header and previews. The
// bridge calls the observers synchronously on its own threads; they copy
// what they need and return at once.
#pragma once

#include <QString>

#include <cstdint>

#include "app/core/print/QRNBridgeKorvoHeader.h"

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
  // Asks the printer of the device index to abort the running transfer.
  virtual void executeFileTransferAbortCmd(int deviceIndex) = 0;
  // Writes the print file's two previews to the paths (none when both are
  // empty) and fills the header; 0 on success.
  virtual int readKorvoZPBFile(const QString& path, const QString& thumbnailImage,
                               const QString& frontViewImage, QRNBridgeKorvoHeader& header) = 0;
};
