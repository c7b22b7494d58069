// A Print press through every step over fakes of the ports: the job file,
// korvoit's run and its end, the packing, the transfer, the glue prompt, the
// build start, the status poll on a clock moved by hand, and the build
// buttons; with the refused job, the cancel and the transfer's faults.
#include "app/core/print/PrintRequestFlow.h"

#include <gtest/gtest.h>

#include <utility>

#include <QDir>
#include <QFile>

#include "app/core/print/BlockingPopupFlow.h"
#include "app/core/print/PrintFileSaving.h"
#include "app/core/print/PrintFileShelf.h"
#include "app/core/print/PrintJobMachine.h"
#include "app/core/print/PrintTabViewController.h"
#include "app/core/printers/PrintJobTable.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/QRNVitalParametersCallBack.h"
#include "app/core/shelf/ShelfNames.h"
#include "app/ports/StoreEntities.h"
#include "tests/app/fakes/fake_print_file_packer.h"
#include "tests/app/fakes/fake_print_settings_record.h"
#include "tests/app/fakes/fake_printers.h"
#include "tests/app/fakes/fake_scheduler.h"
#include "tests/app/fakes/fake_slicer_runner.h"
#include "tests/app/fakes/fixed_print_settings.h"
#include "tests/app/fakes/scripted_alerts.h"
#include "tests/app/qt_wait.h"
#include "tests/app/temp_folder.h"

namespace {

using std::chrono::milliseconds;

PrinterSnapshot korvo(int index, int state = 0, const QString& name = QString()) {
  PrinterSnapshot printer;
  printer.deviceIndex = index;
  printer.deviceType = kDeviceTypeKorvo3;
  printer.name = name.isEmpty() ? QStringLiteral("Lab %1").arg(index) : name;
  printer.hardwareId = QStringLiteral("HW-%1").arg(index);
  printer.state = state;
  // Red ABS on the left, white PLA on the right.
  printer.cartridges = {{true, 1, 0, 132, 80}, {true, 2, 1, 86, 60}};
  return printer;
}

void writeFile(const QString& path) {
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write("x");
}

// Records what a new print file meets beyond the printer: the shelf's
// names, the shelf and the save offers.
struct FlowFixture : ShelfNames, PrintFileShelf, PrintFileSaving {
  FlowFixture() {
    printers.attachStatusObserver(&router);
    printers.attachStatusObserver(&machine);
    packer.writesPrintFile = true;
    PrintRequestFlow::Context context;
    context.printers = &printers;
    context.packer = &packer;
    context.slicer = &slicer;
    context.alerts = &alerts;
    context.printerList = &printerList;
    context.jobs = &jobs;
    context.popups = &popups;
    context.machine = &machine;
    context.applicationSupportFolder = temp.path();
    context.printSettings = &settings;
    context.customSettings = &customSettings;
    context.shelfNames = this;
    context.shelf = this;
    context.saving = this;
    flow = std::make_unique<PrintRequestFlow>(context);
  }

  bool hasModelNamed(const QString& name) override { return shelfNames.contains(name); }
  void saveGeneratedFile(const QString& path, bool busy) override {
    offered.append(QStringLiteral("%1 %2").arg(path).arg(busy));
  }
  void saveToDrive(const QString& path) override { offered.append(QStringLiteral("drive ") + path); }
  void addPrintFile(const QString& path, std::function<void(std::shared_ptr<QRNModel>)> added) override {
    shelfAdds.append(path);
    pendingShelfAdd = std::move(added);
  }
  void addSavedPrintFile(const QString& path) override { shelfAdds.append(QStringLiteral("saved ") + path); }

