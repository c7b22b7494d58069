// The whole program, wired as main.cpp wires it, against a simulated printer
// on a loopback address, driven through its widgets as a user drives it:
// the program starts with the sample print file on its command line; the
// user watches the Print tab until the printer is listed, picks the file on
// the shelf, prints it, sends it and quits. The program's questions are answered as a user would answer them;
// any other question fails the run.
//
// The connectivity library is set up once per process and ended by the
// program's quit, so each suite runs the program once in a process of its
// own (ctest runs every suite alone).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "app/ui/print/PrintTabCartridgePanel.h"
#include "app/ui/print/SlidingControl.h"
#include "connectivity/Source/ZPBArchive.h"
#include "tests/app/e2e/program_profile.h"
#include "tests/app/e2e/scripted_user.h"
#include "tests/app/sample_print_file.h"
#include "tests/connectivity/Source/loopback_address.h"
#include "tests/connectivity/Source/scoped_put_end_timeout.h"
#include "tools/printer-sim/printer_simulator.h"

namespace {

using scripted_user::Answer;
using scripted_user::mainWindow;

// How often the user looks at the screen.
constexpr std::chrono::milliseconds kLookInterval{20};

struct Scenario {
  QString printFile;
  QString printerName;
  const printer_sim::PrinterSimulator* simulator = nullptr;
  // Quit while the file is on its way instead of after it arrived.
  bool quitDuringTransfer = false;
  // Print the model on the shelf (slice, send, build, pause, resume,
  // cancel) instead of sending the print file.
  bool printModel = false;
  // After the first Print, the print ends early and the user prints again.
  enum class Again { No, CancelWhileSlicing, CancelDuringTransfer, CancelWhilePrinting, TransferCut, PrinterRestarted };
  // Instead of pausing, the user watches the build to its end.
  bool watchToTheEnd = false;
  Again again = Again::No;
  // Before printing, the user looks at another printer and comes back.
  bool switchPrinters = false;
  // The printer goes off while the file is on its way, and comes back on.
  std::function<void()> stopPrinter;
  std::function<void()> startPrinterAgain;
  // The held build goes on to its end.
  std::function<void()> releaseBuild;
  QString supportFolder;
  std::vector<Answer> answers;

  // What the user saw.
  QStringList questions;
  QStringList failures;
  QStringList percentages;  // each new text of the transfer's percentage
  QString report;
  bool quitAsked = false;
  // The print-file folder's file the printer received, and the printer's
  // states the build went through (as the printer holds them).
  QString packedFile;
  QStringList statuses;  // each new status sentence of the print tab
  std::vector<int> buildStates;
  // The print tab once the first print ended: its status sentence and the
  // printer's state then; and the printer's state after the second Print.
  QString statusAfterEnd;
  int printerStateAfterEnd = -1;
  bool printEnabledAfterEnd = false;
  int secondBuildState = -1;
  // While the printer was away: the Print button's title and tooltip. At
  // the second Print: the printer the tab showed and the tooltip.
  QString printTitleWhileAway;
  QString printTipWhileAway;
  QString carouselAtSecondPrint;
  QString printTipAtSecondPrint;
  // The progress picture seen while the build ran: its percentage, and
  // whether its bottom was coloured and its top grey; what the tab said at
  // the build's end.
  QString progressPercentage;
  bool progressBottomColoured = false;
  bool progressTopGrey = false;
  QString statusAtTheEnd;
  bool progressHiddenAtTheEnd = false;
};

Scenario* scenario = nullptr;

template <class Widget>
Widget* shown(const char* name) {
  QMainWindow* window = mainWindow();
  if (!window) return nullptr;
  auto* widget = window->findChild<Widget*>(QLatin1String(name));
  return widget && widget->isVisible() ? widget : nullptr;
}

int rowWithText(const QListView& list, const QString& text) {
  for (int row = 0; row < list.model()->rowCount(); ++row) {
    if (list.model()->index(row, 0).data().toString().contains(text)) return row;
  }
  return -1;
}

void clickRow(QListView& list, int row) {
  const QModelIndex index = list.model()->index(row, 0);
  list.scrollTo(index);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(index).center());
}

bool hasFile(const printer_sim::Observed& observed, const std::string& name) { return observed.files.count(name) != 0; }

bool putAnnounced(const printer_sim::Observed& observed, const std::string& name) {
  for (const std::string& request : observed.requests) {
    if (request.find(name) != std::string::npos) return true;
  }
  return false;
}

