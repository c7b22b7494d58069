// Snapshots of a printer's properties, copied from the connectivity library
// by device index when made. A snapshot does not follow later changes of the
// printer: the application makes a fresh one when it needs current values,
// or reads single values again with the readers (names ending in FromArch).
//
// A Korvo 3 snapshot is made only for device type 10002, a Verdalo
// snapshot only for 10005 and a Korvo 2 snapshot only for 10001; each reader looks the printer up
// anew, so it needs an index that still holds a printer of that class (a reader finding none
// returns 0, false or empty text). A negative index gives a snapshot with its defaults that reads
// nothing.
#pragma once

#include "connectivity/bridge/QRNBridgePrinterRecords.h"

#include <cstdint>
#include <string>
#include <vector>

class QRNBridgeDevice {
 public:
  int GetDeviceHandle() const { return deviceHandle; }
  int GetDeviceType() const { return deviceType; }
  const std::string& GetDeviceName() const { return deviceName; }
  const std::string& GetDeviceBrandName() const { return deviceBrandName; }
  const std::string& GetDeviceModel() const { return deviceModel; }
  const std::string& GetDeviceAddress() const { return deviceIpAdress; }
  // The printer's hardware id: its unique id for the application.
  const std::string& GetDeviceUniqueID() const { return deviceHwId; }
  void SetDeviceHandle(int handle) { deviceHandle = handle; }
  void SetDeviceType(int type) { deviceType = type; }
  void SetDeviceName(const std::string& name) { deviceName = name; }
  void SetDeviceBrandName(const std::string& name) { deviceBrandName = name; }
  void SetDeviceModel(const std::string& model) { deviceModel = model; }
  void SetDeviceAddress(const std::string& address) { deviceIpAdress = address; }
  void SetDeviceUniqueID(const std::string& id) { deviceHwId = id; }

  int deviceHandle = 0;  // the device index
  int deviceType = 0;    // device type id
  std::string deviceName;
  std::string deviceBrandName;
  std::string deviceModel;
  std::string deviceIpAdress;
  std::string deviceHwId;
};

class QRNBridgeFDMPrinter : public QRNBridgeDevice {
 public:
  void addCartridges(const QRNBridgeCartridgeInfo& entry) { cartridges.push_back(entry); }
  // Removes every entry equal to `entry`.
  void removeCartridges(const QRNBridgeCartridgeInfo& entry);

  // Readers: each reads the printer at the index anew.
  int GetAvailableConnections(int deviceIndex);
  // -1 for a Korvo 3 snapshot, which counts no bottles.
  int GetTotalRecycledBottlesFromArch(int deviceIndex);
  std::string GetKorvo3PrinterNameFromArch(int deviceIndex);
  std::string GetKorvo3PrinterBrandNameFromArch(int deviceIndex);
  std::string GetKorvo3PrinterIpAddressFromArch(int deviceIndex);
  std::string GetKorvo3PrinterHwIdFromArch(int deviceIndex);
  std::string GetKorvo3PrinterMacIdFromArch(int deviceIndex);  // the hardware id
  std::string GetKorvo3PrinterModelFromArch(int deviceIndex);  // the hardware id
  int GetKorvo3PrinterStateFromArch(int deviceIndex);
  bool GetIsPrinterFanOnFromArch(int deviceIndex);          // also stored in isPrinterFanON
  bool GetIsPartsFanOnFromArch(int deviceIndex);            // isPartsFanON
  bool GetIsBluetoothOnFromArch(int deviceIndex);           // isBluetoothON
  int GetLeftPrintJetTempFromArch(int deviceIndex);         // leftPrintJetTemp
  int GetRightPrintJetTempFromArch(int deviceIndex);        // rightPrintJetTemp
  std::string GetWifiSsidFromArch(int deviceIndex);         // wifiSsid
  std::string GetFirmwareVersionFromArch(int deviceIndex);  // firmwareVersion
  std::int64_t GetBuildTokenIdFromArch(int deviceIndex);    // always 0
  // The printer's cartridges in its order, replacing the list; a printer
  // that reports none leaves the list as it was.
  const std::vector<QRNBridgeCartridgeInfo>& GetCartridgesFromArch(int deviceIndex);
  QRNBridgeBuildStatusInfo GetBuildStatusFromArch(int deviceIndex);
  // Percent of the running transfer sent, cut toward zero; -1 while no
  // total is known.
  int GetFileTransferProgress(int deviceIndex);
  // The printer's transfer status (-1 without a transfer session) with its
  // counts of bytes sent and to send.
  int GetFileTransferStatusFromArch(int deviceIndex, std::uint64_t& currentBytes,
                                    std::uint64_t& totalBytes);

  // The facade's commands for a printer, run with log level 0.
  void ExecuteGetAllDevicePropertiesCmd(int deviceIndex);
  void GetCompleteStatusFromArch(int deviceIndex);
  void ExecuteGetDeviceInfoCmd(int deviceIndex);
  void ExecuteGetCartridgeInfoCmd(int deviceIndex);
  void ExecuteGetBuildStatusCmd(int deviceIndex);
  void ExecuteGetExtruderTempCmd(int deviceIndex);
  void ExecuteToggleLightCmd(int deviceIndex);
  void ExecutePutFileCmd(int deviceIndex, const std::string& filePath, const std::string& fileName);
  void ExecuteBuildStartCmd(int deviceIndex, const std::string& fileName);
  void ExecuteBuildPauseCmd(int deviceIndex);
  void ExecuteBuildResumeCmd(int deviceIndex);
  void ExecuteBuildAbortCmd(int deviceIndex);
  void ExecuteDeviceRenameCmd(int deviceIndex, const std::string& deviceName);

  std::vector<QRNBridgeCartridgeInfo> cartridges;
  std::int64_t buildTokenId = 0;  // nothing sets it
  int printerState = 0;
  bool isPrinterFanON = false;
  bool isPartsFanON = false;
  bool isBluetoothON = false;
  int leftPrintJetTemp = 0;
  int rightPrintJetTemp = 0;
  std::string wifiSsid;
  std::string firmwareVersion;
  QRNBridgeBuildStatusInfo buildStatus;
  int totalRecycledBottles = -1;

 protected:
  QRNBridgeFDMPrinter() = default;
  // Fills the snapshot from the printer at the index, as a printer of the
  // given device type.
  void Fill(int deviceIndex, int type);
};

// A Korvo 3 (device type 10002).
class QRNBridgeKorvo3Printer : public QRNBridgeFDMPrinter {
 public:
  explicit QRNBridgeKorvo3Printer(int deviceIndex);
};

// A Verdalo (device type 10005): also its count of recycled bottles.
class QRNBridgeVerdalo : public QRNBridgeFDMPrinter {
 public:
  explicit QRNBridgeVerdalo(int deviceIndex);
};

// A Korvo 2 (device type 10001): its names, address, state, cartridges,
// Wi-Fi and firmware; it reports no fans, temperatures or Bluetooth.
class Korvo2PrinterSnapshot : public QRNBridgeFDMPrinter {
 public:
  explicit Korvo2PrinterSnapshot(int deviceIndex);
};
