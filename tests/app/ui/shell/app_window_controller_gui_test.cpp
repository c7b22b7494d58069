#include "app/ui/shell/AppWindowController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include "app/core/printers/PrinterModel.h"
#include "app/core/shelf/ShelfViewController.h"
#include "app/ui/shelf/PrintPreviewView.h"
#include "app/ui/shelf/ShelfTabViewController.h"
#include "app/ui/shell/AppDelegate.h"
#include "app/ui/shell/BlockingViews.h"
#include "app/ui/shell/CartButton.h"
#include "app/ui/shell/LeftMenuView.h"
#include "app/ui/shell/LoginWindow.h"
#include "app/ui/shell/OptionView.h"
#include "app/ui/shell/QRNColorFromHex.h"
#include "app/ui/shell/QRNHoverControls.h"
#include "app/ui/shell/TabViewControllers.h"
#include "tests/app/core/shelf/shelf_store_fixture.h"
#include "tests/app/ui/shell/window_fixture.h"

namespace {

const QColor kSelected = colorFromHexString(QStringLiteral("55A195"));
const QColor kPlain = colorFromHexString(QStringLiteral("000000"));

std::vector<QColor> headerColors(const AppWindowController& c) {
  return {c.headerColor(0), c.headerColor(1), c.headerColor(2), c.headerColor(3)};
}

// The toolbar's controls a tab decides, in this order: settings, search,
// cart, right menu, shelf add, undo, preview, zoom in.
std::vector<bool> toolbar(const AppWindowController& c) {
  const OptionView& v = *c.optionView();
  return {v.isControlShown(v.settingsButton()),  v.isControlShown(v.searchButton()),
          v.isControlShown(v.cartButton()),      v.isControlShown(v.rightMenuPanelDisplayButton()),
          v.isControlShown(v.addModelShelfButton()), v.isControlShown(v.undoObjectManipulation()),
          v.isControlShown(v.previewButton()),   v.isControlShown(v.zoomInButton())};
}

void addPrinter(AppDelegateState& state, int deviceIndex, bool transferring) {
  auto printer = std::make_shared<PrinterModel>();
  printer->deviceIndex = deviceIndex;
  state.printers.append(printer);
  auto job = std::make_shared<CurrentlyPrintingInfo>();
  job->isTransferring = transferring;
  state.printerCurrentlyPrintingInfo.insert(QString::number(deviceIndex), job);
}

TEST(AppWindowControllerTest, OpensOnTheShelfWithItsHelpOnTheFirstLaunchOnly) {
  WindowFixture f;
  AppWindowController& c = *f.controller;
  EXPECT_EQ(c.selectedTab(), 2);
  EXPECT_EQ(c.getCurrentTab(), 2);
  EXPECT_EQ(headerColors(c), (std::vector<QColor>{kPlain, kPlain, kSelected, kPlain}));
  EXPECT_EQ(c.shelfHelpOverlaysShown(), 1);
  EXPECT_EQ(c.versionTextField()->text(), QStringLiteral("Version 3.2.1"));
  EXPECT_EQ(c.leftMenuPanelView()->width(), AppWindowController::kPanelWidth);

  AppWindowController& again = f.makeController();
  EXPECT_EQ(again.shelfHelpOverlaysShown(), 0);
  EXPECT_EQ(again.selectedTab(), 2);
}

TEST(AppWindowControllerTest, ToolbarFollowsEachTabAction) {
  struct Case {
    const char* name;
    void (AppWindowController::*action)();
    int tab;
    std::vector<bool> shown;
  };
  const Case cases[] = {
      // The right-menu button stays as the shelf left it; the pages decide it.
      {"design", &AppWindowController::designClicked, 0, {false, true, true, true, false, false, false, false}},
      {"shop", &AppWindowController::shopTabClicked, 1, {false, true, true, true, false, false, false, false}},
      {"shelf", &AppWindowController::shelfTabClicked, 2, {false, true, true, true, true, false, false, false}},
      {"print", &AppWindowController::printTabClicked, 3, {true, false, false, false, false, true, true, true}},
  };
  WindowFixture f;
  AppWindowController& c = *f.controller;
  for (const Case& test : cases) {
    QList<int> will;
    QList<int> did;
    auto a = QObject::connect(&c, &AppWindowController::willSelectTab, [&](int i) { will.append(i); });
    auto b = QObject::connect(&c, &AppWindowController::didSelectTab, [&](int i) { did.append(i); });
    (c.*test.action)();
    QObject::disconnect(a);
    QObject::disconnect(b);
    EXPECT_EQ(c.selectedTab(), test.tab) << test.name;
    EXPECT_EQ(c.getCurrentTab(), test.tab) << test.name;
    EXPECT_TRUE(did.contains(test.tab) && will.contains(test.tab)) << test.name;
    EXPECT_EQ(toolbar(c), test.shown) << test.name;
    std::vector<QColor> expected(4, kPlain);
    expected[static_cast<std::size_t>(test.tab)] = kSelected;
    EXPECT_EQ(headerColors(c), expected) << test.name;
  }
}

TEST(AppWindowControllerTest, TabOutsideTheFourOnlyClosesThePopover) {
  WindowFixture f;
  AppWindowController& c = *f.controller;
  c.designClicked();
  for (int index : {5, -1}) {
    c.didPressSettingsButton(c.optionView()->settingsButton());
    ASSERT_TRUE(c.isTier0PopoverDisplayed());
    const auto colors = headerColors(c);
    const auto shown = toolbar(c);
    c.highlightTab(index);
    EXPECT_FALSE(c.isTier0PopoverDisplayed()) << index;
    EXPECT_EQ(headerColors(c), colors) << index;
    EXPECT_EQ(toolbar(c), shown) << index;
  }
}

TEST(AppWindowControllerTest, PrintTabOutsideModelModeShowsThePrintStatusView) {
  WindowFixture f;
  AppWindowController& c = *f.controller;
  c.printTab()->setPrintMode(2);
  c.printTabClicked();
  EXPECT_EQ(c.appTabView()->currentWidget(), c.printStatus()->view());
  EXPECT_EQ(c.selectedTab(), 3);
}

TEST(AppWindowControllerTest, SettingsPageOpenedTwiceIsAddedOnceAndDismissingRedrawsShelfDetails) {
  WindowFixture f;
  AppWindowController& c = *f.controller;
  c.shelfTab()->showModelDetails();
  ASSERT_TRUE(c.shelfTab()->isShowingInfoView());
  c.shelfTab()->printPreviewView()->modelSize()->setText(QStringLiteral("stale"));
  c.settingsTabClicked();
  c.settingsTabClicked();
  EXPECT_TRUE(c.isSettingsPageVisible());
  EXPECT_EQ(c.containerView()->layout()->count(), 1);
  EXPECT_EQ(c.settingsPage()->calls.count(QStringLiteral("initializeSettingsPage")), 1);
  EXPECT_TRUE(c.appTabView()->isHidden());
  EXPECT_TRUE(f.state.printers.contains(c.offlinePrinters().offlinePrinter()));

  c.dismissSettingsView();
  EXPECT_FALSE(c.isSettingsPageVisible());
  EXPECT_EQ(c.containerView()->layout()->count(), 0);
  EXPECT_FALSE(c.appTabView()->isHidden());
  // The details page was drawn again (an empty selection: no size).
  EXPECT_TRUE(c.shelfTab()->printPreviewView()->modelSize()->text().isEmpty());
}

TEST(AppWindowControllerTest, GenerationThenTransferThenPercentage) {
  WindowFixture f;
  AppWindowController& c = *f.controller;
  c.window()->show();
  c.showKorvoFileGenerationPopup();
  BlockingPopup& popup = *c.blockingPopup();
  EXPECT_TRUE(popup.isVisible());
  EXPECT_EQ(popup.blockingPopupMsg->text(), QStringLiteral("Generating print file. Please wait."));
  EXPECT_EQ(popup.cancelTransferBtn->text(), QStringLiteral("Cancel"));
  EXPECT_TRUE(c.korvoFileGenerationInProgress());

  c.showTransferringKorvoFilePopup();
  EXPECT_FALSE(c.korvoFileGenerationInProgress());
  EXPECT_TRUE(c.korvoFileTransferInProgress());
  EXPECT_TRUE(c.transferInProgress());
  EXPECT_EQ(popup.blockingPopupTransferPercentText->text(), QStringLiteral("0 % complete"));
  EXPECT_EQ(popup.cancelTransferBtn->text(), QStringLiteral("Cancel Transfer"));

  c.updateTransferPercentage(37);
  EXPECT_EQ(popup.blockingPopupTransferPercentText->text(), QStringLiteral("37 % complete"));
  EXPECT_EQ(c.percentageString(), QStringLiteral("37 % complete"));
  EXPECT_EQ(popup.blockingPopupTransferProgressBar->value(), 37);

  // The popup takes the clicks meant for what it covers.
  QTest::mouseClick(&popup, Qt::LeftButton);
  c.hideBlockingPopup();
  EXPECT_FALSE(popup.isVisible());
  EXPECT_FALSE(c.transferInProgress());
}

TEST(AppWindowControllerTest, CancelDuringGenerationEndsTheSlicingRun) {
  WindowFixture f;
  AppWindowController& c = *f.controller;
  c.printTab()->startKorvoit(QStringLiteral("sleep"), {QStringLiteral("30")});
  ASSERT_EQ(c.printTab()->korvoitProcess()->state(), QProcess::Running);
  c.printTab()->setIsFileTransferComplete(false);
  c.showKorvoFileGenerationPopup();
  c.cancelTransfer();
  EXPECT_EQ(c.printTab()->korvoitProcess()->state(), QProcess::NotRunning);
  EXPECT_TRUE(c.printTab()->isFileTransferComplete());
  EXPECT_FALSE(c.korvoFileGenerationInProgress());
  EXPECT_EQ(c.printTab()->calls.count(QStringLiteral("fileGenerationCancelHandle")), 1);
  EXPECT_TRUE(f.log.calls.filter(QStringLiteral("bridge.abort")).isEmpty());
}

TEST(AppWindowControllerTest, CancelDuringTransferAbortsOnlyTheSendingPrinters) {
  WindowFixture f;
  AppWindowController& c = *f.controller;
  addPrinter(f.state, 0, false);
  addPrinter(f.state, 7, true);
  f.state.currentPrinterIndex = 1;
  c.showTransferringKorvoFilePopup();
  c.cancelTransfer();
  EXPECT_EQ(f.log.calls.filter(QStringLiteral("bridge.abort")), QStringList{QStringLiteral("bridge.abort 7")});
  EXPECT_FALSE(f.state.printerCurrentlyPrintingInfo.contains(QStringLiteral("7")));
  EXPECT_FALSE(c.transferInProgress());
  EXPECT_TRUE(c.printTab()->isFileTransferComplete());
}

TEST(AppWindowControllerTest, CancelWithoutPopupOnlyRemovesTheCurrentPrintersJobAndNeverAddressesIndexZero) {
  WindowFixture f;
  AppWindowController& c = *f.controller;
  addPrinter(f.state, 0, false);
  c.cancelTransfer();
  EXPECT_TRUE(f.state.printerCurrentlyPrintingInfo.isEmpty());

  c.showTransferringKorvoFilePopup();
  f.state.currentPrinterIndex = -1;
  c.cancelTransfer();
  EXPECT_TRUE(f.log.calls.filter(QStringLiteral("bridge.abort")).isEmpty());
}

TEST(AppWindowControllerTest, ProgressOverlayCountsItsShowsAndNeverBelowZero) {
  WindowFixture f;
  AppWindowController& c = *f.controller;
  c.window()->show();
  c.hideProgressIndicator();  // before any show: nothing to change
  EXPECT_EQ(c.customProgressView(), nullptr);
  c.showProgressIndicatorWithText(QStringLiteral("Deleting"));
  CustomProgressView& overlay = *c.customProgressView();
  EXPECT_EQ(overlay.displayedcount, 1);
  c.showProgressIndicatorWithText(QStringLiteral("Deleting"));
  c.hideProgressIndicator();
  EXPECT_TRUE(overlay.isVisible());
  c.hideProgressIndicator();
  EXPECT_FALSE(overlay.isVisible());
  c.hideProgressIndicator();
  EXPECT_EQ(overlay.displayedcount, 0);
  c.showProgressIndicatorWithText(QStringLiteral("Again"));
  EXPECT_TRUE(overlay.isVisible());
  EXPECT_EQ(overlay.displayedcount, 1);
  EXPECT_EQ(CustomProgressView::kFill, QColor(0, 0, 0, 230));
}

TEST(AppWindowControllerTest, LoginLoopRunsTimersAndEndsWhenItsWindowCloses) {
  WindowFixture f;
  AppWindowController& c = *f.controller;
  int ticks = 0;
  bool shown = false;
  QTimer ticker;
  // The window closes once the timer has fired a few times inside the login
  // loop, however slowly the machine runs it.
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (++ticks > 2 && shown) c.loginWindow()->close();
  });
  ticker.start(5);
  QObject::connect(c.loginWindow(), &LoginWindow::shown, c.loginWindow(), [&] { shown = true; });
  c.showLoginWindow(false);
  EXPECT_GT(ticks, 2);
  EXPECT_FALSE(c.loginWindow()->isVisible());
  EXPECT_EQ(f.account.webLogins, 1);
  EXPECT_EQ(f.account.deletedLogins, 1);
}

