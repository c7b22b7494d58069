// The print tab's progress picture of the current printer's build, and the
// end of a build that runs to its finish: its print job goes whether or not
// any page looked at it.
#include "app/core/print/PrintTabViewController.h"

#include <gtest/gtest.h>

#include "app/core/print/PrintJobMachine.h"
#include "app/core/printers/PrintJobTable.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/QRNVitalParametersCallBack.h"
#include "tests/app/fakes/fake_printers.h"
#include "tests/app/fakes/fake_scheduler.h"
#include "tests/app/fakes/scripted_alerts.h"

namespace {

TEST(PrintTabProgressTest, ThePictureShowsWhileTheStartedBuildRunsOutsideThePreview) {
  PrinterListModel list;
  PrintJobTable jobs;
  ScriptedAlerts alerts;
  auto printer = std::make_shared<PrinterModel>();
  // The device index ties the printer to its print job, which carries the same 4 further down.
  printer->deviceIndex = 4;
  printer->printerState = 7;
  list.append(printer);
  list.setCurrentPrinterIndex(0);
  PrintTabViewController::Context context;
  context.printerList = &list;
  context.jobs = &jobs;
  context.alerts = &alerts;
  PrintTabViewController tab(context);
  // The preview is turned off first, so that the missing job is the one reason left for hiding the
  // picture.
  tab.logic().setPreviewMode(false);
  EXPECT_FALSE(tab.progressFace().shown) << "no print job";

  auto job = std::make_shared<CurrentlyPrintingInfo>();
  job->deviceIndex = 4;
  job->frontviewImagePath = QStringLiteral("/pictures/cube_front.png");
  // The table shares this record with the test, so changes made to it after the insert are seen by
  // the tab.
  jobs.insert(job);
  EXPECT_FALSE(tab.progressFace().shown) << "not started";

  job->printStarted = true;
  struct Case {
    int percent;
    bool shown;
    const char* text;
    double fraction;
  };
  // The fraction is the percentage divided by 100, so 40 gives 0.4. Both ends, 0 and 100, are
  // still shown; 101 is out of range and hides the picture with an empty text and a fraction of 0.
  for (const Case c : {Case{40, true, "40%", 0.4}, Case{0, true, "0%", 0.0}, Case{100, true, "100%", 1.0},
                       Case{101, false, "", 0.0}}) {
    printer->completePercentage = c.percent;
    const PrintTabViewController::ProgressFace face = tab.progressFace();
    EXPECT_EQ(face.shown, c.shown) << c.percent;
    EXPECT_EQ(face.percentageText, QLatin1String(c.text)) << c.percent;
    EXPECT_DOUBLE_EQ(face.fillFraction, c.fraction) << c.percent;
    if (c.shown) {
      EXPECT_EQ(face.picturePath, QStringLiteral("/pictures/cube_front.png"));
    }
  }
  // The loop ended on 101, which hides the picture by itself. Going back to 40 leaves the preview
  // as the sole cause.
  printer->completePercentage = 40;
  tab.logic().setPreviewMode(true);
  EXPECT_FALSE(tab.progressFace().shown) << "the preview shows the models";
}

TEST(PrintTabProgressTest, ABuildAtItsEndIsAskedForItsStateAndItsJobGoes) {
  FakePrinters printers;
  ScriptedAlerts alerts;
  FakeScheduler scheduler;
  PrinterListModel list;
  PrintJobTable jobs;
  QRNVitalParametersCallBack router(printers, list, jobs, scheduler);
  PrintJobMachine machine({{&printers, &list, &jobs, &alerts}, &scheduler});
  // Both observers listen to the same fake, so one raised status reaches the router with its lists
  // as well as the job machine.
  printers.attachStatusObserver(&router);
  printers.attachStatusObserver(&machine);
  PrinterSnapshot lab;
  lab.deviceIndex = 6;
  lab.deviceType = kDeviceTypeKorvo3;
  lab.name = QStringLiteral("Lab");
  lab.hardwareId = QStringLiteral("HW-6");
  lab.state = 7;
  printers.raise(2002, lab);
  // Asserted because the end of a build can be tested only from a machine that took up the printer
  // as printing.
  ASSERT_EQ(machine.state(6), printjob::State::Printing);
  auto job = std::make_shared<CurrentlyPrintingInfo>();
  job->deviceIndex = 6;
  job->printStarted = true;
  jobs.insert(job);

  // Commands sent while the printer was being added are dropped, so the checks below see just what
  // the build status causes.
  printers.commands.clear();
  lab.buildStatus.deviceState = 7;
  lab.buildStatus.percentComplete = 60;
  printers.raise(2504, lab);
  EXPECT_TRUE(printers.commandsStartingWith(QStringLiteral("getDeviceState")).isEmpty());
  // At 60 percent nothing was asked. At 100 percent with device state 11 the printer is asked for
  // its state exactly once.
  lab.buildStatus.percentComplete = 100;
  lab.buildStatus.deviceState = 11;
  printers.raise(2504, lab);
  EXPECT_EQ(printers.commandsStartingWith(QStringLiteral("getDeviceState")),
            QStringList{QStringLiteral("getDeviceState 6")});
  // The printer's answer arrives as a state of 11. It moves the machine to Finished and takes the
  // job out of the table, with no page involved.
  lab.state = 11;
  printers.raise(2000, lab);
  EXPECT_EQ(machine.state(6), printjob::State::Finished);
  EXPECT_FALSE(jobs.contains(6));
}

}  // namespace
