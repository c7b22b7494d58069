// The pages the main window puts into its tabs and over them: each is the
// page's logic (a core page) with its widget. The widget is made on first
// use and belongs to the window once put into it. A factory makes the pages
// of one window.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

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
  // `parent`; none where it is not built. `environmentChanged` is told the
  // server environment chosen in it.
  virtual QWidget* makeAppSettingsView(AppDelegate&, QWidget* /*parent*/,
                                       std::function<void(int)> /*environmentChanged*/) {
    return nullptr;
  }
  // The printer information popover's content for the current printer,
  // owned by `parent`; none where it is not built.
  virtual QWidget* makePrinterInformationView(AppDelegate&, QWidget* /*parent*/) { return nullptr; }
};

// A factory in the chain of page factories: what it does not make itself
// comes from `others`, which outlives it.
class ForwardingPageFactory : public ShellPageFactory {
 public:
  explicit ForwardingPageFactory(ShellPageFactory& others) : others_(others) {}
  std::unique_ptr<WebPageView> makeDesignPage() override { return others_.makeDesignPage(); }
  std::unique_ptr<WebPageView> makeShopPage() override { return others_.makeShopPage(); }
  std::unique_ptr<ShelfPageView> makeShelfPage(AppDelegate& delegate) override { return others_.makeShelfPage(delegate); }
  std::unique_ptr<PrintStatusPageView> makePrintStatusPage(AppDelegate& delegate) override {
    return others_.makePrintStatusPage(delegate);
  }
  std::unique_ptr<PrinterSettingsPageView> makePrinterSettingsPage(AppDelegate& delegate) override {
    return others_.makePrinterSettingsPage(delegate);
  }
  QWidget* makeAppSettingsView(AppDelegate& delegate, QWidget* parent,
                               std::function<void(int)> environmentChanged) override {
    return others_.makeAppSettingsView(delegate, parent, std::move(environmentChanged));
  }
  QWidget* makePrinterInformationView(AppDelegate& delegate, QWidget* parent) override {
    return others_.makePrinterInformationView(delegate, parent);
  }

 protected:
  ShellPageFactory& others_;
};

// The end of the chain of page factories: each page is made by a factory in
// front of this one.
class NoPagesFactory : public ShellPageFactory {
 public:
  std::unique_ptr<WebPageView> makeDesignPage() override { return nullptr; }
  std::unique_ptr<WebPageView> makeShopPage() override { return nullptr; }
  std::unique_ptr<ShelfPageView> makeShelfPage(AppDelegate&) override { return nullptr; }
  std::unique_ptr<PrintStatusPageView> makePrintStatusPage(AppDelegate&) override { return nullptr; }
  std::unique_ptr<PrinterSettingsPageView> makePrinterSettingsPage(AppDelegate&) override { return nullptr; }
};