TEST(AppWindowControllerTest, LoginNeedsTheInternetAndALostConnectionClosesIt) {
  WindowFixture f;
  AppWindowController& c = *f.controller;
  f.reachability.setReachable(false);
  c.showLoginWindow(true);
  ASSERT_EQ(f.alerts.asked.size(), 1u);
  EXPECT_EQ(f.alerts.asked[0].message, QStringLiteral("No internet connection"));
  EXPECT_EQ(f.account.deletedLogins, 0);

  f.reachability.setReachable(true);
  c.shelfTab()->showModelDetails();
  QObject::connect(c.loginWindow(), &LoginWindow::shown, c.loginWindow(),
                   [&] { QTimer::singleShot(50, [&] { f.reachability.setReachable(false); }); });
  c.showLoginWindow(true);
  EXPECT_FALSE(c.loginWindow()->isVisible());
  EXPECT_EQ(f.alerts.asked.size(), 2u);
  // Closing the login window the start page opened shows the shelf.
  EXPECT_EQ(c.shelfTab()->page(), ShelfTabViewController::Page::Shelf);
  EXPECT_EQ(c.designViewController()->calls.count(QStringLiteral("showDisconnect")), 2);
}

TEST(AppWindowControllerTest, LogoutClearsTheCookiesAndReloadsTheShelf) {
  ShelfStoreFixture store;
  store.row(QStringLiteral("another user's"), QStringLiteral("bob"), false);
  WindowFixture f(false);
  f.makeShelfTab = [&](AppWindowController&) {
    ShelfTabViewController::Services services;
    services.storage = store.storage.get();
    return std::make_unique<ShelfTabViewController>(std::move(services));
  };
  f.makeController();
  ShelfViewController& shelf = *f.controller->shelfTab()->shelfViewController();
  EXPECT_EQ(store.names(shelf.shelfModels()).count(QStringLiteral("another user's")), 0);
  f.controller->didFinishLogout();
  EXPECT_EQ(f.account.cookieClears, 1);
  EXPECT_TRUE(f.account.syncEnabled);
  // A full reload lists every row of the store.
  EXPECT_EQ(store.names(shelf.shelfModels()).count(QStringLiteral("another user's")), 1);
}