  void addPrinter(int index, int state = 0, const QString& name = QString()) {
    printers.raise(2002, korvo(index, state, name));
  }
  PrintRequestFlow::Request cube() const {
    PrintRequestFlow::Request request;
    request.modelName = QStringLiteral("cube");
    request.hasModels = true;
    request.xSize = 20.0f;
    request.ySize = 30.0f;
    request.fillPercentage = 12.5f;
    request.exportModels = [](const QString& folder, const QString& base) {
      writeFile(folder + QLatin1Char('/') + base + QStringLiteral("_Left.stl"));
      return 1;
    };
    // The view writes no status picture: the flow makes it.
    request.renderPictures = [](const QString& front, const QString& isometric, const QString&) {
      writeFile(front);
      writeFile(isometric);
    };
    return request;
  }
  QString handOff() const { return temp.path() + QStringLiteral("/KorvoFiles/ZPBArchive"); }
  QStringList handOffEntries() const { return QDir(handOff()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
  // Presses Print and waits until korvoit runs on the job file.
  void pressPrintUntilSlicing() {
    ASSERT_TRUE(flow->printClicked(cube()));
    ASSERT_TRUE(waitUntil([&] { return slicer.running; }));
  }
  // Slices and packs, and answers the shelf's add with `record` (null: not
  // added).
  void sliceAndShelve(std::shared_ptr<QRNModel> record = nullptr) {
    slicer.finish(0);
    ASSERT_TRUE(waitUntil([&] { return pendingShelfAdd != nullptr; }));
    auto added = std::exchange(pendingShelfAdd, nullptr);
    added(std::move(record));
  }
  QStringList commands(const char* name) const { return printers.commandsStartingWith(QLatin1String(name)); }

  TempFolder temp;
  FakePrinters printers;
  FakePrintFilePacker packer;
  FakeSlicerRunner slicer;
  ScriptedAlerts alerts;
  FakeScheduler scheduler;
  PrinterListModel printerList;
  PrintJobTable jobs;
  PrintJobMachine machine{{{&printers, &printerList, &jobs, &alerts}, &scheduler}};
  BlockingPopupFlow popups{machine};
  // The printers, the list, the jobs and the questions; the machine.
  PrintTabViewController printTab{{{&printers, &printerList, &jobs, &alerts}, &machine}};
  QRNVitalParametersCallBack router{printers, printerList, jobs, scheduler};
  FixedPrintSettings settings;
  FakePrintSettingsRecord customSettings;
  QStringList shelfNames;
  QStringList offered;    // print files offered for saving
  QStringList shelfAdds;  // print files put on the shelf
  std::function<void(std::shared_ptr<QRNModel>)> pendingShelfAdd;
  std::unique_ptr<PrintRequestFlow> flow;
};

TEST(PrintRequestFlowTest, PressGoesFromTheJobFileToTheBuildAndItsStatus) {
  FlowFixture f;
  f.addPrinter(3);
  f.printerList.setCurrentPrinterIndex(0);
  f.printerList.setCurrentPrinter(CurrentPrinterKind::Korvo3);
  f.settings.values = PrintSettingsValues{1, 0, 1, 0.1925f, 2};
  f.pressPrintUntilSlicing();

  // The job: settings, printer code, one entry per cartridge with a code.
  ASSERT_EQ(f.packer.jobs.size(), 1);
  const SlicingJobConfig& job = f.packer.jobs[0];
  EXPECT_EQ(job.raftExtruderId, 2);
  EXPECT_EQ(job.supportsExtruderId, 1);
  EXPECT_EQ(job.hatchType, 1);
  EXPECT_FLOAT_EQ(job.layerThickness, 0.1925f);
  EXPECT_EQ(job.density, 2);
  EXPECT_EQ(job.printerKind, 2);
  EXPECT_FLOAT_EQ(job.xSize, 20.0f);
  EXPECT_FLOAT_EQ(job.ySize, 30.0f);
  ASSERT_EQ(job.extruderSettings.size(), 2);
  EXPECT_EQ(job.extruderSettings[0].id, 1);
  EXPECT_EQ(job.extruderSettings[0].material, 132);
  EXPECT_EQ(job.extruderSettings[0].modelPath, f.handOff() + QStringLiteral("/cube_Left.stl"));
  EXPECT_EQ(job.extruderSettings[1].id, 2);
  EXPECT_EQ(job.extruderSettings[1].material, 86);
  EXPECT_EQ(job.extruderSettings[1].modelPath, QString());

  // korvoit of the application's folder, run there on the job file.
  const QString tool = f.temp.path() + QStringLiteral("/korvoit/korvoit");
  EXPECT_EQ(f.slicer.runs, QStringList{tool + QLatin1Char(' ') + f.handOff() + QStringLiteral("/cube.xml ") + tool});
  EXPECT_EQ(f.slicer.folders, QStringList{f.temp.path() + QStringLiteral("/korvoit")});
  EXPECT_EQ(f.machine.state(3), printjob::State::Slicing);
  EXPECT_TRUE(f.popups.korvoFileGenerationInProgress());
  // The pictures and the BMP are made while korvoit slices; packing waits
  // for korvoit.
  ASSERT_TRUE(waitUntil([&] { return f.packer.requests.size() == 2; }));
  EXPECT_TRUE(f.packer.requests[1].startsWith(QLatin1String("convertPngToBmp ")));
  EXPECT_TRUE(f.packer.packed.isEmpty());

  // The new print file goes on the shelf first; nothing is sent until the
  // shelf has its row, and the print job carries the shelf's record.
  f.slicer.finish(0);
  const QString printFile = f.temp.path() + QStringLiteral("/KorvoFiles/cube.korvo3");
  ASSERT_TRUE(waitUntil([&] { return f.pendingShelfAdd != nullptr; }));
  EXPECT_EQ(f.shelfAdds, QStringList{printFile});
  EXPECT_TRUE(f.commands("putFile").isEmpty());
  auto shelved = std::make_shared<QRNModel>();
  shelved->modelPath = printFile;
  shelved->modelFileName = QStringLiteral("cube.korvo3");
  shelved->frontViewThumbnailPath = QStringLiteral("/thumbnails/cube_front.png");
  std::exchange(f.pendingShelfAdd, nullptr)(shelved);
  EXPECT_EQ(f.commands("putFile"), QStringList{QStringLiteral("putFile 3 %1 cube.korvo3").arg(printFile)});
  ASSERT_TRUE(f.jobs.contains(3));
  EXPECT_EQ(f.jobs.value(3)->frontviewImagePath, QStringLiteral("/thumbnails/cube_front.png"));
  ASSERT_EQ(f.packer.packed.size(), 1);
  const PrintFileInputs& inputs = f.packer.packed[0];
  EXPECT_EQ(inputs.deviceType, 2);
  EXPECT_EQ(inputs.slicedFile, f.handOff() + QStringLiteral("/cube.korvo3"));
  EXPECT_EQ(inputs.slicedFileSummary, f.handOff() + QStringLiteral("/cube_summary.xml"));
  EXPECT_TRUE(inputs.statusViewImage.contains(QLatin1String("cube_FrontView_")));
  EXPECT_TRUE(inputs.statusViewBMPImage.endsWith(QLatin1String(".bmp")));
  EXPECT_TRUE(inputs.thumbnailImage.contains(QLatin1String("cube_Isometric_")));
  EXPECT_FLOAT_EQ(inputs.percentFillup, 12.5f);
  EXPECT_TRUE(f.packer.requests.contains(QStringLiteral("convertPngToBmp ") + inputs.statusViewImage));
  // The hand-off folder is empty once the file is packed.
  EXPECT_TRUE(f.handOffEntries().isEmpty());
  ASSERT_TRUE(f.jobs.contains(3));
  EXPECT_EQ(f.machine.state(3), printjob::State::Transferring);

  // Arrived (twice: the second report is ignored): one glue prompt, then
  // the build of the file on that printer.
  f.printers.raise(3004, korvo(3));
  f.printers.raise(3004, korvo(3));
  ASSERT_TRUE(waitUntil([&] { return !f.commands("startBuild").isEmpty(); }));
  QCoreApplication::processEvents();
  EXPECT_EQ(f.commands("startBuild"), QStringList{QStringLiteral("startBuild 3 cube.korvo3")});
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("Go put glue on Lab 3's print plate"));
  // The tab shows the build beside its models: the models' face stays.
  EXPECT_EQ(f.printTab.logic().printMode(), 1);
  EXPECT_FALSE(f.printTab.logic().previewMode());
  EXPECT_TRUE(f.jobs.value(3)->printStarted);
  EXPECT_EQ(f.machine.state(3), printjob::State::BuildStarting);

  // Printing: the status is asked for at once and every 10 s.
  f.printers.raise(2500, korvo(3, 7));
  EXPECT_EQ(f.machine.state(3), printjob::State::Printing);
  EXPECT_EQ(f.commands("getBuildStatus").size(), 1);
  f.printers.raise(2000, korvo(3, 7));
  EXPECT_EQ(f.commands("getBuildStatus").size(), 1) << "one poll at a time";
  f.scheduler.advance(milliseconds(9999));
  EXPECT_EQ(f.commands("getBuildStatus").size(), 1);
  f.scheduler.advance(milliseconds(1));
  EXPECT_EQ(f.commands("getBuildStatus").size(), 2);
  PrinterSnapshot status = korvo(3, 7);
  status.buildStatus.timeRemaining = 125;
  status.buildStatus.percentComplete = 40;
  f.printers.raise(2504, status);
  EXPECT_EQ(f.flow->buildControl().completePercentage(), 40);
  EXPECT_EQ(f.flow->buildControl().timeRemainingText(), QStringLiteral("Time Remaining: 2 hours 5 minutes"));

  // Pause, resume by the printer's state, cancel on YES only.
  f.flow->buildControl().pauseResumeClicked();
  f.printers.raise(2000, korvo(3, 8));
  f.flow->buildControl().pauseResumeClicked();
  EXPECT_EQ(f.commands("pauseBuild"), QStringList{QStringLiteral("pauseBuild 3")});
  EXPECT_EQ(f.commands("resumeBuild"), QStringList{QStringLiteral("resumeBuild 3")});
  // Each press asks for the state it left the printer in.
  EXPECT_GE(f.commands("getDeviceState").size(), 2);
  f.alerts.answers = {IAlerts::kSecondButton};
  f.flow->buildControl().cancelClicked();
  EXPECT_TRUE(f.commands("abortBuild").isEmpty());
  EXPECT_TRUE(f.jobs.contains(3));
  const qsizetype stateQuestions = f.commands("getDeviceState").size();
  f.flow->buildControl().cancelClicked();
  EXPECT_EQ(f.commands("abortBuild"), QStringList{QStringLiteral("abortBuild 3")});
  EXPECT_FALSE(f.jobs.contains(3));
  // The end asks the printer what it does now.
  EXPECT_EQ(f.commands("getDeviceState").size(), stateQuestions + 1);
  EXPECT_EQ(f.machine.state(3), printjob::State::Cancelled);

  // Not printing any more: the next step ends the poll.
  f.printers.raise(2503, korvo(3, 0));
  const qsizetype polls = f.commands("getBuildStatus").size();
  f.scheduler.advance(milliseconds(20000));
  EXPECT_LE(f.commands("getBuildStatus").size(), polls);
  EXPECT_FALSE(f.machine.isPolling(3));
}

TEST(PrintRequestFlowTest, JobAndPrintFileTakeTheFirstNameTheShelfDoesNotHold) {
  FlowFixture f;
  f.addPrinter(0);
  f.shelfNames = {QStringLiteral("cube"), QStringLiteral("cube_1")};
  f.pressPrintUntilSlicing();
  EXPECT_TRUE(f.slicer.runs.value(0).contains(QStringLiteral("/cube_2.xml")));
  f.sliceAndShelve();
  ASSERT_FALSE(f.commands("putFile").isEmpty());
  EXPECT_TRUE(f.commands("putFile").value(0).endsWith(QLatin1String("/KorvoFiles/cube_2.korvo3 cube_2.korvo3")));
}

TEST(PrintRequestFlowTest, TheViewsOwnStatusPictureIsPackedAsItIs) {
  FlowFixture f;
  f.addPrinter(3);
  f.printerList.setCurrentPrinterIndex(0);
  f.printerList.setCurrentPrinter(CurrentPrinterKind::Korvo3);
  PrintRequestFlow::Request request = f.cube();
  QString written;
  request.renderPictures = [&written](const QString& front, const QString& isometric, const QString& statusBmp) {
    writeFile(front);
    writeFile(isometric);
    writeFile(statusBmp);
    written = statusBmp;
  };
  ASSERT_TRUE(f.flow->printClicked(request));
  ASSERT_TRUE(waitUntil([&] { return f.slicer.running; }));
  f.slicer.finish(0);
  ASSERT_TRUE(waitUntil([&] { return f.packer.packed.size() == 1; }));
  EXPECT_EQ(f.packer.packed[0].statusViewBMPImage, written);
  EXPECT_TRUE(written.endsWith(QLatin1String(".bmp")));
  for (const QString& call : f.packer.requests)
    EXPECT_FALSE(call.startsWith(QLatin1String("convertPngToBmp"))) << call.toStdString();
}

TEST(PrintRequestFlowTest, RefusedJobShowsTheToolsReasonSendsNothingAndLeavesNothing) {
  FlowFixture f;
  f.addPrinter(0);
  f.pressPrintUntilSlicing();
  f.slicer.events->slicerErrorOutput(QStringLiteral("12:00:01.002 Reading job\n"));
  f.slicer.events->slicerErrorOutput(
      QStringLiteral("12:00:01.200 Build failed: the model (300 x 20 mm) is larger than the build plate\n"));
  EXPECT_EQ(f.flow->korvoitTask().progressText(),
            QStringLiteral("12:00:01.200 Build failed: the model (300 x 20 mm) is larger than the build plate\n"));
  writeFile(f.handOff() + QStringLiteral("/cube.korvo3"));  // a partial build file
  f.slicer.finish(3);

  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].informativeText,
            QStringLiteral("the model (300 x 20 mm) is larger than the build plate"));
  EXPECT_TRUE(f.handOffEntries().isEmpty());
  EXPECT_FALSE(f.packer.requests.join(QLatin1Char(' ')).contains(QLatin1String("createKorvoZPBFile")));
  EXPECT_TRUE(f.commands("putFile").isEmpty());
  EXPECT_FALSE(f.popups.korvoFileGenerationInProgress());
  EXPECT_EQ(f.machine.state(0), printjob::State::Refused);

