// Loopback addresses for network tests: each call gives an address of
// 127.0.0.0/8 that no other test process uses at the same time (it is made
// from the process id), so test programs run in parallel, here or in another
// checkout, never meet on a port. Never 127.255.255.255, the loopback
// broadcast address.
#pragma once

#include <string>

namespace loopback_address {

std::string Unique();

}  // namespace loopback_address
