/*
 * Turns a printer's answer into a printer object and keeps the known printers in a table whose row
 * number is the device index. CreateDevice picks the class by model id, and UpdateDeviceTable
 * stores the object in the row of its hardware id or in a new row. No method here removes a single
 * row; ClearDeviceTable empties the whole table, so an index keeps its meaning until then. One
 * non-recursive mutex guards the table, and work that may call back into the table is done after
 * releasing it.
 */
#include "connectivity/Source/QRNDeviceManager.h"

#include "connectivity/Source/QRNBrondelPrinter.h"
#include "connectivity/Source/QRNConnectivityCoreState.h"
#include "connectivity/Source/QRNConnectivityManager.h"
#include "connectivity/Source/QRNJsonUtility.h"
#include "connectivity/Source/QRNKorvo2Printer.h"
#include "connectivity/Source/QRNKorvo3Printer.h"
#include "connectivity/Source/QRNKorvoProPrinter.h"
#include "connectivity/Source/QRNLogger.h"
#include "connectivity/Source/QRNNetworkConnectivity.h"
#include "connectivity/Source/QRNPrinter.h"
#include "connectivity/Source/QRNSubjects.h"
#include "connectivity/Source/QRNVerdaloPrinter.h"
#include "connectivity/Source/QRNZanthorFamilyPrinter.h"
#include "connectivity/Source/Utils/QRNUtils.h"

#include <algorithm>
#include <array>
#include <utility>

