/*
 * Builds the main window on demand and keeps its tab stack, headers and overlays in step. window()
 * creates everything once and then calls frameLoaded(); until then the widget pointers are null,
 * and the methods that can be called early test for that. Clicks and hovers go out through virtual
 * hooks, and showTab() wraps the page change in two signals. Each slot of the stack starts as a
 * marked placeholder, which fillTab() swaps for the registered page. Size changes of the working
 * area come in through an event filter and are passed on to the overlays.
 */
#include "app/ui/shell/AppWindowController.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/logging/ObjectLogName.h"
#include "app/ui/common/BlockingViews.h"
#include "app/ui/common/ColorFromHex.h"
#include "app/ui/common/InterfaceExtensions.h"
#include "app/ui/common/OptionView.h"
#include "app/ui/common/WindowPlacement.h"
#include "app/ui/shell/AppMainWindow.h"
#include "app/ui/shell/BlockingOverlays.h"

namespace {

// The main window's first size, in pixels, where the screen has room.
constexpr int kInitialWidth = 1280;
constexpr int kInitialHeight = 800;
constexpr int kHeaderHeight = 44;

// These three arrays are indexed by tab number, so they must keep the same order and hold
// kTabCount entries each. Only the first is translated; the log and object names stay the same in
// every language.
const char* const kTabNames[] = {"Design", "Shop", "My Shelf", "Print"};
const char* const kTabLogNames[] = {"Design Tab", "Shop Tab", "My Shelf Tab", "Print Tab"};
const char* const kTabObjectNames[] = {"designTab", "shopTab", "shelfTab", "printTab"};

}  // namespace

// The overlays object exists from the start, so overlays() can be dereferenced before the window
// has loaded. The colours are filled in for the same reason: headerColor() has a valid answer
// early.
AppWindowController::AppWindowController(QObject* parent)
    : QObject(parent), overlays_(std::make_unique<BlockingOverlays>()) {
  headerColors_.fill(colorFromHexString(QLatin1String(kHeaderColor)));
}

// Defined here because the header only forward-declares BlockingOverlays, and its unique_ptr needs
// the complete type to delete it.
AppWindowController::~AppWindowController() = default;

// A number outside 0 to 3 is ignored. Registering again replaces the maker, but a page already in
// the stack stays, since fillTab() replaces placeholders only.
void AppWindowController::registerPage(int tab, std::function<QWidget*()> makeView) {
  if (tab < 0 || tab >= kTabCount) return;
  pages_[static_cast<std::size_t>(tab)] = std::move(makeView);
}

QMainWindow* AppWindowController::window() {
  if (!window_) {
    auto window = std::make_unique<AppMainWindow>(*this);
    window->setWindowTitle(QCoreApplication::translate("AppWindowController", "Velmora Print"));
    window->setMinimumSize(kSmallestSize);
    window->resize(kInitialWidth, kInitialHeight);
    // The member is set before the build steps because they read window_, and because a call of
    // window() from frameLoaded() must find the window instead of building a second one. The
    // content comes before the toolbar, which goes into a container made there.
    window_ = std::move(window);
    window_->setAcceptDrops(true);
    buildWindowContent();
    buildToolbar();
    frameLoaded();
  }
  return window_.get();
}

void AppWindowController::raiseWindow() {
  QMainWindow* w = window();
  // Only the first call places the window; later ones leave it where the user has moved it.
  if (!placed_) {
    placed_ = true;
    placeOnScreen(w);
  }
  w->show();
  w->raise();
}

void AppWindowController::closeFrame() {
  if (window_) window_->close();
}

bool AppWindowController::isFrameVisible() const { return window_ && window_->isVisible(); }

void AppWindowController::unloadWindow() { window_.reset(); }

QWidget* AppWindowController::contentView() const { return window_ ? window_->centralWidget() : nullptr; }

// ---- Set-up ---------------------------------------------------------------

