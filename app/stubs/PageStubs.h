// Stand-ins for the main window's pages until their subsystems are built:
// the design and store web pages say they are not available.
#pragma once

#include <QPointer>
#include <QString>

#include "app/ui/shell/ShellPageViews.h"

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

// The pages not built yet; the shelf page is ShelfPageFactory's and the
// printer pages PrinterPagesFactory's (none here).
class PageFactoryStub : public ShellPageFactory {
 public:
  std::unique_ptr<WebPageView> makeDesignPage() override;
  std::unique_ptr<WebPageView> makeShopPage() override;
  std::unique_ptr<ShelfPageView> makeShelfPage(AppDelegate&) override { return nullptr; }
  std::unique_ptr<PrintStatusPageView> makePrintStatusPage(AppDelegate&) override { return nullptr; }
  std::unique_ptr<PrinterSettingsPageView> makePrinterSettingsPage(AppDelegate&) override { return nullptr; }
};
