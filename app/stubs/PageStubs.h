// Stand-ins for the main window's pages until their subsystems are built:
// the design and store web pages, the print status view and the printer
// settings page say they are not available; the shelf lists the files
// opened in this session and sends the chosen one to the print tab, and
// says what it cannot do yet.
#pragma once

#include <QPointer>
#include <QString>

#include "app/ui/shell/ShellPageViews.h"

class QListView;

class WebPageStub : public WebPageView {
 public:
  explicit WebPageStub(QString title) : title_(std::move(title)) {}
  ~WebPageStub() override;
  QWidget* view() override;
  void reloadPage() override {}
  void refresh() override {}
  void hideDisconnect() override {}
  void showDisconnect() override {}
  void linkToRefresh(const QString&) override {}
  void backButtonPressed() override {}

 private:
  QString title_;
  QPointer<QWidget> view_;
};

class ShelfPageStub : public QObject, public ShelfPageView {
  Q_OBJECT
 public:
  explicit ShelfPageStub(AppDelegate& delegate) : delegate_(delegate) {}
  ~ShelfPageStub() override;
  QWidget* view() override;
  void didopenShelf() override {}
  void reloadShelf() override;
  void skipToShelfView() override {}
  void skipClicked() override {}
  void startSyncingShelf() override {}
  bool isShowingInfoView() const override { return false; }
  void displayExtents() override {}
  void setIsKorvoFileSelected(bool selected) override { korvoFileSelected_ = selected; }
  // The stand-in asks nothing: the selection goes to the print tab.
  bool promptForReplaceExistingModels() override { return true; }

  // Sends the chosen row to the print tab.
  void printSelection();
  QListView* list() const { return list_; }

 private:
  AppDelegate& delegate_;
  QPointer<QWidget> view_;
  QListView* list_ = nullptr;
  bool korvoFileSelected_ = false;
};

class PrintStatusPageStub : public PrintStatusPageView {
 public:
  ~PrintStatusPageStub() override;
  QWidget* view() override;
  void loadPrinters() override {}

 private:
  QPointer<QWidget> view_;
};

class PrinterSettingsPageStub : public PrinterSettingsPageView {
 public:
  ~PrinterSettingsPageStub() override;
  QWidget* view() override;
  void initializeSettingsPage() override {}

 private:
  QPointer<QWidget> view_;
};

class PageFactoryStub : public ShellPageFactory {
 public:
  std::unique_ptr<WebPageView> makeDesignPage() override;
  std::unique_ptr<WebPageView> makeShopPage() override;
  std::unique_ptr<ShelfPageView> makeShelfPage(AppDelegate& delegate) override;
  std::unique_ptr<PrintStatusPageView> makePrintStatusPage(AppDelegate& delegate) override;
  std::unique_ptr<PrinterSettingsPageView> makePrinterSettingsPage(AppDelegate& delegate) override;
};
