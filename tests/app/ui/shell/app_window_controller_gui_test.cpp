// The main window's widgets as the shell flows drive them: headers and
// toolbar per tab, the blocking popup, the counted overlay, the login loop,
// the print-settings popover, the help overlay and the close button.
#include "app/ui/shell/BlockingOverlays.h"
#include "app/ui/shell/MainWindowShell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/core/account/SessionFlow.h"
#include "app/core/account/SharedLoginState.h"
#include "app/core/base/VelmoraKeys.h"
#include "app/core/print/PrewiewOverviewViewController.h"
#include "app/core/printers/OfflinePrinterList.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/ui/common/BlockingViews.h"
#include "app/ui/common/CartButton.h"
#include "app/ui/common/ColorFromHex.h"
#include "app/ui/common/InterfaceExtensions.h"
#include "app/ui/common/LeftMenuView.h"
#include "app/ui/common/LoginWindow.h"
#include "app/ui/common/OptionView.h"
#include "app/ui/common/RightMenuView.h"
#include "app/ui/print/PrewiewOverviewView.h"
#include "app/ui/print/PrintTabView.h"
#include "app/ui/printers/DefaultKorvoSelectionDialog.h"
#include "app/ui/shell/WindowPageFactory.h"
#include "tests/app/log_capture.h"
#include "tests/app/ui/print/fake_build.h"
#include "tests/app/ui/shell/window_fixture.h"

namespace {

// A tab's header has one of these two colours: 55A195 while its tab is current, 000000 otherwise.
// The tests compare whole lists of them, so a header that stays lit after its tab is left fails as
// surely as one that never lights.
const QColor kSelected = colorFromHexString(QStringLiteral("55A195"));
const QColor kPlain = colorFromHexString(QStringLiteral("000000"));

// The position in this list is the tab's own number, so a caller can build its expectation by
// filling four places with kPlain and writing kSelected at the current tab's index.
std::vector<QColor> headerColors(const MainWindowShell& c) {
  return {c.headerColor(0), c.headerColor(1), c.headerColor(2), c.headerColor(3)};
}

// The toolbar's controls a tab decides, in this order: settings, search,
// cart, right menu, shelf add, undo, preview, zoom in.
std::vector<bool> toolbar(const MainWindowShell& c) {
  // The option view is asked for each control's state. QWidget::isVisible would be false for a
  // control whose window has not been shown, and the test that calls this does not show the window
  // itself.
  const OptionView& v = *c.optionView();
  return {v.isControlShown(v.settingsButton()),      v.isControlShown(v.searchButton()),
          v.isControlShown(v.cartButton()),          v.isControlShown(v.rightMenuPanelDisplayButton()),
          v.isControlShown(v.addModelShelfButton()), v.isControlShown(v.undoObjectManipulation()),
          v.isControlShown(v.previewButton()),       v.isControlShown(v.zoomInButton())};
}

TEST(AppWindowControllerTest, OpensOnTheShelfWithItsVersionAndPanelsPutAway) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  EXPECT_EQ(c.getCurrentTab(), kShelfTab);
  EXPECT_EQ(c.appTabView()->currentWidget(), f.pages.shelf->view());
  EXPECT_EQ(headerColors(c), (std::vector<QColor>{kPlain, kPlain, kSelected, kPlain}));
  // One help overlay is up as soon as the window is made. Tests that wait for a connection message
  // or for the print help therefore call didContinueShelfHelp before anything else.
  EXPECT_EQ(c.shelfHelpOverlaysShown(), 1);
  EXPECT_EQ(c.versionTextField()->text(), QStringLiteral("Version 3.2.1"));
  EXPECT_EQ(c.leftMenuPanelView()->width(), MainWindowShell::kPanelWidth);
}

TEST(AppWindowControllerTest, HeadersToolbarAndTabPagesFollowEachTabButton) {
  // The flags in shown stand in the order toolbar returns them, and the two are compared as whole
  // vectors, so a control added to one must be added at the same place in the other.
  struct Case {
    int tab;
    std::vector<bool> shown;
  };
  // The shelf's row differs from the design and shop rows only in its fifth flag, the shelf add
  // button. The print tab must stay last: the check after the loop reads the page that the final
  // click left in front.
  const Case cases[] = {
      {kDesignTab, {false, true, true, true, false, false, false, false}},
      {kShopTab, {false, true, true, true, false, false, false, false}},
      {kShelfTab, {false, true, true, true, true, false, false, false}},
      {kPrintTab, {true, false, false, false, false, true, true, true}},
  };
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  // These are the object names of the tab buttons, indexed by tab number. The button is looked up
  // by name in the window, so renaming one there stops the test at the null check below.
  const char* const names[] = {"designTab", "shopTab", "shelfTab", "printTab"};
  for (const Case& test : cases) {
    QList<int> did;
    // The slot writes into did, which lives for one turn of the loop only. The connection is cut
    // right after the click, since otherwise the next turn's click would also call a slot whose
    // list is gone.
    auto connection = QObject::connect(&c, &MainWindowShell::didSelectTab, [&](int i) { did.append(i); });
    QPushButton* button = c.window()->findChild<QPushButton*>(QLatin1String(names[test.tab]));
    ASSERT_NE(button, nullptr) << names[test.tab];
    QTest::mouseClick(button, Qt::LeftButton);
    QObject::disconnect(connection);
    EXPECT_EQ(c.getCurrentTab(), test.tab) << test.tab;
    // The signal has to name the clicked tab at least once. Repeated or additional signals during
    // the same click are accepted, which is why the list is searched and not compared.
    EXPECT_TRUE(did.contains(test.tab)) << test.tab;
    EXPECT_EQ(toolbar(c), test.shown) << test.tab;
    std::vector<QColor> expected(4, kPlain);
    expected[static_cast<std::size_t>(test.tab)] = kSelected;
    EXPECT_EQ(headerColors(c), expected) << test.tab;
  }
  EXPECT_EQ(c.appTabView()->currentWidget(), static_cast<QWidget*>(c.printTabView()));
}

