// What the transfer threads tell the rest of the library: vital-parameter
// events for the printer at an address, and the close of a data connection.
#pragma once

#include "connectivity/Source/QRNNotificationPayloads.h"

#include <cstdint>
#include <string>

namespace VarEze {

// Raised with the device index of the printer at `address` (-1 when it has
// left the table).
void RaiseTransferEvent(QRNVitalParameterCode code, const std::string& address);
void CloseDataConnection(const std::string& address, std::uint16_t port);
// The 8 bytes that start a data stream: the file length, least significant
// byte first.
std::string FileLengthHeader(std::uint64_t length);
std::uint64_t ReadFileLengthHeader(const std::string& bytes);

}  // namespace VarEze
