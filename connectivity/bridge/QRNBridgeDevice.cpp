/*
 * Copies a printer's properties into snapshot objects and passes commands for it on to the facade.
 * A constructor hands its device type to Fill, which stores it and then runs the readers. Each
 * reader uses the stored type to choose the printer class, looks the index up in the library's
 * table and falls back to a default when nothing matches. Commands go out through a fresh facade
 * and change no field here.
 */
#include "connectivity/bridge/QRNBridgeDevice.h"

#include "connectivity/Source/QRNDeviceManager.h"
#include "connectivity/Source/QRNKorvo2Printer.h"
#include "connectivity/Source/QRNKorvo3Printer.h"
#include "connectivity/Source/QRNVarEzeManager.h"
#include "connectivity/Source/QRNVerdaloPrinter.h"
#include "connectivity/bridge/QRNBridgeText.h"
#include "connectivity/bridge/QRNBridgeVarEzeWrapper.h"

#include <algorithm>
#include <memory>

namespace {

using VarEze::LogLevel;
using VarEze::QRNBuildStatusInfo;
using VarEze::QRNCartridgeHeadInfo;
using VarEze::QRNCartridgeInfo;
using VarEze::QRNDeviceManager;
using VarEze::QRNDeviceTypeId;
using VarEze::QRNKorvo2Printer;
using VarEze::QRNKorvo3FamilyPrinter;
using VarEze::QRNKorvo3Printer;
using VarEze::QRNPrinter;
using VarEze::QRNVarEzeManager;
using VarEze::QRNVerdaloPrinter;

constexpr int kKorvo3Type = static_cast<int>(QRNDeviceTypeId::KORVO_3);
constexpr int kVerdaloType = static_cast<int>(QRNDeviceTypeId::VERDALO);
constexpr int kKorvo2Type = static_cast<int>(QRNDeviceTypeId::KORVO_2);

// The printer a snapshot of that device type reads: a Korvo 3 for 10002, a
// Verdalo otherwise; null when the index holds no printer of that class.
std::shared_ptr<QRNKorvo3FamilyPrinter> Selected(int deviceType, int deviceIndex) {
  QRNDeviceManager* table =
      QRNVarEzeManager::InitializeVarEzeArchitecture(LogLevel::Verbose)->GetDeviceManager();
  if (deviceType == kKorvo3Type) return table->GetDevice<QRNKorvo3Printer>(deviceIndex);
  // A Korvo 2 snapshot also comes here when a reader covers only the other models; with no Verdalo
  // at its index it gets null, and the reader returns its default.
  return table->GetDevice<QRNVerdaloPrinter>(deviceIndex);
}

// Null for any other snapshot type, without a lookup, so callers can try this first and then turn
// to Selected.
std::shared_ptr<QRNKorvo2Printer> SelectedKorvo2(int deviceType, int deviceIndex) {
  if (deviceType != kKorvo2Type) return nullptr;
  return QRNVarEzeManager::InitializeVarEzeArchitecture(LogLevel::Verbose)
      ->GetDeviceManager()
      ->GetDevice<QRNKorvo2Printer>(deviceIndex);
}

// Reads one value of the selected printer; `otherwise` when there is none.
template <class Value, class Read>
Value ReadSelected(int deviceType, int deviceIndex, Value otherwise, Read read) {
  // Held through the read, so the printer lives on even if the table drops it meanwhile. The
  // fallback's type fixes the return type: callers pass std::string() because a bare literal would
  // make it a character pointer.
  const std::shared_ptr<QRNKorvo3FamilyPrinter> printer = Selected(deviceType, deviceIndex);
  return printer != nullptr ? read(*printer) : otherwise;
}

// The same for a value every model keeps, a Korvo 2's included.
template <class Value, class Read>
Value ReadAnyModel(int deviceType, int deviceIndex, Value otherwise, Read read) {
  if (const std::shared_ptr<QRNKorvo2Printer> korvo2 = SelectedKorvo2(deviceType, deviceIndex))
    return read(*korvo2);
  return ReadSelected(deviceType, deviceIndex, otherwise,
                      [&](QRNPrinter& printer) { return read(printer); });
}

// The facade the snapshots' commands run through: log level 0. It keeps
// nothing between commands, so each command gets its own.
QRNBridgeVarEzeWrapper Commands() { return QRNBridgeVarEzeWrapper(); }

}  // namespace

// std::remove moves the entries to keep to the front in their old order, and erase cuts off the
// rest. An entry that is not in the list changes nothing.
void QRNBridgeFDMPrinter::removeCartridges(const QRNBridgeCartridgeInfo& entry) {
  cartridges.erase(std::remove(cartridges.begin(), cartridges.end(), entry), cartridges.end());
}