// The pages registered into the frame's tabs cost nothing until their tab
// shows: a web page's widget is made the first time, put into its own tab,
// and kept for the next time.
TEST(AppWindowControllerTest, ATabsPageIsMadeTheFirstTimeItsTabShowsAndKept) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  EXPECT_FALSE(f.pages.design->viewMade());
  EXPECT_FALSE(f.pages.shop->viewMade());
  // Until its first show the tab is held by a widget marked with the placeholder property. The
  // page's own widget later takes the same index, so the tab numbers stay valid through the
  // exchange.
  EXPECT_TRUE(c.appTabView()->widget(kDesignTab)->property("placeholder").toBool());

  QTest::mouseClick(c.tabButton(kDesignTab), Qt::LeftButton);
  ASSERT_TRUE(f.pages.design->viewMade());
  QWidget* design = f.pages.design->view();
  EXPECT_EQ(c.appTabView()->widget(kDesignTab), design);
  EXPECT_EQ(c.appTabView()->currentWidget(), design);
  EXPECT_FALSE(f.pages.shop->viewMade());

  // Leaving the tab and coming back must give the same pointer as before. A page made anew on each
  // visit would also show up as the current widget, but would differ from design.
  QTest::mouseClick(c.tabButton(kShelfTab), Qt::LeftButton);
  QTest::mouseClick(c.tabButton(kDesignTab), Qt::LeftButton);
  EXPECT_EQ(c.appTabView()->widget(kDesignTab), design);
  EXPECT_EQ(c.appTabView()->currentWidget(), design);
}

TEST(AppWindowControllerTest, PrintStatusViewTakesThePrintTabAndSettingsPageCoversTheTabs) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  // The mode decides which page the print tab leads to: 0 gives the print status page, 1 the
  // models' view. Each mode is set before printTabClicked, and the page is checked after that
  // call.
  f.delegate->printTabModel().setPrintMode(0);
  f.delegate->navigation().printTabClicked();
  EXPECT_EQ(c.appTabView()->currentWidget(), f.pages.printStatus->view());
  f.delegate->printTabModel().setPrintMode(1);
  f.delegate->navigation().printTabClicked();
  EXPECT_EQ(c.appTabView()->currentWidget(), static_cast<QWidget*>(c.printTabView()));

  f.delegate->navigation().settingsTabClicked();
  EXPECT_TRUE(c.appTabView()->isHidden());
  // The settings page is put into the container's layout while the tabs are hidden, and dismissing
  // it must take it out again. A page that was merely hidden would leave the count at 1 and pile
  // up with the next visit.
  EXPECT_EQ(c.containerView()->layout()->count(), 1);
  f.delegate->navigation().dismissSettingsView();
  EXPECT_FALSE(c.appTabView()->isHidden());
  EXPECT_EQ(c.containerView()->layout()->count(), 0);
}

// The model face's toolbar: undo, redo, the object tools, the view button,
// centring and zoom.
bool modelToolsShown(MainWindowShell& c) {
  const OptionView& v = *c.optionView();
  // The casts give all entries one type, which a braced list in a range-for needs, as the getters
  // return different widget classes. The first control found missing ends the check, so a failure
  // does not say which one it was.
  for (const QWidget* control :
       {static_cast<const QWidget*>(v.undoObjectManipulation()),
        static_cast<const QWidget*>(v.redoObjectManipulation()), static_cast<const QWidget*>(v.previewButton()),
        static_cast<const QWidget*>(v.center_align_button()), static_cast<const QWidget*>(v.zoomInButton()),
        static_cast<const QWidget*>(v.zoomOutButton())}) {
    if (!v.isControlShown(control)) return false;
  }
  // These four are asked directly. isVisibleTo is also false when a parent between the tool and
  // the window is hidden, so tools whose whole panel was put away count as missing, and the window
  // itself need not be on screen.
  for (const QWidget* tool :
       {static_cast<const QWidget*>(v.deleteButton()), static_cast<const QWidget*>(v.scaleModelButton()),
        static_cast<const QWidget*>(v.translateModelButton()), static_cast<const QWidget*>(v.rotateModelButton())}) {
    if (!tool->isVisibleTo(c.window())) return false;
  }
  return true;
}

