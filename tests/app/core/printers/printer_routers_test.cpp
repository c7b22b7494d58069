// The discovery observer and the status router: which printers are
// connected, and how the printer list follows their answers.
#include "app/core/printers/QRNDeviceDIscoveryCallBack.h"

#include <gtest/gtest.h>

#include "app/core/printers/QRNVitalParametersCallBack.h"
#include "app/core/shell/AppDelegate.h"
#include "tests/app/fakes/fake_printers.h"
#include "tests/app/fakes/launch_fixture.h"
#include "tests/app/qt_wait.h"
#include "tests/app/temp_folder.h"

namespace {

using std::chrono::milliseconds;

PrinterSnapshot foundPrinter(int index, int type = kDeviceTypeKorvo3, int free = 1) {
  PrinterSnapshot printer = FakePrinters::korvo3(index);
  printer.deviceType = type;
  printer.availableConnections = free;
  return printer;
}

// Runs the routers as the launched application wires them, not on their own. Members are built in
// declaration order and destroyed in reverse: the folder must exist before the fixture that takes
// its path, and the fixture before the delegate it makes.
struct RouterFixture {
  RouterFixture() : fixture(temp.path()), delegate(fixture.makeDelegate()) {
    delegate->applicationDidFinishLaunching();
    // Drops whatever the launch has sent, because several tests compare the whole command list.
    fixture.printers.commands.clear();
  }
  QStringList connects() const { return fixture.printers.commandsStartingWith(QStringLiteral("connectDevice")); }
  PrinterListModel& printers() { return delegate->printers(); }

