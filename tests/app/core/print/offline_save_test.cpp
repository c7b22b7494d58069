// The offline printer's ways out of the print tab: Print reads "Save to
// Shelf" and needs a colour on an offline cartridge; and saving a print file
// to a drive: the name proposed in the last folder, the folder remembered,
// the file written whole or not at all; and the job made for the offline
// printer chosen on the tab names its printer code.
#include "app/core/print/SaveToDriveFlow.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>

#include "app/core/print/BlockingPopupFlow.h"
#include "app/core/print/DriveSavePanel.h"
#include "app/core/print/PrintFileSaving.h"
#include "app/core/print/PrintJobMachine.h"
#include "app/core/print/PrintRequestFlow.h"
#include "app/core/print/PrintTabViewController.h"
#include "app/core/printers/OfflinePrinterList.h"
#include "app/core/printers/PrintJobTable.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/shelf/ShelfModel.h"
#include "tests/app/core/print/print_tab_fixture.h"
#include "tests/app/fakes/fake_print_file_packer.h"
#include "tests/app/fakes/fake_printers.h"
#include "tests/app/fakes/fake_scheduler.h"
#include "tests/app/fakes/fake_slicer_runner.h"
#include "tests/app/fakes/scripted_alerts.h"
#include "tests/app/qt_wait.h"
#include "tests/app/temp_folder.h"

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The drive's save panel answers `answer` and records what it offered.
struct DriveFixture : DriveSavePanel {
  DriveFixture() : defaults(temp.file(QStringLiteral("defaults.ini")), QSettings::IniFormat) {
    QDir().mkpath(drive());
    QDir().mkpath(desktop());
    writeFile(printFile(), "print file bytes");
  }
  QString drive() const { return temp.path() + QStringLiteral("/drive"); }
  QString desktop() const { return temp.path() + QStringLiteral("/desktop"); }
  QString printFile() const { return temp.path() + QStringLiteral("/cube.korvo3"); }
  SaveToDriveFlow flow() { return SaveToDriveFlow({&defaults, &alerts, this, desktop()}); }
  QString choosePath(const QString& folder, const QString& name) override {
    offered.append(folder + QLatin1Char(' ') + name);
    return answer;
  }

  TempFolder temp;
  QSettings defaults;
  ScriptedAlerts alerts;
  QStringList offered;  // "<folder> <name>" of each save panel
  QString answer;       // the panel's choice (empty: cancelled)
};

TEST(SaveToDriveFlowTest, TheFreeNameOfAFolder) {
  DriveFixture f;
  EXPECT_EQ(SaveToDriveFlow::getUniqueFileName(QStringLiteral("cube"), f.drive()), QStringLiteral("cube"));
  writeFile(f.drive() + QStringLiteral("/cube.korvo3"), "a");
  EXPECT_EQ(SaveToDriveFlow::getUniqueFileName(QStringLiteral("cube"), f.drive()), QStringLiteral("cube_1"));
  writeFile(f.drive() + QStringLiteral("/cube_1.korvo3"), "b");
  EXPECT_EQ(SaveToDriveFlow::getUniqueFileName(QStringLiteral("cube"), f.drive()), QStringLiteral("cube_2"));
  // Another extension does not take the name.
  EXPECT_EQ(SaveToDriveFlow::getUniqueFileName(QStringLiteral("vase"), f.drive()), QStringLiteral("vase"));
}

TEST(SaveToDriveFlowTest, SavesIntoTheLastFolderUnderAFreeNameAndRemembersIt) {
  DriveFixture f;
  f.defaults.setValue(QLatin1String(SaveToDriveFlow::kLastFolderKey), f.drive());
  writeFile(f.drive() + QStringLiteral("/cube.korvo3"), "someone else's");
  f.answer = f.drive() + QStringLiteral("/cube_1.korvo3");
  f.flow().saveZPBFileToUsb(f.printFile());

  EXPECT_EQ(f.offered, QStringList{f.drive() + QStringLiteral(" cube_1")});
  EXPECT_EQ(readFile(f.answer), QByteArray("print file bytes"));
  EXPECT_EQ(readFile(f.drive() + QStringLiteral("/cube.korvo3")), QByteArray("someone else's"));
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("File Exported successfully"));
  EXPECT_EQ(f.alerts.asked[0].icon, QStringLiteral("print_complete"));
  EXPECT_EQ(f.alerts.asked[0].buttons, QStringList{QStringLiteral("Ok")});
  EXPECT_EQ(f.defaults.value(QLatin1String(SaveToDriveFlow::kLastFolderKey)).toString(), f.drive());
}

