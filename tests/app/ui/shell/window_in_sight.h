// Test support: the main window on a laptop's screen whose free area a
// desktop panel narrows, with or without a window manager framing it. The
// window's frame lies within the free area, and every control of every tab
// and the first start's help buttons are in sight.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

#include <string>

#include "app/core/base/VelmoraKeys.h"
#include "app/ui/common/CustomControls.h"
#include "app/ui/common/WindowPlacement.h"
#include "app/ui/printers/DefaultKorvoSelectionDialog.h"
#include "tests/app/qt_wait.h"
#include "tests/app/ui/shell/window_fixture.h"
#include "tests/app/ui/x11_window_manager.h"

inline std::string describeRect(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
         std::to_string(r.height());
}

inline std::string nameOfControl(const QWidget* control) {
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
inline QRect shownPart(const QWidget* control) {
  QRect shown(control->mapTo(control->window(), QPoint(0, 0)), control->size());
  for (const QWidget* up = control; !up->isWindow(); up = up->parentWidget()) {
    const QWidget* in = up->parentWidget();
    shown &= QRect(in->mapTo(control->window(), QPoint(0, 0)), in->size());
  }
  return shown;
}

// Every control the user can act on that the window shows: each is whole.
inline void expectEveryControlInSight(QWidget* top, const std::string& when) {
  int seen = 0;
  for (QWidget* control : top->findChildren<QWidget*>()) {
    const bool acts = qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control) ||
                      qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractItemView*>(control);
    if (!acts || control->window() != top || !control->isVisibleTo(top) || control->size().isEmpty()) continue;
    ++seen;
    const QRect at(control->mapTo(top, QPoint(0, 0)), control->size());
    EXPECT_EQ(shownPart(control), at) << when << ": " << nameOfControl(control) << " at " << describeRect(at) << " in "
                                      << describeRect(top->rect());
  }
  EXPECT_GT(seen, 5) << when;
}

// The screen the window opens on.
struct LaptopScreen {
  QRect freeArea;
  // Whether a window manager frames the windows.
  bool framed = false;

  // The frame of the shown top-level `window`, title bar and borders
  // included, lies within the free area. Under a window manager that is the
  // frame it put round the window, once it has; the window may be fitted
  // to it after that.
  void expectWithinFreeArea(QWidget* window, const std::string& what) const {
    if (framed) {
      ASSERT_TRUE(waitUntil([&] { return !x11FrameExtents(window->winId()).isNull(); }))
          << what << ": the window manager framed no window";
      const QMargins extents = x11FrameExtents(window->winId());
      EXPECT_GT(extents.left(), 0) << what << ": a frame without a left border";
      EXPECT_GT(extents.top(), extents.bottom()) << what << ": a frame without a title bar";
      const bool within = waitUntil([&] {
        return freeArea.contains(x11FrameGeometry(window->winId())) && freeArea.contains(window->frameGeometry());
      });
      EXPECT_TRUE(within) << what << ": the frame at " << describeRect(x11FrameGeometry(window->winId()))
                          << " (as the window sees it " << describeRect(window->frameGeometry()) << ") in "
                          << describeRect(freeArea);
    } else {
      EXPECT_TRUE(freeArea.contains(window->frameGeometry()))
          << what << " at " << describeRect(window->frameGeometry());
    }
  }

  // A button of a help overlay or a question: whole, and on the screen.
  void expectOnScreen(QWidget* button, const std::string& what) const {
    const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
    EXPECT_TRUE(freeArea.contains(global)) << what << " at " << describeRect(global);
    EXPECT_EQ(shownPart(button), QRect(button->mapTo(button->window(), QPoint(0, 0)), button->size())) << what;
  }
};

// The first start, no help seen yet: the window, the shelf help's Continue,
// the Print help's "I got it" and the question of the default printer
// that follows it lie within the free area.
inline void expectFirstStartInSight(const LaptopScreen& screen) {
  WindowFixture f(false);
  MainWindowShell& c = f.makeController(QSize());
  c.showWindow();
  QMainWindow* window = c.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  screen.expectWithinFreeArea(window, "the window");

  CustomShelfHelpOverlayWindowController* shelfHelp = c.shelfHelp();
  ASSERT_NE(shelfHelp, nullptr);
  ASSERT_TRUE(shelfHelp->isVisible());
  screen.expectOnScreen(shelfHelp->continueButton, "Continue");
  QTest::mouseClick(shelfHelp->continueButton, Qt::LeftButton);
  ASSERT_EQ(c.shelfHelp(), nullptr);

  kWindowTabs[3].show(f);
  CustomPrintHelpOverlayWindowController* printHelp = c.helpOverlay();
  ASSERT_NE(printHelp, nullptr);
  ASSERT_TRUE(printHelp->isVisible());
  screen.expectOnScreen(printHelp->igotitButton, "I got it");
  QTest::mouseClick(printHelp->igotitButton, Qt::LeftButton);
  DefaultKorvoSelectionDialog* question = c.defaultKorvoSelectionDialog();
  ASSERT_NE(question, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(question));
  screen.expectWithinFreeArea(question, "the default printer question");
  for (QAbstractButton* button : question->findChildren<QAbstractButton*>()) {
    if (button->isVisible()) screen.expectOnScreen(button, nameOfControl(button));
  }
  question->close();
}

// The help seen: every control of every tab is whole in the window at the
// size it opens at and at its smallest, its frame within the free area.
inline void expectEveryControlOfEveryTabInSight(const LaptopScreen& screen) {
  WindowFixture f(false);
  for (const char* key :
       {VelmoraKeys::kFirstPrintHelp, VelmoraKeys::kFirstShelfProgressHelp, VelmoraKeys::kFirstPrintProgressHelp}) {
    f.delegate->saveVelmoraData(true, QLatin1String(key));
  }
  MainWindowShell& c = f.makeController(QSize());
  c.showWindow();
  QMainWindow* window = c.window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  screen.expectWithinFreeArea(window, "the window");
  // The smallest window fits the free area with the frame it has, or with
  // a title bar's room where no window manager framed it.
  const QMargins frame = screen.framed ? x11FrameExtents(window->winId()) : QMargins(0, kTitleBarGuess, 0, 0);
  EXPECT_TRUE(QRect(QPoint(), screen.freeArea.size().shrunkBy(frame)).contains(QRect(QPoint(), window->minimumSize())))
      << describeRect(QRect(QPoint(), window->minimumSize()));
  for (const QSize size : {window->size(), window->minimumSize()}) {
    window->resize(size);
    ASSERT_TRUE(waitUntil([&] { return window->size() == size; })) << describeRect(window->geometry());
    screen.expectWithinFreeArea(window, "the window at " + describeRect(window->rect()));
    for (const TabShown& tab : kWindowTabs) {
      tab.show(f);
      QApplication::processEvents();
      expectEveryControlInSight(window, describeRect(window->rect()) + " " + tab.name);
    }
  }
}
