// The main window at its smallest size on each tab: every toolbar picture
// and every button can be read on what lies behind it, nothing of the Print
// tab's right-hand panel is cut off, and every menu the README names opens
// with its entries.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <functional>

#include "app/core/print/PrewiewOverviewViewController.h"
#include "app/core/print/PrintTabViewController.h"
#include "app/core/printers/PrinterListModel.h"
#include "app/core/shell/Navigation.h"
#include "app/ui/common/CartButton.h"
#include "app/ui/common/OptionView.h"
#include "app/ui/print/PrewiewOverviewView.h"
#include "app/ui/print/PrintSettingsView.h"
#include "app/ui/print/PrintTabView.h"
#include "tests/app/ui/print/fake_build.h"
#include "tests/app/ui/readable_controls.h"
#include "tests/app/ui/shell/window_fixture.h"

namespace {

constexpr double kReadable = 3.0;
// A disabled button's box stands this far from its enabled one.
constexpr double kDisabledApart = 1.3;
// A picture or a word has at least this many pixels at full contrast.
constexpr int kLeastPicturePixels = 6;

// A window whose first-use help was seen already: nothing lies over it.
WindowFixture& helpSeen(WindowFixture& f, const std::function<void(WindowFixture&)>& beforeWindow = {}) {
  if (beforeWindow) beforeWindow(f);
  for (const char* key :
       {"com.velmora.firstPrintHelp", "com.velmora.firstShelfProgressHelp", "com.velmora.firstPrintProgressHelp"}) {
    f.delegate->saveVelmoraData(true, QLatin1String(key));
  }
  f.makeController();
  return f;
}

struct OpenWindow {
  // `beforeWindow` runs on the delegate before the window is made.
  explicit OpenWindow(const std::function<void(WindowFixture&)>& beforeWindow = {})
      : c(*helpSeen(f, beforeWindow).controller) {
    c.window()->resize(AppWindowController::kSmallestSize);
    c.showWindow();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(c.window()));
    // A run in another face (tests/app/ui/with_face.sh) draws in it.
    const QString face = qEnvironmentVariable("VELMORA_LOOK_FACE");
    if (!face.isEmpty()) {
      EXPECT_EQ(QFontInfo(c.window()->font()).family().toStdString(), face.toStdString());
    }
  }
  WindowFixture f{false};
  MainWindowShell& c;
  QImage grab(const char* name) {
    QApplication::processEvents();
    const QImage image = c.window()->grab().toImage();
    const QString folder = qEnvironmentVariable("VELMORA_SCREENSHOT_DIR");
    if (!folder.isEmpty()) image.save(QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png")));
    return image;
  }
};

QString nameOf(const QAbstractButton* button) {
  QString name = button->objectName();
  if (name.isEmpty()) name = button->text();
  if (name.isEmpty()) name = button->toolTip();
  return name.isEmpty() ? QString::fromLatin1(button->metaObject()->className()) : name;
}

// Every button the user sees in the window.
QList<QAbstractButton*> visibleButtons(QWidget* top) {
  QList<QAbstractButton*> shown;
  for (QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
    if (!button->isVisibleTo(top) || button->width() < 8 || button->height() < 8) continue;
    // A button that lies beyond the window cannot be seen (a panel out of
    // sight).
    const QRect inTop(button->mapTo(top, QPoint(0, 0)), button->size());
    if (!top->rect().intersects(inTop)) continue;
    shown.append(button);
  }
  return shown;
}

TEST(MainWindowLookGuiTest, EveryToolbarPictureAndButtonReadsOnItsBackgroundOnEveryTab) {
  OpenWindow w;
  // A store page has counted three items into the cart.
  CartButton* cart = w.c.optionView()->cartButton();
  cart->setCartCount(3);
  OptionView::setButtonImage(cart, QStringLiteral("Cart"));
  for (const TabShown& tab : kWindowTabs) {
    tab.show(w.f);
    cart->applyCountNumber();
    const QImage image = w.grab(tab.name);
    int toolbarPictures = 0;
    for (QAbstractButton* button : visibleButtons(w.c.window())) {
      const bool inToolbar = w.c.optionView()->isAncestorOf(button);
      if (inToolbar) {
        ++toolbarPictures;
        // D46: a picture and a tooltip on every toolbar button.
        EXPECT_FALSE(button->icon().isNull()) << tab.name << ": " << nameOf(button).toStdString();
        EXPECT_FALSE(button->toolTip().isEmpty()) << tab.name << ": " << nameOf(button).toStdString();
      }
      const readable::Reading reading =
          readable::read(image, readable::areaIn(button, w.c.window(), image), 3, kReadable);
      EXPECT_GE(reading.standingOut, kLeastPicturePixels)
          << tab.name << ": " << nameOf(button).toStdString() << " — " << readable::describe(reading).toStdString();
    }
    EXPECT_GT(toolbarPictures, 0) << tab.name;
  }
}

// D54: a control that cannot act looks so. Every button with a box of its
// own in the window, on every tab and while a build runs (Pause and Cancel
// shown), is drawn in another box when disabled than when enabled, and its
// words still read on it. (Buttons without a box, the toolbar's pictures,
// dim their pictures instead.)
TEST(MainWindowLookGuiTest, EveryButtonWithABoxLooksDisabledWhileItCannotAct) {
  OpenWindow w([](WindowFixture& f) { f.delegate->applicationDidFinishLaunching(); });
  ASSERT_TRUE(fake_build::startBuild(w.f.fixture, *w.f.delegate, w.f.temp.path(), 40));
  QStringList seen;
  for (const TabShown& tab : kWindowTabs) {
    tab.show(w.f);
    QApplication::processEvents();
    for (QAbstractButton* button : visibleButtons(w.c.window())) {
      auto* push = qobject_cast<QPushButton*>(button);
      if (!push || push->isFlat() || w.c.optionView()->isAncestorOf(push)) continue;
      // Within a disabled part of the window it cannot be enabled alone.
      if (!push->parentWidget()->isEnabled()) continue;
      const readable::EnabledAndDisabled drawn = readable::drawnEnabledAndDisabled(push, kReadable);
      EXPECT_TRUE(drawn.looksDisabled(kDisabledApart, kReadable))
          << tab.name << ": " << nameOf(push).toStdString() << ": " << drawn.describe().toStdString();
      seen.append(nameOf(push));
    }
  }
  for (const char* name : {"pauseResumeButton", "cancelBuildButton", "printButton", "sendButton", "Undo"}) {
    EXPECT_TRUE(seen.contains(QLatin1String(name))) << name;
  }
}

// D54: screen readers and UI automation find every toolbar control by the
// words its tooltip shows, on every tab (the tooltips change with the tab).
TEST(MainWindowLookGuiTest, EveryToolbarControlIsNamedByItsTooltipOnEveryTab) {
  OpenWindow w;
  OptionView& toolbar = *w.c.optionView();
  QList<QWidget*> controls;
  for (QAbstractButton* button : toolbar.findChildren<QAbstractButton*>()) controls.append(button);
  for (QLineEdit* field : toolbar.findChildren<QLineEdit*>()) controls.append(field);
  ASSERT_GT(controls.size(), 20);
  for (const TabShown& tab : kWindowTabs) {
    tab.show(w.f);
    for (QWidget* control : controls) {
      const std::string name = control->objectName().toStdString() + " " + control->toolTip().toStdString();
      EXPECT_FALSE(control->accessibleName().isEmpty()) << tab.name << ": " << name;
      EXPECT_EQ(control->accessibleName(), control->toolTip()) << tab.name << ": " << name;
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
      ASSERT_NE(accessible, nullptr) << name;
      EXPECT_EQ(accessible->text(QAccessible::Name), control->toolTip()) << tab.name << ": " << name;
    }
  }
  // A tooltip given later names the control too.
  QAbstractButton* leftMenu = toolbar.leftMenuPanelDisplayButton();
  leftMenu->setToolTip(QStringLiteral("Store menu"));
  EXPECT_EQ(leftMenu->accessibleName(), QStringLiteral("Store menu"));
}

}  // namespace

