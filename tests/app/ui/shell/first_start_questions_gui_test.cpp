// A first start with no printer on the network, in the real main window
// with the program's message boxes: the Print tab's offline printer is
// current at once, with Save to Shelf and Save to Drive; and the two
// questions of the start, "No Printers Discovered" and the default printer
// dialog, come one at a time whichever is raised first, so the user's
// clicks in the dialog are never lost under the alert. Started with a
// model named, the shelf's help, the model's question, the Print tab's
// help and the default printer dialog come one after another, and none is
// left behind.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/adapters/system/MessageBoxIAlerts.h"
#include "app/core/base/VelmoraKeys.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterModel.h"
#include "app/core/shell/ModelLoadFlow.h"
#include "app/ui/common/CustomControls.h"
#include "app/ui/print/PrintTabCartridgePanel.h"
#include "app/ui/print/PrintTabView.h"
#include "app/ui/print/SlidingControl.h"
#include "app/ui/printers/DefaultKorvoSelectionDialog.h"
#include "tests/app/model_files.h"
#include "tests/app/qt_wait.h"
#include "tests/app/ui/shell/window_fixture.h"

namespace {

// What the user saw of each message box, answered with its first button.
struct SeenAlert {
  QString text;
  bool dialogShownToo = false;
};

// The main window of a first start (no first-use help seen, no default
// printer chosen) with the shelf's help already passed.
struct FirstStart {
  FirstStart() : window(false) {
    window.fixture.questionPort = &messageBoxes;
    window.delegate = window.fixture.makeDelegate();
    window.delegate->applicationDidFinishLaunching();
    window.fixture.settings.saveVelmoraData(true, QLatin1String(VelmoraKeys::kFirstShelfProgressHelp));
    MainWindowShell& c = window.makeController();
    c.window()->resize(1280, 800);
    c.window()->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(c.window()));
  }
  MainWindowShell& controller() { return *window.controller; }
  PrintTabView& tab() { return *controller().printTabView(); }
  DefaultKorvoSelectionDialog* dialog() {
    DefaultKorvoSelectionDialog* shown = controller().defaultKorvoSelectionDialog();
    return shown && shown->isVisible() ? shown : nullptr;
  }
  void openPrintTab() { QTest::mouseClick(controller().tabButton(kPrintTab), Qt::LeftButton); }
  // The discovery run of the start ended with no printer.
  void noPrinterFound() { window.fixture.printers.discover(-1, std::nullopt); }

  static QMessageBox* shownMessageBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      if (box && box->isVisible()) return box;
    }
    return nullptr;
  }
  // The user looks every few milliseconds: `act` runs at each look; a
  // message box is noted, with whether the dialog was shown beside it, and
  // answered.
  void watch(std::function<void()> act) {
    QObject::connect(&look, &QTimer::timeout, [this, act = std::move(act)] {
      act();
      QMessageBox* box = shownMessageBox();
      if (!box || box == answered) return;
      answered = box;
      alerts.append({box->text(), dialog() != nullptr});
      box->buttons().constFirst()->click();
    });
    look.start(20);
  }

  MessageBoxIAlerts messageBoxes;
  WindowFixture window;
  QTimer look;
  QPointer<QMessageBox> answered;
  QList<SeenAlert> alerts;
};

