/*
 * Receives the presses of the window's option view and routes each one to the part that carries it
 * out. A didPress method names the operation and hands it to dispatch_, which was built with this
 * object as its target and calls back into the methods further down, such as logTap, closeMenus
 * and the clicked and pressed handlers. Those act on the shelf's list, the print workspace, the
 * object tools or the window. Searching takes a path of its own: didSearchText goes straight to
 * the selected tab's page.
 */
#include "app/ui/shell/MainWindowToolbar.h"

#include <QAbstractButton>

#include "app/core/print/PrintTabModel.h"
#include "app/core/print/PrintTabObjectTools.h"
#include "app/core/shelf/PrintPreviewViewController.h"
#include "app/core/shelf/ShelfViewController.h"
#include "app/core/shell/Navigation.h"
#include "app/core/shell/SearchLink.h"
#include "app/logging/ObjectLogName.h"
#include "app/ui/print/PrintTabView.h"
#include "app/ui/shelf/ShelfTabViewController.h"
#include "app/ui/shell/MainWindowShell.h"

// Keeps references and owns none of the four objects, so they have to outlive the toolbar.
// dispatch_ receives this object while it is still being constructed and must not call into it
// before the constructor is done.
MainWindowToolbar::MainWindowToolbar(MainWindowShell& window, Navigation& navigation, PrintTabModel& workspace,
                                     PrintTabObjectTools& tools)
    : window_(window), navigation_(navigation), workspace_(workspace), tools_(tools), dispatch_(*this) {}

void MainWindowToolbar::press(ToolbarOperation operation, QAbstractButton* sender) {
  dispatch_.press(operation, sender);
}

// ---- Toolbar presses --------------------------------------------------------

void MainWindowToolbar::didPressDeleteButton(QAbstractButton* b) { press(ToolbarOperation::Delete, b); }
void MainWindowToolbar::didPressSettingsButton(QAbstractButton* b) { press(ToolbarOperation::PrintSettings, b); }
void MainWindowToolbar::didPressScaleModelButton(QAbstractButton* b) { press(ToolbarOperation::Scale, b); }
void MainWindowToolbar::didPressTranslateModelButton(QAbstractButton* b) { press(ToolbarOperation::Move, b); }
void MainWindowToolbar::didPressRotateModelButton(QAbstractButton* b) { press(ToolbarOperation::Rotate, b); }
void MainWindowToolbar::didPressLeftMenuButton(QAbstractButton* b) { press(ToolbarOperation::LeftMenu, b); }
void MainWindowToolbar::didPressRightMenuButton(QAbstractButton* b) { press(ToolbarOperation::RightMenu, b); }
void MainWindowToolbar::didPressCenterAlignButton(QAbstractButton* b) { press(ToolbarOperation::CenterAlign, b); }
void MainWindowToolbar::didPressPreviewButton(QAbstractButton* b) { press(ToolbarOperation::Preview, b); }
void MainWindowToolbar::didPressBackNavigationButton(QAbstractButton* b) { press(ToolbarOperation::Back, b); }
void MainWindowToolbar::didPressCartButton(QAbstractButton* b) { press(ToolbarOperation::Cart, b); }
void MainWindowToolbar::didPressShelfFileAddButton(QAbstractButton* b) { press(ToolbarOperation::ShelfAdd, b); }
void MainWindowToolbar::didPressShelfFileDeleteButton(QAbstractButton* b) { press(ToolbarOperation::ShelfDelete, b); }
void MainWindowToolbar::didPressShelfDeselectObjectButton(QAbstractButton* b) {
  press(ToolbarOperation::ShelfDeselect, b);
}
void MainWindowToolbar::didPressShelfSaveObjectButton(QAbstractButton* b) { press(ToolbarOperation::ShelfSave, b); }
void MainWindowToolbar::didPressShelfObjectInfoButton(QAbstractButton* b) { press(ToolbarOperation::ShelfInfo, b); }
void MainWindowToolbar::didPressShelfReloadButton(QAbstractButton* b) { press(ToolbarOperation::ShelfReload, b); }
void MainWindowToolbar::didPressUndoObjectManipulationButton(QAbstractButton* b) { press(ToolbarOperation::Undo, b); }
void MainWindowToolbar::didPressRedoObjectManipulationButton(QAbstractButton* b) { press(ToolbarOperation::Redo, b); }
void MainWindowToolbar::didPressEditShelfModelButton(QAbstractButton* b) { press(ToolbarOperation::ShelfEdit, b); }
void MainWindowToolbar::didPressZoomOUT(QAbstractButton* b) { press(ToolbarOperation::ZoomOut, b); }
void MainWindowToolbar::didPressZoomIN(QAbstractButton* b) { press(ToolbarOperation::ZoomIn, b); }

// Does not go through dispatch_, so a search neither logs a tap nor closes the panels.
void MainWindowToolbar::didSearchText(const QString& text) {
  // The menus stay as they are.
  const int tab = navigation_.selectedTab();
  // The shelf searches within its own list, while the web pages load a search page. If the shelf's
  // page or its list is missing, the text is dropped.
  if (tab == kShelfTab) {
    if (ShelfTabViewController* shelf = shelfTab()) {
      if (ShelfViewController* list = shelf->shelfViewController()) list->reloadWithSearchText(text);
    }
    return;
  }
  // On the shop tab this is the shop page, on the design tab the design page, and on the print tab
  // null. A dynamic_cast of null gives null, so a search there ends without effect, as it does on
  // a page that is not a SearchablePage.
  WebPageView* page = tab == kShopTab     ? window_.shopViewController()
                      : tab == kDesignTab ? window_.designViewController()
                                          : nullptr;
  if (auto* searchable = dynamic_cast<SearchablePage*>(page)) searchable->loadSearchPage(text);
}