int QRNBridgeFDMPrinter::GetAvailableConnections(int deviceIndex) {
  return ReadAnyModel(deviceType, deviceIndex, 0,
                      [](QRNPrinter& p) { return p.GetAvailableConnections(); });
}

int QRNBridgeFDMPrinter::GetTotalRecycledBottlesFromArch(int deviceIndex) {
  // A Korvo 3 is turned away before any lookup. Selected returns the Verdalo as its family base
  // class, so it is cast back to reach the count; a null stays null through the cast and ends at
  // -1.
  if (deviceType == kKorvo3Type) return -1;
  const auto verdalo =
      std::dynamic_pointer_cast<QRNVerdaloPrinter>(Selected(deviceType, deviceIndex));
  return verdalo != nullptr ? verdalo->GetTotalRecycledBottles() : -1;
}

// This reader and those down to GetKorvo3PrinterStateFromArch only return the value; Fill assigns
// it. A later call gives the current name while deviceName keeps the one the snapshot was made
// with.
std::string QRNBridgeFDMPrinter::GetKorvo3PrinterNameFromArch(int deviceIndex) {
  return ReadAnyModel(deviceType, deviceIndex, std::string(),
                      [](QRNPrinter& p) { return QRNBridgeUtf8OrEmpty(p.GetDeviceName()); });
}

std::string QRNBridgeFDMPrinter::GetKorvo3PrinterBrandNameFromArch(int deviceIndex) {
  return ReadAnyModel(deviceType, deviceIndex, std::string(),
                      [](QRNPrinter& p) { return QRNBridgeUtf8OrEmpty(p.GetBrandName()); });
}

std::string QRNBridgeFDMPrinter::GetKorvo3PrinterIpAddressFromArch(int deviceIndex) {
  return ReadAnyModel(deviceType, deviceIndex, std::string(),
                      [](QRNPrinter& p) { return QRNBridgeUtf8OrEmpty(p.GetIpAddress()); });
}

std::string QRNBridgeFDMPrinter::GetKorvo3PrinterHwIdFromArch(int deviceIndex) {
  return ReadAnyModel(deviceType, deviceIndex, std::string(),
                      [](QRNPrinter& p) { return QRNBridgeUtf8OrEmpty(p.GetHwId()); });
}

std::string QRNBridgeFDMPrinter::GetKorvo3PrinterMacIdFromArch(int deviceIndex) {
  return GetKorvo3PrinterHwIdFromArch(deviceIndex);
}

std::string QRNBridgeFDMPrinter::GetKorvo3PrinterModelFromArch(int deviceIndex) {
  return GetKorvo3PrinterHwIdFromArch(deviceIndex);
}

int QRNBridgeFDMPrinter::GetKorvo3PrinterStateFromArch(int deviceIndex) {
  return ReadAnyModel(deviceType, deviceIndex, 0,
                      [](QRNPrinter& p) { return static_cast<int>(p.GetPrinterState()); });
}

// The result is stored even when no printer is found: such a read resets isPrinterFanON to false
// rather than keeping the last value. The other single-value readers down to the firmware version
// do the same with their fields.
bool QRNBridgeFDMPrinter::GetIsPrinterFanOnFromArch(int deviceIndex) {
  isPrinterFanON = ReadSelected(deviceType, deviceIndex, false, [](QRNKorvo3FamilyPrinter& p) {
    return p.GetIsPrinterFanOn() != 0;
  });
  return isPrinterFanON;
}

bool QRNBridgeFDMPrinter::GetIsPartsFanOnFromArch(int deviceIndex) {
  isPartsFanON = ReadSelected(deviceType, deviceIndex, false,
                              [](QRNKorvo3FamilyPrinter& p) { return p.GetIsPartsFanOn() != 0; });
  return isPartsFanON;
}

bool QRNBridgeFDMPrinter::GetIsBluetoothOnFromArch(int deviceIndex) {
  isBluetoothON = ReadSelected(deviceType, deviceIndex, false,
                               [](QRNKorvo3FamilyPrinter& p) { return p.GetIsBluetoothOn() != 0; });
  return isBluetoothON;
}

int QRNBridgeFDMPrinter::GetLeftPrintJetTempFromArch(int deviceIndex) {
  leftPrintJetTemp = ReadSelected(deviceType, deviceIndex, 0, [](QRNKorvo3FamilyPrinter& p) {
    return p.GetLeftCurrentPrintJetTemp();
  });
  return leftPrintJetTemp;
}

int QRNBridgeFDMPrinter::GetRightPrintJetTempFromArch(int deviceIndex) {
  rightPrintJetTemp = ReadSelected(deviceType, deviceIndex, 0, [](QRNKorvo3FamilyPrinter& p) {
    return p.GetRightCurrentPrintJetTemp();
  });
  return rightPrintJetTemp;
}