enum class Step {
  WaitForPrinter,
  WaitForPrintFile,
  WaitForPrintTab,
  WaitForTransfer,
  WaitForEnd,
  WaitForModel,
  WaitForBuild,
  WaitForPause,
  WaitForResume,
  WaitForCancel,
  WaitForGeneration,
  WaitForTransferToCancel,
  WaitForPrintAgain,
  WaitForTransferToCut,
  WaitForPrinterAway,
  WaitForSecondBuild,
  WaitForProgress,
  WaitForBuildEnd,
  Quitting
};

// The user: looks at the screen every few milliseconds, answers the
// program's questions, and does the next step once the screen shows what it
// waits for.
class User : public scripted_user::User<Step> {
 public:
  User(Scenario& scenario, QObject* parent)
      : scripted_user::User<Step>(Step::WaitForPrinter, Step::Quitting, kLookInterval, scenario.failures,
                                  scenario.questions, parent),
        scenario_(scenario) {}

 private:
  void look() override {
    if (passFirstUseHelps()) return;
    if (QWidget* modal = QApplication::activeModalWidget()) {
      answer(modal, scenario_.answers);
      return;
    }
    const bool gaveUp = gaveUpWaiting([this] {
      const printer_sim::Observed printer = scenario_.simulator->Snapshot();
      return QStringLiteral(" (printer state %1, %2 files; questions: %3; status: %4)")
          .arg(printer.printerState)
          .arg(printer.files.size())
          .arg(scenario_.questions.join(QLatin1Char('|')), scenario_.statuses.join(QLatin1Char('|')));
    });
    if (gaveUp) return;
    watchPercentage();
    watchStatus();
    switch (step()) {
      case Step::WaitForPrinter:
        return findPrinter();
      case Step::WaitForPrintFile:
        return choosePrintFile();
      case Step::WaitForPrintTab:
        return send();
      case Step::WaitForTransfer:
        return watchTransfer();
      case Step::WaitForEnd:
        return quitAfterTransfer();
      case Step::WaitForModel:
        return printModel();
      case Step::WaitForBuild:
        return watchBuild();
      case Step::WaitForPause:
        return watchPause();
      case Step::WaitForResume:
        return watchResume();
      case Step::WaitForCancel:
        return watchCancel();
      case Step::WaitForGeneration:
        return cancelGeneration();
      case Step::WaitForTransferToCancel:
        return cancelTransfer();
      case Step::WaitForPrintAgain:
        return printAgain();
      case Step::WaitForTransferToCut:
        return cutTransfer();
      case Step::WaitForPrinterAway:
        return watchPrinterAway();
      case Step::WaitForSecondBuild:
        return watchSecondBuild();
      case Step::WaitForProgress:
        return watchProgress();
      case Step::WaitForBuildEnd:
        return watchBuildEnd();
      case Step::Quitting:
        return;
    }
  }

  // The user looks at the Print tab until the printer is listed.
  void findPrinter() {
    auto* printTab = shown<QPushButton>("printTab");
    if (!printTab) return;
    auto* printers = shown<QListView>("printerList");
    if (!printers) return click(printTab);
    if (rowWithText(*printers, scenario_.printerName) < 0) return;
    next(Step::WaitForPrintFile);
  }

  // The print tab shows the model from the shelf; the user picks the
  // printer and presses Print.
  void printModel() {
    auto* printers = shown<QListView>("printerList");
    auto* print = shown<QPushButton>("printButton");
    if (!printers || !print) return;
    const int printer = rowWithText(*printers, scenario_.printerName);
    if (printer < 0) return;
    if (scenario_.switchPrinters && !switchedAway_ && printers->model()->rowCount() > 1) {
      switchedAway_ = true;
      return clickRow(*printers, printer == 0 ? 1 : 0);
    }
    if (printers->currentIndex().row() != printer) return clickRow(*printers, printer);
    if (!print->isEnabled()) return;
    using Again = Scenario::Again;
    switch (scenario_.again) {
      case Again::CancelWhileSlicing:
        next(Step::WaitForGeneration);
        break;
      case Again::CancelDuringTransfer:
        next(Step::WaitForTransferToCancel);
        break;
      case Again::TransferCut:
        next(Step::WaitForPrintAgain);
        break;
      case Again::PrinterRestarted:
        next(Step::WaitForTransferToCut);
        break;
      default:
        next(Step::WaitForBuild);
        break;
    }
    click(print);
  }

  // korvoit slices: the user cancels the popup.
  void cancelGeneration() {
    auto* cancel = shown<QPushButton>("cancelTransferButton");
    if (!shown<QWidget>("blockingPopup") || !cancel || cancel->text() != QStringLiteral("Cancel")) return;
    next(Step::WaitForPrintAgain);
    click(cancel);
  }

