// The printer carousel on a hand-moved clock, the print tab's offline
// printer type (the tab's switch, the stored default, the switch view and
// its popup), over fakes of the ports.
#include "app/core/print/PrintTabPrinterChoice.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "app/core/print/OfflinePrinterSwitch.h"
#include "app/core/print/PrintTabViewController.h"
#include "app/core/printers/OfflinePrinterList.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterModel.h"
#include "app/core/shell/AppDelegate.h"
#include "tests/app/fakes/fake_scheduler.h"
#include "tests/app/fakes/fake_settings_list.h"
#include "tests/app/fakes/launch_fixture.h"
#include "tests/app/temp_folder.h"

namespace {

using std::chrono::milliseconds;

// Acts as both the view and the delegate, so that scrolls and delegate calls land in one list and
// their order can be checked.
class RecordingCarousel : public SlidingControlModel::View, public SlidingControlDelegate {
 public:
  int items = 3;
  QStringList calls;
  // Set by the fixture before any paging, since buttons() reads the model through it without a
  // check.
  SlidingControlModel* logic = nullptr;

  int itemCount() const override { return items; }
  // The spacing is deliberately not whole: item 1 starts at 120.7 and item 2 at 241.4, which lets
  // the tests see how the model turns edges into whole numbers.
  double itemLeft(int index) const override { return index * 120.7; }
  void animateScroll(std::int64_t x, double duration) override {
    calls.append(QStringLiteral("scroll %1 %2").arg(x).arg(duration));
  }
  void scrollItemToVisible(int index) override { calls.append(QStringLiteral("visible %1").arg(index)); }
  void redisplay() override {}
  // The buttons as the delegate finds them.
  void nextClicked() override { calls.append(QStringLiteral("next %1").arg(buttons())); }
  void previousClicked() override { calls.append(QStringLiteral("previous %1").arg(buttons())); }
  // An arrow marks an enabled button and a dash a disabled one: <> is both, -- is neither, and <-
  // is previous alone.
  QString buttons() const {
    return QStringLiteral("%1%2").arg(logic->previousEnabled() ? "<" : "-").arg(logic->nextEnabled() ? ">" : "-");
  }
};

struct CarouselFixture {
  // The view and the delegate have to be in place before awakeFromNib, which stands for the moment
  // the window's parts are ready.
  CarouselFixture() : logic(scheduler) {
    carousel.logic = &logic;
    logic.setView(&carousel);
    logic.delegate = &carousel;
    logic.awakeFromNib();
  }
  // Declared before the model because members are built in this order and the model takes the
  // scheduler in its constructor.
  FakeScheduler scheduler;
  SlidingControlModel logic;
  RecordingCarousel carousel;
};

TEST(SlidingControlTest, PagingMovesTheIndexButTellsTheDelegateAlways) {
  CarouselFixture f;
  // With a single item there is nowhere to go: the index stays 0, yet the delegate still hears of
  // the click.
  f.carousel.items = 1;
  f.logic.checkPreviousNextButtons();
  EXPECT_FALSE(f.logic.previousEnabled());
  EXPECT_FALSE(f.logic.nextEnabled());
  f.logic.goToNextItem();
  EXPECT_EQ(f.logic.currentPrinterIndex(), 0);
  EXPECT_EQ(f.carousel.calls, QStringList{QStringLiteral("next --")});

  // Three printers at index 1: previous tells the delegate before the
  // buttons are refreshed, next after.
  f.carousel.items = 3;
  f.logic.updatePrinterWithOutAnimating(1);
  // Drops the call made by the jump to item 1, so that the list starts with the paging itself.
  f.carousel.calls.clear();
  f.logic.goToPreviousItem();
  EXPECT_EQ(f.logic.currentPrinterIndex(), 0);
  EXPECT_FALSE(f.logic.previousEnabled());
  f.logic.updatePrinterWithOutAnimating(1);
  f.logic.goToNextItem();
  EXPECT_EQ(f.logic.currentPrinterIndex(), 2);
  EXPECT_FALSE(f.logic.nextEnabled());
  // Previous is told with <>, the buttons of index 1 before the refresh. The jump back to 1 adds
  // its own visible call. Next is told with <-, since index 2 is the last of three and the buttons
  // are already refreshed.
  EXPECT_EQ(f.carousel.calls,
            (QStringList{QStringLiteral("previous <>"), QStringLiteral("visible 1"), QStringLiteral("next <-")}));
  // The scrolls start 0.15 s later, at whole item edges.
  f.carousel.calls.clear();
  // Both pagings have a scroll waiting on the same 150 ms delay: none runs at 149 and both run at
  // 150, in the order of the clicks. The last edge, 2 x 120.7 = 241.4, is sent as 241.
  f.scheduler.advance(milliseconds(149));
  EXPECT_TRUE(f.carousel.calls.isEmpty());
  f.scheduler.advance(milliseconds(1));
  EXPECT_EQ(f.carousel.calls, (QStringList{QStringLiteral("scroll 0 0.25"), QStringLiteral("scroll 241 0.25")}));
}

TEST(SlidingControlTest, ScrollTakesTheDurationInForceWhenItStarts) {
  CarouselFixture f;
  // The first scroll is requested with animation off, but animation is on again before its delay
  // ends, so it runs for 0.25 s. The second is the reverse: animation is off when the delay ends
  // and it takes 0.01 s. Its edge 120.7 becoming 120 shows that the fraction is cut off, not
  // rounded.
  f.logic.stopAnimating();
  f.logic.setCurrent(1);
  f.logic.startAnimating();
  f.scheduler.advance(milliseconds(150));
  f.logic.stopAnimating();
  f.logic.setCurrent(2);
  // 200 ms is past the 150 ms delay, so the second scroll has started before animation is switched
  // on again and keeps its short duration.
  f.scheduler.advance(milliseconds(200));
  f.logic.startAnimating();
  EXPECT_EQ(f.carousel.calls, (QStringList{QStringLiteral("scroll 120 0.25"), QStringLiteral("scroll 241 0.01")}));
}

TEST(OfflinePrinterSwitchTest, ChoosingVerdaloShowsItsNameAndStoresVRD) {
  PrinterTypeManager manager;
  FakeSettingsList settings;
  OfflinePrinterViewSwitchManager view(manager);
  int redraws = 0;
  view.needsDisplay = [&redraws] { ++redraws; };
  // Drawn often, subscribed once.
  view.drawn();
  view.drawn();
  EXPECT_EQ(view.printerName(), QStringLiteral("Korvo 3"));
  EXPECT_EQ(view.thumbnailImage(), QStringLiteral("icon_64x64.png"));

  KorvoSelectionPopup popup(manager, settings);
  EXPECT_TRUE(popup.korToggleOn());
  EXPECT_FALSE(popup.vrdToggleOn());
  // The view was drawn twice before this. One redraw for the next change shows that it subscribed
  // once; two subscriptions would count 2.
  redraws = 0;
  popup.viewClicked(KorvoSelectionPopup::Area::Verdalo);
  EXPECT_EQ(redraws, 1);
  EXPECT_EQ(view.printerName(), QStringLiteral("VERDALO Korvo"));
  EXPECT_EQ(view.thumbnailImage(), QStringLiteral("verdalo_file_small_white.png"));
  EXPECT_EQ(manager.getCurrentPrinterType(), PrinterTypeManager::kVerdalo);
  // The popup both changes the shared type, which the switch view follows, and writes the default
  // under this key for the next start.
  EXPECT_EQ(settings.values.value(QStringLiteral("com.velmora.defaultKorvo")), QStringLiteral("VRD"));
  EXPECT_TRUE(popup.vrdToggleOn());
  EXPECT_FALSE(popup.korToggleOn());

  // The choice already on: no observer told, nothing written.
  settings.values.clear();
  popup.viewClicked(KorvoSelectionPopup::Area::Verdalo);
  EXPECT_EQ(redraws, 1);
  EXPECT_TRUE(settings.values.isEmpty());

  popup.viewClicked(KorvoSelectionPopup::Area::Korvo);
  EXPECT_EQ(settings.values.value(QStringLiteral("com.velmora.defaultKorvo")), QStringLiteral("KORVO"));
  EXPECT_EQ(view.printerName(), QStringLiteral("Korvo 3"));
}

// The members depend on one another in this order: the folder gives the fixture its path and the
// fixture makes the delegate. Destruction runs the other way, so the delegate goes before what it
// uses.
struct ChoiceTabFixture {
  ChoiceTabFixture() : fixture(temp.path()), delegate(fixture.makeDelegate()) {
    delegate->applicationDidFinishLaunching();
    fixture.loadedWindow(*delegate);
  }
  PrintTabViewController& printTab() { return delegate->printTab(); }
  TempFolder temp;
  LaunchFixture fixture;
  std::unique_ptr<AppDelegate> delegate;
};

TEST(PrintTabPrinterChoiceTest, StoredDefaultSetsTheTypeAtWindowLoad) {
  struct Case {
    const char* stored;
    int type;
  };
  // VRD alone selects type 1. An unknown text such as OTHER falls back to 0, the same as KORVO.
  for (const Case c : {Case{"VRD", 1}, Case{"KORVO", 0}, Case{"OTHER", 0}}) {
    SCOPED_TRACE(c.stored);
    TempFolder temp;
    LaunchFixture fixture(temp.path());
    std::unique_ptr<AppDelegate> delegate = fixture.makeDelegate();
    delegate->applicationDidFinishLaunching();
    // The default is stored between launching and loading the window, because the window load is
    // where it is read. Storing it afterwards would come too late for this check.
    delegate->saveVelmoraData(QString::fromLatin1(c.stored), QStringLiteral("com.velmora.defaultKorvo"));
    fixture.loadedWindow(*delegate);
    EXPECT_EQ(delegate->printerTypeManager().getCurrentPrinterType(), c.type);
    EXPECT_EQ(delegate->offlinePrinterType(), c.type);
  }
}

TEST(PrintTabPrinterChoiceTest, TabSwitchReplacesTheOfflinePrinterAndClosesAVisiblePicker) {
  ChoiceTabFixture f;
  PrintTabViewController& tab = f.printTab();
  tab.logic().setPreviewMode(true);
  tab.logic().setPrintMode(1);
  // Fixes the starting type, so the first switch is known to go to Verdalo whatever default was
  // loaded.
  f.delegate->printerTypeManager().setCurrentPrinterToType(PrinterTypeManager::kKorvo3);
  f.delegate->offlinePrinters().addOfflinePrinter();
  PrinterListModel& printers = f.delegate->printers();
  // Makes the record just added, the last in the list, the current one, so that its replacement
  // must become current in turn.
  printers.setCurrentPrinterIndex(printers.count() - 1);
  const std::shared_ptr<PrinterModel> before = f.delegate->offlinePrinters().offlinePrinter();
  ASSERT_TRUE(before && before->isOffline);
  EXPECT_EQ(before->printerName, QStringLiteral("Offline Korvo"));

  // Opens the picker for the first cartridge and marks a colour without confirming it, so that the
  // switch finds unfinished input to discard.
  tab.cartridges().cartridgeClicked(0);
  ASSERT_NE(tab.cartridges().colorPicker(), nullptr);
  tab.cartridges().colorPicker()->setSelectionIndex(0);

  // A start value that is no index, not even the usual -1 for none, so a signal that never arrives
  // cannot pass the comparison below.
  int shownAt = -2;
  QObject::connect(&tab, &PrintTabViewController::carouselItemShown, [&shownAt](int index) { shownAt = index; });
  EXPECT_EQ(tab.printerChoice().changeCurrentOfflinePrinterSelection(), QStringLiteral("Verdalo"));
  EXPECT_EQ(f.delegate->printerTypeManager().getCurrentPrinterType(), PrinterTypeManager::kVerdalo);
  EXPECT_TRUE(tab.printerChoice().shouldHideMaterial());
  // The picker closed without applying its pick.
  EXPECT_EQ(tab.cartridges().colorPicker(), nullptr);
  // The test's own pointer keeps the old record alive after the list has let it go, so its
  // cartridge can still be checked.
  EXPECT_FALSE(before->cartridge(0)->isSet);
  // A fresh Verdalo record replaced the old one; the tab shows it again.
  const std::shared_ptr<PrinterModel> after = f.delegate->offlinePrinters().offlinePrinter();
  ASSERT_TRUE(after);
  EXPECT_NE(after, before);
  EXPECT_EQ(after->printerName, QStringLiteral("Offline Verdalo"));
  EXPECT_TRUE(printers.contains(after));
  EXPECT_FALSE(printers.contains(before));
  EXPECT_EQ(shownAt, printers.currentPrinterIndex());
  EXPECT_EQ(printers.currentPrinterModel(), after);
  // The tab's switch does not store a default.
  EXPECT_NE(f.fixture.settings.values.value(QStringLiteral("com.velmora.defaultKorvo")).toString(),
            QStringLiteral("KORVO"));

  // The same call switches back, so it toggles between the two types and returns the name of the
  // one now chosen.
  EXPECT_EQ(tab.printerChoice().changeCurrentOfflinePrinterSelection(), QStringLiteral("Korvo"));
  EXPECT_EQ(f.delegate->offlinePrinters().offlinePrinter()->printerName, QStringLiteral("Offline Korvo"));
}

TEST(PrintTabPrinterChoiceTest, PagingShowsThePagedPrinterAndEndsTheSelection) {
  ChoiceTabFixture f;
  PrintTabViewController& tab = f.printTab();
  f.delegate->offlinePrinters().addOfflinePrinter();
  // The second printer goes in after the offline one, which puts it at index 1.
  auto second = std::make_shared<PrinterModel>();
  second->printerName = QStringLiteral("Lab");
  f.delegate->printers().append(second);
  int paged = 0;
  QObject::connect(&tab, &PrintTabViewController::printerPaged, [&paged] { ++paged; });
  // The carousel moves its index before it tells its delegate, so the test sets the index and then
  // calls nextClicked itself. The tab then takes the current printer from the carousel's index.
  tab.setCarouselIndex(1);
  tab.printerChoice().nextClicked();
  EXPECT_EQ(paged, 1);
  EXPECT_EQ(f.delegate->printers().currentPrinterModel(), second);
  EXPECT_FALSE(tab.logic().areObjectsSelected());
}

}  // namespace