  // Without a reason from the tool the user reads the plain failure.
  f.pressPrintUntilSlicing();
  f.slicer.finish(1);
  ASSERT_EQ(f.alerts.asked.size(), 2u);
  EXPECT_EQ(f.alerts.asked[1].informativeText, QStringLiteral("Terminated with non-zero exit code"));
}

TEST(PrintRequestFlowTest, CancelWhileSlicingEndsKorvoitAndLeavesNothing) {
  FlowFixture f;
  f.addPrinter(0);
  f.pressPrintUntilSlicing();
  f.popups.cancelTransfer();  // the generation popup's Cancel
  EXPECT_EQ(f.slicer.cancels, 1);
  writeFile(f.handOff() + QStringLiteral("/cube_summary.xml"));
  f.slicer.finish(0, true);
  EXPECT_TRUE(f.handOffEntries().isEmpty());
  EXPECT_TRUE(f.packer.packed.isEmpty());
  EXPECT_TRUE(f.commands("putFile").isEmpty());
  EXPECT_EQ(f.machine.state(0), printjob::State::Cancelled);
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("Print generation Cancelled"));

  // A cancel while the file is packed drops the file the packing makes.
  f.pressPrintUntilSlicing();
  f.slicer.finish(0);
  ASSERT_EQ(f.machine.state(0), printjob::State::Packing);
  f.popups.cancelTransfer();
  for (int turn = 0; turn < 3; ++turn) QCoreApplication::processEvents();
  ASSERT_EQ(f.packer.packed.size(), 1);
  EXPECT_FALSE(QFile::exists(f.temp.path() + QStringLiteral("/KorvoFiles/cube.korvo3")));
  EXPECT_TRUE(f.handOffEntries().isEmpty());
  EXPECT_TRUE(f.commands("putFile").isEmpty());
}