  // The file is on its way (the printer holds it): the user cancels.
  void cancelTransfer() {
    auto* cancel = shown<QPushButton>("cancelTransferButton");
    if (!shown<QWidget>("blockingPopup") || !cancel || !putAnnounced(scenario_.simulator->Snapshot(), ".korvo3"))
      return;
    next(Step::WaitForPrintAgain);
    click(cancel);
  }

  // The file is on its way: the printer goes off.
  void cutTransfer() {
    if (!shown<QWidget>("blockingPopup") || !putAnnounced(scenario_.simulator->Snapshot(), ".korvo3")) return;
    next(Step::WaitForPrinterAway);
    scenario_.stopPrinter();
  }

  // The printer is no longer listed (the tab shows the offline printer):
  // it comes back on.
  void watchPrinterAway() {
    auto* printers = shown<QListView>("printerList");
    auto* print = shown<QPushButton>("printButton");
    if (!printers || !print || rowWithText(*printers, scenario_.printerName) >= 0) return;
    if (shown<QWidget>("blockingPopup")) return;
    scenario_.printTitleWhileAway = print->text();
    scenario_.printTipWhileAway = print->toolTip();
    next(Step::WaitForPrintAgain);
    scenario_.startPrinterAgain();
  }

  // The print ended: the tab shows what the printer says, and Print is
  // there again; the user prints once more.
  void printAgain() {
    const int state = printerState();
    auto* print = shown<QPushButton>("printButton");
    auto* status = shown<QLabel>("buildStatus");
    if (state == 7 || state == 8 || state == 4 || !print || !status || shown<QWidget>("blockingPopup")) return;
    if (status->text() != QStringLiteral("%1 is ready").arg(scenario_.printerName) || !print->isEnabled()) return;
    scenario_.statusAfterEnd = status->text();
    scenario_.printerStateAfterEnd = state;
    scenario_.printEnabledAfterEnd = print->isEnabled();
    scenario_.printTipAtSecondPrint = print->toolTip();
    // The printer the carousel over the cartridges shows.
    if (auto* panel = shown<QWidget>("cartridgePanel")) {
      SlidingControl* carousel = static_cast<PrintTabCartridgePanel*>(panel)->carousel();
      scenario_.carouselAtSecondPrint = carousel->titles().value(carousel->logic().currentPrinterIndex());
    }
    next(Step::WaitForSecondBuild);
    click(print);
  }

  // The build under way (20 % to 80 %): the picture is coloured from the
  // bottom.
  void watchProgress() {
    auto* picture = shown<QLabel>("progressPicture");
    auto* percentage = shown<QLabel>("percentageText");
    if (!picture || !percentage) return;
    const int percent = QStringView(percentage->text()).chopped(1).toInt();
    if (percent < 20 || percent > 80) return;
    const QImage image = picture->pixmap().toImage();
    if (image.isNull()) return;
    scenario_.progressPercentage = percentage->text();
    // Some model pixel of the lowest tenth is red, none of the highest tenth.
    const auto rows = [&](int from, int to, auto&& test) {
      for (int y = from; y < to; ++y) {
        for (int x = 0; x < image.width(); ++x) {
          const QRgb pixel = image.pixel(x, y);
          if (qAlpha(pixel) > 0 && test(pixel)) return true;
        }
      }
      return false;
    };
    const auto red = [](QRgb p) { return qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60; };
    scenario_.progressBottomColoured = rows(image.height() * 9 / 10, image.height(), red);
    scenario_.progressTopGrey = !rows(0, image.height() / 10, red);
    next(Step::WaitForBuildEnd);
    scenario_.releaseBuild();
  }

  // The printer reports the build finished: the tab says so and the
  // picture goes with the build's print job.
  void watchBuildEnd() {
    auto* status = shown<QLabel>("buildStatus");
    if (printerState() != 11 || !status || status->text() != QStringLiteral("%1 is ready").arg(scenario_.printerName))
      return;
    if (shown<QLabel>("progressPicture")) return;
    scenario_.statusAtTheEnd = status->text();
    scenario_.progressHiddenAtTheEnd = true;
    quit();
  }

  void watchSecondBuild() {
    auto* status = shown<QLabel>("buildStatus");
    if (printerState() != 7 || !status || !status->text().contains(QStringLiteral("is printing"))) return;
    scenario_.secondBuildState = printerState();
    quit();
  }

  int printerState() const { return scenario_.simulator->Snapshot().printerState; }

  void noteBuildState() {
    const int state = printerState();
    if (scenario_.buildStates.empty() || scenario_.buildStates.back() != state) scenario_.buildStates.push_back(state);
  }

