// The main window's slide-in panels over its working area: the design and
// store pages' left panels, the shelf's left panel and the right menu. Each
// is made the first time it is asked for, laid just out of sight, and slides
// in when its button is pressed and out again when another panel, a click
// beside it or the flows put it away. Main thread only.
#pragma once

#include <QRect>

#include <memory>

class MainWindowShell;
class LeftMenuView;
class QWidget;
class RightMenuDelegate;
class RightMenuView;
class SlideInMenuView;
class StoreLinks;

class SlideInPanels {
 public:
  static constexpr int kPanelWidth = 282;

  // The window outlives its panels.
  explicit SlideInPanels(MainWindowShell& window);
  ~SlideInPanels();

  // The panels lie over `host` (the window's content), as high as the
  // working area; the right menu's choices go to `rightMenu`. No panel is
  // made before.
  void attach(QWidget* host, QWidget* workingArea, RightMenuDelegate* rightMenu);

  LeftMenuView* leftMenuPanelView();
  LeftMenuView* leftMenuShopPanelView();
  RightMenuView* leftMenuShelfPanelView();
  RightMenuView* rightMenuView();
  // The right menu when it has been made; none before.
  RightMenuView* existingRightMenuView() const { return rightMenuView_; }

  // The left panel of the tab (design, store or shelf) slides in, or out
  // when it is in; other tabs have none.
  void toggleLeftPanel(int tab);
  // The right menu slides in (made when missing).
  void slideRightMenuIn();
  void hideLeftMenu(bool animated);
  void hideRightMenu(bool animated);
  // The working area changed: a panel slid in keeps covering it, the others
  // stay just out of sight.
  void layout();

 private:
  void placePanel(QWidget* panel, int x);
  void slidePanel(SlideInMenuView* panel, const QRect& to, bool animated);
  QRect workingAreaFrame() const;
  QRect rightMenuFrame() const;
  QRect hiddenLeftFrame() const;
  QRect hiddenRightFrame() const;
  // The left panels' links: the web pages' (the current environment's), or
  // the built-in ones of a window without them.
  const StoreLinks& currentStoreLinks() const;
  void fillRightMenu();

  MainWindowShell& window_;
  std::unique_ptr<StoreLinks> storeLinks_;
  QWidget* host_ = nullptr;
  QWidget* workingArea_ = nullptr;
  RightMenuDelegate* rightMenuDelegate_ = nullptr;
  // Owned by the host.
  LeftMenuView* leftMenuPanelView_ = nullptr;
  LeftMenuView* leftMenuShopPanelView_ = nullptr;
  RightMenuView* leftMenuShelfPanelView_ = nullptr;
  RightMenuView* rightMenuView_ = nullptr;
  // The shelf's slide-in panel's choices go to the shelf.
  std::unique_ptr<RightMenuDelegate> shelfPanelDelegate_;
};