namespace VarEze {

namespace {

void DeviceManagerLog(LogLevel level, const std::string& text) {
  QRNLogger::LogToConsole(level, QRNDeviceManager::LOG_TAG, text);
}

// Gives each printer class a maker of the same signature, so that a plain function pointer can
// stand in the table below.
template <class T>
std::shared_ptr<QRNPrinter> Make(const std::string& answer, QRNMsgErrorPayload& error) {
  return std::make_shared<T>(answer, error);
}

// Which class serves which model id, and what is logged when a printer of
// it is made (+ its hardware id) or cannot be.
struct PrinterClass {
  QRNDeviceTypeId type;
  std::shared_ptr<QRNPrinter> (*make)(const std::string&, QRNMsgErrorPayload&);
  const char* addedText;
  const char* failedText;
};

constexpr char kAdded[] = "Adding Device with Hardware ID: ";
constexpr char kNotAdded[] = "Could not add the server which had responded.";

// A model id without an entry here is refused by CreateDevice. The array size is written out and
// must grow with the list; if it were larger than the list, the remaining entries would be
// zero-filled, with a null `make`.
const std::array<PrinterClass, 8> kPrinterClasses{{
    {QRNDeviceTypeId::BRONDEL, &Make<QRNBrondelPrinter>, kAdded, kNotAdded},
    {QRNDeviceTypeId::KORVO_2, &Make<QRNKorvo2Printer>, kAdded, kNotAdded},
    {QRNDeviceTypeId::KORVO_3, &Make<QRNKorvo3Printer>, kAdded, kNotAdded},
    {QRNDeviceTypeId::KORVO_PRO, &Make<QRNKorvoProPrinter>, kAdded,
     "Could not add the device which had responded."},
    {QRNDeviceTypeId::VERDALO, &Make<QRNVerdaloPrinter>, kAdded, kNotAdded},
    {QRNDeviceTypeId::GRALT, &Make<QRNGraltPrinter>, "Gralt: Adding Device with Hardware ID: ",
     "Could not add the server which had responded.: Gralt"},
    {QRNDeviceTypeId::ZANTHOR, &Make<QRNZanthorPrinter>,
     "Zanthor: Adding Device with Hardware ID: ",
     "Could not add the server which had responded.: Zanthor"},
    {QRNDeviceTypeId::MARVEX_6000, &Make<QRNMarvex6KPrinter>,
     "Marvex 6000: Adding Device with Hardware ID: ",
     "Could not add the server which had responded.: Marvex 6000"},
}};

}  // namespace

QRNDeviceManager* QRNDeviceManager::GetInstance() {
  QRNConnectivityCoreState& state = ConnectivityCoreState();
  if (QRNDeviceManager* instance = state.deviceManager.load()) return instance;
  // The connectivity manager is created under this same lock. Because it is recursive, a thread
  // that is making one of the two can make the other without blocking itself.
  const std::lock_guard<std::recursive_mutex> guard(state.creationLock);
  if (state.deviceManagerInstances == 0) {
    state.deviceManager.store(new QRNDeviceManager());
    state.deviceManagerInstances = 1;
  }
  return state.deviceManager.load();
}

void QRNDeviceManager::Destroy() {
  QRNConnectivityCoreState& state = ConnectivityCoreState();
  const std::lock_guard<std::recursive_mutex> guard(state.creationLock);
  if (state.deviceManagerInstances == 0) return;
  --state.deviceManagerInstances;
  // Deleting the manager drops the table's references; a printer that someone else still holds by
  // shared pointer lives on.
  delete state.deviceManager.exchange(nullptr);
}

std::shared_ptr<IQRNDevice> QRNDeviceManager::CreateDevice(const std::string& answer,
                                                           const std::string& address,
                                                           QRNMsgErrorPayload& error,
                                                           QRNBOOL isKorvo2) {
  // Keeps the text before the first NUL. An answer of 12 bytes with a NUL at position 10 leaves 10
  // bytes; without a NUL, find gives npos and the whole answer stays.
  const std::string text = answer.substr(0, answer.find('\0'));
  QRNDeviceTypeId type{};
  if (QRNJsonUtility::GetDeviceType(text, type, error, isKorvo2) != 0) {
    DeviceManagerLog(LogLevel::Error, "Could not create the device object");
    return nullptr;
  }
  const auto served =
      std::find_if(kPrinterClasses.begin(), kPrinterClasses.end(),
                   [type](const PrinterClass& entry) { return entry.type == type; });
  // The type was read but no class serves it. Unlike the failure above, this path adds nothing to
  // `error`, so the caller has to test the result for null.
  if (served == kPrinterClasses.end()) {
    DeviceManagerLog(LogLevel::Error, "Create Device on Device type: " + QRNUtils::to_string(type) +
                                          " NOT SUPPORTED.");
    return nullptr;
  }
  std::shared_ptr<QRNPrinter> printer = served->make(text, error);
  printer->SetIpAddress(address);
  // The maker returns an object even when the answer could not be used, so a non-null pointer
  // proves nothing and IsOk has to be asked.
  if (printer->IsOk() == 0) {
    DeviceManagerLog(LogLevel::Error, served->failedText);
    return nullptr;
  }
  printer->SetFileTransferSessionFactory(&MakeFileTransferSession);
  DeviceManagerLog(LogLevel::Info, served->addedText + printer->GetHwId());
  return printer;
}

// Returns the row of the printer, or -1 for a null device. With hardware ids A and B in rows 0 and
// 1, another object for A gives 0, and a new id C is appended and gives 2.
int QRNDeviceManager::UpdateDeviceTable(std::shared_ptr<IQRNDevice> device, QRNBOOL connected) {
  if (device == nullptr) return -1;
  int index = -1;
  // A printer that leaves its row goes after the lock is released: its end
  // aborts its transfer, whose thread may need the table.
  std::shared_ptr<IQRNDevice> replaced;
  {
    const std::lock_guard<std::mutex> guard(tableLock_);
    // Read before `device` is moved into a row, after which the pointer is empty. GetHwId and
    // GetIpAddress are called with the table locked throughout this class, so they must not call
    // back into the device manager.
    const std::string hwId = device->GetHwId();
    for (std::size_t row = 0; row < deviceTable_.size(); ++row) {
      if (deviceTable_[row].device->GetHwId() != hwId) continue;
      index = static_cast<int>(row);
      // A connected printer object is in use, so a different object for the same hardware id, as a
      // repeated discovery makes, is discarded. The same object passes on to the other branch,
      // where its flag can change.
      if (deviceTable_[row].connected != 0 && deviceTable_[row].device != device) {
        DeviceManagerLog(LogLevel::Info, "Device with Hardware ID: " + hwId +
                                             " is connected; its row keeps the connected printer.");
      } else {
        replaced = std::exchange(deviceTable_[row].device, std::move(device));
        deviceTable_[row].connected = connected;
      }
      break;
    }
    // No row had this hardware id, so the printer gets a new one at the end: a table of two grows
    // to three and the index is 2.
    if (index < 0) {
      deviceTable_.push_back(QRNDeviceRecord{std::move(device), connected});
      index = static_cast<int>(deviceTable_.size()) - 1;
    }
  }
  // Raised after the lock is released, because the observers run on this thread and may look up
  // the row. It is raised even when the connected printer kept its row.
  int payload = index;
  QRNConnectivityManager::GetInstance()->Trigger(typeid(QRNDeviceUpdatedInTableSubject), &payload);
  return index;
}

// Changes the flag of the first row with this address and leaves its printer alone. An unknown
// address is ignored, and no notification is raised.
void QRNDeviceManager::UpdateDeviceTable(const std::string& address, QRNBOOL connected) {
  const std::lock_guard<std::mutex> guard(tableLock_);
  for (QRNDeviceRecord& row : deviceTable_) {
    if (row.device->GetIpAddress() == address) {
      row.connected = connected;
      return;
    }
  }
}

// The shared pointer keeps the printer alive even if its row is replaced or cleared while the
// caller works with it. With three rows, 0 to 2 give a printer, and -1 and 3 give null.
std::shared_ptr<IQRNDevice> QRNDeviceManager::GetDeviceAt(int index) {
  const std::lock_guard<std::mutex> guard(tableLock_);
  if (index < 0 || index >= static_cast<int>(deviceTable_.size())) return nullptr;
  return deviceTable_[index].device;
}

QRNDeviceTypeId QRNDeviceManager::GetDeviceType(int index) {
  // GetDeviceAt locks the table itself, so the lock must not be held here. The type is then read
  // from the held object, outside the lock.
  const std::shared_ptr<IQRNDevice> device = GetDeviceAt(index);
  return device != nullptr ? device->GetDeviceType() : QRNDeviceTypeId{};
}

// Row and printer are read under one lock and so belong together; separate calls for the index and
// the printer could have a change of the table between them.
QRNDeviceLookup QRNDeviceManager::FindDevice(const std::string& address) {
  const std::lock_guard<std::mutex> guard(tableLock_);
  for (std::size_t row = 0; row < deviceTable_.size(); ++row) {
    if (deviceTable_[row].device->GetIpAddress() == address) {
      return {static_cast<int>(row), deviceTable_[row].device};
    }
  }
  return {};
}

int QRNDeviceManager::GetDeviceIndexLocation(const std::string& address) {
  return FindDevice(address).index;
}

int QRNDeviceManager::GetDeviceCount() {
  const std::lock_guard<std::mutex> guard(tableLock_);
  return static_cast<int>(deviceTable_.size());
}

QRNBOOL QRNDeviceManager::GetIsConnected(int index) {
  const std::lock_guard<std::mutex> guard(tableLock_);
  // An index outside the table reads the same as a printer that is not connected.
  if (index < 0 || index >= static_cast<int>(deviceTable_.size())) return 0;
  return deviceTable_[index].connected;
}

std::vector<QRNTCPConnectionHandle> QRNDeviceManager::GetAddressOfConnectedDevices() {
  DeviceManagerLog(LogLevel::Verbose, "Getting Addreess Of Connected Devices.");
  // The source is the network facility's connection list, not the flags in the table, so the two
  // can differ for a moment. The filter works on a local copy.
  std::vector<QRNTCPConnectionHandle> connections = Network()->GetTCPConnectionList();
  std::erase_if(connections,
                [](const QRNTCPConnectionHandle& handle) { return handle.isConnected == 0; });
  return connections;
}

void QRNDeviceManager::EndFileTransfers() {
  // Holding shared pointers keeps the printers alive during the loop below, even if the table
  // changes meanwhile. The rows themselves stay.
  std::vector<std::shared_ptr<IQRNDevice>> printers;
  {
    const std::lock_guard<std::mutex> guard(tableLock_);
    for (const QRNDeviceRecord& row : deviceTable_) printers.push_back(row.device);
  }
  // Without the lock: a transfer's thread may need the table while it ends.
  for (const std::shared_ptr<IQRNDevice>& printer : printers) {
    // The table holds the general device interface; a device that is not a QRNPrinter has no
    // transfer session to end and is passed over.
    if (auto* withSessions = dynamic_cast<QRNPrinter*>(printer.get()))
      withSessions->DestroyFileTransferSession();
  }
}

void QRNDeviceManager::ClearDeviceTable() {
  DeviceManagerLog(LogLevel::Info, "Clearing the device table.");
  // The addresses are copied because a close can report back on this thread and look for the
  // printer in the table, which needs the lock.
  std::vector<std::string> addresses;
  {
    const std::lock_guard<std::mutex> guard(tableLock_);
    for (const QRNDeviceRecord& row : deviceTable_) addresses.push_back(row.device->GetIpAddress());
  }
  // Each close reports back through the dispatch, which finds the printer
  // still in its row.
  for (const std::string& address : addresses) Network()->DisconnectConnection(address, 0);
  // The printers go after the lock is released: each aborts its transfer,
  // whose thread may need the table.
  std::vector<QRNDeviceRecord> cleared;
  {
    const std::lock_guard<std::mutex> guard(tableLock_);
    // Leaves an empty table at once; the printers are released when `cleared` goes out of scope at
    // the end of the method. An index kept from before then gives null or, once printers are found
    // again, possibly a different printer.
    cleared.swap(deviceTable_);
  }
}

}  // namespace VarEze