namespace {

// The controls of the panel that must be seen whole.
QList<QWidget*> panelControls(QWidget* panel) {
  QList<QWidget*> controls;
  for (QWidget* child : panel->findChildren<QWidget*>()) {
    if (!child->isVisibleTo(panel)) continue;
    const bool control = qobject_cast<QAbstractButton*>(child) || qobject_cast<QComboBox*>(child) ||
                         qobject_cast<QAbstractItemView*>(child) ||
                         (qobject_cast<QLabel*>(child) && !static_cast<QLabel*>(child)->text().isEmpty());
    if (control) controls.append(child);
  }
  return controls;
}

void expectNothingCut(QScrollArea* rightPanel, const char* when) {
  QWidget* viewport = rightPanel->viewport();
  QWidget* top = rightPanel->window();
  const QRect shown(viewport->mapTo(top, QPoint(0, 0)), viewport->size());
  // The panel needs no scrolling at this size: everything lies in view.
  EXPECT_FALSE(rightPanel->verticalScrollBar()->isVisible()) << when;
  const QList<QWidget*> controls = panelControls(rightPanel->widget());
  EXPECT_GT(controls.size(), 8) << when;
  for (QWidget* control : controls) {
    const QRect at(control->mapTo(top, QPoint(0, 0)), control->size());
    const QString name = control->objectName().isEmpty() ? QString::fromLatin1(control->metaObject()->className())
                                                         : control->objectName();
    EXPECT_TRUE(shown.contains(at)) << when << ": " << name.toStdString() << " lies outside the panel";
    EXPECT_TRUE(top->rect().contains(at)) << when << ": " << name.toStdString() << " lies outside the window";
    // Not squeezed below what it needs to show itself.
    const QSize least = control->minimumSizeHint();
    EXPECT_GE(control->height(), least.height()) << when << ": " << name.toStdString() << " is cut";
    if (auto* button = qobject_cast<QAbstractButton*>(control); button && !button->text().isEmpty()) {
      EXPECT_GE(control->width(), button->fontMetrics().horizontalAdvance(button->text())) << name.toStdString();
    }
  }
}

}  // namespace

