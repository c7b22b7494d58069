/*
 * Answers which addresses this machine has and which of them it would use to reach a given target.
 * The interface list comes from the system's getifaddrs, the address toward a target from a UDP
 * socket that is connected but never written to. Failures are not thrown: they come back as an
 * empty list, an empty text or false.
 */
#include "connectivity/Source/QRNNetworkUtilities.h"

#include "connectivity/Source/QRNLogger.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <memory>

namespace VarEze {

namespace {
void NetworkLog(LogLevel level, const std::string& text) {
  QRNLogger::LogToConsole(level, QRNNetworkUtilities::LOG_TAG, text);
}
}  // namespace

std::vector<std::string> QRNNetworkUtilities::getNetworkInterfaceAddresses(QRNIPVersion version) {
  std::vector<std::string> addresses;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) {
    NetworkLog(LogLevel::Error, "An error occurred while populating a list of network interfaces.");
    return addresses;
  }
  // Frees the system's list on every way out of the function, including an exception from the
  // string or vector work below. The entries and their names are valid only while this owner
  // lives.
  const std::unique_ptr<ifaddrs, void (*)(ifaddrs*)> owner(list, freeifaddrs);
  // The -1 for an unknown version matches no entry's family, so such a call returns an empty list.
  const int family =
      version == QRNIPVersion::IPv4 ? AF_INET : (version == QRNIPVersion::IPv6 ? AF_INET6 : -1);
  for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    const std::string name = entry->ifa_name != nullptr ? entry->ifa_name : "";
    if ((entry->ifa_flags & IFF_LOOPBACK) != 0) {
      NetworkLog(LogLevel::Warning,
                 "Found interface " + name + " with a loopback address. Ignore it!");
      continue;
    }
    // An interface can be listed without an address, so the null test must come before the family
    // is read.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != family) continue;
    NetworkLog(LogLevel::Debug, "Interface " + name + " has a valid address.");
    // IPv6 entries get this far only to be logged; the cast below is valid for AF_INET entries
    // alone.
    if (family != AF_INET) continue;
    char text[INET_ADDRSTRLEN] = {};
    const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof text) == nullptr) continue;
    NetworkLog(LogLevel::Info, std::string("Address is ") + text);
    addresses.emplace_back(text);
  }
  return addresses;
}

std::string QRNNetworkUtilities::GetLocalAddressToward(const std::string& target) {
  if (IsLoopbackAddress(target)) return "127.0.0.1";
  boost::system::error_code error;
  const boost::asio::ip::address address = boost::asio::ip::make_address_v4(target, error);
  // Only dotted IPv4 text passes. A host name or an IPv6 address ends here with an empty result,
  // as no name lookup is done.
  if (error) return "";
  // Connecting a UDP socket only asks the system for the route.
  boost::asio::io_context io;
  boost::asio::ip::udp::socket probe(io);
  probe.open(boost::asio::ip::udp::v4(), error);
  // A failed open leaves its error set and skips the connect, so the one test below covers both
  // steps.
  if (!error) probe.connect({address, 9}, error);
  if (error) return "";
  const boost::asio::ip::udp::endpoint local = probe.local_endpoint(error);
  return error ? std::string() : local.address().to_string();
}

bool QRNNetworkUtilities::IsLoopbackAddress(const std::string& address) {
  boost::system::error_code error;
  const boost::asio::ip::address_v4 parsed = boost::asio::ip::make_address_v4(address, error);
  // The error is tested first because a text that does not parse has no address to judge;
  // "localhost" is therefore false.
  return !error && parsed.is_loopback();
}

}  // namespace VarEze