// Several pages may hold a button with the same text, so only a visible one counts. isVisible
// needs a shown window: before show this returns null even for a button that exists, and callers
// must check for that.
QPushButton* buttonNamed(QWidget* in, const QString& text) {
  for (QPushButton* button : in->findChildren<QPushButton*>()) {
    if (button->text() == text && button->isVisible()) return button;
  }
  return nullptr;
}

// Settings, then Back, on the Print tab's models, through the window's own
// buttons and the program's settings page: every tool and the 3D view's
// face stay, and the shelf and back show that face again. So too while a
// build runs, and for models sent to the tab after the status page was
// chosen in the view popover.
TEST(AppWindowControllerTest, SettingsThenBackKeepsThePrintTabsToolsAndItsModelsFace) {
  // With false the fixture leaves the controller unmade. The settings page maker and the stored
  // flags below can then be in place before makeController builds the window.
  WindowFixture f(false);
  // Launched: the printers' events reach the printer list and the machine.
  f.delegate->applicationDidFinishLaunching();
  WindowPageFactory programPages({});
  // The settings page comes from the program's own factory in this test, so the Back button
  // pressed further down is the one the program shows and takes the real way back to the tabs.
  f.pages.makeSettingsPage = [&programPages](const MainWindowParts& p, WindowFrame& w) {
    return programPages.makePrinterSettingsPage(p, w);
  };
  // With kIsDefaultKorvoSet stored as true the default printer dialog stays away, as the print
  // help test further down checks. An extra dialog here would come between the clicks and the
  // tools being looked at.
  for (const char* key : {VelmoraKeys::kFirstPrintHelp, VelmoraKeys::kFirstShelfProgressHelp,
                          VelmoraKeys::kFirstPrintProgressHelp, VelmoraKeys::kIsDefaultKorvoSet}) {
    f.fixture.settings.saveVelmoraData(true, QLatin1String(key));
  }
  MainWindowShell& c = f.makeController();
  c.window()->resize(1280, 800);
  // The window has to be on screen from here on, because buttonNamed finds visible buttons only.
  c.window()->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(c.window()));
  QTest::mouseClick(c.tabButton(kPrintTab), Qt::LeftButton);
  PrintTabView* tab = c.printTabView();
  ASSERT_NE(tab, nullptr);
  ASSERT_TRUE(modelToolsShown(c));

  // Run three times, with when naming the stage in each failure message. A failed ASSERT in here
  // leaves the lambda and not the test, so the stages after it still run and may report failures
  // that follow from the first.
  auto settingsThenBack = [&](const char* when) {
    QPushButton* settings = buttonNamed(c.window(), QStringLiteral("Settings"));
    ASSERT_NE(settings, nullptr) << when;
    QTest::mouseClick(settings, Qt::LeftButton);
    ASSERT_TRUE(c.appTabView()->isHidden()) << when;
    // The search starts at the settings page and not at the window, so a Back button on another
    // page cannot be pressed by mistake.
    QPushButton* back = buttonNamed(c.settingsPage()->view(), QStringLiteral("Back"));
    ASSERT_NE(back, nullptr) << when;
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_FALSE(c.appTabView()->isHidden()) << when;
    EXPECT_EQ(c.appTabView()->currentWidget(), static_cast<QWidget*>(tab)) << when;
    EXPECT_TRUE(modelToolsShown(c)) << when;
    QTest::mouseClick(c.tabButton(kShelfTab), Qt::LeftButton);
    QTest::mouseClick(c.tabButton(kPrintTab), Qt::LeftButton);
    EXPECT_EQ(c.appTabView()->currentWidget(), static_cast<QWidget*>(tab)) << when << ", shelf and back";
    EXPECT_TRUE(modelToolsShown(c)) << when << ", shelf and back";
  };
  settingsThenBack("models");

  // The status page chosen in the view popover, then a model sent from the
  // shelf: the models' face again, and it stays.
  QTest::mouseClick(c.optionView()->previewButton(), Qt::LeftButton);
  // Looked up after the click on the view button and required to be visible, since the next click
  // is meant for a button inside it.
  auto* popover = tab->findChild<PrewiewOverviewView*>();
  ASSERT_NE(popover, nullptr);
  ASSERT_TRUE(popover->isVisible());
  QTest::mouseClick(popover->button(PrewiewOverviewViewController::Preview), Qt::LeftButton);
  ASSERT_EQ(c.appTabView()->currentWidget(), f.pages.printStatus->view());
  auto model = std::make_shared<QRNModel>();
  model->modelName = QStringLiteral("cube");
  model->modelFileName = QStringLiteral("cube.stl");
  model->supportedPrintOptions = QStringLiteral("korvo3");
  model->modelValidationComplete = true;
  // The answer is set before the call that asks and cleared after it. One left over would be there
  // for a later question in this test and steer it unnoticed.
  f.fixture.questions.answers = {IAlerts::kSecondButton};
  f.delegate->modelLoading().openInPrintTab({model});
  f.fixture.questions.answers.clear();
  ASSERT_EQ(c.appTabView()->currentWidget(), static_cast<QWidget*>(tab));
  settingsThenBack("models sent after the status page");

  // A build under way, shown on the tab beside the models.
  ASSERT_TRUE(fake_build::startBuild(f.fixture, *f.delegate, f.temp.path(), 40));
  QApplication::processEvents();
  ASSERT_EQ(c.appTabView()->currentWidget(), static_cast<QWidget*>(tab));
  // An enabled cancel button is the sign that the build is really under way. Without this check
  // the last round could pass while testing no more than the first one did.
  ASSERT_TRUE(tab->cancelBuildButton()->isEnabled());
  settingsThenBack("printing");
}