  void watchStatus() {
    QMainWindow* window = mainWindow();
    auto* status = window ? window->findChild<QLabel*>(QStringLiteral("buildStatus")) : nullptr;
    if (!status || status->text().isEmpty()) return;
    if (scenario_.statuses.isEmpty() || scenario_.statuses.constLast() != status->text()) {
      scenario_.statuses.append(status->text());
    }
  }

  // The file arrived whole, the glue prompt was answered, the printer
  // builds and the tab says so: the user pauses.
  void watchBuild() {
    if (printerState() != 7) return;
    auto* status = shown<QLabel>("buildStatus");
    auto* pause = shown<QPushButton>("pauseResumeButton");
    if (!status || !pause || !status->text().contains(QStringLiteral("is printing")) || !pause->isEnabled()) return;
    const QStringList packed = QDir(scenario_.supportFolder + QStringLiteral("/KorvoFiles"))
                                   .entryList({QStringLiteral("*.korvo3")}, QDir::Files);
    if (packed.size() != 1) return giveUp(QStringLiteral("print files: %1").arg(packed.join(QLatin1Char(' '))));
    scenario_.packedFile = scenario_.supportFolder + QStringLiteral("/KorvoFiles/") + packed.constFirst();
    // The new print file is on the shelf.
    QMainWindow* window = mainWindow();
    auto* shelf = window ? window->findChild<QListView*>(QStringLiteral("shelfList")) : nullptr;
    if (!shelf || rowWithText(*shelf, QFileInfo(packed.constFirst()).completeBaseName()) < 0) return;
    noteBuildState();
    if (scenario_.watchToTheEnd) return next(Step::WaitForProgress);
    if (scenario_.again == Scenario::Again::CancelWhilePrinting) {
      auto* cancel = shown<QPushButton>("cancelBuildButton");
      if (!cancel || !cancel->isEnabled()) return;
      next(Step::WaitForPrintAgain);
      return click(cancel);
    }
    next(Step::WaitForPause);
    click(pause);
  }

  // The printer paused and the tab offers Resume.
  void watchPause() {
    auto* resume = shown<QPushButton>("pauseResumeButton");
    if (printerState() != 8 || !resume || resume->text() != QStringLiteral("Resume")) return;
    noteBuildState();
    next(Step::WaitForResume);
    click(resume);
  }

  // The printer builds again: the user cancels the build.
  void watchResume() {
    auto* cancel = shown<QPushButton>("cancelBuildButton");
    auto* pause = shown<QPushButton>("pauseResumeButton");
    if (printerState() != 7 || !cancel || !pause || pause->text() != QStringLiteral("Pause")) return;
    noteBuildState();
    next(Step::WaitForCancel);
    click(cancel);
  }

  void watchCancel() {
    const int state = printerState();
    if (state == 7 || state == 8 || state == 4) return;
    noteBuildState();
    quit();
  }

  // The file on the shelf: the user passes the start page, picks the file
  // and prints it with the bar over the shelf.
  void choosePrintFile() {
    QListView* shelf = shown<QListView>("shelfList");
    if (!shelf) {
      if (auto* skip = shown<QPushButton>("shelfSkipButton")) return click(skip);
      auto* shelfTab = shown<QPushButton>("shelfTab");
      if (!shelfTab) return;
      return click(shelfTab);
    }
    const int file = rowWithText(*shelf, QStringLiteral("cube"));
    if (file < 0) return;
    if (!shelf->selectionModel()->isRowSelected(file, QModelIndex())) return clickRow(*shelf, file);
    auto* print = shown<QPushButton>("shelfPrintButton");
    if (!print) return;
    next(scenario_.printModel ? Step::WaitForModel : Step::WaitForPrintTab);
    click(print);
  }

  // The print tab names the file; the user picks the printer and sends.
  void send() {
    auto* printers = shown<QListView>("printerList");
    auto* label = shown<QLabel>("printFileLabel");
    auto* send = shown<QPushButton>("sendButton");
    if (!printers || !label || !send || !label->text().contains(QStringLiteral("cube.korvo3"))) return;
    const int printer = rowWithText(*printers, scenario_.printerName);
    if (printer < 0) return;
    if (printers->currentIndex().row() != printer) return clickRow(*printers, printer);
    if (!send->isEnabled()) return;
    next(Step::WaitForTransfer);
    click(send);
  }

  void watchPercentage() {
    QMainWindow* window = mainWindow();
    auto* percent = window ? window->findChild<QLabel*>(QStringLiteral("transferPercentText")) : nullptr;
    if (!percent || percent->text().isEmpty()) return;
    if (scenario_.percentages.isEmpty() || scenario_.percentages.constLast() != percent->text()) {
      scenario_.percentages.append(percent->text());
    }
  }

