// The device table: every printer the library has learnt of, one row per
// printer, in the order they were first discovered. A printer's position is
// its device index, the handle by which every part of the system names it;
// -1 means no printer. The table also makes printer objects from discovery
// answers, being the one place that knows which class serves which model id.
//
// Rows are only appended or overwritten in place, so an index names the same
// printer until ClearDeviceTable. A row whose printer's control connection
// is up keeps its printer object: a later answer with the same hardware id
// (from any address) does not replace it, so the connection, the messages
// half received and a running transfer stay with the printer they belong to.
//
// Printer objects are shared: one handed out stays valid for as long as its
// holder keeps it, also after its row was overwritten or cleared.
//
// Thread safety: one lock guards the rows, held only while they are read or
// written; notifications are raised and connections closed after it is
// released.
#pragma once

#include "connectivity/Source/IQRNDevice.h"
#include "connectivity/Source/QRNMsgErrorPayload.h"
#include "connectivity/Source/QRNNotificationPayloads.h"
#include "connectivity/Source/Utils/QRNTypes.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VarEze {

struct QRNDeviceRecord {
  std::shared_ptr<IQRNDevice> device;
  // 1 while the printer's control connection is connected; 0 when the row
  // is made from a discovery answer.
  QRNBOOL connected = 0;
};

// A printer and its index, found together under one lock.
struct QRNDeviceLookup {
  int index = -1;
  std::shared_ptr<IQRNDevice> device;
};

class QRNDeviceManager {
 public:
  static constexpr const char* LOG_TAG = "QRNDeviceManager";

  // Made with an empty table by the first call (the library's
  // initialisation).
  static QRNDeviceManager* GetInstance();
  // Forgets the process-wide instance; the printers live on with their
  // holders.
  static void Destroy();

  QRNDeviceManager() = default;
  QRNDeviceManager(const QRNDeviceManager&) = delete;
  QRNDeviceManager& operator=(const QRNDeviceManager&) = delete;

  // The printer object of a discovery answer (read up to its first NUL
  // byte) from `address`, or null, logged; a protocol error fills `error`.
  // `isKorvo2` is 1 for an answer on the older model's control connection.
  // The object is not put into the table.
  std::shared_ptr<IQRNDevice> CreateDevice(const std::string& answer, const std::string& address,
                                           QRNMsgErrorPayload& error, QRNBOOL isKorvo2);

  // Puts the printer into the row of its hardware id (or a new row) and
  // raises the device-updated notification with the row's index, which it
  // returns. A row whose control connection is up keeps its printer.
  int UpdateDeviceTable(std::shared_ptr<IQRNDevice> device, QRNBOOL connected);
  // Sets the connected flag of the first row of that address, if any.
  void UpdateDeviceTable(const std::string& address, QRNBOOL connected);

  // The printer at `index` when its class is exactly T; null otherwise.
  template <class T>
  std::shared_ptr<T> GetDevice(int index) {
    return ExactDeviceCast<T>(GetDeviceAt(index));
  }
  // The printer at `index` whatever its class; null outside the table.
  std::shared_ptr<IQRNDevice> GetDeviceAt(int index);
  // The model id of the printer at `index`; 0 outside the table.
  QRNDeviceTypeId GetDeviceType(int index);
  // The index of the first row of that address; -1 when there is none.
  int GetDeviceIndexLocation(const std::string& address);
  // The first row of that address with its printer.
  QRNDeviceLookup FindDevice(const std::string& address);
  int GetDeviceCount();
  // The row's connected flag; 0 outside the table.
  QRNBOOL GetIsConnected(int index);
  // The connections of the network facility that are connected, in the
  // facility's order.
  std::vector<QRNTCPConnectionHandle> GetAddressOfConnectedDevices();
  // Closes every connection to every printer of the table, then empties it.
  void ClearDeviceTable();
  // Ends the file transfer of every printer of the table, waiting for its
  // thread; the printers stay.
  void EndFileTransfers();

 private:
  std::mutex tableLock_;
  std::vector<QRNDeviceRecord> deviceTable_;
};

}  // namespace VarEze