void AppWindowController::buildHeader(QWidget* central) {
  menuBar_ = new QWidget(central);
  menuBar_->setAutoFillBackground(true);
  QPalette barPalette = menuBar_->palette();
  barPalette.setColor(QPalette::Window, colorFromHexString(QStringLiteral("343434")));
  menuBar_->setPalette(barPalette);
  menuBar_->setFixedHeight(kHeaderHeight);
  auto* barLayout = new QHBoxLayout(menuBar_);
  barLayout->setContentsMargins(0, 0, 8, 0);
  barLayout->setSpacing(0);
  tabView_ = new QWidget(menuBar_);
  auto* tabLayout = new QHBoxLayout(tabView_);
  tabLayout->setContentsMargins(0, 0, 0, 0);
  tabLayout->setSpacing(0);
  for (std::size_t tab = 0; tab < headers_.size(); ++tab) {
    headers_[tab] = new QFrame(tabView_);
    // Without the fill, the palette colour that setHeaderColor() sets would not be painted.
    headers_[tab]->setAutoFillBackground(true);
    auto* headerLayout = new QHBoxLayout(headers_[tab]);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    auto* tabButton = new VisualAppearalControlsView(tr(kTabNames[tab]), headers_[tab]);
    // The button reports the pointer to this controller, which passes it to hoverChanged().
    tabButton->setDelegate(this);
    tabButtons_[tab] = tabButton;
    tabButtons_[tab]->setObjectName(QLatin1String(kTabObjectNames[tab]));
    tabButtons_[tab]->setFlat(true);
    // A click on a tab does not take the keyboard focus away from the page.
    tabButtons_[tab]->setFocusPolicy(Qt::NoFocus);
    tabButtons_[tab]->setStyleSheet(QStringLiteral("color: white; font-weight: bold; padding: 8px 24px;"));
    qrn_setLogName(tabButtons_[tab], QLatin1String(kTabLogNames[tab]));
    headerLayout->addWidget(tabButtons_[tab]);
    tabLayout->addWidget(headers_[tab]);
    QPushButton* button = tabButtons_[tab];
    // The lambda runs long after the loop, so it captures copies of the button and the index.
    const int index = static_cast<int>(tab);
    connect(button, &QPushButton::clicked, this, [this, button, index] {
      qrn_log(button);
      tabButtonPressed(index);
    });
  }
  barLayout->addWidget(tabView_);
  barLayout->addStretch();
  versionTextField_ = new QLabel(menuBar_);
  // Plain text keeps Qt from reading the version string as markup.
  versionTextField_->setTextFormat(Qt::PlainText);
  versionTextField_->setStyleSheet(QStringLiteral("color: #aaaaaa;"));
  barLayout->addWidget(versionTextField_);
  settingsButton_ = new QPushButton(menuBar_);
  settingsButton_->setFocusPolicy(Qt::NoFocus);
  connect(settingsButton_, &QPushButton::clicked, this, [this] { settingsButtonPressed(); });
  barLayout->addWidget(settingsButton_);
}

void AppWindowController::buildWindowContent() {
  // A disabled control shows a grey box; its words stay readable on it
  // (about 4:1), only dimmer than the enabled ones.
  QPalette windowPalette = window_->palette();
  // Set before the content is made, so that the child widgets inherit the disabled colours.
  setDisabledLook(windowPalette);
  window_->setPalette(windowPalette);
  auto* central = new QWidget(window_.get());
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  buildHeader(central);
  layout->addWidget(menuBar_);

  optionMenuContainerView_ = new QWidget(central);
  optionMenuContainerView_->setFixedHeight(OptionView::kHeight);
  auto* optionLayout = new QHBoxLayout(optionMenuContainerView_);
  optionLayout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(optionMenuContainerView_);

  userSpace_ = new QWidget(central);
  auto* spaceLayout = new QVBoxLayout(userSpace_);
  spaceLayout->setContentsMargins(0, 0, 0, 0);
  appTabView_ = new QStackedWidget(userSpace_);
  // One placeholder for each tab makes the stack index equal the tab number from the start: Print
  // can be shown first at index 3 while 0 to 2 are still empty. The property is what tells a
  // placeholder from a real page later.
  for (int i = 0; i < kTabCount; ++i) {
    auto* placeholder = new QWidget(appTabView_);
    placeholder->setProperty("placeholder", true);
    appTabView_->addWidget(placeholder);
  }
  spaceLayout->addWidget(appTabView_);
  containerView_ = new QWidget(userSpace_);
  auto* containerLayout = new QVBoxLayout(containerView_);
  containerLayout->setContentsMargins(0, 0, 0, 0);
  containerView_->hide();
  spaceLayout->addWidget(containerView_);
  // The stretch gives all spare height to the working area; the header and the toolbar place have
  // fixed heights.
  layout->addWidget(userSpace_, 1);
  userSpace_->installEventFilter(this);

  // attach() makes the popup, so it has to run before the next line reaches for the popup's cancel
  // button.
  overlays_->attach(central, userSpace_, menuBar_, tabView_);
  VisualAppearalControlsView* cancel = overlays_->blockingPopup()->cancelTransferBtn;
  qrn_setLogName(cancel, QStringLiteral("Cancel Transfer"));
  cancel->setDelegate(this);
  window_->setCentralWidget(central);
}

