// The pages the main window puts into its tabs and over them: each is the
// page's logic (a core page) with its widget. The widget is made on first
// use and belongs to the window once put into it. A factory makes the pages
// of one window over the core parts the areas registered (the program's is
// WindowPageFactory; tests make fakes); a page that reaches the window
// around it is given what it sees of it (WindowFrame).
#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "app/core/shell/ShellPages.h"

struct MainWindowParts;
class KorvoInfoViewDelegate;
class WindowFrame;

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
  virtual std::unique_ptr<ShelfPageView> makeShelfPage(const MainWindowParts& parts) = 0;
  virtual std::unique_ptr<PrintStatusPageView> makePrintStatusPage(const MainWindowParts& parts,
                                                                   WindowFrame& window) = 0;
  virtual std::unique_ptr<PrinterSettingsPageView> makePrinterSettingsPage(const MainWindowParts& parts,
                                                                           WindowFrame& window) = 0;
  // The application settings panel laid over the window, owned by
  // `parent`; none by default. `environmentChanged` is told the
  // server environment chosen in it.
  virtual QWidget* makeAppSettingsView(const MainWindowParts&, QWidget* /*parent*/,
                                       std::function<void(int)> /*environmentChanged*/) {
    return nullptr;
  }
  // The printer information popover's content for the current printer,
  // owned by `parent`; its button presses go to `owner`, the settings level
  // that shows it. None by default.
  virtual QWidget* makePrinterInformationView(const MainWindowParts&, QWidget* /*parent*/,
                                              KorvoInfoViewDelegate& /*owner*/) {
    return nullptr;
  }
};
