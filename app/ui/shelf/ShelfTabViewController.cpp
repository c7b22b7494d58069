/*
 * Switches the Shelf tab between its three pages and connects the shelf and details controllers to
 * them. The controllers are made in the constructor, the widgets only in view(); until then
 * showPage and setPrintNowViewVisible just record the state, and view() applies it. Window
 * requests mostly pass straight to the shelf controller. The details page is left through
 * dismissModelDetailsPage, which also sets the print-now bar from the selection again.
 */
#include "app/ui/shelf/ShelfTabViewController.h"

#include <QEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

#include "app/core/base/LocalizedString.h"
#include "app/core/shelf/PrintPreviewViewController.h"
#include "app/core/shelf/ShelfHost.h"
#include "app/core/shelf/ShelfThumbnails.h"
#include "app/core/shelf/ShelfViewController.h"
#include "app/core/shelf/VPStorageManager.h"
#include "app/core/shell/ShelfSlideInMenu.h"
#include "app/logging/QRNLogging.h"
#include "app/ports/StoreEntities.h"
#include "app/ui/shelf/PrintPreviewView.h"
#include "app/ui/shelf/ShelfFileDialogs.h"
#include "app/ui/shelf/ShelfStartupViewController.h"
#include "app/ui/shelf/ShelfView.h"

ShelfTabViewController::ShelfTabViewController() : ShelfTabViewController(Services()) {}

ShelfTabViewController::ShelfTabViewController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
  // Without panels from outside the tab makes its own file dialogs. ownPanels_ owns them, while
  // fileDialogs_ keeps the concrete type that view() needs to give them a parent. Both raw
  // pointers are taken before the move empties the local one.
  if (!services_.panels) {
    auto dialogs = std::make_unique<ShelfFileDialogs>();
    fileDialogs_ = dialogs.get();
    services_.panels = dialogs.get();
    ownPanels_ = std::move(dialogs);
  }

  ShelfViewController::Context shelf;
  shelf.storage = services_.storage;
  shelf.importer = services_.importer;
  shelf.alerts = services_.alerts;
  shelf.panels = services_.panels;
  shelf.host = services_.host;
  shelf.sync = services_.sync;
  shelf.thumbnails = services_.thumbnails;
  shelf.schedule = services_.schedule;
  shelf.updateCheck = services_.updateCheck;
  shelf_ = std::make_unique<ShelfViewController>(std::move(shelf));

  PrintPreviewViewController::Context details;
  details.storage = services_.storage;
  // The details controller gets a pointer to the shelf controller, so the shelf is made first. The
  // order of the members also destroys the details first.
  details.shelf = shelf_.get();
  details.alerts = services_.alerts;
  details.sync = services_.sync;
  details_ = std::make_unique<PrintPreviewViewController>(details);

  // Connected before awakeFromNib, so that a signal sent from there already has its receiver.
  connect(shelf_.get(), &ShelfViewController::selectionChanged, this,
          [this] { setPrintNowViewVisible(shelf_->areModelsSelected()); });
  connect(shelf_.get(), &ShelfViewController::showModelDetailsRequested, this, [this] { showModelDetails(); });
  connect(shelf_.get(), &ShelfViewController::printPreviewRequested, this,
          [this](const QList<std::shared_ptr<QRNModel>>& models) { load3DPrintPreviewView(models); });
  connect(details_.get(), &PrintPreviewViewController::dismissRequested, this, [this] { dismissModelDetailsPage(); });

  shelf_->awakeFromNib();
  const auto state = services_.storage ? services_.storage->printModel() : nullptr;
  // A null state also covers missing storage, so storage is used only after that test. An unset
  // skipLoginPage counts as false: a user who is not logged in and has no such value gets the
  // start page, while either a login or a stored true leads to the shelf.
  const bool passed = !state || services_.storage->isLoggedIn() || state->skipLoginPage.value_or(false);
  showPage(passed ? Page::Shelf : Page::Start);
  setPrintNowViewVisible(false);
}

// The container may already be gone with the widget it was put into; the QPointer is null then and
// the delete does nothing. The controllers are members, so they are still alive while this body
// runs.
ShelfTabViewController::~ShelfTabViewController() {
  // The pages refer to the controllers: they go first, wherever they are.
  delete container_.data();
}

