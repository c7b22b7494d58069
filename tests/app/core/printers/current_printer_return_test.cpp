// The current printer across a printer's loss: the printer that was current
// when it dropped off the network is current again when it comes back,
// unless the user chose another printer meanwhile; the loss of another
// printer leaves the current one current. The printers' events go through
// the application's status router and print tab, wired as the application
// wires them, over a fake of the printers port.
#include "app/core/printers/PrinterListModel.h"

#include <gtest/gtest.h>

#include "app/core/print/PrintTabViewController.h"
#include "app/core/printers/OfflinePrinterList.h"
#include "app/core/shell/AppDelegate.h"
#include "tests/app/fakes/launch_fixture.h"
#include "tests/app/temp_folder.h"

namespace {

constexpr int kPropertiesAnswer = 2002;
constexpr int kDisconnected = 12;

// A printer under a handle; one that comes back gets a new handle.
PrinterSnapshot labPrinter(int index, int id) {
  PrinterSnapshot printer;
  printer.deviceIndex = index;
  printer.deviceType = kDeviceTypeKorvo3;
  printer.name = QStringLiteral("Lab %1").arg(id);
  printer.hardwareId = QStringLiteral("HW-%1").arg(id);
  printer.availableConnections = 1;
  printer.state = 0;
  return printer;
}

struct ReturnFixture {
  ReturnFixture() : fixture(temp.path()), delegate(fixture.makeDelegate()) {
    delegate->applicationDidFinishLaunching();
    delegate->offlinePrinters().addOfflinePrinter();
  }
  PrinterListModel& printers() { return delegate->printers(); }
  PrintTabViewController& printTab() { return delegate->printTab(); }
  // A printer comes (again, under a new handle) or goes.
  void arrives(int index, int id) { fixture.printers.raise(kPropertiesAnswer, labPrinter(index, id)); }
  void goes(int id) {
    const auto printer = printers().at(printers().rowOfHardwareId(QStringLiteral("HW-%1").arg(id)));
    ASSERT_TRUE(printer);
    fixture.printers.raise(kDisconnected, labPrinter(printer->deviceIndex, id));
  }
  // The user picks the printer with that hardware id on the print tab.
  void choose(const QString& hardwareId) { printTab().changePrinterTo(printers().rowOfHardwareId(hardwareId)); }
  QString current() const {
    const auto printer = delegate->printers().currentPrinterModel();
    return printer ? (printer->isOffline ? QStringLiteral("offline") : printer->serialNumber) : QString();
  }

  TempFolder temp;
  LaunchFixture fixture;
  std::unique_ptr<AppDelegate> delegate;
};

TEST(CurrentPrinterReturnTest, ThePrinterCurrentWhenItWentIsCurrentAgainWhenItComesBack) {
  ReturnFixture f;
  f.arrives(1, 1);
  f.choose(QStringLiteral("HW-1"));
  ASSERT_EQ(f.current(), QStringLiteral("HW-1"));

  // Lost twice, back twice: no step of the user's between.
  for (int handle : {7, 8}) {
    f.goes(1);
    EXPECT_EQ(f.current(), QStringLiteral("offline"));
    EXPECT_EQ(f.printers().currentPrinter(), CurrentPrinterKind::Offline);
    f.arrives(handle, 1);
    EXPECT_EQ(f.current(), QStringLiteral("HW-1")) << handle;
    EXPECT_EQ(f.printers().currentPrinter(), CurrentPrinterKind::Korvo3);
  }
}

TEST(CurrentPrinterReturnTest, APrinterChosenMeanwhileStaysCurrent) {
  // What the user picks while HW-1 is away (HW-2 took its row), in order.
  struct Case {
    QStringList chosen;
    const char* currentAfter;
  };
  for (const Case& c : {Case{{QStringLiteral("offline")}, "offline"},
                        Case{{QStringLiteral("offline"), QStringLiteral("HW-2")}, "HW-2"}}) {
    SCOPED_TRACE(c.chosen.join(QLatin1Char(' ')).toStdString());
    ReturnFixture f;
    f.arrives(1, 1);
    f.arrives(2, 2);
    f.choose(QStringLiteral("HW-1"));
    f.goes(1);
    ASSERT_EQ(f.current(), QStringLiteral("HW-2"));
    for (const QString& printer : c.chosen) {
      if (printer == QLatin1String("offline")) {
        f.printTab().changePrinterTo(
            static_cast<int>(f.printers().printers().indexOf(f.delegate->offlinePrinters().offlinePrinter())));
      } else {
        f.choose(printer);
      }
    }
    f.arrives(9, 1);
    EXPECT_EQ(f.current(), QString::fromLatin1(c.currentAfter));
  }
}

TEST(CurrentPrinterReturnTest, AnotherPrintersLossLeavesTheCurrentPrinterCurrent) {
  ReturnFixture f;
  f.arrives(1, 1);
  f.arrives(2, 2);
  f.choose(QStringLiteral("HW-2"));
  // A view of the list that moves its own current row off a removed row
  // does not count as the user's choice.
  QObject::connect(&f.printers(), &QAbstractItemModel::rowsAboutToBeRemoved, &f.printers(),
                   [&f](const QModelIndex&, int first) { f.printers().setCurrentPrinterIndex(first == 0 ? 1 : 0); });
  f.goes(1);
  EXPECT_EQ(f.current(), QStringLiteral("HW-2"));
  f.goes(2);
  EXPECT_EQ(f.current(), QStringLiteral("offline"));
  f.arrives(5, 1);
  EXPECT_EQ(f.current(), QStringLiteral("offline"));
  f.arrives(6, 2);
  EXPECT_EQ(f.current(), QStringLiteral("HW-2"));
}

}  // namespace
