// What the main window and its pages are made from. `AppDelegate` makes the
// core half of every page (its models, flows and the ports it reads) and
// hands this record to the window factory; the interface's areas make the
// widgets over it. Every pointer outlives the window; a missing port is
// null. Main thread only.
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "app/core/settings/PrintSettingsSources.h"

class Account;
class AppScheduler;
class BlockingPopupFlow;
class IAlerts;
class LatestFirmware;
class LinkOpener;
class ModelLoadFlow;
class Navigation;
class PrintJobMachine;
class PrintJobTable;
class PrintRequestFlow;
class PrintTabViewController;
class PrinterTypeManager;
class PrinterListModel;
class Printers;
class QuestionQueue;
class QRNVitalParametersCallBack;
class SessionFlow;
class SessionView;
class SettingsList;
class ShelfFileImporter;
struct ShellState;
class ShellView;
class SoftwareUpdateTrigger;
struct ShellPages;

// What the window asks of the application that owns it.
class MainWindowOwner {
 public:
  // The window has built its widgets and pages: the flows take them.
  virtual void mainWindowLoaded(ShellView* view, const ShellPages& pages) = 0;
  // The window is going: the flows show nothing more.
  virtual void mainWindowUnloaded() = 0;
  // The sign-in, logout and what follows them for the window's login window
  // and pages (the view outlives the flow).
  virtual std::unique_ptr<SessionFlow> makeSessionFlow(SessionView& view) = 0;
  // The one answer to every quit request (here: the window's close button).
  virtual bool shouldTerminate() = 0;
  virtual void showAboutAction() = 0;
  virtual void showHelpAction() = 0;
  // What the print-settings pages read and write.
  virtual PrintSettingsSources printSettingsSources() const = 0;

 protected:
  ~MainWindowOwner() = default;
};

// The print tab's core half: its models and tools (the print control), the
// offline printer's type, the printers it prints to, the build's status, the print-settings panel's
// records (made anew for each use) and the tabs' navigation. Its screen is
// made over it by the print area's page (PrintTabPage).
struct PrintTabRegistration {
  PrintTabViewController* printTab = nullptr;
  // The offline printer's type.
  PrinterTypeManager* printerTypes = nullptr;
  PrinterListModel* printers = nullptr;
  QRNVitalParametersCallBack* buildStatus = nullptr;
  Navigation* navigation = nullptr;
  std::function<PrintSettingsSources()> settings;
  // The stored settings and the clock of the cartridge clicks (no clock: no
  // cartridge panel); the Print press's flow (none: Print starts nothing).
  SettingsList* settingsList = nullptr;
  AppScheduler* scheduler = nullptr;
  PrintRequestFlow* printRequest = nullptr;
};

// The parts each area registers into the window.
struct MainWindowParts {
  MainWindowOwner* owner = nullptr;

  // The frame: the tabs' navigation (tab buttons, toolbar, menus), the
  // blocking popup's cancel, the files dropped on the window.
  Navigation* navigation = nullptr;
  BlockingPopupFlow* popups = nullptr;
  ModelLoadFlow* modelLoading = nullptr;

  // The Shelf tab: files onto the shelf, and the update check its first
  // thumbnails start.
  ShelfFileImporter* importer = nullptr;
  SoftwareUpdateTrigger* updateCheck = nullptr;

  // The print tab.
  PrintTabRegistration print;

  // The printers' pages (status, management, information) and the popover.
  PrinterListModel* printerList = nullptr;
  PrintJobTable* printJobs = nullptr;
  PrintJobMachine* machine = nullptr;
  QRNVitalParametersCallBack* status = nullptr;
  ShellState* state = nullptr;

  // The ports the pages use.
  Printers* printers = nullptr;
  SettingsList* settings = nullptr;
  IAlerts* questions = nullptr;
  // The questions the application raises by itself wait their turn here.
  QuestionQueue* questionQueue = nullptr;
  AppScheduler* scheduler = nullptr;
  const LatestFirmware* latestFirmware = nullptr;
  Account* account = nullptr;
  LinkOpener* links = nullptr;

  // Ends the main loop once quitting was agreed.
  std::function<void()> quitApplication;
  QString applicationVersion;
  QString siteHost;
};
