// The main window on a laptop screen (1280×800, or 1366×768 in a second
// run) with a desktop panel, framed by a window manager with a title bar
// and borders (openbox, which the test script runs): the frame, borders
// included, lies within the free area, and every control of every tab and
// the first start's help buttons are in sight; every popover (the
// print-settings cascade level by level, Preview, the offline printer's
// types, the colour picker) opens within the free area wherever the window
// lies.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStyleHints>

#include "app/core/printers/OfflinePrinterList.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/ui/common/OptionView.h"
#include "app/ui/print/ColorPickerView.h"
#include "app/ui/print/OfflinePrinterSwitchView.h"
#include "app/ui/print/PrewiewOverviewView.h"
#include "app/ui/print/PrintTabCartridgePanel.h"
#include "app/ui/print/PrintTabView.h"
#include "app/ui/print/QRNCartridgeView.h"
#include "app/ui/printers/KorvoInfoView.h"
#include "app/ui/settings/SettingsPopover.h"
#include "tests/app/qt_wait.h"
#include "tests/app/ui/shell/window_in_sight.h"
#include "tests/app/ui/x11_window_manager.h"

namespace {

constexpr int kPanelHeight = 32;

class FramedWindowGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole = screen->geometry();
    ASSERT_TRUE(whole == QRect(0, 0, 1280, 800) || whole == QRect(0, 0, 1366, 768)) << describeRect(whole);
    screen_ = LaptopScreen{whole.adjusted(0, kPanelHeight, 0, 0), true};
    ASSERT_TRUE(waitUntil(x11WindowManagerRunning)) << "no window manager took the display";
    ASSERT_TRUE(panel_.shown());
    ASSERT_TRUE(waitUntil([&] { return panel_.mapped(); })) << "the window manager mapped no panel";
    // The window manager keeps the panel's strip free and tells the
    // application so.
    ASSERT_TRUE(waitUntil([&] { return screen->availableGeometry() == screen_.freeArea; }))
        << describeRect(screen->availableGeometry());
  }

  LaptopScreen screen_;
  X11Panel panel_{kPanelHeight};
};

TEST_F(FramedWindowGuiTest, TheFrameOpensWithinTheFreeAreaWithTheFirstStartsHelpButtonsInSight) {
  expectFirstStartInSight(screen_);
}

TEST_F(FramedWindowGuiTest, EveryControlOfEveryTabIsInSightFromTheFirstSizeDownToTheSmallest) {
  expectEveryControlOfEveryTabInSight(screen_);
}

using Popover = SettingsPopViewController::Popover;

void click(QWidget* widget) {
  ASSERT_NE(widget, nullptr);
  QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
}

// A popover is a window of its own that the window manager leaves
// unframed: where X has it, once shown, lies within the free area.
void expectPopoverWithin(const LaptopScreen& screen, QWidget* popover, const std::string& what) {
  ASSERT_NE(popover, nullptr) << what;
  ASSERT_TRUE(waitUntil([&] { return popover->isVisible(); })) << what << " did not open";
  ASSERT_TRUE(popover->isWindow()) << what;
  const bool placed = waitUntil([&] {
    const QRect onX = x11FrameGeometry(popover->winId());
    return onX == popover->frameGeometry() && screen.freeArea.contains(onX);
  });
  EXPECT_TRUE(placed) << what << " at " << describeRect(x11FrameGeometry(popover->winId())) << " (as Qt has it "
                      << describeRect(popover->frameGeometry()) << ") in " << describeRect(screen.freeArea);
}

// The window's frame moved to `x` (as far as the free area lets it).
void moveFrameTo(QWidget* window, int x) {
  const QRect frame = x11FrameGeometry(window->winId());
  window->move(x, frame.y());
  ASSERT_TRUE(waitUntil([&] {
    const QRect onX = x11FrameGeometry(window->winId());
    return onX.x() == x && onX == window->frameGeometry();
  })) << "the window's frame at "
      << describeRect(x11FrameGeometry(window->winId())) << ", not at x " << x;
}

