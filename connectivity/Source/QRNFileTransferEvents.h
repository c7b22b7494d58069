// What the transfer threads tell the rest of the library: vital-parameter
// events for the printer at an address, and the close of a data connection.
#pragma once

#include "connectivity/Source/QRNNotificationPayloads.h"

#include <cstdint>
#include <string>

namespace VarEze {

class QRNPrinter;

// Raised with the device index of the printer at `address` (-1 when it has
// left the table).
void RaiseTransferEvent(QRNVitalParameterCode code, const std::string& address);
void CloseDataConnection(const std::string& address, std::uint16_t port);
// Starts the printer's transfer right after its start (3001) was raised for
// `deviceIndex`. An abort on another thread may have taken the session away
// in between; its transfer never ran to raise its own end, so its abort
// (3006) is raised here: every announced start gets an end.
void StartAnnouncedTransfer(QRNPrinter& printer, int deviceIndex);
// Ends the printer's transfer with `code`, its printer's word on it (or
// the loss of the only link that could carry that word): the session leaves
// the printer and is stopped, then the codes of that end are raised for
// `deviceIndex` (none when the transfer had already ended with its own, or
// when no transfer runs), so that every transfer ends once.
void EndReportedTransfer(QRNPrinter& printer, QRNVitalParameterCode code, int deviceIndex);
// The 8 bytes that start a data stream: the file length, least significant
// byte first.
std::string FileLengthHeader(std::uint64_t length);
std::uint64_t ReadFileLengthHeader(const std::string& bytes);

}  // namespace VarEze
