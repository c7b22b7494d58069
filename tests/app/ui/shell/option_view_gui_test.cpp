/*
 * Presses the toolbar with real mouse and key events in a shown window, then checks what reaches
 * its delegate and what state the widget is left in. A fixture joins the view to a recorder, so a
 * test acts on a button and reads the recorded name, sender or search text. Each test builds its
 * own fixture and starts with an empty record, but within a test the record grows until it is
 * cleared. Being out of sight takes two forms here: a maximum width of zero, and Qt's hidden flag.
 */
#include "app/ui/common/OptionView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <functional>

#include "app/logging/ObjectLogName.h"
#include "app/ui/common/CartButton.h"
#include "app/ui/common/HoverControls.h"
#include "app/ui/common/OptionViewDelegate.h"
#include "tests/app/log_capture.h"

namespace {

// Turns each callback into data a test can compare. Every override records a different name, so a
// button wired to the wrong method shows up as the wrong name rather than as a missing press. The
// button pointers are kept only to compare identity; the view's widgets own the buttons.
struct OptionViewRecorder : OptionViewDelegate {
  void record(const char* name, QAbstractButton* button) { presses.emplace_back(name, button); }
  void didPressDeleteButton(QAbstractButton* b) override { record("delete", b); }
  void didPressSettingsButton(QAbstractButton* b) override { record("settings", b); }
  void didPressScaleModelButton(QAbstractButton* b) override { record("scale", b); }
  void didPressTranslateModelButton(QAbstractButton* b) override { record("translate", b); }
  void didPressRotateModelButton(QAbstractButton* b) override { record("rotate", b); }
  void didPressLeftMenuButton(QAbstractButton* b) override { record("leftMenu", b); }
  void didPressRightMenuButton(QAbstractButton* b) override { record("rightMenu", b); }
  void didPressCenterAlignButton(QAbstractButton* b) override { record("centerAlign", b); }
  void didPressPreviewButton(QAbstractButton* b) override { record("preview", b); }
  void didPressBackNavigationButton(QAbstractButton* b) override { record("back", b); }
  void didPressCartButton(QAbstractButton* b) override { record("cart", b); }
  // Searches go to a list of their own, so using the search field never changes the count of
  // presses.
  void didSearchText(const QString& text) override { searches.append(text); }
  void didPressShelfFileAddButton(QAbstractButton* b) override { record("shelfAdd", b); }
  void didPressShelfFileDeleteButton(QAbstractButton* b) override { record("shelfDelete", b); }
  void didPressShelfDeselectObjectButton(QAbstractButton* b) override { record("shelfDeselect", b); }
  void didPressShelfSaveObjectButton(QAbstractButton* b) override { record("shelfSave", b); }
  void didPressShelfObjectInfoButton(QAbstractButton* b) override { record("shelfInfo", b); }
  void didPressShelfReloadButton(QAbstractButton* b) override { record("shelfReload", b); }
  void didPressUndoObjectManipulationButton(QAbstractButton* b) override { record("undo", b); }
  void didPressRedoObjectManipulationButton(QAbstractButton* b) override { record("redo", b); }
  void didPressEditShelfModelButton(QAbstractButton* b) override { record("edit", b); }
  void didPressZoomOUT(QAbstractButton* b) override { record("zoomOut", b); }
  void didPressZoomIN(QAbstractButton* b) override { record("zoomIn", b); }