  TempFolder temp;
  LaunchFixture fixture;
  std::unique_ptr<AppDelegate> delegate;
};

TEST(QRNDeviceDIscoveryCallBackTest, OnlySupportedPrintersWithAFreeConnectionAreConnectedASecondLater) {
  RouterFixture f;
  f.fixture.printers.discover(0, foundPrinter(0));
  f.fixture.printers.discover(0, foundPrinter(0));                        // told again: one more connect
  f.fixture.printers.discover(1, foundPrinter(1, kDeviceTypeKorvo2, 0));  // connected already
  f.fixture.printers.discover(2, foundPrinter(2, 10004));
  f.fixture.printers.discover(3, foundPrinter(3, kDeviceTypeVerdalo));
  f.fixture.scheduler.advance(milliseconds(999));
  EXPECT_TRUE(f.connects().isEmpty());
  f.fixture.scheduler.advance(milliseconds(1));
  // The repeated report of printer 0 is not merged, so it is connected twice, and the commands
  // keep the order of the reports. Type 10004 is not supported, while a Verdalo is taken like a
  // Korvo 3.
  EXPECT_EQ(f.connects(), (QStringList{QStringLiteral("connectDevice 0"), QStringLiteral("connectDevice 0"),
                                       QStringLiteral("connectDevice 3")}));
  EXPECT_TRUE(f.printers().cannotAddPrinterArray().isEmpty()) << "the Korvo 2's one connection is not free";
  EXPECT_TRUE(f.fixture.questions.asked.empty());
}

TEST(QRNDeviceDIscoveryCallBackTest, PrinterWithoutAFreeConnectionIsRememberedOnceAndLeftAlone) {
  RouterFixture f;
  f.fixture.printers.discover(4, foundPrinter(4, kDeviceTypeKorvo3, 0));
  f.fixture.printers.discover(4, foundPrinter(4, kDeviceTypeKorvo3, 0));
  // Twice the one-second connect delay, so a connect that was merely late would show up here.
  f.fixture.scheduler.advance(milliseconds(2000));
  EXPECT_TRUE(f.connects().isEmpty());
  // The list holds hardware ids, and two reports of HW-4 leave one entry. A Korvo 2 without a free
  // connection is not put on it, as the test above checks.
  EXPECT_EQ(f.printers().cannotAddPrinterArray(), QStringList{QStringLiteral("HW-4")});
}

TEST(QRNDeviceDIscoveryCallBackTest, RunThatFoundNothingIsToldAfterTheEvent) {
  RouterFixture f;
  f.fixture.printers.discover(-1, std::nullopt);
  // Nothing is asked by the time discover() returns; the question comes during the wait that
  // follows. That wait is an ASSERT because asked[0] is read right after it and needs an entry.
  EXPECT_TRUE(f.fixture.questions.asked.empty());
  ASSERT_TRUE(waitUntil([&] { return !f.fixture.questions.asked.empty(); }));
  EXPECT_EQ(f.fixture.questions.asked[0].message, QStringLiteral("No Printers Discovered"));
}

TEST(QRNVitalParametersCallBackTest, ConnectionAsksForThePropertiesAndTheirAnswerMakesOneRecord) {
  RouterFixture f;
  f.fixture.printers.raise(10, foundPrinter(2));
  EXPECT_EQ(f.fixture.printers.commands,
            (QStringList{QStringLiteral("getAllDeviceProperties 2"), QStringLiteral("getDeviceInfo 2"),
                         QStringLiteral("getExtruderTemperature 2")}));
  PrinterSnapshot answered = foundPrinter(2);
  // The 55 at the end of the first entry comes out as its volume. The second entry starts with
  // false and is recorded as Unavailable with material -1, although it has other values, such as
  // 86, set too.
  answered.cartridges = {{true, 1, 0, 76, 55}, {false, 2, 1, 86, 0}};
  f.fixture.printers.raise(2002, answered);
  answered.state = 7;
  // A second answer for the same printer updates its record in place: the count stays 1, and state
  // 7 marks it as printing.
  f.fixture.printers.raise(2002, answered);
  ASSERT_EQ(f.printers().count(), 1);
  const PrinterModel& record = *f.printers().at(0);
  EXPECT_EQ(record.printerName, QStringLiteral("Lab 2"));
  EXPECT_EQ(record.printerState, 7);
  EXPECT_TRUE(record.isCurrentlyPrinting);
  EXPECT_EQ(record.cartridges[0]->colorName, QStringLiteral("Teal"));
  EXPECT_EQ(record.cartridges[0]->color, QStringLiteral("00bcb7"));
  EXPECT_EQ(record.cartridges[0]->volume, 55.0);
  EXPECT_EQ(record.cartridges[1]->colorName, QStringLiteral("Unavailable"));
  EXPECT_EQ(record.cartridges[1]->materialType, -1);
}

TEST(QRNVitalParametersCallBackTest, InformationBuildStatusAndDisconnectionFollowThePrinter) {
  RouterFixture f;
  PrinterSnapshot printer = foundPrinter(5);
  f.fixture.printers.raise(2002, printer);
  printer.leftPrintJetTemp = 215;
  printer.firmwareVersion = QStringLiteral("1.4.2");
  printer.partsFanOn = true;
  f.fixture.printers.raise(2003, printer);
  printer.buildStatus.timeRemaining = 125;
  printer.buildStatus.percentComplete = 40;
  f.fixture.printers.raise(2504, printer);
  // The reference is to a record held by the list, so it is not read again after event 12 has
  // taken the record out.
  const PrinterModel& record = *f.printers().at(0);
  EXPECT_EQ(record.leftHeater, QStringLiteral("215"));
  EXPECT_EQ(record.firmwareVersion, QStringLiteral("1.4.2"));
  EXPECT_EQ(record.partFan, QStringLiteral("ON"));
  // The 125 remaining is in minutes: 2 * 60 + 5.
  EXPECT_EQ(record.timeRemaining, QStringLiteral("2 hours 5 minutes"));
  EXPECT_EQ(record.completePercentage, 40);

  auto job = std::make_shared<CurrentlyPrintingInfo>();
  job->deviceIndex = 5;
  f.delegate->printJobs().insert(job);
  // Job rows are found by device index, so the disconnection of printer 5 must remove row 5 along
  // with the record.
  f.fixture.printers.raise(12, printer);
  EXPECT_TRUE(f.printers().isEmpty());
  EXPECT_FALSE(f.delegate->printJobs().contains(5));
}

TEST(QRNVitalParametersCallBackTest, PrintersOfOtherModelsAreNotFollowed) {
  RouterFixture f;
  f.fixture.printers.raise(10, foundPrinter(1, 10004));
  f.fixture.printers.raise(2002, foundPrinter(1, 10004));
  EXPECT_TRUE(f.fixture.printers.commands.isEmpty());
  EXPECT_TRUE(f.printers().isEmpty());
}

// A Korvo 2 is followed like a Korvo 3, but never asked for the print-jet
// temperatures it does not report.
TEST(QRNVitalParametersCallBackTest, AKorvo2IsListedWithoutTemperatureRequests) {
  RouterFixture f;
  // With 0 free connections a printer is not connected at discovery, but one that reports a
  // connection is followed all the same.
  f.fixture.printers.raise(10, foundPrinter(1, kDeviceTypeKorvo2, 0));
  EXPECT_EQ(f.fixture.printers.commands,
            (QStringList{QStringLiteral("getAllDeviceProperties 1"), QStringLiteral("getDeviceInfo 1")}));
  f.fixture.printers.raise(2002, foundPrinter(1, kDeviceTypeKorvo2, 0));
  ASSERT_EQ(f.printers().count(), 1);
  EXPECT_EQ(f.printers().at(0)->printerName, QStringLiteral("Lab 1"));
}

}  // namespace
