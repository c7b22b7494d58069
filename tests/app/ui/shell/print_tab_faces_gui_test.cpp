// The Print tab's two faces in the real main window, with the program's
// status page, over two printers on the fake network: with no printer
// current, entering either face makes the last printer current and shows
// it, so the models face and the status face show the same printer; and
// entering a face wakes the current printer once, and its reports do not.
#include <gtest/gtest.h>

#include <QFile>
#include <QListView>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/core/base/VelmoraKeys.h"
#include "app/core/print/PrintTabModel.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterModel.h"
#include "app/ui/print/PrintTabCartridgePanel.h"
#include "app/ui/print/PrintTabView.h"
#include "app/ui/print/SlidingControl.h"
#include "app/ui/printers/PrintStatusView.h"
#include "app/ui/shell/WindowPageFactory.h"
#include "tests/app/ui/shell/window_fixture.h"

namespace {

constexpr int kPropertiesAnswer = 2002;

// The window shown over "Lab 1" and "Lab 2" on the fake network, with the
// program's status page and a print file on the Print tab: both faces list
// the same two printers (the offline printer stands beside models only).
struct TwoPrinterWindow {
  void open() {
    // Launched: the printers' events reach the printer list.
    f.delegate->applicationDidFinishLaunching();
    f.pages.makeStatusPage = [this](const MainWindowParts& parts, WindowFrame& window) {
      std::unique_ptr<PrintStatusPageView> page = programPages.makePrintStatusPage(parts, window);
      statusPage = static_cast<PrintStatusView*>(page.get());
      return page;
    };
    for (const char* key : {VelmoraKeys::kFirstPrintHelp, VelmoraKeys::kFirstShelfProgressHelp,
                            VelmoraKeys::kFirstPrintProgressHelp, VelmoraKeys::kIsDefaultKorvoSet}) {
      f.fixture.settings.saveVelmoraData(true, QLatin1String(key));
    }
    MainWindowShell& c = f.makeController();
    c.window()->resize(1280, 800);
    c.window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c.window()));
    PrinterListModel& printers = f.delegate->printers();
    for (int index : {1, 2}) f.fixture.printers.raise(kPropertiesAnswer, FakePrinters::korvo3(index));
    ASSERT_EQ(printers.count(), 2);

    const QString path = f.temp.path() + QStringLiteral("/cube.korvo3");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("print file") > 0);
    file.close();
    auto printFile = std::make_shared<QRNModel>();
    printFile->modelName = QStringLiteral("cube");
    printFile->modelFileName = QStringLiteral("cube.korvo3");
    printFile->modelPath = path;
    printFile->isKorvoFile = true;
    printFile->supportedPrintOptions = QStringLiteral("korvo3");
    printFile->modelValidationComplete = true;
    f.delegate->modelLoading().openInPrintTab({printFile});
    tab = c.printTabView();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(f.delegate->printTab().logic().isKorvoFileDisplayed());
    ASSERT_EQ(printers.count(), 2);
  }
  MainWindowShell& window() { return *f.controller; }
  void enterModelsFace() { QTest::mouseClick(window().tabButton(kPrintTab), Qt::LeftButton); }
  void enterStatusFace() { f.delegate->navigation().goToPrintStatusView(); }
  void leave() { QTest::mouseClick(window().tabButton(kShelfTab), Qt::LeftButton); }

  WindowFixture f{false};
  WindowPageFactory programPages{{}};
  PrintStatusView* statusPage = nullptr;
  PrintTabView* tab = nullptr;
};

TEST(PrintTabFacesGuiTest, WithNoPrinterCurrentBothFacesMakeTheLastPrinterCurrent) {
  TwoPrinterWindow w;
  ASSERT_NO_FATAL_FAILURE(w.open());
  PrinterListModel& printers = w.f.delegate->printers();
  PrintTabView* tab = w.tab;
  PrintStatusView*& statusPage = w.statusPage;

  struct Face {
    const char* name;
    std::function<void()> enter;
    // What the face's widgets show of the current printer.
    std::function<QStringList()> shown;
  };
  const Face faces[] = {
      {"models", [&] { w.enterModelsFace(); },
       [&] {
         SlidingControl* carousel = tab->cartridgePanel()->carousel();
         return QStringList{tab->printerList()->currentIndex().data().toString(),
                            carousel->titles().value(carousel->logic().currentPrinterIndex())};
       }},
      {"status", [&] { w.enterStatusFace(); },
       [&] { return QStringList{statusPage ? statusPage->printerTitle()->text() : QString()}; }},
  };
  for (const Face& face : faces) {
    SCOPED_TRACE(face.name);
    w.leave();
    // An index outside the list names no printer.
    printers.setCurrentPrinterIndex(-1);
    face.enter();
    const std::shared_ptr<PrinterModel> current = printers.currentPrinterModel();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->printerName, QStringLiteral("Lab 2"));
    for (const QString& shown : face.shown()) {
      EXPECT_TRUE(shown.startsWith(QStringLiteral("Lab 2"))) << shown.toStdString();
    }
  }
}

TEST(PrintTabFacesGuiTest, EnteringAFaceWakesTheCurrentPrinterOnceAndItsReportsDoNot) {
  TwoPrinterWindow w;
  ASSERT_NO_FATAL_FAILURE(w.open());
  PrinterListModel& printers = w.f.delegate->printers();
  FakePrinters& network = w.f.fixture.printers;
  const auto wakes = [&network] {
    return network.commands.filter(QRegularExpression(QStringLiteral("^(wakeUpDevice|getExtruderTemperature) ")))
        .join(QStringLiteral(", "))
        .toStdString();
  };
  const std::string lab2Woken = "wakeUpDevice 2, getExtruderTemperature 2";

  struct Case {
    const char* name;
    bool status;
    // -1: none, so the face makes the last printer current (and the print
    // tab's list, last on Lab 1, follows it).
    int current;
  };
  const Case cases[] = {{"models face, Lab 2 current", false, 1},
                        {"models face, none current", false, -1},
                        {"status face, Lab 2 current", true, 1},
                        {"status face, none current", true, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    w.leave();
    printers.setCurrentPrinterIndex(0);
    printers.setCurrentPrinterIndex(c.current);
    network.commands.clear();
    c.status ? w.enterStatusFace() : w.enterModelsFace();
    EXPECT_EQ(wakes(), lab2Woken);
    // The printer's reports show the face again without a command, so
    // that its answers do not call for more.
    network.commands.clear();
    for (int state : {0, 3, 0}) {
      network.raise(kPropertiesAnswer, FakePrinters::korvo3(2, state));
      w.f.fixture.scheduler.advance(std::chrono::milliseconds(0));
    }
    EXPECT_EQ(wakes(), "");
  }

  // The offline printer current: entering either face sends it nothing.
  w.leave();
  w.f.delegate->offlinePrinters().addOfflinePrinter();
  int offline = -1;
  for (int row = 0; row < printers.count(); ++row) {
    if (printers.at(row)->isOffline) offline = row;
  }
  ASSERT_GE(offline, 0);
  for (bool status : {false, true}) {
    SCOPED_TRACE(status ? "status face, offline" : "models face, offline");
    w.leave();
    printers.setCurrentPrinterIndex(offline);
    network.commands.clear();
    status ? w.enterStatusFace() : w.enterModelsFace();
    EXPECT_TRUE(printers.currentPrinterModel() && printers.currentPrinterModel()->isOffline);
    EXPECT_EQ(wakes(), "");
  }
}

}  // namespace