  void watchTransfer() {
    if (scenario_.quitDuringTransfer) {
      // The popup shows the transfer, and the printer took the request.
      if (!shown<QWidget>("blockingPopup") || !putAnnounced(scenario_.simulator->Snapshot(), "cube.korvo3")) return;
      return quit();
    }
    auto* report = shown<QLabel>("transferReport");
    if (!report || report->text().isEmpty()) return;
    scenario_.report = report->text();
    next(Step::WaitForEnd);
  }

  // The printer keeps the file once its last byte came.
  void quitAfterTransfer() {
    if (!hasFile(scenario_.simulator->Snapshot(), "cube.korvo3")) return;
    quit();
  }

  void quit() {
    next(Step::Quitting);
    scenario_.quitAsked = true;
    later([] {
      if (QMainWindow* window = mainWindow()) window->close();
    });
  }

  Scenario& scenario_;
  bool switchedAway_ = false;
};

// The user sits down when the program's application object exists.
void userSitsDown() { scripted_user::sitDown<User>(scenario); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(userSitsDown)

namespace {

// The threads of this process whose names start with `prefix`.
std::vector<std::string> threadsNamed(const std::string& prefix) {
  std::vector<std::string> found;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind(prefix, 0) == 0) found.push_back(name);
  }
  return found;
}

class VelmoraPrintTest : public testing::Test {
 protected:
  void SetUp() override {
    if (ranInThisProcess_) GTEST_SKIP() << "the program runs once per process; run this suite on its own";
    ASSERT_TRUE(home_.isValid());
    // A profile of its own; discovery on the simulator's address only.
    ASSERT_TRUE(program_profile::make(home_.path()));

    QString error;
    scenario_.printFile = makeSamplePrintFile(home_.path() + QStringLiteral("/work"), &error);
    ASSERT_FALSE(scenario_.printFile.isEmpty()) << error.toStdString();
  }

  void TearDown() override {
    if (simulator_) simulator_->Stop();
    scenario = nullptr;
  }

  void startPrinter(const printer_sim::SimulatorOptions& options) {
    simulator_ = std::make_unique<printer_sim::PrinterSimulator>(options);
    std::string error;
    ASSERT_TRUE(simulator_->Start(error)) << error;
    setenv("VELMORA_DISCOVERY_TARGET", options.address.c_str(), 1);
    scenario_.simulator = simulator_.get();
    scenario_.printerName = QString::fromStdString(printer_sim::DefaultDeviceName(options.address));
  }

  // Runs the program with the print file on its command line; its exit
  // status.
  int runProgram() {
    ranInThisProcess_ = true;
    scenario = &scenario_;
    // The file opened at start goes on to the Print tab once the window has
    // loaded (before the printer is listed, a print file cannot go there);
    // picking it again on the shelf replaces it.
    scenario_.answers.push_back(
        {QStringLiteral("There are models already loaded in the 3D View"), QStringLiteral("Replace Existing")});
    scenario_.answers.push_back(
        {QStringLiteral("No printer detected on the network. Cannot print file."), QStringLiteral("Ok")});
    return scripted_user::runProgram({(openOnStart_.isEmpty() ? scenario_.printFile : openOnStart_).toStdString()});
  }

  // The program opens the sample cube at start; the user prints it from
  // the Print tab.
  void printTheSampleCube() {
    const QString model = home_.path() + QStringLiteral("/work/cube.stl");
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SAMPLES_DIR "/cube_Left.stl"), model));
    openOnStart_ = model;
    scenario_.printModel = true;
    scenario_.supportFolder = home_.path() + QStringLiteral("/support");
  }

  // A build goes on as the program asks how far it got, every few seconds:
  // it is held half way, so that a user who waits for it printing finds it
  // printing however slowly the machine runs.
  static printer_sim::SimulatorOptions printerOptions() {
    printer_sim::SimulatorOptions options;
    options.address = loopback_address::Unique();
    options.holdBuildAtPercent = 50;
    return options;
  }

  static bool ranInThisProcess_;
  // The file the program opens at start (empty: the sample print file).
  QString openOnStart_;
  QTemporaryDir home_;
  Scenario scenario_;
  std::unique_ptr<printer_sim::PrinterSimulator> simulator_;
  // Simulators stopped for good (their records stay readable).
  std::vector<std::unique_ptr<printer_sim::PrinterSimulator>> stopped_;
};

bool VelmoraPrintTest::ranInThisProcess_ = false;

