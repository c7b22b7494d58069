// Times and thread names as the transport writes them into its records and
// log lines.
#pragma once

#include <string>

namespace VarEze {

// Seconds since 1970 (UTC), the unit of a connection's time of last activity.
long QRNSecondsSince1970();

// The local time as "2024-Jan-05 10:11:12".
std::string QRNLocalTimeText();

// The calling thread's id as the standard library prints it.
std::string QRNThreadIdText();

}  // namespace VarEze