TEST(SaveToDriveFlowTest, CancelCopiesNothingAndTheNextPanelOpensOnTheDesktop) {
  DriveFixture f;
  f.defaults.setValue(QLatin1String(SaveToDriveFlow::kLastFolderKey), f.drive());
  f.flow().saveZPBFileToUsb(f.printFile());
  f.flow().saveZPBFileToUsb(f.printFile());
  EXPECT_EQ(f.offered, (QStringList{f.drive() + QStringLiteral(" cube"), f.desktop() + QStringLiteral(" cube")}));
  EXPECT_TRUE(f.alerts.asked.empty());
  EXPECT_TRUE(QDir(f.drive()).isEmpty());
  EXPECT_FALSE(f.defaults.contains(QLatin1String(SaveToDriveFlow::kLastFolderKey)));

  // No print file: no panel.
  f.flow().saveZPBFileToUsb(f.temp.path() + QStringLiteral("/missing.korvo3"));
  EXPECT_EQ(f.offered.size(), 2);
}

TEST(SaveToDriveFlowTest, AFailedWriteSaysSoAndLeavesNoFile) {
  DriveFixture f;
  // The chosen folder is a file: nothing can be written there.
  writeFile(f.drive() + QStringLiteral("/blocked"), "x");
  f.answer = f.drive() + QStringLiteral("/blocked/cube.korvo3");
  f.flow().saveZPBFileToUsb(f.printFile());
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("Error exporting file"));
  EXPECT_EQ(QDir(f.drive()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QStringLiteral("blocked")});

  // A source that cannot be read writes nothing either.
  EXPECT_FALSE(
      SaveToDriveFlow::copyWhole(f.temp.path() + QStringLiteral("/missing"), f.drive() + QStringLiteral("/x.korvo3")));
  EXPECT_FALSE(QFile::exists(f.drive() + QStringLiteral("/x.korvo3")));
}

// The tab over a recording viewer and the print request over fakes, with
// the offline printer or a real one current; it records the print files
// kept.
struct OfflineTabFixture : PrintFileSaving {
  OfflineTabFixture()
      : view(
            surface, [this] { return std::unique_ptr<ModelViewer>(made.release()); }, nullptr) {
    packer.writesPrintFile = true;
    PrintRequestFlow::Context print;
    print.printers = &printers;
    print.packer = &packer;
    print.slicer = &slicer;
    print.alerts = &alerts;
    print.printerList = &printerList;
    print.jobs = &jobs;
    print.popups = &popups;
    print.machine = &machine;
    print.applicationSupportFolder = temp.path();
    // As the application does: one type manager holds the type.
    print.offlinePrinterTypes = &offlineTypes;
    print.saving = this;
    flow = std::make_unique<PrintRequestFlow>(print);
    PrintTabViewController::Context context;
    context.alerts = &alerts;
    context.shelf = &shelf;
    context.printerList = &printerList;
    context.jobs = &jobs;
    context.printers = &printers;
    context.machine = &machine;
    context.printRequest = flow.get();
    context.offlinePrinterTypes = &offlineTypes;
    tab = std::make_unique<PrintTabViewController>(context);
    tab->logic().setView(&view);
    view.setDelegate(&tab->logic());
    view.initGL();
    shelf.globalModelsList = {model(QStringLiteral("cube"))};
    tab->load3DPrintPreviewView(shelf.globalModelsList);
  }
  ~OfflineTabFixture() override { tab->logic().setView(nullptr); }
  void saveGeneratedFile(const QString& path, bool busy) override {
    kept.append(QStringLiteral("shelf %1 %2").arg(path).arg(busy));
  }
  void saveToDrive(const QString& path) override { kept.append(QStringLiteral("drive ") + path); }
  std::shared_ptr<PrinterModel> addPrinter(bool offline) {
    auto printer = std::make_shared<PrinterModel>();
    printer->isOffline = offline;
    printer->deviceIndex = offline ? -1 : 2;
    printer->printerState = offline ? -1 : 0;
    for (int slot = 0; slot < 2; ++slot) printer->cartridges.append(std::make_shared<CartridgeModel>());
    printerList.append(printer);
    printerList.setCurrentPrinterIndex(static_cast<int>(printerList.count()) - 1);
    return printer;
  }
  // Slices and packs the request under way.
  void sliceAndPack() {
    ASSERT_TRUE(waitUntil([&] { return slicer.running; }));
    slicer.finish(0);
    ASSERT_TRUE(waitUntil([&] { return !kept.isEmpty(); }));
  }

  TempFolder temp;
  ShelfModel shelf;
  ScriptedAlerts alerts;
  FakePrinters printers;
  FakeScheduler scheduler;
  FakePrintFilePacker packer;
  FakeSlicerRunner slicer;
  PrinterListModel printerList;
  PrintJobTable jobs;
  PrinterTypeManager offlineTypes;
  PrintJobMachine machine{{{&printers, &printerList, &jobs, &alerts}, &scheduler}};
  BlockingPopupFlow popups{machine};
  std::unique_ptr<FakeModelViewer> made = std::make_unique<FakeModelViewer>();
  FakeViewerSurface surface;
  OpenGLViewModel view;
  std::unique_ptr<PrintTabViewController> tab;
  std::unique_ptr<PrintRequestFlow> flow;
  QStringList kept;  // "shelf <path> <busy>" or "drive <path>"
};

