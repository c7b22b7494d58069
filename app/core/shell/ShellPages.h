// The pages of the main window as the shell flows see them: the design and
// store web pages, the shelf, the print status view and the printer
// settings page. Each is a logic object behind a page of the window.
#pragma once

#include <QString>

#include <memory>

class QRNModel;
class RightMenuData;

class WebPage {
 public:
  virtual ~WebPage() = default;
  virtual void reloadPage() = 0;
  virtual void refresh() = 0;
  virtual void hideDisconnect() = 0;
  virtual void showDisconnect() = 0;
  virtual void linkToRefresh(const QString& link) = 0;
  virtual void backButtonPressed() = 0;
};

class ShelfPage {
 public:
  virtual ~ShelfPage() = default;
  virtual void didopenShelf() = 0;
  virtual void reloadShelf() = 0;
  virtual void skipToShelfView() = 0;
  virtual void skipClicked() = 0;
  virtual void startSyncingShelf() = 0;
  // The model details page is shown.
  virtual bool isShowingInfoView() const = 0;
  virtual void displayExtents() = 0;
  virtual void setIsKorvoFileSelected(bool selected) = 0;
  // Whether the selection may go to the print tab; may ask the user whether
  // the models already there are replaced.
  virtual bool promptForReplaceExistingModels() = 0;
  // Shows the row on the shelf page, in sight and selected (a file just
  // put there).
  virtual void showModelOnShelf(const std::shared_ptr<QRNModel>&) {}
  // An entry chosen in the shelf's slide-in panel (sort and filter).
  virtual void didSelectShelfMenuEntry(RightMenuData&) {}
  // The File menu's entries the shelf answers ("Add...", "Export As...",
  // by key): whether one is enabled now, and its work.
  virtual bool validateMenuItem(const QString&) const { return false; }
  virtual void performMenuItem(const QString&) {}
};

class PrintStatusPage {
 public:
  virtual ~PrintStatusPage() = default;
  // The page comes to the front.
  virtual void loadPrinters() = 0;
};

class PrinterSettingsPage {
 public:
  virtual ~PrinterSettingsPage() = default;
  virtual void initializeSettingsPage() = 0;
};

// The pages of one main window; a missing page is skipped.
struct ShellPages {
  WebPage* design = nullptr;
  WebPage* shop = nullptr;
  ShelfPage* shelf = nullptr;
  PrintStatusPage* printStatus = nullptr;
  PrinterSettingsPage* printerSettings = nullptr;
};
