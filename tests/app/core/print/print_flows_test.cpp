// Sending a print file from the print tab, its progress and its end as the
// status router hands them over, and the blocking popup's cancel; over fakes
// of the ports.
#include "app/core/print/PrintTabViewController.h"

#include <gtest/gtest.h>

#include <QFile>

#include "app/core/print/BlockingPopupFlow.h"
#include "app/core/shell/AppDelegate.h"
#include "tests/app/fakes/launch_fixture.h"
#include "tests/app/qt_wait.h"
#include "tests/app/temp_folder.h"

namespace {

// Name and hardware id are derived from the index, 3 giving "Lab 3" and "HW-3", so repeated calls
// for one index describe the same printer and later events match the one added first.
PrinterSnapshot sendingPrinter(int index, int state = 0, const char* hardwareId = nullptr) {
  PrinterSnapshot printer;
  printer.deviceIndex = index;
  printer.deviceType = kDeviceTypeKorvo3;
  printer.name = QStringLiteral("Lab %1").arg(index);
  printer.hardwareId = hardwareId ? QString::fromLatin1(hardwareId) : QStringLiteral("HW-%1").arg(index);
  printer.state = state;
  printer.cartridges = {{true, 1, 0, 132, 80}, {true, 2, 1, 86, 60}};
  return printer;
}

// Runs the whole application delegate over fakes, so events raised on the fake printers take the
// application's own route to the print tab and popup. The delegate is declared after the fixture
// it was made from and is destroyed before it; window is a borrowed pointer, set only after
// launch.
struct PrintFixture {
  PrintFixture() : fixture(temp.path()), delegate(fixture.makeDelegate()) {
    delegate->applicationDidFinishLaunching();
    window = &fixture.loadedWindow(*delegate);
  }
  // A printer the status router recorded from its properties.
  void addPrinter(int index, int state = 0) { fixture.printers.raise(2002, sendingPrinter(index, state)); }
  // A print file from the shelf shown in the print tab.
  void showPrintFile() {
    auto model = std::make_shared<QRNModel>();
    model->modelFileName = QStringLiteral("cube.korvo3");
    model->modelPath = temp.file(QStringLiteral("cube.korvo3"));
    model->isKorvoFile = true;
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement. What remains is an empty file that exists, with nothing written to it.
    QFile(*model->modelPath).open(QIODevice::WriteOnly);
    delegate->printTab().load3DPrintPreviewView({model});
  }
  PrintTabViewController& printTab() { return delegate->printTab(); }
  BlockingPopupFlow& popups() { return delegate->popups(); }
  RecordingShellView& view() { return window->view; }