TEST(AppWindowControllerTest, PopoverFollowsThePrinterKindAndClosingClearsItsState) {
  WindowFixture f;
  AppWindowController& c = *f.controller;
  struct Case {
    CurrentPrinterKind kind;
    int rows;
    int height;
  };
  for (const Case test : {Case{CurrentPrinterKind::Verdalo, 4, 160}, Case{CurrentPrinterKind::Korvo3, 3, 120},
                          Case{CurrentPrinterKind::Offline, 3, 120}}) {
    f.state.currentPrinter = test.kind;
    c.initializeSettings();
    ASSERT_NE(c.settingsPopover(), nullptr);
    EXPECT_EQ(c.settingsPopover()->contentController().settingsValues().size(), test.rows);
    EXPECT_EQ(c.settingsPopover()->height(), test.height);
    EXPECT_EQ(c.settingsPopover()->width(), 312);
    EXPECT_TRUE(c.settingsPopover()->windowFlags().testFlag(Qt::Popup));
  }
  SettingsPopover* popover = c.settingsPopover();
  c.didPressSettingsButton(c.optionView()->settingsButton());
  ASSERT_TRUE(c.isTier0PopoverDisplayed());
  popover->contentController().selectedRow = 1;
  popover->hide();  // as a click elsewhere closes it
  EXPECT_FALSE(c.isTier0PopoverDisplayed());
  EXPECT_EQ(popover->contentController().selectedRow, -1);
  EXPECT_GE(popover->contentController().closes, 1);
}

