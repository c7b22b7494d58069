// The Shelf tab of the main window: one container that shows the start page
// (first use, not signed in), the shelf, or the details page of the shelf
// selection, with the print-now bar across its top while the shelf has a
// selection. It owns the shelf's controllers and pages, keeps the page
// shown in step with the user's moves, and answers the main window's
// requests to the shelf. Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

#include "app/core/shelf/ShelfHost.h"
#include "app/ui/shelf/PrintNowViewController.h"

class IAlerts;
class PrintPreviewView;
class PrintPreviewViewController;
class QRNModel;
class QStackedWidget;
class QWidget;
class ShelfFileDialogs;
class ShelfFileImporter;
class ShelfPanels;
class ShelfStartupViewController;
class ShelfSync;
class ShelfThumbnails;
class ShelfView;
class ShelfViewController;
class VPStorageManager;

class ShelfTabViewController : public QObject, public PrintNowViewControllerDelegate {
  Q_OBJECT
 public:
  // Every service may be missing (tests of the window alone): the shelf
  // then lists nothing.
  struct Services {
    VPStorageManager* storage = nullptr;
    ShelfFileImporter* importer = nullptr;
    IAlerts* alerts = nullptr;
    ShelfSync* sync = nullptr;
    ShelfThumbnails* thumbnails = nullptr;
    // The file panels; the desktop's file dialogs when missing.
    ShelfPanels* panels = nullptr;
    // The window around the shelf, owned by the tab.
    std::unique_ptr<ShelfHost> host;
    std::function<void()> checkForSoftwareUpdate;
    // The start page's actions.
    std::function<void()> showLoginWindow;
    std::function<void()> signUp;
    std::function<void(int ms, std::function<void()>)> schedule;
  };

  enum class Page { Start, Shelf, Details };

  ShelfTabViewController();
  explicit ShelfTabViewController(Services services, QObject* parent = nullptr);
  ~ShelfTabViewController() override;

  // The tab's container, made on first use; it belongs to the widget it is
  // put into.
  QWidget* view();
  void setParentWindowController(QObject* controller) { parentWindowController_ = controller; }

  // The main window's requests.
  void didopenShelf();
  void reloadShelf();
  void skipToShelfView();
  // "Go to My Shelf" (or a successful login): the shelf, remembered.
  void skipClicked();
  void setIsKorvoFileSelected(bool selected);
  bool promptForReplaceExistingModels();
  bool isShowingInfoView() const { return page_ == Page::Details; }
  void displayExtents();
  void startSyncingShelf();
  std::shared_ptr<QRNModel> addLocalFileToShelf(const QString& path, bool copyIntoAppFolder);
  QList<std::shared_ptr<QRNModel>> getShelfModels() const;

  void showModelDetails();
  void dismissModelDetailsPage();
  // Leaves the details page and opens the models in the Print tab.
  void load3DPrintPreviewView(const QList<std::shared_ptr<QRNModel>>& models);
  void printNow() override;

  Page page() const { return page_; }
  bool isPrintNowViewVisible() const;
  ShelfViewController* shelfViewController() const { return shelf_.get(); }
  PrintPreviewViewController* printPreviewViewController() const { return details_.get(); }
  ShelfView* shelfView() const { return shelfView_; }
  PrintPreviewView* printPreviewView() const { return detailsView_; }
  PrintNowViewController* printNowView() const { return printNowView_; }
  ShelfStartupViewController* shelfStartupView() const { return startupView_; }

 private:
  void showPage(Page page);
  void setPrintNowViewVisible(bool visible);

  Services services_;
  std::unique_ptr<ShelfPanels> ownPanels_;
  ShelfFileDialogs* fileDialogs_ = nullptr;
  std::unique_ptr<ShelfViewController> shelf_;
  std::unique_ptr<PrintPreviewViewController> details_;
  QPointer<QWidget> container_;
  QStackedWidget* pages_ = nullptr;
  ShelfStartupViewController* startupView_ = nullptr;
  ShelfView* shelfView_ = nullptr;
  PrintPreviewView* detailsView_ = nullptr;
  PrintNowViewController* printNowView_ = nullptr;
  QPointer<QObject> parentWindowController_;
  Page page_ = Page::Shelf;
  bool printNowVisible_ = false;
};
