/*
 * Makes the side panels on demand and moves them between a hidden frame beside the working area
 * and a shown frame covering it. attach() has to come first, as the panels need its host as parent
 * and its working area for their geometry. A panel's own displayed flag is the state the rest
 * follows: callers set it, then slidePanel() reads it to decide whether to show the panel or hide
 * it at the end, and layout() reads it to choose the frame after a resize. Hiding and layout work
 * on panels already made and create none.
 */
#include "app/ui/shell/SlideInPanels.h"

#include <QPropertyAnimation>

#include <functional>
#include <initializer_list>

#include "app/core/base/ShellView.h"
#include "app/core/shell/RightMenuData.h"
#include "app/core/shell/ShelfSlideInMenu.h"
#include "app/core/shell/StoreLinks.h"
#include "app/ui/common/LeftMenuView.h"
#include "app/ui/common/RightMenuView.h"
#include "app/ui/common/WebTabNavigationBar.h"
#include "app/ui/shell/MainWindowShell.h"

namespace {

constexpr int kPanelAnimationMs = 200;

// The shelf's slide-in panel: its choices go to the shelf page, a click
// beside its rows slides it out.
class ShelfPanelDelegate : public RightMenuDelegate {
 public:
  // The shelf is looked up at each choice instead of being stored, so a choice made while there is
  // no shelf page is simply dropped.
  ShelfPanelDelegate(MainWindowShell& window, std::function<ShelfPage*()> shelf)
      : window_(window), shelf_(std::move(shelf)) {}
  void didpressLoginLogoutButton(QWidget*) override {}
  void didSelectCellAtIndex(int, RightMenuData& data) override {
    if (ShelfPage* shelf = shelf_()) shelf->didSelectShelfMenuEntry(data);
  }
  void mouseDownRightMenuView() override { window_.hideLeftMenu(true); }

 private:
  MainWindowShell& window_;
  std::function<ShelfPage*()> shelf_;
};

}  // namespace

SlideInPanels::SlideInPanels(MainWindowShell& window)
    : window_(window),
      storeLinks_(std::make_unique<FixedStoreLinks>(QStringLiteral("https://www.velmora.com/designs?view=feed"),
                                                    QStringList{QStringLiteral("www.velmora.com")})) {}

SlideInPanels::~SlideInPanels() = default;

// Only stores the pointers. Panels already made keep the parent and delegate they were given.
void SlideInPanels::attach(QWidget* host, QWidget* workingArea, RightMenuDelegate* rightMenu) {
  host_ = host;
  workingArea_ = workingArea;
  rightMenuDelegate_ = rightMenu;
}

// Uses workingArea_ unchecked, while the getters test only host_, so attach() must be given both
// together.
void SlideInPanels::placePanel(QWidget* panel, int x) {
  // Out of sight and hidden until its button slides it in.
  panel->setGeometry(x, workingArea_->y(), kPanelWidth, workingArea_->height());
  panel->hide();
}

LeftMenuView* SlideInPanels::leftMenuPanelView() {
  if (!leftMenuPanelView_ && host_) {
    leftMenuPanelView_ = new LeftMenuView(currentStoreLinks(), host_);
    // At x = -282 and 282 wide, the panel's right edge just meets the left edge of the host.
    placePanel(leftMenuPanelView_, -kPanelWidth);
  }
  return leftMenuPanelView_;
}

LeftMenuView* SlideInPanels::leftMenuShopPanelView() {
  if (!leftMenuShopPanelView_ && host_) {
    leftMenuShopPanelView_ = new LeftMenuView(currentStoreLinks(), host_);
    leftMenuShopPanelView_->setIsHamburger(true);
    placePanel(leftMenuShopPanelView_, -kPanelWidth);
  }
  return leftMenuShopPanelView_;
}

RightMenuView* SlideInPanels::leftMenuShelfPanelView() {
  if (!leftMenuShelfPanelView_ && host_) {
    leftMenuShelfPanelView_ = new RightMenuView(host_);
    placePanel(leftMenuShelfPanelView_, -kPanelWidth);
    // The panel receives a raw pointer, so the delegate is kept alive by shelfPanelDelegate_.
    shelfPanelDelegate_ = std::make_unique<ShelfPanelDelegate>(window_, [this] { return window_.shelfTab(); });
    leftMenuShelfPanelView_->setDelegate(shelfPanelDelegate_.get());
    leftMenuShelfPanelView_->populateRightMenuValuesWithArray(ShelfSlideInMenu::leftMenuEntries());
    leftMenuShelfPanelView_->refresh();
  }
  return leftMenuShelfPanelView_;
}

RightMenuView* SlideInPanels::rightMenuView() {
  if (!rightMenuView_ && host_) {
    rightMenuView_ = new RightMenuView(host_);
    // Starts two pixels beyond the right edge: in a working area 1000 wide, at x = 1002.
    placePanel(rightMenuView_, workingArea_->width() + 2);
    rightMenuView_->setDelegate(rightMenuDelegate_);
    fillRightMenu();
  }
  return rightMenuView_;
}

// Uses rightMenuView_ directly, so it may run only after rightMenuView() has set it.
void SlideInPanels::fillRightMenu() {
  RightMenuEntries entries;
  for (int type : {1, 2, 4, 5}) entries.push_back(std::make_shared<RightMenuData>(type));
  rightMenuView_->populateRightMenuValuesWithArray(std::move(entries));
  rightMenuView_->refresh();
}

