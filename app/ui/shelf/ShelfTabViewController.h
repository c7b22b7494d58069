// The Shelf tab of the main window: one container that shows the start page
// (first use, not signed in), the shelf, or the details page of the shelf
// selection, with the print-now bar across its top while the shelf has a
// selection. It owns the shelf's controllers and pages, keeps the page
// shown in step with the user's moves, and answers the main window's
// requests to the shelf (it is the window's shelf page). Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

#include "app/core/shelf/ShelfHost.h"
#include "app/ui/common/ShellPageViews.h"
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
class SoftwareUpdateTrigger;
class ShelfViewController;
class VPStorageManager;

class ShelfTabViewController : public QObject, public ShelfPageView, public PrintNowViewControllerDelegate {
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
    // The print tab and the shared selections around the shelf.
    ShelfHost* host = nullptr;
    SoftwareUpdateTrigger* updateCheck = nullptr;
    // The start page's actions.
    std::function<void()> showLoginWindow;
    // "Sign Up": the current environment's sign-up page, opened in the
    // web browser; the button is disabled without both.
    std::function<QUrl()> signUpLink;
    std::function<void(const QUrl&)> openInBrowser;
    std::function<void(int ms, std::function<void()>)> schedule;
  };

  enum class Page { Start, Shelf, Details };

  ShelfTabViewController();
  explicit ShelfTabViewController(Services services, QObject* parent = nullptr);
  ~ShelfTabViewController() override;

  // The tab's container, made on first use; it belongs to the widget it is
  // put into.
  QWidget* view() override;

  // The main window's requests.
  void didopenShelf() override;
  void reloadShelf() override;
  void skipToShelfView() override;
  // "Go to My Shelf" (or a successful login): the shelf, remembered.
  void skipClicked() override;
  void setIsKorvoFileSelected(bool selected) override;
  bool promptForReplaceExistingModels() override;
  void showModelOnShelf(const std::shared_ptr<QRNModel>& row) override;
  bool isShowingInfoView() const override { return page_ == Page::Details; }
  void displayExtents() override;
  void startSyncingShelf() override;
  void didSelectShelfMenuEntry(RightMenuData& entry) override;
  bool validateMenuItem(const QString& key) const override;
  void performMenuItem(const QString& key) override;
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

 protected:
  // The container shown or hidden: pictures are drawn only while it shows.
  bool eventFilter(QObject* watched, QEvent* event) override;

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
  Page page_ = Page::Shelf;
  bool printNowVisible_ = false;
};