TEST(AppWindowControllerTest, BlockingPopupShowsTheFlowsTextsAndSwallowsClicks) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  c.window()->show();
  BlockingPopupFlow& popups = f.delegate->popups();
  popups.showKorvoFileGenerationPopup();
  // The reference is taken once, after the first show, and is read again after the flow has moved
  // on to the transfer. The flow must therefore reuse one popup and change its texts, not make a
  // second one.
  BlockingPopup& popup = *c.overlays().blockingPopup();
  EXPECT_TRUE(popup.isVisible());
  EXPECT_EQ(popup.blockingPopupMsg->text(), QStringLiteral("Generating print file. Please wait."));
  EXPECT_EQ(popup.cancelTransferBtn->text(), QStringLiteral("Cancel"));

  popups.showTransferringKorvoFilePopup();
  EXPECT_EQ(popup.blockingPopupTransferPercentText->text(), QStringLiteral("0 % complete"));
  EXPECT_EQ(popup.cancelTransferBtn->text(), QStringLiteral("Cancel Transfer"));
  // One call has to move both the label and the bar. They are checked apart because the label is
  // text built from the number, while the bar holds the number itself.
  popups.updateTransferPercentage(37);
  EXPECT_EQ(popup.blockingPopupTransferPercentText->text(), QStringLiteral("37 % complete"));
  EXPECT_EQ(popup.blockingPopupTransferProgressBar->value(), 37);

  // The popup takes the clicks meant for what it covers; its button cancels.
  QTest::mouseClick(&popup, Qt::LeftButton);
  EXPECT_TRUE(popup.isVisible());
  QTest::mouseClick(popup.cancelTransferBtn, Qt::LeftButton);
  EXPECT_FALSE(popup.isVisible());
  // Cancelling must also end the transfer in the flow's own state. A popup that only hid itself
  // would leave the flow believing that a transfer is still running.
  EXPECT_FALSE(popups.transferInProgress());
}

TEST(AppWindowControllerTest, ProgressOverlayCountsItsShowsAndNeverBelowZero) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  c.window()->show();
  c.overlays().hideProgressIndicator();  // before any show: nothing to change
  // The overlay is made by the first show, so a hide that comes earlier has to cope with there
  // being none. The reference below can be taken only after that show.
  EXPECT_EQ(c.overlays().customProgressView(), nullptr);
  c.overlays().showProgressIndicatorWithText(QStringLiteral("Deleting"));
  CustomProgressView& overlay = *c.overlays().customProgressView();
  EXPECT_EQ(overlay.displayedcount, 1);
  // Centred across, the spinner 16 pixels above the text, which ends at the middle.
  const QRect spinner = overlay.progressSpinner->geometry();
  const QRect text = overlay.customText->geometry();
  // QRect's right edge is left plus width minus 1, which moves the centre down by one. In an
  // overlay 800 wide, a child 100 wide starts at 350 and ends at 449; its centre is 399, which is
  // 800 / 2 - 1.
  EXPECT_EQ(spinner.center().x(), overlay.width() / 2 - 1);
  EXPECT_EQ(text.center().x(), overlay.width() / 2 - 1);
  // bottom() is the last row inside the rectangle, so one more is taken off to get the free rows.
  // With a spinner ending at row 283 and text starting at 300, the gap is 300 - 283 - 1 = 16.
  EXPECT_EQ(text.top() - spinner.bottom() - 1, 16);
  EXPECT_EQ(text.bottom() + 1, overlay.height() / 2);
  // The second show raises the count to 2, so the first hide leaves 1 and the overlay stays. The
  // next hide reaches 0 and puts it away, and the one after that must not go to -1, or the
  // following show would only get back to 0.
  c.overlays().showProgressIndicatorWithText(QStringLiteral("Deleting"));
  c.overlays().hideProgressIndicator();
  EXPECT_TRUE(overlay.isVisible());
  c.overlays().hideProgressIndicator();
  EXPECT_FALSE(overlay.isVisible());
  c.overlays().hideProgressIndicator();
  EXPECT_EQ(overlay.displayedcount, 0);
  c.overlays().showProgressIndicatorWithText(QStringLiteral("Again"));
  EXPECT_TRUE(overlay.isVisible());
  EXPECT_EQ(overlay.displayedcount, 1);
  EXPECT_EQ(CustomProgressView::kFill, QColor(0, 0, 0, 230));
}