TEST(MainWindowLookGuiTest, ThePrintTabsRightPanelIsWholeAtTheSmallestWindow) {
  OpenWindow w;
  w.f.delegate->printTabModel().setPrintMode(1);
  w.f.delegate->navigation().printTabClicked();
  auto* rightPanel = w.c.window()->findChild<QScrollArea*>(QStringLiteral("rightPanel"));
  ASSERT_NE(rightPanel, nullptr);
  QApplication::processEvents();
  expectNothingCut(rightPanel, "settings folded");
  auto* settings = rightPanel->findChild<QAbstractButton*>(QStringLiteral("printSettingsButton"));
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->text(), QStringLiteral("Print Settings"));
  // Unfolded, its boxes are whole too.
  QTest::mouseClick(settings, Qt::LeftButton);
  auto* view = rightPanel->findChild<PrintSettingsView*>(QStringLiteral("printSettingsView"));
  ASSERT_NE(view, nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(view->maximumHeight() == view->fullHeight(), 5000);
  w.grab("Print settings unfolded");
  expectNothingCut(rightPanel, "settings unfolded");
}

// While a build runs the tab shows it (status, progress picture and
// percentage) and its Pause and Cancel lie in sight at the smallest window,
// with nothing to scroll.
TEST(MainWindowLookGuiTest, PauseAndCancelAreInSightWhilePrintingAtTheSmallestWindow) {
  // Launched: the printers' events reach the printer list and the machine.
  OpenWindow w([](WindowFixture& f) { f.delegate->applicationDidFinishLaunching(); });
  w.f.delegate->printTabModel().setPrintMode(1);
  w.f.delegate->navigation().printTabClicked();
  ASSERT_TRUE(fake_build::startBuild(w.f.fixture, *w.f.delegate, w.f.temp.path(), 40));
  QApplication::processEvents();
  PrintTabView& tab = *w.c.printTabView();
  ASSERT_EQ(w.c.appTabView()->currentWidget(), static_cast<QWidget*>(&tab));
  ASSERT_TRUE(tab.progressPicture()->isVisible());
  // The model fills its picture: the picture is shown whole.
  const QImage shown = tab.progressPicture()->pixmap().toImage();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(qAlpha(shown.pixel(shown.width() / 2, shown.height() / 4)), 255);
  auto* rightPanel = w.c.window()->findChild<QScrollArea*>(QStringLiteral("rightPanel"));
  ASSERT_NE(rightPanel, nullptr);
  QWidget* top = w.c.window();
  const QRect viewport(rightPanel->viewport()->mapTo(top, QPoint(0, 0)), rightPanel->viewport()->size());
  for (QPushButton* control : {tab.pauseResumeButton(), tab.cancelBuildButton()}) {
    const std::string name = control->text().toStdString();
    EXPECT_TRUE(control->isVisible()) << name;
    EXPECT_TRUE(control->isEnabled()) << name;
    const QRect at(control->mapTo(top, QPoint(0, 0)), control->size());
    EXPECT_TRUE(top->rect().contains(at)) << name << " lies outside the window";
    EXPECT_TRUE(viewport.contains(at)) << name << " lies outside the panel's view";
  }
  w.grab("Printing");
  expectNothingCut(rightPanel, "printing");
}