std::string QRNBridgeFDMPrinter::GetWifiSsidFromArch(int deviceIndex) {
  wifiSsid = ReadAnyModel(deviceType, deviceIndex, std::string(),
                          [](QRNPrinter& p) { return p.GetWifiSsid(); });
  return wifiSsid;
}

std::string QRNBridgeFDMPrinter::GetFirmwareVersionFromArch(int deviceIndex) {
  firmwareVersion = ReadAnyModel(deviceType, deviceIndex, std::string(),
                                 [](QRNPrinter& p) { return p.GetFirmwareVersion(); });
  return firmwareVersion;
}

std::int64_t QRNBridgeFDMPrinter::GetBuildTokenIdFromArch(int) { return 0; }

// Returns a reference to the snapshot's own list, so a later call changes what an earlier caller
// still holds; copy the list to keep it.
const std::vector<QRNBridgeCartridgeInfo>& QRNBridgeFDMPrinter::GetCartridgesFromArch(
    int deviceIndex) {
  const std::shared_ptr<QRNKorvo2Printer> korvo2 = SelectedKorvo2(deviceType, deviceIndex);
  const QRNCartridgeInfo reported =
      korvo2 != nullptr
          ? korvo2->GetKorvoCartridge()
          : ReadSelected(deviceType, deviceIndex, QRNCartridgeInfo(),
                         [](QRNKorvo3FamilyPrinter& p) { return p.GetKorvoCartridge(); });
  // Without the clear, a second read would append the same heads again, turning 2 entries into 4.
  // An index without a printer gives an empty report too, so the last list stays.
  if (!reported.empty()) cartridges.clear();
  for (const QRNCartridgeHeadInfo& head : reported) {
    QRNBridgeCartridgeInfo entry;
    entry.isPresent = head.isPresent != 0;
    entry.identifier = head.identifier;
    entry.color = head.color;
    entry.material = static_cast<std::uint32_t>(head.material);
    entry.percentRemaining = head.percentRemaining;
    cartridges.push_back(entry);
  }
  return cartridges;
}

// With no printer at the index the values come from a default QRNBuildStatusInfo. The result is
// only returned; the buildStatus field changes in Fill.
QRNBridgeBuildStatusInfo QRNBridgeFDMPrinter::GetBuildStatusFromArch(int deviceIndex) {
  const std::shared_ptr<QRNKorvo2Printer> korvo2 = SelectedKorvo2(deviceType, deviceIndex);
  const QRNBuildStatusInfo status =
      korvo2 != nullptr
          ? korvo2->GetBuildStatus()
          : ReadSelected(deviceType, deviceIndex, QRNBuildStatusInfo(),
                         [](QRNKorvo3FamilyPrinter& p) { return p.GetBuildStatus(); });
  QRNBridgeBuildStatusInfo info;
  info.jobID = status.buildId;
  info.currentHeight = static_cast<std::int64_t>(status.currentHeight);
  info.deviceState = static_cast<int>(status.deviceState);
  info.fileName = status.fileName;
  // Only 1 counts as on here, whereas the fan readers take any nonzero value.
  info.isHeaterOn = status.isHeaterOn == 1;
  info.maxHeight = static_cast<std::int64_t>(status.maxHeight);
  info.percentComplete = status.percentComplete;
  info.timeRemaining = status.timeRemaining;
  info.totalTime = status.totalTime;
  return info;
}

int QRNBridgeFDMPrinter::GetFileTransferProgress(int deviceIndex) {
  std::uint64_t done = 0;
  std::uint64_t total = 0;
  GetFileTransferStatusFromArch(deviceIndex, done, total);
  // The total is still 0 when no printer was found, since the reader then leaves both counts
  // alone. The test also keeps the division below from dividing by zero.
  if (total == 0) return -1;
  // Divided as doubles, since whole-number division would give 0 until the last byte: 1 of 3 bytes
  // gives 33.3, cut to 33, and 2 of 3 gives 66.
  return static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * 100.0);
}

int QRNBridgeFDMPrinter::GetFileTransferStatusFromArch(int deviceIndex, std::uint64_t& currentBytes,
                                                       std::uint64_t& totalBytes) {
  // The printer writes the counts through the captured references. With no printer they keep the
  // caller's values, so set them to 0 first, as GetFileTransferProgress does.
  return ReadAnyModel(deviceType, deviceIndex, -1, [&](QRNPrinter& p) {
    return p.GetFileTransferStatus(currentBytes, totalBytes);
  });
}