TEST(AppWindowControllerTest, LoginLoopRunsTimersAndEndsWhenItsWindowCloses) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  int ticks = 0;
  bool shown = false;
  QTimer ticker;
  // The window closes once the timer has fired a few times inside the login
  // loop, however slowly the machine runs it.
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    // Both conditions are needed, as the timer starts before the window opens. Ticks 1 and 2 do
    // nothing; tick 3 closes the window if it is already shown, otherwise the first tick after it
    // is shown does.
    if (++ticks > 2 && shown) c.loginWindow()->close();
  });
  ticker.start(5);
  QObject::connect(c.loginWindow(), &LoginWindow::shown, c.loginWindow(), [&] { shown = true; });
  // This call runs the login's own event loop and returns once the window is closed, so the checks
  // below see the finished login. If timers did not run inside that loop, the test would hang here
  // and not fail.
  c.showLoginWindow(false);
  EXPECT_GT(ticks, 2);
  EXPECT_FALSE(c.loginWindow()->isVisible());
  EXPECT_EQ(f.fixture.account.webLogins, 1);
  EXPECT_EQ(f.fixture.account.deletedLogins, 1);
}

TEST(AppWindowControllerTest, LoginNeedsTheInternetAndALostConnectionClosesIt) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  // Past the first start's help: a lost connection is told behind it.
  c.didContinueShelfHelp();
  f.fixture.reachability.setReachable(false);
  c.showLoginWindow(true);
  ASSERT_EQ(f.fixture.questions.asked.size(), 1u);
  EXPECT_EQ(f.fixture.questions.asked[0].message, QStringLiteral("No internet connection"));
  // Without a connection the login stops at the message, before the stored login is deleted. In
  // the test above, where the window does open, the same counter reaches 1.
  EXPECT_EQ(f.fixture.account.deletedLogins, 0);

  f.fixture.reachability.setReachable(true);
  QObject::connect(c.loginWindow(), &LoginWindow::shown, c.loginWindow(),
                   [&] { QTimer::singleShot(50, [&] { f.fixture.reachability.setReachable(false); }); });
  c.showLoginWindow(true);
  EXPECT_FALSE(c.loginWindow()->isVisible());
  // Two questions in all: the refused first attempt and the connection lost during the second. The
  // design page is likewise told twice, once for each time the connection went away.
  EXPECT_EQ(f.fixture.questions.asked.size(), 2u);
  EXPECT_EQ(f.pages.shelf->calls.count(QStringLiteral("skipToShelfView")), 1);
  EXPECT_EQ(f.pages.design->calls.count(QStringLiteral("showDisconnect")), 2);
}

TEST(AppWindowControllerTest, LogoutClearsTheCookiesAndReloadsTheShelf) {
  WindowFixture f;
  // The shelf was in step with the signed-out user's cloud; the next
  // sign-in syncs.
  f.fixture.shelf.syncCloudDataEnabled(false);
  // The end of the logout is called directly, without the question or the account's own logout.
  // The cleared cookies, the sync flag and the reload are thus what this one step brings about.
  f.controller->didFinishLogout();
  EXPECT_EQ(f.fixture.account.cookieClears, 1);
  EXPECT_EQ(f.fixture.shelf.printModel()->isCloudDataSynced, false);
  EXPECT_EQ(f.pages.shelf->calls.count(QStringLiteral("reloadShelf")), 1);
}

TEST(AppWindowControllerTest, LogoutLogsEachModelLeftOnTheShelf) {
  WindowFixture f;
  for (const char* name : {"vase", "gear"}) f.fixture.shelf.insertModel()->modelName = QString::fromLatin1(name);
  ASSERT_TRUE(f.fixture.shelf.saveContext());
  // The number is read from the store and not written as 2, because the shelf can hold other rows,
  // such as the samples of a first launch, and each of them gets a line too.
  const qsizetype rows = f.fixture.shelf.retrieveModelsFromDatabase().size();
  LogCapture log;
  f.controller->didFinishLogout();
  EXPECT_TRUE(log.contains(QRNLogFlagInfo, "Model left =vase"));
  EXPECT_TRUE(log.contains(QRNLogFlagInfo, "Model left =gear"));
  // One line a row; the shelf keeps them all.
  int lines = 0;
  // rfind with position 0 can match only at the very start, so this is a test for the prefix. The
  // comparison adds 1 for a matching line and 0 for any other.
  for (const LogMessage& message : log.messages()) lines += message.text.rfind("Model left =", 0) == 0;
  EXPECT_EQ(lines, rows);
  EXPECT_EQ(f.fixture.shelf.retrieveModelsFromDatabase().size(), rows);
}

