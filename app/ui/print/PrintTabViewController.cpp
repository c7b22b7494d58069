/*
 * Builds the print tab's page on demand and routes clicks, menu picks and list selections to
 * logic_, which calls back through the PrintTabScreen overrides to update buttons, list rows and
 * the window. setServices has to run before a controller is constructed, because the constructor
 * and buildPage read the shared services. The first view() call builds the page and, with it,
 * connects the toolbar and adds the menus. The enabled state of the menu entries is recomputed by
 * refreshMenuStates after events that may change it. Methods that need the main window look it up
 * when called and skip that work if there is none.
 */
#include "app/ui/print/PrintTabViewController.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/Source/Common/Logging/QRNLogging.h"
#include "app/core/shell/AppDelegateState.h"
#include "app/core/shell/QRNLocalizedString.h"
#include "app/ports/ShelfRepository.h"
#include "app/ui/print/OpenGLView.h"
#include "app/ui/print/PrewiewOverviewView.h"
#include "app/ui/print/SelectedModelsTableView.h"
#include "app/ui/shell/AppWindowController.h"
#include "app/ui/shell/OptionView.h"
#include "app/ui/shell/QRNHoverControls.h"

namespace {

// One instance serves the whole process. It is created at first use, so it does not depend on the
// initialisation order of statics in other files.
PrintTabViewController::Services& services() {
  static PrintTabViewController::Services shared;
  return shared;
}

// The menus the print tab answers, with the entries it wires by key.
struct MenuEntry {
  // Title before translation; rows with the same title share one menu.
  const char* menu;
  // Null for a row that creates its menu without an action, as "File" does. Otherwise it is both
  // the action's label before translation and its fixed identity.
  const char* key;
  // Portable key text for QKeySequence, where Ctrl means Command on macOS; null leaves the action
  // without a shortcut.
  const char* shortcut;
};
// Row order is the order on the menu bar and inside each menu. The 15 rows give four menus and 14
// actions: none under File, three under Edit, seven under View and four under Tools. A new key
// also needs a branch in the triggered handler in buildMenus.
constexpr MenuEntry kMenuEntries[] = {
    {"File", nullptr, nullptr},         {"Edit", "Undo", "Ctrl+Z"},      {"Edit", "Redo", "Ctrl+Shift+Z"},
    {"Edit", "Delete", "Del"},          {"View", "Zoom In", "Ctrl++"},   {"View", "Zoom Out", "Ctrl+-"},
    {"View", "3DPrev", nullptr},        {"View", "Front", nullptr},      {"View", "Side", nullptr},
    {"View", "Top", nullptr},           {"View", "PrintPrg", nullptr},   {"Tools", "Paint", nullptr},
    {"Tools", "Scale", nullptr},        {"Tools", "Rotate", nullptr},    {"Tools", "Move", nullptr},
};

}  // namespace

void PrintTabViewController::setServices(Services shared) { services() = std::move(shared); }

// logic_ receives this object as its screen while construction is still under way, and
// modelsInView then binds to the list inside logic_. This works because logic_ is declared first
// and so is initialised before the reference; declaring it later would bind the reference through
// an empty pointer.
PrintTabViewController::PrintTabViewController(QString title, QObject* parent)
    : TabPageController(std::move(title), parent),
      logic_(std::make_unique<PrintTabLogic>(static_cast<PrintTabScreen&>(*this), nullptr)),
      modelsInView(logic_->globalListOfModels()) {
  logic_->setHandOffFolder(services().handOffFolder);
}

// The process is stopped first, then the logic lets go of the 3D view. The menus sit in the
// window's menu bar and would outlive this controller, so they are deleted here together with the
// actions they created. A menu that already went with the window reads as null, and deleting null
// does nothing.
PrintTabViewController::~PrintTabViewController() {
  cancelKorvoitOperation();
  logic_->setView(nullptr);
  for (const QPointer<QMenu>& menu : std::as_const(menus_)) delete menu.data();
}

