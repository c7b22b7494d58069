// The print-status page over fakes: the printer shown and kept current, a
// real printer woken when the page opens and not by its reports, the job
// controls of each printer state, the 5 s build-status poll that ends
// itself, the build-status answers filling the picture, the firmware check,
// the cartridge pies, and the Pause/Resume and Cancel presses.
#include "app/core/print/PrintStatusViewController.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <string>

#include "app/core/base/ShellState.h"
#include "app/core/print/PrintJobMachine.h"
#include "app/core/print/PrintSettingsPanel.h"
#include "app/core/printers/PrintJobTable.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/QRNVitalParametersCallBack.h"
#include "app/ports/LatestFirmware.h"
#include "tests/app/fakes/fake_printers.h"
#include "tests/app/fakes/fake_scheduler.h"
#include "tests/app/fakes/scripted_alerts.h"

namespace {

using std::chrono::milliseconds;

struct FixedFirmware : LatestFirmware {
  QString latestFirmwareVersion(int) const override { return latest; }
  QString latest;
};

std::shared_ptr<PrinterModel> printer(int index, int state, int type = kDeviceTypeKorvo3) {
  auto record = std::make_shared<PrinterModel>();
  record->printerName = QStringLiteral("Lab %1").arg(index);
  record->deviceIndex = index;
  record->deviceType = type;
  record->printerState = state;
  record->isCurrentlyPrinting = state == 7;
  record->serialNumber = QStringLiteral("HW-%1").arg(index);
  record->firmwareVersion = QStringLiteral("1.9");
  for (int material : {0, 1}) {
    auto cartridge = std::make_shared<CartridgeModel>(material, QStringLiteral("FF0000"), QStringLiteral("Red"), 80.0);
    cartridge->isPresent = true;
    record->cartridges.append(cartridge);
  }
  return record;
}

// Counts the print settings prepared anew.
class PrintStatusPageTest : public ::testing::Test, public PrintSettingsPanel {
 protected:
  void SetUp() override { makePage(); }
  void initializeSettings() override { ++settingsPrepared; }
  void makePage() {
    page.reset();
    PrintStatusViewController::Context context;
    context.printers = &printers;
    context.printerList = &list;
    context.jobs = &jobs;
    context.alerts = &alerts;
    context.scheduler = &scheduler;
    context.state = &state;
    context.latestFirmware = &firmware;
    context.settingsPanel = this;
    context.machine = &machine;
    page = std::make_unique<PrintStatusViewController>(context);
  }
  // A job sent and started on the printer, its model half the picture high.
  void startedJob(int index) {
    auto job = std::make_shared<CurrentlyPrintingInfo>();
    job->deviceIndex = index;
    job->frontviewImagePath = QStringLiteral("/tmp/front.png");
    job->modelHeight = 50.0;
    job->transferComplete = true;
    job->printStarted = true;
    jobs.insert(job);
  }
  void show(const std::shared_ptr<PrinterModel>& record) {
    list.clear();
    list.append(record);
    list.setCurrentPrinterIndex(0);
    page->awakeFromNib();
  }