// The build's picture fills the model, not its picture's background: a
// print file's status picture is a bitmap without transparency, the model
// on black; the red of the built part stays within the model's columns
// and rows.
TEST(MainWindowLookGuiTest, TheBuildsRedFillStaysWithinTheModel) {
  OpenWindow w([](WindowFixture& f) { f.delegate->applicationDidFinishLaunching(); });
  w.f.delegate->printTabModel().setPrintMode(1);
  w.f.delegate->navigation().printTabClicked();
  QImage front(400, 300, QImage::Format_RGB32);
  front.fill(Qt::black);
  const QRect model(150, 50, 100, 250);  // standing on the picture's bottom edge
  QPainter(&front).fillRect(model, QColor(0x30, 0x60, 0xC0));
  ASSERT_TRUE(fake_build::startBuild(w.f.fixture, *w.f.delegate, w.f.temp.path(), 60, 3, front));
  QApplication::processEvents();
  QLabel* picture = w.c.printTabView()->progressPicture();
  ASSERT_TRUE(picture->isVisible());
  const QImage shown = picture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(shown.isNull());
  const double scale = double(shown.width()) / front.width();
  const QRect modelShown(int(model.left() * scale), int(model.top() * scale), int(model.width() * scale),
                         int(model.height() * scale));
  int inside = 0;
  int outside = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const QRgb p = shown.pixel(x, y);
      const bool red = qAlpha(p) > 128 && qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60;
      if (!red) continue;
      (modelShown.adjusted(-1, -1, 1, 1).contains(x, y) ? inside : outside)++;
    }
  }
  EXPECT_GT(inside, modelShown.width() * modelShown.height() / 4);
  EXPECT_EQ(outside, 0) << "of " << shown.width() << "x" << shown.height();
}

TEST(MainWindowLookGuiTest, APrintersRowShowsItsNameStateAndCartridgesOnLinesOfTheirOwn) {
  OpenWindow w;
  w.f.delegate->printTabModel().setPrintMode(1);
  w.f.delegate->navigation().printTabClicked();
  QListView* list = w.c.printTabView()->printerList();
  ASSERT_GT(list->model()->rowCount(), 0);
  const QModelIndex row = list->model()->index(0, 0);
  int fields = 0;
  for (const int role :
       {PrinterListModel::NameRole, PrinterListModel::StateTextRole, PrinterListModel::CartridgesTextRole}) {
    if (!row.data(role).toString().isEmpty()) ++fields;
  }
  ASSERT_GE(fields, 2);
  list->clearSelection();
  QApplication::processEvents();
  const QImage image = list->viewport()->grab().toImage();
  const QRect rect = list->visualRect(row);
  // The lines of ink across the row, apart from one another.
  const QRgb paper = image.pixel(rect.left() + 1, rect.top() + 1);
  int bands = 0;
  bool inBand = false;
  for (int y = rect.top(); y <= rect.bottom() && y < image.height(); ++y) {
    bool ink = false;
    for (int x = rect.left(); x <= rect.right() && x < image.width() && !ink; ++x) {
      ink = readable::contrast(image.pixel(x, y), paper) >= kReadable;
    }
    if (ink && !inBand) ++bands;
    inBand = ink;
  }
  EXPECT_EQ(bands, fields);
}