AppWindowController* PrintTabViewController::mainWindow() const {
  return qobject_cast<AppWindowController*>(parentWindowController());
}

QWidget* PrintTabViewController::view() {
  // page_ is a QPointer and turns null when the page's owner deletes it, so the next call builds a
  // fresh page.
  if (!page_) buildPage();
  return page_;
}

void PrintTabViewController::buildPage() {
  if (AppWindowController* window = mainWindow()) logic_->setAlerts(window->services().alerts);
  page_ = new QWidget;
  auto* layout = new QHBoxLayout(page_);
  layout->setContentsMargins(0, 0, 0, 0);
  if (services().makeViewer) {
    openGLView_ = new OpenGLView(services().makeViewer, page_);
    openGLView_->setDelegate(logic_.get());
    logic_->setView(&openGLView_->logic());
    // destroyed is emitted from the QObject destructor, when the OpenGLView part is already gone,
    // so the handler clears both pointers without calling the view.
    connect(openGLView_, &QObject::destroyed, this, [this] {
      openGLView_ = nullptr;
      logic_->setView(nullptr);
    });
    layout->addWidget(openGLView_, 1);
  } else {
    auto* placeholder = new QLabel(localizedString("3D view not available"), page_);
    placeholder->setAlignment(Qt::AlignCenter);
    layout->addWidget(placeholder, 1);
  }

  auto* side = new QVBoxLayout;
  modelsList_ = new SelectedModelsTableView(page_);
  SelectedModelsTableView::Delegate list;
  list.mouseeDown = [this](int row) { logic_->mouseeDown(row); };
  list.deselectObjectAtIndex = [this](int row, int count) { logic_->deselectObjectAtIndex(row, count); };
  list.shouldSelectRow = [this](int) { return logic_->tableViewShouldSelectRow(); };
  modelsList_->setCustomDelegate(std::move(list));
  side->addWidget(modelsList_, 1);
  auto* buttons = new QHBoxLayout;
  // The action is a pointer to a PrintTabLogic member function, applied to logic_ at the time of
  // the click.
  auto makeButton = [&](const char* title, const char* tooltip, void (PrintTabLogic::*action)()) {
    auto* button = new QPushButton(localizedString(title), page_);
    button->setToolTip(localizedString(tooltip));
    connect(button, &QPushButton::clicked, this, [this, action] { (logic_.get()->*action)(); });
    buttons->addWidget(button);
    return button;
  };
  undoButton_ = makeButton("Undo", "undo-tooltip", &PrintTabLogic::undoClicked);
  redoButton_ = makeButton("Redo", "redo-tooltip", &PrintTabLogic::redoClicked);
  removeButton_ = makeButton("Remove", "delete-tooltip", &PrintTabLogic::deleteModelWithPrompt);
  // Undo and redo start disabled until the logic enables them through setUndoControlsEnabled and
  // setRedoControlsEnabled.
  undoButton_->setEnabled(false);
  redoButton_->setEnabled(false);
  side->addLayout(buttons);
  layout->addLayout(side);

  // Made before buildMenus, because the menu handlers refresh this popover.
  previewPopover_ = new PrewiewOverviewView(logic_->previewController(), page_);
  previewPopover_->hide();
  connectToolbar();
  buildMenus();
  // reloadModelList does nothing while there is no list, so models the logic already holds are
  // filled in now.
  reloadModelList();
}