TEST(FirstStartQuestionsGuiTest, TheOfflinePrinterIsCurrentAtOnceAndTheDialogIsAnsweredBeforeTheAlert) {
  FirstStart f;
  f.openPrintTab();
  // Before any default printer is chosen: the offline printer of the
  // stored type is current, in the list and in the carousel, and the tab
  // offers to save for it.
  const PrinterListModel& printers = f.window.delegate->printers();
  const std::shared_ptr<PrinterModel> current = printers.currentPrinterModel();
  EXPECT_TRUE(current && current->isOffline);
  QListView* list = f.tab().printerList();
  EXPECT_EQ(list->currentIndex().row(), printers.currentPrinterIndex());
  EXPECT_TRUE(list->selectionModel()->isSelected(list->currentIndex()));
  SlidingControl* carousel = f.tab().cartridgePanel()->carousel();
  EXPECT_EQ(carousel->titles().value(carousel->logic().currentPrinterIndex()), QStringLiteral("Offline Verdalo"));
  EXPECT_EQ(f.tab().printButton()->text(), QStringLiteral("Save to Shelf"));
  EXPECT_TRUE(f.tab().saveToUsbButton()->isVisible());

  // The print help, then the default printer dialog.
  ASSERT_NE(f.controller().helpOverlay(), nullptr);
  QTest::mouseClick(f.controller().helpOverlay()->igotitButton, Qt::LeftButton);
  ASSERT_NE(f.dialog(), nullptr);
  // The discovery run ends while the user is about to choose: the user
  // clicks Korvo and Set once.
  f.noPrinterFound();
  bool chose = false;
  f.watch([&] {
    DefaultKorvoSelectionDialog* dialog = f.dialog();
    if (chose || !dialog) return;
    chose = true;
    // A window under a modal one gets no click: the user's are lost then.
    if (QApplication::activeModalWidget() != dialog) return;
    QTest::mouseClick(dialog->korToggleButton(), Qt::LeftButton);
    QTest::mouseClick(dialog->setButton(), Qt::LeftButton);
  });
  EXPECT_TRUE(waitUntil([&] { return !f.alerts.isEmpty() && !f.dialog(); }));
  ASSERT_EQ(f.alerts.size(), 1);
  EXPECT_EQ(f.alerts.constFirst().text, QStringLiteral("No Printers Discovered"));
  EXPECT_FALSE(f.alerts.constFirst().dialogShownToo);
  // The first clicks counted.
  EXPECT_EQ(f.window.fixture.settings.getVelmoraDataforKey(QLatin1String(VelmoraKeys::kDefaultKorvo)).toString(),
            QStringLiteral("KORVO"));
  ASSERT_TRUE(printers.currentPrinterModel());
  EXPECT_EQ(printers.currentPrinterModel()->printerName, QStringLiteral("Offline Korvo"));
}

TEST(FirstStartQuestionsGuiTest, TheDefaultPrinterDialogWaitsForAnOpenAlert) {
  FirstStart f;
  // The print help was seen before; the dialog comes a second after the
  // Print tab opened, while the alert is open.
  f.window.fixture.settings.saveVelmoraData(true, QLatin1String(VelmoraKeys::kFirstPrintHelp));
  f.openPrintTab();
  f.noPrinterFound();
  bool secondPassed = false;
  f.watch([&] {
    if (secondPassed || !FirstStart::shownMessageBox()) return;
    secondPassed = true;
    f.window.fixture.scheduler.advance(std::chrono::seconds(1));
  });
  EXPECT_TRUE(waitUntil([&] { return !f.alerts.isEmpty() && f.dialog(); }));
  ASSERT_EQ(f.alerts.size(), 1);
  EXPECT_FALSE(f.alerts.constFirst().dialogShownToo);
  ASSERT_NE(f.dialog(), nullptr);
  EXPECT_EQ(QApplication::activeModalWidget(), f.dialog());
  f.dialog()->close();
}

// What the user sees at a look: each help overlay, message box and dialog
// on screen, by its name.
QStringList questionsOnScreen(MainWindowShell& c) {
  QStringList shown;
  if (c.shelfHelp() && c.shelfHelp()->isVisible()) shown.append(QStringLiteral("shelf help"));
  if (c.helpOverlay() && c.helpOverlay()->isVisible()) shown.append(QStringLiteral("print help"));
  if (QMessageBox* box = FirstStart::shownMessageBox()) shown.append(box->text());
  DefaultKorvoSelectionDialog* dialog = c.defaultKorvoSelectionDialog();
  if (dialog && dialog->isVisible()) shown.append(dialog->windowTitle());
  return shown;
}