TEST(AppWindowControllerTest, TheAccountEntryAsksBeforeLoggingOutAndItsTitleFollowsTheLogin) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  // The session must be among the account's observers, or it would not hear of logins and logouts
  // that the account reports.
  EXPECT_TRUE(f.fixture.account.observers.contains(&c.session()));
  f.fixture.account.loggedIn = true;
  f.fixture.account.user = QStringLiteral("ann");
  // The fake's fields are changed by hand, so the title has to be refreshed by hand as well. It is
  // built from the user's name: ann gives ann-Logout.
  c.updateLogInLogOutState();
  EXPECT_TRUE(SharedLoginState::getSharedInstance().loginState());
  EXPECT_EQ(SharedLoginState::getSharedInstance().loginStateString(), QStringLiteral("ann-Logout"));
  // A login the secret service did not keep says so in the account menu.
  f.fixture.account.forThisSessionOnly = true;
  c.updateLogInLogOutState();
  const QString sessionOnly = QStringLiteral("ann-Logout (signed in for this session)");
  EXPECT_EQ(SharedLoginState::getSharedInstance().loginStateString(), sessionOnly);
  // Exactly one match shows that the menu entry was retitled in place. An entry added beside the
  // old one on each refresh would leave several.
  EXPECT_EQ(c.rightMenuView()->rightMenuTableView()->findItems(sessionOnly, Qt::MatchExactly).size(), 1);
  f.fixture.account.forThisSessionOnly = false;

  // Both states of the check box are tried with the answer Yes, and the logout has to pass the
  // state on. The answer is set anew in each turn, just before the button asks.
  for (const bool deleteFiles : {true, false}) {
    f.fixture.questions.answers = {IAlerts::kFirstButton};
    f.fixture.questions.checkBox = deleteFiles;
    c.rightMenu().didpressLoginLogoutButton(nullptr);
    const AlertRequest& asked = f.fixture.questions.asked.back();
    EXPECT_EQ(asked.message, QStringLiteral("Are you sure you want to log out?"));
    EXPECT_EQ(asked.buttons, (QStringList{"Yes", "No"}));
    EXPECT_EQ(asked.checkBoxText, QStringLiteral("Delete user cached files"));
    EXPECT_EQ(asked.icon, QStringLiteral("Actions-messagebox-warning-icon"));
    EXPECT_EQ(f.fixture.account.lastLogoutClearedData, deleteFiles);
  }
  f.fixture.questions.answers = {IAlerts::kFirstButton + 1};  // "No"
  c.rightMenu().didpressLoginLogoutButton(nullptr);
  // Still 2, one for each turn of the loop above: the No just given must not reach the account.
  EXPECT_EQ(f.fixture.account.logouts, 2);

  f.fixture.account.loggedIn = false;
  c.didFinishLogout();
  EXPECT_EQ(SharedLoginState::getSharedInstance().loginStateString(), QStringLiteral("Login"));
}

TEST(AppWindowControllerTest, TheLoginWindowClosesWhenTheSignInEnds) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  c.didContinueShelfHelp();
  QObject::connect(c.loginWindow(), &LoginWindow::shown, c.loginWindow(), [&] {
    // Inside the login loop, as the login service ends a failed sign-in.
    QTimer::singleShot(0, c.loginWindow(), [&] { c.loginWindow()->endLoginIndicator(true); });
  });
  c.showLoginWindow(false);
  EXPECT_FALSE(c.loginWindow()->isVisible());
  EXPECT_FALSE(c.loginWindow()->isOpen());
  ASSERT_FALSE(f.fixture.questions.asked.empty());
  EXPECT_EQ(f.fixture.questions.asked.back().message, QStringLiteral("No internet connection"));
}

// However low the main window lies, the login window opens over it and
// wholly within the screen's free area. While it is open the rest of the
// application takes no keys: the quit key works in the login window, asks
// as Quit does and, quitting, closes it.
TEST(AppWindowControllerTest, TheLoginWindowOpensOnTheScreenOverTheWindowAndTakesTheQuitKey) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  QWidget* main = c.window();
  main->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
  const QRect free = main->screen()->availableGeometry();
  // Its middle 100 pixels above the screen's bottom edge.
  main->move(free.left(), free.bottom() - 100 - main->frameGeometry().height() / 2);
  LoginWindow* login = c.loginWindow();
  QRect placed;
  // The start value is one that no count can have, so the check for 1 also fails if the block
  // inside the login loop never ran.
  int quits = -1;
  bool closedByQuit = false;
  QObject::connect(login, &LoginWindow::shown, login, [&] {
    QTimer::singleShot(0, login, [&] {
      placed = login->frameGeometry();
      // The key is sent only once the window is active. If it never becomes active no key goes
      // out, no quit is counted, and the test fails on the counter.
      if (QTest::qWaitForWindowActive(login)) QTest::keyClick(login, Qt::Key_Q, Qt::ControlModifier);
      quits = f.fixture.quits;
      // Read before the close below, which would otherwise make it true in any case. That close is
      // needed all the same: it ends the login loop when the quit key did not.
      closedByQuit = !login->isVisible();
      login->close();
    });
  });
  c.showLoginWindow(false);
  const auto text = [](const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
  };
  EXPECT_TRUE(free.contains(placed)) << text(placed) << " on " << text(free);
  EXPECT_NEAR(placed.center().x(), main->frameGeometry().center().x(), 1) << text(placed);
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(closedByQuit);
  EXPECT_FALSE(login->isOpen());
}