TEST(AppWindowControllerTest, DismissingThePrintHelpShowsTheDefaultPrinterDialogUntilATypeIsChosen) {
  WindowFixture f;
  AppWindowController& c = *f.controller;
  f.settings.saveVelmoraData(true, QLatin1String(VelmoraKeys::kFirstPrintHelp));
  c.helpOverLay(false);
  ASSERT_NE(c.helpOverlay(), nullptr);
  EXPECT_NEAR(CustomPrintHelpOverlayWindowController::kBackground.alphaF(), 0.6, 0.001);
  EXPECT_EQ(c.helpOverlay()->parentWidget(), c.window()->centralWidget());
  QTest::mouseClick(c.helpOverlay()->igotitButton, Qt::LeftButton);
  EXPECT_EQ(c.defaultKorvoSelectionDialogShown(), 1);
  EXPECT_EQ(c.helpOverlay(), nullptr);

  f.settings.saveVelmoraData(true, QLatin1String(VelmoraKeys::kIsDefaultKorvoSet));
  c.helpOverLay(false);
  c.helpOverlay()->cloeWindowAction();
  EXPECT_EQ(c.defaultKorvoSelectionDialogShown(), 1);
}

TEST(AppWindowControllerTest, CloseButtonFollowsTheQuitAnswer) {
  WindowFixture f;
  AppWindowController& c = *f.controller;
  c.window()->show();
  f.quitAnswer = false;
  c.window()->close();
  EXPECT_TRUE(c.window()->isVisible());
  EXPECT_EQ(f.terminations, 0);
  f.quitAnswer = true;
  c.window()->close();
  EXPECT_FALSE(c.window()->isVisible());
  EXPECT_EQ(f.terminations, 1);
}

}  // namespace