  std::vector<std::pair<std::string, QAbstractButton*>> presses;
  QStringList searches;
};

// The order of the members matters: they are initialised as declared, and the view takes the
// window as its parent, so the window has to come first. The window also deletes the view as its
// child, which is why the raw pointer is never deleted here.
struct Toolbar {
  QWidget window;
  OptionView* view = new OptionView(&window);
  OptionViewRecorder delegate;
  Toolbar() {
    view->setDelegate(&delegate);
    view->resize(1200, OptionView::kHeight);
    window.resize(1200, OptionView::kHeight);
    // Every group shown, so every button can be pressed.
    view->displayShelfObjectControlsContainer();
    view->displayEditShelfModalButton();
    view->displayObjectManipulationButtonsContainerView();
    view->displayBackWardNavigationBackButtonWithText(QStringLiteral("Back"));
    window.show();
    // Delivers the pending show and layout events, so the buttons have their final places before a
    // test clicks at their centres.
    QApplication::processEvents();
  }
};

TEST(OptionViewGuiTest, EveryButtonReachesItsOwnDelegateMethodOnce) {
  Toolbar bar;
  OptionView& v = *bar.view;
  // Pairs the name the recorder should note with the button that should cause it. The search
  // button has no row because it reports through didSearchText, not through a press.
  const std::vector<std::pair<std::string, QAbstractButton*>> table = {
      {"delete", v.deleteButton()},
      {"settings", v.settingsButton()},
      {"scale", v.scaleModelButton()},
      {"translate", v.translateModelButton()},
      {"rotate", v.rotateModelButton()},
      {"leftMenu", v.leftMenuPanelDisplayButton()},
      {"rightMenu", v.rightMenuPanelDisplayButton()},
      {"centerAlign", v.center_align_button()},
      {"preview", v.previewButton()},
      {"back", v.backNavigationButton()},
      {"cart", v.cartButton()},
      {"shelfAdd", v.addModelShelfButton()},
      {"shelfDelete", v.deleteShelfObjectButton()},
      {"shelfDeselect", v.deselectObjectButton()},
      {"shelfSave", v.exportObjectButton()},
      {"shelfInfo", v.shelfObjectInfoButton()},
      {"shelfReload", v.shelfReloadButton()},
      {"undo", v.undoObjectManipulation()},
      {"redo", v.redoObjectManipulation()},
      {"edit", v.editShelfModel()},
      {"zoomOut", v.zoomOutButton()},
      {"zoomIn", v.zoomInButton()},
  };
  for (const auto& [name, button] : table) {
    bar.delegate.presses.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    // Exactly one entry rules out both a missing and a doubled connection. It has to be an ASSERT,
    // since the next lines read element 0, which an empty record does not have.
    ASSERT_EQ(bar.delegate.presses.size(), 1u) << name;
    EXPECT_EQ(bar.delegate.presses[0].first, name);
    // The sender is checked as well as the name: a callback that passes on some other button would
    // still have the right name.
    EXPECT_EQ(bar.delegate.presses[0].second, button) << name;
  }
}

TEST(OptionViewGuiTest, EveryButtonShowsAPictureAndATooltipThatIsNoKey) {
  Toolbar bar;
  OptionView& v = *bar.view;
  // The search is recursive and takes in every button under the view, so a newly added one is
  // checked without being listed here.
  for (QAbstractButton* button : v.findChildren<QAbstractButton*>()) {
    EXPECT_FALSE(button->icon().isNull()) << qrn_logText(button).toStdString();
    EXPECT_FALSE(button->toolTip().isEmpty()) << qrn_logText(button).toStdString();
    // A tooltip that still reads as its key ("cart-tooltip") was never looked up.
    EXPECT_FALSE(button->toolTip().contains(QLatin1String("-tooltip"), Qt::CaseInsensitive))
        << button->toolTip().toStdString();
  }
  // A press is the owner's to log: the toolbar itself writes no line.
  LogCapture log;
  QTest::mouseClick(v.cartButton(), Qt::LeftButton);
  EXPECT_FALSE(log.contains(QRNLogFlagInfo, "tapped"));
}

TEST(OptionViewGuiTest, SearchButtonOpensTheFieldThenSendsAnEmptySearchAndClosesIt) {
  Toolbar bar;
  OptionView& v = *bar.view;
  QTest::mouseClick(v.searchButton(), Qt::LeftButton);
  EXPECT_TRUE(bar.delegate.searches.isEmpty());
  EXPECT_TRUE(v.isControlShown(v.searchTextField()));
  EXPECT_FALSE(v.searchTextField()->isHidden());
  // The field reaches its full width over time, so the width is polled for up to five seconds.
  // Closing is different: further down the width must be 0 straight after the click.
  QTRY_COMPARE_WITH_TIMEOUT(v.searchTextField()->maximumWidth(), OptionView::kSearchFieldWidth, 5000);

  // Ending an edit sends the text and keeps the field open.
  v.searchTextField()->setFocus();
  QTest::keyClicks(v.searchTextField(), QStringLiteral("vase"));
  QTest::keyClick(v.searchTextField(), Qt::Key_Return);
  // Four typed letters and Return give one search, "vase": the text is sent when the edit ends,
  // not at each key.
  EXPECT_EQ(bar.delegate.searches, QStringList{QStringLiteral("vase")});
  EXPECT_TRUE(v.isControlShown(v.searchTextField()));

  QTest::mouseClick(v.searchButton(), Qt::LeftButton);
  EXPECT_EQ(bar.delegate.searches, (QStringList{QStringLiteral("vase"), QString()}));
  EXPECT_TRUE(bar.delegate.searches.last().isEmpty());
  EXPECT_FALSE(v.isControlShown(v.searchTextField()));
  EXPECT_TRUE(v.searchTextField()->isHidden());
  EXPECT_TRUE(v.searchTextField()->text().isEmpty());
  EXPECT_EQ(v.searchTextField()->maximumWidth(), 0);
  // A line edit that loses focus can also report the end of an edit. Running the pending events
  // here lets a late report arrive, and the count must still be 2: "vase" and the empty search.
  QApplication::processEvents();
  EXPECT_EQ(bar.delegate.searches.size(), 2);
}

TEST(OptionViewGuiTest, ShowingAShownControlOrHidingAHiddenOneChangesNothing) {
  Toolbar bar;
  OptionView& v = *bar.view;
  // The widget whose width is measured, with the pair of calls that show and hide it.
  struct Control {
    QWidget* widget;
    std::function<void()> display, hide;
  };
  const std::vector<Control> controls = {
      {v.leftMenuPanelDisplayButton(), [&] { v.displayLeftMenuButton(); }, [&] { v.hideLeftMenuButton(); }},
      {v.rightMenuPanelDisplayButton(), [&] { v.displayRightMenuButton(); }, [&] { v.hideRightMenuButton(); }},
      {v.settingsButton(), [&] { v.displaySettingsButton(); }, [&] { v.hideSettingsButton(); }},
      {v.searchButton(), [&] { v.displaySearchButton(); }, [&] { v.hideSearchButton(); }},
      {v.previewButton(), [&] { v.displayPreviewButton(); }, [&] { v.hidePreviewButton(); }},
      {v.zoomInButton(), [&] { v.displayZoomINButton(); }, [&] { v.hideZoomINButton(); }},
  };
  for (const Control& control : controls) {
    control.display();
    // The second call must leave the width at exactly kShownWidth, and the second hide below must
    // leave it at 0, so repeated calls do not add up.
    control.display();
    EXPECT_TRUE(v.isControlShown(control.widget));
    EXPECT_EQ(control.widget->maximumWidth(), OptionView::kShownWidth);
    control.hide();
    control.hide();
    EXPECT_FALSE(v.isControlShown(control.widget));
    EXPECT_EQ(control.widget->maximumWidth(), 0);
    EXPECT_FALSE(control.widget->isHidden());  // hidden by width only
  }

  // The search field keeps its text when asked to open while open.
  v.displaySearchTextField();
  // Closing the field empties it, so text that survives the second display call shows that the
  // call did not reset an open field.
  v.searchTextField()->setText(QStringLiteral("lamp"));
  v.displaySearchTextField();
  EXPECT_EQ(v.searchTextField()->text(), QStringLiteral("lamp"));
}

TEST(OptionViewGuiTest, DisabledShelfButtonsStayVisibleAndIgnorePresses) {
  Toolbar bar;
  OptionView& v = *bar.view;
  v.shouldEnableShelfButtons(false);
  for (QAbstractButton* button :
       std::initializer_list<QAbstractButton*>{v.addModelShelfButton(), v.shelfReloadButton(), v.searchButton(),
                                               v.cartButton(), v.leftMenuPanelDisplayButton()}) {
    EXPECT_FALSE(button->isEnabled());
    // isVisible is true only if the parents are shown too, so this relies on the fixture having
    // shown its window.
    EXPECT_TRUE(button->isVisible());
    EXPECT_TRUE(v.isControlShown(button));
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // Checked once after the loop: one recorded press from any of the disabled buttons would fail
  // it.
  EXPECT_TRUE(bar.delegate.presses.empty());
  // The account menu is reachable on the shelf's start page too.
  EXPECT_TRUE(v.rightMenuPanelDisplayButton()->isEnabled());
  QTest::mouseClick(v.rightMenuPanelDisplayButton(), Qt::LeftButton);
  ASSERT_EQ(bar.delegate.presses.size(), 1u);
  EXPECT_EQ(bar.delegate.presses[0].first, "rightMenu");
  bar.delegate.presses.clear();
  EXPECT_TRUE(v.previewButton()->isEnabled());
  v.shouldEnableShelfButtons(true);
  EXPECT_TRUE(v.cartButton()->isEnabled());
}

TEST(OptionViewGuiTest, GroupsHideAndShowTogetherAndTheManipulationButtonsCanBeDisabled) {
  Toolbar bar;
  OptionView& v = *bar.view;
  v.hideObjectManipulationButtonsContainerView();
  EXPECT_TRUE(v.objectManipulationButtonsContainerView()->isHidden());
  // Qt's isHidden reads the widget's own flag and stays false when only a parent is hidden. This
  // therefore requires the group to hide the button itself, not just its container.
  EXPECT_TRUE(v.rotateModelButton()->isHidden());
  v.displayObjectManipulationButtonsContainerView();
  EXPECT_FALSE(v.rotateModelButton()->isHidden());
  v.disableObjectManipulationButtonsContainerView();
  EXPECT_FALSE(v.deleteButton()->isEnabled());
  // Disabling greys the group out but must not hide it; the two states are set separately.
  EXPECT_FALSE(v.scaleModelButton()->isHidden());

  v.hideBackWardNavigationBackButton();
  EXPECT_TRUE(v.backNavigationButtonContainer()->isHidden());
  EXPECT_TRUE(v.backNavigationButtonText()->isHidden());
  // A page's text is shown as it is, never read as markup.
  v.displayBackWardNavigationBackButtonWithText(QStringLiteral("<b>Designs</b>"));
  EXPECT_FALSE(v.backNavigationButtonText()->isHidden());
  EXPECT_EQ(v.backNavigationButtonText()->textFormat(), Qt::PlainText);
  EXPECT_EQ(v.backNavigationButtonText()->text(), QStringLiteral("<b>Designs</b>"));
}

TEST(OptionViewGuiTest, ShowingTheCartButtonRedrawsItsBadgeShortlyAfter) {
  Toolbar bar;
  OptionView& v = *bar.view;
  v.hideCartButton();
  // The count is set while the button is hidden, so the badge has to come from showing the button
  // again.
  v.cartButton()->setCartCount(5);
  v.displayCartButton();
  // This must come before any event processing: the badge is made later, from the event loop, and
  // the polling line below runs that loop until the label exists.
  EXPECT_EQ(v.cartButton()->toplayerLabel(), nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(v.cartButton()->toplayerLabel() != nullptr, 5000);
  EXPECT_EQ(v.cartButton()->toplayerLabel()->text(), QStringLiteral("5"));
}

TEST(OptionViewGuiTest, BackgroundIsTheFlatToolbarColour) {
  Toolbar bar;
  EXPECT_EQ(bar.view->height(), OptionView::kHeight);
  // Grabs the view with its children and samples one pixel near the top edge, halfway across: x =
  // 600 in a 1200 pixel wide image. The colour must match exactly, so a control or gradient at
  // that point would fail the test.
  const QImage image = bar.view->grab().toImage();
  EXPECT_EQ(image.pixelColor(image.width() / 2, 2), QColor(0x34, 0x34, 0x34));
}

}  // namespace