const StoreLinks& SlideInPanels::currentStoreLinks() const {
  // The web pages know the current environment's links.
  for (WebPageView* page : {window_.designViewController(), window_.shopViewController()}) {
    // A missing page is a null pointer, which dynamic_cast passes on as null, so it is skipped.
    // The design page is asked before the shop page, and the first with links wins.
    const auto* web = dynamic_cast<const ParentWindowAware*>(page);
    if (web && web->storeLinks()) return *web->storeLinks();
  }
  return *storeLinks_;
}

// A shown left panel covers the full width, not just kPanelWidth. With an area 1000 wide, the
// slide goes from x = -282, width 282, to x = 0, width 1000, so the panel widens as it moves.
QRect SlideInPanels::workingAreaFrame() const {
  return QRect(0, workingArea_->y(), workingArea_->width(), workingArea_->height());
}

QRect SlideInPanels::rightMenuFrame() const {
  return QRect(0, workingArea_->y(), workingArea_->width() + 2, workingArea_->height());
}

QRect SlideInPanels::hiddenLeftFrame() const {
  return QRect(-kPanelWidth, workingArea_->y(), kPanelWidth, workingArea_->height());
}

QRect SlideInPanels::hiddenRightFrame() const {
  return QRect(workingArea_->width() + 2, workingArea_->y(), kPanelWidth, workingArea_->height());
}

// The caller must set the panel's displayed flag before this call, because the direction is read
// from it and not from the target frame.
void SlideInPanels::slidePanel(SlideInMenuView* panel, const QRect& to, bool animated) {
  if (!panel) return;
  // A slide replaces the one under way.
  for (QPropertyAnimation* running : panel->findChildren<QPropertyAnimation*>(QString(), Qt::FindDirectChildrenOnly)) {
    running->stop();
    running->deleteLater();
  }
  const bool slidingIn = panel->isDisplayed();
  if (slidingIn) {
    panel->show();
    panel->raise();
  }
  // Nothing would be seen of a slide in a hidden window or of a panel already hidden, so the final
  // geometry is set at once.
  if (!animated || !panel->isVisible() || !panel->window()->isVisible()) {
    panel->setGeometry(to);
    if (!slidingIn) panel->hide();
    return;
  }
  // No start value is set, so Qt starts from the present geometry, and a panel reversed halfway
  // turns back from where it stands.
  auto* animation = new QPropertyAnimation(panel, "geometry", panel);
  animation->setDuration(kPanelAnimationMs);
  animation->setEndValue(to);
  // A panel slid out leaves the window so it never shows at an edge.
  QObject::connect(animation, &QPropertyAnimation::finished, panel, [panel] {
    // The flag is read again at the end instead of using the direction at the start, so a panel
    // meant to be in by then stays visible.
    if (!panel->isDisplayed()) panel->hide();
  });
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void SlideInPanels::layout() {
  if (!workingArea_) return;
  for (SlideInMenuView* panel :
       std::initializer_list<SlideInMenuView*>{leftMenuPanelView_, leftMenuShelfPanelView_, leftMenuShopPanelView_}) {
    // Set without animation, so the panels keep up with a resize.
    if (panel) panel->setGeometry(panel->isDisplayed() ? workingAreaFrame() : hiddenLeftFrame());
  }
  if (rightMenuView_)
    rightMenuView_->setGeometry(rightMenuView_->isDisplayed() ? rightMenuFrame() : hiddenRightFrame());
}

void SlideInPanels::hideLeftMenu(bool animated) {
  if (!workingArea_) return;
  for (SlideInMenuView* panel :
       std::initializer_list<SlideInMenuView*>{leftMenuPanelView_, leftMenuShopPanelView_, leftMenuShelfPanelView_}) {
    if (!panel) continue;
    // Runs for panels already out as well; being hidden, they are just put back at their hidden
    // frame.
    panel->setIsDisplayed(false);
    slidePanel(panel, hiddenLeftFrame(), animated);
  }
}

void SlideInPanels::hideRightMenu(bool animated) {
  if (!workingArea_ || !rightMenuView_) return;
  rightMenuView_->setIsDisplayed(false);
  slidePanel(rightMenuView_, hiddenRightFrame(), animated);
}

void SlideInPanels::toggleLeftPanel(int tab) {
  SlideInMenuView* panel = nullptr;
  switch (tab) {
    case kDesignTab:
      panel = leftMenuPanelView();
      break;
    case kShopTab:
      panel = leftMenuShopPanelView();
      break;
    case kShelfTab:
      panel = leftMenuShelfPanelView();
      break;
    default:
      return;
  }
  if (!panel) return;
  // A second press on the same tab's button closes through hideLeftMenu(), which puts away every
  // left panel, not only this one.
  if (panel->isDisplayed()) {
    hideLeftMenu(true);
    return;
  }
  panel->setIsDisplayed(true);
  slidePanel(panel, workingAreaFrame(), true);
}

void SlideInPanels::slideRightMenuIn() {
  // The call makes the menu when needed and gives null before attach(). It is no toggle: with the
  // menu already in, it stays in.
  if (!rightMenuView()) return;
  rightMenuView_->setIsDisplayed(true);
  slidePanel(rightMenuView_, rightMenuFrame(), true);
}
