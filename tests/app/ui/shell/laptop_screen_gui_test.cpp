// The main window on a laptop's screen, 1366×768, with a desktop panel
// taking a strip of it: the window opens within the free area, and every
// control of every tab and the first start's help buttons are in sight.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QScreen>
#include <QTest>

#include "app/core/base/VelmoraKeys.h"
#include "app/ui/common/CustomControls.h"
#include "app/ui/common/WindowPlacement.h"
#include "app/ui/printers/DefaultKorvoSelectionDialog.h"
#include "tests/app/ui/shell/window_fixture.h"
#include "tests/app/ui/x11_work_area.h"

namespace {

// A panel along the screen's top edge.
const QRect kFreeArea(0, 32, 1366, 736);

std::string describe(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

std::string nameOf(const QWidget* control) {
  QString name = control->objectName();
  if (name.isEmpty()) {
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) name = button->text();
  }
  if (name.isEmpty()) name = control->toolTip();
  if (name.isEmpty()) name = QString::fromLatin1(control->metaObject()->className());
  return name.toStdString();
}

// The part of `control` that its window shows: its rectangle, in the
// window, clipped by each widget it lies in.
QRect shownPart(const QWidget* control) {
  QRect shown(control->mapTo(control->window(), QPoint(0, 0)), control->size());
  for (const QWidget* up = control; !up->isWindow(); up = up->parentWidget()) {
    const QWidget* in = up->parentWidget();
    shown &= QRect(in->mapTo(control->window(), QPoint(0, 0)), in->size());
  }
  return shown;
}

// Every control the user can act on that the window shows: each is whole.
void expectEveryControlInSight(QWidget* top, const std::string& when) {
  int seen = 0;
  for (QWidget* control : top->findChildren<QWidget*>()) {
    const bool acts = qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control) ||
                      qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractItemView*>(control);
    if (!acts || control->window() != top || !control->isVisibleTo(top) || control->size().isEmpty()) continue;
    ++seen;
    const QRect at(control->mapTo(top, QPoint(0, 0)), control->size());
    EXPECT_EQ(shownPart(control), at) << when << ": " << nameOf(control) << " at " << describe(at) << " in "
                                      << describe(top->rect());
  }
  EXPECT_GT(seen, 5) << when;
}

class LaptopScreenGuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(setX11WorkArea(kFreeArea));
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_EQ(screen->geometry(), QRect(0, 0, 1366, 768));
    // The display tells the application of the panel.
    QTRY_COMPARE(screen->availableGeometry(), kFreeArea);
  }
};

// A button of a help overlay or a question: whole, and on the screen.
void expectOnScreen(QWidget* button, const std::string& what) {
  const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
  EXPECT_TRUE(kFreeArea.contains(global)) << what << " at " << describe(global);
  EXPECT_EQ(shownPart(button), QRect(button->mapTo(button->window(), QPoint(0, 0)), button->size())) << what;
}

TEST_F(LaptopScreenGuiTest, TheWindowOpensWithinTheFreeAreaWithTheFirstStartsHelpButtonsInSight) {
  // The first start: no help seen yet.
  WindowFixture f(false);
  MainWindowShell& c = f.makeController(QSize());
  c.showWindow();
  QMainWindow* window = c.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  EXPECT_TRUE(kFreeArea.contains(window->frameGeometry())) << describe(window->frameGeometry());

  CustomShelfHelpOverlayWindowController* shelfHelp = c.shelfHelp();
  ASSERT_NE(shelfHelp, nullptr);
  ASSERT_TRUE(shelfHelp->isVisible());
  expectOnScreen(shelfHelp->continueButton, "Continue");
  QTest::mouseClick(shelfHelp->continueButton, Qt::LeftButton);
  ASSERT_EQ(c.shelfHelp(), nullptr);

  kWindowTabs[3].show(f);
  CustomPrintHelpOverlayWindowController* printHelp = c.helpOverlay();
  ASSERT_NE(printHelp, nullptr);
  ASSERT_TRUE(printHelp->isVisible());
  expectOnScreen(printHelp->igotitButton, "I got it");
  QTest::mouseClick(printHelp->igotitButton, Qt::LeftButton);
  // Then the question of the default printer, whole on the screen too.
  DefaultKorvoSelectionDialog* question = c.defaultKorvoSelectionDialog();
  ASSERT_NE(question, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(question));
  EXPECT_TRUE(kFreeArea.contains(question->frameGeometry())) << describe(question->frameGeometry());
  for (QAbstractButton* button : question->findChildren<QAbstractButton*>()) {
    if (button->isVisible()) expectOnScreen(button, nameOf(button));
  }
  question->close();
}

TEST_F(LaptopScreenGuiTest, EveryControlOfEveryTabIsInSightFromTheFirstSizeDownToTheSmallest) {
  WindowFixture f(false);
  // The help was seen: nothing lies over the window.
  for (const char* key :
       {VelmoraKeys::kFirstPrintHelp, VelmoraKeys::kFirstShelfProgressHelp, VelmoraKeys::kFirstPrintProgressHelp}) {
    f.delegate->saveVelmoraData(true, QLatin1String(key));
  }
  MainWindowShell& c = f.makeController(QSize());
  c.showWindow();
  QMainWindow* window = c.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  // The smallest window fits the free area with a title bar.
  EXPECT_TRUE(QRect(QPoint(), kFreeArea.size().shrunkBy({0, kTitleBarGuess, 0, 0}))
                  .contains(QRect(QPoint(), window->minimumSize())))
      << describe(QRect(QPoint(), window->minimumSize()));
  for (const QSize size : {window->size(), window->minimumSize()}) {
    window->resize(size);
    QTRY_COMPARE(window->size(), size);
    EXPECT_TRUE(kFreeArea.contains(window->frameGeometry())) << describe(window->frameGeometry());
    for (const TabShown& tab : kWindowTabs) {
      tab.show(f);
      QApplication::processEvents();
      expectEveryControlInSight(window, describe(window->rect()) + " " + tab.name);
    }
  }
}

}  // namespace