void PrintTabViewController::connectToolbar() {
  AppWindowController* window = mainWindow();
  OptionView* toolbar = window ? window->optionView() : nullptr;
  // The flag keeps a rebuilt page from connecting the buttons again, which would run an action
  // twice per click. Without a toolbar it stays false, so a later build can still connect.
  if (!toolbar || toolbarConnected_) return;
  toolbarConnected_ = true;
  // The toolbar's model buttons act on the print tab while it is in front.
  auto onPrintTab = [window] { return window->getCurrentTab() == AppWindowController::kPrintTab; };
  auto wire = [&](QAbstractButton* button, std::function<void()> action) {
    if (!button) return;
    connect(button, &QAbstractButton::clicked, this, [onPrintTab, action = std::move(action)] {
      if (onPrintTab()) action();
    });
  };
  wire(toolbar->undoObjectManipulation(), [this] { logic_->undoClicked(); });
  wire(toolbar->redoObjectManipulation(), [this] { logic_->redoClicked(); });
  wire(toolbar->zoomInButton(), [this] { logic_->zoomIN(); });
  wire(toolbar->zoomOutButton(), [this] { logic_->zoomOut(); });
  wire(toolbar->center_align_button(), [this] { logic_->autoPlaceObjectsInModelViewer(); });
  wire(toolbar->deleteButton(), [this] { logic_->deleteModelWithPrompt(); });
  wire(toolbar->translateModelButton(), [this] { logic_->moveClicked(); });
  wire(toolbar->scaleModelButton(), [this] { logic_->scaleClicked(); });
  wire(toolbar->rotateModelButton(), [this] { logic_->rotateClicked(); });
  wire(toolbar->previewButton(), [this, toolbar] { previewPopOverHandler(toolbar->previewButton()); });
}

void PrintTabViewController::buildMenus() {
  AppWindowController* window = mainWindow();
  // A non-empty menus_ means the menus were added before; a rebuilt page must not add a second set
  // to the bar.
  if (!window || !window->isWindowLoaded() || !menus_.isEmpty()) return;
  QMenuBar* bar = window->window()->menuBar();
  QHash<QString, QMenu*> byTitle;
  for (const MenuEntry& entry : kMenuEntries) {
    const QString menuTitle = localizedString(entry.menu);
    // operator[] inserts a null pointer for a new title, and the reference stores the menu made
    // below back into the hash. For Edit, the Undo row creates the menu and the Redo and Delete
    // rows find it.
    QMenu*& menu = byTitle[menuTitle];
    if (!menu) {
      menu = bar->addMenu(menuTitle);
      menus_.append(menu);
      connect(menu, &QMenu::aboutToShow, this, &PrintTabViewController::refreshMenuStates);
    }
    if (!entry.key) continue;
    QAction* action = menu->addAction(localizedString(entry.key));
    // The untranslated key travels with the action, so menuAction can find it whatever language
    // the label is in.
    action->setData(QString::fromLatin1(entry.key));
    if (entry.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(entry.shortcut)));
    menuActions_.append(action);
    const QString key = QString::fromLatin1(entry.key);
    // Paint matches no branch here, in line with refreshMenuStates marking it as unanswered.
    connect(action, &QAction::triggered, this, [this, key] {
      if (key == QLatin1String("Zoom In")) logic_->zoomIN();
      else if (key == QLatin1String("Zoom Out")) logic_->zoomOut();
      else if (key == QLatin1String("3DPrev")) logic_->threedPreview();
      else if (key == QLatin1String("Front")) logic_->frontView();
      else if (key == QLatin1String("Side")) logic_->sideView();
      else if (key == QLatin1String("Top")) logic_->topView();
      else if (key == QLatin1String("PrintPrg")) logic_->printProgress();
      else if (key == QLatin1String("Scale")) logic_->scaleClicked();
      else if (key == QLatin1String("Rotate")) logic_->rotateClicked();
      else if (key == QLatin1String("Move")) logic_->moveClicked();
      else if (key == QLatin1String("Undo")) logic_->undoClicked();
      else if (key == QLatin1String("Redo")) logic_->redoClicked();
      else if (key == QLatin1String("Delete")) logic_->deleteModelWithPrompt();
      previewPopover_->refresh();
    });
  }
  refreshMenuStates();
}

// Returns null for an unknown key, before the menus are built, and for an action that has since
// been deleted.
QAction* PrintTabViewController::menuAction(const QString& key) const {
  for (const QPointer<QAction>& action : menuActions_) {
    if (action && action->data().toString() == key) return action;
  }
  return nullptr;
}

