// The print tab's printer panel on a display: a click on an offline
// cartridge opens the colour picker and "Set" colours the cartridge, a
// cartridge dragged onto the 3D view colours the model under the drop (and
// nothing when it leaves without a drop), the carousel pages the printers
// and the offline type switches from the tab's button and from the switch's
// popup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleHints>
#include <QTest>

#include "app/core/base/LocalizedString.h"
#include "app/core/print/OpenGLViewModel.h"
#include "app/core/print/PrintTabViewController.h"
#include "app/core/printers/OfflinePrinterList.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/printers/PrinterModel.h"
#include "app/core/shell/AppDelegate.h"
#include "app/ui/print/ColorPickerView.h"
#include "app/ui/print/OfflinePrinterSwitchView.h"
#include "app/ui/print/PrintTabCartridgePanel.h"
#include "app/ui/print/QRNCartridgeView.h"
#include "app/ui/print/SlidingControl.h"
#include "tests/app/fakes/fake_model_viewer.h"
#include "tests/app/fakes/fake_viewer_surface.h"
#include "tests/app/fakes/launch_fixture.h"
#include "tests/app/temp_folder.h"

namespace {

// Drives the printer panel with mouse events in a real host window, while the viewer, its surface,
// the settings and the clock behind it are fakes. The fixture launches the application delegate,
// makes an offline printer current, and places a stand-alone 3D area beside the panel. Input goes
// to the panel's widgets; results are read from the printer models, the widgets' texts and the
// calls the fake viewer recorded. Single clicks act only after the fake scheduler is advanced past
// the double-click interval, so the tests must do that themselves.
struct PanelFixture {
  PanelFixture() : fixture(temp.path()), delegate(fixture.makeDelegate()) {
    delegate->applicationDidFinishLaunching();
    fixture.loadedWindow(*delegate);
    PrintTabViewController& tab = delegate->printTab();
    tab.logic().setPreviewMode(true);
    tab.logic().setPrintMode(1);
    // The first launch stored the Verdalo edition as the default.
    delegate->printerTypeManager().setCurrentPrinterToType(PrinterTypeManager::kKorvo3);
    // The type is set before the printer is added, and the tests rely on it being named "Offline
    // Korvo". The added printer is taken to be the last row, hence count() - 1.
    delegate->offlinePrinters().addOfflinePrinter();
    delegate->printers().setCurrentPrinterIndex(delegate->printers().count() - 1);

    // The plain pointer is taken before ownership moves away, so the tests can still read the
    // recorded calls. The factory below captures this local by reference and moves it out, so it
    // can deliver a viewer once only, and only while this constructor runs.
    auto made = std::make_unique<FakeModelViewer>();
    viewer = made.get();
    view = std::make_unique<OpenGLViewModel>(
        surface, [&made] { return std::move(made); }, [](std::function<void()> message) { message(); });
    view->initGL();
    // The same 300x200 as the fixed size of glArea, at scale 1, so a point in the widget and a
    // point in the viewer differ only in the direction of y.
    view->reshape(300, 200, 1.0);
    view->startRender();
    tab.logic().setView(view.get());

    auto* layout = new QHBoxLayout(&host);
    glArea = new QWidget(&host);
    glArea->setFixedSize(300, 200);
    layout->addWidget(glArea);
    const PrintTabCartridgePanel::Parts parts{tab,
                                              tab.cartridges(),
                                              tab.printerChoice(),
                                              delegate->printerTypeManager(),
                                              delegate->dependencies().settings,
                                              *delegate->dependencies().scheduler,
                                              delegate->printers()};
    // The host is the parent, so it deletes the panel; the fixture's pointer does not own it.
    panel = new PrintTabCartridgePanel(parts, glArea, &host, &host);
    layout->addWidget(panel);
    host.show();
    // The tests check isVisible() on children, which is true only while the host itself is shown.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
  }
  // The view is destroyed before the delegate, since members go in reverse order, so the tab's
  // logic must let go of it first.
  ~PanelFixture() { delegate->printTab().logic().setView(nullptr); }