// The menus the README names, each with the entries it names.
TEST(MainWindowLookGuiTest, EveryMenuTheReadmeNamesOpensWithItsEntriesOnEveryTab) {
  OpenWindow w;
  struct Named {
    const char* menu;
    std::vector<const char*> entries;
  };
  const Named named[] = {
      {"File", {"Add..."}},
      {"Edit", {"Undo", "Redo"}},
      {"View", {"Front", "Side", "Top"}},
      {"Tools", {"Move"}},
  };
  for (const TabShown& tab : kWindowTabs) {
    tab.show(w.f);
    for (const Named& menu : named) {
      QMenu* shown = w.c.mainMenu(QLatin1String(menu.menu));
      ASSERT_NE(shown, nullptr) << menu.menu;
      for (const char* entry : menu.entries) {
        QAction* action = w.c.mainMenuAction(QLatin1String(menu.menu), QLatin1String(entry));
        ASSERT_NE(action, nullptr) << tab.name << ": " << menu.menu << " > " << entry;
        EXPECT_TRUE(shown->actions().contains(action)) << tab.name << ": " << menu.menu << " > " << entry;
      }
      if (!shown->menuAction()->isEnabled()) continue;  // the store tab's menus (README)
      shown->popup(w.c.window()->mapToGlobal(QPoint(100, 30)));
      EXPECT_TRUE(QTest::qWaitForWindowExposed(shown)) << tab.name << ": " << menu.menu;
      EXPECT_GT(shown->actionGeometry(shown->actions().constFirst()).height(), 0) << tab.name << ": " << menu.menu;
      shown->hide();
    }
  }
  // Enabled as the tabs' rules give: the shelf adds files, the print tab
  // turns its camera and steps back only once there is something to undo;
  // the web tabs disable what they take.
  auto enabled = [&w](const char* menu, const char* entry) {
    QAction* action = w.c.mainMenuAction(QLatin1String(menu), QLatin1String(entry));
    return action && action->isEnabled();
  };
  kWindowTabs[2].show(w.f);
  EXPECT_TRUE(enabled("File", "Add..."));
  EXPECT_FALSE(enabled("View", "Front"));
  kWindowTabs[3].show(w.f);
  EXPECT_FALSE(enabled("File", "Add..."));
  for (const char* view : {"Front", "Side", "Top", "Zoom In"}) EXPECT_TRUE(enabled("View", view)) << view;
  EXPECT_FALSE(enabled("Edit", "Undo"));
  EXPECT_FALSE(enabled("Tools", "Move"));  // nothing selected
  EXPECT_FALSE(enabled("Tools", "Paint"));
  kWindowTabs[0].show(w.f);
  EXPECT_FALSE(enabled("View", "Front"));
  EXPECT_FALSE(enabled("File", "Add..."));
}

// The view-direction popover of the toolbar's preview button: each of its
// choices reads, the chosen one, the greyed-out ones and the others.
TEST(MainWindowLookGuiTest, TheViewDirectionPopoversChoicesRead) {
  OpenWindow w;
  kWindowTabs[3].show(w.f);
  PrewiewOverviewView* popover = w.c.printTabView()->previewPopover();
  ASSERT_NE(popover, nullptr);
  for (const bool printFile : {false, true}) {
    PrewiewOverviewViewController& directions = w.f.delegate->printTab().logic().previewController();
    if (printFile) {
      directions.hideViewManipulationButtonsforZPBShow();
    } else {
      directions.showViewManipulationButtonsforZPBShow();
    }
    popover->popUp(w.c.optionView()->previewButton());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
    const QImage image = popover->grab().toImage();
    for (int value = 1; value <= 5; ++value) {
      QToolButton* choice = popover->button(value);
      ASSERT_NE(choice, nullptr);
      const readable::Reading reading = readable::read(image, readable::areaIn(choice, popover, image), 3, kReadable);
      EXPECT_GE(reading.standingOut, kLeastPicturePixels)
          << choice->text().toStdString() << (printFile ? " (print file)" : "") << " — "
          << readable::describe(reading).toStdString();
    }
    popover->hide();
  }
}
