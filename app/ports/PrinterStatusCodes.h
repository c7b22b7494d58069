// The status codes a printer event carries (`PrinterEvent::code`): the
// connectivity library's numbers, named once for every observer.
#pragma once

namespace printer_status {

enum Code : int {
  kConnected = 10,
  kConnectFailed = 11,
  kDisconnected = 12,
  kStateAnswer = 2000,
  kCartridgeAnswer = 2001,
  kPropertiesAnswer = 2002,
  kInfoAnswer = 2003,
  kTemperatureAnswer = 2004,
  kRenameAnswer = 2005,
  kBuildStarted = 2500,
  kBuildAborted = 2503,
  kBuildStatus = 2504,
  kTransferStarted = 3001,
  kTransferProgress = 3003,
  kTransferSucceeded = 3004,
  kTransferFailed = 3005,
  kTransferAborted = 3006,
};

}  // namespace printer_status