  std::shared_ptr<PrinterModel> offlinePrinter() { return delegate->offlinePrinters().offlinePrinter(); }
  void passDoubleClickInterval() {
    fixture.scheduler.advance(std::chrono::milliseconds(QGuiApplication::styleHints()->mouseDoubleClickInterval()));
  }
  // Draws one frame and returns only the colouring calls made during it. The record is cleared
  // first, so a colour requested by a drop shows up here because the viewer is told while drawing,
  // not at the moment of the drop.
  QStringList frameMaterials() {
    viewer->clear();
    view->drawView();
    return viewer->calls.filter(QStringLiteral("setColor"));
  }
  // A left-button event at a point of the host window, sent to the widget.
  static void send(QWidget* widget, QEvent::Type type, QPoint windowPoint, Qt::MouseButtons buttons) {
    // The point may lie outside the widget and then maps to coordinates beyond its edges, as
    // happens when a pressed widget keeps receiving the mouse during a drag.
    const QPointF local = widget->mapFrom(widget->window(), windowPoint);
    // Qt reports the button that caused the event apart from those held down. A move is caused by
    // none, so it carries NoButton while `buttons` still says that the left one is held.
    QMouseEvent event(type, local, widget->mapToGlobal(local),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }

  // The order of the members matters: the fixture is built on the folder's path and the delegate
  // from the fixture. On the way out the host goes first and takes the panel with it, while the
  // view, the delegate and the fakes that the panel refers to still exist.
  TempFolder temp;
  LaunchFixture fixture;
  std::unique_ptr<AppDelegate> delegate;
  FakeViewerSurface surface;
  // Owned by the view model; valid only as long as `view` lives.
  FakeModelViewer* viewer = nullptr;
  std::unique_ptr<OpenGLViewModel> view;
  QWidget host;
  QWidget* glArea = nullptr;
  PrintTabCartridgePanel* panel = nullptr;
};

TEST(PrintTabCartridgePanelTest, ClickOnAnOfflineCartridgeOpensThePickerAndSetColoursIt) {
  PanelFixture f;
  // The window has a least size of its own.
  const QSize least(f.host.width() - 10, f.host.height() - 10);
  // Ten less than the present size each way, so this limit can be told apart from the size the
  // window is held at while the picker is open.
  f.host.setMinimumSize(least);
  QRNCartridgeView* right = f.panel->rightCartridge();
  QTest::mouseClick(right, Qt::LeftButton);
  // The click alone opens nothing yet, as it could still become a double click.
  EXPECT_EQ(f.panel->colorPickerView(), nullptr);
  f.passDoubleClickInterval();
  ColorPickerView* picker = f.panel->colorPickerView();
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->isVisible());
  // The window keeps its size while the picker is up.
  EXPECT_EQ(f.host.minimumSize(), f.host.size());
  // With the minimum and the maximum both equal to the present size, the window cannot be resized.
  EXPECT_EQ(f.host.maximumSize(), f.host.size());
  // Asserted rather than expected, because the swatch at index 13 is used below.
  ASSERT_EQ(picker->swatches().size(), 23);

