// The main window as a frame: the header strip with the four tab buttons,
// the version and the settings button, the toolbar's place, the tabs' stack
// (Design, Shop, Shelf, Print), a page laid over the tabs, and the blocking
// popup and progress overlay (BlockingOverlays). What fills it is
// registered: each tab's page is made the first time the tab shows. What a
// press, a hover, a drop, a close or a new size does is decided by the shell
// over the frame (MainWindowShell), through the hooks below; the frame knows
// no area of the core. Main thread only. Before the window has loaded
// nothing is shown.
#pragma once

#include <QColor>
#include <QObject>
#include <QSize>

#include <array>
#include <functional>
#include <memory>

#include "app/ui/common/HoverControls.h"
#include "app/ui/common/WindowFrame.h"

class BlockingOverlays;
class QFrame;
class QLabel;
class QMimeData;
class QPushButton;
class QStackedWidget;

class AppWindowController : public QObject, public WindowFrame, public VisualAppearalDelegate {
  Q_OBJECT
 public:
  static constexpr int kTabCount = 4;
  static inline const char* kSelectedHeaderColor = "55A195";
  static inline const char* kHeaderColor = "000000";
  // The smallest window: with a title bar it fits the free area a desktop
  // panel leaves of a 1366×768 laptop screen, and of a 1280×800 one, every
  // control of every tab in sight.
  static constexpr QSize kSmallestSize{1200, 680};

  explicit AppWindowController(QObject* parent = nullptr);
  ~AppWindowController() override;

  // Registers the page of a tab: `makeView` makes its widget the first time
  // the tab shows (none: the tab stays empty).
  void registerPage(int tab, std::function<QWidget*()> makeView);

  // Loads the window on first use.
  QMainWindow* window() override;
  bool isWindowLoaded() const override { return window_ != nullptr; }
  // Shows the window in front; the first time, within the free area of the
  // screen.
  void raiseWindow();
  void closeFrame();
  bool isFrameVisible() const;

  // The tabs: the one shown (-1 before the window loaded), showing one (its
  // page made when missing), the headers' colours.
  int getCurrentTab() const override { return currentTab(); }
  int currentTab() const;
  void showTab(int tab);
  void colourHeaders(int selectedTab);
  void setHeaderColor(int tab, const QColor& color);
  QColor headerColor(int tab) const { return headerColors_.at(static_cast<std::size_t>(tab)); }
  // Puts `view` into the tab's place; the widget it replaces leaves the
  // stack (a placeholder of the set-up is deleted).
  void putIntoTab(int tab, QWidget* view);
  // Lays `page` over the tabs, or takes it away and shows the tabs again.
  void coverTabs(QWidget* page, bool shown);

  // The parts of the frame (null before the window loaded).
  QPushButton* tabButton(int tab) const { return tabButtons_.at(static_cast<std::size_t>(tab)); }
  OptionView* optionView() const override { return optionView_; }
  QStackedWidget* appTabView() const { return appTabView_; }
  QWidget* containerView() const { return containerView_; }
  QLabel* versionTextField() const { return versionTextField_; }
  QPushButton* settingsButton() const { return settingsButton_; }
  // The window's content, and the working area under the header and the
  // toolbar.
  QWidget* contentView() const;
  QWidget* workingArea() const { return userSpace_; }

  // The blocking popup and the counted progress overlay of cloud work.
  BlockingOverlays& overlays() const { return *overlays_; }

  // What the window itself is given: drags and drops, its close button, a
  // click no view took and a new size.
  virtual Qt::DropAction draggingEntered(const QMimeData* data, Qt::DropActions allowed) const;
  virtual void performDragOperation(const QMimeData* data);
  virtual bool closeThisWindow() { return true; }
  virtual void mouseDown() {}
  virtual void windowDidResize();

  // The pointer over a tab's button or the cancel-transfer button.
  void isHoveringOnControl(VisualAppearalControlsView* control) override { hoverChanged(control, true); }
  void isNotHoveringOnControl(VisualAppearalControlsView* control) override { hoverChanged(control, false); }

 signals:
  void willSelectTab(int index);
  void didSelectTab(int index);

 protected:
  // The frame's widgets are built: the shell fills them.
  virtual void frameLoaded() {}
  // A tab's button, the settings button.
  virtual void tabButtonPressed(int) {}
  virtual void settingsButtonPressed() {}
  // A tab was put in front (before didSelectTab).
  virtual void tabShown(int) {}
  virtual void hoverChanged(VisualAppearalControlsView*, bool) {}
  // The window goes before what its pages' widgets belong to.
  void unloadWindow();
  // The working area's new size lays the panels out again.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildWindowContent();
  void buildHeader(QWidget* central);
  void buildToolbar();
  void fillTab(int tab);

  std::unique_ptr<BlockingOverlays> overlays_;
  std::unique_ptr<QMainWindow> window_;
  std::array<std::function<QWidget*()>, kTabCount> pages_;

  // Widgets, owned by the window.
  QWidget* menuBar_ = nullptr;
  QWidget* tabView_ = nullptr;
  std::array<QFrame*, kTabCount> headers_{};
  std::array<QPushButton*, kTabCount> tabButtons_{};
  std::array<QColor, kTabCount> headerColors_{};
  QPushButton* settingsButton_ = nullptr;
  QLabel* versionTextField_ = nullptr;
  QWidget* optionMenuContainerView_ = nullptr;
  OptionView* optionView_ = nullptr;
  QWidget* userSpace_ = nullptr;
  QStackedWidget* appTabView_ = nullptr;
  QWidget* containerView_ = nullptr;
  bool placed_ = false;
};