TEST(AppWindowControllerTest, PopoverFollowsThePrinterKindAndClosingClearsItsState) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  struct Case {
    CurrentPrinterKind kind;
    int rows;
    int height;
  };
  // The height follows the rows at 40 pixels each: 4 rows give 160 and 3 give 120. The offline
  // kind comes last, so the rest of the test works on its three-row popover.
  for (const Case test : {Case{CurrentPrinterKind::Verdalo, 4, 160}, Case{CurrentPrinterKind::Korvo3, 3, 120},
                          Case{CurrentPrinterKind::Offline, 3, 120}}) {
    f.delegate->printers().setCurrentPrinter(test.kind);
    c.initializeSettings();
    ASSERT_NE(c.settingsPopover(), nullptr);
    EXPECT_EQ(c.settingsPopover()->contentController().settingsValues().size(), test.rows);
    EXPECT_EQ(c.settingsPopover()->height(), test.height);
    EXPECT_EQ(c.settingsPopover()->width(), 312);
    EXPECT_TRUE(c.settingsPopover()->windowFlags().testFlag(Qt::Popup));
  }
  // Taken only after the loop, because the popover belongs to the printer kind it was made for and
  // initializeSettings is called once for each kind.
  SettingsPopover* popover = c.settingsPopover();
  c.didPressSettingsButton(c.optionView()->settingsButton());
  ASSERT_TRUE(c.isTier0PopoverDisplayed());
  // The presets open from the print settings row.
  popover->contentController().didSelectCell(0);
  ASSERT_TRUE(popover->contentController().isPopoverDisplayed(SettingsPopViewController::Popover::Tier1));
  EXPECT_EQ(popover->contentController().currentlySelectedCell, 0);
  popover->hide();  // as a click elsewhere closes it
  EXPECT_FALSE(c.isTier0PopoverDisplayed());
  // -1 stands for no cell chosen. Row 0 is a real row, the one selected above, so 0 could not
  // serve as the cleared value.
  EXPECT_EQ(popover->contentController().currentlySelectedCell, -1);
  // The levels below close with it.
  EXPECT_FALSE(popover->contentController().isPopoverDisplayed(SettingsPopViewController::Popover::Tier1));
}

TEST(AppWindowControllerTest, ChoosingAPrinterOnThePrintTabRemakesThePopoverForItsKindAtOnce) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  PrinterListModel& printers = f.delegate->printers();
  // Returns the row the printer was given, which is what changePrinterTo expects. Printers go to
  // the end of the list, so that row is the count after appending minus 1.
  const auto add = [&printers](int deviceIndex, int deviceType, bool offline) {
    auto printer = std::make_shared<PrinterModel>();
    printer->deviceIndex = deviceIndex;
    printer->deviceType = deviceType;
    printer->isOffline = offline;
    printers.append(printer);
    return static_cast<int>(printers.count()) - 1;
  };
  const int korvo = add(3, kDeviceTypeKorvo3, false);
  const int verdalo = add(4, kDeviceTypeVerdalo, false);
  // Its device type is Verdalo, yet the kind expected below is Offline: the offline flag has to
  // win over the type, or the popover would get Verdalo's four rows.
  const int offline = add(-1, kDeviceTypeVerdalo, true);
  const auto secondRow = [&c] {
    return c.settingsPopover() ? c.settingsPopover()->contentController().settingsValues().value(1)->title : QString();
  };
  f.delegate->printTab().changePrinterTo(korvo);
  ASSERT_NE(c.settingsPopover(), nullptr);
  EXPECT_EQ(c.settingsPopover()->contentController().settingsValues().size(), 3);
  f.delegate->printTab().changePrinterTo(verdalo);
  EXPECT_EQ(c.settingsPopover()->contentController().settingsValues().size(), 4);
  f.delegate->printTab().changePrinterTo(korvo);
  EXPECT_EQ(c.settingsPopover()->contentController().settingsValues().size(), 3);
  // Kept before the printer changes. Korvo and the offline printer both have three rows, so the
  // number of rows could not show that the popover was remade; the title of the second row can.
  const QString korvoInformation = secondRow();
  // The offline printer's information row, with no printer event between.
  f.delegate->printTab().changePrinterTo(offline);
  EXPECT_EQ(printers.currentPrinter(), CurrentPrinterKind::Offline);
  EXPECT_NE(secondRow(), korvoInformation);
}

