// Tests of the device table and the dispatch work on the library's
// process-wide manager and table, as the application does. Every test starts
// from an empty table with nothing announced; what the library announces is
// recorded by observers attached once for the whole program (observers can
// never be detached).
#pragma once

#include "connectivity/Source/QRNConnectivityManager.h"
#include "connectivity/Source/QRNDeviceManager.h"
#include "connectivity/Source/QRNNotificationPayloads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace dispatch_fixture {

inline constexpr std::chrono::seconds kPatience{20};

// What the library announced, in the order it came.
struct Announced {
  std::vector<VarEze::QRNCmdIdentifier> vital;
  std::vector<VarEze::QRNErrorResponse> errors;
  std::vector<int> updated;  // device-updated indexes
  // "connect", "connect failed" or "disconnected", with the index.
  std::vector<std::pair<std::string, int>> connectionSubjects;
  std::vector<VarEze::QRNTCPConnectionHandle> connectionChanges;

  // The status codes raised for one printer.
  std::vector<int> CodesOf(int index) const;
  // {method, error code} of the error notifications of one printer.
  std::vector<std::pair<int, int>> ErrorsOf(int index) const;
  bool HasConnectionChange(const std::string& address, std::uint16_t port, int connected) const;
};

// The announcements so far.
Announced Snapshot();
// Waits until `condition` holds for the announcements, or the time is up.
bool WaitFor(const std::function<bool(const Announced&)>& condition,
             std::chrono::milliseconds timeout = kPatience);

class DispatchTest : public testing::Test {
 protected:
  void SetUp() override { Reset(); }
  // Empties the table and forgets what was announced.
  void Reset();

  VarEze::QRNConnectivityManager& Manager();
  VarEze::QRNDeviceManager& Table();
  // Puts a printer of that model into the table as a discovery answer from
  // `address` would; its index, -1 when it was not added.
  int AddPrinter(VarEze::QRNDeviceTypeId type, const std::string& address,
                 const std::string& hwId = "HW-1", const std::string& name = "Lab");
  // Hands `bytes` to the dispatch as read on the control connection of
  // `address`.
  void Feed(const std::string& address, const std::string& bytes, std::uint16_t port = 30304);
};

}  // namespace dispatch_fixture