TEST_F(FramedWindowGuiTest, EveryPopoverAndEveryLevelOfTheSettingsOpensWithinTheFreeAreaWhereverTheWindowLies) {
  WindowFixture f(false);
  for (const char* key :
       {VelmoraKeys::kFirstPrintHelp, VelmoraKeys::kFirstShelfProgressHelp, VelmoraKeys::kFirstPrintProgressHelp}) {
    f.delegate->saveVelmoraData(true, QLatin1String(key));
  }
  // The printer information of a connected printer, the tallest popover.
  f.pages.makeInformationView = [](const MainWindowParts& parts, QWidget* parent, KorvoInfoViewDelegate& owner) {
    KorvoInfoViewController::Context context;
    context.printers = parts.printers;
    context.printerList = parts.printerList;
    context.scheduler = parts.scheduler;
    auto* view = new KorvoInfoView(std::move(context), *parts.questions, parent);
    view->controller().setDelegate(&owner);
    return static_cast<QWidget*>(view);
  };
  MainWindowShell& c = f.makeController(QSize());
  c.showWindow();
  QMainWindow* window = c.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  screen_.expectWithinFreeArea(window, "the window");
  kWindowTabs[3].show(f);
  PrinterListModel& printers = f.delegate->printers();
  const int offline = printers.currentPrinterIndex();
  ASSERT_TRUE(printers.hasCurrentPrinter() && printers.at(offline)->isOffline);
  auto korvo = std::make_shared<PrinterModel>();
  korvo->deviceIndex = 3;
  korvo->deviceType = OfflinePrinterList::kDeviceTypeKorvo3;
  printers.append(korvo);
  const int connected = printers.count() - 1;

  const QRect opened = x11FrameGeometry(window->winId());
  const struct {
    const char* name;
    int x;
  } places[] = {{"where it opens", opened.x()},
                {"at the left edge", screen_.freeArea.left()},
                {"at the right edge", screen_.freeArea.right() + 1 - opened.width()}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    moveFrameTo(window, place.x);
    const std::string at = std::string("the window ") + place.name + ": ";

    // The offline printer's type switch beside its cartridges, and the
    // colour picker of a cartridge.
    f.delegate->printTab().changePrinterTo(offline);
    PrintTabCartridgePanel* cartridges = c.printTabView()->cartridgePanel();
    OfflinePrinterSwitchView* offlineSwitch = cartridges->offlinePrinterSwitch();
    ASSERT_NE(offlineSwitch, nullptr);
    click(offlineSwitch);
    expectPopoverWithin(screen_, offlineSwitch->pickerPopUp(), at + "the offline printer's types");
    offlineSwitch->pickerPopUp()->close();
    click(cartridges->leftCartridge());
    f.fixture.scheduler.advance(std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval()));
    ColorPickerView* picker = cartridges->colorPickerView();
    ASSERT_NE(picker, nullptr);
    for (QWidget* part : {static_cast<QWidget*>(picker), static_cast<QWidget*>(picker->selectButton()),
                          static_cast<QWidget*>(picker->closeButton())}) {
      screen_.expectOnScreen(part, at + "the colour picker's " + nameOfControl(part));
    }
    click(picker->closeButton());
    ASSERT_EQ(cartridges->colorPickerView(), nullptr);

    f.delegate->printTab().changePrinterTo(connected);

    // The toolbar's settings popover and its print settings levels.
    click(c.optionView()->settingsButton());
    SettingsPopover* root = c.settingsPopover();
    expectPopoverWithin(screen_, root, at + "the settings popover");
    click(root->cell(0));
    SettingsPopover* presets = root->popover(Popover::Tier1);
    expectPopoverWithin(screen_, presets, at + "Print Settings");
    click(presets->cell(0));
    SettingsPopover* custom = presets->popover(Popover::Tier2);
    expectPopoverWithin(screen_, custom, at + "Print Settings' Custom");
    click(custom->cell(1));
    expectPopoverWithin(screen_, custom->popover(Popover::Tier3), at + "Custom's Density");

    // Printer Info, and the printer address it asks for.
    click(root->cell(1));
    SettingsPopover* information = root->popover(Popover::KorvoInfo);
    expectPopoverWithin(screen_, information, at + "Printer Info");
    auto* informationView = information->findChild<KorvoInfoView*>();
    ASSERT_NE(informationView, nullptr);
    EXPECT_EQ(information->size(), QSize(336, 361));
    for (QPushButton* button : {informationView->updateFirmwareButton(), informationView->refreshPrintersButton(),
                                informationView->enterIpButton()}) {
      screen_.expectOnScreen(button, at + "Printer Info's " + nameOfControl(button));
    }
    click(informationView->enterIpButton());
    AddKorvoDialog* address = informationView->addKorvoDialog();
    ASSERT_NE(address, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(address));
    screen_.expectWithinFreeArea(address, at + "Enter IP");
    address->close();
    c.closeSettingsPopup();
    ASSERT_TRUE(waitUntil([&] { return !root->isVisible(); }));

    // The print tab's Preview popover.
    click(c.optionView()->previewButton());
    PrewiewOverviewView* preview = c.printTabView()->previewPopover();
    expectPopoverWithin(screen_, preview, at + "Preview");
    preview->hide();
  }
}

}  // namespace