QWidget* ShelfTabViewController::view() {
  if (container_) return container_;
  // The pages are made when the window first shows the tab.
  container_ = new QWidget;
  // Lets eventFilter see the container's show and hide events.
  container_->installEventFilter(this);
  if (fileDialogs_) fileDialogs_->setParent(container_);
  auto* layout = new QVBoxLayout(container_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  printNowView_ = new PrintNowViewController(container_);
  printNowView_->setDelegate(this);
  layout->addWidget(printNowView_);
  pages_ = new QStackedWidget(container_);
  layout->addWidget(pages_, 1);

  ShelfStartupViewController::Actions start;
  if (services_.signUpLink && services_.openInBrowser) {
    start.signUp = [this] {
      // The link is asked for at each click, not once when the page is made. An empty or invalid
      // one is logged but not opened.
      const QUrl link = services_.signUpLink();
      QRNLogInfo(QStringLiteral("Sign Up url :%1").arg(link.toString()));
      if (link.isValid() && !link.isEmpty()) services_.openInBrowser(link);
    };
  }
  start.login = [this] {
    if (services_.showLoginWindow) services_.showLoginWindow();
  };
  start.skip = [this] { skipClicked(); };
  startupView_ = new ShelfStartupViewController(std::move(start), pages_);
  shelfView_ = new ShelfView(*shelf_, pages_);
  detailsView_ = new PrintPreviewView(
      *details_, [this] { dismissModelDetailsPage(); }, pages_);
  pages_->addWidget(startupView_);
  pages_->addWidget(shelfView_);
  pages_->addWidget(detailsView_);
  // Applies what was recorded while there were no widgets. If the constructor chose Page::Start,
  // for example, showPage could only store it then, and this call brings the start page to the
  // front.
  showPage(page_);
  setPrintNowViewVisible(printNowVisible_);
  return container_;
}

// Only watches: the base class returns false, so the container still handles the event itself.
bool ShelfTabViewController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == container_ && services_.thumbnails) {
    if (event->type() == QEvent::Show) services_.thumbnails->shelfTabSelected();
    if (event->type() == QEvent::Hide) services_.thumbnails->shelfTabWillBeLeft();
  }
  return QObject::eventFilter(watched, event);
}

void ShelfTabViewController::showPage(Page page) {
  page_ = page;
  if (!pages_) return;
  switch (page) {
    case Page::Start:
      pages_->setCurrentWidget(startupView_);
      break;
    case Page::Shelf:
      pages_->setCurrentWidget(shelfView_);
      break;
    case Page::Details:
      pages_->setCurrentWidget(detailsView_);
      break;
  }
}

bool ShelfTabViewController::isPrintNowViewVisible() const { return printNowVisible_; }

void ShelfTabViewController::setPrintNowViewVisible(bool visible) {
  printNowVisible_ = visible;
  if (printNowView_) printNowView_->setVisible(visible);
}

void ShelfTabViewController::didopenShelf() {
  if (page_ == Page::Details) {
    // The details page follows the shelf selection of now.
    details_->initializeModelDetailView(shelf_->selection());
  } else {
    shelf_->didopenShelf();
  }
}

void ShelfTabViewController::reloadShelf() { shelf_->reloadShelf(); }

// Works from each of the three pages. From the start page the first call returns at once and the
// last one changes the page; from the details page the first call already shows the shelf, and the
// last one changes nothing more.
void ShelfTabViewController::skipToShelfView() {
  dismissModelDetailsPage();
  shelf_->setSelection({});
  showPage(Page::Shelf);
}

// Tells the storage about the choice as well, which skipToShelfView alone does not do.
void ShelfTabViewController::skipClicked() {
  skipToShelfView();
  if (services_.storage) services_.storage->skipEnabled(true);
}

// skipToShelfView empties the selection, so it is left out when the shelf already shows.
void ShelfTabViewController::showModelOnShelf(const std::shared_ptr<QRNModel>& row) {
  if (page_ != Page::Shelf) skipToShelfView();
  shelf_->showModel(row);
}

void ShelfTabViewController::setIsKorvoFileSelected(bool selected) { shelf_->setIsKorvoFileSelected(selected); }

bool ShelfTabViewController::promptForReplaceExistingModels() { return shelf_->promptForReplaceExistingModels(); }

// Before view() has made the details page there is nothing to refresh.
void ShelfTabViewController::displayExtents() {
  if (detailsView_) detailsView_->refresh();
}

void ShelfTabViewController::startSyncingShelf() { shelf_->syncShelfWithVelmora(); }

void ShelfTabViewController::didSelectShelfMenuEntry(RightMenuData& entry) {
  ShelfSlideInMenu::didSelectCellAtIndex(entry, *shelf_);
}

// The controller is asked with the localized title, just as ShelfView asks it, whereas
// performMenuItem compares the untranslated key.
bool ShelfTabViewController::validateMenuItem(const QString& key) const {
  return shelf_->validateMenuItem(localizedString(key.toUtf8().constData()));
}

// Keys other than these two do nothing.
void ShelfTabViewController::performMenuItem(const QString& key) {
  if (key == QLatin1String("Add...")) shelf_->addClicked();
  if (key == QLatin1String("Export As...")) shelf_->exportClicked();
}

QList<std::shared_ptr<QRNModel>> ShelfTabViewController::getShelfModels() const { return shelf_->shelfModels(); }

// Fills the details from the present selection before turning to their page.
void ShelfTabViewController::showModelDetails() {
  details_->initializeModelDetailView(shelf_->selection());
  showPage(Page::Details);
}

// Callers need not check the page first: on the start page or the shelf this returns without
// touching page or bar.
void ShelfTabViewController::dismissModelDetailsPage() {
  if (page_ != Page::Details) return;
  showPage(Page::Shelf);
  setPrintNowViewVisible(shelf_->areModelsSelected());
}

// Leaves the details first, so the tab is back on the shelf when the user returns from the Print
// tab. Without a host that is all that happens.
void ShelfTabViewController::load3DPrintPreviewView(const QList<std::shared_ptr<QRNModel>>& models) {
  dismissModelDetailsPage();
  if (services_.host) services_.host->openInPrintTab(models);
}

void ShelfTabViewController::printNow() { shelf_->printNow(); }
