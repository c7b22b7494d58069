// The pages the main window puts into its tabs and over them: each is the
// page's logic (a core page) with its widget. The widget is made on first
// use and belongs to the window once put into it. A factory makes the pages
// of one window (the program's is WindowPageFactory; tests make fakes).
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "app/core/shell/ShellPages.h"

class AppDelegate;

class PageView {
 public:
  virtual ~PageView() = default;
  virtual QWidget* view() = 0;
};

class WebPageView : public WebPage, public PageView {};
class ShelfPageView : public ShelfPage, public PageView {};
class PrintStatusPageView : public PrintStatusPage, public PageView {};
class PrinterSettingsPageView : public PrinterSettingsPage, public PageView {};

class ShellPageFactory {
 public:
  virtual ~ShellPageFactory() = default;
  virtual std::unique_ptr<WebPageView> makeDesignPage() = 0;
  virtual std::unique_ptr<WebPageView> makeShopPage() = 0;
  virtual std::unique_ptr<ShelfPageView> makeShelfPage(AppDelegate& delegate) = 0;
  virtual std::unique_ptr<PrintStatusPageView> makePrintStatusPage(AppDelegate& delegate) = 0;
  virtual std::unique_ptr<PrinterSettingsPageView> makePrinterSettingsPage(AppDelegate& delegate) = 0;
  // The application settings panel laid over the window, owned by
  // `parent`; none by default. `environmentChanged` is told the
  // server environment chosen in it.
  virtual QWidget* makeAppSettingsView(AppDelegate&, QWidget* /*parent*/,
                                       std::function<void(int)> /*environmentChanged*/) {
    return nullptr;
  }
  // The printer information popover's content for the current printer,
  // owned by `parent`; none by default.
  virtual QWidget* makePrinterInformationView(AppDelegate&, QWidget* /*parent*/) { return nullptr; }
};