void AppWindowController::buildToolbar() {
  // The toolbar, its groups hidden until a tab shows them.
  optionView_ = new OptionView(optionMenuContainerView_);
  optionMenuContainerView_->layout()->addWidget(optionView_);
  optionView_->hideObjectManipulationButtonsContainerView();
  optionView_->hidePreviewButton();
  optionView_->hideLeftMenuButton();
}

// ---- Tabs -------------------------------------------------------------------

void AppWindowController::putIntoTab(int index, QWidget* view) {
  if (!view || !appTabView_) return;
  QWidget* old = appTabView_->widget(index);
  if (old == view) return;
  // The new view goes in first and pushes the old one up by one: for tab 1 the old widget moves to
  // 2 and Shelf to 3, and removing the old one brings Shelf back to 2. The other tabs thus keep
  // their numbers.
  appTabView_->insertWidget(index, view);
  if (!old) return;
  appTabView_->removeWidget(old);
  // Pages leave the stack to their owners; only the placeholders of the
  // set-up go.
  if (old->property("placeholder").toBool()) {
    delete old;
  } else {
    // removeWidget() leaves the parent in place, so the page would still be deleted with the
    // window without this.
    old->setParent(nullptr);
  }
}

// Makes the page at most once. With no maker, or one that returns null, the placeholder stays, and
// the next showing of the tab tries again.
void AppWindowController::fillTab(int index) {
  QWidget* current = appTabView_->widget(index);
  if (!current || !current->property("placeholder").toBool()) return;
  const auto& makeView = pages_.at(static_cast<std::size_t>(index));
  if (makeView) putIntoTab(index, makeView());
}

// The page is filled in before the index is set, because swapping out the current widget can make
// the stack select another one. Listeners of willSelectTab still find the previous tab in front,
// unless that swap changed it; tabShown() and didSelectTab come after the change. Header colours
// are left to colourHeaders().
void AppWindowController::showTab(int index) {
  if (!appTabView_ || index < 0 || index >= appTabView_->count()) return;
  fillTab(index);
  emit willSelectTab(index);
  appTabView_->setCurrentIndex(index);
  tabShown(index);
  emit didSelectTab(index);
}

int AppWindowController::currentTab() const { return appTabView_ ? appTabView_->currentIndex() : -1; }

void AppWindowController::setHeaderColor(int tab, const QColor& color) {
  headerColors_[static_cast<std::size_t>(tab)] = color;
  if (QFrame* header = headers_[static_cast<std::size_t>(tab)]) {
    QPalette palette = header->palette();
    palette.setColor(QPalette::Window, color);
    header->setPalette(palette);
  }
}

// For selectedTab 1 the second header gets kSelectedHeaderColor and the others kHeaderColor; a
// number that is no tab, such as -1, leaves none highlighted.
void AppWindowController::colourHeaders(int selectedTab) {
  for (int tab = 0; tab < kTabCount; ++tab) {
    setHeaderColor(tab, colorFromHexString(QLatin1String(tab == selectedTab ? kSelectedHeaderColor : kHeaderColor)));
  }
}

// The stack and the container share the working area, so one is hidden when the other shows. The
// stack's index is not touched, and the same tab is there again afterwards. A page taken away has
// no parent, so the window no longer deletes it.
void AppWindowController::coverTabs(QWidget* page, bool shown) {
  if (!containerView_ || !page) return;
  if (shown) {
    appTabView_->hide();
    if (page->parent() != containerView_) containerView_->layout()->addWidget(page);
    page->show();
    containerView_->show();
    return;
  }
  containerView_->layout()->removeWidget(page);
  page->setParent(nullptr);
  containerView_->hide();
  appTabView_->show();
}

// ---- Overlays, size and the window's own events ------------------------------

bool AppWindowController::eventFilter(QObject* watched, QEvent* event) {
  // The event is only observed: the base class returns false, so the working area still handles
  // it.
  if (watched == userSpace_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) windowDidResize();
  return QObject::eventFilter(watched, event);
}

void AppWindowController::windowDidResize() {
  // The central widget is set last in buildWindowContent(), so size changes during the build end
  // here. The overlays get the rectangle of the whole content, header included, not that of the
  // working area.
  if (!userSpace_ || !contentView()) return;
  overlays_->layout(contentView()->rect());
}

// The frame by itself refuses every drag; a derived class overrides this together with
// performDragOperation() to take files.
Qt::DropAction AppWindowController::draggingEntered(const QMimeData*, Qt::DropActions) const {
  return Qt::IgnoreAction;
}

void AppWindowController::performDragOperation(const QMimeData*) {}