// ---- Targets ------------------------------------------------------------------

ShelfTabViewController* MainWindowToolbar::shelfTab() const {
  return dynamic_cast<ShelfTabViewController*>(window_.shelfTab());
}

// A press can come without a sender, and there is then no object to log.
void MainWindowToolbar::logTap(QObject* sender) {
  if (sender) qrn_log(sender);
}

void MainWindowToolbar::closeMenus() {
  window_.hideRightMenu(true);
  window_.hideLeftMenu(true);
}

namespace {
// Checks both steps on the way to the shelf's list, the page and then its controller, so the
// handlers below can take a plain reference. If either is missing, the press does nothing.
template <typename F>
void onShelf(ShelfTabViewController* tab, F action) {
  if (!tab) return;
  if (ShelfViewController* shelf = tab->shelfViewController()) action(*shelf);
}
}  // namespace

void MainWindowToolbar::addClicked(QObject*) {
  onShelf(shelfTab(), [](ShelfViewController& s) { s.addClicked(); });
}
void MainWindowToolbar::deleteClicked(QObject*) {
  onShelf(shelfTab(), [](ShelfViewController& s) { s.deleteClicked(); });
}
void MainWindowToolbar::deSelectButtonClicked(QObject*) {
  onShelf(shelfTab(), [](ShelfViewController& s) { s.deSelectButtonClicked(); });
}
void MainWindowToolbar::exportClicked(QObject*) {
  onShelf(shelfTab(), [](ShelfViewController& s) { s.exportClicked(); });
}
void MainWindowToolbar::infoClicked(QObject*) {
  onShelf(shelfTab(), [](ShelfViewController& s) { s.infoClicked(); });
}
void MainWindowToolbar::resyncClicked(QObject*) {
  onShelf(shelfTab(), [](ShelfViewController& s) { s.resyncClicked(); });
}
// Cannot use onShelf: renaming belongs to the shelf's details view, not to its list, and that view
// has a null check of its own.
void MainWindowToolbar::renameModels(QObject*) {
  ShelfTabViewController* tab = shelfTab();
  if (!tab) return;
  if (PrintPreviewViewController* details = tab->printPreviewViewController()) details->renameModels();
}

// From here on the handlers work on the print tab. They go to its model and tools, not to its
// view, so they do not depend on the view having been made.
void MainWindowToolbar::deleteModelWithPrompt(QObject*) { workspace_.deleteModelWithPrompt(); }
void MainWindowToolbar::undoClicked(QObject*) { workspace_.undoClicked(); }
void MainWindowToolbar::redoClicked(QObject*) { workspace_.redoClicked(); }
// Move, scale and rotate pass Sender::Toolbar, which tells the tools that the click came from the
// toolbar and not from another place that offers the same action.
void MainWindowToolbar::moveClicked(QObject*) { tools_.moveClicked(PrintTabObjectTools::Sender::Toolbar); }
void MainWindowToolbar::scaleClicked(QObject*) { tools_.scaleClicked(PrintTabObjectTools::Sender::Toolbar); }
void MainWindowToolbar::rotateClicked(QObject*) { tools_.rotateClicked(PrintTabObjectTools::Sender::Toolbar); }
void MainWindowToolbar::zoomIN(QObject*) { workspace_.zoomIN(); }
void MainWindowToolbar::zoomOut(QObject*) { workspace_.zoomOut(); }
void MainWindowToolbar::autoPlaceObjectsInModelViewer(QObject*) { workspace_.autoPlaceObjectsInModelViewer(); }
// Needs the view itself. It asks printTabView(), which may be null, and not ensurePrintTabView(),
// so a press never makes the view. A sender that is not a widget is passed on as null.
void MainWindowToolbar::previewPopOverHandler(QObject* sender) {
  if (PrintTabView* view = window_.printTabView()) view->previewPopOverHandler(qobject_cast<QWidget*>(sender));
}

// The sender travels through dispatch_ as a QObject and is cast back to a button here. The window
// hands it to the popover's host, so it matters which button is passed.
void MainWindowToolbar::settingsPressed(QObject* sender) {
  window_.didPressSettingsButton(qobject_cast<QAbstractButton*>(sender));
}
void MainWindowToolbar::leftMenuPressed(QObject* sender) {
  window_.didPressLeftMenuButton(qobject_cast<QAbstractButton*>(sender));
}
// The window decides between opening and closing, based on whether the menu is displayed when this
// call arrives.
void MainWindowToolbar::rightMenuPressed(QObject* sender) {
  window_.didPressRightMenuButton(qobject_cast<QAbstractButton*>(sender));
}
// For the cart and back presses the window ignores the button and only informs the navigation.
void MainWindowToolbar::cartPressed(QObject* sender) {
  window_.didPressCartButton(qobject_cast<QAbstractButton*>(sender));
}
void MainWindowToolbar::backPressed(QObject* sender) {
  window_.didPressBackNavigationButton(qobject_cast<QAbstractButton*>(sender));
}