// Opening a menu calls this through aboutToShow, but a shortcut fires without opening one. Code
// that changes what the entries depend on therefore has to call this too, or a shortcut would act
// on an outdated state.
void PrintTabViewController::refreshMenuStates() {
  const AppWindowController* window = mainWindow();
  const bool inFront = window && window->getCurrentTab() == AppWindowController::kPrintTab;
  // The state is fetched once for the whole pass; just actionAnswered is overwritten for each
  // action.
  PrintTabMenuItems::MenuState state = logic_->menuState();
  for (const QPointer<QAction>& action : std::as_const(menuActions_)) {
    if (!action) continue;
    // Nobody answers painting from the menu.
    state.actionAnswered = inFront && action->data().toString() != QLatin1String("Paint");
    action->setEnabled(PrintTabMenuItems::validateMenuItem(action->text(), state));
  }
}

void PrintTabViewController::updateMenuItems() { refreshMenuStates(); }

void PrintTabViewController::load3DPrintPreviewView(const QList<std::shared_ptr<QRNModel>>& models) {
  record(QStringLiteral("load3DPrintPreviewView"));
  logic_->load3DPrintPreviewView(models);
  refreshMenuStates();
}

void PrintTabViewController::closePopovers() {
  record(QStringLiteral("closePopovers"));
  if (previewPopover_) previewPopover_->hide();
}

void PrintTabViewController::highlightViewDirection(int value) {
  record(QStringLiteral("highlightViewDirection %1").arg(value));
  // The value goes to the preview controller first, as the popover was built on that same
  // controller and is refreshed from here. Without a page yet, the controller still receives it.
  logic_->previewController().pleaseHighlightControlShowingSelection(value);
  if (previewPopover_) previewPopover_->refresh();
}

void PrintTabViewController::didOpenPrintTab() {
  record(QStringLiteral("didOpenPrintTab"));
  refreshMenuStates();
}

void PrintTabViewController::setControlsHidden(bool hidden) {
  controlsHidden = hidden;
  if (modelsList_) modelsList_->setHidden(hidden);
}

void PrintTabViewController::previewPopOverHandler(QWidget* sender) {
  if (!previewPopover_) return;
  // The view manipulation buttons are switched before the popover opens: hidden while a print file
  // is displayed, shown for models.
  if (logic_->isKorvoFileDisplayed()) {
    logic_->previewController().hideViewManipulationButtonsforZPBShow();
  } else {
    logic_->previewController().showViewManipulationButtonsforZPBShow();
  }
  previewPopover_->popUp(sender);
}

// --- The window around the tab ----------------------------------------------

void PrintTabViewController::translationViewControl(int index) {
  AppWindowController* window = mainWindow();
  OptionView* toolbar = window ? window->optionView() : nullptr;
  if (!toolbar) return;
  // Zero and above count as a selection: 0 displays and enables the container, while -1 only
  // disables it.
  if (index >= 0) {
    toolbar->displayObjectManipulationButtonsContainerView();
    toolbar->enableObjectManipulationButtonsContainerView();
  } else {
    toolbar->disableObjectManipulationButtonsContainerView();
  }
  refreshMenuStates();
}

void PrintTabViewController::showPrintTab() {
  AppWindowController* window = mainWindow();
  if (!window) return;
  window->highlightTab(AppWindowController::kPrintTab);
  if (QStackedWidget* tabs = window->appTabView()) {
    QWidget* page = view();
    // The page joins the stack at the first showing and is found by indexOf afterwards.
    // insertWidget makes the stack its parent, so the page is deleted with the stack.
    if (tabs->indexOf(page) < 0) tabs->insertWidget(AppWindowController::kPrintTab, page);
    tabs->setCurrentWidget(page);
  }
}

void PrintTabViewController::goToPrintStatusView() {
  if (AppWindowController* window = mainWindow()) window->goToPrintStatusView();
}

