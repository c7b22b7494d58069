// The Print tab's two faces in the real main window, with the program's
// status page, over two printers on the fake network: with no printer
// current, entering either face makes the last printer current and shows
// it, so the models face and the status face show the same printer.
#include <gtest/gtest.h>

#include <QFile>
#include <QListView>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>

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

TEST(PrintTabFacesGuiTest, WithNoPrinterCurrentBothFacesMakeTheLastPrinterCurrent) {
  WindowFixture f(false);
  // Launched: the printers' events reach the printer list.
  f.delegate->applicationDidFinishLaunching();
  WindowPageFactory programPages({});
  PrintStatusView* statusPage = nullptr;
  f.pages.makeStatusPage = [&](const MainWindowParts& parts, WindowFrame& window) {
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

  // A print file on the Print tab: both faces list the same two printers
  // (the offline printer stands beside models only).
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
  PrintTabView* tab = c.printTabView();
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(f.delegate->printTab().logic().isKorvoFileDisplayed());
  ASSERT_EQ(printers.count(), 2);

  struct Face {
    const char* name;
    std::function<void()> enter;
    // What the face's widgets show of the current printer.
    std::function<QStringList()> shown;
  };
  const Face faces[] = {
      {"models", [&] { QTest::mouseClick(c.tabButton(kPrintTab), Qt::LeftButton); },
       [&] {
         SlidingControl* carousel = tab->cartridgePanel()->carousel();
         return QStringList{tab->printerList()->currentIndex().data().toString(),
                            carousel->titles().value(carousel->logic().currentPrinterIndex())};
       }},
      {"status", [&] { f.delegate->navigation().goToPrintStatusView(); },
       [&] { return QStringList{statusPage ? statusPage->printerTitle()->text() : QString()}; }},
  };
  for (const Face& face : faces) {
    SCOPED_TRACE(face.name);
    QTest::mouseClick(c.tabButton(kShelfTab), Qt::LeftButton);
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

}  // namespace