  FakePrinters printers;
  PrinterListModel list;
  PrintJobTable jobs;
  ScriptedAlerts alerts;
  FakeScheduler scheduler;
  PrintJobMachine machine{{{&printers, &list, &jobs, &alerts}, &scheduler}};
  ShellState state;
  FixedFirmware firmware;
  int settingsPrepared = 0;
  std::unique_ptr<PrintStatusViewController> page;
};

TEST_F(PrintStatusPageTest, CurrentIndexIsKeptOnAPrinterOfTheList) {
  page->awakeFromNib();
  EXPECT_FALSE(page->face().hasPrinters);
  EXPECT_FALSE(page->face().pauseShown);
  EXPECT_FALSE(page->face().cancelShown);
  EXPECT_EQ(list.currentPrinterIndex(), -1);

  for (const auto& r : {printer(1, 0), printer(2, 0), printer(3, 0)}) list.append(r);
  for (int index : {-1, 7, -5, 3}) {
    list.setCurrentPrinterIndex(index);
    page->awakeFromNib();
    EXPECT_EQ(list.currentPrinterIndex(), 2) << index;
    EXPECT_EQ(page->carouselIndex(), 2) << index;
  }
  list.setCurrentPrinterIndex(1);
  page->awakeFromNib();
  EXPECT_EQ(list.currentPrinterIndex(), 1);
  EXPECT_TRUE(page->face().hasPrinters);
  EXPECT_EQ(page->printerNames(), (QStringList{QStringLiteral("Lab 1 is ready"), QStringLiteral("Lab 2 is ready"),
                                               QStringLiteral("Lab 3 is ready")}));
  EXPECT_EQ(printers.commandsStartingWith(QStringLiteral("getCartridgeInfo")).last(),
            QStringLiteral("getCartridgeInfo 2"));
  EXPECT_EQ(list.currentPrinter(), CurrentPrinterKind::Korvo3);
  // The print settings are prepared again only for another kind of printer.
  EXPECT_EQ(settingsPrepared, 1);
  list.append(printer(4, 0, kDeviceTypeVerdalo));
  page->awakeFromNib();
  page->nextClicked(3);
  EXPECT_EQ(list.currentPrinter(), CurrentPrinterKind::Verdalo);
  EXPECT_EQ(settingsPrepared, 2);
}

TEST_F(PrintStatusPageTest, JobControlsFollowThePrinterState) {
  struct Case {
    int state;
    bool pauseShown;
    bool cancelShown;
    const char* pauseText;
    bool jobKept;
  };
  const Case cases[] = {
      {7, true, true, "Pause", true},     {8, true, true, "Resume", true},  {9, false, true, "Pause", true},
      {5, false, true, "Pause", true},    {12, false, true, "Pause", true}, {11, false, false, "Pause", false},
      {10, false, false, "Pause", false}, {0, false, false, "Pause", true},
  };
  for (const Case& c : cases) {
    jobs.remove(4);
    startedJob(4);
    show(printer(4, c.state));
    const auto& face = page->face();
    EXPECT_EQ(face.pauseShown, c.pauseShown) << c.state;
    EXPECT_EQ(face.cancelShown, c.cancelShown) << c.state;
    EXPECT_EQ(face.pauseText, QLatin1String(c.pauseText)) << c.state;
    EXPECT_EQ(jobs.contains(4), c.jobKept) << c.state;
    // The picture shows while the started job is kept.
    EXPECT_EQ(face.fillUpShown, c.jobKept) << c.state;
  }
}

TEST_F(PrintStatusPageTest, PollRunsEveryFiveSecondsWhilePrintingAndEndsItself) {
  const auto record = printer(4, 7);
  show(record);
  EXPECT_TRUE(page->isPolling());
  EXPECT_EQ(printers.commandsStartingWith(QStringLiteral("getBuildStatus")).size(), 1);
  scheduler.advance(milliseconds(4999));
  EXPECT_EQ(printers.commandsStartingWith(QStringLiteral("getBuildStatus")).size(), 1);
  scheduler.advance(milliseconds(1));
  EXPECT_EQ(printers.commandsStartingWith(QStringLiteral("getBuildStatus")).size(), 2);
  // Showing the printer again starts no second poll.
  page->awakeFromNib();
  scheduler.advance(milliseconds(5000));
  EXPECT_EQ(printers.commandsStartingWith(QStringLiteral("getBuildStatus")).size(), 3);

  record->printerState = 11;
  record->isCurrentlyPrinting = false;
  scheduler.advance(milliseconds(5000));
  EXPECT_FALSE(page->isPolling());
  scheduler.advance(milliseconds(60000));
  EXPECT_EQ(printers.commandsStartingWith(QStringLiteral("getBuildStatus")).size(), 3);
  EXPECT_EQ(scheduler.pending(), 0u);

  // A printer that does not print is not polled.
  show(printer(5, 0));
  EXPECT_FALSE(page->isPolling());
  EXPECT_TRUE(printers.commandsStartingWith(QStringLiteral("getBuildStatus 5")).isEmpty());
}

TEST_F(PrintStatusPageTest, BuildStatusAnswerFillsThePictureUpToTheModelHeight) {
  const auto record = printer(4, 7);
  startedJob(4);
  show(record);
  record->timeRemaining = QStringLiteral("1 hours 5 minutes");
  record->completePercentage = 40;
  page->updateBuildStatus(9);  // another printer's answer
  EXPECT_NE(page->face().percentageText, QStringLiteral("40%"));

  page->updateBuildStatus(4);
  EXPECT_EQ(page->face().percentageText, QStringLiteral("40%"));
  EXPECT_EQ(page->face().timeRemainingText, QStringLiteral("Time Remaining:1 hours 5 minutes"));
  EXPECT_DOUBLE_EQ(page->face().fillFraction, 0.5 * 0.4);
  EXPECT_EQ(page->face().picturePath, QStringLiteral("/tmp/front.png"));

  // 100 fills to the model's height, not to the picture's top; above 100
  // leaves the picture as it was.
  page->fillImageWithPercentage(100.0);
  EXPECT_DOUBLE_EQ(page->face().fillFraction, 0.5);
  page->fillImageWithPercentage(140.0);
  EXPECT_DOUBLE_EQ(page->face().fillFraction, 0.5);
  EXPECT_EQ(page->face().percentageText, QStringLiteral("100%"));

  // A build the application did not send: the percentage alone.
  jobs.remove(4);
  page->fillImageWithPercentage(30.0);
  EXPECT_EQ(page->face().percentageText, QStringLiteral("30%"));
  EXPECT_TRUE(page->face().percentageShown);

  // No valid current printer: nothing changes.
  list.setCurrentPrinterIndex(5);
  record->completePercentage = 70;
  page->updateBuildStatus(4);
  EXPECT_EQ(page->face().percentageText, QStringLiteral("30%"));
}

TEST_F(PrintStatusPageTest, PauseOnAPausedPrinterResumesAndCancelAbortsAfterYes) {
  struct Case {
    int state;
    const char* command;
  };
  for (const Case& c : {Case{8, "resumeBuild 4"}, Case{7, "pauseBuild 4"}, Case{9, "pauseBuild 4"}}) {
    show(printer(4, c.state));
    printers.commands.clear();
    page->pauseResumeClicked();
    // The new state is asked, so the next press acts on it.
    EXPECT_EQ(printers.commands, (QStringList{QLatin1String(c.command), QStringLiteral("getDeviceState 4")}))
        << c.state;
  }

  startedJob(4);
  show(printer(4, 7));
  printers.commands.clear();
  alerts.answers = {IAlerts::kSecondButton};
  page->cancelClicked();
  EXPECT_TRUE(printers.commands.isEmpty());
  EXPECT_TRUE(jobs.contains(4));
  ASSERT_EQ(alerts.asked.size(), 1u);
  EXPECT_EQ(alerts.asked[0].message, QStringLiteral("You are about to cancel printing. Are you sure?"));
  EXPECT_EQ(alerts.asked[0].buttons, (QStringList{QStringLiteral("YES"), QStringLiteral("NO")}));

  alerts.answers = {IAlerts::kFirstButton};
  page->cancelClicked();
  // The end asks the printer what it does now.
  EXPECT_EQ(printers.commands, (QStringList{QStringLiteral("abortBuild 4"), QStringLiteral("getDeviceState 4")}));
  EXPECT_FALSE(jobs.contains(4));
}

TEST_F(PrintStatusPageTest, FirmwareVersionsCompareComponentByComponent) {
  struct Case {
    const char* latest;
    const char* installed;
    bool available;
  };
  // The first row is inverted from a float comparison, which reads 1.10 as
  // older than 1.9: 1.10 is the newer firmware.
  const Case cases[] = {
      {"1.10", "1.9", true}, {"1.9", "1.10", false}, {"2.0", "2.0", false}, {"", "1.0", false}, {"1.2", "", false}};
  for (const Case& c : cases) {
    firmware.latest = QLatin1String(c.latest);
    auto record = printer(4, 0);
    record->firmwareVersion = QLatin1String(c.installed);
    state.firmwareAvailableForCurrentPrinter = !c.available;
    show(record);
    EXPECT_EQ(state.firmwareAvailableForCurrentPrinter, c.available) << c.latest << " " << c.installed;
  }
  // The offline printer gets no check.
  firmware.latest = QStringLiteral("9.0");
  state.firmwareAvailableForCurrentPrinter = false;
  auto offline = printer(-1, 0);
  offline->isOffline = true;
  show(offline);
  EXPECT_FALSE(state.firmwareAvailableForCurrentPrinter);
  EXPECT_EQ(list.currentPrinter(), CurrentPrinterKind::Offline);
}

TEST_F(PrintStatusPageTest, CartridgePiesByPrinterKind) {
  auto korvo = printer(4, 0);
  korvo->cartridges[0]->volume = 9.9;
  korvo->cartridges[1]->volume = 10.0;
  show(korvo);
  auto left = page->face().cartridges[0];
  auto right = page->face().cartridges[1];
  EXPECT_EQ(left.overlayTitle, QStringLiteral("ABS"));
  EXPECT_EQ(right.overlayTitle, QStringLiteral("PLA"));
  EXPECT_TRUE(left.warningShown);
  EXPECT_FALSE(right.warningShown);
  EXPECT_TRUE(left.percentageLabelShown);

  // A Verdalo printer: the emblem, no title; an absent cartridge hides its
  // percentage.
  auto verdalo = printer(5, 0, kDeviceTypeVerdalo);
  verdalo->cartridges[1]->isPresent = false;
  show(verdalo);
  left = page->face().cartridges[0];
  right = page->face().cartridges[1];
  EXPECT_TRUE(left.vrdEmblemShown);
  EXPECT_TRUE(left.overlayTitle.isEmpty());
  EXPECT_FALSE(right.vrdEmblemShown);
  EXPECT_FALSE(right.percentageLabelShown);
  EXPECT_EQ(list.currentPrinter(), CurrentPrinterKind::Verdalo);

  // The offline printer: an unset cartridge shows the offline picture, a
  // set one its material; never a percentage.
  auto offline = printer(-1, 0);
  offline->isOffline = true;
  offline->cartridges[0]->isSet = true;
  show(offline);
  left = page->face().cartridges[0];
  right = page->face().cartridges[1];
  EXPECT_EQ(left.overlayTitle, QStringLiteral("ABS"));
  EXPECT_FALSE(left.offlineImage);
  EXPECT_TRUE(right.offlineImage);
  EXPECT_FALSE(left.percentageLabelShown || right.percentageLabelShown);
  EXPECT_TRUE(printers.commandsStartingWith(QStringLiteral("getCartridgeInfo -1")).isEmpty());
}

TEST_F(PrintStatusPageTest, OpeningThePageWakesARealPrinterOnceAndItsReportsDoNot) {
  QRNVitalParametersCallBack router(printers, list, jobs, scheduler);
  printers.attachStatusObserver(&router);
  const auto wakes = [this] {
    return printers.commands.filter(QRegularExpression(QStringLiteral("^(wakeUpDevice|getExtruderTemperature) ")))
        .join(QStringLiteral(", "))
        .toStdString();
  };
  PrinterSnapshot lab = FakePrinters::korvo3(2);
  printers.raise(2002, lab);
  scheduler.advance(milliseconds(0));
  ASSERT_EQ(list.count(), 1);
  // The router's own requests for the new printer are not the page's.
  printers.commands.clear();

  page->loadPrinterView();
  EXPECT_EQ(wakes(), "wakeUpDevice 2, getExtruderTemperature 2");
  printers.commands.clear();
  for (int state : {7, 8, 0}) {
    lab.state = state;
    printers.raise(2002, lab);
    scheduler.advance(milliseconds(0));
  }
  EXPECT_EQ(wakes(), "");

  // The offline printer is sent nothing.
  auto offline = printer(-1, -1);
  offline->isOffline = true;
  list.append(offline);
  list.setCurrentPrinterIndex(1);
  page->loadPrinterView();
  EXPECT_EQ(list.currentPrinterIndex(), 1);
  EXPECT_EQ(wakes(), "");
  printers.detachStatusObserver(&router);
}

// The router records the printer's new state first; the page shows it once
// the event is handled.
TEST_F(PrintStatusPageTest, PrinterEventsRefreshThePageAfterTheRouter) {
  QRNVitalParametersCallBack router(printers, list, jobs, scheduler);
  printers.attachStatusObserver(&router);
  makePage();  // attached after the router, as in the window
  printers.detachStatusObserver(&router);
  printers.attachStatusObserver(&router);  // and now after the page

  PrinterSnapshot lab;
  lab.deviceIndex = 4;
  lab.deviceType = kDeviceTypeKorvo3;
  lab.name = QStringLiteral("Lab <b>4</b>");
  lab.hardwareId = QStringLiteral("HW-4");
  lab.state = 7;
  lab.cartridges = {{true, 1, 0, 132, 80}, {true, 1, 1, 86, 60}};
  printers.raise(2002, lab);
  scheduler.advance(milliseconds(0));
  ASSERT_EQ(page->printerNames(), QStringList{QStringLiteral("Lab <b>4</b> is printing")});
  EXPECT_TRUE(page->face().pauseShown);
  EXPECT_EQ(page->face().pauseText, QStringLiteral("Pause"));

  lab.state = 8;
  printers.raise(2000, lab);
  scheduler.advance(milliseconds(0));
  EXPECT_EQ(page->face().pauseText, QStringLiteral("Resume"));

  // The build-status answer the router tells half a second later.
  QObject::connect(&router, &QRNVitalParametersCallBack::buildStatusUpdated, page.get(),
                   &PrintStatusViewController::updateBuildStatus);
  lab.state = 7;
  printers.raise(2000, lab);
  lab.buildStatus.percentComplete = 30;
  lab.buildStatus.timeRemaining = 90;
  printers.raise(2504, lab);
  scheduler.advance(milliseconds(QRNVitalParametersCallBack::kProgressDelayMs));
  EXPECT_EQ(page->face().percentageText, QStringLiteral("30%"));
  EXPECT_EQ(page->face().timeRemainingText, QStringLiteral("Time Remaining:1 hours 30 minutes"));
  printers.detachStatusObserver(&router);
}

}  // namespace
