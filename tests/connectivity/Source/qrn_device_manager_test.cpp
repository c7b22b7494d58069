/*
 * These tests feed discovery datagrams to the device manager and check the table of printers that
 * results. An answer is turned into a printer object of its model's class and stored in a row,
 * which is found again by hardware id; the index of that row is then announced. Whether the row is
 * marked connected decides if a later answer may replace its printer. The expected indexes assume
 * that each test starts with an empty table.
 */
#include "connectivity/Source/QRNDeviceManager.h"

#include "connectivity/Source/QRNBrondelPrinter.h"
#include "connectivity/Source/QRNKorvo3Printer.h"
#include "connectivity/Source/QRNKorvoProPrinter.h"
#include "connectivity/Source/QRNVerdaloPrinter.h"
#include "connectivity/Source/QRNZanthorFamilyPrinter.h"

#include "tests/connectivity/Source/answer_text.h"
#include "tests/connectivity/Source/dispatch_fixture.h"
#include "tests/connectivity/Source/log_capture.h"
#include "tests/connectivity/Source/loopback_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qrn_device_manager_test {

namespace {

using namespace VarEze;
using dispatch_fixture::Announced;
using dispatch_fixture::DispatchTest;

using QRNDeviceManagerTest = DispatchTest;

TEST_F(QRNDeviceManagerTest, DiscoveryAnswersBecomeRowsOfTheirModelsClass) {
  const std::string address = loopback_address::Unique();
  const std::vector<QRNDeviceTypeId> types = {
      QRNDeviceTypeId::BRONDEL, QRNDeviceTypeId::KORVO_3, QRNDeviceTypeId::KORVO_PRO,
      QRNDeviceTypeId::VERDALO, QRNDeviceTypeId::GRALT,   QRNDeviceTypeId::MARVEX_6000};
  for (std::size_t i = 0; i < types.size(); ++i) {
    // All six answers come from one address and differ in hardware id, HW-0 to HW-5. That gives
    // six rows, so an address does not identify a row.
    Manager().HandleUDPData(
        answer_text::DiscoveryAnswer(static_cast<int>(types[i]), "HW-" + std::to_string(i)),
        address, 30303);
  }
  ASSERT_EQ(Table().GetDeviceCount(), 6);
  // Each answer is announced once, with the index of the row it filled, in the order of arrival.
  EXPECT_EQ(dispatch_fixture::Snapshot().updated, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_NE(Table().GetDevice<QRNBrondelPrinter>(0), nullptr);
  EXPECT_NE(Table().GetDevice<QRNKorvo3Printer>(1), nullptr);
  EXPECT_NE(Table().GetDevice<QRNKorvoProPrinter>(2), nullptr);
  EXPECT_NE(Table().GetDevice<QRNVerdaloPrinter>(3), nullptr);
  EXPECT_NE(Table().GetDevice<QRNGraltPrinter>(4), nullptr);
  EXPECT_NE(Table().GetDevice<QRNMarvex6KPrinter>(5), nullptr);
  // The class must be exactly the one asked for.
  EXPECT_EQ(Table().GetDevice<QRNKorvo3Printer>(3), nullptr);
  for (int index = 0; index < 6; ++index) {
    EXPECT_EQ(Table().GetDeviceType(index), types[index]);
    EXPECT_EQ(Table().GetIsConnected(index), 0);
  }
  EXPECT_EQ(Table().GetDeviceIndexLocation(address), 0) << "the first row of the address";
  auto korvo = Table().GetDevice<QRNKorvo3Printer>(1);
  EXPECT_EQ(korvo->GetIpAddress(), address);
  EXPECT_EQ(korvo->GetDeviceName(), "Lab");
}

TEST_F(QRNDeviceManagerTest, IndexesOutsideTheTableNameNothing) {
  EXPECT_EQ(Table().GetDeviceCount(), 0);
  // Outside the table the type is the value-initialised enumerator, so callers can't tell a bad
  // index from a row by an error.
  EXPECT_EQ(Table().GetDeviceType(0), QRNDeviceTypeId{});
  EXPECT_EQ(Table().GetDevice<QRNKorvo3Printer>(0), nullptr);
  // An unknown address gives -1, because 0 is a valid row.
  EXPECT_EQ(Table().GetDeviceIndexLocation("127.0.0.1"), -1);
  AddPrinter(QRNDeviceTypeId::KORVO_3, loopback_address::Unique());
  // With one row only index 0 is valid, so -1 and 1 test the bounds on either side of it.
  EXPECT_EQ(Table().GetDevice<QRNKorvo3Printer>(-1), nullptr);
  EXPECT_EQ(Table().GetDevice<QRNKorvo3Printer>(1), nullptr);
  EXPECT_EQ(Table().GetDeviceType(-1), QRNDeviceTypeId{});
  // Setting the flag of an address the table does not know changes nothing.
  Table().UpdateDeviceTable("127.0.0.1", 1);
  EXPECT_EQ(Table().GetIsConnected(0), 0);
}

TEST_F(QRNDeviceManagerTest, AnswersThatMakeNoPrinter) {
  log_capture::LogCapture log;
  const std::string address = loopback_address::Unique();
  struct Case {
    const char* what;
    std::string datagram;
    std::string logged;
    // The error pairs that must have been announced by the end of this case, counted from the
    // start of the test.
    std::vector<std::pair<int, int>> errors;
  };
  const std::vector<Case> cases = {
      {"unknown model",
       answer_text::DiscoveryAnswer(10003, "HW-1"),
       "Create Device on Device type: 10003 NOT SUPPORTED.",
       {}},
      {"no hardware id",
       answer_text::DiscoveryAnswer(10002, ""),
       "Could not add the server which had responded.",
       {}},
      {"KorvoPro without hardware id",
       answer_text::DiscoveryAnswer(10004, ""),
       "Could not add the device which had responded.",
       {}},
      {"Gralt without a name",
       answer_text::DiscoveryAnswer(30000, "HW-1", ""),
       "Could not add the server which had responded.: Gralt",
       {}},
      {"error response",
       answer_text::ErrorAnswer(1, 6, "busy", 1),
       "Device: " + address + " could not be Added.",
       {{1, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so that the expected text has to come from this datagram and not from
    // an earlier one.
    log.Clear();
    Manager().HandleUDPData(c.datagram, address, 30303);
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_EQ(Table().GetDeviceCount(), 0);
    // With no row made, errors are filed under index -1. The recorded announcements are not
    // cleared between cases, so the case that announces an error has to stay last: any case after
    // it that expects none would fail.
    EXPECT_EQ(dispatch_fixture::Snapshot().ErrorsOf(-1), c.errors);
  }
  // Other methods are not discovery answers.
  Manager().HandleUDPData(answer_text::Answer(3, "{}"), address, 30303);
  EXPECT_EQ(Table().GetDeviceCount(), 0);
  EXPECT_TRUE(dispatch_fixture::Snapshot().updated.empty());
}

TEST_F(QRNDeviceManagerTest, SameHardwareIdKeepsItsRow) {
  const std::string first = loopback_address::Unique();
  const std::string second = loopback_address::Unique();
  const int index = AddPrinter(QRNDeviceTypeId::KORVO_3, first, "HW-1");
  AddPrinter(QRNDeviceTypeId::KORVO_3, first, "HW-2");
  auto original = Table().GetDevice<QRNKorvo3Printer>(index);
  Table().UpdateDeviceTable(first, 1);  // a printer that connected and then went
  // The flag has to be back at 0 before the next answer, since a connected row would keep its
  // printer.
  Table().UpdateDeviceTable(first, 0);

  // Answered again, from another address: same row, the new object and
  // address, not connected.
  EXPECT_EQ(AddPrinter(QRNDeviceTypeId::KORVO_3, second, "HW-1", "Moved"), index);
  // Still two rows: HW-1 matched row 0 despite the new address, so its printer was replaced and no
  // third row was added.
  EXPECT_EQ(Table().GetDeviceCount(), 2);
  auto moved = Table().GetDevice<QRNKorvo3Printer>(index);
  // The row gets a new object instead of having the old one changed, so whoever holds the old one
  // keeps seeing the old name and address.
  EXPECT_NE(moved, original);
  EXPECT_EQ(moved->GetIpAddress(), second);
  // Rows 0 and 1 come from the first two answers; the second 0 is row 0 announced again after the
  // move.
  EXPECT_EQ(dispatch_fixture::Snapshot().updated, (std::vector<int>{0, 1, 0}));
  // The object handed out before stays usable.
  EXPECT_EQ(original->GetDeviceName(), "Lab");
}

TEST_F(QRNDeviceManagerTest, ConnectedPrinterIsNotRepointed) {
  const std::string address = loopback_address::Unique();
  const std::string other = loopback_address::Unique();
  const int index = AddPrinter(QRNDeviceTypeId::VERDALO, address, "HW-1");
  auto connected = Table().GetDevice<QRNVerdaloPrinter>(index);
  Table().UpdateDeviceTable(address, 1);

  // Tries a foreign address first and then the printer's own. Neither may replace a connected
  // printer, so it is the connected flag that protects the row and not a comparison of addresses.
  for (const std::string& from : {other, address}) {
    SCOPED_TRACE(from);
    Manager().HandleUDPData(answer_text::DiscoveryAnswer(10005, "HW-1", "Impostor"), from, 30303);
    // Comparing the pointers shows that the row still holds the same object, which a check of the
    // address alone would not prove in the second round.
    EXPECT_EQ(Table().GetDevice<QRNVerdaloPrinter>(index), connected);
    EXPECT_EQ(connected->GetIpAddress(), address);
    EXPECT_EQ(Table().GetIsConnected(index), 1);
  }
  EXPECT_EQ(Table().GetDeviceCount(), 1);
  // The printer answered: it is announced with its row.
  EXPECT_EQ(dispatch_fixture::Snapshot().updated, (std::vector<int>{0, 0, 0}));
}

TEST_F(QRNDeviceManagerTest, ClearedPrintersStayValidForTheirHolders) {
  const std::string address = loopback_address::Unique();
  AddPrinter(QRNDeviceTypeId::BRONDEL, address);
  // Taken before the table is cleared, because afterwards index 0 no longer leads to this printer.
  auto held = Table().GetDevice<QRNBrondelPrinter>(0);
  Table().ClearDeviceTable();
  EXPECT_EQ(Table().GetDeviceCount(), 0);
  EXPECT_EQ(held->GetIpAddress(), address);
  // Indexes start over after a clear, so an index kept from before may name another printer: 0 was
  // a Brondel and is now a Gralt.
  EXPECT_EQ(AddPrinter(QRNDeviceTypeId::GRALT, loopback_address::Unique()), 0)
      << "the next printer is index 0";
}

}  // namespace

}  // namespace qrn_device_manager_test