TEST(OfflinePrintTabTest, SaveToShelfWaitsForAColourThenSlicesPacksAndKeepsTheFile) {
  OfflineTabFixture f;
  const std::shared_ptr<PrinterModel> offline = f.addPrinter(true);
  EXPECT_EQ(f.tab->printButtonTitle(), QStringLiteral("Save to Shelf"));
  EXPECT_TRUE(f.tab->saveToDriveShown());
  EXPECT_FALSE(f.tab->canPrint());
  // As the colour picker leaves it.
  offline->cartridges[1]->isSet = true;
  offline->cartridges[1]->isPresent = true;
  offline->cartridges[1]->colorName = QStringLiteral("Red");
  offline->cartridges[1]->materialType = 0;
  EXPECT_TRUE(f.tab->canPrint());

  ASSERT_TRUE(f.tab->printClicked());
  f.sliceAndPack();
  const QString printFile = f.temp.path() + QStringLiteral("/KorvoFiles/cube.korvo3");
  // Named and put on the shelf by the save dialog, without the busy message.
  EXPECT_EQ(f.kept, QStringList{QStringLiteral("shelf %1 0").arg(printFile)});
  EXPECT_TRUE(f.printers.commands.filter(QStringLiteral("putFile")).isEmpty());
  EXPECT_EQ(f.machine.state(-1), printjob::State::Finished);
  EXPECT_TRUE(f.tab->canPrint());

  // A real printer: Print, no save-to-drive control.
  f.addPrinter(false);
  EXPECT_EQ(f.tab->printButtonTitle(), QStringLiteral("Print"));
  EXPECT_FALSE(f.tab->saveToDriveShown());
}

TEST(OfflinePrintTabTest, SaveToDriveKeepsTheFileInsteadOfSendingIt) {
  OfflineTabFixture f;
  const std::shared_ptr<PrinterModel> offline = f.addPrinter(true);
  offline->cartridges[0]->isSet = true;
  offline->cartridges[0]->isPresent = true;
  offline->cartridges[0]->colorName = QStringLiteral("Red");
  offline->cartridges[0]->materialType = 0;
  ASSERT_TRUE(f.tab->saveToUsbClicked());
  f.sliceAndPack();
  EXPECT_EQ(f.kept, QStringList{QStringLiteral("drive ") + f.temp.path() + QStringLiteral("/KorvoFiles/cube.korvo3")});
  EXPECT_EQ(f.machine.state(-1), printjob::State::Finished);
}

// The job's printer code follows a switch made on the tab at once: a Korvo 3
// current (as a status report left it), then the offline printer of the
// Verdalo edition chosen on the tab, and Print pressed with no printer event
// in between.
TEST(OfflinePrintTabTest, AfterSwitchingFromAKorvo3ToTheOfflineVerdaloTheNextJobCarriesTheVerdaloCode) {
  // The printer codes the job file and the print file name.
  constexpr int kKorvo3Code = 2;
  constexpr int kVerdaloCode = 5;
  OfflineTabFixture f;
  f.tab->printerChoice().setCurrentPrinterTypeAs(PrinterTypeManager::kVerdalo);
  const std::shared_ptr<PrinterModel> offline = f.addPrinter(true);
  offline->deviceType = OfflinePrinterList::kDeviceTypeVerdalo;
  offline->cartridges[0]->isSet = true;
  offline->cartridges[0]->isPresent = true;
  offline->cartridges[0]->colorName = QStringLiteral("Red");
  const std::shared_ptr<PrinterModel> korvo = f.addPrinter(false);
  korvo->deviceType = kDeviceTypeKorvo3;
  korvo->cartridges[0]->isPresent = true;
  f.printerList.setCurrentPrinter(CurrentPrinterKind::Korvo3);

  ASSERT_TRUE(f.tab->printClicked());
  ASSERT_EQ(f.packer.jobs.size(), 1);
  EXPECT_EQ(f.packer.jobs[0].printerKind, kKorvo3Code);
  f.flow->cancel();
  ASSERT_EQ(f.machine.state(korvo->deviceIndex), printjob::State::Cancelled);

  f.tab->changePrinterTo(0);
  ASSERT_TRUE(f.tab->canPrint());
  ASSERT_TRUE(f.tab->printClicked());
  ASSERT_EQ(f.packer.jobs.size(), 2);
  EXPECT_EQ(f.packer.jobs[1].printerKind, kVerdaloCode);
  f.sliceAndPack();
  // Only the second request was packed, for the Verdalo, and kept.
  ASSERT_EQ(f.packer.packed.size(), 1);
  EXPECT_EQ(f.packer.packed[0].deviceType, kVerdaloCode);
  EXPECT_EQ(f.kept, QStringList{QStringLiteral("shelf %1/KorvoFiles/cube.korvo3 0").arg(f.temp.path())});
}

}  // namespace
