// What the bridge hands to the application's observers: copies made from the
// library's notification records, so that an observer may keep them after
// the call returns.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

// One status event: its code (a VarEze::QRNVitalParameterCode) and the
// printer's device index. Both start at 0.
struct QRNBridgeCmdIdentifier {
  int cmdType = 0;
  std::int64_t deviceHandle = 0;
};

// A printer's error: its code and its message.
struct QRNBridgeMsgErrorPayload {
  int errorCode = 0;
  std::string errorMessage;

  QRNBridgeMsgErrorPayload() = default;
  QRNBridgeMsgErrorPayload(int code, std::string message)
      : errorCode(code), errorMessage(std::move(message)) {}
};

// A failed exchange: the message method, the printer (-1 when the library
// does not know it) and the error.
struct QRNBridgeErrorResponse {
  int cmd = 0;
  int deviceIndex = 0;
  QRNBridgeMsgErrorPayload errorDetails;

  QRNBridgeErrorResponse() = default;
  QRNBridgeErrorResponse(int index, int method, QRNBridgeMsgErrorPayload details)
      : cmd(method), deviceIndex(index), errorDetails(std::move(details)) {}
};
