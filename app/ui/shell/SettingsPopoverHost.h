// The toolbar's print-settings popover: made anew for the current
// printer's kind (whichever page switched it), shown under the settings
// button and closed by it, cleared of its selection when it closes; and the
// recycled-bottle panel it opens over the print tab's 3D preview or the
// print status page. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>

#include "app/ui/settings/SettingsPopover.h"

struct MainWindowParts;
class MainWindowShell;
class QAbstractButton;
class RecycleStatsViewController;
class ShellPageFactory;

class SettingsPopoverHost : public QObject {
  Q_OBJECT
 public:
  // The window, the parts and the page factory outlive the host.
  SettingsPopoverHost(MainWindowShell& window, const MainWindowParts& parts, ShellPageFactory& pages);

  SettingsPopover* settingsPopover() const { return popover_; }
  bool isDisplayed() const { return displayed_; }
  // The popover for the current printer's kind, or for `kind`.
  void initializeSettings();
  void initializeSettingsForPrinterType(int kind);
  // The settings button: shows the popover under `anchor`, or closes it.
  void toggle(QAbstractButton* anchor);
  void close();
  void popoverWillClose(SettingsPopover* popover);
  // The popover goes with the window.
  void deletePopover();

  void showRecycledWindow();
  void dismissRecycledWindow();
  RecycleStatsViewController* recycledWindow() const;

 private:
  MainWindowShell& window_;
  const MainWindowParts& parts_;
  ShellPageFactory& pages_;
  QPointer<SettingsPopover> popover_;
  bool displayed_ = false;
  QPointer<RecycleStatsViewController> recycledWindow_;
};