  TempFolder temp;
  LaunchFixture fixture;
  std::unique_ptr<AppDelegate> delegate;
  FakeMainWindow* window = nullptr;
};

TEST(PrintTabViewControllerTest, FileGoesToTheCurrentPrinterWithItsProgressAndEndsOnce) {
  PrintFixture f;
  f.addPrinter(0);
  f.addPrinter(3);
  // This is a position in the list, not a device index: position 1 holds device 3. The command and
  // the job must both carry 3, so mixing up the two numbers shows.
  f.delegate->printers().setCurrentPrinterIndex(1);
  f.showPrintFile();
  f.printTab().startKorvoFileTransfer();

  EXPECT_EQ(f.fixture.printers.commandsStartingWith(QStringLiteral("putFile")),
            QStringList{QStringLiteral("putFile 3 %1 cube.korvo3").arg(f.temp.file(QStringLiteral("cube.korvo3")))});
  ASSERT_TRUE(f.delegate->printJobs().contains(3));
  EXPECT_TRUE(f.delegate->printJobs().value(3)->isTransferring);
  EXPECT_FALSE(f.printTab().isFileTransferComplete());
  EXPECT_TRUE(f.view().popupShown);
  EXPECT_EQ(f.view().popupPercentText, QStringLiteral("0 % complete"));

  // Progress reaches the popup half a second after its event.
  f.fixture.printers.raise(3003, sendingPrinter(3), 37);
  EXPECT_EQ(f.view().popupPercent, 0);
  f.fixture.scheduler.advance(std::chrono::milliseconds(500));
  EXPECT_EQ(f.view().popupPercentText, QStringLiteral("37 % complete"));

  // The 95 is still waiting out its half second when the end arrives. The advance further down
  // lets that time pass, and the text must stay at 100 and not fall back.
  f.fixture.printers.raise(3003, sendingPrinter(3), 95);
  f.fixture.printers.raise(3004, sendingPrinter(3));
  EXPECT_FALSE(f.view().popupShown);
  // The end shows the whole file sent; progress reported before it and
  // shown after it changes nothing.
  EXPECT_EQ(f.view().popupPercentText, QStringLiteral("100 % complete"));
  f.fixture.scheduler.advance(std::chrono::milliseconds(500));
  EXPECT_EQ(f.view().popupPercentText, QStringLiteral("100 % complete"));
  EXPECT_TRUE(f.printTab().isFileTransferComplete());
  EXPECT_EQ(f.printTab().transferReport(), QStringLiteral("cube.korvo3 was sent to Lab 3."));
  EXPECT_TRUE(f.delegate->printJobs().value(3)->transferComplete);
  // A second report of the same transfer changes nothing: the glue prompt
  // is the one question.
  f.fixture.printers.raise(3005, sendingPrinter(3));
  // Gives queued work a chance to run before counting, so a second question that was merely
  // delayed would be caught.
  QCoreApplication::processEvents();
  ASSERT_EQ(f.fixture.questions.asked.size(), 1u);
  EXPECT_EQ(f.fixture.questions.asked[0].message, QStringLiteral("Go put glue on Lab 3's print plate"));
}

// Event 3006 ends the transfer as failed. The question is not expected straight after the event,
// so the test waits for it; by then the job has left the table and the popup is gone.
TEST(PrintTabViewControllerTest, FailedTransferIsToldOnceAndDropsTheJob) {
  PrintFixture f;
  f.addPrinter(0);
  f.showPrintFile();
  f.printTab().startKorvoFileTransfer();
  f.fixture.printers.raise(3006, sendingPrinter(0));
  ASSERT_TRUE(waitUntil([&] { return !f.fixture.questions.asked.empty(); }));
  EXPECT_EQ(f.fixture.questions.asked[0].message, QStringLiteral("File Transfer Aborted!"));
  EXPECT_FALSE(f.delegate->printJobs().contains(0));
  EXPECT_FALSE(f.view().popupShown);
}

TEST(PrintTabViewControllerTest, BusyOrOfflinePrinterGetsNoFile) {
  struct Case {
    int state;
    bool sent;
  };
  for (const Case c : {Case{7, false}, Case{2, false}, Case{10, true}, Case{11, true}, Case{1, true}}) {
    // A new fixture for each state keeps commands and questions from adding up between cases.
    // States 7 and 2 are refused with exactly one question, while 10, 11 and 1 get the file.
    PrintFixture f;
    f.addPrinter(0, c.state);
    f.showPrintFile();
    f.printTab().startKorvoFileTransfer();
    EXPECT_EQ(f.fixture.printers.commandsStartingWith(QStringLiteral("putFile")).size(), c.sent ? 1 : 0) << c.state;
    if (!c.sent) {
      ASSERT_EQ(f.fixture.questions.asked.size(), 1u) << c.state;
      EXPECT_EQ(f.fixture.questions.asked[0].message,
                QStringLiteral("Current printer is busy. Please try again later."));
    }
  }
}

TEST(BlockingPopupFlowTest, GenerationThenTransferThenPercentage) {
  PrintFixture f;
  f.popups().showKorvoFileGenerationPopup();
  EXPECT_TRUE(f.view().popupShown);
  EXPECT_EQ(f.view().popupMessage, QStringLiteral("Generating print file. Please wait."));
  EXPECT_EQ(f.view().popupCancelTitle, QStringLiteral("Cancel"));
  EXPECT_TRUE(f.popups().korvoFileGenerationInProgress());

  f.popups().showTransferringKorvoFilePopup();
  // The two phases exclude each other: showing the transfer popup ends the generation phase
  // without a hide in between, and the percentage starts again at 0.
  EXPECT_FALSE(f.popups().korvoFileGenerationInProgress());
  EXPECT_TRUE(f.popups().korvoFileTransferInProgress());
  EXPECT_EQ(f.view().popupPercentText, QStringLiteral("0 % complete"));
  EXPECT_EQ(f.view().popupCancelTitle, QStringLiteral("Cancel Transfer"));
  f.popups().updateTransferPercentage(37);
  EXPECT_EQ(f.popups().percentageString(), QStringLiteral("37 % complete"));
  EXPECT_EQ(f.view().popupPercent, 37);

  f.popups().hideBlockingPopup();
  EXPECT_FALSE(f.view().popupShown);
  EXPECT_FALSE(f.popups().transferInProgress());
}

TEST(BlockingPopupFlowTest, CancelOfAPopupWithoutAPrintHidesItAndCommandsNothing) {
  PrintFixture f;
  f.addPrinter(0);
  f.popups().showKorvoFileGenerationPopup();
  // Removes the commands sent while setting up, so the empty list below speaks for the cancel
  // alone. Printer 0 is there on purpose, as a target that a wrong command could reach.
  f.fixture.printers.commands.clear();
  f.popups().cancelTransfer();
  EXPECT_FALSE(f.popups().korvoFileGenerationInProgress());
  EXPECT_FALSE(f.view().popupShown);
  EXPECT_TRUE(f.fixture.printers.commands.isEmpty());
  EXPECT_TRUE(f.fixture.questions.asked.empty());
}

// Device 7 sits at position 1 and device 0 stays idle. The abort has to follow the transferring
// job in the table; one sent to every printer, or to the list position, would fail the exact
// comparison.
TEST(BlockingPopupFlowTest, CancelDuringTransferAbortsOnlyTheSendingPrinters) {
  PrintFixture f;
  f.addPrinter(0);
  f.addPrinter(7);
  f.delegate->printers().setCurrentPrinterIndex(1);
  f.showPrintFile();
  f.printTab().startKorvoFileTransfer();  // to printer 7
  f.popups().cancelTransfer();
  EXPECT_EQ(f.fixture.printers.commandsStartingWith(QStringLiteral("abortFileTransfer")),
            QStringList{QStringLiteral("abortFileTransfer 7")});
  EXPECT_FALSE(f.delegate->printJobs().contains(7));
  EXPECT_FALSE(f.popups().transferInProgress());
  // Complete here means that no transfer is under way, not that the file arrived: it turns true
  // after a cancel too.
  EXPECT_TRUE(f.printTab().isFileTransferComplete());
  // The abort's own end report asks nothing more.
  f.fixture.printers.raise(3006, sendingPrinter(7));
  QCoreApplication::processEvents();
  EXPECT_TRUE(f.fixture.questions.asked.empty());
}

// The popup claims a transfer, but the job table is empty and no printer is current. With device 0
// in the list, an abort that fell back to index 0 would be recorded and fail the test.
TEST(BlockingPopupFlowTest, CancelWithoutATransferingJobNeverAddressesAPrinterByDefault) {
  PrintFixture f;
  f.addPrinter(0);
  f.popups().showTransferringKorvoFilePopup();
  f.delegate->printers().setCurrentPrinterIndex(-1);
  f.popups().cancelTransfer();
  EXPECT_TRUE(f.fixture.printers.commandsStartingWith(QStringLiteral("abortFileTransfer")).isEmpty());
}

}  // namespace