const Answer kPrintAnyway{QStringLiteral("Do you want to continue printing anyway?"), QStringLiteral("Yes")};
const Answer kExit{QStringLiteral("Are you sure you want to exit the application?"), QStringLiteral("Yes")};
// Once a print file arrived the program asks for glue before it starts the build.
const Answer kGlue{QStringLiteral("Go put glue on"), QStringLiteral("OK")};

// The file goes to the printer whole, the program shows it all sent, and
// quits with every thread of the library ended.
class SendAndQuitTest : public VelmoraPrintTest {};

TEST_F(SendAndQuitTest, TheFileArrivesWholeAndTheProgramEndsCleanly) {
  startPrinter(printerOptions());
  scenario_.answers = {kPrintAnyway, kGlue, kExit};

  EXPECT_EQ(runProgram(), 0);

  EXPECT_TRUE(scenario_.failures.isEmpty()) << scenario_.failures.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(scenario_.report, QStringLiteral("cube.korvo3 was sent to %1.").arg(scenario_.printerName));
  ASSERT_FALSE(scenario_.percentages.isEmpty());
  EXPECT_EQ(scenario_.percentages.constLast(), QStringLiteral("100 % complete"));
  QFile sent(scenario_.printFile);
  ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
  const QByteArray bytes = sent.readAll();
  const printer_sim::Observed printer = simulator_->Snapshot();
  ASSERT_TRUE(hasFile(printer, "cube.korvo3"));
  EXPECT_EQ(printer.files.at("cube.korvo3"), bytes.toStdString());
  EXPECT_EQ(threadsNamed("qrn-"), std::vector<std::string>{});
  EXPECT_EQ(threadsNamed("app-bridge"), std::vector<std::string>{});
}

// Quitting while the printer takes no more bytes: the user confirms, the
// transfer is abandoned, and the program still ends at once and cleanly.
class QuitDuringTransferTest : public VelmoraPrintTest {};

TEST_F(QuitDuringTransferTest, TheProgramEndsCleanlyWhileTheFileIsOnItsWay) {
  printer_sim::SimulatorOptions options = printerOptions();
  options.holdData = true;
  startPrinter(options);
  scenario_.quitDuringTransfer = true;
  const Answer quitAnyway{QStringLiteral("File transfer in progress. Quit anyway?"), QStringLiteral("Quit anyway")};
  scenario_.answers = {kPrintAnyway, kExit, quitAnyway};

  EXPECT_EQ(runProgram(), 0);

  EXPECT_TRUE(scenario_.failures.isEmpty()) << scenario_.failures.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(scenario_.quitAsked);
  EXPECT_TRUE(scenario_.questions.contains(quitAnyway.question));
  EXPECT_FALSE(hasFile(simulator_->Snapshot(), "cube.korvo3"));
  EXPECT_EQ(threadsNamed("qrn-"), std::vector<std::string>{});
  EXPECT_EQ(threadsNamed("app-bridge"), std::vector<std::string>{});
}

// The user prints the sample cube from the shelf: korvoit slices it, the
// print file is packed and sent, the glue prompt is answered, the build
// starts, and pause, resume and cancel reach the printer.
class PrintModelTest : public VelmoraPrintTest {};

TEST_F(PrintModelTest, TheModelIsSlicedSentBuiltPausedResumedAndCancelled) {
  startPrinter(printerOptions());
  ASSERT_NO_FATAL_FAILURE(printTheSampleCube());
  const Answer cancel{QStringLiteral("Are you sure you want to cancel the print?"), QStringLiteral("YES")};
  scenario_.answers = {kPrintAnyway, kGlue, cancel, kExit};

  EXPECT_EQ(runProgram(), 0);

  EXPECT_TRUE(scenario_.failures.isEmpty()) << scenario_.failures.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(
      scenario_.questions.contains(QStringLiteral("Go put glue on %1's print plate").arg(scenario_.printerName)))
      << scenario_.questions.join(QLatin1Char('\n')).toStdString();
  ASSERT_FALSE(scenario_.packedFile.isEmpty());
  QFile packed(scenario_.packedFile);
  ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
  const QByteArray bytes = packed.readAll();
  ASSERT_FALSE(bytes.isEmpty());
  const printer_sim::Observed printer = simulator_->Snapshot();
  const std::string name = QFileInfo(scenario_.packedFile).fileName().toStdString();
  ASSERT_TRUE(hasFile(printer, name));
  EXPECT_EQ(printer.files.at(name), bytes.toStdString());
  // The status picture the printer shows, made from the status BMP in
  // colour and in grey: 156 by 156 (its width and height head the file).
  using namespace VarEze::ZPBArchive;
  for (FileIdentifier id : {FILE_ID_PREVIEW_ELEVATION, FILE_ID_PREVIEW_ELEVATION_GREYSCALE}) {
    const QString out = home_.path() + QStringLiteral("/status.mrl");
    ASSERT_EQ(FileOperations::ReadFileFromZPB(scenario_.packedFile.toStdString(), id, out.toStdString()), 0) << id;
    QFile status(out);
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    const QByteArray head = status.read(4);
    ASSERT_EQ(head.size(), 4);
    const auto at = [&head](int i) { return static_cast<int>(static_cast<unsigned char>(head[i])); };
    EXPECT_EQ(at(0) << 8 | at(1), 156) << id;
    EXPECT_EQ(at(2) << 8 | at(3), 156) << id;
  }
  // Printing, paused, printing again, then no build.
  ASSERT_EQ(scenario_.buildStates.size(), 4u);
  EXPECT_EQ(scenario_.buildStates[0], 7);
  EXPECT_EQ(scenario_.buildStates[1], 8);
  EXPECT_EQ(scenario_.buildStates[2], 7);
  const QString paused = QStringLiteral("%1 is paused").arg(scenario_.printerName);
  EXPECT_TRUE(std::any_of(scenario_.statuses.cbegin(), scenario_.statuses.cend(), [&](const QString& status) {
    return status.startsWith(paused);
  })) << scenario_.statuses.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(threadsNamed("qrn-"), std::vector<std::string>{});
}