TEST(PrintRequestFlowTest, GluePromptNamesThePrinterOfTheTransferAndIgnoresUnknownIndexes) {
  FlowFixture f;
  f.addPrinter(0);
  // The name is shown as it is, never read as a format.
  f.addPrinter(3, 0, QStringLiteral("Lab %1 <b>"));
  f.printerList.setCurrentPrinterIndex(1);
  f.pressPrintUntilSlicing();
  f.sliceAndShelve();
  ASSERT_FALSE(f.commands("putFile").isEmpty());
  // The user looks at another printer when the file arrives.
  f.printerList.setCurrentPrinterIndex(0);
  f.printers.raise(3004, korvo(9));  // no such printer, no job
  f.printers.raise(3004, korvo(3, 0, QStringLiteral("Lab %1 <b>")));
  ASSERT_TRUE(waitUntil([&] { return !f.commands("startBuild").isEmpty(); }));
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("Go put glue on Lab %1 <b>'s print plate"));
  EXPECT_EQ(f.commands("startBuild"), QStringList{QStringLiteral("startBuild 3 cube.korvo3")});

  // A printer gone before its prompt is shown gets none.
  FlowFixture g;
  g.addPrinter(3);
  g.pressPrintUntilSlicing();
  g.sliceAndShelve();
  ASSERT_FALSE(g.commands("putFile").isEmpty());
  g.printers.raise(3004, korvo(3));
  g.printers.raise(12, korvo(3));
  QCoreApplication::processEvents();
  EXPECT_TRUE(g.alerts.asked.empty());
  EXPECT_TRUE(g.commands("startBuild").isEmpty());
  EXPECT_FALSE(g.jobs.contains(3));
}

