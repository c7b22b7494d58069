// The main window's controller. This is its bare frame: the window with the
// application's title, the delegate told once the window has loaded, and the
// tab controllers' accessors, which answer nothing until the tabs exist.
#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

#include "app/Common/ViewControllers/AppWindow.h"

class QMainWindow;

class AppWindowControllerDelegate {
 public:
  virtual ~AppWindowControllerDelegate() = default;
  virtual void appWindowInitialized() = 0;
};

class AppWindowController : public QObject, public AppWindow {
  Q_OBJECT
 public:
  explicit AppWindowController(QObject* parent = nullptr);
  ~AppWindowController() override;

  void setDelegate(AppWindowControllerDelegate* delegate) { delegate_ = delegate; }
  AppWindowControllerDelegate* delegate() const { return delegate_; }

  // Loads the window on first use and tells the delegate.
  QMainWindow* window();
  bool isWindowLoaded() const { return window_ != nullptr; }
  void showWindow() override;
  void closeWindow() override;
  bool isWindowVisible() const override;

  bool shouldOpenFileModels() const { return shouldOpenFileModels_; }
  void setShouldOpenFileModels(bool open) { shouldOpenFileModels_ = open; }

  QObject* printTabViewController() const { return printTabViewController_; }
  QObject* shelfTabViewController() const { return shelfTabViewController_; }
  QObject* settingsViewController() const { return settingsViewController_; }
  QObject* printStatusViewController() const { return printStatusViewController_; }

 protected:
  // Builds the window's content; the tab controllers are made here.
  virtual void windowDidLoad();
  // Makes the window itself; tests without a display make none.
  virtual std::unique_ptr<QMainWindow> makeWindow();

  QPointer<QObject> printTabViewController_;
  QPointer<QObject> shelfTabViewController_;
  QPointer<QObject> settingsViewController_;
  QPointer<QObject> printStatusViewController_;

 private:
  AppWindowControllerDelegate* delegate_ = nullptr;  // not owned
  std::unique_ptr<QMainWindow> window_;
  bool loaded_ = false;
  bool shouldOpenFileModels_ = false;
};