void PrintTabViewController::addOfflinePrinterRetainingPrinterState() {
  if (AppWindowController* window = mainWindow()) window->addOfflinePrinterRetainingPrinterState();
}

void PrintTabViewController::removeOfflinePrinterRetainingPrinterState() {
  if (AppWindowController* window = mainWindow()) window->removeOfflinePrinterRetainingPrinterState();
}

// Keeps the page's button and its toolbar twin in step; either may be absent, and the other is
// still updated.
void PrintTabViewController::setUndoControlsEnabled(bool enabled) {
  if (undoButton_) undoButton_->setEnabled(enabled);
  AppWindowController* window = mainWindow();
  if (window && window->optionView() && window->optionView()->undoObjectManipulation()) {
    window->optionView()->undoObjectManipulation()->setEnabled(enabled);
  }
}

void PrintTabViewController::setRedoControlsEnabled(bool enabled) {
  if (redoButton_) redoButton_->setEnabled(enabled);
  AppWindowController* window = mainWindow();
  if (window && window->optionView() && window->optionView()->redoObjectManipulation()) {
    window->optionView()->redoObjectManipulation()->setEnabled(enabled);
  }
}

// Reads the toolbar's button, not the page's remove button, and answers false when the window,
// toolbar or button is missing.
bool PrintTabViewController::deleteButtonEnabled() const {
  const AppWindowController* window = mainWindow();
  return window && window->optionView() && window->optionView()->deleteButton() &&
         window->optionView()->deleteButton()->isEnabled();
}

void PrintTabViewController::removeFromGlobalModelsList(const QList<int>& positions) {
  AppWindowController* window = mainWindow();
  AppDelegateState* state = window ? window->services().state : nullptr;
  if (!state) return;
  // Removing from the highest position down keeps the remaining positions valid. With A, B, C, D
  // and positions 1 and 3, D goes first and then B, leaving A and C; going upwards, position 3
  // would be out of range after B had gone. Positions are expected to be distinct, and those
  // outside the list are skipped.
  QList<int> descending = positions;
  std::sort(descending.begin(), descending.end(), std::greater<>());
  for (int position : descending) {
    if (position >= 0 && position < state->globalModelsList.size()) state->globalModelsList.removeAt(position);
  }
}

void PrintTabViewController::selectListRow(int row) {
  if (modelsList_) modelsList_->selectItemAtIndex(row);
}

void PrintTabViewController::deselectListRows() {
  if (modelsList_) modelsList_->deselectAll();
}

void PrintTabViewController::reloadModelList() {
  if (!modelsList_) return;
  QStringList names;
  const auto& models = logic_->globalListOfModels();
  // A print file shows as its one row.
  for (const auto& model : models) {
    // A null model still gets an empty row, so that row numbers keep matching positions in the
    // logic's list.
    names.append(model ? model->modelName : QString());
    if (logic_->isKorvoFileDisplayed()) break;
  }
  modelsList_->setModelNames(names);
}

// --- The print half, still standing in --------------------------------------

void PrintTabViewController::startKorvoit(const QString& program, const QStringList& arguments) {
  // The running process must end before korvoit_ is replaced, since the replacement destroys the
  // old QProcess. waitForStarted below blocks the caller until the program has started or failed
  // to.
  cancelKorvoitOperation();
  korvoit_ = std::make_unique<QProcess>();
  korvoit_->start(program, arguments);
  korvoit_->waitForStarted();
}

// Asks the process to end, gives it 2 seconds, then kills it and waits up to 2 more, so the
// calling thread can block for about 4 seconds. The call is recorded even when nothing is running.
void PrintTabViewController::cancelKorvoitOperation() {
  record(QStringLiteral("cancelKorvoitOperation"));
  if (!korvoit_ || korvoit_->state() == QProcess::NotRunning) return;
  korvoit_->terminate();
  if (!korvoit_->waitForFinished(2000)) {
    korvoit_->kill();
    korvoit_->waitForFinished(2000);
  }
}