  // "Set" before a swatch leaves the picker open.
  QTest::mouseClick(picker->selectButton(), Qt::LeftButton);
  EXPECT_NE(f.panel->colorPickerView(), nullptr);
  QTest::mouseClick(picker->swatches().at(13), Qt::LeftButton);  // Red
  QTest::mouseClick(picker->selectButton(), Qt::LeftButton);
  EXPECT_EQ(f.panel->colorPickerView(), nullptr);
  // Closed, it gives the window its own limits back.
  EXPECT_EQ(f.host.minimumSize(), least);
  // QWIDGETSIZE_MAX is Qt's default maximum, meaning that no upper limit is left behind.
  EXPECT_EQ(f.host.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  // Index 1 is the right cartridge, index 0 the left one.
  const std::shared_ptr<CartridgeModel> cartridge = f.offlinePrinter()->cartridge(1);
  EXPECT_TRUE(cartridge->isSet);
  EXPECT_EQ(cartridge->color, QStringLiteral("FF0000"));
  EXPECT_EQ(right->cartridgeType()->text(), QStringLiteral("Red"));
  EXPECT_EQ(right->materialLabel()->text(), QStringLiteral("PLA"));
  EXPECT_TRUE(right->logic().enableDrag);
}

TEST(PrintTabCartridgePanelTest, OnlyADropOnTheViewColoursTheModelUnderIt) {
  PanelFixture f;
  // The model is changed directly, so refresh() has to follow before the cartridge view allows a
  // drag.
  f.offlinePrinter()->cartridge(0)->isPresent = true;
  f.panel->refresh();
  QRNCartridgeView* left = f.panel->leftCartridge();
  ASSERT_TRUE(left->logic().enableDrag);
  const QPoint start = left->mapTo(&f.host, QPoint(10, 10));
  // Qt counts y from the top, the viewer from the bottom: 150 down in an area 200 high is 200 -
  // 150 = 50 up, hence the "50,50,0" expected below.
  const QPoint inView = f.glArea->mapTo(&f.host, QPoint(50, 150));
  // In, out, released outside: nothing.
  PanelFixture::send(left, QEvent::MouseButtonPress, start, Qt::LeftButton);
  // Entering the view and leaving it again must not leave a pending colour behind, so the release
  // happens back at the start.
  PanelFixture::send(left, QEvent::MouseMove, inView, Qt::LeftButton);
  PanelFixture::send(left, QEvent::MouseMove, start, Qt::LeftButton);
  PanelFixture::send(left, QEvent::MouseButtonRelease, start, Qt::NoButton);
  EXPECT_TRUE(f.frameMaterials().isEmpty());
  // Released over the view: the point under the drop, counted from the
  // view's bottom left.
  PanelFixture::send(left, QEvent::MouseButtonPress, start, Qt::LeftButton);
  PanelFixture::send(left, QEvent::MouseMove, inView, Qt::LeftButton);
  PanelFixture::send(left, QEvent::MouseButtonRelease, inView, Qt::NoButton);
  EXPECT_EQ(f.frameMaterials(), QStringList{QStringLiteral("setColorForObjectAtLocation 50,50,0")});
  // A press and release that made up a drag must not count as a click either, even once the
  // interval in which a click is held back has passed.
  f.passDoubleClickInterval();
  EXPECT_EQ(f.panel->colorPickerView(), nullptr);
}

TEST(PrintTabCartridgePanelTest, CarouselPagesThePrintersAndTheTypeSwitches) {
  PanelFixture f;
  auto lab = std::make_shared<PrinterModel>();
  lab->printerName = QStringLiteral("Lab");
  // The volume 42.9 is chosen to show that the label cuts the fraction off: it reads "42%", where
  // rounding would give 43.
  auto cartridge = std::make_shared<CartridgeModel>(1, QStringLiteral("0000FF"), QStringLiteral("Blue"), 42.9);
  cartridge->isPresent = true;
  lab->cartridges = {cartridge, std::make_shared<CartridgeModel>()};
  f.delegate->printers().append(lab);
  SlidingControl* carousel = f.panel->carousel();
  EXPECT_EQ(carousel->titles(), (QStringList{QStringLiteral("Offline Korvo"), QStringLiteral("Lab")}));
  // Appending a printer does not change the current one, so the carousel is still on its first
  // page and can only go forward.
  EXPECT_FALSE(carousel->prevButton()->isEnabled());
  QTest::mouseClick(carousel->nextButton(), Qt::LeftButton);
  EXPECT_EQ(f.delegate->printers().currentPrinterModel(), lab);
  // Lab is the last of the two printers, so the carousel ends here and does not wrap round.
  EXPECT_FALSE(carousel->nextButton()->isEnabled());
  EXPECT_EQ(f.panel->leftCartridge()->percentageLabel()->text(), QStringLiteral("42%"));
  EXPECT_EQ(f.panel->leftCartridge()->cartridgeType()->text(), QStringLiteral("Blue"));

  // The tab's button switches the offline type and names it.
  QPushButton* button = f.panel->offlineTypeButton();
  EXPECT_EQ(button->text(), QStringLiteral("Korvo"));
  // Pressed while the carousel shows Lab: the button acts on the offline printer, not on the one
  // shown.
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(button->text(), QStringLiteral("Verdalo"));
  EXPECT_EQ(f.offlinePrinter()->printerName, QStringLiteral("Offline Verdalo"));
  OfflinePrinterSwitchView* offlineSwitch = f.panel->offlinePrinterSwitch();
  ASSERT_NE(offlineSwitch, nullptr);
  EXPECT_EQ(offlineSwitch->printerName()->text(), QStringLiteral("VERDALO Korvo"));

  // The switch's popup: the Korvo 3 choice stores "KORVO".
  QTest::mouseClick(offlineSwitch, Qt::LeftButton);
  KorvoSelectionPopupView* popup = offlineSwitch->pickerPopUp();
  ASSERT_NE(popup, nullptr);
  // The popup opens with the type that the tab's button has just set.
  EXPECT_TRUE(popup->vrdToggleButton()->isChecked());
  // The click goes to the choice's whole view, not to its toggle button, and must still move the
  // check mark from one to the other.
  QTest::mouseClick(popup->korvoView(), Qt::LeftButton);
  EXPECT_TRUE(popup->korToggleButton()->isChecked());
  EXPECT_FALSE(popup->vrdToggleButton()->isChecked());
  EXPECT_EQ(f.fixture.settings.values.value(QStringLiteral("com.velmora.defaultKorvo")).toString(),
            QStringLiteral("KORVO"));
  EXPECT_EQ(offlineSwitch->printerName()->text(), QStringLiteral("Korvo 3"));
  // A choice made in the popup also reaches the tab's button, so the two ways of switching stay in
  // step.
  EXPECT_EQ(button->text(), QStringLiteral("Korvo"));
  popup->close();
}

// The cartridges' tooltips follow the printer the carousel shows: an
// offline cartridge without a colour says so until one is picked for it,
// and a real printer's cartridges have the plain tooltips.
TEST(PrintTabCartridgePanelTest, TheCartridgeTooltipsFollowThePrinterShownAndThePick) {
  PanelFixture f;
  auto lab = std::make_shared<PrinterModel>();
  lab->printerName = QStringLiteral("Lab");
  lab->deviceIndex = 4;
  lab->printerState = 0;
  // Neither cartridge has been given a colour, so the plain tooltips expected for Lab come from
  // the kind of printer and not from a colour being set.
  lab->cartridges = {std::make_shared<CartridgeModel>(), std::make_shared<CartridgeModel>()};
  f.delegate->printers().append(lab);
  QRNCartridgeView* left = f.panel->leftCartridge();
  QRNCartridgeView* right = f.panel->rightCartridge();
  const QString leftPlain = localizedString("leftCart-Tooltip");
  const QString rightPlain = localizedString("rightCart-Tooltip");
  const QString leftUnset = localizedString("leftCartNotAssigned-Tooltip");
  const QString rightUnset = localizedString("rightCartNotAssigned-Tooltip");
  for (const QString& text : {leftPlain, rightPlain, leftUnset, rightUnset}) {
    // A text that still ends like its key would mean that the lookup found no wording, and the
    // comparisons below would then compare keys.
    EXPECT_FALSE(text.endsWith(QLatin1String("-Tooltip"))) << text.toStdString();
  }
  // If both wordings were the same, the checks below could not tell which of them is shown.
  EXPECT_NE(leftPlain, leftUnset);

  QTest::mouseClick(f.panel->carousel()->nextButton(), Qt::LeftButton);
  ASSERT_EQ(f.delegate->printers().currentPrinterModel(), lab);
  EXPECT_EQ(left->toolTip(), leftPlain);
  EXPECT_EQ(right->toolTip(), rightPlain);
  QTest::mouseClick(f.panel->carousel()->prevButton(), Qt::LeftButton);
  ASSERT_EQ(f.delegate->printers().currentPrinterModel(), f.offlinePrinter());
  EXPECT_EQ(left->toolTip(), leftUnset);
  EXPECT_EQ(right->toolTip(), rightUnset);

  // A colour picked for the right cartridge.
  QTest::mouseClick(right, Qt::LeftButton);
  f.passDoubleClickInterval();
  ColorPickerView* picker = f.panel->colorPickerView();
  ASSERT_NE(picker, nullptr);
  QTest::mouseClick(picker->swatches().at(13), Qt::LeftButton);
  QTest::mouseClick(picker->selectButton(), Qt::LeftButton);
  ASSERT_TRUE(f.offlinePrinter()->cartridge(1)->isSet);
  // The pick changes the right cartridge only; the left one still asks for a colour.
  EXPECT_EQ(left->toolTip(), leftUnset);
  EXPECT_EQ(right->toolTip(), rightPlain);

  // Paging on once more shows that the left tooltip is worked out again for each printer and does
  // not keep the offline wording.
  QTest::mouseClick(f.panel->carousel()->nextButton(), Qt::LeftButton);
  EXPECT_EQ(left->toolTip(), leftPlain);
  EXPECT_EQ(right->toolTip(), rightPlain);
}

TEST(PrintTabCartridgePanelTest, ACartridgeAt19PercentShowsItsWarningAt20PercentNot) {
  PanelFixture f;
  auto lab = std::make_shared<PrinterModel>();
  lab->printerName = QStringLiteral("Lab");
  // 19 and 20 lie on either side of the limit: the warning shows below 20 and is gone at exactly
  // 20.
  auto low = std::make_shared<CartridgeModel>(1, QStringLiteral("0000FF"), QStringLiteral("Blue"), 19.0);
  low->isPresent = true;
  lab->cartridges = {low, std::make_shared<CartridgeModel>()};
  f.delegate->printers().append(lab);
  // The offline printer shows no warning.
  EXPECT_FALSE(f.panel->warningSymbol(0)->isVisible());
  QTest::mouseClick(f.panel->carousel()->nextButton(), Qt::LeftButton);
  ASSERT_EQ(f.delegate->printers().currentPrinterModel(), lab);
  EXPECT_TRUE(f.panel->warningSymbol(0)->isVisible());
  // The second cartridge was never marked present and shows no warning.
  EXPECT_FALSE(f.panel->warningSymbol(1)->isVisible());

  // Setting the volume on the model does not by itself tell the panel. printerChanged() announces
  // the row, here the last one, where Lab was appended.
  low->volume = 20.0;
  f.delegate->printers().printerChanged(f.delegate->printers().count() - 1);
  EXPECT_FALSE(f.panel->warningSymbol(0)->isVisible());
}

}  // namespace
