// The controllers of the main window's tabs and pages as the main window
// sees them. The design and store pages, the shelf, the print tab, the
// print status view, the printer settings page and the default printer
// dialog are built by their own subsystems; until then these stand-ins
// show an empty page and record what the main window asked of them.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QWidget>

#include <memory>

class QRNModel;

// A page of the window: its view is made on first use and then belongs to
// the widget it is put into.
class TabPageController : public QObject {
  Q_OBJECT
 public:
  explicit TabPageController(QString title, QObject* parent = nullptr);
  ~TabPageController() override;
  virtual QWidget* view();
  void setParentWindowController(QObject* controller) { parentWindowController_ = controller; }
  QObject* parentWindowController() const { return parentWindowController_; }
  // What the main window asked, in order.
  QStringList calls;

 protected:
  void record(const QString& call) { calls.append(call); }

 private:
  QString title_;
  QPointer<QWidget> view_;
  QPointer<QObject> parentWindowController_;
};

// The design page (tab 0) and the store page (tab 1).
class WebTabViewController : public TabPageController {
  Q_OBJECT
 public:
  using TabPageController::TabPageController;
  void reloadPage() { record(QStringLiteral("reload")); }
  void refresh() { record(QStringLiteral("refresh")); }
  void hideDisconnect() { record(QStringLiteral("hideDisconnect")); }
  void showDisconnect() { record(QStringLiteral("showDisconnect")); }
  void linkToRefresh(const QString& link) { record(QStringLiteral("linkToRefresh ") + link); }
  void backButtonPressed() { record(QStringLiteral("backButtonPressed")); }
};

class ShelfTabViewController : public TabPageController {
  Q_OBJECT
 public:
  using TabPageController::TabPageController;
  void didopenShelf() { record(QStringLiteral("didopenShelf")); }
  void reloadShelf() { record(QStringLiteral("reloadShelf")); }
  void skipToShelfView() { record(QStringLiteral("skipToShelfView")); }
  void skipClicked() { record(QStringLiteral("skipClicked")); }
  void setIsKorvoFileSelected(bool selected) { isKorvoFileSelected = selected; }
  // Asks whether the models already in the 3D view are replaced; sets
  // replaceExisting through the answer's second half.
  bool promptForReplaceExistingModels() {
    record(QStringLiteral("promptForReplaceExistingModels"));
    return replacePromptAnswer;
  }
  bool isShowingInfoView() const { return showingInfoView; }
  void displayExtents() { record(QStringLiteral("displayExtents")); }

  bool isKorvoFileSelected = false;
  bool replacePromptAnswer = true;
  bool showingInfoView = false;
};

class PrintStatusViewController : public TabPageController {
  Q_OBJECT
 public:
  using TabPageController::TabPageController;
  void loadPrinters() { record(QStringLiteral("loadPrinters")); }
};

class SettingsViewController : public TabPageController {
  Q_OBJECT
 public:
  using TabPageController::TabPageController;
  void initializeSettingsPage() { record(QStringLiteral("initializeSettingsPage")); }
};

// The print tab's controller lives with the print tab's widgets; every
// user of the tab controllers reaches it through this header.
#include "app/ui/print/PrintTabViewController.h"