// This and the commands below act on the index given, not on deviceHandle, and leave the
// snapshot's fields as they were; read the values again to see an effect.
void QRNBridgeFDMPrinter::ExecuteGetAllDevicePropertiesCmd(int i) {
  Commands().ExecuteGetAllDevicePropertiesCmd(i);
}
// Sends the same command as ExecuteGetAllDevicePropertiesCmd. Unlike the readers that share its
// name ending, it returns and stores nothing.
void QRNBridgeFDMPrinter::GetCompleteStatusFromArch(int i) {
  Commands().ExecuteGetAllDevicePropertiesCmd(i);
}
void QRNBridgeFDMPrinter::ExecuteGetDeviceInfoCmd(int i) { Commands().ExecuteGetDeviceInfoCmd(i); }
void QRNBridgeFDMPrinter::ExecuteGetCartridgeInfoCmd(int i) {
  Commands().ExecuteGetCartriadgeInfoCmd(i);
}
void QRNBridgeFDMPrinter::ExecuteGetBuildStatusCmd(int i) {
  Commands().ExecuteGetBuildStatusCmd(i);
}
void QRNBridgeFDMPrinter::ExecuteGetExtruderTempCmd(int i) {
  Commands().ExecuteGetExtruderTempCmd(i);
}
void QRNBridgeFDMPrinter::ExecuteToggleLightCmd(int i) { Commands().ExecuteToggleLightCmd(i); }
void QRNBridgeFDMPrinter::ExecutePutFileCmd(int i, const std::string& path,
                                            const std::string& name) {
  Commands().ExecutePutFileCmd(i, path, name);
}
void QRNBridgeFDMPrinter::ExecuteBuildStartCmd(int i, const std::string& name) {
  Commands().ExecuteBuildStartCmd(i, name);
}
void QRNBridgeFDMPrinter::ExecuteBuildPauseCmd(int i) { Commands().ExecuteBuildPauseCmd(i); }
void QRNBridgeFDMPrinter::ExecuteBuildResumeCmd(int i) { Commands().ExecuteBuildResumeCmd(i); }
void QRNBridgeFDMPrinter::ExecuteBuildAbortCmd(int i) { Commands().ExecuteBuildAbortCmd(i); }
void QRNBridgeFDMPrinter::ExecuteDeviceRenameCmd(int i, const std::string& name) {
  Commands().ExecuteDeviceRenameCmd(i, name);
}

void QRNBridgeFDMPrinter::Fill(int deviceIndex, int type) {
  // Leaves before the type is set, so a snapshot made with a negative index keeps deviceType 0,
  // not the type of its class.
  if (deviceIndex < 0) return;
  SetDeviceHandle(deviceIndex);
  // Must come before the readers, which choose the printer class by deviceType. Left at 0, it
  // would send a Korvo 3 snapshot to the Verdalo lookup.
  SetDeviceType(type);
  deviceName = GetKorvo3PrinterNameFromArch(deviceIndex);
  deviceBrandName = GetKorvo3PrinterBrandNameFromArch(deviceIndex);
  deviceModel = GetKorvo3PrinterModelFromArch(deviceIndex);
  deviceIpAdress = GetKorvo3PrinterIpAddressFromArch(deviceIndex);
  deviceHwId = GetKorvo3PrinterHwIdFromArch(deviceIndex);
  printerState = GetKorvo3PrinterStateFromArch(deviceIndex);
  // From here to the firmware version the results are dropped because these readers store their
  // own values. On a Korvo 2 the fan, Bluetooth and temperature reads give false and 0.
  GetCartridgesFromArch(deviceIndex);
  GetIsPrinterFanOnFromArch(deviceIndex);
  GetIsPartsFanOnFromArch(deviceIndex);
  GetIsBluetoothOnFromArch(deviceIndex);
  GetLeftPrintJetTempFromArch(deviceIndex);
  GetRightPrintJetTempFromArch(deviceIndex);
  GetWifiSsidFromArch(deviceIndex);
  GetFirmwareVersionFromArch(deviceIndex);
  buildStatus = GetBuildStatusFromArch(deviceIndex);
}

QRNBridgeKorvo3Printer::QRNBridgeKorvo3Printer(int deviceIndex) { Fill(deviceIndex, kKorvo3Type); }

QRNBridgeVerdalo::QRNBridgeVerdalo(int deviceIndex) {
  Fill(deviceIndex, kVerdaloType);
  // Read after Fill, which sets the type the reader depends on. With a negative index nothing is
  // looked up and the count stays at -1.
  if (deviceIndex >= 0) totalRecycledBottles = GetTotalRecycledBottlesFromArch(deviceIndex);
}

Korvo2PrinterSnapshot::Korvo2PrinterSnapshot(int deviceIndex) { Fill(deviceIndex, kKorvo2Type); }