// The print ends early in one of four ways; each leaves the Print tab showing
// what the printer really does, with Print enabled, and a second Print
// prints. One suite per way: the program runs once per process.
class PrintAgainTest : public VelmoraPrintTest {
 protected:
  void printTwice(Scenario::Again again, printer_sim::SimulatorOptions options, std::vector<Answer> extra) {
    startPrinter(options);
    ASSERT_NO_FATAL_FAILURE(printTheSampleCube());
    scenario_.again = again;
    scenario_.answers = {kPrintAnyway, kGlue, kExit};
    scenario_.answers.insert(scenario_.answers.end(), extra.begin(), extra.end());

    EXPECT_EQ(runProgram(), 0);

    EXPECT_TRUE(scenario_.failures.isEmpty()) << scenario_.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(scenario_.statusAfterEnd, QStringLiteral("%1 is ready").arg(scenario_.printerName));
    EXPECT_EQ(scenario_.printerStateAfterEnd, 0);
    EXPECT_TRUE(scenario_.printEnabledAfterEnd);
    EXPECT_EQ(scenario_.secondBuildState, 7);
    EXPECT_EQ(threadsNamed("qrn-"), std::vector<std::string>{});
  }
};

class CancelWhilePrintingTest : public PrintAgainTest {};

// A build sent from the application runs to its end: the tab shows the
// percentage and the picture filled to it, and at the end the print job
// goes, whether or not the status page was ever opened.
class BuildToTheEndTest : public VelmoraPrintTest {};

TEST_F(BuildToTheEndTest, TheProgressPictureFillsAndTheFinishedBuildLeavesNoJob) {
  printer_sim::SimulatorOptions options = printerOptions();
  // Each status question builds a fifth of it; the build waits at 40 % until
  // the user has seen its progress.
  options.buildStepPercent = 20;
  options.holdBuildAtPercent = 40;
  startPrinter(options);
  ASSERT_NO_FATAL_FAILURE(printTheSampleCube());
  scenario_.watchToTheEnd = true;
  scenario_.releaseBuild = [this] { simulator_->ReleaseBuild(); };
  scenario_.answers = {kPrintAnyway, kGlue, kExit};

  EXPECT_EQ(runProgram(), 0);

  EXPECT_TRUE(scenario_.failures.isEmpty()) << scenario_.failures.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(scenario_.progressPercentage.endsWith(QLatin1Char('%'))) << scenario_.progressPercentage.toStdString();
  EXPECT_TRUE(scenario_.progressBottomColoured);
  EXPECT_TRUE(scenario_.progressTopGrey);
  EXPECT_EQ(scenario_.statusAtTheEnd, QStringLiteral("%1 is ready").arg(scenario_.printerName));
  EXPECT_TRUE(scenario_.progressHiddenAtTheEnd);
}

// The requests of one method the printer received.
int requestsOf(const printer_sim::Observed& observed, int method) {
  const std::regex pattern("\"msg_method\"\\s*:\\s*" + std::to_string(method) + "\\b");
  return static_cast<int>(
      std::count_if(observed.requests.cbegin(), observed.requests.cend(),
                    [&](const std::string& request) { return std::regex_search(request, pattern); }));
}