TEST(AppWindowControllerTest, DismissingThePrintHelpShowsTheDefaultPrinterDialogUntilATypeIsChosen) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  // Past the first start's help: the print help comes after it.
  c.didContinueShelfHelp();
  f.fixture.settings.saveVelmoraData(true, QLatin1String(VelmoraKeys::kFirstPrintHelp));
  c.helpOverLay(false);
  ASSERT_NE(c.helpOverlay(), nullptr);
  // Compared with a tolerance, as an alpha given in 255 steps cannot hit 0.75 exactly: 191 / 255
  // is about 0.749.
  EXPECT_NEAR(CustomPrintHelpOverlayWindowController::kBackground.alphaF(), 0.75, 0.01);
  EXPECT_EQ(c.helpOverlay()->parentWidget(), c.window()->centralWidget());
  QTest::mouseClick(c.helpOverlay()->igotitButton, Qt::LeftButton);
  EXPECT_EQ(c.defaultKorvoSelectionDialogShown(), 1);
  EXPECT_EQ(c.helpOverlay(), nullptr);
  // "Set" with no choice made stores the Verdalo printer and the flag.
  ASSERT_NE(c.defaultKorvoSelectionDialog(), nullptr);
  EXPECT_TRUE(c.defaultKorvoSelectionDialog()->isVisible());
  QTest::mouseClick(c.defaultKorvoSelectionDialog()->setButton(), Qt::LeftButton);
  EXPECT_EQ(f.fixture.settings.getVelmoraDataforKey(QLatin1String(VelmoraKeys::kDefaultKorvo)).toString(),
            QStringLiteral("VRD"));
  EXPECT_TRUE(f.fixture.settings.getVelmoraDataforKey(QLatin1String(VelmoraKeys::kIsDefaultKorvoSet)).toBool());

  // The flag is stored now, so closing the help a second time must not bring the dialog back: the
  // count below stays at the 1 reached before.
  f.fixture.settings.saveVelmoraData(true, QLatin1String(VelmoraKeys::kIsDefaultKorvoSet));
  c.helpOverLay(false);
  c.helpOverlay()->cloeWindowAction();
  EXPECT_EQ(c.defaultKorvoSelectionDialogShown(), 1);
}

// The first-use dialog shows its title whole, and the printer chosen in it
// is the offline printer the print tab shows once "Set" is pressed.
TEST(AppWindowControllerTest, TheDefaultPrinterDialogShowsItsTitleWholeAndSetMakesTheChoiceCurrent) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  // The type a first launch stores.
  f.delegate->printerTypeManager().setCurrentPrinterToType(PrinterTypeManager::kVerdalo);
  f.delegate->offlinePrinters().addOfflinePrinter();
  PrinterListModel& printers = f.delegate->printers();
  // The offline printer was just added at the end of the list, so the last row is its row.
  // Starting from Offline Verdalo makes the later change to Korvo visible.
  f.delegate->printTab().changePrinterTo(printers.count() - 1);
  ASSERT_EQ(printers.currentPrinterModel()->printerName, QStringLiteral("Offline Verdalo"));

  f.fixture.settings.saveVelmoraData(true, QLatin1String(VelmoraKeys::kFirstPrintHelp));
  c.window()->show();
  c.didContinueShelfHelp();
  c.helpOverLay(false);
  QTest::mouseClick(c.helpOverlay()->igotitButton, Qt::LeftButton);
  DefaultKorvoSelectionDialog* dialog = c.defaultKorvoSelectionDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  const QString title = dialog->windowTitle();
  EXPECT_EQ(title, QStringLiteral("Choose your printer"));
  // Beside the title bar's icon and buttons, the title in the bar's face
  // is not cut.
  const int room = dialog->width() - kTitleBarControlsWidth;
  // elidedText gives the text back unchanged when it fits the width and puts an ellipsis into it
  // when it does not, so equality with the title means that nothing was cut.
  EXPECT_EQ(QFontMetrics(titleBarFont()).elidedText(title, Qt::ElideMiddle, room), title) << dialog->width();

  QTest::mouseClick(dialog->korToggleButton(), Qt::LeftButton);
  QTest::mouseClick(dialog->setButton(), Qt::LeftButton);
  EXPECT_EQ(f.fixture.settings.getVelmoraDataforKey(QLatin1String(VelmoraKeys::kDefaultKorvo)).toString(),
            QStringLiteral("KORVO"));
  ASSERT_TRUE(printers.currentPrinterModel());
  EXPECT_EQ(printers.currentPrinterModel()->printerName, QStringLiteral("Offline Korvo"));
  // The two pointers are compared, not just the names: the current printer has to be the very
  // object the offline list holds, or later changes to one would not show in the other.
  EXPECT_EQ(printers.currentPrinterModel(), f.delegate->offlinePrinters().offlinePrinter());
}

TEST(AppWindowControllerTest, CloseButtonFollowsTheQuitAnswer) {
  WindowFixture f;
  MainWindowShell& c = *f.controller;
  c.window()->show();
  // The second button refuses to quit, so the close has to be turned down: the window stays and no
  // quit is counted. The first button then lets the same call hide the window and quit once.
  f.fixture.questions.answers = {IAlerts::kSecondButton};
  c.window()->close();
  EXPECT_TRUE(c.window()->isVisible());
  EXPECT_EQ(f.fixture.quits, 0);
  f.fixture.questions.answers = {IAlerts::kFirstButton};
  c.window()->close();
  EXPECT_FALSE(c.window()->isVisible());
  EXPECT_EQ(f.fixture.quits, 1);
}

}  // namespace
