// Makes and caches one connectivity facility per communication mode. A later
// request for a mode returns the cached facility, whatever library it names.
#pragma once

#include "connectivity/Source/IQRNConnectivity.h"

namespace VarEze {

class QRNConnectivityFacilityGenerator {
 public:
  QRNConnectivityFacilityGenerator() = delete;

  // 7000 the network facility, 7001 USB, 7002 Bluetooth; null for any other
  // mode.
  static IQRNConnectivity* CreateConnectivityFacility(QRNCommunicationMode mode,
                                                      QRNAPILibrary library);
  // Forget the cached facilities; the facilities themselves stay.
  static void Destroy();
  static void DestroyNetworkConnectivity();
  static void DestroyUSBConnectivity();
  static void DestroyBluetoothConnectivity();
};

}  // namespace VarEze
