// The Print tab's two faces in the real main window, with the program's
// status page, over two printers on the fake network: with no printer
// current, entering either face makes the last printer current and shows
// it, so the models face and the status face show the same printer;
// entering a face wakes the current printer once, and its reports do not;
// and so does each way between the faces through the Preview popover.
#include <gtest/gtest.h>

#include <QFile>
#include <QListView>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStringList>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/core/base/VelmoraKeys.h"
#include "app/core/print/PrewiewOverviewViewController.h"
#include "app/core/print/PrintTabModel.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterModel.h"
#include "app/core/shelf/ShelfModel.h"
#include "app/ui/common/HoverControls.h"
#include "app/ui/common/OptionView.h"
#include "app/ui/print/PrewiewOverviewView.h"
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
  // A choice of the toolbar's Preview popover, clicked as the user does.
  void choose(int value) {
    QTest::mouseClick(window().optionView()->previewButton(), Qt::LeftButton);
    PrewiewOverviewView* popover = tab->previewPopover();
    ASSERT_TRUE(popover && popover->isVisible());
    QToolButton* button = popover->button(value);
    ASSERT_TRUE(button && button->isEnabled()) << value;
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // The wake-ups and temperature requests sent, in order.
  std::string wakes() const {
    return f.fixture.printers.commands
        .filter(QRegularExpression(QStringLiteral("^(wakeUpDevice|getExtruderTemperature) ")))
        .join(QStringLiteral(", "))
        .toStdString();
  }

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
    EXPECT_EQ(w.wakes(), lab2Woken);
    // The printer's reports show the face again without a command, so
    // that its answers do not call for more.
    network.commands.clear();
    for (int state : {0, 3, 0}) {
      network.raise(kPropertiesAnswer, FakePrinters::korvo3(2, state));
      w.f.fixture.scheduler.advance(std::chrono::milliseconds(0));
    }
    EXPECT_EQ(w.wakes(), "");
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
    EXPECT_EQ(w.wakes(), "");
  }
}

TEST(PrintTabFacesGuiTest, EachWayBetweenTheFacesThroughThePreviewPopoverWakesTheRealPrinterOnce) {
  TwoPrinterWindow w;
  ASSERT_NO_FATAL_FAILURE(w.open());
  ASSERT_NE(w.statusPage, nullptr);
  // No print file on the tab: the fixed views can be chosen too.
  w.f.delegate->shelf().globalModelsList.clear();
  w.f.delegate->printTab().unloadAllModels();
  PrinterListModel& printers = w.f.delegate->printers();
  FakePrinters& network = w.f.fixture.printers;
  QStackedWidget* tabs = w.window().appTabView();
  const std::string lab2Woken = "wakeUpDevice 2, getExtruderTemperature 2";

  using Choice = PrewiewOverviewViewController;
  const std::pair<const char*, int> ways[] = {
      {"3D", Choice::ThreeD}, {"Front", Choice::Front}, {"Side", Choice::Side}, {"Top", Choice::Top}};
  for (const auto& [name, way] : ways) {
    SCOPED_TRACE(name);
    w.leave();
    w.enterModelsFace();
    // The offline printer picked in the tab's list: the view turns and
    // nothing is sent.
    int offline = -1;
    for (int row = 0; row < printers.count(); ++row) {
      if (printers.at(row)->isOffline) offline = row;
    }
    ASSERT_GE(offline, 0);
    w.tab->printerList()->setCurrentIndex(printers.index(offline));
    ASSERT_TRUE(printers.currentPrinterModel()->isOffline);
    network.commands.clear();
    ASSERT_NO_FATAL_FAILURE(w.choose(way));
    EXPECT_EQ(w.wakes(), "");

    // The status face stands without the offline printer: it shows the
    // real printer before it, woken once.
    network.commands.clear();
    ASSERT_NO_FATAL_FAILURE(w.choose(Choice::Preview));
    ASSERT_EQ(tabs->currentWidget(), w.statusPage->view());
    ASSERT_TRUE(printers.currentPrinterModel());
    EXPECT_EQ(printers.currentPrinterModel()->printerName, QStringLiteral("Lab 2"));
    EXPECT_EQ(w.wakes(), lab2Woken);

    // Back to the models: the current printer woken once.
    network.commands.clear();
    ASSERT_NO_FATAL_FAILURE(w.choose(way));
    ASSERT_EQ(tabs->currentWidget(), static_cast<QWidget*>(w.tab));
    EXPECT_EQ(printers.currentPrinterModel()->printerName, QStringLiteral("Lab 2"));
    EXPECT_EQ(w.wakes(), lab2Woken);
  }
}

}  // namespace