// A button the user can press: on screen and not covered by another
// overlay.
bool reachable(QAbstractButton* button) {
  if (!button || !button->isVisible()) return false;
  const QWidget* hit = QApplication::widgetAt(button->mapToGlobal(button->rect().center()));
  return hit && (hit == button || button->isAncestorOf(hit));
}

TEST(FirstStartQuestionsGuiTest, StartedWithAModelTheHelpsAndQuestionsComeOneAtATimeAndNoneIsLeft) {
  MessageBoxIAlerts messageBoxes;
  WindowFixture window(false);
  window.fixture.questionPort = &messageBoxes;
  window.delegate = window.fixture.makeDelegate();
  window.delegate->applicationDidFinishLaunching();
  // Named on the command line: on the shelf before the window loads.
  window.delegate->applicationOpenFiles({writeModelFile(window.temp.file(QStringLiteral("part.stl")))});
  ASSERT_TRUE(waitUntil([&] { return window.delegate->modelLoading().isIdle(); }));
  MainWindowShell& c = window.makeController();
  c.window()->resize(1280, 800);
  c.window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(c.window()));
  ASSERT_NE(c.shelfHelp(), nullptr);

  // The user answers what is on top, one press a look: "Yes" to the
  // model's question, and, once the model was due on the Print tab,
  // Continue, "I got it" and Set.
  QStringList seen;
  QStringList together;
  bool due = false;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    const QStringList shown = questionsOnScreen(c);
    if (shown.size() > 1) together.append(shown.join(QLatin1String(" + ")));
    for (const QString& name : shown) {
      if (!seen.contains(name)) seen.append(name);
    }
    if (QMessageBox* box = FirstStart::shownMessageBox()) {
      for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QLatin1String("Yes")) button->click();
      }
      return;
    }
    if (!due) return;
    if (c.shelfHelp() && reachable(c.shelfHelp()->continueButton)) {
      QTest::mouseClick(c.shelfHelp()->continueButton, Qt::LeftButton);
    } else if (c.helpOverlay() && reachable(c.helpOverlay()->igotitButton)) {
      QTest::mouseClick(c.helpOverlay()->igotitButton, Qt::LeftButton);
    } else if (DefaultKorvoSelectionDialog* dialog = c.defaultKorvoSelectionDialog()) {
      if (dialog->isVisible() && QApplication::activeModalWidget() == dialog) dialog->setButton()->click();
    }
  });
  look.start(20);
  // A second after the window loaded the model goes on to the Print tab.
  window.fixture.scheduler.advance(std::chrono::milliseconds(ModelLoadFlow::kDesktopOpenDelayMs));
  due = true;
  const auto defaultChosen = [&] {
    return window.fixture.settings.getVelmoraDataforKey(QLatin1String(VelmoraKeys::kIsDefaultKorvoSet)).toBool();
  };
  EXPECT_TRUE(waitUntil([&] { return defaultChosen() && questionsOnScreen(c).isEmpty(); }));
  look.stop();
  EXPECT_TRUE(together.isEmpty()) << qPrintable(together.join(QLatin1String("; ")));
  EXPECT_EQ(seen, (QStringList{QStringLiteral("shelf help"), QStringLiteral("Unanalyzed Model"),
                               QStringLiteral("print help"), QStringLiteral("Choose your printer")}));
  // Nothing dims the window any more, and the model is on the Print tab.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QWidget* overlay : c.window()->findChildren<QWidget*>()) {
    const bool help = qobject_cast<CustomShelfHelpOverlayWindowController*>(overlay) ||
                      qobject_cast<CustomPrintHelpOverlayWindowController*>(overlay);
    EXPECT_FALSE(help && overlay->isVisible()) << overlay->metaObject()->className();
  }
  EXPECT_EQ(window.delegate->navigation().selectedTab(), kPrintTab);
  EXPECT_EQ(window.delegate->printTabModel().globalListOfModels().size(), 1);
}

}  // namespace