TEST(PrintRequestFlowTest, FailedTransferEndsWithOneAlertAndNoRow) {
  FlowFixture f;
  f.addPrinter(3);
  f.pressPrintUntilSlicing();
  f.sliceAndShelve();
  ASSERT_FALSE(f.commands("putFile").isEmpty());
  f.printers.raise(3005, korvo(3));
  f.printers.raise(3006, korvo(3));
  f.printers.raise(3004, korvo(3));
  ASSERT_TRUE(waitUntil([&] { return !f.alerts.asked.empty(); }));
  QCoreApplication::processEvents();
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("File Transfer Aborted!"));
  EXPECT_FALSE(f.jobs.contains(3));
  EXPECT_TRUE(f.commands("startBuild").isEmpty());
}

TEST(PrintRequestFlowTest, BusyPrinterGetsNoFileAndTheFileIsOfferedForSaving) {
  FlowFixture f;
  f.addPrinter(3, 7);
  f.pressPrintUntilSlicing();
  f.slicer.finish(0);
  ASSERT_TRUE(waitUntil([&] { return !f.offered.isEmpty(); }));
  EXPECT_EQ(f.offered, QStringList{f.temp.path() + QStringLiteral("/KorvoFiles/cube.korvo3 1")});
  EXPECT_TRUE(f.commands("putFile").isEmpty());
  EXPECT_TRUE(f.shelfAdds.isEmpty()) << "the save dialog puts a kept file on the shelf";
  EXPECT_FALSE(f.jobs.contains(3));
}

TEST(PrintRequestFlowTest, ShelfAddThatFailsOrOutlivesTheFlowIsHandled) {
  // Not added: the flow's own record goes to the printer.
  FlowFixture f;
  f.addPrinter(3);
  f.pressPrintUntilSlicing();
  f.sliceAndShelve(nullptr);
  EXPECT_EQ(f.commands("putFile").size(), 1);
  ASSERT_TRUE(f.jobs.contains(3));
  EXPECT_EQ(f.jobs.value(3)->fileName, QStringLiteral("cube.korvo3"));

  // An add that answers once the flow is gone sends nothing.
  FlowFixture g;
  g.addPrinter(3);
  g.pressPrintUntilSlicing();
  g.slicer.finish(0);
  ASSERT_TRUE(waitUntil([&] { return g.pendingShelfAdd != nullptr; }));
  g.flow.reset();
  std::exchange(g.pendingShelfAdd, nullptr)(std::make_shared<QRNModel>());
  EXPECT_TRUE(g.commands("putFile").isEmpty());
}

}  // namespace