TEST_F(CancelWhilePrintingTest, TheTabShowsThePrinterReadyAndASecondPrintPrints) {
  scenario_.switchPrinters = true;
  printTwice(Scenario::Again::CancelWhilePrinting, printerOptions(),
             {{QStringLiteral("Are you sure you want to cancel the print?"), QStringLiteral("YES")}});
  EXPECT_TRUE(scenario_.questions.contains(QStringLiteral("Are you sure you want to cancel the print?")));
  EXPECT_EQ(scenario_.buildStates.front(), 7);
  // Choosing the printer on the Print tab woke it and asked its print-jet
  // temperatures (asked once already when it connected).
  constexpr int kWakeUp = 25;
  constexpr int kExtruderTemperatures = 22;
  const printer_sim::Observed printer = simulator_->Snapshot();
  EXPECT_GE(requestsOf(printer, kWakeUp), 1);
  EXPECT_GE(requestsOf(printer, kExtruderTemperatures), 2);
}

class CancelDuringTransferTest : public PrintAgainTest {};

TEST_F(CancelDuringTransferTest, TheTabShowsThePrinterReadyAndASecondPrintPrints) {
  printer_sim::SimulatorOptions options = printerOptions();
  options.holdData = true;
  options.faultyPuts = 1;
  printTwice(Scenario::Again::CancelDuringTransfer, options, {});
  EXPECT_EQ(scenario_.questions.count(QStringLiteral("File Transfer Aborted!")), 0);
}

class CancelWhileSlicingTest : public PrintAgainTest {};

TEST_F(CancelWhileSlicingTest, TheTabShowsThePrinterReadyAndASecondPrintPrints) {
  printTwice(Scenario::Again::CancelWhileSlicing, printerOptions(),
             {{QStringLiteral("Print generation Cancelled"), QStringLiteral("Ok")}});
  EXPECT_TRUE(scenario_.questions.contains(QStringLiteral("Print generation Cancelled")));
  // The cancelled print put nothing on the printer.
  EXPECT_EQ(simulator_->Snapshot().files.size(), 1u);
}

// The printer goes off while the file is on its way and comes back on: it is
// the printer shown again without the user choosing it, and the next Print
// reaches it.
class PrinterRestartedTest : public PrintAgainTest {};

TEST_F(PrinterRestartedTest, ThePrinterIsShownAgainWhenItIsBackAndTheNextPrintReachesIt) {
  printer_sim::SimulatorOptions options = printerOptions();
  options.holdData = true;
  scenario_.stopPrinter = [this] { simulator_->Stop(); };
  scenario_.startPrinterAgain = [this, options] {
    printer_sim::SimulatorOptions again = options;
    again.holdData = false;
    stopped_.push_back(std::move(simulator_));
    simulator_ = std::make_unique<printer_sim::PrinterSimulator>(again);
    std::string error;
    if (!simulator_->Start(error)) ADD_FAILURE() << error;
    scenario_.simulator = simulator_.get();
  };
  printTwice(Scenario::Again::PrinterRestarted, options,
             {{QStringLiteral("File Transfer Aborted!"), QStringLiteral("OK")}});
  EXPECT_EQ(scenario_.printTitleWhileAway, QStringLiteral("Save to Shelf"));
  EXPECT_TRUE(
      scenario_.printTipWhileAway.startsWith(QStringLiteral("Slice the models and save the print file on the shelf")))
      << scenario_.printTipWhileAway.toStdString();
  EXPECT_EQ(scenario_.printTipAtSecondPrint, QStringLiteral("Slice the models and print them on the chosen printer"));
  EXPECT_EQ(scenario_.carouselAtSecondPrint, scenario_.printerName);
  // The file of the second Print arrived whole at the printer that came back.
  EXPECT_EQ(simulator_->Snapshot().files.size(), 1u);
}

class TransferCutTest : public PrintAgainTest {};

TEST_F(TransferCutTest, TheTransferEndsAbortedAndTheNextPrintGoesThrough) {
  // The printer takes every byte of the first file, then resets the data
  // connection and says nothing: the put ends failed at once, long before
  // this wait for the printer's word.
  const scoped_put_end_timeout::ScopedPutEndTimeout putEndTimeout(std::chrono::minutes(10));
  printer_sim::SimulatorOptions options = printerOptions();
  options.resetDataAfterLastByte = true;
  options.faultyPuts = 1;
  printTwice(Scenario::Again::TransferCut, options, {{QStringLiteral("File Transfer Aborted!"), QStringLiteral("OK")}});
  EXPECT_TRUE(scenario_.questions.contains(QStringLiteral("File Transfer Aborted!")));
  // Only the second file arrived whole.
  EXPECT_EQ(simulator_->Snapshot().files.size(), 1u);
}

}  // namespace
