// The main window's navigation: which tab is selected and what the toolbar
// shows for it, the print tab's model and status faces, the printer
// settings page over the tabs, and the cart and back buttons. It decides;
// the shell window shows (ShellView) and the pages do their part. Before
// the window has loaded there is no view, and only the state changes.
// Main thread only.
#pragma once

#include <QObject>

#include <initializer_list>
#include <memory>

#include "app/core/base/ShellView.h"
#include "app/core/printers/SettingsPageExit.h"
#include "app/core/shell/ShellPages.h"

class Account;
class OfflinePrinterList;
class PrintTabCartridges;
class PrintTabModel;
class PrintTabPrinterChoice;
class PrintTabViewController;
class QRNModel;
class SettingsList;
class ShelfModel;

class Navigation : public QObject, public SettingsPageExit {
  Q_OBJECT
 public:
  // Holds the print tab for its own steps (the models shown, the view
  // direction, the printers, the popovers) and the parts it works on.
  Navigation(PrintTabViewController& printTab, ShelfModel& shelf, OfflinePrinterList& offlinePrinters,
             SettingsList& settings, Account& account, QObject* parent = nullptr);

  // The window's widgets and pages, once it has loaded.
  void setView(ShellView* view) { view_ = view; }
  ShellView* view() const { return view_; }
  void setPages(const ShellPages& pages) { pages_ = pages; }
  const ShellPages& pages() const { return pages_; }

  // The window has loaded: the print tab and the offline printer are set
  // up, the menus slide out and the shelf opens (with its help, the first
  // time).
  void windowLoaded();

  int selectedTab() const { return selectedTab_; }
  bool isSettingsPageVisible() const { return settingsPageVisible_; }

  void designClicked();
  void shopTabClicked();
  void shelfTabClicked();
  void printTabClicked();
  void settingsTabClicked();
  void dismissSettingsView() override;
  // The window's login window, opened from the printer management page.
  void showLoginWindow() override;
  void goToShelfTab();
  // The Shelf tab brought forward as its tab button brings it, with the
  // row in sight and selected.
  void showOnShelf(const std::shared_ptr<QRNModel>& row);
  void goToPrintStatusView();
  // Colours the tab's header (tabs 0 to 3) and sets the toolbar for it; any
  // other index only closes the print-settings popover.
  void highlightTab(int index);
  void viewDisplayForTabIndex(int index);
  // The login changed: on the Shelf tab, the toolbar offers its reload
  // only to a signed-in user.
  void loginStateChanged();
  void hideDesignAndShopButtons();
  void updateOptionViewForPrintStatusView();
  // The print tab in model mode with its toolbar, once its models are
  // loaded.
  void showPrintTabForModels();
  void displayShoppingCart();
  // The toolbar's cart and back-navigation buttons.
  void cartPressed();
  void backNavigationPressed();

 private:
  bool firstUseKey(const char* key) const;
  void setFirstUseKey(const char* key);
  void show(std::initializer_list<ToolbarControl> controls, bool shown);
  // The print tab's help over its models, the first time they show.
  void showPrintHelpOnce();

  PrintTabViewController& printTab_;
  PrintTabModel& workspace_;
  PrintTabCartridges& cartridges_;
  PrintTabPrinterChoice& printerChoice_;
  ShelfModel& shelf_;
  OfflinePrinterList& offlinePrinters_;
  SettingsList& settings_;
  Account& account_;
  ShellView* view_ = nullptr;
  ShellPages pages_;
  int selectedTab_ = -1;
  bool settingsPageVisible_ = false;
  // The print tab's preview mode when the settings page opened.
  bool previewModeBeforeSettings_ = false;
};
