// The status router's events in the order printers raise them: the
// commands each one sends, the records it keeps, the temperature and
// build-status notices, and the codes it leaves alone.
#include "app/core/printers/QRNVitalParametersCallBack.h"

#include <gtest/gtest.h>

#include "app/core/printers/PrintJobTable.h"
#include "app/core/printers/PrinterListModel.h"
#include "tests/app/fakes/fake_printers.h"
#include "tests/app/fakes/fake_scheduler.h"

namespace {

using std::chrono::milliseconds;

PrinterSnapshot lab(int index, int state = 0) {
  PrinterSnapshot printer = FakePrinters::korvo3(index, state);
  printer.deviceType = kDeviceTypeVerdalo;
  printer.leftPrintJetTemp = 215;
  printer.rightPrintJetTemp = 190;
  printer.recycledBottles = 4;
  printer.cartridges = {{true, 1, 3, 303, 80}, {false, 0, 0, 0, 0}};
  return printer;
}

// One printer goes through its whole life here, and the steps build on the record left by those
// before them, so the order of the events matters. The router is built on its own, and the fakes,
// list and job table it is given are declared first so that they outlive it.
TEST(StatusRouterEventsTest, EventTableInOrder) {
  FakePrinters printers;
  FakeScheduler scheduler;
  PrinterListModel list;
  PrintJobTable jobs;
  QRNVitalParametersCallBack router(printers, list, jobs, scheduler);
  printers.attachStatusObserver(&router);
  QStringList temperatures;
  QList<int> buildStatuses;
  QObject::connect(
      &router, &QRNVitalParametersCallBack::printerTemperatureChanged,
      [&](const QString& left, const QString& right) { temperatures.append(left + QLatin1Char('/') + right); });
  QObject::connect(&router, &QRNVitalParametersCallBack::buildStatusUpdated,
                   [&](int index) { buildStatuses.append(index); });

  printers.raise(10, lab(4));
  EXPECT_EQ(printers.commands,
            (QStringList{QStringLiteral("getAllDeviceProperties 4"), QStringLiteral("getDeviceInfo 4"),
                         QStringLiteral("getExtruderTemperature 4")}));
  printers.raise(2002, lab(4));
  printers.raise(2002, lab(4, 7));
  ASSERT_EQ(list.count(), 1);
  // The copied shared pointer keeps the record alive and the checks on one object: an event that
  // put a new record in its place instead of updating it would fail them.
  const std::shared_ptr<PrinterModel> record = list.at(0);
  EXPECT_EQ(record->printerState, 7);
  EXPECT_TRUE(record->isCurrentlyPrinting);
  EXPECT_EQ(record->cartridges[0]->colorName, QStringLiteral("Natural"));
  EXPECT_EQ(record->cartridges[1]->colorName, QStringLiteral("Unavailable"));
  EXPECT_EQ(record->cartridges[1]->materialType, -1);

  printers.raise(2003, lab(4, 7));
  EXPECT_EQ(record->leftHeater, QStringLiteral("215"));
  EXPECT_EQ(record->recycledBottlesCount, 4);

  // The temperature notice is for the current printer only.
  list.setCurrentPrinterIndex(-1);
  // With no printer current the record still takes the temperature, now with its unit where 2003
  // wrote the bare 215; just the signal is held back.
  printers.raise(2004, lab(4, 7));
  EXPECT_EQ(record->leftHeater, QStringLiteral("215°C"));
  EXPECT_TRUE(temperatures.isEmpty());
  list.setCurrentPrinterIndex(0);
  printers.raise(2004, lab(4, 7));
  EXPECT_EQ(temperatures, QStringList{QStringLiteral("215°C/190°C")});

  // Pause, resume and the acknowledged end change nothing.
  for (int code : {2501, 2502, 2505}) printers.raise(code, lab(4, 8));
  // The three events carried state 8, so a router that copied their snapshot would show 8 here.
  EXPECT_EQ(record->printerState, 7);

  PrinterSnapshot status = lab(4, 7);
  status.buildStatus.timeRemaining = 125;
  status.buildStatus.percentComplete = 61;
  printers.raise(2504, status);
  EXPECT_EQ(record->timeRemaining, QStringLiteral("2 hours 5 minutes"));
  EXPECT_TRUE(buildStatuses.isEmpty());
  // The record is updated at once, but the signal comes after a delay, due by 500 ms.
  scheduler.advance(milliseconds(500));
  EXPECT_EQ(buildStatuses, QList<int>{4});

  // The snapshot still says 7, which a 2002 records as printing; code 2503 clears the flag in
  // spite of it.
  printers.raise(2503, lab(4, 7));
  EXPECT_FALSE(record->isCurrentlyPrinting);

  // Disconnection removes the record and the printer's job row.
  auto job = std::make_shared<CurrentlyPrintingInfo>();
  job->deviceIndex = 4;
  jobs.insert(job);
  printers.raise(12, lab(4));
  EXPECT_TRUE(list.isEmpty());
  EXPECT_FALSE(jobs.contains(4));
}

}  // namespace
